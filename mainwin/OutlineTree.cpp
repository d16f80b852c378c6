/*
 * A tree view for the outline that moves nodes by attach mode, walks them in display order, and
 * turns a drag within itself into a nodeDropped signal instead of moving anything. moveNext and
 * movePrev shift a node one place in display order by choosing a destination and a mode for
 * moveNode. When FoldGuard is set, it is asked before a click on the branch sign, a double click
 * or a key folds or unfolds a node with children, and it can stop that.
 */
#include "OutlineTree.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace mainwin {

OutlineTree::OutlineTree(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

// The position among siblings, or among the root nodes when the node has no parent.
int OutlineTree::indexIn(const QTreeWidgetItem* node) const {
    QTreeWidgetItem* n = const_cast<QTreeWidgetItem*>(node);
    return node->parent() ? node->parent()->indexOfChild(n) : indexOfTopLevelItem(n);
}

// Null when the index lands before the first or past the last sibling.
QTreeWidgetItem* OutlineTree::sibling(const QTreeWidgetItem* node, int offset) const {
    const int i = indexIn(node) + offset;
    const QTreeWidgetItem* parent = node->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    if (i < 0 || i >= count)
        return nullptr;
    return parent ? parent->child(i) : topLevelItem(i);
}

void OutlineTree::insertInto(QTreeWidgetItem* parent, int index, QTreeWidgetItem* node) {
    if (parent)
        parent->insertChild(index, node);
    else
        insertTopLevelItem(index, node);
}

// Display-order successor: the first child, else the next sibling of the node or of its nearest
// ancestor that has one. The last node of the last branch gives null.
QTreeWidgetItem* OutlineTree::nextInTree(const QTreeWidgetItem* node) {
    if (!node)
        return nullptr;
    if (node->childCount() > 0)
        return node->child(0);
    for (const QTreeWidgetItem* n = node; n; n = n->parent()) {
        const QTreeWidgetItem* parent = n->parent();
        QTreeWidget* tree = n->treeWidget();
        const int i = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(n))
                             : tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(n));
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        if (i + 1 < count)
            return parent ? parent->child(i + 1) : tree->topLevelItem(i + 1);
    }
    return nullptr;
}

// Display-order predecessor: a first child gives its parent (null for the first root); otherwise
// the deepest last descendant of the previous sibling, so after A with last child A2 holding A2x
// it gives A2x.
QTreeWidgetItem* OutlineTree::prevInTree(const QTreeWidgetItem* node) const {
    if (!node)
        return nullptr;
    const int i = indexIn(node);
    if (i == 0)
        return node->parent();
    QTreeWidgetItem* prev = node->parent() ? node->parent()->child(i - 1) : topLevelItem(i - 1);
    while (prev->childCount() > 0)
        prev = prev->child(prev->childCount() - 1);
    return prev;
}

// Refuses a null node and a destination inside the node's own branch, including the node itself.
// The node is taken out before it is put back, so Insert places it before the destination as the
// siblings stand after the removal.
bool OutlineTree::moveNode(QTreeWidgetItem* node, QTreeWidgetItem* destination, AttachMode mode) {
    if (!node)
        return false;
    for (QTreeWidgetItem* d = destination; d; d = d->parent())
        if (d == node)
            return false; // a node cannot go inside its own branch
    // Remembered before the removal, so the current item and the branch's expansion are restored
    // after the node is put back.
    const bool wasCurrent = currentItem() == node;
    const bool expanded = node->isExpanded();
    QTreeWidgetItem* parent = node->parent();
    if (parent)
        parent->takeChild(parent->indexOfChild(node));
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    // No destination appends the node as the last root.
    if (!destination) {
        addTopLevelItem(node);
    } else {
        QTreeWidgetItem* dParent = destination->parent();
        switch (mode) {
        case AttachMode::Add:
            // Add makes the node the last sibling of the destination, not the node right after it.
            insertInto(dParent, dParent ? dParent->childCount() : topLevelItemCount(), node);
            break;
        case AttachMode::AddFirst:
            insertInto(dParent, 0, node);
            break;
        case AttachMode::Insert:
            insertInto(dParent, indexIn(destination), node);
            break;
        case AttachMode::AddChild:
            destination->addChild(node);
            destination->setExpanded(true);
            break;
        case AttachMode::AddChildFirst:
            destination->insertChild(0, node);
            destination->setExpanded(true);
            break;
        }
    }
    node->setExpanded(expanded);
    if (wasCurrent)
        setCurrentItem(node);
    return true;
}

bool OutlineTree::moveNext(QTreeWidgetItem* s) {
    if (!s)
        return false;
    QTreeWidgetItem* p = s->parent();
    QTreeWidgetItem* n = sibling(s, 1);
    if (p && !n) {
        // The last child leaves its parent for the place right after it.
        if (QTreeWidgetItem* after = sibling(p, 1))
            return moveNode(s, after, AttachMode::Insert);
        // The parent is the last of its siblings here, so appending after them puts s right after
        // the parent's branch.
        return moveNode(s, p, AttachMode::Add);
    }
    if (!n)
        return false; // the last root node stays
    // Past the next sibling: into it as its first child when it has
    // children, otherwise right after it.
    if (n->childCount() > 0)
        return moveNode(s, n, AttachMode::AddChildFirst);
    // n has no children here, so its successor is either its next sibling, before which s goes, or
    // a node further up, in which case n is last and Add puts s after it.
    QTreeWidgetItem* a = nextInTree(n);
    if (a && a->parent() == n->parent())
        return moveNode(s, a, AttachMode::Insert);
    return moveNode(s, n, AttachMode::Add);
}

