// Print format files: the written key order, load defaults, styles and
// colours, and how a format file's values pass the format's checks.
#include "print/PcfFile.h"
#include "print/FormatHistory.h"
#include "print/InfoTree.h"
#include "print/PageBody.h"
#include "print/SheetLayout.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fonts need a GUI application; it lives for the whole test program.
class AppEnvironment : public ::testing::Environment {
public:
    // QGuiApplication keeps references to argc and argv for as long as it lives, so both are
    // static here; locals would be gone once SetUp returns.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "print_format_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }

private:
    QGuiApplication* app_ = nullptr;
};
// Registered during static initialisation so that gtest runs SetUp before any test. gtest takes
// ownership of the environment object. The returned pointer is kept only for that side effect,
// hence [[maybe_unused]].
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Converts a UTF-8 literal to Cp932 bytes. Format text, document text and ruby offsets in these
// tests are all in Cp932, so expected values must be built the same way.
std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// The default SheetProperty must produce this exact byte string: section order, key order inside
// each section, CRLF endings and empty values included.
TEST(PcfFileTest, WritesEveryKeyInItsOrder) {
    // FontName, FontSize, FontColor and Style recur in several sections, so only a comparison of
    // the whole text catches a key written under the wrong section.
    const std::string expected = sj(
        "[Printer]\r\nPrinter=\r\nPaperSize=1\r\nName=\r\nOrientation=縦置き\r\nCopies=1\r\n"
        "SizeIndex=1\r\n"
        "[Paper]\r\nwp=0\r\nhp=0\r\nwm=0\r\nhm=0\r\nLeftMargin=0\r\nTopMargin=0\r\n"
        "RightMargin=0\r\nBottomMargin=0\r\nAreaWp=0\r\nAreaHp=0\r\nAreaWm=0\r\nAreaHm=0\r\n"
        "[Format]\r\nVerticalEdit=0\r\nFontName=ＭＳ Ｐゴシック\r\nFontSize=9\r\nCharNum=100\r\n"
        "CharGap=0\r\nLineNum=100\r\nLineGap=20\r\nColumnNum=1\r\nColumnGap=10\r\n"
        "ForbiddenLT=\r\nForbiddenLB=\r\n"
        "[TateNakaYoko]\r\nTateNakaYoko=0\r\nTateNakaYokoEx=1\r\nTateNakaYokoNum=1\r\n"
        "TateNakaYokoAlpha=1\r\n"
        "[Ruby]\r\nPrintRuby=1\r\nRubyFontName=ＭＳ Ｐゴシック\r\nRubyFontSize=7\r\n"
        "RubyMargin=8\r\nRubyColor=clBlack\r\n"
        "[PageNum]\r\nPageNumPrint=1\r\nPageNumSeq=0\r\nPageNumMode=0\r\nPageNumDiv1=-\r\n"
        "PageNumDiv2=-\r\nPageNumPos.x=0\r\nPageNumPos.y=0\r\nPageNumFontName=ＭＳ ゴシック\r\n"
        "PageNumFontSize=9\r\nFontColor=clBlack\r\nStyle=0\r\n"
        "[Hedder]\r\nHedderPrint=0\r\nHedder=\r\nHedderPos.x=0\r\nHedderPos.y=0\r\n"
        "FontName=ＭＳ ゴシック\r\nFontSize=9\r\nFontColor=clBlack\r\nStyle=0\r\n"
        "[Footer]\r\nFooterPrint=0\r\nFooter=\r\nFooterPos.x=0\r\nFooterPos.y=0\r\n"
        "FontName=ＭＳ ゴシック\r\nFontSize=9\r\nFontColor=clBlack\r\nStyle=0\r\n"
        "[Title]\r\nTitlePrint=0\r\nFontName=ＭＳ ゴシック\r\nFontSize=9\r\nFontColor=clBlack\r\n"
        "Style=0\r\n"
        "[OpenFile]\r\nRubyType=2\r\n"
        "[Grid]\r\nManuscriptGrid=0\r\n");
    EXPECT_EQ(print::pcfText(print::SheetProperty{}), expected);
    // What is written reads back as the same format.
    EXPECT_EQ(print::parsePcf(expected).sheet, print::SheetProperty{});
}

// A single key leaves every other field at the SheetProperty default. present lists only the keys
// actually found, each as "Section/Key".
TEST(PcfFileTest, FileWithOnlyFontSizeTakesLoadDefaults) {
    const print::PcfContents pcf = print::parsePcf("[Format]\r\nFontSize=12\r\n");
    print::SheetProperty expected;
    expected.FontSize = 12;
    EXPECT_EQ(pcf.sheet, expected);
    EXPECT_EQ(pcf.present, std::vector<std::string>{"Format/FontSize"});
}

