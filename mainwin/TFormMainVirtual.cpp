// The virtual bulk display of the main window: several items' texts joined
// in the editor behind title paragraphs (levels 2 to 4), split back into
// their items whenever a reader needs the texts, and level 1, which only
// lets the arrow keys step from one item to the next.
//
// While a joining level is on, the editor's journal is the joined text's
// own, no record receives the joined text, and the caret decides which
// item is current.

#include "InlineRuby.h"
#include "ItemImages.h"
#include "TFormMain.h"

#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "controls/edit/RubyStruct.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace mainwin {
namespace {

// Runs the virtual display's level switching and upkeep. VELvExecute either flips the level-1 flag
// or sends a joining level to EnterLevel or LeaveLevel. virtualOrder picks the record indexes, and
// treeFolded joins their texts into the editor under a fresh journal. Each edit bumps m_joinStamp
// through virtualTextChange, and SplitBack passes the editor's paragraphs to m_join and writes the
// changed items back into their records, moving notation into side files when the saved mode asks
// for it. The caret, icon clicks and tree folds move CurIndex; other views are then moved with
// ViewsReady cleared.
const QString kOneTextOpen =
    QStringLiteral("最低一つのテキストデータが開かれている必要があります.");

// Commands that would change the set or the order of the items, disabled
// while a joining level is on.
const char* const kRestricted[] = {
    "FindAll",          "ReplaceAll",    "DataFind",   "Property",    "LblNew",    "Title",
    "DataCopy",         "DataPaste",     "DataDelete", "SortLeft",    "SortSeq",   "SortTre",
    "IconSort",         "IconSortReset", "TreAdd",     "TreAddFirst", "TreInsert", "TreAddChild",
    "TreAddChildFirst", "TreAddFolder",  "MoveNext",   "MovePrev"};

// The editor's paragraphs as a split reads them, in place.
class EditorParagraphs final : public JoinedParagraphs {
public:
    // Holds only a reference to the editor, so an instance must not outlive it; SplitBack builds
    // one as a temporary for a single split.
    explicit EditorParagraphs(const TSEdit& editor) : m_editor(editor) {}
    int Count() const override { return m_editor.Model().ParagraphCount(); }
    bool IsTitle(int p) const override { return m_editor.Model().GetFlagTitle(p); }
    std::string_view Text(int p, std::string& scratch) const override {
        return m_editor.GetRubyParagraph(p, scratch);
    }

private:
    const TSEdit& m_editor;
};

} // namespace

// Each VELv action becomes checkable and calls VELvExecute with its level; editor key presses
// reach Lv1Key only while m_lv1 is set.
void TFormMain::connectVirtualCommands() {
    for (int level = 1; level <= 4; ++level) {
        QAction* a = action(QStringLiteral("VELv%1").arg(level));
        a->setCheckable(true);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, level] { VELvExecute(level); });
    }
    connect(m_textMain, &TSEdit::OnKeyDown, this, [this](TSEdit*, int key, Qt::KeyboardModifiers) {
        if (m_lv1)
            Lv1Key(key);
    });
    // Level 4: the icon selection is the joined set and does not change.
    connect(
        m_listView, &TListViewEx::OnChanging, this,
        [this](int, bool* allow) {
            // The direct connection runs this before the emitter reads allow back, so the refusal
            // takes effect; with ViewsReady cleared, the window's own selection changes still
            // pass.
            if (m_doc.ViewsReady && m_virtualLevel == 4)
                *allow = false;
        },
        Qt::DirectConnection);
    // treeFoldAllowed decides whether a fold may happen; a fold that does happen rebuilds the
    // joined text through treeFolded.
    m_treeView->FoldGuard = [this](QTreeWidgetItem* node, bool expand) {
        return treeFoldAllowed(node, expand);
    };
    connect(m_treeView, &QTreeWidget::itemExpanded, this, [this] { treeFolded(); });
    connect(m_treeView, &QTreeWidget::itemCollapsed, this, [this] { treeFolded(); });
}

