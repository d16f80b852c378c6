/*
 * A QTreeWidget that shows InfoItems one per row and edits them in place. setItems builds the tree
 * nodes on its first call from each item's parent index; later calls only refresh the texts. A
 * left click on the already selected row calls openEditor, which places a QComboBox or QLineEdit
 * over the row, just right of the bare label. commitEditor passes the editor's value to the commit
 * callback, then closeEditor restores the row text from m_items. m_edited records the open row,
 * and m_committing stops nested commits when the editor's own signals call back in.
 */
#include "InfoTreeView.h"

#include "platform/Colors.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace print {
namespace {

// The ruby colour's item carries its colour here.
constexpr int kSwatchRole = Qt::UserRole + 1;
// Where an item's text starts inside its row.
constexpr int kTextInset = 4;

// Draws the ruby colour's swatch: a 30 x 12 rectangle with a white outline,
// 2 pixels right of the label and 2 pixels below the item's top.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The default painting comes first; the swatch is then drawn over it, only for rows that carry
    // kSwatchRole data.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant colour = index.data(kSwatchRole);
        if (!colour.isValid())
            return;
        // The swatch is placed from the width of the row's shown text. On the colour row that text
        // is the bare label, because its value is empty.
        const int x = option.rect.left() + kTextInset +
                      option.fontMetrics.horizontalAdvance(index.data().toString()) + 2;
        // Saving and restoring the painter keeps the white pen and the swatch brush from leaking
        // into later rows.
        painter->save();
        painter->setPen(Qt::white);
        painter->setBrush(colour.value<QColor>());
        painter->drawRect(QRect(x, option.rect.top() + 2, 30, 12));
        painter->restore();
    }
};

} // namespace

InfoTreeView::InfoTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeViewInfo"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No built-in edit trigger is set, so editing happens only through openEditor. The delegate is
    // parented to the view.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setItemDelegate(new SwatchDelegate(this));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
}

void InfoTreeView::setItems(const std::vector<InfoItem>& items, unsigned rubyColour) {
    // An empty m_nodes marks the first call. Only that call creates nodes, so later calls must
    // keep the same items in the same order.
    const bool first = m_nodes.empty();
    m_items = items;
    if (first) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int parent = items[i].parent;
            // A child row's parent must come earlier in items, because m_nodes[parent] has to
            // exist already when the child is created.
            auto* node = parent < 0
                             ? new QTreeWidgetItem(this)
                             : new QTreeWidgetItem(m_nodes[static_cast<std::size_t>(parent)]);
            m_nodes.push_back(node);
        }
        expandAll();
    }
    // The loop is bounded by both sizes, so a longer items vector never indexes past the nodes.
    for (std::size_t i = 0; i < items.size() && i < m_nodes.size(); ++i) {
        if (static_cast<int>(i) == m_edited)
            continue; // the open editor's item keeps its bare label
        m_nodes[i]->setText(0, items[i].text());
        // The swatch colour is refreshed on every call, so a committed colour change shows once
        // the window passes the items back in.
        if (items[i].editor == InfoEditor::Colour)
            m_nodes[i]->setData(0, kSwatchRole, platform::toQColor(rubyColour));
    }
}

QTreeWidgetItem* InfoTreeView::node(int index) const {
    // Any index out of range, including -1 when no editor is open, gives nullptr.
    return index >= 0 && index < static_cast<int>(m_nodes.size())
               ? m_nodes[static_cast<std::size_t>(index)]
               : nullptr;
}

QWidget* InfoTreeView::editor() const {
    if (m_list)
        return m_list;
    return m_box;
}

int InfoTreeView::labelWidth(int index) const {
    // The index is not range-checked here; callers pass the index of a row that exists.
    return fontMetrics().horizontalAdvance(m_items[static_cast<std::size_t>(index)].label);
}

void InfoTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    // This is read before the base handler moves the selection, so only a press on the row that
    // was already current and selected opens an editor.
    const bool wasSelected = hit != nullptr && hit == currentItem() && hit->isSelected();
    // Any open editor is committed before the click changes the selection.
    commitEditor();
    QTreeWidget::mousePressEvent(event);
    if (!wasSelected || event->button() != Qt::LeftButton)
        return;
    const auto at = std::find(m_nodes.begin(), m_nodes.end(), hit);
    if (at != m_nodes.end())
        openEditor(static_cast<int>(at - m_nodes.begin()));
}

