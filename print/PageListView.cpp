/*
 * Shows documents as top-level nodes with their pages as children, keeping each node's print mark
 * in a custom data role that is drawn as a check icon. rebuild fills the tree from the documents.
 * pages and setPages exchange page texts and marks with the PageList functions by walking the page
 * nodes in list order. m_filling is raised around programmatic changes so that the itemChanged
 * handler and the selection signal stay quiet. Drags are checked and drops are reported as
 * documentDropped, while the actual reordering goes through moveDocumentNode.
 */
#include "PageListView.h"

#include "platform/Cp932.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace print {
namespace {

// This data role carries the mark. isMarked reads it as a bool, so a node that was never given one
// reads as unmarked.
constexpr int kMarkRole = Qt::UserRole + 1;

// Draws a grey box into a transparent 16×16 pixmap, adding a green tick when the node is marked.
QIcon markIcon(bool marked) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(192, 192, 192), 1.5));
    painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (marked) {
        painter.setPen(QPen(QColor(80, 220, 80), 2.5));
        painter.drawPolyline(QPolygonF({{4.5, 8.5}, {7, 11.5}, {12, 4.5}}));
    }
    return QIcon(pixmap);
}

} // namespace

PageListView::PageListView(QWidget* parent)
    : QTreeWidget(parent), m_marked(markIcon(true)), m_unmarked(markIcon(false)) {
    setObjectName(QStringLiteral("TreeViewPage"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // InternalMove lets drags start, but dropEvent below keeps the tree from rearranging itself.
    setDragDropMode(QAbstractItemView::InternalMove);
    // Silver on black, the selection kept visible without focus.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, QColor(192, 192, 192));
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(this, &QTreeWidget::itemChanged, this, &PageListView::nodeChanged);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // Only page nodes report selection, and not while the tree is being filled.
        if (!m_filling && node && node->parent())
            Q_EMIT pageSelected(documentOf(node), globalIndex(node));
    });
}

void PageListView::rebuild(const std::vector<PrintData>& documents) {
    m_filling = true;
    clear();
    const std::vector<PageEntry> fresh = freshPages(documents);
    // k walks freshPages' entries in step with the inner loop, which uses the same max(1,
    // PageCount) count, so each page node gets its own number.
    std::size_t k = 0;
    for (const PrintData& d : documents) {
        auto* top = new QTreeWidgetItem({platform::toUnicode(d.Title)});
        // Documents can be dragged but not renamed; the pages below are editable but not
        // draggable.
        top->setFlags((top->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
        setMark(top, true);
        for (int p = 0; p < std::max(1, d.PageCount); ++p, ++k) {
            auto* page = new QTreeWidgetItem({QString::fromStdString(fresh[k].text)});
            page->setFlags((page->flags() | Qt::ItemIsEditable) & ~Qt::ItemIsDragEnabled);
            setMark(page, true);
            top->addChild(page);
        }
        addTopLevelItem(top);
    }
    expandAll();
    m_filling = false;
}

std::vector<PageEntry> PageListView::pages() const {
    std::vector<PageEntry> out;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        const QTreeWidgetItem* top = topLevelItem(d);
        for (int p = 0; p < top->childCount(); ++p)
            out.push_back({d, isMarked(top->child(p)), top->child(p)->text(0).toStdString()});
    }
    return out;
}

void PageListView::setPages(const std::vector<PageEntry>& pages) {
    m_filling = true;
    std::size_t k = 0;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem* top = topLevelItem(d);
        // The loop stops when either the tree's pages or the entries run out. Extra entries are
        // ignored, and extra nodes keep their text and mark.
        for (int p = 0; p < top->childCount() && k < pages.size(); ++p, ++k) {
            top->child(p)->setText(0, QString::fromStdString(pages[k].text));
            setMark(top->child(p), pages[k].marked);
        }
    }
    m_filling = false;
}

bool PageListView::isMarked(const QTreeWidgetItem* node) const {
    return node && node->data(0, kMarkRole).toBool();
}

