// Editing in vertical writing: the hit test and the arrow keys on columns,
// a press above the columns, upright runs of half-width characters
// (tate-chu-yoko) in the layout and on pixels, switching the direction, and
// the horizontal scroll bar that runs from right to left.

#include "TestText.h"
#include "controls/TSEdit.h"
#include "controls/edit/TextModel.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleOption>
#include <QtTest>

namespace {

// A control in vertical writing of 300 x 200 pixels holding text.
struct Columns {
    TSEdit e;
    int cell = 0; // the column step of a full-width character
    int gap = 0;
    int m = 0;

    explicit Columns(const std::string& text, int width = 300) {
        e.resize(width, 200);
        e.SetVerticalEdit(true);
        e.SetText(text);
        cell = e.GetTextHW(sj("あ"), 2).width();
        gap = e.GetLineGap();
        m = e.GetMargin();
    }
    // The middle of the character cell k of a visible column.
    QPoint cellCentre(int column, int k) const {
        return {e.width() - column * gap - gap / 2, m + k * cell + cell / 2};
    }
    StrNum caret() const { return e.GetLineStrNum(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&e, k, mods);
    }
};

std::string repeat(const char* utf8, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += sj(utf8);
    return s;
}

// Bounding box of the dark pixels of img inside r.
QRect inkBox(const QImage& img, const QRect& r) {
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A measure with half-width 3 and full-width 4 pixels, so that an upright
// run of two (one cell, 4) differs from the same characters lying (6).
int testMeasure(char32_t c) {
    return (c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F)) ? 3 : 4;
}

} // namespace

class TSEditVerticalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hitTestFindsColumnAndCharacter();
    void arrowKeysFollowTheColumns();
    void pressAboveTheColumns_data();
    void pressAboveTheColumns();
    void uprightRunWidths_data();
    void uprightRunWidths();
    void uprightRunsAreNeverSplit();
    void uprightRunsOnPixels_data();
    void uprightRunsOnPixels();
    void switchingKeepsCaretAndFonts();
    void scrollBarRunsFromRightToLeft();
};

// Columns count from the right edge; along a column the point's height
// picks the character as x does in a row.
void TSEditVerticalTest::hitTestFindsColumnAndCharacter() {
    Columns c(repeat("あ", 40));
    const int perColumn = c.e.Model().Line(0).Length() / 2;
    QVERIFY(perColumn > 4);
    QVERIFY(c.e.Model().LineCount() > 2);

    QTest::mouseClick(c.e.viewport(), Qt::LeftButton, {}, c.cellCentre(1, 2));
    QCOMPARE(c.caret(), (StrNum{1, 4})); // mode 0: before the character under the pointer
    QVERIFY(!c.e.HasSelection());

    c.e.SetPosToStrNumMode(1);
    QTest::mouseClick(c.e.viewport(), Qt::LeftButton, {}, c.cellCentre(2, 0));
    QCOMPARE(c.caret(), (StrNum{2, 2})); // mode 1: after it

    // Below the text of the column: its end.
    QTest::mouseClick(c.e.viewport(), Qt::LeftButton, {}, QPoint(c.cellCentre(0, 0).x(), 190));
    QCOMPARE(c.caret(), (StrNum{0, 2 * perColumn}));

    // Dragging down a column and into the next selects across them.
    c.e.SetPosToStrNumMode(0);
    QTest::mousePress(c.e.viewport(), Qt::LeftButton, {}, c.cellCentre(0, 1));
    QTest::mouseMove(c.e.viewport(), c.cellCentre(1, 1));
    QTest::mouseRelease(c.e.viewport(), Qt::LeftButton, {}, c.cellCentre(1, 1));
    QCOMPARE(c.e.GetSelLength(), static_cast<long long>(2 * perColumn));

    // A double-click selects the clause under the pointer (here all of its column).
    QTest::mouseDClick(c.e.viewport(), Qt::LeftButton, {}, c.cellCentre(1, 1));
    QCOMPARE(c.e.GetSelLength(), static_cast<long long>(2 * perColumn));
    QCOMPARE(c.e.GetParagraphStrNum(), (StrNum{0, 4 * perColumn}));
}

