// Folioset's batch faces, run as a process without a display: the page
// layout of --layout and the PDF of --pdf.
#include "TestCorpus.h"
#include "platform/Cp932.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the Folioset program as a child process with the display variables removed and QYRETH_HOME
// inside a temporary folder, feeding it CP932 text built with sj and repeat. layout() parses each
// line of --layout output into a Page of five tab-separated numbers: document, page, paragraph,
// byte offset and line count. The tests check the default 20-by-20 page, that pages tile corpus
// documents in order, that each hostile format value is reported once, the exit codes for bad
// arguments, and that --pdf draws the laid-out pages with embedded IPA fonts and places the first
// characters in their cells.
std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct Outcome {
    // Stays -1 when the child crashed or did not finish within the timeout.
    int code = -1;
    QString out, err;
};

struct Page {
    int doc, page, paragraph, byte, lines;
};

class FoliosetBatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    Outcome run(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables the program must work without any display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("QYRETH_HOME"), path(QStringLiteral("home")));
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Outcome folioset(const QStringList& args) const {
        return run(QStringLiteral(FOLIOSET_PROGRAM), args);
    }

    void write(const QString& name, const std::string& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    std::vector<Page> layout(const QString& handoff, const QStringList& extra = {}) const {
        const Outcome r =
            folioset(QStringList{QStringLiteral("--layout")} + extra + QStringList{handoff});
        // Lines without exactly five fields fail the check and are skipped, so the result holds
        // only well-formed pages.
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        std::vector<Page> pages;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            EXPECT_EQ(f.size(), 5) << line.toStdString();
            if (f.size() == 5)
                pages.push_back(
                    {f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()});
        }
        return pages;
    }

    static QString tool(const char* name) {
        return QStandardPaths::findExecutable(QString::fromLatin1(name));
    }
};

TEST_F(FoliosetBatchTest, DefaultSheetIsTwentyCharactersByTwentyLines) {
    // 400 characters fill exactly one page; one more begins a second.
    write("a.txt", repeat(sj("あ"), 400));
    std::vector<Page> pages = layout(path("a.txt"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines, 20);
    write("b.txt", repeat(sj("あ"), 401));
    pages = layout(path("b.txt"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].page, 1);
    EXPECT_EQ(pages[1].paragraph, 0);
    EXPECT_EQ(pages[1].byte, 800);
    EXPECT_EQ(pages[1].lines, 1);
}

TEST_F(FoliosetBatchTest, PageHoldsTwentyLines) {
    // Twenty one-character paragraphs fill one page; the 21st (paragraph index 20) begins page 2.
    write("full.txt", repeat(sj("あ\r\n"), 20));
    EXPECT_EQ(layout(path("full.txt")).size(), 1u);
    write("more.txt", repeat(sj("あ\r\n"), 21));
    const std::vector<Page> pages = layout(path("more.txt"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].paragraph, 20);
    EXPECT_EQ(pages[1].lines, 1);
}

TEST_F(FoliosetBatchTest, PagesTileCorpusDocuments) {
    // The whole test is skipped without the corpus, and a single missing file is skipped on its
    // own.
    if (!testcorpus::haveCorpus())
        GTEST_SKIP() << testcorpus::skipReason("pages tiling corpus documents");
    for (const char* name : {"akutagawa_rashomon.txt", "dazai_hashire_merosu.txt",
                             "miyazawa_chumon_no_ooi_ryoriten.txt"}) {
        const auto file = testcorpus::corpusFile(name);
        if (file.empty())
            continue;
        const std::vector<Page> pages = layout(QString::fromStdString(file.string()));
        ASSERT_FALSE(pages.empty()) << name;
        EXPECT_EQ(pages[0].paragraph, 0);
        EXPECT_EQ(pages[0].byte, 0);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].page, static_cast<int>(i)) << name;
            if (i + 1 < pages.size()) {
                // Every page but the last holds 20 lines; the last holds between 1 and 20.
                EXPECT_EQ(pages[i].lines, 20) << name << " page " << i;
                // The next page starts strictly after this one.
                const bool after = pages[i + 1].paragraph > pages[i].paragraph ||
                                   (pages[i + 1].paragraph == pages[i].paragraph &&
                                    pages[i + 1].byte > pages[i].byte);
                EXPECT_TRUE(after) << name << " page " << i;
            } else {
                EXPECT_GE(pages[i].lines, 1);
                EXPECT_LE(pages[i].lines, 20);
            }
        }
    }
}

TEST_F(FoliosetBatchTest, HostileFormatValuesAreNamedOnce) {
    write("a.txt", repeat(sj("あいうえお、かきくけこ。\r\n"), 60));
    // Each case is a format file with one value out of range; layout must still succeed and name
    // that key exactly once on standard error.
    const char* const cases[][2] = {
        {"[Format]\r\nLineNum=0\r\n", "Format/LineNum"},
        {"[Format]\r\nColumnNum=4\r\n", "Format/ColumnNum"},
        {"[Format]\r\nFontSize=100000\r\n", "Format/FontSize"},
        {"[Title]\r\nStyle=-10001\r\n", "Title/Style"},
    };
    for (const auto& c : cases) {
        write("h.pcf", c[0]);
        const Outcome r = folioset({"--layout", "--format", path("h.pcf"), path("a.txt")});
        EXPECT_EQ(r.code, 0) << c[0];
        EXPECT_EQ(r.err.count(QString::fromLatin1(c[1])), 1) << r.err.toStdString();
        EXPECT_FALSE(r.out.isEmpty());
    }
}

