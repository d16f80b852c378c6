// Page drawing as a recording paint device sees it: where lines and columns
// land for the preview and the printer at each zoom, upright runs, the
// emphasis kinds, the title, the manuscript grid and the reduced sheets.
#include "print/JobIntake.h"
#include "print/PageBody.h"
#include "print/PcfFile.h"
#include "print/PrintRun.h"
#include "print/SheetLayout.h"

#include "platform/Cp932.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextItem>
#include <gtest/gtest.h>

namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "page_drawing_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }

private:
    QGuiApplication* app_ = nullptr;
};
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// One drawn text item: where it starts on the device and its characters
// (empty for a run of shaped glyphs).
struct Drawn {
    QPointF at;
    QString text;
};

// Records text and lines in device coordinates.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({transform_.map(p), item.text()});
    }
    void drawLines(const QLineF*, int count) override { lineCount += count; }
    void drawLines(const QLine*, int count) override { lineCount += count; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPath(const QPainterPath&) override {}

    std::vector<Drawn> texts;
    int lineCount = 0;

private:
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 10000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 1;
        }
    }
};

// The manuscript sheet on an A4 landscape PDF printer, decorations off.
class PageDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer = print::makePdfPrinter(QString());
        print::setPaper(*printer, 9);
        print::setLandscape(*printer, true);
        ASSERT_TRUE(layout.GetPrintProperty(print::readPrinter(*printer), true));
        layout.ManuscriptSheet();
        layout.SetDocuments(&docs);
        layout.Sheet.PageNumPrint = false;
        layout.Sheet.ManuscriptGrid = false;
    }
    void addText(const std::string& text) {
        docs.push_back(print::textDocument(text, "T", print::IntakeOptions{}));
    }
    std::vector<Drawn> draw(int page, const print::PageView& view, int doc = 0) {
        RecordingDevice device;
        QPainter p(&device);
        print::TextView(p, layout, docs[std::size_t(doc)], page, view);
        p.end();
        return device.engine.texts;
    }
    std::unique_ptr<QPrinter> printer;
    print::SheetLayout layout;
    std::vector<print::PrintData> docs;
};

// Line j of column k lies j line pitches across and k column extents along
// from the first line, in layout pixels times the zoom (times CvsDpiGap on
// the printer), in both writing directions, for one to three columns. At
// 100 % the printer draws where the preview does, scaled, less its bands.
TEST_F(PageDrawingTest, LinesAndColumnsLandWhereTheFormatPutsThem) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += sj("漢字\r\n");
    addText(text);
    for (const bool vertical : {true, false}) {
        ASSERT_TRUE(layout.SetFontAndDirection(vertical, layout.Sheet.FontName, 12));
        for (const int columns : {1, 2, 3}) {
            ASSERT_TRUE(layout.SetColumnNumAndGap(columns, 20));
            layout.RelayoutAll();
            const int L = layout.LinesPerColumn();
            const print::SheetProperty& s = layout.Sheet;
            for (const int zoom : {10, 50, 100}) {
                std::vector<Drawn> at[2];
                for (const bool printing : {false, true}) {
                    print::PageView view;
                    view.zoom = zoom;
                    view.printing = printing;
                    at[printing] = draw(0, view);
                    ASSERT_EQ(int(at[printing].size()), L * columns) << vertical << columns << zoom;
                    const double scale = zoom / 100.0 * (printing ? layout.CvsDpiGap : 1.0);
                    for (int n = 0; n < L * columns; ++n) {
                        const int k = n / L, j = n % L;
                        const QPointF d = at[printing][std::size_t(n)].at - at[printing][0].at;
                        const double across = (vertical ? -j : j) * s.LineGap * scale;
                        const double along =
                            k *
                            ((vertical ? layout.Eng.Height() : layout.Eng.Width()) + s.ColumnGap) *
                            scale;
                        EXPECT_NEAR(vertical ? d.x() : d.y(), across, 1.0 + scale)
                            << vertical << " columns " << columns << " zoom " << zoom << " line "
                            << n;
                        EXPECT_NEAR(vertical ? d.y() : d.x(), along, 1.0 + scale)
                            << vertical << " columns " << columns << " zoom " << zoom << " line "
                            << n;
                    }
                }
                if (zoom == 100)
                    for (std::size_t n = 0; n < at[0].size(); ++n) {
                        const QPointF paper = at[0][n].at * layout.CvsDpiGap -
                                              QPointF(layout.Printer.left, layout.Printer.top);
                        EXPECT_NEAR(at[1][n].at.x(), paper.x(), layout.CvsDpiGap + 1);
                        EXPECT_NEAR(at[1][n].at.y(), paper.y(), layout.CvsDpiGap + 1);
                    }
            }
        }
    }
}