// openEditor commits any other open editor first. Rows with InfoEditor::None, and rows that
// mayEdit turns down, stay closed.
void InfoTreeView::openEditor(int index) {
    commitEditor();
    QTreeWidgetItem* item = node(index);
    if (item == nullptr)
        return;
    const InfoItem& info = m_items[static_cast<std::size_t>(index)];
    if (info.editor == InfoEditor::None)
        return;
    if (mayEdit && !mayEdit(index))
        return;
    setCurrentItem(item);
    if (info.editor == InfoEditor::Colour) {
        // The colour dialog is the editor: the window opens it.
        if (commit)
            commit(index, QString(), -1);
        return;
    }
    m_edited = index;
    // Only the label is shown while editing, so the editor appears to take the place of the value.
    item->setText(0, info.label);
    const QRect row = visualItemRect(item);
    const int x = row.left() + kTextInset + labelWidth(index);
    if (info.editor == InfoEditor::List) {
        m_list = new QComboBox(viewport());
        m_list->setObjectName(QStringLiteral("InfoList"));
        m_list->addItems(info.choices);
        // setCurrentIndex does not emit `activated`, so preselecting the current choice does not
        // commit it.
        m_list->setCurrentIndex(info.chosen);
        const int w = fontMetrics().horizontalAdvance(m_list->currentText()) + 20;
        // The list is as wide as its current text plus 20, but never narrower than the combo box's
        // minimum size hint.
        m_list->setGeometry(x, row.top(), std::max(w, m_list->minimumSizeHint().width()),
                            row.height());
        connect(m_list, &QComboBox::activated, this, [this] { commitEditor(); });
        m_list->show();
        m_list->setFocus();
        return;
    }
    // A text box as wide as its text, at least 30 pixels, growing as one types.
    m_box = new QLineEdit(info.editor == InfoEditor::Group ? QString() : info.value, viewport());
    m_box->setObjectName(QStringLiteral("InfoBox"));
    // x and row are captured by value, so the box keeps its place as it grows. Its width is the
    // text width plus 12, at least 30.
    auto fit = [this, x, row] {
        const int w = m_box->fontMetrics().horizontalAdvance(m_box->text()) + 12;
        m_box->setGeometry(x, row.top(), std::max(30, w), row.height());
    };
    fit();
    connect(m_box, &QLineEdit::textChanged, this, fit);
    connect(m_box, &QLineEdit::editingFinished, this, [this] { commitEditor(); });
    m_box->show();
    m_box->setFocus();
    m_box->selectAll();
}

void InfoTreeView::commitEditor() {
    // This returns when no editor is open, or when a commit is already running further up the
    // stack.
    if (m_edited < 0 || m_committing)
        return;
    m_committing = true;
    const int index = m_edited;
    // Whether taken or refused, the items then show what the format holds.
    if (m_items[static_cast<std::size_t>(index)].editor != InfoEditor::Group && commit) {
        // The callback's result is not used here. Either way, closeEditor shows whatever m_items
        // holds by the time it runs.
        if (m_list)
            commit(index, m_list->currentText(), m_list->currentIndex());
        else if (m_box)
            commit(index, m_box->text(), -1);
    }
    closeEditor();
    m_committing = false;
}

void InfoTreeView::closeEditor() {
    const int index = m_edited;
    // m_edited is cleared first, so a setItems call made from here on updates this row too.
    m_edited = -1;
    // A committed value shows as the format now holds it (the window has
    // refreshed the items); a refused one shows the former text.
    if (QTreeWidgetItem* item = node(index))
        item->setText(0, m_items[static_cast<std::size_t>(index)].text());
    for (QWidget* w : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_box)}) {
        if (w == nullptr)
            continue;
        w->hide();
        // deleteLater is used because this can run inside the editor's own `activated` or
        // `editingFinished` signal.
        w->deleteLater();
    }
    m_list = nullptr;
    m_box = nullptr;
    // Focus goes back to the tree once the editor is gone.
    setFocus();
}

} // namespace print
