// Input-method composition in the TSEdit widget: the composition is shown
// inside the paragraph while it is composed, never reaches the text, the
// journal or the events, and the result goes in as one typing step.
// Runs offscreen.

#include "TestText.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QtTest>

namespace {

// What an input method sends while composing: the composition, the cursor
// in it, and the converting clause as a formatted range starting there.
void compose(TSEdit& e, const QString& text, int cursor, int clauseLength) {
    QList<QInputMethodEvent::Attribute> attrs;
    attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1);
    QTextCharFormat f;
    f.setFontUnderline(true);
    if (cursor > 0)
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, cursor, f);
    if (clauseLength > 0)
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, cursor, clauseLength,
                                              f);
    QInputMethodEvent ev(text, attrs);
    QCoreApplication::sendEvent(&e, &ev);
}

void commit(TSEdit& e, const QString& result, const QString& nextComposition = {}) {
    QInputMethodEvent ev(nextComposition, {});
    ev.setCommitString(result);
    QCoreApplication::sendEvent(&e, &ev);
}

std::string para(const TSEdit& e, int p) {
    return u8(e.GetPList()[p]);
}

} // namespace

class TSEditCompositionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void composingPushesTheTextAndCancellingRestoresIt();
    void theResultIsOneTypingStep();
    void aResultWithANewCompositionGoesOnAfterIt();
    void editsFromElsewhereEndTheCompositionFirst();
    void theConvertingClauseIsHighlighted();
    void aResultCp932CannotHoldGoesInOnceAndIsToldAfterIt();
    void losingTheFocusTakesTheCompositionAsTheResult();
    void cleanup();

private:
    void show(TSEdit& e, const char* utf8Text);
    QTemporaryDir tmp_;
};

void TSEditCompositionTest::initTestCase() {
    QVERIFY(tmp_.isValid());
    qputenv("QYRETH_HOME", tmp_.filePath(QStringLiteral("home")).toUtf8());
    platform::setAnswerer([](const platform::Message&) { return platform::Answer::Ok; });
}

void TSEditCompositionTest::show(TSEdit& e, const char* utf8Text) {
    e.resize(300, 200);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.SetText(sj(utf8Text));
    e.SetURFile(tmp_.filePath(QStringLiteral("j%1.tmp").arg(QTest::currentTestFunction())));
}

void TSEditCompositionTest::composingPushesTheTextAndCancellingRestoresIt() {
    TSEdit e;
    show(e, "吾輩は猫である");
    e.Editor().Model().SetCaret({0, 6});
    QSignalSpy change(&e, &TSEdit::OnChange);

    compose(e, QStringLiteral("くろい"), 3, 0);
    QVERIFY(e.IsComposing());
    QCOMPARE(para(e, 0), std::string("吾輩はくろい猫である"));    // shown in the paragraph
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 12}));            // after the composition
    QCOMPARE(u8(e.GetText()), std::string("吾輩は猫である\r\n")); // but not text yet
    compose(e, QStringLiteral("黒い"), 0, 1);
    QCOMPARE(para(e, 0), std::string("吾輩は黒い猫である"));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 6}));

    compose(e, QString(), 0, 0); // cancelled
    QVERIFY(!e.IsComposing());
    QCOMPARE(para(e, 0), std::string("吾輩は猫である"));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 6}));
    QCOMPARE(change.count(), 0);
    QCOMPARE(e.GetUndoCount(), 0);
}

void TSEditCompositionTest::theResultIsOneTypingStep() {
    TSEdit e;
    show(e, "吾輩は猫である");
    e.SetSelection({0, 0}, {0, 4}); // typing over a selection replaces it
    compose(e, QStringLiteral("わがはい"), 4, 0);
    QCOMPARE(para(e, 0), std::string("わがはいは猫である"));
    QSignalSpy change(&e, &TSEdit::OnChange);
    commit(e, QStringLiteral("我輩"));
    QVERIFY(!e.IsComposing());
    QCOMPARE(para(e, 0), std::string("我輩は猫である"));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 4}));
    QCOMPARE(change.count(), 1);
    QVERIFY(e.Undo()); // the typing
    QCOMPARE(para(e, 0), std::string("は猫である"));
    QVERIFY(e.Undo()); // the deleted selection
    QCOMPARE(para(e, 0), std::string("吾輩は猫である"));
}