// With upright runs of two, the year's first two digits stand upright,
// drawn once; an exact run of two is its own upright cell; the rest stays
// turned.
TEST_F(PageDrawingTest, UprightRunsAreDrawnOnce) {
    struct Case {
        const char* line;
        QStringList upright;
    };
    const Case cases[] = {
        {"2024年", {"20"}}, {"第12回", {"12"}}, {"AB!?", {"AB", "!?"}}, {"AB?", {"AB"}}, {"x", {}},
    };
    for (const Case& c : cases) {
        docs.clear();
        addText(sj(c.line) + "\r\n");
        layout.RelayoutAll();
        QStringList drawn;
        for (const Drawn& d : draw(0, print::PageView{}))
            if (!d.text.isEmpty())
                drawn << d.text;
        EXPECT_EQ(drawn, c.upright) << c.line;
    }
}

// Emphasis dots by kind, one per base character, above a horizontal line;
// a kind not in the table draws nothing but leaves the text.
TEST_F(PageDrawingTest, EmphasisKindsDrawTheirDots) {
    ASSERT_TRUE(layout.SetFontAndDirection(false, layout.Sheet.FontName, 12));
    struct Case {
        const char* kind;
        const char* dot;
    };
    const Case cases[] = {
        {"傍点", "ヽ"}, {"丸傍点", "●"}, {"白丸傍点", "○"}, {"二重丸傍点", "◎"}, {"三角傍点", ""},
    };
    for (const Case& c : cases) {
        docs.clear();
        addText(sj("一二三四\r\n"));
        TRubyStruct r;
        r.ParIndex = 0, r.BaseStart = 2, r.BaseEnd = 6;
        ASSERT_TRUE(r.setText(sj(c.kind)));
        docs[0].SourceRubies = {r};
        layout.RelayoutAll();
        QStringList dots;
        int bodyRuns = 0;
        for (const Drawn& d : draw(0, print::PageView{}))
            d.text.isEmpty() ? ++bodyRuns : (dots << d.text, 0);
        const QString dot = QString::fromUtf8(c.dot);
        const QStringList expected = dot.isEmpty() ? QStringList{} : QStringList{dot, dot};
        EXPECT_EQ(dots, expected) << c.kind;
        EXPECT_EQ(bodyRuns, 1) << c.kind;
    }
}

// The title paragraph's line is drawn once, in the title font.
TEST_F(PageDrawingTest, TitleLineIsDrawnOnceInTheTitleFont) {
    for (const bool vertical : {false, true}) {
        ASSERT_TRUE(layout.SetFontAndDirection(vertical, layout.Sheet.FontName, 12));
        docs.clear();
        docs.push_back(print::textDocument(sj("本文\r\n"), sj("題"), print::IntakeOptions{}));
        layout.ApplyTitlePrinting(true);
        layout.RelayoutAll();
        ASSERT_EQ(docs[0].Lines.front(), sj("題"));
        const std::vector<Drawn> drawn = draw(0, print::PageView{});
        // Title, the empty line after it draws nothing, the body line.
        EXPECT_EQ(drawn.size(), 2u) << vertical;
        layout.ApplyTitlePrinting(false);
    }
}