TEST_F(FoliosetBatchTest, RefusesBadArgumentsAndMissingFiles) {
    // Missing arguments give 2; a missing input file or an unwritable output path gives 1, and no
    // output file is left behind.
    EXPECT_EQ(folioset({"--layout"}).code, 2);
    EXPECT_EQ(folioset({"--pdf"}).code, 2);
    const Outcome r = folioset({"--layout", path("none.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    write("a.txt", sj("あ"));
    EXPECT_EQ(folioset({"--pdf", path("no/such/dir/out.pdf"), path("a.txt")}).code, 1);
    EXPECT_FALSE(QFile::exists(path("no/such/dir/out.pdf")));
}

// Ink is a pixel clearly darker than the paper.
bool ink(const QImage& img, int x, int y) {
    // Grey values run from 0 to 255; below 160 counts as ink.
    return qGray(img.pixel(x, y)) < 160;
}

TEST_F(FoliosetBatchTest, PdfHasTheLaidOutPagesWithIpaFontsEmbedded) {
    const QString pdfinfo = tool("pdfinfo"), pdffonts = tool("pdffonts"),
                  pdftoppm = tool("pdftoppm");
    if (pdfinfo.isEmpty() || pdffonts.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdffonts, pdftoppm) not installed";
    // The first cells of the first line: 国 then 、, then a full page more.
    write("a.txt",
          sj("国、\r\n") + repeat(sj("あいうえお、かきくけこ。さしすせそ「たちつてと」\r\n"), 40));
    const std::vector<Page> pages = layout(path("a.txt"));
    const Outcome r = folioset({"--pdf", path("out.pdf"), path("a.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // No temporary *.part file may remain next to the PDF.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());

    const Outcome info = run(pdfinfo, {path("out.pdf")});
    // The PDF has exactly as many pages as --layout reports for the same file.
    EXPECT_TRUE(info.out.contains(QStringLiteral("Pages:           %1\n").arg(pages.size())))
        << info.out.toStdString();
    const Outcome fonts = run(pdffonts, {path("out.pdf")});
    bool embedded = false;
    // A font line naming IPA with some column reading "yes" counts as embedded.
    for (const QString& line : fonts.out.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("IPA")) &&
            line.simplified().split(QLatin1Char(' ')).contains(QStringLiteral("yes")))
            embedded = true;
    EXPECT_TRUE(embedded) << fonts.out.toStdString();

    // At 96 dpi one PDF pixel is one layout pixel.
    ASSERT_EQ(run(pdftoppm, {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile",
                             path("out.pdf"), path("page")})
                  .code,
              0);
    const QImage img(path("page.png"));
    ASSERT_FALSE(img.isNull());
    ASSERT_GT(img.width(), img.height()); // landscape
    // No ink in the 5 mm band the PDF printer cannot print on (18 px at 96 dpi).
    const int band = 18;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (x < band || y < band || x >= img.width() - band || y >= img.height() - band) {
                ASSERT_FALSE(ink(img, x, y)) << "ink at " << x << "," << y;
            }
        }
    }
    // The first line is the rightmost column; 国 fills its first cell.
    int right = -1;
    // The first column with ink in the upper three quarters of the page, scanning from the right,
    // is taken as the right edge of the first line.
    for (int x = img.width() - 1; x >= 0 && right < 0; --x)
        for (int y = 0; y < img.height() * 3 / 4; ++y)
            if (ink(img, x, y)) {
                right = x;
                break;
            }
    ASSERT_GT(right, 0);
    // The first inked row within 26 pixels left of that edge is taken as the top of 国.
    int top = -1;
    for (int y = 0; y < img.height() && top < 0; ++y)
        for (int x = right - 26; x <= right; ++x)
            if (ink(img, x, y)) {
                top = y;
                break;
            }
    ASSERT_GT(top, 0);
    // 、 lies in the second cell (30 px from the first), in its upper right.
    const int cellTop = top + 30 - 2, cellLeft = right - 28;
    long sx = 0, sy = 0, n = 0;
    for (int y = cellTop; y < cellTop + 30; ++y)
        for (int x = cellLeft; x <= right + 2; ++x)
            if (ink(img, x, y))
                sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    // A centre right of cellLeft + 14 and above cellTop + 15 puts 、 in the upper right of its
    // 30-pixel cell.
    EXPECT_GT(sx / n, cellLeft + 14) << "、 not in the right half of its cell";
    EXPECT_LT(sy / n, cellTop + 15) << "、 not in the upper half of its cell";
}

} // namespace