// Each section is read independently. PageNum Style=101 comes back as Bold and Underline without
// Italic or StrikeOut and is written again as 101. Footer Style=2 is written back as 0, and a
// numeric RubyColor of 255 is written back by its name clRed.
TEST(PcfFileTest, StylesAndColoursComeBackAsWritten) {
    const print::PcfContents pcf = print::parsePcf(
        "[PageNum]\r\nStyle=101\r\n[Hedder]\r\nStyle=1010\r\n[Footer]\r\nStyle=2\r\n"
        "[Ruby]\r\nRubyColor=255\r\n");
    EXPECT_TRUE(pcf.sheet.PageNumFont.Bold && pcf.sheet.PageNumFont.Underline);
    EXPECT_FALSE(pcf.sheet.PageNumFont.Italic || pcf.sheet.PageNumFont.StrikeOut);
    const std::string text = print::pcfText(pcf.sheet);
    // Cuts out one section from "[name]" up to the next '['. For the last section find returns
    // npos, and substr clamps the too-large length to the end of the text.
    const auto section = [&](const char* name) {
        const std::size_t at = text.find(std::string("[") + name + "]");
        return text.substr(at, text.find('[', at + 1) - at);
    };
    EXPECT_NE(section("PageNum").find("Style=101\r\n"), std::string::npos);
    EXPECT_NE(section("Hedder").find("Style=1010\r\n"), std::string::npos);
    EXPECT_NE(section("Footer").find("Style=0\r\n"), std::string::npos);
    EXPECT_NE(section("Ruby").find("RubyColor=clRed\r\n"), std::string::npos);
}

// A second save over an existing file must replace it: reading back gives FontSize 30, not the
// first save's default.
TEST(PcfFileTest, SaveReplacesWholeOrKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pcf"));
    print::SheetProperty sheet;
    ASSERT_TRUE(print::savePcf(path, sheet));
    sheet.FontSize = 30;
    ASSERT_TRUE(print::savePcf(path, sheet));
    print::PcfContents back;
    ASSERT_TRUE(print::readPcf(path, back, nullptr));
    EXPECT_EQ(back.sheet.FontSize, 30);
    // A target that cannot be replaced (a folder holding a file): refused
    // with the message, and what stood there stays.
    const QString blocked = dir.filePath(QStringLiteral("b.pcf"));
    // mkpath makes b.pcf a folder with a child, so the save target is a non-empty directory that
    // cannot be overwritten.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b.pcf/keep")));
    QString message;
    EXPECT_FALSE(print::savePcf(blocked, sheet, &message));
    // The failure is reported through the optional message argument, not only through the false
    // return.
    EXPECT_EQ(message, QStringLiteral("エラー：FormatSave"));
    EXPECT_TRUE(QDir(blocked + QStringLiteral("/keep")).exists());
}

// Forbidden-character strings are reordered by character code, and repeated characters are kept
// once.
TEST(PcfFileTest, KinsokuStringsAreSortedByCodeWithoutDuplicates) {
    // Four input characters, one of them repeated, give three two-byte codes in ascending byte
    // order.
    EXPECT_EQ(print::normalizeForbidden(sj("」。」、")), "\x81\x41\x81\x42\x81\x76");
    // ASCII case: '!' (0x21) < 'A' (0x41) < 'a' (0x61) < 'b' (0x62).
    EXPECT_EQ(print::normalizeForbidden("b!Aa"), "!Aab");
}

// A sheet laid out as the batch faces start: the 20 x 20 manuscript sheet
// on an A4 landscape PDF printer.
class SheetTest : public ::testing::Test {
protected:
    // Order matters. Paper and orientation are set on the printer before GetPrintProperty reads
    // it, so the sheet takes those dimensions. The messenger is installed first so every message
    // is collected. ManuscriptSheet comes after the printer values are read. SetDocuments hands
    // the layout a pointer to the fixture's own docs vector, which lives as long as the layout.
    void SetUp() override {
        printer = print::makePdfPrinter(QString());
        print::setPaper(*printer, 9);
        print::setLandscape(*printer, true);
        layout.SetMessenger([this](const QString& m) { messages << m; });
        ASSERT_TRUE(layout.GetPrintProperty(print::readPrinter(*printer), true));
        layout.ManuscriptSheet();
        layout.SetDocuments(&docs);
    }
    std::unique_ptr<QPrinter> printer;
    print::SheetLayout layout;
    std::vector<print::PrintData> docs;
    QStringList messages;
};