// Level 1 is a separate toggle while levels 2 to 4 exclude each other, so the check marks are
// rebuilt from state after every attempt, including refused ones where a triggered action had
// already flipped its own mark.
void TFormMain::checkLevelActions() {
    action("VELv1")->setChecked(m_lv1);
    for (int level = 2; level <= 4; ++level)
        action(QStringLiteral("VELv%1").arg(level))->setChecked(m_virtualLevel == level);
}

// Turning level 1 on first leaves any joining level, and if that split is refused nothing changes.
// Picking the active joining level again leaves it; picking another enters it, and EnterLevel
// leaves the old one and clears level 1.
void TFormMain::VELvExecute(int level) {
    if (level == 1) {
        if (!m_lv1 && m_virtualLevel >= 2 && !LeaveLevel()) {
            checkLevelActions();
            return;
        }
        m_lv1 = !m_lv1;
        m_lv1Counter = 0;
    } else if (m_virtualLevel == level) {
        LeaveLevel();
    } else {
        EnterLevel(level);
    }
    checkLevelActions();
}

// Returns record indexes in joined order, empty for a level outside 2 to 4 or when nothing
// qualifies; level 2 with three records gives 0, 1, 2.
std::vector<int> TFormMain::virtualOrder(int level) const {
    std::vector<int> order;
    if (level == 2) {
        for (int i = 0; i < static_cast<int>(m_doc.DataCount()); ++i)
            order.push_back(i);
    } else if (level == 3) {
        // Pre-order over the visible tree: an item node counts, a folder
        // does not, and nothing below a collapsed node.
        std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* n) {
            if (nodeImage(n) != kFolderImage) {
                // A node whose title matches no record adds nothing, but its children are still
                // walked if it is expanded.
                const int index = m_doc.indexOfTitle(platform::toCp932(n->text(0)));
                if (index >= 0)
                    order.push_back(index);
            }
            if (n->isExpanded())
                for (int i = 0; i < n->childCount(); ++i)
                    walk(n->child(i));
        };
        for (int i = 0; i < m_treeView->topLevelItemCount(); ++i)
            walk(m_treeView->topLevelItem(i));
    } else if (level == 4) {
        // Selected icons in reading order: rows by y, within a row by x.
        struct Place {
            int y, x, index;
        };
        std::vector<Place> places;
        for (int icon = 0; icon < m_listView->GetCount(); ++icon) {
            if (!m_listView->IsSelected(icon))
                continue;
            const int index = m_doc.indexOfTitle(m_listView->GetCaption(icon));
            if (index < 0)
                continue;
            const QPoint at = m_listView->GetItemPosition(icon);
            places.push_back({at.y(), at.x(), index});
        }
        // The stable sort keeps list order for icons at the same spot; icons at (y 0, x 80), (0,
        // 10) and (40, 0) come out as x 10, x 80, then the y 40 one.
        std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        for (const Place& p : places)
            order.push_back(p.index);
    }
    return order;
}

// --- entering and leaving --------------------------------------------------------------------

bool TFormMain::EnterLevel(int level) {
    // Returns false for a bad level, a refused split of the previous level, or an empty order.
    // Autosave and autoscroll stop while the join is built, and every later return restarts
    // autosave.
    if (level < 2 || level > 4)
        return false;
    m_timerAutoSave->stop();
    StopAutoScroll();
    m_lv1 = false;
    m_lv1Counter = 0;
    if (m_virtualLevel >= 2) {
        if (!LeaveLevel()) {
            restartAutoSave();
            return false;
        }
    } else {
        // With no joining level active the editor still belongs to the current record, so its text
        // is stored there before the join replaces it.
        StoreSelData();
    }
    const std::vector<int> order = virtualOrder(level);
    if (order.empty()) {
        platform::tell(this, kOneTextOpen, platform::Severity::Warning);
        restartAutoSave();
        return false;
    }
    // Side-file ruby goes into the joined text as notation; the records
    // keep their side files until a split finds an item changed.
    m_rubyModeSaved = m_doc.RubyFileMode == 1;
    m_virtualLevel = level;
    setRestricted(true);
    m_doc.ViewsReady = false;
    // The current item is kept if it is joined; otherwise the first joined item becomes current,
    // so the caret can be placed on it.
    if (std::find(order.begin(), order.end(), static_cast<int>(m_doc.CurIndex)) == order.end())
        m_doc.CurIndex = static_cast<std::uint32_t>(order.front());
    treeFolded(); // builds the joined text
    m_doc.ViewsReady = true;
    restartAutoSave();
    return true;
}

