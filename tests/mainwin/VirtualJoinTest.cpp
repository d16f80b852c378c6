// The joined text of the virtual bulk display without a window: joining,
// splitting against the record made at join, matching parts by title.
#include "mainwin/VirtualJoin.h"

#include <QtTest>

using namespace mainwin;

namespace {

struct Editor {
    std::vector<std::string> paragraphs;
    std::vector<bool> titles;
};

Editor load(const std::vector<ParagraphEntry>& list) {
    Editor e;
    for (const ParagraphEntry& p : list) {
        e.paragraphs.push_back(p.Text);
        e.titles.push_back(p.Title);
    }
    return e;
}

SplitResult split(const VirtualJoin& j, const Editor& e, std::uint64_t stamp = 1) {
    return j.Split(stamp, [&](std::vector<std::string>& p, std::vector<bool>& t) {
        p = e.paragraphs;
        t = e.titles;
    });
}

} // namespace

class VirtualJoinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind of text comes back from an unedited join as it went in.
    void roundTripWithoutEdits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("crlf") << QByteArray("\r\n");
        QTest::newRow("two lines") << QByteArray("x\r\ny\r\n");
        QTest::newRow("no final break") << QByteArray("x\r\ny");
        QTest::newRow("lone LF") << QByteArray("x\ny\n");
        QTest::newRow("notation") << QByteArray("a<r\"0>\x82\xA0>b\r\n");
    }
    void roundTripWithoutEdits() {
        QFETCH(QByteArray, text);
        VirtualJoin j;
        // A title whose second byte is 0x5C ("表").
        const std::vector<ParagraphEntry> list =
            j.Join({{"A", text.toStdString()}, {"\x95\x5C", "z\r\n"}, {"C", text.toStdString()}});
        QCOMPARE(list.front().Title, true);
        QCOMPARE(list.front().Text, std::string("A"));
        const SplitResult r = split(j, load(list));
        QCOMPARE(r.status, SplitStatus::Split);
        QVERIFY(r.changed.empty());
        QVERIFY(r.untitled.empty());
    }

    // The A, x, y, B case: the parts and an edit in B.
    void joinAndEditLastItem() {
        VirtualJoin j;
        const std::vector<ParagraphEntry> list = j.Join({{"A", "x\r\ny"}, {"B", ""}});
        QCOMPARE(list.size(), std::size_t(4));
        QCOMPARE(list[2].Text, std::string("y"));
        QCOMPARE(list[3].Title, true);
        Editor e = load(list);
        e.paragraphs.push_back("z");
        e.titles.push_back(false);
        SplitResult r = split(j, e, 7);
        QCOMPARE(r.status, SplitStatus::Split);
        QCOMPARE(r.changed.size(), std::size_t(1));
        QCOMPARE(r.changed[0].first, 1);
        QCOMPARE(r.changed[0].second, std::string("z\r\n"));
        j.Commit(r, 7);
        QCOMPARE(j.Text(1), std::string("z\r\n"));
        QCOMPARE(j.Text(0), std::string("x\r\ny")); // untouched, bytes as they were
        // Nothing changed since: the paragraphs are not even asked for.
        bool asked = false;
        r = j.Split(7, [&](auto&, auto&) { asked = true; });
        QCOMPARE(r.status, SplitStatus::Unchanged);
        QVERIFY(!asked);
        // The same text again after a change of stamp: nothing to store.
        r = split(j, e, 8);
        QCOMPARE(r.status, SplitStatus::Split);
        QVERIFY(r.changed.empty());
    }

    // A lost title: the split refuses to assign by position. What it would
    // assign goes by title, and the item without a title keeps its text.
    void mismatchMatchesByTitle() {
        VirtualJoin j;
        Editor e = load(j.Join({{"A", "a\r\n"}, {"B", "b\r\n"}, {"C", "c\r\n"}}));
        // B's title is gone: its line now follows A's.
        e.paragraphs.erase(e.paragraphs.begin() + 2);
        e.titles.erase(e.titles.begin() + 2);
        const SplitResult r = split(j, e);
        QCOMPARE(r.status, SplitStatus::Mismatch);
        QCOMPARE(r.untitled, std::vector<int>{1});
        QCOMPARE(r.changed.size(), std::size_t(1));
        QCOMPARE(r.changed[0].first, 0);
        QCOMPARE(r.changed[0].second, std::string("a\r\nb\r\n"));
    }

    void mismatchCases_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("text before the first title") << 0;
        QTest::newRow("titles swapped") << 1;
        QTest::newRow("title repeated") << 2;
        QTest::newRow("unknown title") << 3;
    }
    void mismatchCases() {
        QFETCH(int, kind);
        VirtualJoin j;
        Editor e = load(j.Join({{"A", "a\r\n"}, {"B", "b\r\n"}}));
        switch (kind) {
        case 0:
            e.paragraphs.insert(e.paragraphs.begin(), "lost");
            e.titles.insert(e.titles.begin(), false);
            break;
        case 1:
            std::swap(e.paragraphs[0], e.paragraphs[2]);
            break;
        case 2:
            e.paragraphs.push_back("A");
            e.titles.push_back(true);
            break;
        case 3:
            e.paragraphs[2].back() = 'D'; // "B" becomes "D"
            break;
        }
        QCOMPARE(split(j, e).status, SplitStatus::Mismatch);
    }

    void positionsByTitle() {
        VirtualJoin j;
        j.Join({{"A", ""}, {"B", ""}});
        QCOMPARE(j.PositionOf("B"), 1);
        QCOMPARE(j.PositionOf("Z"), -1);
        j.Clear();
        QVERIFY(!j.Active());
        QCOMPARE(j.PositionOf("B"), -1);
    }
};

QTEST_GUILESS_MAIN(VirtualJoinTest)
#include "VirtualJoinTest.moc"
