// The main window's item commands: titles, creating, renaming, colouring
// and deleting items, each kept in step across the board, the tree and the
// icon sheet.
#include "ItemImages.h"
#include "TFormMain.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/Parking.h"
#include "core/RubyFiles.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace mainwin {
namespace {

// Shown when a deletion would leave the document without items.
const QString kNoMoreDelete = QStringLiteral("これ以上削除できません.最低一つのデータが必要です.");

// True only when the user answers Yes.
bool retry(QWidget* parent, const QString& warning) {
    return platform::ask(parent, {warning, QString(), platform::Buttons::YesNo,
                                  platform::Severity::Warning}) == platform::Answer::Yes;
}

} // namespace

// Returns an empty string when no title was obtained. For a rename the box is prefilled with the
// selected folder's name, or otherwise with the current item's title.
std::string TFormMain::InputTitle(bool forRename) {
    QString text;
    if (forRename) {
        QTreeWidgetItem* node = m_treeView->currentItem();
        text = node && nodeImage(node) == kFolderImage ? node->text(0)
                                                       : platform::toUnicode(m_doc.current().Title);
    }
    if (!platform::inputBox(this, QStringLiteral("タイトル設定"),
                            QStringLiteral("タイトルを入力してください."), &text))
        return {};
    if (!text.isEmpty())
        return CheckTitle(forRename, text);
    // With untitled data allowed, an empty entry becomes a timestamp title, e.g. "0315_14：05：09"
    // for 14:05:09 on March 15, which then goes through the same checks.
    if (m_canNoTitleData)
        return CheckTitle(forRename,
                          QDateTime::currentDateTime().toString(QStringLiteral("MMdd_HH：mm：ss")));
    // Otherwise the user may try again, and a retry restarts the whole input recursively.
    if (retry(this, core::titleProblemMessage(core::TitleProblem::Empty)))
        return InputTitle(forRename);
    return {};
}

std::string TFormMain::CheckTitle(bool forRename, const QString& text) {
    std::string title;
    // checkTitleInput validates the text and fills title; a title that GetSelNodeByTitle_Tre finds
    // in the tree is treated as a duplicate.
    core::TitleProblem problem = core::checkTitleInput(text, &title);
    if (problem == core::TitleProblem::None && GetSelNodeByTitle_Tre(title))
        problem = core::TitleProblem::Duplicate;
    if (problem == core::TitleProblem::None)
        return title;
    // Any problem offers a retry through InputTitle, so the prefill is repeated for a rename.
    if (retry(this, core::titleProblemMessage(problem)))
        return InputTitle(forRename);
    return {};
}

int TFormMain::CreateNewData(const std::string& title) {
    // The editor is stored before cur is read, so the new item copies the current item's stored
    // geometry and colour.
    StoreSelData();
    const core::Qyreth_Data& cur = m_doc.current();
    core::Qyreth_Data item = m_doc.newItem(title);
    // The new label sits 20 units right of and below the current one, in the same colour.
    item.LabelLeft = cur.LabelLeft + 20;
    item.LabelTop = cur.LabelTop + 20;
    item.Color = cur.Color;
    m_doc.Data.push_back(std::move(item));
    m_doc.CurIndex = m_doc.DataCount() - 1;
    // d refers into Data and is used only before the sort; push_back can reallocate the vector, so
    // placed is fetched again afterwards through current().
    const core::Qyreth_Data& d = m_doc.Data.back();
    m_labelBox->CreateNewOne(
        d.Title, static_cast<unsigned>(d.LabelLeft), static_cast<unsigned>(d.LabelTop),
        static_cast<unsigned>(d.LabelHeight), static_cast<unsigned>(d.LabelWidth),
        static_cast<std::uint32_t>(d.Color), static_cast<unsigned>(d.LineThick));
    SortDataByLabel();
    m_doc.AssignNextJournal(m_doc.CurIndex);
    core::Qyreth_Data& placed = m_doc.current();
    // The item takes its label geometry as the board actually placed it.
    copyLabelGeometry(placed, m_labelBox->GetSelIndex()); // as the board placed it
    // The icon's position is read back from the list view and stored in the item.
    const int icon = m_listView->AddItem(placed.Title, std::max(0, ColorToIndex(placed.Color)));
    const QPoint at = m_listView->GetItemPosition(icon);
    placed.IconX = at.x();
    placed.IconY = at.y();
    m_listView->ClearSelection(icon);
    m_listView->SetSelected(icon, true);
    m_listView->SetItemFocused(icon);
    return static_cast<int>(m_doc.CurIndex);
}