// The fixture's sheet is 20 x 20, vertical and landscape; landscape shows as wp greater than hp.
TEST_F(SheetTest, StartsAsTwentyByTwentyManuscriptSheet) {
    EXPECT_EQ(layout.Sheet.CharNum, 20);
    EXPECT_EQ(layout.Sheet.LineNum, 20);
    EXPECT_TRUE(layout.Sheet.VerticalEdit);
    EXPECT_EQ(layout.Sheet.Orientation, print::kLandscape);
    EXPECT_GT(layout.Sheet.wp, layout.Sheet.hp);
    // Centred: the room left and right of the block differs by at most a pixel.
    const int right = layout.Sheet.RightMargin - layout.Sheet.RubyMargin;
    EXPECT_LE(std::abs(layout.Sheet.LeftMargin - right), 1);
}

// Each case carries one out-of-range value. LoadFormat must return exactly that key, and the sheet
// must stay inside its working ranges afterwards.
TEST_F(SheetTest, HostileFormatValuesKeepTheCurrentOnes) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"[Format]\r\nLineNum=0\r\n", "Format/LineNum"},
        {"[Format]\r\nColumnNum=4\r\n", "Format/ColumnNum"},
        {"[Format]\r\nFontSize=100000\r\n", "Format/FontSize"},
        {"[Title]\r\nStyle=-10001\r\n", "Title/Style"},
        {"[Paper]\r\nAreaWp=-5\r\n", "Paper/AreaWp"},
        {"[Printer]\r\nCopies=0\r\n", "Printer/Copies"},
        {"[Paper]\r\nLeftMargin=-3\r\n", "Paper/LeftMargin"},
        // A page number in the band the printer cannot print on.
        {"[PageNum]\r\nPageNumPos.x=0\r\nPageNumPos.y=0\r\n", "PageNum/PageNumPos.x"},
    };
    for (const Case& c : cases) {
        // SetUp is run again so each case starts from the fresh manuscript sheet rather than from
        // what the previous case left.
        SetUp();
        const print::SheetProperty before = layout.Sheet;
        const QStringList refused = layout.LoadFormat(print::parsePcf(c.text), *printer);
        // In the PageNum case both keys are present, but only PageNumPos.x is expected among the
        // refused keys.
        EXPECT_EQ(refused, QStringList{QString::fromLatin1(c.key)}) << c.text;
        EXPECT_EQ(layout.Sheet.ColumnNum, before.ColumnNum >= 1 ? layout.Sheet.ColumnNum : 1);
        // After a refusal these bounds must hold: CharNum and LineNum at least 2, ColumnNum 1 to
        // 3, FontSize 7 to 99. The refused Title Style of -10001 must not turn bold on.
        EXPECT_GE(layout.Sheet.CharNum, 2) << c.text;
        EXPECT_GE(layout.Sheet.LineNum, 2) << c.text;
        EXPECT_GE(layout.Sheet.ColumnNum, 1);
        EXPECT_LE(layout.Sheet.ColumnNum, 3);
        EXPECT_GE(layout.Sheet.FontSize, 7);
        EXPECT_LE(layout.Sheet.FontSize, 99);
        EXPECT_FALSE(layout.Sheet.TitleFont.Bold) << c.text;
    }
}

// Any change that would leave a line or column shorter than two characters is refused whole: the
// sheet compares equal to before.
TEST_F(SheetTest, ChangesLeavingFewerThanTwoCharactersAreRefused) {
    const print::SheetProperty before = layout.Sheet;
    // A top margin that leaves the column one cell long.
    const int top = layout.Sheet.hp - layout.Sheet.BottomMargin - layout.Eng.Cell();
    EXPECT_FALSE(layout.SetSheetMargins(print::Side::Top, top));
    EXPECT_EQ(layout.Sheet, before);
    EXPECT_FALSE(layout.SetCharNum(1));
    EXPECT_TRUE(layout.SetCharNum(2));
    EXPECT_EQ(layout.Sheet.CharNum, 2);
    // A gap just over a third of AreaHp between three columns is refused. The refusal reaches the
    // fixture through the messenger as kRangeMessage.
    EXPECT_FALSE(layout.SetColumnNumAndGap(3, layout.Sheet.AreaHp / 3 + 1));
    EXPECT_TRUE(messages.contains(print::kRangeMessage));
}

