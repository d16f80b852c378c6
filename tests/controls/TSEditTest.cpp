// The TSEdit widget: properties and their ranges, layout of a hidden
// control, painting (checked on pixels of an offscreen grab) and the caret
// reported to the input method.

#include "controls/TSEdit.h"
#include "TestText.h"

#include <QImage>
#include <QInputMethodQueryEvent>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);    // default SelBkColor 0x800000
const QColor kOlive(128, 128, 0); // default TitleColor 0x008080
const QColor kAqua(0, 255, 255);  // default EOLColor 0xFFFF00

// True when some pixel of r is c, or within `tolerance` of it (glyph
// strokes are antialiased, so thin ones may never reach the pure colour).
bool anyPixel(const QImage& img, const QRect& r, const QColor& c, int tolerance = 0) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                    std::abs(p.blue() - c.blue()) <=
                tolerance)
                return true;
        }
    return false;
}

} // namespace

class TSEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void propertyRanges_data();
    void propertyRanges();
    void lineNumberAndCharacterNumber();
    void hiddenControlLaysOutAtItsWidth();
    void scrollBarFollowsTheText();
    void paintsTitleEofAndSelection();
    void caretIsDrawnAndReported();
    void paintsColumnsInVerticalWriting();
    void progressBarGeometry();
};

void TSEditTest::defaults() {
    TSEdit e;
    QCOMPARE(e.GetMargin(), 10);
    QCOMPARE(e.GetEndMargin(), 10);
    QCOMPARE(e.GetLineGap(), 20);
    QCOMPARE(e.GetCharacterExtra(), 0);
    QCOMPARE(u8(e.GetForbiddenLineTop()), std::string("、。」"));
    QCOMPARE(u8(e.GetForbiddenLineBottom()), std::string("「（｛"));
    QCOMPARE(e.GetCaretWeight(), short(2));
    QCOMPARE(e.GetSelColor(), 0xC0C0C0u);
    QCOMPARE(e.GetSelBkColor(), 0x800000u);
    QCOMPARE(e.GetEOLColor(), 0xFFFF00u);
    QCOMPARE(e.GetTitleColor(), 0x008080u);
    QCOMPARE(e.GetProgressHeight(), short(10));
    QCOMPARE(e.GetRubyDiv(), std::string("<r\"0>"));
    QCOMPARE(e.GetText(), std::string("\r\n"));
    QCOMPARE(e.size(), QSize(100, 150));
}

// Each row: a setter called with a value, and the value read back.
void TSEditTest::propertyRanges_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("ProgressHeight 6") << "ProgressHeight" << 6 << 10;
    QTest::newRow("ProgressHeight 7") << "ProgressHeight" << 7 << 7;
    QTest::newRow("ProgressHeight 49") << "ProgressHeight" << 49 << 49;
    QTest::newRow("ProgressHeight 50") << "ProgressHeight" << 50 << 10;
    QTest::newRow("WheelGap 0") << "WheelGap" << 0 << 0;
    QTest::newRow("WheelGap 999") << "WheelGap" << 999 << 999;
    QTest::newRow("WheelGap 1000") << "WheelGap" << 1000 << 2;
    QTest::newRow("WheelGap -1") << "WheelGap" << -1 << 2;
    QTest::newRow("TateNakaYoko 4") << "TateNakaYoko" << 4 << 4;
    QTest::newRow("TateNakaYoko 5") << "TateNakaYoko" << 5 << 2;
    QTest::newRow("PosToStrNumMode 1") << "PosToStrNumMode" << 1 << 1;
    QTest::newRow("PosToStrNumMode 2") << "PosToStrNumMode" << 2 << 2;
    QTest::newRow("PosToStrNumMode 3") << "PosToStrNumMode" << 3 << 0;
    QTest::newRow("CaretWeight 0") << "CaretWeight" << 0 << 2;
    QTest::newRow("CaretWeight 3") << "CaretWeight" << 3 << 3;
    QTest::newRow("LineGap 0") << "LineGap" << 0 << 20;
    QTest::newRow("LineGap 30") << "LineGap" << 30 << 30;
    QTest::newRow("LineGap too large") << "LineGap" << 1000 << 20;
    QTest::newRow("Margin -1") << "Margin" << -1 << 10;
    QTest::newRow("Margin 0") << "Margin" << 0 << 0;
    QTest::newRow("Margin wider than the control") << "Margin" << 390 << 10;
    QTest::newRow("EndMargin 30") << "EndMargin" << 30 << 30;
    QTest::newRow("EndMargin -5") << "EndMargin" << -5 << 10;
    QTest::newRow("CharacterExtra 3") << "CharacterExtra" << 3 << 3;
    QTest::newRow("CharacterExtra -1") << "CharacterExtra" << -1 << 0;
    QTest::newRow("CharacterExtra half the line") << "CharacterExtra" << 200 << 0;
    QTest::newRow("RubyLenLimit 0") << "RubyLenLimit" << 0 << 30;
    QTest::newRow("RubyLenLimit 20") << "RubyLenLimit" << 20 << 20;
}