int TFormMain::CreateNewDataByInput() {
    const std::string title = InputTitle(false);
    // -1 means the title input was cancelled or refused.
    return title.empty() ? -1 : CreateNewData(title);
}

void TFormMain::LblNewExecute() {
    StopAutoScroll();
    const int index = CreateNewDataByInput();
    if (index < 0) {
        platform::tell(this, QStringLiteral("新規作成できませんでした."));
        return;
    }
    const core::Qyreth_Data& d = m_doc.current();
    // ViewsReady stays false while the tree is changed and the new node is attached under the
    // selected node.
    m_doc.ViewsReady = false;
    m_treeView->moveNode(newNode(d.Title, std::max(0, ColorToIndex(d.Color))),
                         m_treeView->currentItem(), AttachMode::Add);
    ShowSelData(AllViews);
    markModified();
}

void TFormMain::TreAddItem(AttachMode place) {
    StopAutoScroll();
    QTreeWidgetItem* target = m_treeView->currentItem();
    // With no selected node nothing happens and no message is shown.
    if (!target)
        return; // the place is relative to the selected node
    const int index = CreateNewDataByInput();
    if (index < 0) {
        platform::tell(this, QStringLiteral("新規作成に失敗しました."));
        return;
    }
    const core::Qyreth_Data& d = m_doc.current();
    m_doc.ViewsReady = false;
    m_treeView->moveNode(newNode(d.Title, std::max(0, ColorToIndex(d.Color))), target, place);
    ShowSelData(AllViews);
    markModified();
}

void TFormMain::TreAddFolderExecute() {
    StopAutoScroll();
    if (!m_treeView->currentItem())
        return;
    // Folder names pass the same title checks as items, but no item data is created for them.
    const std::string name = InputTitle(false);
    if (name.empty()) {
        platform::tell(this, QStringLiteral("フォルダ作成に失敗しました."));
        return;
    }
    m_doc.ViewsReady = false;
    m_treeView->moveNode(newNode(name, kFolderImage), m_treeView->currentItem(), AttachMode::Add);
    // A folder has no item to show, so the flag is restored here without ShowSelData.
    m_doc.ViewsReady = true;
    markModified();
}

void TFormMain::TitleExecute() {
    StopAutoScroll();
    const std::string title = InputTitle(true);
    if (title.empty())
        return;
    QTreeWidgetItem* node = m_treeView->currentItem();
    m_doc.ViewsReady = false;
    // Renaming a folder only changes its node text.
    if (node && nodeImage(node) == kFolderImage) {
        node->setText(0, platform::toUnicode(title));
    } else {
        // The saved files move out under the old title first; if that fails, nothing is renamed
        // and ViewsReady is restored.
        if (!parkSavedText(m_doc.CurIndex)) {
            m_doc.ViewsReady = true;
            return;
        }
        core::Qyreth_Data& d = m_doc.current();
        // The tree node and icon are found by the old title, so both lookups must happen before
        // d.Title changes.
        QTreeWidgetItem* own = GetSelNodeByTitle_Tre(d.Title);
        const int icon = m_listView->FindCaption(d.Title);
        d.Title = title;
        m_labelBox->SetSelIndex(m_doc.CurIndex);
        m_labelBox->SetSelData_Title(title);
        if (own)
            own->setText(0, platform::toUnicode(title));
        if (icon >= 0)
            m_listView->SetCaption(icon, title);
    }
    ShowSelData(AllViews);
    markModified();
}

void TFormMain::SetSelDataColor(int colorIndex) {
    // Indices outside 0 to kItemColorCount-1 are ignored.
    if (colorIndex < 0 || colorIndex >= kItemColorCount)
        return;
    core::Qyreth_Data& d = m_doc.current();
    d.Color = static_cast<std::int32_t>(IndexToColor(colorIndex));
    m_labelBox->SetSelIndex(m_doc.CurIndex);
    m_labelBox->SetSelData_Col(static_cast<std::uint32_t>(d.Color));
    if (QTreeWidgetItem* node = GetSelNodeByTitle_Tre(d.Title)) {
        node->setIcon(0, itemImage(colorIndex));
        // The colour index is also kept in the node's UserRole+1 data next to its icon.
        node->setData(0, Qt::UserRole + 1, colorIndex);
    }
    const int icon = m_listView->FindCaption(d.Title);
    if (icon >= 0)
        m_listView->SetImageIndex(icon, colorIndex);
    ShowSelData(AllViews);
    markModified();
}

