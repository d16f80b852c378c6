// The TSEdit widget's input: keys and input-method results, mouse and
// wheel, clipboard and dropped files, the journal as the main window uses
// it, and the events they fire. Runs offscreen.

#include "TestText.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts each event of one control.
struct Events {
    // Each spy counts only what is fired after the Events object is built, so tests build it after
    // show() and after any setup they want left out of the counts.
    explicit Events(TSEdit& e)
        : change(&e, &TSEdit::OnChange), selection(&e, &TSEdit::OnSelectionChange),
          caret(&e, &TSEdit::OnStrNumChange), journal(&e, &TSEdit::OnJournalError) {}
    QSignalSpy change, selection, caret, journal;
};

// Paragraph p of the widget's list, passed through u8 so tests compare it with UTF-8 literals; p
// must be a valid index, as nothing here checks it.
std::string paraText(const TSEdit& e, int p) {
    return u8(e.GetPList()[p]);
}

} // namespace

class TSEditInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingAndInputMethodResults();
    void onlyPlainKeysReplaceTheSelection();
    void keysMoveAndSelect();
    void pageKeysMoveByAPage();
    void ctrlHomeAndEndGoToTheEndsOfTheText_data();
    void ctrlHomeAndEndGoToTheEndsOfTheText();
    void backSpaceAndEnterDropTheSelectionFirst();
    void mouseClickDragAndMargin();
    void doubleClickSelectsAClause();
    void wheelAddsUpSmallDeltas();
    void clipboardRoundTrip();
    void droppedFiles();
    void journalAsTheOwnerUsesIt();
    void journalFailureIsToldOnce();
    void rendersSelectionAndCaret();

private:
    void show(TSEdit& e, const char* utf8Text);
    // Holds the journals and dropped files of every test function for the whole run, so each
    // function names its own journal file.
    QTemporaryDir tmp_;
    // Text of each message passed to the answerer during the current test function; init empties
    // it.
    QStringList told_;
};

void TSEditInputTest::initTestCase() {
    QVERIFY(tmp_.isValid());
    // Runs before any widget is built, so whatever reads QYRETH_HOME points inside the temporary
    // directory.
    qputenv("QYRETH_HOME", tmp_.filePath(QStringLiteral("home")).toUtf8());
}

void TSEditInputTest::init() {
    told_.clear();
    // Records each message's text and answers Ok, so tests can count messages and questions get a
    // fixed answer.
    platform::setAnswerer([this](const platform::Message& m) {
        told_ << m.text;
        return platform::Answer::Ok;
    });
}

void TSEditInputTest::cleanup() {
    // The empty answerer replaces the lambda, which captures this, once each test function ends.
    platform::setAnswerer({});
}

void TSEditInputTest::show(TSEdit& e, const char* utf8Text) {
    e.resize(300, 200);
    e.show();
    e.activateWindow();
    e.setFocus();
    // The widget is exposed at 300 by 200 before the text goes in, so page size, line gap and
    // positions are measured on a laid-out viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.SetText(sj(utf8Text));
    // %1 is the running test function's name, for example jkeysMoveAndSelect.tmp, so no two
    // functions share a journal.
    e.SetURFile(tmp_.filePath(QStringLiteral("j%1.tmp").arg(QTest::currentTestFunction())));
}

void TSEditInputTest::typingAndInputMethodResults() {
    TSEdit e;
    show(e, "あいう");
    Events ev(e);
    // Columns count bytes of the sj text: あ takes two, so {0, 2} lies between あ and い.
    e.Editor().Model().SetCaret({0, 2});
    QTest::keyClicks(&e, "ab");
    QInputMethodEvent im(QString(), {});
    im.setCommitString(QStringLiteral("漢字"));
    QCoreApplication::sendEvent(&e, &im);
    QCOMPARE(paraText(e, 0), std::string("あab漢字いう"));
    // あ (2 bytes), a and b (1 each) and 漢字 (2 each) put the caret at column 8.
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 8}));
    // One change and one caret event each for a, b and the committed string.
    QCOMPARE(ev.change.count(), 3);
    QCOMPARE(ev.caret.count(), 3);
    // Three keystrokes or results, three undo steps.
    QCOMPARE(e.GetUndoCount(), 3);
    QTest::keyClick(&e, Qt::Key_Tab);
    // Tab inserts four spaces at the caret.
    QCOMPARE(paraText(e, 0), std::string("あab漢字    いう"));
    // Read-only: keys and results do nothing, programs still edit.
    e.SetReadOnly(true);
    QTest::keyClicks(&e, "zz");
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCoreApplication::sendEvent(&e, &im);
    QCOMPARE(paraText(e, 0), std::string("あab漢字    いう"));
    // Program input is still applied while read-only, and AddInput returns 1 here for the single
    // byte it adds.
    QCOMPARE(e.AddInput("!"), 1);
}