bool OutlineTree::movePrev(QTreeWidgetItem* s) {
    if (!s || (!s->parent() && indexOfTopLevelItem(s) == 0))
        return false; // the first node of the tree stays
    // r is the node just above s in display order, b its previous sibling (null for a first
    // child).
    QTreeWidgetItem* r = prevInTree(s);
    QTreeWidgetItem* b = sibling(s, -1);
    if (r == b)
        return moveNode(s, r, AttachMode::Insert); // before a previous sibling without children
    if (r == s->parent())
        return moveNode(s, r, AttachMode::Insert); // a first child goes up before its parent
    // Into the previous sibling's branch, at the level of its last node's parent.
    QTreeWidgetItem* q = r->parent();
    if (q != b)
        return moveNode(s, q, AttachMode::Add);
    return moveNode(s, r, AttachMode::Add);
}

void OutlineTree::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags started in this tree are accepted; drags from elsewhere are ignored.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void OutlineTree::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Spans from the left edge of the node's visual rect, where its icon starts, to the end of its
// label text, within the same row.
QRect OutlineTree::iconAndLabelRect(QTreeWidgetItem* node) const {
    const QModelIndex index = indexFromItem(node);
    QStyleOptionViewItem opt;
    initViewItemOption(&opt); // the view's font, icon size and the like
    opt.rect = visualRect(index);
    opt.index = index;
    opt.text = node->text(0);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QIcon icon = node->icon(0);
    if (!icon.isNull()) {
        opt.icon = icon;
        opt.features |= QStyleOptionViewItem::HasDecoration;
        // actualSize keeps the size within what the icon can give.
        opt.decorationSize = icon.actualSize(opt.decorationSize);
    }
    const QVariant font = node->data(0, Qt::FontRole);
    if (font.isValid()) {
        opt.font = font.value<QFont>();
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    // The text area reaches to the end of the column; the label itself ends
    // with its text and the margin the style leaves on either side of it.
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, this) + 1;
    // For example, text starting at x 40 with a margin of 3 and an advance of 50 ends at 96,
    // clamped to the row's right edge.
    const int right = text.left() + 2 * margin + opt.fontMetrics.horizontalAdvance(opt.text);
    return QRect(QPoint(opt.rect.left(), opt.rect.top()),
                 QPoint(std::min(right, opt.rect.right()), opt.rect.bottom()));
}

// A drop below every row appends at the root level through moveNode's null destination; a drop
// right of the label gives no place, and nothing is emitted.
std::optional<OutlineTree::DropPlace> OutlineTree::dropPlaceAt(const QPoint& pos) const {
    QTreeWidgetItem* target = itemAt(pos);
    if (!target)
        return DropPlace{nullptr, AttachMode::Add};
    const QRect label = iconAndLabelRect(target);
    if (pos.x() < label.left())
        return DropPlace{target, AttachMode::Insert}; // on the indent
    if (pos.x() <= label.right())
        return DropPlace{target, AttachMode::AddChild}; // on the icon or the label
    return std::nullopt;
}

void OutlineTree::dropEvent(QDropEvent* event) {
    // The node dragged is taken to be the current item.
    QTreeWidgetItem* node = currentItem();
    event->setDropAction(Qt::IgnoreAction); // the owner moves the node itself
    event->accept();
    if (event->source() != this || !node)
        return;
    if (const std::optional<DropPlace> place = dropPlaceAt(event->position().toPoint()))
        Q_EMIT nodeDropped(node, place->destination, place->mode);
}

// --- folding the user asks for ---------------------------------------------------------------

bool OutlineTree::foldAllowed(QTreeWidgetItem* node) {
    // Nodes without children, or any node when no guard is set, may always fold; the guard is told
    // whether the node is about to open.
    if (!FoldGuard || !node || node->childCount() == 0)
        return true;
    return FoldGuard(node, !node->isExpanded());
}

void OutlineTree::mousePressEvent(QMouseEvent* event) {
    // A press on the branch sign before a node's icon folds it.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (FoldGuard && index.isValid() && itemsExpandable()) {
        const QRect r = visualRect(index);
        // The branch sign lies left of the item's visual rect, or right of it in right-to-left
        // layouts.
        const bool onBranch = isRightToLeft() ? pos.x() > r.right() : pos.x() < r.left();
        // A refused press is accepted without reaching the base class, so the node keeps its
        // state; presses elsewhere go on as usual.
        if (onBranch && !foldAllowed(itemFromIndex(index))) {
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void OutlineTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The guard is asked only when a double click would toggle the node.
    if (FoldGuard && index.isValid() && itemsExpandable() && expandsOnDoubleClick() &&
        !foldAllowed(itemFromIndex(index))) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void OutlineTree::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* node = currentItem();
    if (FoldGuard && node && node->childCount() > 0 && itemsExpandable()) {
        const bool expanded = node->isExpanded();
        bool folds = false;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            // Left and Minus fold an open node; Right, Plus and Asterisk count as unfolding only
            // when it is closed.
            folds = expanded;
            break;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            folds = !expanded;
            break;
        case Qt::Key_Asterisk:
            folds = !expanded;
            break;
        default:
            break;
        }
        if (folds && !foldAllowed(node)) {
            event->accept();
            return;
        }
        // The guard may have moved the selection off a collapsing branch;
        // the key still folds the node it was pressed on.
        if (folds && expanded && currentItem() != node) {
            // The base class would act on the new current item, so the node is closed here
            // directly.
            node->setExpanded(false);
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace mainwin