void TFormMain::SetSelDataThick(int thickness) {
    // Only thicknesses 1 to 3 are accepted.
    if (thickness < 1 || thickness > 3)
        return;
    core::Qyreth_Data& d = m_doc.current();
    d.LineThick = thickness;
    m_labelBox->SetSelIndex(m_doc.CurIndex);
    m_labelBox->SetSelData_Th(static_cast<unsigned>(thickness));
    ShowSelData(AllViews);
    markModified();
}

bool TFormMain::parkSavedText(std::size_t index) {
    // The saved files of an item that is deleted or renamed leave the
    // document folder for its Temp folder until the next save or a discard.
    const core::ParkResult r = core::MoveToTempDir(m_doc, index);
    // On failure the error is shown and nothing in the item is changed.
    if (!r.ok) {
        platform::tell(this, r.error, platform::Severity::Error);
        return false;
    }
    // Its working side file goes too: a later item of the old title must
    // not inherit it. The editor still holds the annotations of the
    // current item and stores them under its new title.
    if (!core::DeleteRuntimeRubyFile(m_doc, index))
        platform::reportError(this, QStringLiteral("：DeleteRubyFile"));
    // The item no longer names a side file, whether or not the deletion succeeded.
    m_doc.Data[index].RubyFile.clear();
    return true;
}

int TFormMain::DeleteSelData() {
    // The document keeps at least one item: refuse before changing anything.
    if (m_doc.DataCount() < 2)
        return -1;
    const std::size_t index = m_doc.CurIndex;
    if (!parkSavedText(index))
        return -1;
    // The title is copied because the erase below invalidates the item.
    const std::string title = m_doc.Data[index].Title;
    // The editor's owner is cleared when it names this item's URFile.
    if (m_editorOwner == m_doc.Data[index].URFile)
        m_editorOwner.clear(); // the editor's state goes with the item
    QFile::remove(m_doc.Data[index].URFile);
    m_doc.Data.erase(m_doc.Data.begin() + static_cast<std::ptrdiff_t>(index));
    const int selection = m_labelBox->DeleteOne(static_cast<unsigned>(index));
    const int icon = m_listView->FindCaption(title);
    if (icon >= 0)
        m_listView->DeleteItem(icon);
    // Returns the board's new selection, which callers use as the new current index.
    return selection;
}

// Counts the item nodes in the subtree, the node itself included. Example: a folder holding two
// items and a subfolder with one item gives 3.
int TFormMain::branchItemCount(QTreeWidgetItem* node) const {
    int n = nodeImage(node) == kFolderImage ? 0 : 1;
    for (int i = 0; i < node->childCount(); ++i)
        n += branchItemCount(node->child(i));
    return n;
}

void TFormMain::DeleteChildren(bool deleteMode, QTreeWidgetItem* node) {
    if (!deleteMode) {
        // The children take the deleted node's place and level, in order.
        QTreeWidgetItem* parent = node->parent();
        while (node->childCount() > 0) {
            QTreeWidgetItem* child = node->takeChild(0);
            // The node's index is taken again on each pass: each child goes in at the node's place
            // and pushes the node down, so the children keep their order.
            const int at =
                parent ? parent->indexOfChild(node) : m_treeView->indexOfTopLevelItem(node);
            if (parent)
                parent->insertChild(at, child);
            else
                m_treeView->insertTopLevelItem(at, child);
        }
        return;
    }
    // Only item data is deleted here; the child nodes stay in the tree until the caller deletes
    // the branch.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (child->childCount() > 0)
            DeleteChildren(true, child);
        if (nodeImage(child) == kFolderImage)
            continue;
        // Tree text is converted to CP932 to match stored titles; nodes without data are skipped.
        const int index = m_doc.indexOfTitle(platform::toCp932(child->text(0)));
        if (index < 0)
            continue;
        m_doc.CurIndex = static_cast<std::uint32_t>(index);
        m_labelBox->SetSelIndex(static_cast<unsigned>(index));
        const int next = DeleteSelData();
        // The board's new selection becomes the current item when the deletion succeeded.
        if (next >= 0)
            m_doc.CurIndex = static_cast<std::uint32_t>(next);
    }
}