void TSEditVerticalTest::arrowKeysFollowTheColumns() {
    Columns c(repeat("あ", 400));
    const int perColumn = c.e.Model().Line(0).Length() / 2;
    c.e.SetSelStart(0);
    QCOMPARE(c.caret(), (StrNum{0, 0}));

    c.key(Qt::Key_Down); // the next character
    QCOMPARE(c.caret(), (StrNum{0, 2}));
    c.key(Qt::Key_Left); // the next column, at the same height
    QCOMPARE(c.caret(), (StrNum{1, 2}));
    c.key(Qt::Key_Up);
    QCOMPARE(c.caret(), (StrNum{1, 0}));
    c.key(Qt::Key_Up); // across the column's start to the end of the one before
    QCOMPARE(c.caret(), (StrNum{0, 2 * perColumn}));
    c.key(Qt::Key_Down);
    QCOMPARE(c.caret(), (StrNum{1, 0}));
    c.key(Qt::Key_Right); // the previous column
    QCOMPARE(c.caret(), (StrNum{0, 0}));
    c.key(Qt::Key_Right); // nothing before the first
    QCOMPARE(c.caret(), (StrNum{0, 0}));

    // Shift selects: two characters down the column.
    c.key(Qt::Key_Down, Qt::ShiftModifier);
    c.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(c.e.GetSelLength(), 4LL);
    c.key(Qt::Key_End);
    QCOMPARE(c.caret(), (StrNum{0, 2 * perColumn}));
    QVERIFY(!c.e.HasSelection());
    c.key(Qt::Key_Home);
    QCOMPARE(c.caret(), (StrNum{0, 0}));

    // Right at the rightmost visible column brings the column before into view.
    c.e.SetFirstLine(5);
    c.e.Model().SetCaretLine({5, 4});
    c.key(Qt::Key_Right);
    QCOMPARE(c.caret(), (StrNum{4, 4}));
    QCOMPARE(c.e.GetFirstLine(), 4);

    // Left past the leftmost visible column scrolls the page left.
    const int page = c.e.GetLineNum(true);
    c.e.Model().SetCaretLine({4 + page, 4});
    c.key(Qt::Key_Left);
    QCOMPARE(c.caret(), (StrNum{5 + page, 4}));
    QCOMPARE(c.e.GetFirstLine(), 5);

    // Page Down goes on a page of columns, at the same height.
    c.key(Qt::Key_PageDown);
    QCOMPARE(c.caret(), (StrNum{5 + 2 * page, 4}));
}

void TSEditVerticalTest::pressAboveTheColumns_data() {
    QTest::addColumn<bool>("lineSelect");
    QTest::newRow("LineSelect selects the column") << true;
    QTest::newRow("without, the caret goes to its start") << false;
}

void TSEditVerticalTest::pressAboveTheColumns() {
    QFETCH(bool, lineSelect);
    Columns c(repeat("あ", 40));
    const int length = c.e.Model().Line(1).Length();
    c.e.SetLineSelect(lineSelect);
    c.e.SetSelStart(0);
    QTest::mouseClick(c.e.viewport(), Qt::LeftButton, {}, QPoint(c.cellCentre(1, 0).x(), c.m / 2));
    if (lineSelect) {
        QCOMPARE(c.e.GetSelLength(), static_cast<long long>(length));
        QCOMPARE(c.caret(), (StrNum{1, length}));
    } else {
        QVERIFY(!c.e.HasSelection());
        QCOMPARE(c.caret(), (StrNum{1, 0}));
    }
}

// Line widths and caret places with upright runs, on a model whose
// characters lie 3 and stand 4 pixels high.
void TSEditVerticalTest::uprightRunWidths_data() {
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width"); // of the first offset bytes

    QTest::newRow("2: 12 upright in one cell") << 2 << "あ12あ" << 6 << 12;
    QTest::newRow("2: inside the cell, a share") << 2 << "あ12あ" << 3 << 6;
    QTest::newRow("2: 1 lies") << 2 << "あ1あ" << 5 << 11;
    QTest::newRow("2: 123 lies") << 2 << "あ123あ" << 7 << 17;
    QTest::newRow("2: at both ends of the paragraph") << 2 << "12" << 2 << 4;
    QTest::newRow("0: nothing upright") << 0 << "あ12あ" << 6 << 14;
    QTest::newRow("3: 123 upright") << 3 << "あ123あ" << 7 << 12;
    QTest::newRow("4: half-width kana too") << 4 << "ｱｲｳｴ年" << 6 << 8;
}