void TSEditCompositionTest::aResultWithANewCompositionGoesOnAfterIt() {
    TSEdit e;
    show(e, "猫");
    e.Editor().Model().SetCaret({0, 0});
    compose(e, QStringLiteral("くろい"), 3, 0);
    commit(e, QStringLiteral("黒い"), QStringLiteral("しろい"));
    QVERIFY(e.IsComposing());
    QCOMPARE(para(e, 0), std::string("黒いしろい猫"));
    QCOMPARE(u8(e.GetText()), std::string("黒い猫\r\n"));
    commit(e, QStringLiteral("白い"));
    QCOMPARE(u8(e.GetText()), std::string("黒い白い猫\r\n"));
    QCOMPARE(e.GetUndoCount(), 2);
}

void TSEditCompositionTest::editsFromElsewhereEndTheCompositionFirst() {
    TSEdit e;
    show(e, "猫");
    e.Editor().Model().SetCaret({0, 2});
    e.AddInput(sj("だ"));
    compose(e, QStringLiteral("よ"), 1, 0);
    QVERIFY(e.Undo()); // a menu command while composing
    QVERIFY(!e.IsComposing());
    QCOMPARE(u8(e.GetText()), std::string("猫\r\n"));
    // Keys and the mouse belong to the input method meanwhile.
    compose(e, QStringLiteral("よ"), 1, 0);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(e.IsComposing());
    QCOMPARE(para(e, 0), std::string("猫よ"));
    e.SetText(sj("別の本文")); // a new text drops the composition
    QVERIFY(!e.IsComposing());
}

// The composition is drawn on the composition colour and its converting
// clause on the clause colour, in both directions.
void TSEditCompositionTest::theConvertingClauseIsHighlighted() {
    TSEdit e;
    show(e, "猫である");
    e.Editor().Model().SetCaret({0, 0});
    compose(e, QStringLiteral("くろいねこ"), 3, 2); // "ねこ" is being converted
    const QColor composition = QColor(0xC0, 0xC0, 0xC0);
    const QColor clause = QColor(0x00, 0xFF, 0xFF); // 0xFFFF00 as 0x00BBGGRR
    auto colourAt = [&](StrNum line, int dx, int dy) {
        const QImage img = e.viewport()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("QYRETH_SCREENSHOTS"))
            img.save(qEnvironmentVariable("QYRETH_SCREENSHOTS") +
                     (e.GetVerticalEdit() ? "/composition-v.png" : "/composition-h.png"));
        const QPoint p = e.GetCaretPoint(line);
        return QColor(img.pixel(p.x() + dx, p.y() + dy));
    };
    // Backgrounds at the corner of a cell, away from the ink and from the
    // caret at the clause's start.
    QCOMPARE(colourAt({0, 0}, 3, 1), composition);
    QCOMPARE(colourAt({0, 6}, 3, 1), clause);
    QCOMPARE(colourAt({0, 12}, 3, 1), QColor(Qt::white)); // "で" after it

    e.SetVerticalEdit(true);
    QCoreApplication::processEvents();
    QVERIFY(e.IsComposing());
    const int w = e.CaretRect().width();
    QCOMPARE(colourAt({0, 0}, w - 2, 3), composition);
    QCOMPARE(colourAt({0, 6}, w - 2, 3), clause);
    commit(e, QStringLiteral("黒い猫"));
    QCOMPARE(u8(e.GetText()), std::string("黒い猫猫である\r\n"));
}

void TSEditCompositionTest::cleanup() {
    platform::setAnswerer([](const platform::Message&) { return platform::Answer::Ok; });
}

