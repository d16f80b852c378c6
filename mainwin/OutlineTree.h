#pragma once
// The outline tree view: a QTreeWidget whose nodes carry their image index
// (the item's colour, or 16 for a folder), with the node moves the outline
// commands and dragging use.

#include <QTreeWidget>
#include <functional>
#include <optional>

namespace mainwin {

/// Where a moved node goes relative to a destination node.
enum class AttachMode {
    Add,           ///< at the end of the destination's sibling list (no destination: root list)
    AddFirst,      ///< at the start of the destination's sibling list
    AddChild,      ///< as the destination's last child
    AddChildFirst, ///< as the destination's first child
    Insert,        ///< just before the destination
};

class OutlineTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit OutlineTree(QWidget* parent = nullptr);

    /// Moves node (with its children) to a place relative to destination.
    /// Refused (false) when the place lies inside node's own branch.
    bool moveNode(QTreeWidgetItem* node, QTreeWidgetItem* destination, AttachMode mode);

    /// The node after / before node in tree order (pre-order over all nodes,
    /// expanded or not), or nullptr.
    static QTreeWidgetItem* nextInTree(const QTreeWidgetItem* node);
    QTreeWidgetItem* prevInTree(const QTreeWidgetItem* node) const;

    /// Moves the node one step down or up in tree order, as the outline's
    /// move commands do. False when it did not move.
    bool moveNext(QTreeWidgetItem* node);
    bool movePrev(QTreeWidgetItem* node);

    /// Where a node dropped at pos (viewport coordinates) goes.
    struct DropPlace {
        QTreeWidgetItem* destination; ///< nullptr: the end of the root list
        AttachMode mode;
    };
    /// On a node's icon or label: as its last child; below the nodes (on no
    /// node): at the end of the root list; on a node's indent: just before
    /// it. Anywhere else (right of the label) nowhere.
    std::optional<DropPlace> dropPlaceAt(const QPoint& pos) const;
    /// The part of node's row its icon and label cover, in viewport
    /// coordinates, as the item delegate lays them out.
    QRect iconAndLabelRect(QTreeWidgetItem* node) const;

    /// Asked before the user's click, double-click or key expands
    /// (expand) or collapses a node with children; false refuses it. Qt
    /// tells of a collapse only after it happened, so the question is put
    /// while the input that would fold is still on its way.
    std::function<bool(QTreeWidgetItem*, bool)> FoldGuard;

Q_SIGNALS:
    /// A node was dropped; the owner decides whether and where it moves.
    void nodeDropped(QTreeWidgetItem* node, QTreeWidgetItem* destination, AttachMode mode);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// FoldGuard's answer for folding node the other way.
    bool foldAllowed(QTreeWidgetItem* node);
    void insertInto(QTreeWidgetItem* parent, int index, QTreeWidgetItem* node);
    int indexIn(const QTreeWidgetItem* node) const;
    /// The sibling offset places after (or before, when negative) node, or nullptr.
    QTreeWidgetItem* sibling(const QTreeWidgetItem* node, int offset) const;
};

} // namespace mainwin