// Builds the joined text of the level's items from their records, with a
// fresh journal: undo never reaches back before the text was built.
void TFormMain::treeFolded() {
    // m_folding makes a nested call return at once while a rebuild is running.
    if (m_virtualLevel < 2 || m_folding)
        return;
    // If pending edits cannot be split back, returning here keeps the old joined text rather than
    // losing them.
    if (m_join.Active() && !SplitBack())
        return; // the old text stays, and the record made for it
    m_folding = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // ViewsReady is saved and cleared for the rebuild and restored just before the caret is
    // placed.
    const bool ready = m_doc.ViewsReady;
    m_doc.ViewsReady = false;
    const std::vector<int> order = virtualOrder(m_virtualLevel);
    const std::string div = m_textMain->GetRubyDiv();
    std::vector<JoinPart> parts;
    parts.reserve(order.size());
    for (int i : order) {
        const core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(i)];
        parts.push_back(
            {d.Title, m_rubyModeSaved ? textWithSideFile(d.Text, d.RubyFile, div) : d.Text});
    }
    m_textMain->SetRubyList(m_join.Join(std::move(parts)), true);
    // Zero marks the loaded text as the baseline; virtualTextChange counts edits from here, and
    // the stamp goes to SplitFrom and Commit.
    m_joinStamp = 0;

    // Each join gets a new journal number whose file is removed first, so no earlier undo records
    // carry over; m_editorOwner now names the joined journal instead of a record.
    m_doc.URNumber += 1;
    m_joinedJournal = m_doc.journalPath(m_doc.URNumber);
    QFile::remove(m_joinedJournal);
    m_textMain->SetURFile(m_joinedJournal);
    m_textMain->SetURState({});
    m_doc.ResetJournalStates(m_doc.URNumber);
    m_editorOwner = m_joinedJournal;
    ShowUndoRedoCount();
    if (m_join.PositionOf(m_doc.current().Title) < 0 && !order.empty())
        m_doc.CurIndex = static_cast<std::uint32_t>(order.front());
    m_doc.ViewsReady = ready;
    ShowCurrentInJoined();
    QApplication::restoreOverrideCursor();
    m_folding = false;
}

// Returns true when no joining level is on, and false if the split is refused, in which case the
// join stays as it was.
bool TFormMain::LeaveLevel() {
    if (m_virtualLevel < 2)
        return true;
    if (!SplitBack())
        return false;
    dropVirtualDisplay();
    // The current item alone, with its own journal (numbers zero since the join).
    ShowSelData(AllViews);
    return true;
}

// Discards the join without splitting, so callers must split first; it restores the restricted
// commands and deletes the joined journal file.
void TFormMain::dropVirtualDisplay() {
    if (m_virtualLevel < 2)
        return;
    m_virtualLevel = 0;
    m_join.Clear();
    m_rubyModeSaved = false;
    setRestricted(false);
    m_editorOwner.clear();
    if (!m_joinedJournal.isEmpty())
        QFile::remove(m_joinedJournal);
    m_joinedJournal.clear();
    checkLevelActions();
}

// Level 1 is turned off whatever happens; the result is false only when a refused split keeps the
// joining level.
bool TFormMain::leaveVirtualDisplay() {
    m_lv1 = false;
    m_lv1Counter = 0;
    const bool left = LeaveLevel();
    checkLevelActions();
    return left;
}

