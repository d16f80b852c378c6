// Manuscript counting in the main window: the count commands, the count on
// Enter and the recount of every item, the status panels that show the
// results and the label heights that follow them.
#include "ItemImages.h"
#include "TFormMain.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "core/ManuscriptCount.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <limits>
#include <unordered_map>

namespace mainwin {
namespace {

// Counts manuscript lines in a CountUnit, for the editor, for stored texts and for tree branches,
// and shows the results in status panels 1 and 2. Only a count in the default unit is stored in
// the records; with CountToHeight, that count also sets label heights from the pages the lines
// make. With CountSum, a current node with children gets a subtotal of its branch, and the
// branch's item label takes the branch's pages. The reset recounts every record from its text,
// sets all heights from the tree outline and redraws the board before a normal count. storedLines
// caps a 64-bit count at the int32 maximum.
std::int32_t storedLines(std::int64_t lines) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(lines, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// The unit whose counts are stored in the records; runCount stores a count only when it is asked
// for this unit.
core::CountUnit TFormMain::defaultCountUnit() const {
    return core::DefaultUnit(m_appSettings.FlagCountDefault, m_appSettings.DefinablePageStrs,
                             m_appSettings.DefinablePageLines);
}

core::CountUnit TFormMain::specifiedCountUnit() const {
    return core::PageUnit(m_appSettings.DefinablePageStrs, m_appSettings.DefinablePageLines);
}

void TFormMain::connectCountCommands() {
    connect(action("CountG"), &QAction::triggered, this, &TFormMain::CountGExecute);
    connect(action("CountP"), &QAction::triggered, this, &TFormMain::CountPExecute);
    // The reset action is optional: it is enabled and connected only when a child action of that
    // name exists.
    if (auto* reset = findChild<QAction*>(QStringLiteral("menuToolCountReset"))) {
        reset->setEnabled(true);
        connect(reset, &QAction::triggered, this, &TFormMain::menuToolCountResetClick);
    }
    connect(m_textMain, &TSEdit::OnKeyDown, this,
            [this](TSEdit*, int key, Qt::KeyboardModifiers) { TextMainKeyDown(key); });
}

// Counts on Return or Enter only in CountByCrLfMode, in the sheet unit when FlagCountDefault is
// set and otherwise in the page unit.
void TFormMain::TextMainKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (!m_appSettings.CountByCrLfMode)
        return;
    // The Enter key has made its break: the caret starts the new paragraph.
    const TextModel& model = m_textMain->Model();
    // A break that starts a title paragraph starts no count.
    if (model.GetFlagTitle(model.GetParagraphIndex()))
        return;
    if (m_appSettings.FlagCountDefault)
        CountGExecute();
    else
        CountPExecute();
}

// Counts paragraphs first to last-1, skipping title paragraphs, at unit.chars characters per line,
// with the ruby markers passed to the counter. For example, first -3 and last INT_MAX with 10
// paragraphs count paragraphs 0 to 9.
std::int64_t TFormMain::editorLines(const core::CountUnit& unit, int first, int last) const {
    const TextModel& model = m_textMain->Model();
    const core::NotationMarkers markers = core::notationMarkers(m_textMain->GetRubyDiv());
    core::LineCounter counter(unit.chars, &markers);
    last = std::min(last, model.ParagraphCount());
    for (int p = std::max(0, first); p < last; ++p)
        if (!model.GetFlagTitle(p))
            counter.add(model.Paragraph(p));
    return counter.lines();
}

std::int64_t TFormMain::storedTextLines(std::size_t index, const core::CountUnit& unit) const {
    // A joined editor holds several items: their records, split last, count.
    if (index == m_doc.CurIndex && m_virtualLevel < 2)
        return editorLines(unit, 0, std::numeric_limits<int>::max());
    const core::NotationMarkers markers = core::notationMarkers(m_textMain->GetRubyDiv());
    return core::CountTextLines(m_doc.Data[index].Text, unit.chars, &markers);
}

// Returns whether the height changed; an unchanged height leaves the label untouched.
bool TFormMain::setCountedHeight(std::size_t index, std::int64_t pages, bool repaint) {
    core::Qyreth_Data& d = m_doc.Data[index];
    const int height = core::CountedLabelHeight(pages);
    if (d.LabelHeight == height)
        return false;
    d.LabelHeight = height;
    m_labelBox->SetLabelHeight(static_cast<int>(index), height, repaint);
    return true;
}

TFormMain::CountResult TFormMain::CountData(std::size_t index, int first, int last, bool store,
                                            const core::CountUnit& unit, bool setHeight) {
    CountResult r;
    // The lines are counted even when they are not stored; totalLines then stays at its default.
    r.lines = editorLines(unit, first, last);
    // A joined text is counted but not stored as one item's length.
    if (!store || m_virtualLevel >= 2)
        return r;
    core::Qyreth_Data& d = m_doc.Data[index];
    bool changed = false;
    // The record and the modified mark change only when the count differs.
    if (d.LineCount != storedLines(r.lines)) {
        d.LineCount = storedLines(r.lines);
        changed = true;
    }
    if (setHeight && m_appSettings.CountToHeight)
        changed |= setCountedHeight(index, core::SplitPages(r.lines, unit.lines).pages, true);
    if (changed)
        markModified();
    // The total sums every record's stored count after this one is updated.
    r.totalLines = core::TotalLines(m_doc.Data);
    return r;
}

// Sums a branch recursively: folder nodes add only their children, and a node whose text names no
// record adds nothing.
std::int64_t TFormMain::CountTreeLines(QTreeWidgetItem* node, const core::CountUnit& unit) const {
    // The stored counts are in the default unit; another unit counts the
    // branch's texts at its own width.
    const bool stored = unit == defaultCountUnit();
    std::int64_t lines = 0;
    if (nodeImage(node) != kFolderImage) {
        const int index = m_doc.indexOfTitle(platform::toCp932(node->text(0)));
        if (index >= 0)
            lines += stored ? m_doc.Data[static_cast<std::size_t>(index)].LineCount
                            : storedTextLines(static_cast<std::size_t>(index), unit);
    }
    for (int i = 0; i < node->childCount(); ++i)
        lines += CountTreeLines(node->child(i), unit);
    return lines;
}

std::int64_t TFormMain::CountTree(int index, QTreeWidgetItem* node, bool store,
                                  const core::CountUnit& unit) {
    // The branch item's label takes the branch's pages only with CountSum and CountToHeight on, a
    // stored count and a valid index.
    const std::int64_t lines = CountTreeLines(node, unit);
    if (store && index >= 0 && m_appSettings.CountSum && m_appSettings.CountToHeight &&
        setCountedHeight(static_cast<std::size_t>(index), core::SplitPages(lines, unit.lines).pages,
                         true))
        markModified();
    return lines;
}

void TFormMain::runCount(const core::CountUnit& unit) {
    const bool store = unit == defaultCountUnit();
    QTreeWidgetItem* node = m_treeView->currentItem();
    // A subtotal is shown only when the current node has children and CountSum is on.
    const bool branch = node && node->childCount() > 0 && m_appSettings.CountSum;
    // The branch node's item is the one whose label shows the branch.
    int branchItem = -1;
    if (branch && nodeImage(node) != kFolderImage)
        branchItem = m_doc.indexOfTitle(platform::toCp932(node->text(0)));
    // When the current item is the branch's item, CountData leaves its height for CountTree to set
    // from the branch sum. For example, current item A with children B and C gets its label from
    // the lines of A, B and C. With no branch item, -1 never equals CurIndex.
    const bool ownHeight = branchItem != static_cast<int>(m_doc.CurIndex);
    const CountResult r =
        CountData(m_doc.CurIndex, 0, std::numeric_limits<int>::max(), store, unit, ownHeight);
    // The total panel changes only on a stored count outside a joined display; otherwise it keeps
    // its last text.
    if (store && m_virtualLevel < 2)
        m_panels[1]->setText(core::CountCaption(QStringLiteral("総"), r.totalLines, unit));
    if (branch) {
        const std::int64_t lines = CountTree(branchItem, node, store, unit);
        m_panels[2]->setText(core::CountCaption(QStringLiteral("小計"), lines, unit));
    } else {
        // Without a branch, panel 2 shows the current item's own count with no caption word.
        m_panels[2]->setText(core::CountCaption(QString(), r.lines, unit));
    }
    // The height memo follows a counted height; nothing else in the strip changes.
    const QString height = QString::number(m_doc.current().LabelHeight);
    if (store && m_memos[2]->text() != height)
        m_memos[2]->setText(height);
}

void TFormMain::CountGExecute() {
    runCount(core::SheetUnit());
}

void TFormMain::CountPExecute() {
    runCount(specifiedCountUnit());
}

void TFormMain::menuToolCountResetClick() {
    StoreSelData();
    const core::CountUnit unit = defaultCountUnit();
    const core::NotationMarkers markers = core::notationMarkers(m_textMain->GetRubyDiv());
    bool changed = false;
    // Every item first, so that the branch sums below see fresh counts
    // whatever the order of the items.
    for (core::Qyreth_Data& d : m_doc.Data) {
        // Counts from each record's text, which StoreSelData has just brought up to date for the
        // current item.
        const std::int32_t lines = storedLines(core::CountTextLines(d.Text, unit.chars, &markers));
        changed |= d.LineCount != lines;
        d.LineCount = lines;
    }
    if (m_appSettings.CountToHeight) {
        const core::TreeOutline outline = outlineFromTree();
        std::vector<std::int64_t> own(outline.size(), 0);
        std::vector<int> itemOf(outline.size(), -1);
        for (std::size_t k = 0; k < outline.size(); ++k) {
            itemOf[k] = m_doc.indexOfTitle(outline[k].Text);
            if (itemOf[k] >= 0)
                own[k] = m_doc.Data[static_cast<std::size_t>(itemOf[k])].LineCount;
        }
        // core::BranchLines turns the per-node own counts into one sum per outline node, used for
        // nodes that have children.
        const std::vector<std::int64_t> sums = core::BranchLines(outline, own);
        // An item's label follows its first node, as the views find it.
        std::vector<std::int64_t> heightLines(m_doc.Data.size(), -1);
        for (std::size_t k = 0; k < outline.size(); ++k) {
            if (itemOf[k] < 0 || heightLines[static_cast<std::size_t>(itemOf[k])] >= 0)
                continue;
            const bool branch = m_appSettings.CountSum && core::HasChildren(outline, k);
            heightLines[static_cast<std::size_t>(itemOf[k])] = branch ? sums[k] : own[k];
        }
        for (std::size_t i = 0; i < m_doc.Data.size(); ++i) {
            const std::int64_t lines =
                heightLines[i] >= 0 ? heightLines[i] : m_doc.Data[i].LineCount;
            // Labels are not repainted one by one; the board is laid out and redrawn once below.
            changed |= setCountedHeight(i, core::SplitPages(lines, unit.lines).pages, false);
        }
        m_labelBox->SetArea();
        m_labelBox->ReDrawAllData();
    }
    if (changed)
        markModified();
    // Refreshes the panels with a count in the default unit, which also stores the current item's
    // count again.
    runCount(unit);
}

// Shows the total of the stored counts without counting any text.
void TFormMain::showStoredTotal() {
    m_panels[1]->setText(
        core::CountCaption(QStringLiteral("総"), core::TotalLines(m_doc.Data), defaultCountUnit()));
}

} // namespace mainwin