void TSEditInputTest::pageKeysMoveByAPage() {
    TSEdit e;
    show(e, "");
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "line\r\n";
    e.SetText(text);
    e.Editor().Model().SetCaret({0, 2});
    // The page height comes from the widget itself, so the expected rows follow the 200-pixel view
    // and no fixed count.
    const int page = e.GetLineNum(false);
    QTest::keyClick(&e, Qt::Key_PageDown);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{page, 2}));
    QCOMPARE(e.GetFirstLine(), page);
    QTest::keyClick(&e, Qt::Key_PageUp, Qt::ShiftModifier);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 2}));
    QCOMPARE(e.GetFirstLine(), 0);
    // Each paragraph is "line" plus CR LF, 6 bytes, so selecting up one page from column 2 to
    // column 2 spans page × 6 bytes; with page 10 that is 60.
    QCOMPARE(e.GetSelLength(), static_cast<long long>(page) * 6);
}

void TSEditInputTest::ctrlHomeAndEndGoToTheEndsOfTheText_data() {
    // Each row runs the same test, once in horizontal and once in vertical layout.
    QTest::addColumn<bool>("vertical");
    QTest::newRow("horizontal") << false;
    QTest::newRow("vertical") << true;
}

void TSEditInputTest::ctrlHomeAndEndGoToTheEndsOfTheText() {
    QFETCH(bool, vertical);
    TSEdit e;
    show(e, "");
    e.SetVerticalEdit(vertical);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line\r\n";
    e.SetText(text + "end");
    e.Editor().Model().SetCaret({1, 2});
    Events ev(e);

    QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
    // Sixty "line" paragraphs come first, so "end" is paragraph 60 and its end is column 3.
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{60, 3}));
    QVERIFY(!e.HasSelection());
    QVERIFY(e.GetFirstLine() > 0); // scrolled to the caret
    QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 0}));
    QCOMPARE(e.GetFirstLine(), 0);
    // One caret event for each of the two keys.
    QCOMPARE(ev.caret.count(), 2);

    // With Shift they select from the caret, and a second one turns the
    // selection round the same anchor.
    e.Editor().Model().SetCaret({59, 2});
    QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    // From {59, 2} the selection takes "ne", its CR LF and "end".
    QCOMPARE(e.GetSelText(), std::string("ne\r\nend"));
    QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 0}));
    // The anchor stays at {59, 2}, so the selection runs 59 paragraphs of 6 bytes plus "li": 59 ×
    // 6 + 2 = 356.
    QCOMPARE(e.GetSelLength(), 59LL * 6 + 2);
    // Nothing was typed or deleted on the way.
    QCOMPARE(e.GetUndoCount(), 0);
    // GetText ends the last paragraph with CR LF as well.
    QCOMPARE(e.GetText(), text + "end\r\n");
}

void TSEditInputTest::onlyPlainKeysReplaceTheSelection() {
    TSEdit e;
    show(e, "abcdef");
    e.SetSelection({0, 1}, {0, 4});
    // Ctrl and Alt combinations must leave both the text and the selection alone.
    QTest::keyClick(&e, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&e, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(paraText(e, 0), std::string("abcdef"));
    QVERIFY(e.HasSelection());
    // Shift still types: the uppercase X replaces "bcd".
    QTest::keyClick(&e, 'X', Qt::ShiftModifier);
    QCOMPARE(paraText(e, 0), std::string("aXef"));
    QVERIFY(!e.HasSelection());
    // Two undos are taken to get back "abcdef" after the selection was replaced.
    QVERIFY(e.Undo());
    QVERIFY(e.Undo());
    QCOMPARE(paraText(e, 0), std::string("abcdef"));
}

void TSEditInputTest::keysMoveAndSelect() {
    TSEdit e;
    show(e, "abcdef\r\nghijkl");
    Events ev(e);
    e.Editor().Model().SetCaret({0, 1});
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(e.GetSelText(), std::string("bcd"));
    QTest::keyClick(&e, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(e.GetSelText(), std::string("bc"));
    // At least one selection event per key; the caret moved exactly four times.
    QVERIFY(ev.selection.count() >= 4);
    QCOMPARE(ev.caret.count(), 4);
    QTest::keyClick(&e, Qt::Key_Down);
    QVERIFY(!e.HasSelection());
    // Down without Shift drops the selection and keeps column 3 on the next paragraph.
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{1, 3}));
    QTest::keyClick(&e, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(e.GetSelText(), std::string("ghi"));
    QCOMPARE(e.GetSelStart(), 8LL); // "abcdef" and its break come before
    QTest::keyClick(&e, Qt::Key_End);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{1, 6}));
    // Backwards selection: GetSelStart is its start in text order.
    e.SetSelection({1, 2}, {0, 4});
    QCOMPARE(e.GetSelStart(), 4LL);
    QCOMPARE(e.GetSelLength(), 6LL); // "ef", CR LF, "gh"
    // Setting the start and then the length rebuilds the same range forward from offset 4, so the
    // same text comes out.
    e.SetSelStart(e.GetSelStart());
    e.SetSelLength(6);
    QCOMPARE(e.GetSelText(), std::string("ef\r\ngh"));
}

