// The checks before printing, compared byte for byte with their messages,
// and the odd/even marks.

#include "print/PrintChecks.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

using print::PrintData;
using print::RubyStruct;

std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

PrintData doc(const char* title, const char* text, std::vector<const char*> lines, int pages = 1) {
    PrintData d;
    d.Title = sj(title);
    d.Text = sj(text);
    for (const char* l : lines)
        d.Lines.push_back(sj(l));
    d.PageCount = pages;
    return d;
}

TEST(EmptyPageCheck, ListsEmptyDataAndBlankLastPages) {
    // A empty, B "本文", C one line break: A and C are empty data.
    std::vector<PrintData> docs = {doc("A", "", {""}), doc("B", "本文", {"本文"}),
                                   doc("C", "\r\n", {"", ""})};
    print::EmptyPageReport r = print::findEmptyPages(docs, 20);
    EXPECT_FALSE(r.noData);
    EXPECT_EQ(r.message, sj("以下のテキストのないページから\r\n"
                            "印刷チェックを外しますか？\r\n"
                            "\r\n"
                            "データ自体が空のページ\r\n"
                            "　『A』 P1\r\n"
                            "　『C』 P3\r\n"
                            "\r\n"
                            "データ末尾で改行だけのページ\r\n"));
    EXPECT_EQ(r.pagesToUnmark, (std::vector<int>{0, 2}));
}

TEST(EmptyPageCheck, OnlyBlankLinesMakeAnEmptyPage) {
    // D: one full-width character on its only page is text, not an empty
    // page. E: its second page holds only blanks. F: one character of data.
    std::vector<PrintData> docs = {
        doc("D", "字\r\n", {"字"}),
        doc("E", "あい\r\n\r\n\r\n　\r\n", {"あい", "", "", "　"}, 2),
        doc("F", "字", {"字"}),
    };
    print::EmptyPageReport r = print::findEmptyPages(docs, 2);
    EXPECT_EQ(r.message, sj("以下のテキストのないページから\r\n"
                            "印刷チェックを外しますか？\r\n"
                            "\r\n"
                            "データ自体が空のページ\r\n"
                            "\r\n"
                            "データ末尾で改行だけのページ\r\n"
                            "　『E』 P3\r\n"));
    EXPECT_EQ(r.pagesToUnmark, (std::vector<int>{2}));
}

TEST(EmptyPageCheck, NoDocuments) {
    print::EmptyPageReport r = print::findEmptyPages({}, 20);
    EXPECT_TRUE(r.noData);
    EXPECT_EQ(r.message, sj("データがありません."));
    EXPECT_TRUE(r.pagesToUnmark.empty());
}

TEST(RubyCrossingCheck, ReportsABaseCutByTheLineEnd) {
    // "あいうえ漢字" at 5 characters a line: 漢字 is cut after 漢.
    PrintData d = doc("T", "あいうえ漢字", {"あいうえ漢", "字"});
    d.Rubies = {RubyStruct{0, 8, 4, 6, sj("かんじ")}, RubyStruct{0, 0, 4, 4, sj("あい")}};
    EXPECT_EQ(print::rubyCrossingReport({d}),
              sj("以下の行でルビが行を超えています.『T』　1行目　かんじ\r\n"));

    d.Rubies = {RubyStruct{0, 0, 4, 4, sj("あい")}};
    EXPECT_EQ(print::rubyCrossingReport({d}), sj("ルビはすべて正常に表示されています."));
    EXPECT_EQ(print::rubyCrossingReport({}), sj("データがありません."));
}

TEST(RubyCrossingCheck, AnnotationsAtALineEndMoveToTheNextLine) {
    PrintData d = doc("T", "あいうえ漢字", {"あいうえ漢", "字"});
    d.Rubies = {
        RubyStruct{0, 10, 2, 2, sj("じ")}, // base begins at line 0's end
        RubyStruct{1, 2, 2, 2, sj("x")},   // at the last line's end: stays
        RubyStruct{5, 0, 2, 2, sj("y")},   // on a line that does not exist: stays
    };
    EXPECT_EQ(print::moveLineEndRubies(d), 1);
    EXPECT_EQ(d.Rubies[0], (RubyStruct{1, 0, 2, 2, sj("じ")}));
    EXPECT_EQ(d.Rubies[1].LIndex, 1);
    EXPECT_EQ(d.Rubies[2].LIndex, 5);
    // The moved one is no longer reported; the others are, by line number.
    EXPECT_EQ(print::rubyCrossingReport({d}),
              sj("以下の行でルビが行を超えています.『T』　2行目　x\r\n『T』　6行目　y\r\n"));
}

TEST(ParityMarks, ByTheSignedRemainder) {
    const std::vector<QString> numbers = {"1", "2", "-3", "-4", "x", "0", " 7"};
    EXPECT_EQ(print::parityMarks(numbers, true),
              (std::vector<bool>{true, false, false, false, false, false, true}));
    EXPECT_EQ(print::parityMarks(numbers, false),
              (std::vector<bool>{false, true, false, true, false, true, false}));
}

} // namespace