// On join each restricted action's enabled state is remembered and then cleared; on leave it is
// restored, and an action with nothing remembered keeps its current state. Edit menus follow the
// active view: 0 label, 1 tree, 2 icons.
void TFormMain::setRestricted(bool joined) {
    for (const char* name : kRestricted) {
        QAction* a = action(QString::fromLatin1(name));
        if (!a)
            continue;
        if (joined) {
            m_restrictedWas.insert(a->objectName(), a->isEnabled());
            a->setEnabled(false);
        } else {
            a->setEnabled(m_restrictedWas.value(a->objectName(), a->isEnabled()));
        }
    }
    if (!joined)
        m_restrictedWas.clear();
    m_menuLabelEdit->setEnabled(!joined && activeView() == 0);
    m_menuTreeEdit->setEnabled(!joined && activeView() == 1);
    m_menuIconEdit->setEnabled(!joined && activeView() == 2);
    m_comboBoxLThick->setEnabled(!joined);
    for (QLineEdit* memo : m_memos)
        memo->setEnabled(!joined);
    m_labelBox->SetLocked(joined);
}

// --- splitting -------------------------------------------------------------------------------

bool TFormMain::storeForReaders(bool quiet) {
    // Brings record texts up to date before they are read: a split while joined, otherwise the
    // editor is stored into the current record. quiet makes a mismatch return false without
    // asking.
    if (m_virtualLevel >= 2)
        return SplitBack(quiet);
    StoreSelData();
    return true;
}

// Returns true when nothing is joined or nothing changed. On a mismatch, quiet returns false, and
// otherwise only Ok goes on to write whatever the split produced.
bool TFormMain::SplitBack(bool quiet) {
    if (m_virtualLevel < 2 || !m_join.Active())
        return true;
    const SplitResult r = m_join.SplitFrom(m_joinStamp, EditorParagraphs(*m_textMain));
    if (r.status == SplitStatus::Unchanged)
        return true;
    if (r.status == SplitStatus::Mismatch) {
        if (quiet)
            return false;
        const QString text =
            QStringLiteral("致命的なエラー:VirtualEditLv%1DataMainSet.\r\n"
                           "データが一部消去される可能性があります。\r\n"
                           "「キャンセル」を押せば元の画面に戻りますので、\r\n"
                           "大切な文書はコピーしてメモ帳などに保存することをお勧めします.")
                .arg(m_virtualLevel);
        if (platform::ask(this, {text, QString(), platform::Buttons::OkCancel,
                                 platform::Severity::Error}) != platform::Answer::Ok)
            return false;
    }
    const std::string div = m_textMain->GetRubyDiv();
    for (const auto& [position, text] : r.changed) {
        // Changed parts are matched to records by title; a title with no record is skipped.
        const int index = m_doc.indexOfTitle(m_join.Title(position));
        if (index < 0)
            continue;
        core::Qyreth_Data& d = m_doc.Data[static_cast<std::size_t>(index)];
        if (!m_rubyModeSaved || GetRubyStructNum(text, div) == 0) {
            d.Text = text;
            // A side file the item had now holds no annotations.
            if (m_rubyModeSaved && !d.RubyFile.isEmpty())
                ::RubySaveToFile(m_doc.RuntimeRubyPath(static_cast<std::size_t>(index)), {},
                                 nullptr);
            continue;
        }
        // Side-file mode: the notation goes back into the item's working side file.
        NotationResult n = RubyTextToRubyArr(text, div, 0, 0);
        QString error;
        const QString path = m_doc.workingRubyPath(d.Title);
        if (!::RubySaveToFile(path, n.records, &error)) {
            // Nothing is lost: the text keeps its notation.
            platform::tell(this, error + QStringLiteral("\r\n") + path, platform::Severity::Error);
            d.Text = text;
            continue;
        }
        m_doc.RuntimeRubyPath(static_cast<std::size_t>(index));
        d.Text = std::move(n.plain);
    }
    // Commit takes the current stamp, so the next split compares against the text as it now
    // stands.
    m_join.Commit(r, m_joinStamp);
    return true;
}