void TSEditVerticalTest::uprightRunWidths() {
    QFETCH(int, run);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, width);
    TextModel model;
    model.SetMeasure(testMeasure);
    model.SetUprightRun(run);
    model.SetLineLength(1000);
    model.SetText(platform::toCp932(text));
    const DisplayLine l = model.Line(0);
    QCOMPARE(model.LineWidth(l, offset), width);
}

// The line breaker takes an upright run whole; a longer run broken between
// two lines does not turn into upright pieces.
void TSEditVerticalTest::uprightRunsAreNeverSplit() {
    TextModel model;
    model.SetMeasure(testMeasure);
    model.SetLineLength(11);
    // Lying, "ああ1" fills the 11 pixels and "2" goes on; upright, the run
    // (4) does not fit after "ああ" (8) and goes on whole.
    model.SetText(sj("ああ12"));
    QCOMPARE(model.LineStarts(0), std::vector<int>({0, 5}));
    model.SetUprightRun(2);
    model.RebreakAll();
    QCOMPARE(model.LineStarts(0), std::vector<int>({0, 4}));

    model.SetLineLength(6);
    model.SetText("abcd");
    QCOMPARE(model.LineStarts(0), std::vector<int>({0, 2}));
    QVERIFY(model.Line(0).RunAfter);
    QVERIFY(model.Line(1).RunBefore);
    QCOMPARE(model.LineWidth(model.Line(0), 2), 6);
    QCOMPARE(model.LineWidth(model.Line(1), 2), 6);
}

void TSEditVerticalTest::uprightRunsOnPixels_data() {
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("upright");
    QTest::newRow("2: 12 upright") << 2 << "12" << true;
    QTest::newRow("2: 1 lies") << 2 << "1" << false;
    QTest::newRow("2: 123 lies") << 2 << "123" << false;
    QTest::newRow("0: 12 lies") << 0 << "12" << false;
    QTest::newRow("4: 2024 upright, squeezed into the column") << 4 << "2024" << true;
}

// "あ" + digits + "あ" in column 0: an upright run takes one cell with its
// characters side by side (ink wider than high) inside the column; lying
// characters step down the column by their own advances and are drawn
// exactly as without tate-chu-yoko.
void TSEditVerticalTest::uprightRunsOnPixels() {
    QFETCH(int, run);
    QFETCH(QString, digits);
    QFETCH(bool, upright);
    const std::string text = sj("あ") + platform::toCp932(digits) + sj("あ");
    auto make = [&text](TSEdit& e, int tateNakaYoko) {
        e.resize(300, 200);
        e.SetTateNakaYoko(tateNakaYoko);
        e.SetVerticalEdit(true);
        e.SetText(text);
    };
    TSEdit e;
    make(e, run);
    const int cell = e.GetTextHW(sj("あ"), 2).width();
    const int m = e.GetMargin();
    const int gap = e.GetLineGap();
    const int w = e.width();
    const int n = static_cast<int>(digits.size());
    const int after = e.GetCaretPoint({0, 1 + n + 1}).y(); // the caret after the digits
    QCOMPARE(after,
             m + cell + (upright ? cell : e.GetTextHW(platform::toCp932(digits), n).width()));

    const QImage img = e.grab().toImage();
    const QRect column(w - gap, m + cell, gap, after - m - cell);
    const QRect ink = inkBox(img, column);
    QVERIFY(!ink.isEmpty());
    TSEdit plain;
    make(plain, 0);
    const QImage lying = plain.grab().toImage().copy(column);
    if (upright) {
        QVERIFY(img.copy(column) != lying);
        // Squeezed when wider: the run stays in the column's width of text.
        QVERIFY(ink.left() >= w - QFontMetrics(e.font()).height() - 1);
        if (n > 2) // side by side
            QVERIFY(ink.width() > ink.height());
    } else {
        QCOMPARE(img.copy(column), lying);
        if (n > 2) // one after another down the column
            QVERIFY(ink.width() < ink.height());
    }

    // Selected, the digits are drawn on the selection colours.
    e.SetSelection({0, 2}, {0, 2 + n});
    const QImage sel = e.grab().toImage();
    QCOMPARE(sel.pixelColor(w - gap + 1, m + cell + 1), QColor(0, 0, 128));
    QCOMPARE(sel.pixelColor(w - gap + 1, after - 1), QColor(0, 0, 128));
}