void TFormMain::DeleteSelNode() {
    QTreeWidgetItem* node = m_treeView->currentItem();
    if (!node)
        return;
    // Every return below sets ViewsReady back to true.
    m_doc.ViewsReady = false;
    const bool isFolder = nodeImage(node) == kFolderImage;
    if (node->childCount() > 0) {
        const platform::Answer a = platform::ask(
            this,
            {QStringLiteral("選択されているタイトルは下位を持ちます。\r\n下位ごと削除しますか？"),
             QString(), platform::Buttons::YesNoCancel, platform::Severity::Question});
        if (a == platform::Answer::Cancel) {
            m_doc.ViewsReady = true;
            return;
        }
        // A whole branch is deleted only if it holds fewer items than the document. Example: a
        // branch with 3 items in a 3-item document is refused with a warning, and its children are
        // lifted instead.
        if (a == platform::Answer::Yes &&
            branchItemCount(node) < static_cast<int>(m_doc.DataCount())) {
            DeleteChildren(true, node);
        } else {
            if (a == platform::Answer::Yes)
                platform::tell(this, kNoMoreDelete, platform::Severity::Warning);
            DeleteChildren(false, node);
        }
    }
    // A folder has no item of its own to delete.
    if (!isFolder) {
        const int index = GetSelDataByTitle(platform::toCp932(node->text(0)));
        if (index < 0) {
            m_doc.ViewsReady = true;
            return;
        }
        m_doc.CurIndex = static_cast<std::uint32_t>(index);
        m_labelBox->SetSelIndex(static_cast<unsigned>(index));
        const int next = DeleteSelData();
        if (next < 0) {
            platform::tell(this, QStringLiteral("削除に失敗しました"), platform::Severity::Warning);
            m_doc.ViewsReady = true;
            return;
        }
        m_doc.CurIndex = static_cast<std::uint32_t>(next);
        SortDataByLabel();
    }
    // Deleting the node also deletes any child nodes still under it, since a QTreeWidgetItem
    // destroys its children.
    delete node;
    m_doc.ViewsReady = true;
}

void TFormMain::DataDeleteExecute() {
    StopAutoScroll();
    QTreeWidgetItem* node = m_treeView->currentItem();
    QString name;
    // A selected folder is deleted by name; otherwise the current item is deleted, and at least
    // two items must exist.
    if (node && nodeImage(node) == kFolderImage) {
        name = node->text(0);
    } else {
        if (m_doc.DataCount() < 2) {
            platform::tell(this, kNoMoreDelete, platform::Severity::Warning);
            return;
        }
        name = platform::toUnicode(m_doc.current().Title);
        node = GetSelNodeByTitle_Tre(m_doc.current().Title);
        if (!node)
            return;
        m_doc.ViewsReady = false;
        // The item's node is made current so that DeleteSelNode acts on it, with ViewsReady off so
        // the selection change is not acted on.
        m_treeView->setCurrentItem(node);
        m_doc.ViewsReady = true;
    }
    if (platform::ask(this, {name + QStringLiteral("を削除しますか？"), QString(),
                             platform::Buttons::YesNo, platform::Severity::Warning}) !=
        platform::Answer::Yes)
        return;
    // The editor is stored before deletion so any other item that stays keeps its edits.
    StoreSelData();
    DeleteSelNode();
    ShowSelData(AllViews);
    markModified();
}

} // namespace mainwin

namespace mainwin {

void TFormMain::MoveNextExecute() {
    StopAutoScroll();
    // refuseTreeMove can veto the move; the document is marked modified only when the node
    // actually moved.
    if (refuseTreeMove())
        return;
    QTreeWidgetItem* node = m_treeView->currentItem();
    m_doc.ViewsReady = false;
    const bool moved = m_treeView->moveNext(node);
    m_doc.ViewsReady = true;
    if (moved)
        markModified();
}

void TFormMain::MovePrevExecute() {
    StopAutoScroll();
    if (refuseTreeMove())
        return;
    QTreeWidgetItem* node = m_treeView->currentItem();
    m_doc.ViewsReady = false;
    const bool moved = m_treeView->movePrev(node);
    m_doc.ViewsReady = true;
    if (moved)
        markModified();
}

void TFormMain::TreeViewDragDrop(QTreeWidgetItem* node, QTreeWidgetItem* destination,
                                 AttachMode mode) {
    // A drop obeys the same refusal and marks the document modified only if moveNode reports a
    // move.
    if (refuseTreeMove())
        return;
    m_doc.ViewsReady = false;
    const bool moved = m_treeView->moveNode(node, destination, mode);
    m_doc.ViewsReady = true;
    if (moved)
        markModified();
}

} // namespace mainwin