void TSEditInputTest::backSpaceAndEnterDropTheSelectionFirst() {
    TSEdit e;
    show(e, "abcdef");
    // The caret ends at column 3, just after "c".
    e.SetSelection({0, 1}, {0, 3});
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(paraText(e, 0), std::string("abdef")); // only "c" before the caret went
    e.SetSelection({0, 1}, {0, 3});
    // The break goes in at the caret, so "ef" starts the second paragraph.
    QTest::keyClick(&e, Qt::Key_Return);
    QCOMPARE(e.GetPList().Count(), 2);
    QCOMPARE(paraText(e, 1), std::string("ef"));
    e.SetSelection({0, 0}, {1, 1});
    QTest::keyClick(&e, Qt::Key_Delete);
    // The selection ran from the start of the text to after "e", so only "f" is left.
    QCOMPARE(e.GetText(), std::string("f\r\n"));
}

void TSEditInputTest::mouseClickDragAndMargin() {
    TSEdit e;
    show(e, "abcdefgh\r\nijkl");
    Events ev(e);
    const int m = e.GetMargin();
    // cell is the width of one "a", so m + n × cell is the left edge of character n in the ASCII
    // first line, and y is the middle of the first row.
    const int cell = e.Model().TextWidth("a");
    const int y = e.GetLineGap() / 2;
    QWidget* vp = e.viewport();
    // A click and a release on the same spot: no selection.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(m + 2 * cell, y));
    QVERIFY(!e.HasSelection());
    QCOMPARE(e.GetSelLength(), 0LL);
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 2}));
    // Left half of a character: before it with mode 0, after it with mode 1.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(m + 3 * cell + 1, y));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 3}));
    e.SetPosToStrNumMode(1);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(m + 3 * cell + 1, y));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 4}));
    e.SetPosToStrNumMode(0);
    // Drag from the second character into the next line.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(m + cell, y));
    // The move event is built by hand so its buttons hold LeftButton while it lands at column 2 of
    // the second row.
    QMouseEvent move(QEvent::MouseMove, QPointF(m + 2 * cell, y + e.GetLineGap()),
                     vp->mapToGlobal(QPointF(m + 2 * cell, y + e.GetLineGap())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(m + 2 * cell, y + e.GetLineGap()));
    // From column 1 of the first paragraph to column 2 of the second.
    QCOMPARE(e.GetSelText(), std::string("bcdefgh\r\nij"));
    QVERIFY(ev.selection.count() > 0);
    // A press in the margin selects the display line.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(2, y + e.GetLineGap()));
    QCOMPARE(e.GetSelText(), std::string("ijkl"));
}