// --- following the caret ---------------------------------------------------------------------

int TFormMain::joinedTitleParagraph(int position) const {
    // Finds the title paragraph at a zero-based position, e.g. position 2 is the third one, and
    // returns -1 if there are fewer titles or its text no longer equals the recorded title.
    const TextModel& model = m_textMain->Model();
    int k = -1;
    for (int p = 0; p < model.ParagraphCount(); ++p)
        if (model.GetFlagTitle(p) && ++k == position)
            return model.Paragraph(p) == m_join.Title(position) ? p : -1;
    return -1;
}

void TFormMain::virtualTextChange() {
    // The stamp counts every change, even while ViewsReady is false; treeFolded resets it after
    // loading the text.
    ++m_joinStamp;
    if (!m_doc.ViewsReady)
        return;
    SyncCurrentFromCaret();
    if (!m_doc.Modified)
        markModified();
    ShowUndoRedoCount();
}

void TFormMain::SyncCurrentFromCaret() {
    syncCurrent(false);
}

// Walks back from the caret's paragraph, clamped to the last one, to the nearest title; a caret
// above the first title, or an empty editor, changes nothing. force re-selects even when the title
// is already current.
void TFormMain::syncCurrent(bool force) {
    if (m_virtualLevel < 2)
        return;
    const TextModel& model = m_textMain->Model();
    int p = std::min(model.GetParagraphIndex(), model.ParagraphCount() - 1);
    while (p > 0 && !model.GetFlagTitle(p))
        --p;
    if (p < 0 || !model.GetFlagTitle(p))
        return;
    const std::string& title = model.Paragraph(p);
    if (!force && title == m_doc.current().Title)
        return;
    const int index = m_doc.indexOfTitle(title);
    if (index < 0)
        return;
    m_doc.CurIndex = static_cast<std::uint32_t>(index);
    selectCurrentInViews();
    showCurrentPanels();
}

void TFormMain::selectCurrentInViews() {
    const bool ready = m_doc.ViewsReady;
    // Cleared while the views are moved, so their handlers do not treat these moves as user
    // choices.
    m_doc.ViewsReady = false;
    const core::Qyreth_Data& d = m_doc.current();
    // Under level 3 a folder node may hold the selection.
    QTreeWidgetItem* node = m_treeView->currentItem();
    if (!node || node->text(0) != platform::toUnicode(d.Title))
        if (QTreeWidgetItem* own = GetSelNodeByTitle_Tre(d.Title))
            m_treeView->setCurrentItem(own);
    m_labelBox->SetSelIndex(m_doc.CurIndex);
    // Under level 4 the icon selection is the joined set.
    if (m_virtualLevel != 4) {
        const int icon = m_listView->FindCaption(d.Title);
        if (icon >= 0) {
            m_listView->ClearSelection(icon);
            m_listView->SetSelected(icon, true);
        }
    }
    m_doc.ViewsReady = ready;
}

void TFormMain::showCurrentPanels() {
    const core::Qyreth_Data& d = m_doc.current();
    showLabelPanel();
    // The first panel is one-based: CurIndex 2 of 5 records reads 3/5.
    m_panels[0]->setText(QStringLiteral("%1/%2").arg(m_doc.CurIndex + 1).arg(m_doc.DataCount()));
    m_panels[2]->setText(countText(d.LineCount));
    m_panels[3]->setText(platform::toUnicode(d.Title));
}

