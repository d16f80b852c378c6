// Moving outline nodes one step down or up, and moves that must be refused.
#include "mainwin/OutlineTree.h"

#include <QtTest>

using namespace mainwin;

namespace {

// Builds a tree from lines with one TAB per level.
void build(OutlineTree& tree, const QStringList& lines) {
    // Each data row builds a fresh tree, so clearing first keeps nodes from an earlier build out
    // of the compared lines.
    tree.clear();
    QList<QTreeWidgetItem*> stack;
    for (const QString& line : lines) {
        // Depth is the count of TAB characters in the line: "\t\tR" has size 3 and size 1 without
        // TABs, so depth 2. `mid(depth)` then drops that many leading characters to leave the
        // label.
        const int depth =
            static_cast<int>(line.size() - QString(line).remove(QLatin1Char('\t')).size());
        auto* node = new QTreeWidgetItem({line.mid(depth)});
        // Cutting the stack to `depth` keeps only the ancestors on levels 0 to depth-1, so
        // `last()` is the parent one level up. After "A", "\tX", "\t\tR" the stack is [A, X, R],
        // and "B" at depth 0 empties it and becomes a root.
        stack.resize(depth);
        if (depth == 0)
            tree.addTopLevelItem(node);
        else
            stack.last()->addChild(node);
        // The new node becomes the parent for any following line one level deeper.
        stack << node;
    }
}

// Writes the tree back in the notation `build` reads: nodes in pre-order, each with one TAB per
// level. A row's expected layout can then be compared as plain strings.
QStringList lines(const OutlineTree& tree) {
    QStringList out;
    // A `std::function` is used because a lambda cannot name itself, and the walk has to recurse
    // into each child.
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
    // Searches column 0 of every level for an exact label and returns the first hit, or nullptr
    // when nothing matches; `moves` checks that result before using it.
    auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class OutlineTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a starting layout, the label of the node to move, the direction and the
    // layout expected afterwards.
    void moves_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QStringList>("after");
        const bool down = true, up = false;
        QTest::newRow("down past a sibling")
            << QStringList{"A", "B", "C"} << "A" << down << QStringList{"B", "A", "C"};
        // A moving down past B does not land beside B: it becomes B's first child, ahead of C.
        QTest::newRow("down into a sibling with children")
            << QStringList{"A", "B", "\tC"} << "A" << down << QStringList{"B", "\tA", "\tC"};
        // A last child moving down leaves its parent and lands directly after that parent, still
        // ahead of D.
        QTest::newRow("last child leaves its parent") << QStringList{"A", "\tB", "\tC", "D"} << "C"
                                                      << down << QStringList{"A", "\tB", "C", "D"};
        QTest::newRow("last child of the last root")
            << QStringList{"A", "\tB", "\tC"} << "C" << down << QStringList{"A", "\tB", "C"};
        // Nothing follows B on any level, so the layout stays the same and `moves` expects a false
        // return.
        QTest::newRow("last root stays")
            << QStringList{"A", "B"} << "B" << down << QStringList{"A", "B"};
        QTest::newRow("up past a sibling")
            << QStringList{"A", "B"} << "B" << up << QStringList{"B", "A"};
        // The first child moving up leaves its parent and takes the parent's place on the parent's
        // level.
        QTest::newRow("first child goes up before its parent")
            << QStringList{"A", "\tB"} << "B" << up << QStringList{"B", "A"};
        QTest::newRow("up into the sibling before")
            << QStringList{"A", "\tR", "B"} << "B" << up << QStringList{"A", "\tR", "\tB"};
        // B becomes a last child of A, beside X, not of the deeper R: it goes down one level only.
        QTest::newRow("up beside a deeper last node")
            << QStringList{"A", "\tX", "\t\tR", "B"} << "B" << up
            << QStringList{"A", "\tX", "\t\tR", "\tB"};
        QTest::newRow("first node stays")
            << QStringList{"A", "\tB"} << "A" << up << QStringList{"A", "\tB"};
    }

    // The return must be true exactly when the layout changed. A refused move therefore has to
    // leave the tree untouched and report false.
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