void TSEditInputTest::doubleClickSelectsAClause() {
    TSEdit e;
    show(e, "漢字カナーかな");
    const int cell = e.Model().TextWidth(sj("カ"));
    const QPoint at(e.GetMargin() + 4 * cell + 2, e.GetLineGap() / 2); // on "ー"
    // The double click selects the katakana run カナー, stopping at the kanji before it and the
    // hiragana after.
    QTest::mouseDClick(e.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(u8(e.GetSelText()), std::string("カナー"));
    // A link follows the selection, or the clause before the caret.
    QSignalSpy link(&e, &TSEdit::OnLink);
    e.LinkTo();
    e.OffSel();
    // Column 4 is after 漢字, two characters of two bytes each.
    e.Editor().Model().SetCaret({0, 4});
    e.LinkTo();
    QCOMPARE(link.count(), 2);
    // Argument 1 of each OnLink emission holds the linked text as std::string.
    QCOMPARE(u8(link.at(0).at(1).value<std::string>()), std::string("カナー"));
    QCOMPARE(u8(link.at(1).at(1).value<std::string>()), std::string("漢字"));
}

void TSEditInputTest::wheelAddsUpSmallDeltas() {
    TSEdit e;
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line\r\n";
    show(e, "");
    e.SetText(text);
    e.SetFirstLine(20);
    const QPointF pos(20, 20);
    // Only angleDelta is set: pixel delta is empty and the phase is NoScrollPhase.
    auto wheel = [&](int delta) {
        QWheelEvent w(pos, e.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(e.viewport(), &w);
    };
    e.Editor().Model().SetCaret({25, 2});
    for (int i = 0; i < 3; ++i)
        wheel(40); // a touchpad's small steps
    QCOMPARE(e.GetFirstLine(), 20 - e.GetWheelGap());
    // The caret keeps its place on the screen.
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{25 - e.GetWheelGap(), 2}));
    wheel(-120);
    QCOMPARE(e.GetFirstLine(), 20);
    e.SetWheelGap(0);
    // With the wheel gap at 0, a full notch does not scroll.
    wheel(120);
    QCOMPARE(e.GetFirstLine(), 20);
}

void TSEditInputTest::clipboardRoundTrip() {
    TSEdit e;
    show(e, "吾輩は猫である。\r\n名前はまだ無い。");
    Events ev(e);
    // {0, 6} follows 吾輩は (three 2-byte characters), and {1, 4} follows 名前.
    e.SetSelection({0, 6}, {1, 4});
    QVERIFY(e.CopyToClipboard());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("猫である。\r\n名前"));
    QVERIFY(e.CanPaste());
    // Column 16 is the end of the eight-character second paragraph.
    e.Editor().Model().SetCaret({1, 16});
    QVERIFY(e.PasteFromClipboard());
    QCOMPARE(paraText(e, 1), std::string("名前はまだ無い。猫である。"));
    QCOMPARE(paraText(e, 2), std::string("名前"));
    // Cut takes the selection, never the character after the caret.
    e.SetSelection({2, 0}, {2, 2});
    QVERIFY(e.CutToClipboard());
    QCOMPARE(paraText(e, 2), std::string("前"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("名"));
    // Characters Shift-JIS cannot hold become "〓", and the user hears of it once.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\U00020BB7b\U0001F600"));
    QVERIFY(e.PasteFromClipboard());
    QCOMPARE(paraText(e, 2), std::string("a〓b〓前"));
    // Two characters were replaced, and one message was sent.
    QCOMPARE(told_.size(), 1);
    QVERIFY(ev.change.count() >= 3);
    // One undo takes the whole substituted paste away.
    QVERIFY(e.Undo());
    QCOMPARE(paraText(e, 2), std::string("前"));
}

void TSEditInputTest::droppedFiles() {
    TSEdit e;
    show(e, "ab");
    e.Editor().Model().SetCaret({0, 1});
    const QString good = tmp_.filePath(QStringLiteral("in.TXT"));
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(sj("一行目\r\n二行目")));
    f.close();
    // Two files in one drop are refused with a message, and nothing is inserted.
    QVERIFY(!e.DropFiles({good, good}));
    QCOMPARE(told_.value(0), QStringLiteral("複数ドロップはできません."));
    QVERIFY(!e.DropFiles({tmp_.filePath(QStringLiteral("in.Txt"))}));
    QCOMPARE(told_.value(1), QStringLiteral("テキストファイルではありません."));
    // An unreadable file (here a folder) is told, and the control goes on.
    QVERIFY(QDir(tmp_.path()).mkpath(QStringLiteral("folder.txt")));
    QVERIFY(!e.DropFiles({tmp_.filePath(QStringLiteral("folder.txt"))}));
    // The folder drop adds the third message.
    QCOMPARE(told_.size(), 3);
    QCOMPARE(e.GetText(), std::string("ab\r\n"));
    // A long path is used whole.
    QString deep = tmp_.path();
    // The path grows one folder name at a time until it is at least 300 characters long.
    while (deep.size() < 300)
        deep += QStringLiteral("/ながいフォルダ名");
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(QFile::copy(good, deep + QStringLiteral("/in.txt")));
    QVERIFY(e.DropFiles({deep + QStringLiteral("/in.txt")}));
    // The file's two lines go in at column 1, between "a" and "b".
    QCOMPARE(u8(e.GetText()), std::string("a一行目\r\n二行目b\r\n"));
    QVERIFY(e.Undo());
    QCOMPARE(e.GetText(), std::string("ab\r\n"));
    // A file loaded into a text is a paste as well, one undo step.
    QVERIFY(e.LoadFromFile(good));
    // Loading at the caret splits "ab" around the file's two lines, giving three paragraphs.
    QCOMPARE(e.GetPList().Count(), 3);
    QVERIFY(e.Undo());
    QCOMPARE(e.GetText(), std::string("ab\r\n"));
}

