#include "regex/BRegexp.h"
#include "TestCorpus.h"
#include "platform/Cp932.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using regex::Hit;
using regex::SearchAll;

namespace {

std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

std::vector<std::pair<int, int>> hitsOf(const std::string& command, const std::string& target) {
    std::vector<Hit> hits;
    EXPECT_GE(SearchAll(command, target, &hits), 0) << command;
    std::vector<std::pair<int, int>> out;
    for (const Hit& h : hits)
        out.emplace_back(h.position, h.length);
    return out;
}

using Hits = std::vector<std::pair<int, int>>;

} // namespace

TEST(BRegexp, NeverMatchesInsideADoubleByteCharacter) {
    // ア is 0x83 0x41 ('A' as trail byte); ソ is 0x83 0x5C ('\' as trail byte).
    EXPECT_EQ(hitsOf("/A/k", sjis("アA")), (Hits{{3, 1}}));
    EXPECT_EQ(hitsOf("/\\\\/k", sjis("ソ\\表")), (Hits{{3, 1}}));
    EXPECT_EQ(hitsOf(sjis("/ソ/k"), sjis("ソソ")), (Hits{{1, 2}, {3, 2}}));
    // A pattern whose own text holds a trail byte equal to the delimiter's escape.
    EXPECT_EQ(hitsOf(sjis("m/表./"), sjis("表現と表示")), (Hits{{1, 4}, {7, 4}}));
    EXPECT_EQ(hitsOf(sjis("/.{2}/k"), sjis("あいう")), (Hits{{1, 4}}));
}

TEST(BRegexp, CommandFormsAndOptions) {
    EXPECT_EQ(hitsOf("/abc/i", "xABCabc"), (Hits{{2, 3}, {5, 3}}));
    EXPECT_EQ(hitsOf("m#a/b#", "a/b"), (Hits{{1, 3}}));
    EXPECT_EQ(hitsOf("/a\\/b/", "a/b"), (Hits{{1, 3}}));
    EXPECT_EQ(hitsOf("/^b/m", "a\r\nb"), (Hits{{4, 1}}));
    EXPECT_EQ(hitsOf("/a.b/s", "a\nb"), (Hits{{1, 3}}));
    // Empty matches move on one whole character at a time.
    EXPECT_EQ(hitsOf("//k", sjis("あa")), (Hits{{1, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(SearchAll("/x/", "", nullptr), 0);
}

TEST(BRegexp, InvalidCommandsGiveMinusOneWithAMessage) {
    for (const char* bad : {"/(/", "abc", "/abc", "/a/q", "", "m"}) {
        std::string message;
        EXPECT_EQ(SearchAll(bad, "abc", nullptr, &message), -1) << bad;
        EXPECT_FALSE(message.empty()) << bad;
    }
}

TEST(BRegexp, FirstHitTellsNoneFromFailure) {
    struct Case {
        const char* command;
        std::string target;
        int result;
        Hit hit;
    };
    const Case cases[] = {
        {"/b+/k", "abbc", 1, {2, 2}},
        {"/x/k", "abc", 0, {0, 0}},
        {"//k", "", 1, {1, 0}},
        {"/(/", "abc", -1, {0, 0}},
        {"/^(a|a)*$/", std::string(40, 'a') + "!", -1, {0, 0}}, // the kit gave up
    };
    for (const Case& c : cases) {
        Hit hit{0, 0};
        std::string message;
        EXPECT_EQ(regex::FirstHit(c.command, c.target, &hit, &message), c.result) << c.command;
        EXPECT_EQ(hit.position, c.hit.position) << c.command;
        EXPECT_EQ(hit.length, c.hit.length) << c.command;
        EXPECT_EQ(message.empty(), c.result >= 0) << c.command;
    }
}

TEST(BRegexp, PathologicalPatternsStopAtTheRetryLimit) {
    std::string target = std::string(40, 'a') + "!";
    std::string message;
    int n = SearchAll("/^(a|a)*$/", target, nullptr, &message);
    EXPECT_EQ(n, regex::kStopped); // ends, told apart from "no hit"
    EXPECT_FALSE(message.empty());
}

TEST(BRegexp, TheBudgetCoversTheWholeSearchAcrossTargets) {
    regex::BRegexp re;
    ASSERT_TRUE(re.compile("/a/k"));
    std::vector<Hit> hits;
    regex::SearchBudget plenty;
    // One compiled command and one budget serve several targets; base
    // places the hits of a later target after the earlier ones.
    EXPECT_EQ(regex::FindAll(re, "xa", &hits, plenty), 1);
    EXPECT_EQ(regex::FindAll(re, "aa", &hits, plenty, nullptr, 2), 2);
    EXPECT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].position, 4);
    // A spent budget stops a search with hits left: partial, and said so.
    regex::SearchBudget none(std::chrono::milliseconds(0));
    std::string message;
    hits.clear();
    EXPECT_EQ(regex::FindAll(re, "aaaa", &hits, none, &message), regex::kStopped);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_FALSE(message.empty());
    // A search that ends without a hit is complete whatever the budget.
    EXPECT_EQ(regex::FindAll(re, "xyz", &hits, none), 0);
    // The first-hit form from an offset, on the same compiled command.
    Hit h{0, 0};
    EXPECT_EQ(regex::FirstHit(re, "abca", 1, &h), 1);
    EXPECT_EQ(h.position, 4);
    EXPECT_EQ(regex::FirstHit(re, "abc", 1, &h), 0);
}

// The regex count of a word equals a count by whole characters.
static void expectWordCount(const std::filesystem::path& path, const char* utf8Word, int atLeast) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::string word = sjis(utf8Word);
    int expected = 0;
    for (std::size_t p = 0; p < text.size(); p = platform::nextChar(text, p))
        if (text.compare(p, word.size(), word) == 0)
            ++expected;
    EXPECT_GE(expected, atLeast);
    EXPECT_EQ(SearchAll("/" + word + "/k", text, nullptr), expected);
}

TEST(BRegexp, CountsWordsInOurSample) {
    expectWordCount(testcorpus::fixture("sample.txt"), "男", 4);
}

TEST(BRegexp, CountsWordsInARealText) {
    const auto path = testcorpus::corpusFile("natsume_wagahai_wa_neko_de_aru.txt");
    if (path.empty())
        GTEST_SKIP() << testcorpus::skipReason("a word count over a whole novel");
    expectWordCount(path, "吾輩", 400);
}