bool TFormMain::ShowCurrentInJoined() {
    if (m_virtualLevel < 2)
        return false;
    // Under level 3 with a folder selected, the caret is left alone and this still counts as
    // success.
    if (m_virtualLevel == 3) {
        const QTreeWidgetItem* node = m_treeView->currentItem();
        if (node && nodeImage(node) == kFolderImage)
            return true;
    }
    const int position = m_join.PositionOf(m_doc.current().Title);
    const int p = position < 0 ? -1 : joinedTitleParagraph(position);
    // The current item has no title paragraph here: a warning is shown for levels 3 and 4, then
    // the views are put back on the item under the caret.
    if (p < 0) {
        if (m_virtualLevel == 3)
            platform::tell(this,
                           QStringLiteral("ツリーで対応するノードが隠されているため選択できません."
                                          "\r\n仮想一括表示Lv3を解除するか、ノードを展開してくだ"
                                          "さい."),
                           platform::Severity::Warning);
        else if (m_virtualLevel == 4)
            platform::tell(this,
                           QStringLiteral("対応するアイコンがチェックされていないため選択できませ"
                                          "ん.\r\n仮想一括表示Lv4を解除するか、アイコンをチェッ"
                                          "クしてください."),
                           platform::Severity::Warning);
        // The item the caret stands in stays current, in every view.
        syncCurrent(true);
        return false;
    }
    const TextModel& model = m_textMain->Model();
    m_textMain->SetFirstParagraph(p);
    // The caret goes to the start of the item's first body paragraph or, with no body paragraph,
    // to the end of its title: title at 4 and body at 5 gives (5, 0).
    const StrNum at = p + 1 < model.ParagraphCount() && !model.GetFlagTitle(p + 1)
                          ? StrNum{p + 1, 0}
                          : StrNum{p, static_cast<int>(model.Paragraph(p).size())};
    m_textMain->SetSelection(at, at);
    m_textMain->OffSel();
    showCurrentPanels();
    return true;
}

// --- the views while joined --------------------------------------------------------------------

bool TFormMain::virtualIconClick(Qt::MouseButton button, int x, int y) {
    // Returns true when the click is consumed: everything under level 4 except a right click,
    // which falls through. A left click moves the current item without changing the icon
    // selection, and clicks on empty space or an unmatched caption do nothing.
    if (m_virtualLevel != 4)
        return false;
    m_iconDrag = false;
    if (button != Qt::LeftButton)
        return button != Qt::RightButton;
    const int icon = m_listView->GetItemAt(x, y);
    if (icon < 0)
        return true;
    const int index = GetSelDataByTitle(m_listView->GetCaption(icon));
    if (index < 0)
        return true;
    // Pending edits are split back before the current item moves; if that is refused the click is
    // swallowed.
    if (!SplitBack())
        return true;
    m_doc.CurIndex = static_cast<std::uint32_t>(index);
    if (ShowCurrentInJoined())
        selectCurrentInViews();
    return true;
}

// Under level 3 moving nodes would reorder the joined text, so the move is refused with a warning
// and true is returned.
bool TFormMain::refuseTreeMove() {
    if (m_virtualLevel != 3)
        return false;
    platform::tell(this,
                   QStringLiteral("ノードの移動は仮想一括表示Lv3を解除してから行ってください."),
                   platform::Severity::Warning);
    return true;
}