    // `dropPlaceAt` turns a viewport point into an optional drop place, so a missing place means a
    // drop there moves nothing.
    void dropsOnIconAndLabelMakeALastChild() {
        OutlineTree tree;
        tree.resize(300, 200);
        build(tree, {"A", "\tB", "C"});
        // A light icon, so that the only dark pixels of a row are its text.
        QPixmap light(16, 16);
        // Yellow has a `qGray` of (255·11 + 255·16 + 0·5)/32 = 215, well above the 100 threshold,
        // so no icon pixel counts as text.
        light.fill(Qt::yellow);
        for (QTreeWidgetItem* n : tree.findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
            n->setIcon(0, QIcon(light));
        // B is A's child and only has a visible row rectangle once its parent is expanded.
        tree.expandAll();
        tree.show();
        // Grabbing pixels and reading row rectangles both need the widget laid out and painted on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTreeWidgetItem* b = find(tree, "B");
        const QRect rowB = tree.visualItemRect(b);
        const QRect rowC = tree.visualItemRect(find(tree, "C"));

        // The right end of B's text, found on the screen.
        const QImage shot = tree.viewport()->grab().toImage();
        // The scan keeps the rightmost column in B's row that has a dark pixel. It stays -1 if the
        // row has no text pixels.
        int textRight = -1;
        for (int x = rowB.left(); x <= rowB.right(); ++x)
            for (int y = rowB.top(); y <= rowB.bottom(); ++y)
                if (qGray(shot.pixel(x, y)) < 100)
                    textRight = x;
        // The end of the text must lie past the 16-pixel icon, or the "end of the text" case would
        // be testing the icon again.
        QVERIFY(textRight > rowB.left() + 16);

        struct Case {
            const char* name;
            QPoint at;
            bool moves;
            QTreeWidgetItem* destination;
            AttachMode mode;
        };
        const int y = rowB.center().y();
        // Left+4 is on the icon, and left-4 falls in the indentation to the left of B's row. Forty
        // pixels past the text is blank row space, where no drop is offered. The last point lies
        // 30 pixels below C's row, inside the 200-pixel-high widget.
        const Case cases[] = {
            {"on the icon", {rowB.left() + 4, y}, true, b, AttachMode::AddChild},
            {"on the end of the text", {textRight, y}, true, b, AttachMode::AddChild},
            {"on the indent", {rowB.left() - 4, y}, true, b, AttachMode::Insert},
            {"right of the text", {textRight + 40, y}, false, nullptr, AttachMode::Add},
            {"below every node",
             {rowC.left() + 4, rowC.bottom() + 30},
             true,
             nullptr,
             AttachMode::Add},
        };
        for (const Case& c : cases) {
            const auto place = tree.dropPlaceAt(c.at);
            QVERIFY2(place.has_value() == c.moves, c.name);
            // Destination and mode are compared only when a place is expected, because `place` is
            // empty otherwise.
            if (c.moves) {
                QVERIFY2(place->destination == c.destination, c.name);
                QVERIFY2(place->mode == c.mode, c.name);
            }
        }
    }

    void aNodeNeverGoesIntoItsOwnBranch() {
        OutlineTree tree;
        build(tree, {"A", "\tB", "\t\tC"});
        // A cannot go under its own grandchild C, and B cannot be placed relative to itself. Both
        // calls return false and leave the layout as built.
        QVERIFY(!tree.moveNode(find(tree, "A"), find(tree, "C"), AttachMode::AddChild));
        QVERIFY(!tree.moveNode(find(tree, "B"), find(tree, "B"), AttachMode::Insert));
        QCOMPARE(lines(tree), (QStringList{"A", "\tB", "\t\tC"}));
        // A null destination with Add appends C as the last root node.
        QVERIFY(tree.moveNode(find(tree, "C"), nullptr, AttachMode::Add));
        QCOMPARE(lines(tree), (QStringList{"A", "\tB", "C"}));
    }
};

QTEST_MAIN(OutlineTreeTest)
#include "OutlineTreeTest.moc"
