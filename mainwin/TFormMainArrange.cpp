// Arranging the structure views: the label panel's typed coordinates and
// the three label arrangements, and the icon sheet's mouse, drag and sorts.
#include "ItemImages.h"
#include "TFormMain.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/ManuscriptCount.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

namespace mainwin {

// Lets the user arrange the label board and the icon sheet, and keeps the document's records in
// step with them. Typed memo values set the selected label; the records are then re-sorted by
// label, and the current record takes the label's geometry. Each label arrangement reorders the
// board and copies every label's geometry into the record at the same index, and the tree
// arrangement also reorders the records. A left click on an icon makes its item current and arms a
// drag; mouse moves shift the icon, and releasing or leaving the sheet stores that one icon's
// place in its record. The alphabetical icon sort touches no record, and the reset puts each icon
// back at its stored place.
void TFormMain::connectArrangeCommands() {
    for (QLineEdit* memo : m_memos) {
        // Enter commits the typed value through MemoXKeyPress, and the event filter lets this
        // window see the memo's focus changes.
        memo->setReadOnly(false);
        connect(memo, &QLineEdit::returnPressed, this, &TFormMain::MemoXKeyPress);
        memo->installEventFilter(this);
    }
    connect(action("SortLeft"), &QAction::triggered, this, &TFormMain::SortLeftExecute);
    connect(action("SortSeq"), &QAction::triggered, this, &TFormMain::SortSeqExecute);
    connect(action("SortTre"), &QAction::triggered, this, &TFormMain::SortTreExecute);
    connect(action("IconSort"), &QAction::triggered, this, &TFormMain::IconSortExecute);
    connect(action("IconSortReset"), &QAction::triggered, this, &TFormMain::IconSortResetExecute);
    for (const char* name : {"SortLeft", "SortSeq", "SortTre", "IconSort", "IconSortReset"})
        action(QString::fromLatin1(name))->setEnabled(true);
    connect(m_listView, &TListViewEx::OnMouseDown, this, &TFormMain::ListViewMouseDown);
    // The move and up handlers need only the position, so these adapters drop the buttons and
    // modifiers.
    connect(
        m_listView, &TListViewEx::OnMouseMove, this,
        [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { ListViewMouseMove(x, y); });
    connect(
        m_listView, &TListViewEx::OnMouseUp, this,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ListViewMouseUp(x, y); });
    connect(m_listView, &TListViewEx::OnMouseLeave, this, &TFormMain::ListViewMouseLeave);
}

bool TFormMain::memoLeft(QObject* watched, QEvent* event) {
    // Leaving a memo without Enter puts the label's present values back.
    if (event->type() != QEvent::FocusOut)
        return false;
    // Returning true consumes the focus-out for any memo; events of other watched objects pass on.
    for (QLineEdit* memo : m_memos)
        if (watched == memo) {
            showLabelPanel();
            return true;
        }
    return false;
}

void TFormMain::MemoXKeyPress() {
    // A value that is not a number, or is negative, keeps the present one;
    // sizes are at least the smallest label.
    auto typed = [this](int memo, int present, int least) {
        bool ok = false;
        // Surrounding spaces are trimmed before parsing, and empty or non-numeric text makes toInt
        // fail.
        const int v = m_memos[static_cast<std::size_t>(memo)]->text().trimmed().toInt(&ok);
        // For example, "-5" or "abc" keeps the present value, and a height typed below
        // kMinLabelSize is raised to kMinLabelSize.
        return ok && v >= 0 ? std::max(v, least) : present;
    };
    // The present values are read before any is set; left and top are set
    // first, so that height and width apply at the new place.
    const int x = typed(0, m_labelBox->GetSelData_X(), 0);
    const int y = typed(1, m_labelBox->GetSelData_Y(), 0);
    const int h = typed(2, m_labelBox->GetSelData_H(), core::kMinLabelSize);
    const int w = typed(3, m_labelBox->GetSelData_W(), core::kMinLabelSize);
    m_labelBox->SetSelData_X(static_cast<unsigned>(x));
    m_labelBox->SetSelData_Y(static_cast<unsigned>(y));
    m_labelBox->SetSelData_H(static_cast<unsigned>(h));
    m_labelBox->SetSelData_W(static_cast<unsigned>(w));
    SortDataByLabel();
    // The record takes the values the label box reports back, not the typed ones, and
    // m_doc.current() is looked up only after SortDataByLabel.
    core::Qyreth_Data& d = m_doc.current();
    d.LabelLeft = m_labelBox->GetSelData_X();
    d.LabelTop = m_labelBox->GetSelData_Y();
    d.LabelHeight = m_labelBox->GetSelData_H();
    d.LabelWidth = m_labelBox->GetSelData_W();
    ShowSelData(AllViews);
    markModified();
}

// Copies each label's geometry into the record at the same index, so it relies on the board's
// labels being in record order; the loop stops at the shorter of the two lists.
void TFormMain::labelsToRecords() {
    const std::vector<Label_Data>& labels = m_labelBox->Board().Labels();
    for (std::size_t i = 0; i < m_doc.Data.size() && i < labels.size(); ++i) {
        core::Qyreth_Data& d = m_doc.Data[i];
        d.LabelLeft = labels[i].left;
        d.LabelTop = labels[i].top;
        d.LabelHeight = labels[i].height();
        d.LabelWidth = labels[i].width();
    }
    showLabelPanel();
    markModified();
}

void TFormMain::SortLeftExecute() {
    m_labelBox->SortLeft();
    labelsToRecords();
}

void TFormMain::SortSeqExecute() {
    m_labelBox->SortSeq();
    labelsToRecords();
}

// The titles of every non-folder tree node, in tree order and converted to CP932, go to the label
// box, which arranges the labels and fills order.
void TFormMain::SortTreExecute() {
    std::vector<std::string> titles;
    for (QTreeWidgetItemIterator it(m_treeView); *it; ++it)
        if (nodeImage(*it) != kFolderImage)
            titles.push_back(platform::toCp932((*it)->text(0)));
    std::vector<int> order;
    m_labelBox->SortTre(titles, order);
    // order[k] is the old index of the record that goes to place k. For example, order {2,0,1}
    // with CurIndex 0 gives records {2,0,1} and CurIndex 1. The records move only when order names
    // as many entries as there are records.
    if (order.size() == m_doc.Data.size()) {
        // The records follow their labels; the current item stays current.
        std::vector<core::Qyreth_Data> sorted;
        sorted.reserve(order.size());
        std::uint32_t current = m_doc.CurIndex;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto from = static_cast<std::size_t>(order[k]);
            if (from == m_doc.CurIndex)
                current = static_cast<std::uint32_t>(k);
            // Each old index is moved from once, so order is expected to hold every index exactly
            // once.
            sorted.push_back(std::move(m_doc.Data[from]));
        }
        m_doc.Data = std::move(sorted);
        m_doc.CurIndex = current;
    }
    // The arranged geometry is then copied by index into the records, which by now are in label
    // order.
    labelsToRecords();
}