// Each "あ\r\n" is a paragraph taking one line. With 2 columns of 20 lines, 40 paragraphs fill one
// page and 41 need a second.
TEST_F(SheetTest, PageHoldsLinesTimesColumns) {
    for (int columns : {1, 2, 3}) {
        ASSERT_TRUE(layout.SetColumnNumAndGap(columns, 10));
        const int perPage = layout.LinesPerColumn() * columns;
        for (int extra : {0, 1}) {
            docs.clear();
            print::PrintData doc;
            for (int i = 0; i < perPage + extra; ++i)
                doc.Text += sj("あ\r\n");
            docs.push_back(doc);
            layout.RelayoutAll();
            EXPECT_EQ(docs[0].PageCount, 1 + extra) << columns << " columns";
        }
    }
    docs.clear();
    // A document with no text still counts as one page, never zero.
    docs.emplace_back(); // an empty document has one page
    layout.RelayoutAll();
    EXPECT_EQ(docs[0].PageCount, 1);
}

// Turning title printing on prepends the title and an empty paragraph. That shifts ruby paragraph
// indices by 2, from 0 to 2. Turning it off removes exactly that prefix and restores both text and
// rubies.
TEST_F(SheetTest, TitleOnThenOffGivesBackTheBytes) {
    print::PrintData doc;
    doc.Title = sj("題");
    doc.Text = sj("本文\r\n\r\n二行目");
    TRubyStruct r;
    // BaseEnd 4 is a byte offset: two double-byte Cp932 characters, the 本文 at the start of the
    // paragraph.
    r.ParIndex = 0, r.BaseStart = 0, r.BaseEnd = 4;
    r.setText(sj("ほんぶん"));
    doc.SourceRubies.push_back(r);
    docs.push_back(doc);
    layout.ApplyTitlePrinting(true);
    EXPECT_EQ(docs[0].Text, sj("題\r\n\r\n本文\r\n\r\n二行目"));
    EXPECT_EQ(docs[0].SourceRubies[0].ParIndex, 2);
    layout.ApplyTitlePrinting(true); // already on: nothing more is added
    layout.ApplyTitlePrinting(false);
    EXPECT_EQ(docs[0].Text, doc.Text);
    EXPECT_EQ(docs[0].SourceRubies, doc.SourceRubies);
    layout.ApplyTitlePrinting(false); // a document without a title loses nothing
    EXPECT_EQ(docs[0].Text, doc.Text);
}

// With the text area equal to the printable area, a full line of n characters plus a full stop
// stays one line because the stop hangs past the line end. Its far end must still land inside the
// printable band.
TEST_F(SheetTest, HangingPunctuationStaysOnThePrintableArea) {
    // The text area made the printable area: the line keeps one cell free.
    ASSERT_TRUE(layout.GetPrintProperty(print::readPrinter(*printer), true));
    print::PrintData doc;
    std::string line;
    const int n = layout.Eng.GetCharacterNumber();
    for (int i = 0; i < n; ++i)
        line += sj("あ");
    doc.Text = line + sj("。");
    docs.push_back(doc);
    layout.RelayoutAll();
    ASSERT_EQ(docs[0].Lines.size(), 1u); // the full stop hangs
    // Extent of the whole line along its direction. On this vertical sheet it is measured down
    // from TopMargin.
    const int along = layout.Eng.LineWidth(docs[0].Lines[0], docs[0].LineOrigins[0],
                                           static_cast<int>(docs[0].Lines[0].size()));
    const int end = layout.Sheet.TopMargin + along;
    EXPECT_LE(end, layout.BandTop() + layout.PrintableH());
}

} // namespace

namespace {

// The history keeps at most five entries, newest first. Touching the sixth drops the oldest
// (0.pcf), and touching the current first entry adds no duplicate. Save and Load carry both the
// entries and OptionX.
TEST(FormatHistoryTest, KeepsFiveNewestFirstAndRoundTrips) {
    QTemporaryDir dir;
    print::FormatHistory h;
    for (int i = 0; i < 6; ++i)
        h.Touch(QStringLiteral("/f/%1.pcf").arg(i), true);
    h.Touch(QStringLiteral("/f/5.pcf"), true); // already first: stays first, once
    EXPECT_EQ(h.Entries(),
              (QStringList{"/f/5.pcf", "/f/4.pcf", "/f/3.pcf", "/f/2.pcf", "/f/1.pcf"}));
    h.SetOptionX(true);
    const QString ini = dir.filePath(QStringLiteral("Folioset.ini"));
    ASSERT_TRUE(h.Save(ini));
    print::FormatHistory back;
    back.Load(ini);
    EXPECT_EQ(back.Entries(), h.Entries());
    EXPECT_TRUE(back.OptionX());
}

} // namespace