void TSEditTest::propertyRanges() {
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(int, expected);
    TSEdit e;
    e.resize(400, 300);
    const std::map<QString, std::pair<std::function<void(int)>, std::function<int()>>> props = {
        {"ProgressHeight",
         {[&](int v) { e.SetProgressHeight(short(v)); },
          [&] { return int(e.GetProgressHeight()); }}},
        {"WheelGap", {[&](int v) { e.SetWheelGap(v); }, [&] { return e.GetWheelGap(); }}},
        {"TateNakaYoko",
         {[&](int v) { e.SetTateNakaYoko(v); }, [&] { return e.GetTateNakaYoko(); }}},
        {"PosToStrNumMode",
         {[&](int v) { e.SetPosToStrNumMode(v); }, [&] { return e.GetPosToStrNumMode(); }}},
        {"CaretWeight",
         {[&](int v) { e.SetCaretWeight(short(v)); }, [&] { return int(e.GetCaretWeight()); }}},
        {"LineGap", {[&](int v) { e.SetLineGap(v); }, [&] { return e.GetLineGap(); }}},
        {"Margin", {[&](int v) { e.SetMargin(v); }, [&] { return e.GetMargin(); }}},
        {"EndMargin", {[&](int v) { e.SetEndMargin(v); }, [&] { return e.GetEndMargin(); }}},
        {"CharacterExtra",
         {[&](int v) { e.SetCharacterExtra(v); }, [&] { return e.GetCharacterExtra(); }}},
        {"RubyLenLimit",
         {[&](int v) { e.SetRubyLenLimit(v); }, [&] { return e.GetRubyLenLimit(); }}},
    };
    const auto& [set, get] = props.at(property);
    set(value);
    QCOMPARE(get(), expected);
}

void TSEditTest::lineNumberAndCharacterNumber() {
    TSEdit e;
    e.resize(400, 300);
    e.SetRubyDiv("ab");
    QCOMPARE(e.GetRubyDiv(), std::string("<r\"0>"));
    e.SetRubyDiv("ABC1>");
    QCOMPARE(e.GetRubyDiv(), std::string("ABC1>"));

    const int gap = e.GetLineGap();
    e.SetLineNumber(0); // no division by zero, nothing changes
    e.SetLineNumber(-3);
    QCOMPARE(e.GetLineGap(), gap);
    e.SetLineNumber(10);
    QVERIFY(e.GetLineGap() != gap);
    QVERIFY(std::abs(e.GetLineNumber() - 10) <= 1);

    const int before = e.GetCharacterNumber();
    QVERIFY(before > 10);
    e.SetCharacterNumber(10);
    QVERIFY(e.GetCharacterNumber() <= 10);
    QVERIFY(e.GetCharacterExtra() > 0);
}

