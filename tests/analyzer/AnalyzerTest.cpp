// The analyzer's statistics and extraction, through the batch face where
// its output is what a user sees.
#include "analyzer/BatchFace.h"
#include "analyzer/Extraction.h"
#include "analyzer/Statistics.h"
#include "analyzer/TextStats.h"
#include "platform/Cp932.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace analyzer;

namespace {

// Converts a UTF-8 literal to CP932 bytes through QString, so cases can be written readably while
// the analyzer gets the same bytes it would read from a file.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// Result of one batch run: the exit code of runBatch and everything it wrote to its output and
// error streams.
struct Batch {
    int code = 0;
    std::string out, err;
};

// Rewinds first because runBatch leaves the position after what it wrote. Reads in 4096-byte
// chunks until fread returns 0, then closes the file, so each FILE may be passed here only once.
std::string readAll(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

// Runs the batch face over a file holding bytes (CP932); the options are UTF-8.
Batch batch(const std::string& bytes, QStringList options) {
    // The directory and its file live until batch returns, which is after runBatch has read them.
    // The bytes are written raw, so the analyzer sees exactly the CP932 input.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    // Builds a command line: program name first, the options in the middle, the input path last.
    options.prepend(QStringLiteral("Lexoscope"));
    options.append(path);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Batch b;
    b.code = runBatch(options, out, err);
    b.out = readAll(out);
    b.err = readAll(err);
    return b;
}

// Splits on '\n' only, keeping any '\r', and drops text after the last newline: "a\nb" gives
// {"a"}. A status line therefore counts only once it is terminated.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Column c of every unit row (not the header, the average or the status).
std::vector<std::string> column(const Batch& b, int c) {
    std::vector<std::string> all = lines(b.out), out;
    for (std::size_t i = 1; i + 2 < all.size(); ++i) {
        QStringList cells = QString::fromStdString(all[i]).split(QLatin1Char('\t'));
        out.push_back(cells.value(c).toStdString());
    }
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

// Each case gives the input text, the options, a 0-based index into the tab-separated cells of
// each unit row, the expected cells, and the expected final status line.
TEST(LexoscopeStat, CountsTheWorkedCases) {
    struct Case {
        const char* text;
        QStringList options;
        int column;
        Strings values;
        const char* status;
    };
    const Case cases[] = {
        // "!!" is one sentence mark but two sentences.
        {"本当!!嘘。", {"--stat"}, 3, {"2"}, "平均値：2個／パラグラフ"},
        {"本当!!嘘。", {"--stat", "--by", "sentence"}, 3, {"2", "0", "2"}, "平均値：1個／文"},
        {"はい！いいえ？そう。", {"--stat"}, 3, {"3"}, "平均値：3個／パラグラフ"},
        // Overlapping occurrences.
        {"あああ", {"--stat", "--by", "page", "--word", "ああ"}, 4, {"2"}, "平均値：2個／ページ"},
        {"「はい。」と言った。「いいえ、違う。」", {"--stat"}, 3, {"5"}, "平均値：5個／パラグラフ"},
        {"「はい。」と言った。「いいえ、違う。」",
         {"--stat", "--by", "sentence"},
         4,
         {"0", "0", "0", "1", "0"},
         "平均値：3個／文"}, // the status shows the first measure, 文字数
        {"「はい。」と言った。「いいえ、違う。」",
         {"--stat", "--by", "passage"},
         6,
         {"はい。", "いいえ、違う。"},
         "平均値：1個／指定条件"},
        // A paragraph without a delimiter is one sentence; an empty one one empty sentence.
        {"あいう\r\n\r\nえ", {"--stat", "--by", "sentence"}, 3, {"3", "0", "1"}, "平均値：1個／文"},
        // Trail bytes: "A" inside "、" (81 41) and "。" (81 42) inside "＝B" (81 81 42).
        {"はい、＝B", {"--stat", "--by", "page", "--word", "A"}, 4, {"0"}, "平均値：0個／ページ"},
        {"＝B", {"--stat"}, 3, {"0"}, "平均値：0個／パラグラフ"},
        // No passage: no units, average 0.
        {"地の文だけ。", {"--stat", "--by", "passage"}, 3, {}, "平均値：0個／指定条件"},
        // An empty start or end string is never found.
        {"「あ」", {"--stat", "--by", "passage", "--start", ""}, 3, {}, "平均値：0個／指定条件"},
        {"", {"--stat"}, 3, {"0"}, "平均値：0個／パラグラフ"},
        // Regular expressions per page; an empty match moves on one character.
        {"あいあい",
         {"--stat", "--by", "page", "--regex", "/あ./k"},
         4,
         {"2"},
         "平均値：2個／ページ"},
        {"あい", {"--stat", "--by", "page", "--regex", "//k"}, 4, {"3"}, "平均値：3個／ページ"},
    };
    for (const Case& c : cases) {
        const Batch b = batch(sjis(c.text), c.options);
        // The label joins text and options so a failure names its case. The ASSERT on the exit
        // code ends the whole test at the first run that fails, and it prints that run's error
        // output.
        const std::string label = std::string(c.text) + " " + c.options.join(' ').toStdString();
        ASSERT_EQ(b.code, 0) << label << b.err;
        EXPECT_EQ(column(b, c.column), c.values) << label;
        EXPECT_EQ(lines(b.out).back(), c.status) << label;
    }
}

TEST(LexoscopeStat, PrintsPositionsLengthsAndEscapedText) {
    // Positions and lengths are byte offsets. あ, backslash, tab, い and 。 take 2+1+1+2+2 = 8 bytes.
    // う starts at 8, and the CRLF after it fills bytes 10 and 11, so 「え」 starts at 12 with length
    // 6. In the text column a backslash is written twice and a tab as backslash-t. The average of
    // 4, 1 and 3 is 8/3, and it shows as 2.
    const Batch b = batch(sjis("あ\\\tい。う\r\n「え」"), {"--stat", "--by", "sentence"});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, "番号\t位置\t長さ\t文字数\t句点数\t本文\n"
                     "0\t0\t8\t4\t0\tあ\\\\\\tい。\n"
                     "1\t8\t2\t1\t0\tう\n"
                     "2\t12\t6\t3\t0\t「え」\n"
                     "平均値\t\t\t2\t0\t\n"
                     "平均値：2個／文\n");
    // Passages may hold line ends; they are written \n.
    const Batch p = batch(sjis("「あ\r\nい」"), {"--stat", "--by", "passage"});
    EXPECT_EQ(column(p, 6), (Strings{"あ\\nい"}));
}

TEST(LexoscopeStat, PagesFollowTheManuscriptLayout) {
    // 800 "あ": 40 lines of 20 make exactly 2 pages of 400, no empty third page.
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += sjis("あ");
    const Batch b = batch(text, {"--stat", "--by", "page", "--word", "あ"});
    // Column 3 holds 20 per page and column 4 holds 400.
    EXPECT_EQ(column(b, 3), (Strings{"20", "20"}));
    EXPECT_EQ(column(b, 4), (Strings{"400", "400"}));
    // Single-byte characters take half a cell; kinsoku hangs "。" on the line.
    AnalyzedText half = AnalyzedText::fromText(std::string(41, 'a'));
    // With one line per page, each page is one line of 20 full cells.
    StatOptions o;
    o.by = UnitKind::Page;
    o.charsPerLine = 20;
    o.linesPerPage = 1;
    EXPECT_EQ(runStatistic(half, o).units.size(), 2u); // 40 half cells, then 1
    std::vector<int> starts;
    // Two characters per line over the bytes あ0 あ2 。4 い6. The first line takes ああ and the hanging
    // 。 (bytes 0 to 5), so the second line starts at い, byte 6. Starts are byte offsets into the
    // paragraph.
    ManuscriptBreaker(2).lines(sjis("ああ。い"), starts);
    EXPECT_EQ(starts, (std::vector<int>{0, 6}));
    // An empty text is one page.
    EXPECT_EQ(runStatistic(AnalyzedText::fromText(""), o).units.size(), 1u);
}

TEST(LexoscopeStat, BasePageBoxesOutsideOneTo999CountAsTwenty) {
    // Only whole numbers from 1 to 999 are kept. Zero, 1000, a negative, letters, trailing
    // characters and an empty box all give 20.
    for (const char* box : {"0", "abc", "", "1000", "-3", "12x"})
        EXPECT_EQ(basePageValue(box), 20) << box;
    EXPECT_EQ(basePageValue("1"), 1);
    EXPECT_EQ(basePageValue("999"), 999);
}

TEST(LexoscopeStat, PagesMatchTheEditorsLinesOfACorpusText) {
    // The corpus folder and the viewer program come from build macros. The test is skipped when
    // the text is absent.
    const QString path = QStringLiteral(QYRETH_CORPUS_DIR "/akutagawa_rashomon.txt");
    if (!QFile::exists(path))
        GTEST_SKIP() << "corpus not present at " QYRETH_CORPUS_DIR;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Checks widths 20 and 33. The viewer runs on the offscreen platform, so no display is needed,
    // and it may take up to 60 seconds.
    for (int n : {20, 33}) {
        QProcess view;
        view.setProcessEnvironment([] {
            auto e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return e;
        }());
        view.start(QStringLiteral(QY_TEXTVIEW),
                   {QStringLiteral("--chars"), QString::number(n), path});
        ASSERT_TRUE(view.waitForFinished(60000));
        const QList<QByteArray> expected = view.readAllStandardOutput().split('\n');
        // Each output line: paragraph TAB line TAB text (UTF-8).
        const AnalyzedText text = AnalyzedText::fromText(bytes.toStdString());
        const ManuscriptBreaker breaker(n);
        std::vector<int> starts;
        // k counts lines across all paragraphs in order, so the k-th output line of the viewer
        // must be the k-th line the breaker produces. Its third tab field is that line's text.
        std::size_t k = 0;
        for (int p = 0; p < text.paragraphCount(); ++p) {
            const std::string_view par = text.paragraph(p);
            breaker.lines(par, starts);
            for (std::size_t i = 0; i < starts.size(); ++i, ++k) {
                // A line ends where the next one starts, or at the paragraph's end for the last
                // line.
                const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : par.size();
                // Fails cleanly instead of indexing past the viewer's output when the breaker
                // yields more lines.
                ASSERT_LT(k, static_cast<std::size_t>(expected.size()));
                const QByteArray want = expected[static_cast<qsizetype>(k)].split('\t').value(2);
                ASSERT_EQ(platform::toUnicode(par.substr(starts[i], end - starts[i])).toUtf8(),
                          want)
                    << "n " << n << " paragraph " << p << " line " << i;
            }
        }
    }
}

TEST(LexoscopeStat, RefusesBadOptionsPatternsAndFiles) {
    struct Case {
        QStringList options;
    };
    // Each refused option set must give exit code 2, a message on the error stream and nothing on
    // the output stream. The sets are: an unknown unit, zero characters, an unbalanced page regex,
    // --lines with no value, a word together with a regex, a bad extract pattern, and --graph.
    for (const QStringList& options : {QStringList{"--stat", "--by", "chapter"},
                                       {"--stat", "--chars", "0"},
                                       {"--stat", "--by", "page", "--regex", "/(/k"},
                                       {"--stat", "--lines"},
                                       {"--stat", "--word", "a", "--regex", "/a/"},
                                       {"--extract", "/(/", "/」/k"},
                                       {"--stat", "--graph", "out.gif"}}) {
        const Batch b = batch(sjis("あ"), options);
        EXPECT_EQ(b.code, 2) << options.join(' ').toStdString();
        EXPECT_FALSE(b.err.empty());
        EXPECT_TRUE(b.out.empty()) << b.out; // nothing half-done, no -1
    }
    // Both direct runs share out and err, so err holds the messages of both. Only the directory's
    // message is looked for. readAll closes err; out is closed by hand.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QTemporaryDir dir;
    EXPECT_EQ(runBatch({"Lexoscope", "--stat", dir.path()}, out, err), 2); // not a regular file
    EXPECT_EQ(runBatch({"Lexoscope", "--stat", dir.filePath("none")}, out, err), 2);
    EXPECT_NE(readAll(err).find("not a regular file"), std::string::npos);
    std::fclose(out);
}

TEST(LexoscopeExtract, ExtractsFromStartThroughEnd) {
    // 前 takes bytes 0 and 1, so the first 「 is at 2 and 「あ」 spans 6 bytes. 中 fills bytes 8 and 9,
    // so 「い」 starts at 10.
    const Batch b = batch(sjis("前「あ」中「い」後"), {"--extract", "/「/k", "/」/k"});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, "番号\t位置\t長さ\t本文\n"
                     "0\t2\t6\t「あ」\n"
                     "1\t10\t6\t「い」\n"
                     "抽出：2個\n");
    // The default patterns match the empty string at the start: nothing, and the run ends.
    EXPECT_EQ(lines(batch(sjis("前「あ」"), {"--extract", "//k", "//k"}).out).back(), "抽出：0個");
    // An end before the start is skipped; passages that follow each other are both taken.
    const ExtractResult r = extractPassages(sjis("」「あ」「い」"), sjis("/「/k"), sjis("/」/k"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.passages.size(), 2u);
    EXPECT_EQ(r.passages[0].position, 2);
    EXPECT_EQ(r.passages[1].position, 8);
}

TEST(LexoscopeExtract, RandomTextsEndWithOrderedDisjointPassages) {
    // The fixed seed makes all 400 rounds the same on every run.
    std::mt19937 random(20);
    // The pieces mix two-byte CP932 characters with the single byte A. Several patterns can match
    // the empty string.
    const std::string pieces[] = {sjis("「"), sjis("」"), sjis("。"), sjis("あ"), "A"};
    const std::string patterns[] = {"/「/k",  "/」/k",      "//k",  "/A*/k", "/。|A/k",
                                    "/あ+/k", "/「.*?」/k", "/$/k", "/^/mk", "/(?=A)/k"};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int n = static_cast<int>(random() % 30);
        for (int i = 0; i < n; ++i)
            text += pieces[random() % 5];
        const std::string s = sjis(patterns[random() % 10].c_str());
        const std::string e = sjis(patterns[random() % 10].c_str());
        const ExtractResult r = extractPassages(text, s, e);
        ASSERT_TRUE(r.ok);
        // last starts at 0 and then holds the end of the previous passage. The checks together
        // require passages that are in order, never overlapping, non-empty, inside the text, and
        // starting and ending on character boundaries.
        std::int64_t last = 0;
        for (const Unit& u : r.passages) {
            EXPECT_GE(u.position, last) << text << s << e;
            EXPECT_GT(u.length, 0);
            last = u.position + u.length;
            EXPECT_LE(last, static_cast<std::int64_t>(text.size()));
            EXPECT_TRUE(platform::isBoundary(text, static_cast<std::size_t>(u.position)));
            EXPECT_TRUE(platform::isBoundary(text, static_cast<std::size_t>(last)));
        }
    }
}

TEST(LexoscopeText, WordsAreFoundAtCharacterBoundariesOnly) {
    struct Case {
        std::string text, word;
        int count;
    };
    // The byte comments show why a match inside a two-byte character is not counted: 、 carries A
    // as its trail byte, and ソ carries a backslash, so only the free A or backslash after them
    // counts. An empty word is counted 0 times.
    const Case cases[] = {
        {sjis("はい、"), "A", 0},          // 81 41
        {sjis("＝B"), sjis("。"), 0},      // 81 81 42
        {sjis("アA"), "A", 1},             // 83 41 then A
        {sjis("ソ\\"), "\\", 1},           // 83 5C then backslash
        {sjis("あああ"), sjis("ああ"), 2}, // overlapping
        {sjis("あ"), "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(occurrences(c.text, c.word), c.count) << c.text;
    // The five marks count as 3, not 5, so marks are not counted one per character.
    EXPECT_EQ(sentenceMarks("!!!?!"), 3);
}
