#pragma once
// The "文書リスト" tree: one node per document with one child per page,
// the page number as the child's text and a print mark as every node's
// icon. Pressing a node's icon toggles its mark (a document's together with
// its pages); page numbers can be edited in place; a document is dragged to
// a new place with its pages.

#include "print/PageList.h"

#include <QIcon>
#include <QTreeWidget>
#include <functional>

namespace print {

class PageListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit PageListView(QWidget* parent = nullptr);

    /// Rebuilds the list from the documents: all marked, numbered 1, 2, 3 …
    /// across all documents, expanded.
    void rebuild(const std::vector<PrintData>& documents);

    /// The page nodes in list order.
    std::vector<PageEntry> pages() const;
    /// Gives the page nodes, in list order, the texts and marks of pages.
    void setPages(const std::vector<PageEntry>& pages);

    bool isMarked(const QTreeWidgetItem* node) const;
    /// Toggles a node's mark; a document node passes it to its pages.
    void toggleMark(QTreeWidgetItem* node);

    /// The document a node stands for (a page node: its document), or -1.
    int documentOf(const QTreeWidgetItem* node) const;
    /// A page node's position among all page nodes, or -1 for a document node.
    int globalIndex(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* pageNode(int global) const;

    /// Moves document node from to just before document node before, with
    /// its pages and their marks; false when nothing moved.
    bool moveDocumentNode(int from, int before);

    /// What an edited page number falls back to when it is not a number.
    std::function<int()> currentPage = [] { return 0; };

Q_SIGNALS:
    /// A page node was selected.
    void pageSelected(int document, int global);
    /// A document was dropped before another one.
    void documentDropped(int from, int before);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setMark(QTreeWidgetItem* node, bool marked);
    void nodeChanged(QTreeWidgetItem* node, int column);
    int draggedDocument() const;

    QIcon m_marked;
    QIcon m_unmarked;
    bool m_filling = false;
};

} // namespace print