// Does nothing when no icon carries the current title.
void TFormMain::selectCurrentIcon() {
    const int icon = m_listView->FindCaption(m_doc.current().Title);
    if (icon >= 0)
        m_listView->SetSelected(icon, true);
}

void TFormMain::ListViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                                  int y) {
    // When virtualIconClick takes the click, no selection or drag happens here.
    if (virtualIconClick(button, x, y))
        return;
    // A right click ends any drag, reselects the current item's icon and opens the icon menu at
    // the click, mapped from viewport to screen coordinates.
    if (button == Qt::RightButton) {
        m_iconDrag = false;
        selectCurrentIcon();
        popUp(m_menuIconEdit, m_listView->viewport()->mapToGlobal(QPoint(x, y)));
        return;
    }
    const int icon = m_listView->GetItemAt(x, y);
    // A click on empty space leaves the selection alone unless the selection is now empty.
    if (icon < 0) {
        // One icon always stays selected.
        if (m_listView->GetSelCount() == 0) {
            m_iconDrag = false;
            selectCurrentIcon();
        }
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // An icon whose caption names no record is ignored.
    const int index = GetSelDataByTitle(m_listView->GetCaption(icon));
    if (index < 0)
        return;
    // Shift adds the icon to the selection and arms no drag; a plain click keeps only this icon
    // selected.
    const bool shift = modifiers & Qt::ShiftModifier;
    if (!shift)
        m_listView->ClearSelection(icon);
    m_listView->SetSelected(icon, true);
    // The editor is stored before CurIndex moves, so its contents go to the item that was current.
    StoreSelData();
    m_doc.CurIndex = static_cast<std::uint32_t>(index);
    // The icon sheet already shows the click, so only the board and the tree are refreshed.
    ShowSelData(BoardAndTree);
    m_iconDrag = !shift;
    m_iconDragged = icon;
    m_iconMoved = false;
    // Drag moves are measured from this point.
    m_iconLast = QPoint(x, y);
}

// Moves the dragged icon by the mouse travel since the last point; nothing happens unless a drag
// is armed and the icon is still selected.
void TFormMain::moveDraggedIcon(int x, int y) {
    if (!m_iconDrag || !m_listView->IsSelected(m_iconDragged))
        return;
    const QPoint travel = QPoint(x, y) - m_iconLast;
    m_iconLast = QPoint(x, y);
    // No travel leaves m_iconMoved alone, so a click without motion stores nothing.
    if (travel.isNull())
        return;
    // The sheet keeps icons at or right of and below its origin.
    QPoint at = m_listView->GetItemPosition(m_iconDragged) + travel;
    // For example, last (10,10) and now (14,7) give a travel of (4,-3); an icon at (2,1) would go
    // to (6,-2) and is kept at (6,0).
    at = QPoint(std::max(0, at.x()), std::max(0, at.y()));
    m_listView->SetItemPosition(m_iconDragged, at);
    m_iconMoved = true;
}

void TFormMain::ListViewMouseMove(int x, int y) {
    moveDraggedIcon(x, y);
}

// Ends the drag in every case, and writes to the document only when the icon actually moved.
void TFormMain::storeDraggedIcon() {
    m_iconDrag = false;
    if (!m_iconMoved)
        return;
    m_iconMoved = false;
    // Only the dragged icon's place is stored: the others may stand where
    // an alphabetical arrangement put them, which the document does not keep.
    const int index = m_doc.indexOfTitle(m_listView->GetCaption(m_iconDragged));
    if (index < 0)
        return;
    const QPoint at = m_listView->GetItemPosition(m_iconDragged);
    core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(index)];
    d.IconX = at.x();
    d.IconY = at.y();
    markModified();
}

void TFormMain::ListViewMouseUp(int x, int y) {
    if (!m_iconDrag)
        return;
    // The release point is applied before storing, so the last bit of travel is kept.
    moveDraggedIcon(x, y);
    storeDraggedIcon();
}

void TFormMain::ListViewMouseLeave() {
    // Leaving the sheet mid-drag stores the icon where the last move left it.
    if (m_iconDrag)
        storeDraggedIcon();
}

void TFormMain::IconSortExecute() {
    // Only the icons move; IconX and IconY in the records stay, so IconSortResetExecute can put
    // the icons back.
    m_listView->AlphaSort();
}

void TFormMain::IconSortResetExecute() {
    for (int icon = 0; icon < m_listView->GetCount(); ++icon) {
        const int index = GetSelDataByTitle(m_listView->GetCaption(icon));
        // A caption that finds no record gives -1, which std::max turns into record 0.
        const core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(std::max(0, index))];
        m_listView->SetItemPosition(icon, QPoint(d.IconX, d.IconY));
    }
}

} // namespace mainwin