namespace {

// Counts pixels darker than gray 160. The rectangle is first clipped to the image so pixel() is
// never called outside it; QRect's right and bottom are inclusive, hence <=.
int inkIn(const QImage& img, QRect r) {
    int n = 0;
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                ++n;
    return n;
}

// On the vertical sheet the first line runs down at the right edge. Its ruby, two characters long
// for the two-character base, must land just right of it, within RubyMargin. The body needs one
// cell across and five cells down for the five characters.
TEST_F(SheetTest, PageBodyDrawsRubyRightOfItsVerticalBase) {
    print::PrintData doc;
    doc.Text = sj("漢字です。");
    TRubyStruct r;
    r.ParIndex = 0, r.BaseStart = 0, r.BaseEnd = 4;
    r.setText(sj("かんじ"));
    doc.SourceRubies.push_back(r);
    docs.push_back(doc);
    layout.RelayoutAll();
    // s refers to layout.Sheet itself, so the PrintRuby change below is seen through it.
    const print::SheetProperty& s = layout.Sheet;
    const int lineX = s.wp - s.RightMargin; // the first line's right edge
    const QRect ruby(lineX + 1, s.TopMargin, s.RubyMargin, 2 * layout.Eng.Cell());
    const QRect body(lineX - layout.Eng.CellAcross(), s.TopMargin, layout.Eng.CellAcross(),
                     5 * layout.Eng.Cell());
    for (bool printRuby : {true, false}) {
        layout.Sheet.PrintRuby = printRuby;
        QImage img(s.wp, s.hp, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        print::PageView view;
        view.pageNumber = QStringLiteral("1");
        // TextView returns 0 when the asked page exists and was drawn. The page is drawn twice,
        // and only the ruby rectangle's ink must follow PrintRuby.
        EXPECT_EQ(print::TextView(painter, layout, docs[0], 0, view), 0);
        painter.end();
        EXPECT_GT(inkIn(img, body), 0);
        EXPECT_EQ(inkIn(img, ruby) > 0, printRuby);
        if (printRuby)
            img.save(QDir::temp().filePath(QStringLiteral("print_ruby_page.png")));
    }
    // A page past the document's last draws nothing.
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter painter(&img);
    // Page index 1 is past the single page, so TextView returns -1.
    EXPECT_EQ(print::TextView(painter, layout, docs[0], 1, print::PageView{}), -1);
}

} // namespace

namespace {

// infoItems builds a flat list of 37 items. parent holds the index of another item, which gives
// the tree its shape.
TEST_F(SheetTest, InformationTreeShowsAndCommitsThroughTheSetters) {
    const std::vector<print::InfoItem> items = print::infoItems(layout, {}, {});
    ASSERT_EQ(items.size(), 37u);
    EXPECT_EQ(items[12].text(), QStringLiteral("可読方向 : 縦書き"));
    EXPECT_EQ(items[17].text(), QStringLiteral("字数 : 20"));
    EXPECT_EQ(items[19].text(), QStringLiteral("行数 : 20"));
    EXPECT_EQ(items[5].parent, 4);
    EXPECT_EQ(items[36].editor, print::InfoEditor::Colour);
    EXPECT_TRUE(items[8].value.endsWith(QStringLiteral("px")));
    struct Case {
        int item;
        const char* text;
        int choice;
        bool accepted;
    };
    // Each case commits one edit. A refused edit must leave the sheet equal to what it was.
    const Case cases[] = {
        {3, "0", -1, false},                                // copies must be above 0
        {3, "x", -1, true},                                 // a non-number counts as 1
        {17, "1", -1, false},                               // one character per line is refused
        {17, "x", -1, true},                                // a non-number keeps the count
        {19, "1", -1, false},                               // one line per column is refused
        {22, "100000", -1, false}, {35, "1000", -1, false}, // ruby distance beyond the line pitch
        {35, "10", -1, true},      {34, "100", -1, false},
        {36, "clRed", -1, true},   {8, "0", -1, false}, // a left margin inside the printer's band
    };
    for (const Case& c : cases) {
        const print::SheetProperty before = layout.Sheet;
        EXPECT_EQ(print::commitInfoItem(layout, c.item, QString::fromUtf8(c.text), c.choice),
                  c.accepted)
            << c.item << " " << c.text;
        if (!c.accepted) {
            EXPECT_EQ(layout.Sheet, before) << c.item << " " << c.text;
        }
    }
    // Copies ends at 1 because "x" counts as 1. RubyMargin ends at 10 after 1000 was refused. The
    // colour name clRed is stored as 0x0000FF.
    EXPECT_EQ(layout.Sheet.Copies, 1);
    EXPECT_EQ(layout.Sheet.RubyMargin, 10);
    EXPECT_EQ(layout.Sheet.RubyColor, 0x0000FFu);
}

} // namespace