// Switching rebreaks the text for the other direction and keeps the caret's
// place in its paragraph, in view; fonts and face names stay as they were.
void TSEditVerticalTest::switchingKeepsCaretAndFonts() {
    TSEdit e;
    e.resize(300, 200);
    std::string text;
    for (int p = 0; p < 30; ++p)
        text += repeat("あ", 25) + "\r\n";
    e.SetText(text);
    const QString family = e.font().family();
    const QString composition = e.GetCompositionFont().family();
    e.SetSelStart(20 * 52 + 30);
    const StrNum caret = e.GetParagraphStrNum();
    QCOMPARE(caret, (StrNum{20, 30}));

    for (bool vertical : {true, false, true}) {
        e.SetVerticalEdit(vertical);
        QCOMPARE(e.GetParagraphStrNum(), caret);
        QCOMPARE(e.Model().GetLineLength(), e.GetArea(vertical));
        const int line = e.GetLineIndex();
        QVERIFY(line >= e.GetFirstLine() && line <= e.GetFirstLine() + e.GetLineNum(vertical));
        QCOMPARE(e.viewport()->cursor().shape(), vertical ? Qt::ArrowCursor : Qt::IBeamCursor);
        QCOMPARE(e.font().family(), family);
        QCOMPARE(e.GetCompositionFont().family(), composition);
        QCOMPARE(e.GetScrBar(vertical), true);
        QCOMPARE(e.GetScrBar(!vertical), false);
    }
}

// In vertical writing the horizontal bar's right end is the start of the
// text: at the start, pressing left of the thumb pages on towards the end;
// at the end the thumb is at the left.
void TSEditVerticalTest::scrollBarRunsFromRightToLeft() {
    Columns c(repeat("あ", 2000));
    c.e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.e));
    QScrollBar* bar = c.e.horizontalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!c.e.verticalScrollBar()->isVisible());
    QCOMPARE(bar->maximum(), c.e.Model().LineCount() - 1);

    const QPoint leftPart(bar->width() / 4, bar->height() / 2);
    const QPoint rightPart(bar->width() * 3 / 4, bar->height() / 2);
    auto thumb = [bar] {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Horizontal;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        opt.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider,
                                            bar);
    };

    // The first column shown, as the bar tells it.
    auto shown = [bar] { return bar->maximum() - bar->value(); };

    // The caret at the end of the text: its columns are shown, the thumb is
    // at the left, and pressing right of it goes back towards the start.
    const int end = c.e.GetFirstLine();
    QCOMPARE(end, bar->maximum() - c.e.GetLineNum(true));
    QCOMPARE(shown(), end);
    QVERIFY(thumb().center().x() < bar->width() / 4);
    QTest::mouseClick(bar, Qt::LeftButton, {}, rightPart);
    QVERIFY(c.e.GetFirstLine() < end);
    QCOMPARE(shown(), c.e.GetFirstLine());

    // At the start the thumb is at the right; pressing left of it goes on.
    c.e.SetSelStart(0);
    QCOMPARE(c.e.GetFirstLine(), 0);
    QCOMPARE(shown(), 0);
    QVERIFY(thumb().center().x() > bar->width() * 3 / 4);
    QTest::mouseClick(bar, Qt::LeftButton, {}, leftPart);
    QVERIFY(c.e.GetFirstLine() > 0);
    QCOMPARE(shown(), c.e.GetFirstLine());

    // The wheel scrolls the columns; a notch towards the user goes on in the text.
    const int top = c.e.GetFirstLine();
    QWheelEvent wheel(QPointF(50, 50), c.e.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.e.viewport(), &wheel);
    QCOMPARE(c.e.GetFirstLine(), top + c.e.GetWheelGap());
    QCOMPARE(shown(), c.e.GetFirstLine());
}

QTEST_MAIN(TSEditVerticalTest)
#include "TSEditVerticalTest.moc"