// An input method's result with characters CP932 cannot hold: the text goes
// in at once (〜 as the CP932 wave dash, ♡ as "〓") and the message waits
// until the event is over, so no box's event loop runs inside it. A box that
// gets the result delivered again while it is open (as an input method does
// when the box takes the focus) changes nothing.
void TSEditCompositionTest::aResultCp932CannotHoldGoesInOnceAndIsToldAfterIt() {
    TSEdit e;
    show(e, "猫");
    e.Editor().Model().SetCaret({0, 0});
    QStringList told;
    int nested = 0;
    platform::setAnswerer([&](const platform::Message& m) {
        told << m.text;
        commit(e, QStringLiteral("\u301C\u2661")); // delivered again into the box
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&e, &key);
        ++nested;
        return platform::Answer::Ok;
    });
    QSignalSpy change(&e, &TSEdit::OnChange);

    compose(e, QStringLiteral("\u301C"), 1, 0);
    commit(e, QStringLiteral("\u301C\u2661"));
    QCOMPARE(para(e, 0), std::string("～〓猫"));
    QVERIFY(told.isEmpty()); // not inside the event
    QTRY_COMPARE(told.size(), 1);
    QCOMPARE(
        told.at(0),
        QStringLiteral("シフトJISで表せない文字「\u2661」ほか計1文字を「〓」に置き換えました."));
    QCOMPARE(nested, 1);
    QCOMPARE(para(e, 0), std::string("～〓猫"));
    QCOMPARE(change.count(), 1);
    QCOMPARE(e.GetUndoCount(), 1);

    // A burst of results and keys is told once, with everything substituted in it.
    told.clear();
    commit(e, QStringLiteral("\u2661"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00E9"));
    QCoreApplication::sendEvent(&e, &key);
    commit(e, QStringLiteral("\u2212\u2661"));
    QCOMPARE(para(e, 0), std::string("～〓〓〓－〓猫"));
    QTRY_COMPARE(told.size(), 1);
    QVERIFY(told.at(0).contains(QStringLiteral("「\u2661」ほか計3文字")));
    QTest::qWait(20);
    QCOMPARE(told.size(), 1);
    QCOMPARE(para(e, 0), std::string("～〓〓〓－〓猫"));
}

// Losing the focus while composing asks the input method to complete; when
// the result does not come back (it went to the menu bar after Alt+E), the
// composition as shown is the result, typed once.
void TSEditCompositionTest::losingTheFocusTakesTheCompositionAsTheResult() {
    TSEdit e;
    show(e, "猫");
    e.Editor().Model().SetCaret({0, 0});
    QSignalSpy change(&e, &TSEdit::OnChange);
    compose(e, QStringLiteral("よみ"), 2, 0);
    QFocusEvent out(QEvent::FocusOut, Qt::MenuBarFocusReason);
    QCoreApplication::sendEvent(&e, &out);
    QVERIFY(!e.IsComposing());
    QCOMPARE(u8(e.GetText()), std::string("よみ猫\r\n"));
    QCOMPARE(e.GetParagraphStrNum(), (StrNum{0, 4}));
    QCOMPARE(change.count(), 1);
    QCOMPARE(e.GetUndoCount(), 1);

    // The input method's commit arriving after all is not typed again ...
    commit(e, QStringLiteral("よみ"));
    QCOMPARE(u8(e.GetText()), std::string("よみ猫\r\n"));
    // ... but once the editor has the focus back, the same text is new typing.
    QFocusEvent in(QEvent::FocusIn, Qt::MenuBarFocusReason);
    QCoreApplication::sendEvent(&e, &in);
    commit(e, QStringLiteral("よみ"));
    QCOMPARE(u8(e.GetText()), std::string("よみよみ猫\r\n"));
    QCOMPARE(change.count(), 2);
}

QTEST_MAIN(TSEditCompositionTest)
#include "TSEditCompositionTest.moc"