void PageListView::setMark(QTreeWidgetItem* node, bool marked) {
    // Setting data and an icon emits itemChanged. Raising m_filling keeps nodeChanged from
    // rewriting the text, and restoring the previous value keeps an enclosing fill in effect.
    const bool filling = m_filling;
    m_filling = true;
    node->setData(0, kMarkRole, marked);
    node->setIcon(0, marked ? m_marked : m_unmarked);
    m_filling = filling;
}

void PageListView::toggleMark(QTreeWidgetItem* node) {
    if (!node)
        return;
    const bool marked = !isMarked(node);
    setMark(node, marked);
    // A document's pages take its new mark; toggling a single page leaves its document's mark
    // alone.
    if (!node->parent())
        for (int p = 0; p < node->childCount(); ++p)
            setMark(node->child(p), marked);
}

int PageListView::documentOf(const QTreeWidgetItem* node) const {
    if (!node)
        return -1;
    while (node->parent())
        node = node->parent();
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
}

int PageListView::globalIndex(const QTreeWidgetItem* node) const {
    if (!node || !node->parent())
        return -1;
    const int document = documentOf(node);
    int g = 0;
    // Counts the pages of all earlier documents. With documents of 3 and 2 pages, the second
    // document's first page is 3.
    for (int d = 0; d < document; ++d)
        g += topLevelItem(d)->childCount();
    return g + node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node));
}

QTreeWidgetItem* PageListView::pageNode(int global) const {
    if (global < 0)
        return nullptr;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem* top = topLevelItem(d);
        // Works as the inverse of globalIndex: it subtracts each document's page count until the
        // index falls inside one document.
        if (global < top->childCount())
            return top->child(global);
        global -= top->childCount();
    }
    return nullptr;
}

bool PageListView::moveDocumentNode(int from, int before) {
    const int count = topLevelItemCount();
    if (from < 0 || from >= count || before < 0 || before >= count || from == before)
        return false;
    m_filling = true;
    QTreeWidgetItem* node = takeTopLevelItem(from);
    // Uses the same index arithmetic as moveDocumentBefore, so the tree and the document vector
    // stay in the same order when both get the same from and before.
    insertTopLevelItem(before > from ? before - 1 : before, node);
    // Re-expands the node so its pages show, as they do after rebuild.
    node->setExpanded(true);
    m_filling = false;
    return true;
}

void PageListView::nodeChanged(QTreeWidgetItem* node, int column) {
    // Handles only edits to page text; document nodes and fills are skipped.
    if (m_filling || column != 0 || !node->parent())
        return;
    m_filling = true;
    // Replaces the edited text with its normalised number, or with currentPage() when it is not a
    // number, so "abc" becomes the current page index. m_filling keeps this setText from
    // re-entering.
    node->setText(
        0, QString::fromStdString(editedPageNumber(node->text(0).toStdString(), currentPage())));
    m_filling = false;
}

void PageListView::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (node && event->button() == Qt::LeftButton) {
        const QRect row = visualItemRect(node);
        // A left press within the icon width plus 6 pixels of the row's left edge toggles the mark
        // and never reaches QTreeWidget, so it neither selects the node nor starts a drag.
        if (event->position().x() < row.left() + iconSize().width() + 6 &&
            event->position().x() >= row.left()) {
            toggleMark(node);
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

int PageListView::draggedDocument() const {
    // The dragged document is read from the current item, which the press that began the drag made
    // current.
    return documentOf(currentItem());
}

void PageListView::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidgetItem* over = itemAt(event->position().toPoint());
    const int target = documentOf(over);
    // Accepts only drags from this view that are over a different document's node or one of its
    // pages.
    if (event->source() == this && target >= 0 && target != draggedDocument())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PageListView::dropEvent(QDropEvent* event) {
    const int target = documentOf(itemAt(event->position().toPoint()));
    const int from = draggedDocument();
    // The list is not changed by the view's own drop handling: the window
    // moves the document and its node together.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // target is the document under the drop point and is passed on as before.
    if (event->source() == this && target >= 0 && from >= 0 && target != from)
        Q_EMIT documentDropped(from, target);
}

} // namespace print
