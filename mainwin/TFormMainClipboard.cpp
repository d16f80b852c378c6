// The data clipboard commands: a branch of the tree with its items is
// copied into the clipboard folder of the program folder, and pasted from
// there below the selected node, in this or another running copy.
#include "InlineRuby.h"
#include "ItemImages.h"
#include "TFormMain.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "controls/edit/RubyStruct.h"
#include "core/DataClipboard.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QTreeWidgetItem>
#include <functional>
#include <set>

namespace mainwin {

// Copies the selected tree branch with its items into a clipboard folder and pastes it back as new
// items. Copy stores the editor, walks the branch in pre-order and hands core::WriteDataClipboard
// one level-and-text pair and one entry per node. Paste reads the clip and lets core::pasteNames
// choose titles clear of every node in the tree. It then appends a record with journal, label and
// icon for each item entry, and rebuilds the nesting from the stored levels with a stack of open
// nodes. The records are re-sorted by label, and the last pasted item becomes current.
QString TFormMain::dataClipboardFolder() const {
    return core::clipboardFolder(platform::ProgramFolder::root());
}

// Prefers the tree's current node and falls back to the node titled like the current record; it
// may return null when neither exists.
QTreeWidgetItem* TFormMain::selectedBranch() const {
    if (QTreeWidgetItem* node = m_treeView->currentItem())
        return node;
    return GetSelNodeByTitle_Tre(m_doc.Data.at(m_doc.CurIndex).Title);
}

bool TFormMain::DataCopyExecute() {
    QTreeWidgetItem* root = selectedBranch();
    if (!root)
        return false;
    // The editor's text and ruby go into the record first, so a copy never
    // takes a stale text.
    StoreSelData();
    const std::string div = m_textMain->GetRubyDiv();
    core::ClipBranch branch;
    // In the pre-order walk, each node adds its level and text to Tree and one entry to Entries,
    // so both lists run in parallel; a node whose text names no record becomes a folder entry.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int level) {
        const std::string text = platform::toCp932(node->text(0));
        branch.Tree.push_back({level, text});
        core::ClipEntry e;
        const int index = m_doc.indexOfTitle(text);
        e.Folder = index < 0;
        if (index >= 0) {
            const core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(index)];
            e.Item = d;
            // With ruby kept in side files, the copied text gets its side file's ruby joined in,
            // so the clip carries it.
            if (m_doc.RubyFileMode == 1)
                e.Item.Text = textWithSideFile(d.Text, d.RubyFile, div);
        }
        branch.Entries.push_back(std::move(e));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), level + 1);
    };
    // For example, root A with children B and D, and C under B, gives the levels A 0, B 1, C 2, D
    // 1.
    walk(root, 0);
    QString error;
    if (!core::WriteDataClipboard(dataClipboardFolder(), branch, &error)) {
        platform::tell(this, error, platform::Severity::Error);
        return false;
    }
    return true;
}

bool TFormMain::DataPasteExecute() {
    StopAutoScroll();
    const core::ClipReadResult r = core::ReadDataClipboard(dataClipboardFolder());
    if (!r.ok) {
        // An empty clipboard is reported as information, and other read failures as a warning.
        platform::tell(this, r.error,
                       r.empty ? platform::Severity::Information : platform::Severity::Warning);
        return false;
    }
    // Every node text in the tree, folders included and trimmed, counts as taken, so pasted names
    // avoid them.
    std::set<std::string> taken;
    for (const core::OutlineNode& n : outlineFromTree()) {
        const QString trimmed = platform::toUnicode(n.Text).trimmed();
        taken.insert(platform::toCp932(trimmed));
    }
    QString error;
    // names runs parallel to the clip's entries; an empty list means nothing can be pasted.
    const std::vector<std::string> names = core::pasteNames(r.branch, taken, &error);
    if (names.empty()) {
        platform::tell(this, error, platform::Severity::Warning);
        return false;
    }
    StoreSelData();
    // ViewsReady stays false while records and views are being added, and is set again at the end.
    m_doc.ViewsReady = false;
    const std::string div = m_textMain->GetRubyDiv();
    QTreeWidgetItem* target = selectedBranch();
    QList<QTreeWidgetItem*> stack;
    std::string lastTitle;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const core::ClipEntry& e = r.branch.Entries[i];
        int image = kFolderImage;
        if (!e.Folder) {
            core::Qyreth_Data d = e.Item;
            d.Title = names[i];
            image = std::max(0, ColorToIndex(static_cast<std::uint32_t>(d.Color)));
            m_doc.Data.push_back(std::move(d));
            const std::size_t index = m_doc.Data.size() - 1;
            // The journal is assigned by the new record's index, right after the record is
            // appended.
            m_doc.AssignNextJournal(index);
            core::Qyreth_Data& placed = m_doc.Data[index];
            // A text with ruby notation is split: the plain text stays in the record, and the ruby
            // goes to the new index's working side file.
            if (m_doc.RubyFileMode == 1 && GetRubyStructNum(placed.Text, div) > 0) {
                NotationResult n = RubyTextToRubyArr(placed.Text, div, 0, 0);
                placed.Text = std::move(n.plain);
                ::RubySaveToFile(m_doc.RuntimeRubyPath(index), n.records);
            }
            m_labelBox->CreateNewOne(
                placed.Title, static_cast<unsigned>(placed.LabelLeft),
                static_cast<unsigned>(placed.LabelTop), static_cast<unsigned>(placed.LabelHeight),
                static_cast<unsigned>(placed.LabelWidth), static_cast<std::uint32_t>(placed.Color),
                static_cast<unsigned>(std::clamp(placed.LineThick, 1, 3)));
            m_listView->AddItem(placed.Title, image, QPoint(placed.IconX, placed.IconY));
            lastTitle = placed.Title;
        }
        QTreeWidgetItem* node = newNode(names[i], image);
        // The level is clamped to the open stack, so a node goes at most one level below the
        // previous one; levels 0 then 2 put the second node at level 1, under the first.
        const int level = std::clamp(r.branch.Tree[i].Level, 0, static_cast<int>(stack.size()));
        stack.resize(level);
        // Level 0 nodes go under the selected node, or to the top level when there is none.
        if (level > 0)
            stack.last()->addChild(node);
        else if (target)
            target->addChild(node);
        else
            m_treeView->addTopLevelItem(node);
        stack << node;
    }
    SortDataByLabel();
    // The current record is found by title after SortDataByLabel; a paste of folders only leaves
    // CurIndex alone.
    if (!lastTitle.empty())
        m_doc.CurIndex = static_cast<std::uint32_t>(std::max(0, m_doc.indexOfTitle(lastTitle)));
    m_editorOwner.clear();
    ShowSelData(AllViews);
    m_doc.ViewsReady = true;
    markModified();
    return true;
}

} // namespace mainwin