void TSEditInputTest::journalAsTheOwnerUsesIt() {
    TSEdit e;
    show(e, "A");
    const QString a = tmp_.filePath(QStringLiteral("itemA.tmp"));
    const QString b = tmp_.filePath(QStringLiteral("itemB.tmp"));
    e.SetURFile(a);
    QCOMPARE(e.GetURFile(), a);
    e.Editor().Model().SetCaret({0, 1});
    e.AddInput("1");
    e.AddInput("2");
    QVERIFY(e.Undo());
    // After two inputs and one undo, the state holds one undo step and one redo step.
    const JournalState sa = e.GetURState();
    const std::string ta = e.GetText();
    QCOMPARE(sa.UndoCount, 1);
    QCOMPARE(sa.RedoCount, 1);

    e.SetURFile(b);
    e.SetText("B");
    // Switching to journal b and setting a new text leaves nothing to undo.
    QCOMPARE(e.GetUndoCount(), 0);
    QVERIFY(!e.Undo());

    e.SetURFile(a);
    // Item A comes back as journal file, then its saved state, then the text it was recorded
    // against, after which the redo of "2" applies.
    e.SetURState(sa);
    e.SetText(ta);
    QVERIFY(e.Redo());
    QCOMPARE(e.GetText(), std::string("A12\r\n"));
    QCOMPARE(e.GetRedoCount(), 0);
    QVERIFY(e.ClearUndo());
    // ClearUndo also deletes the journal file.
    QVERIFY(!QFile::exists(a));
    QCOMPARE(e.GetUndoCount(), 0);
}

void TSEditInputTest::journalFailureIsToldOnce() {
    TSEdit e;
    show(e, "ab");
    Events ev(e);
    e.SetURFile(tmp_.filePath(QStringLiteral("no/such/folder/j.tmp")));
    QTest::keyClicks(&e, "xyz");
    QCOMPARE(e.GetText(), std::string("abxyz\r\n"));
    // The journal write fails on every key, but the error event is fired once.
    QCOMPARE(ev.journal.count(), 1);
    QTRY_COMPARE(told_.size(), 1); // after the key event, not inside it
    // Nothing was journaled, so there is nothing to undo.
    QVERIFY(!e.Undo());
}

void TSEditInputTest::rendersSelectionAndCaret() {
    TSEdit e;
    show(e, "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\r\n"
            "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。");
    QVERIFY(QTest::qWaitForWindowActive(&e));
    e.SetSelection({0, 12}, {1, 10});
    // Gives the widget time to paint the selection before grabbing it.
    QTest::qWait(50);
    const QImage img = e.grab().toImage();
    // When TSEDIT_GRAB names a file, the grab and a sixfold enlargement of the area around the
    // caret are saved for inspection.
    const QString out = qEnvironmentVariable("TSEDIT_GRAB");
    if (!out.isEmpty()) {
        img.save(out);
        const QRect c = e.CaretRect().translated(e.viewport()->pos()).adjusted(-20, -4, 20, 4);
        img.copy(c).scaled(c.size() * 6).save(out + QStringLiteral(".caret.png"));
    }
    // The selection background shows on both lines it covers.
    const QColor navy(0, 0, 128);
    // Scans row row of the image, 3 pixels below the top of that line, for the navy selection
    // fill.
    auto hasNavy = [&](int row) {
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, row * e.GetLineGap() + 3) == navy)
                return true;
        return false;
    };
    QVERIFY(hasNavy(0));
    QVERIFY(hasNavy(e.Model().FirstLineOf(1)));
}

QTEST_MAIN(TSEditInputTest)
#include "TSEditInputTest.moc"