void TSEditTest::hiddenControlLaysOutAtItsWidth() {
    // A control that was never shown gets its resize event late; loading
    // must still break at the width it has.
    TSEdit e;
    const int cell = e.GetTextHW(sj("あ"), 2).width();
    e.resize(e.GetMargin() + e.GetEndMargin() + 10 * cell +
                 e.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &e),
             300);
    e.SetText(sj("一二三四五六七八九十一二三"));
    QCOMPARE(e.Model().LineCount(), 2);
    QCOMPARE(e.Model().Line(0).Length(), 20);
    QCOMPARE(e.GetCharacterNumber(), 10);
}

void TSEditTest::scrollBarFollowsTheText() {
    TSEdit e;
    e.resize(300, 200);
    e.SetText("a\r\nb\r\n");
    QVERIFY(!e.GetScrBar(false));
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += sj("雨の降る夕暮れのことである。一人の男が門の下で雨やみを待っていた。") + "\r\n";
    e.SetText(text);
    QVERIFY(e.Model().ParagraphCount() > 60);
    QVERIFY(e.GetScrBar(false));
    QCOMPARE(e.verticalScrollBar()->maximum(), e.Model().LineCount() - 1);
    e.SetFirstParagraph(30);
    QCOMPARE(e.GetFirstLine(), e.Model().FirstLineOf(30));
    QCOMPARE(e.GetLineStrNum(), (StrNum{e.GetFirstLine(), 0}));
    QCOMPARE(e.verticalScrollBar()->value(), e.GetFirstLine());
    e.SetFirstLine(-1); // out of range: ignored
    e.SetFirstLine(e.Model().LineCount());
    QCOMPARE(e.GetFirstLine(), e.Model().FirstLineOf(30));
}

void TSEditTest::paintsTitleEofAndSelection() {
    TSEdit e;
    e.resize(300, 200);
    e.SetParagraphList({{sj("題名"), true}, {sj("本文です"), false}, {sj("二行目"), false}}, true);
    const int cell = e.GetTextHW(sj("あ"), 2).width();
    const int m = e.GetMargin();
    const int gap = e.GetLineGap();
    QImage img = e.grab().toImage();
    if (qEnvironmentVariableIsSet("TSEDIT_TEST_PNG"))
        img.save(qEnvironmentVariable("TSEDIT_TEST_PNG"));

    // Row 0, the title: the band reaches the right edge, as high as the
    // characters; below them the row has the background colour.
    QCOMPARE(img.pixelColor(e.viewport()->width() - 2, 2), kOlive);
    QCOMPARE(img.pixelColor(e.viewport()->width() - 2, gap - 1), kWhite);
    QVERIFY(
        anyPixel(img, QRect(m, 0, 2 * cell, cell), kWhite)); // characters in the background colour

    // Row 1 ends its paragraph: "↓" in EOLColor right after the text.
    const int markX = m + 4 * cell;
    QVERIFY(anyPixel(img, QRect(markX, gap, cell, gap), kAqua, 60));
    QVERIFY(!anyPixel(img, QRect(m, gap, 4 * cell, gap), kAqua, 60));

    // Row 2 is the last line: "[EOF]" one caret width after the text
    // instead of the mark, and only background below it.
    const int eofX = m + 3 * cell + e.GetCaretWeight();
    QVERIFY(anyPixel(img, QRect(eofX, 2 * gap, 3 * cell, gap), kAqua, 60));
    QCOMPARE(img.pixelColor(eofX - 1, 2 * gap + gap / 2), kWhite);
    QVERIFY(!anyPixel(img, QRect(0, 3 * gap, img.width() - 20, img.height() - 3 * gap), kAqua, 60));
    QVERIFY(anyPixel(img, QRect(0, 3 * gap, img.width() - 20, img.height() - 3 * gap), kWhite));

    // Select from after "本" to after "二": the selected runs get SelBkColor
    // over the whole row height, the mark of paragraph 1 is selected too.
    e.SetSelection({1, 2}, {2, 2});
    img = e.grab().toImage();
    if (qEnvironmentVariableIsSet("TSEDIT_TEST_PNG"))
        img.save(qEnvironmentVariable("TSEDIT_TEST_PNG") + "-selection.png");
    QCOMPARE(img.pixelColor(m + cell / 2, 2 * gap - 1), kWhite);       // "本" not selected
    QCOMPARE(img.pixelColor(m + cell + cell / 2, 2 * gap - 1), kNavy); // "文" selected
    QCOMPARE(img.pixelColor(markX + cell / 2, 2 * gap - 1), kNavy);    // under "↓"
    QVERIFY(anyPixel(img, QRect(markX, gap, cell, gap), kAqua, 60));   // "↓" still aqua
    QCOMPARE(img.pixelColor(markX + cell + 4, gap + gap / 2),
             kWhite);                                           // highlight ends with the mark
    QCOMPARE(img.pixelColor(m + cell / 2, 3 * gap - 1), kNavy); // "二" selected
    QCOMPARE(img.pixelColor(m + cell + cell / 2, 3 * gap - 1), kWhite); // "行" not

    // Selection ending exactly at a paragraph end leaves its mark unselected.
    e.SetSelection({1, 0}, {1, 8});
    img = e.grab().toImage();
    QCOMPARE(img.pixelColor(m + cell / 2, 2 * gap - 1), kNavy);
    QCOMPARE(img.pixelColor(markX + cell / 2, 2 * gap - 1), kWhite);
    e.OffSel();
    img = e.grab().toImage();
    QCOMPARE(img.pixelColor(m + cell / 2, 2 * gap - 1), kWhite);
}