// The manuscript grid: the built-in sheet has it, a format file without
// the key has none, and it is written after the other keys.
TEST_F(PageDrawingTest, ManuscriptGridFollowsItsKey) {
    print::SheetLayout fresh;
    fresh.GetPrintProperty(print::readPrinter(*printer), true);
    fresh.ManuscriptSheet();
    EXPECT_TRUE(fresh.Sheet.ManuscriptGrid);
    EXPECT_FALSE(print::parsePcf("[Format]\r\nFontSize=12\r\n").sheet.ManuscriptGrid);
    const std::string text = print::pcfText(fresh.Sheet);
    const std::string last = "[Grid]\r\nManuscriptGrid=1\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_TRUE(print::parsePcf(text).sheet.ManuscriptGrid);

    addText(sj("一\r\n"));
    layout.RelayoutAll();
    int lines[2];
    for (const bool grid : {false, true}) {
        layout.Sheet.ManuscriptGrid = grid;
        RecordingDevice device;
        QPainter p(&device);
        print::TextView(p, layout, docs[0], 0, print::PageView{});
        p.end();
        lines[grid] = device.engine.lineCount;
    }
    // 20 lines of 20 cells: two sides and 21 cross lines each.
    EXPECT_EQ(lines[0], 0);
    EXPECT_EQ(lines[1], 20 * (2 + 21));
}

// The reduced sheets: places by writing direction and paper, and which page
// of which document each place shows.
TEST_F(PageDrawingTest, ReducedSheetsPlaceAndPickPages) {
    print::SheetProperty s;
    s.wp = 100, s.hp = 140;
    struct Case {
        bool vertical;
        const std::string& paper;
        int n;
        std::vector<QPoint> places;
    };
    const Case cases[] = {
        {false, print::kPortrait, 2, {{0, 0}, {100, 0}}},
        {false, print::kLandscape, 2, {{0, 0}, {0, 140}}},
        {true, print::kPortrait, 2, {{100, 0}, {0, 0}}},
        {true, print::kLandscape, 2, {{0, 0}, {0, 140}}},
        {false, print::kPortrait, 4, {{0, 0}, {100, 0}, {0, 140}, {100, 140}}},
        {true, print::kPortrait, 4, {{100, 0}, {0, 0}, {100, 140}, {0, 140}}},
    };
    for (const Case& c : cases) {
        s.VerticalEdit = c.vertical;
        s.Orientation = c.paper;
        for (int k = 0; k < c.n; ++k)
            EXPECT_EQ(print::sheetPlace(s, c.n, k), c.places[std::size_t(k)])
                << c.vertical << c.n << k;
        // The printing run places its pages the same way, on the turned
        // paper for two-up: 71 % and 50 % of the page at the same spots.
        const bool turned = c.n == 2;
        const QRectF paper(0, 0, turned ? s.hp : s.wp, turned ? s.wp : s.hp);
        const double f = turned ? 0.71 : 0.5;
        const std::vector<QRectF> slots = c.paper == print::kPortrait || !turned
                                              ? print::sheetSlots(paper, c.n, c.vertical)
                                              : std::vector<QRectF>{};
        for (std::size_t k = 0; k < slots.size(); ++k) {
            EXPECT_NEAR(slots[k].left(), c.places[k].x() * f, 0.5) << c.vertical << c.n << k;
            EXPECT_NEAR(slots[k].top(), c.places[k].y() * f, 0.5) << c.vertical << c.n << k;
            EXPECT_NEAR(slots[k].width(), s.wp * f, 0.5);
        }
    }
    EXPECT_EQ(print::reducedZoom(2, 100), 71);
    EXPECT_EQ(print::reducedZoom(4, 50), 25);

    // A document of one page followed by one of three.
    docs.resize(2);
    docs[0].PageCount = 1;
    docs[1].PageCount = 3;
    EXPECT_EQ(print::sheetPages(docs, 0, 0, 4, false), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(print::sheetPages(docs, 0, 0, 4, true), (std::vector<int>{0, -1, -1, -1}));
    EXPECT_EQ(print::sheetPages(docs, 1, 2, 2, true), (std::vector<int>{2, 3}));
    EXPECT_EQ(print::sheetPages(docs, 1, 3, 2, true), (std::vector<int>{3, -1}));
}

} // namespace
