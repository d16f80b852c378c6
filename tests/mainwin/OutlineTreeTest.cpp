// Moving outline nodes one step down or up, and moves that must be refused.
#include "mainwin/OutlineTree.h"

#include <QtTest>

using namespace mainwin;

namespace {

// Builds a tree from lines with one TAB per level.
void build(OutlineTree& tree, const QStringList& lines) {
    tree.clear();
    QList<QTreeWidgetItem*> stack;
    for (const QString& line : lines) {
        const int depth =
            static_cast<int>(line.size() - QString(line).remove(QLatin1Char('\t')).size());
        auto* node = new QTreeWidgetItem({line.mid(depth)});
        stack.resize(depth);
        if (depth == 0)
            tree.addTopLevelItem(node);
        else
            stack.last()->addChild(node);
        stack << node;
    }
}

QStringList lines(const OutlineTree& tree) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
        out << QString(depth, QLatin1Char('\t')) + n->text(0);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

QTreeWidgetItem* find(OutlineTree& tree, const QString& text) {
    auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class OutlineTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moves_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QStringList>("after");
        const bool down = true, up = false;
        QTest::newRow("down past a sibling")
            << QStringList{"A", "B", "C"} << "A" << down << QStringList{"B", "A", "C"};
        QTest::newRow("down into a sibling with children")
            << QStringList{"A", "B", "\tC"} << "A" << down << QStringList{"B", "\tA", "\tC"};
        QTest::newRow("last child leaves its parent") << QStringList{"A", "\tB", "\tC", "D"} << "C"
                                                      << down << QStringList{"A", "\tB", "C", "D"};
        QTest::newRow("last child of the last root")
            << QStringList{"A", "\tB", "\tC"} << "C" << down << QStringList{"A", "\tB", "C"};
        QTest::newRow("last root stays")
            << QStringList{"A", "B"} << "B" << down << QStringList{"A", "B"};
        QTest::newRow("up past a sibling")
            << QStringList{"A", "B"} << "B" << up << QStringList{"B", "A"};
        QTest::newRow("first child goes up before its parent")
            << QStringList{"A", "\tB"} << "B" << up << QStringList{"B", "A"};
        QTest::newRow("up into the sibling before")
            << QStringList{"A", "\tR", "B"} << "B" << up << QStringList{"A", "\tR", "\tB"};
        QTest::newRow("up beside a deeper last node")
            << QStringList{"A", "\tX", "\t\tR", "B"} << "B" << up
            << QStringList{"A", "\tX", "\t\tR", "\tB"};
        QTest::newRow("first node stays")
            << QStringList{"A", "\tB"} << "A" << up << QStringList{"A", "\tB"};
    }

    void moves() {
        QFETCH(QStringList, before);
        QFETCH(QString, node);
        QFETCH(bool, down);
        QFETCH(QStringList, after);
        OutlineTree tree;
        build(tree, before);
        QTreeWidgetItem* n = find(tree, node);
        QVERIFY(n);
        const bool moved = down ? tree.moveNext(n) : tree.movePrev(n);
        QCOMPARE(lines(tree), after);
        QCOMPARE(moved, before != after);
    }

    void aNodeNeverGoesIntoItsOwnBranch() {
        OutlineTree tree;
        build(tree, {"A", "\tB", "\t\tC"});
        QVERIFY(!tree.moveNode(find(tree, "A"), find(tree, "C"), AttachMode::AddChild));
        QVERIFY(!tree.moveNode(find(tree, "B"), find(tree, "B"), AttachMode::Insert));
        QCOMPARE(lines(tree), (QStringList{"A", "\tB", "\t\tC"}));
        QVERIFY(tree.moveNode(find(tree, "C"), nullptr, AttachMode::Add));
        QCOMPARE(lines(tree), (QStringList{"A", "\tB", "C"}));
    }
};

QTEST_MAIN(OutlineTreeTest)
#include "OutlineTreeTest.moc"