void TSEditTest::caretIsDrawnAndReported() {
    TSEdit e;
    e.resize(300, 200);
    e.SetText(sj("あいう"));
    e.show();
    e.activateWindow();
    e.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QVERIFY(e.hasFocus());
    const QRect caret = e.CaretRect();
    QCOMPARE(caret.topLeft(), QPoint(e.GetMargin() + 3 * e.GetTextHW(sj("あ"), 2).width(), 0));
    QCOMPARE(caret.width(), int(e.GetCaretWeight()));
    QCOMPARE(e.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(),
             caret.translated(e.viewport()->pos()));

    // Drawn while focused (white background inverted), gone after focus out.
    QImage img = e.grab().toImage();
    QCOMPARE(img.pixelColor(caret.left(), caret.center().y()), QColor(0, 0, 0));
    e.clearFocus();
    img = e.grab().toImage();
    QCOMPARE(img.pixelColor(caret.left(), caret.center().y()), kWhite);
}

void TSEditTest::paintsColumnsInVerticalWriting() {
    TSEdit e;
    e.resize(300, 200);
    e.SetVerticalEdit(true);
    e.SetParagraphList({{sj("題名"), true}, {sj("本文です"), false}, {sj("二行目"), false}}, true);
    const int cell = e.GetTextHW(sj("あ"), 2).width(); // the column step of "あ"
    const int m = e.GetMargin();
    const int gap = e.GetLineGap();
    const int w = e.width();
    const int h = e.height();
    QCOMPARE(cell, e.font().pixelSize()); // full-width characters step one em down

    // Lines are as long as the control is high: 30 characters wrap at the
    // number of cells that fit between the margins.
    TSEdit wrap;
    wrap.resize(300, 200);
    wrap.SetVerticalEdit(true);
    wrap.SetText(sj("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
    QCOMPARE(wrap.Model().GetLineLength(), wrap.GetArea(true));
    QCOMPARE(wrap.Model().Line(0).Length(), 2 * (wrap.GetArea(true) / cell));

    QImage img = e.grab().toImage();
    if (qEnvironmentVariableIsSet("TSEDIT_TEST_PNG"))
        img.save(qEnvironmentVariable("TSEDIT_TEST_PNG") + "-vertical.png");
    // Nothing is drawn in the top margin.
    QVERIFY(!anyPixel(img, QRect(0, 0, w, m), QColor(0, 0, 0), 200));
    QVERIFY(!anyPixel(img, QRect(0, 0, w, m), kOlive, 60));

    // Column 0, the title, is the rightmost: its band runs down to the
    // bottom at the right edge; the rest of the column pitch is background.
    QCOMPARE(img.pixelColor(w - 2, h - 2), kOlive);
    QCOMPARE(img.pixelColor(w - gap + 1, h - 2), kWhite);
    QVERIFY(anyPixel(img, QRect(w - gap, m, gap, 2 * cell), kWhite)); // characters in white

    // Column 1 ends its paragraph: "↓" below the four characters.
    const int markY = m + 4 * cell;
    QVERIFY(anyPixel(img, QRect(w - 2 * gap, markY, gap, cell), kAqua, 60));
    QVERIFY(!anyPixel(img, QRect(w - 2 * gap, m, gap, 4 * cell), kAqua, 60));
    QVERIFY(anyPixel(img, QRect(w - 2 * gap, m, gap, 4 * cell), QColor(0, 0, 0), 60));

    // Column 2 is the last line: "[EOF]" below its text; left of it nothing.
    const int eofY = m + 3 * cell + e.GetCaretWeight();
    QVERIFY(anyPixel(img, QRect(w - 3 * gap, eofY, gap, 3 * cell), kAqua, 60));
    QVERIFY(!anyPixel(img, QRect(w - 3 * gap, m, gap, 3 * cell), kAqua, 60));
    QVERIFY(!anyPixel(img, QRect(0, 0, w - 3 * gap, h), QColor(0, 0, 0), 200));

    // A selection from after "本" to after "二" runs across the columns.
    e.SetSelection({1, 2}, {2, 2});
    img = e.grab().toImage();
    const int x1 = w - 2 * gap + 1, x2 = w - 3 * gap + 1;      // left edges of columns 1 and 2
    QCOMPARE(img.pixelColor(x1, m + cell / 2), kWhite);        // "本" not selected
    QCOMPARE(img.pixelColor(x1, m + cell + cell / 2), kNavy);  // "文" selected
    QCOMPARE(img.pixelColor(x1, markY + cell / 2), kNavy);     // under "↓"
    QCOMPARE(img.pixelColor(x2, m + cell / 2), kNavy);         // "二" selected
    QCOMPARE(img.pixelColor(x2, m + cell + cell / 2), kWhite); // "行" not
    e.OffSel();

    // The caret is a bar across the column, below the text before it.
    e.Model().SetCaretLine({1, 4});
    const int ch = e.GetTextHW("", 0).height();
    QCOMPARE(e.CaretRect(), QRect(w - gap - ch, m + 2 * cell, ch, e.GetCaretWeight()));
    e.show();
    e.activateWindow();
    e.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    img = e.grab().toImage();
    const QRect caret = e.CaretRect();
    QCOMPARE(img.pixelColor(caret.left() + 1, caret.top()), QColor(0, 0, 0)); // white inverted
    e.clearFocus();

    // Back to horizontal writing, the title is a row at the top again.
    e.SetVerticalEdit(false);
    img = e.grab().toImage();
    QCOMPARE(img.pixelColor(w - 2, 2), kOlive);
    QCOMPARE(img.pixelColor(w - 2, h - 2), kWhite);
}

void TSEditTest::progressBarGeometry() {
    // A strip of ProgressHeight along the bottom; the bar inside it is
    // inset 3 pixels at top and bottom.
    QCOMPARE(TSEdit::ProgressBarRect(QSize(200, 100), 10, 1, 4), QRect(0, 93, 50, 4));
    QCOMPARE(TSEdit::ProgressBarRect(QSize(200, 100), 10, 4, 4), QRect(0, 93, 200, 4));
    QCOMPARE(TSEdit::ProgressBarRect(QSize(200, 100), 7, 0, 4).height(), 1);
    QVERIFY(TSEdit::ProgressBarRect(QSize(200, 100), 10, 1, 0).isNull());
}

QTEST_MAIN(TSEditTest)
#include "TSEditTest.moc"