bool TFormMain::treeFoldAllowed(QTreeWidgetItem* node, bool expand) {
    if (m_virtualLevel != 3 || !node)
        return true;
    // Expanding needs only a successful split, since the expand signal then rebuilds the join.
    if (expand)
        return SplitBack();
    // The visible nodes in order, and which of them lie inside node's branch.
    std::vector<QTreeWidgetItem*> visible;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        visible.push_back(n);
        if (n->isExpanded())
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i));
    };
    for (int i = 0; i < m_treeView->topLevelItemCount(); ++i)
        walk(m_treeView->topLevelItem(i));
    const auto inside = [node](const QTreeWidgetItem* n) {
        for (const QTreeWidgetItem* up = n->parent(); up; up = up->parent())
            if (up == node)
                return true;
        return false;
    };
    const auto isItem = [](const QTreeWidgetItem* n) { return nodeImage(n) != kFolderImage; };
    // Collapsing is refused when no item node would stay visible outside the branch: collapsing
    // folder F whose only visible items A and B are its children would leave nothing to join.
    const bool staysOpen = std::any_of(visible.begin(), visible.end(),
                                       [&](QTreeWidgetItem* n) { return isItem(n) && !inside(n); });
    if (!staysOpen) {
        platform::tell(this, kOneTextOpen, platform::Severity::Warning);
        return false;
    }
    // The node that carries the selection: the collapsing node itself, or
    // for a folder the nearest item before it, else the first after its branch.
    QTreeWidgetItem* carrier = isItem(node) ? node : nullptr;
    const auto self = std::find(visible.begin(), visible.end(), node);
    // The backward search starts at the node's own place, so only nodes before it are checked; the
    // forward search skips the node and its branch.
    for (auto it = self; !carrier && it != visible.begin();)
        if (isItem(*--it))
            carrier = *it;
    for (auto it = self; !carrier && it != visible.end(); ++it)
        if (*it != node && !inside(*it) && isItem(*it))
            carrier = *it;
    if (!carrier) {
        platform::tell(this,
                       QStringLiteral("エラー：閉じる位置にない、フォルダ以外のノードを選択してか"
                                      "らやり直してください."),
                       platform::Severity::Warning);
        return false;
    }
    if (!SplitBack())
        return false;
    // The current item is set before the collapse, so the rebuild finds it among the joined items.
    m_doc.ViewsReady = false;
    m_treeView->setCurrentItem(carrier);
    const int index = m_doc.indexOfTitle(platform::toCp932(carrier->text(0)));
    if (index >= 0)
        m_doc.CurIndex = static_cast<std::uint32_t>(index);
    m_doc.ViewsReady = true;
    return true;
}

// --- level 1 ---------------------------------------------------------------------------------

void TFormMain::Lv1Key(int key) {
    // Only edge lines count: next on the last line, previous on the first. A single-line text also
    // needs the counter not to point the other way, so a reversed press there resets it. Up/Down
    // act as previous/next, Right/Left in vertical mode.
    if (!m_lv1)
        return;
    const bool vertical = m_textMain->GetVerticalEdit();
    const int previous = vertical ? Qt::Key_Right : Qt::Key_Up;
    const int next = vertical ? Qt::Key_Left : Qt::Key_Down;
    const TextModel& model = m_textMain->Model();
    const int lines = model.LineCount();
    const int line = model.GetLineIndex();
    const bool single = lines <= 1;
    const bool first = line == 0;
    const bool last = line == lines - 1;
    int step = 0;
    if (single) {
        if (key == previous && m_lv1Counter <= 0)
            step = -1;
        else if (key == next && m_lv1Counter >= 0)
            step = 1;
    } else if (last && key == next) {
        step = 1;
    } else if (first && key == previous) {
        step = -1;
    }
    if (step == 0) {
        if (single || first || last)
            m_lv1Counter = 0;
        return;
    }
    m_lv1Counter = static_cast<std::int16_t>(m_lv1Counter + step);
    // With a limit of 2 the third counted press moves on; with 0 the first does.
    const int limit = std::clamp(m_appSettings.VirtualEditLv1Limit, 0, 100);
    if (std::abs(m_lv1Counter) <= limit)
        return;
    m_lv1Counter = 0;
    // Clamping keeps the target in range, so at the first or last record nothing moves, with the
    // counter already reset.
    const int target = std::clamp(static_cast<int>(m_doc.CurIndex) + step, 0,
                                  static_cast<int>(m_doc.DataCount()) - 1);
    if (target == static_cast<int>(m_doc.CurIndex))
        return;
    // The editor is stored into the outgoing record before CurIndex changes, and ShowSelData loads
    // the new one.
    StoreSelData();
    m_doc.CurIndex = static_cast<std::uint32_t>(target);
    m_listView->ClearSelection(-1);
    ShowSelData(AllViews);
    // Going on reads from the top of the next item, going back from the end of the previous one.
    if (step > 0) {
        m_textMain->SetFirstLine(0);
    } else {
        const int p = m_textMain->Model().ParagraphCount() - 1;
        const StrNum end{p, static_cast<int>(m_textMain->Model().Paragraph(p).size())};
        m_textMain->SetSelection(end, end);
        m_textMain->OffSel();
    }
}

} // namespace mainwin
