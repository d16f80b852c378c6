// The main window's three structure views and the editor: building them,
// showing the current item in all of them, and following the user's
// choice of item in any of them.
#include "ItemImages.h"
#include "TFormMain.h"
#include "ViewLook.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace mainwin {
namespace {

// Item role that holds a node's image index next to its icon, so nodeImage can read it back
// without comparing icons.
constexpr int kImageRole = Qt::UserRole + 1;

// Record titles and text are CP932 byte strings. These two helpers convert between that form and
// Qt's Unicode, in each direction.
QString toQ(const std::string& s) {
    return platform::toUnicode(s);
}

std::string nodeText(const QTreeWidgetItem* node) {
    return platform::toCp932(node->text(0));
}

} // namespace

// Returns -1 for a null node. A node created without the role reads as 0, because an empty
// QVariant converts to 0.
int TFormMain::nodeImage(const QTreeWidgetItem* node) {
    return node ? node->data(0, kImageRole).toInt() : -1;
}

// Builds a bar holding the thickness combo and four read-only memos, above a scroll area that
// holds the label board.
QWidget* TFormMain::createLabelPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("PanelLbl"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(panel);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    m_comboBoxLThick = new QComboBox(bar);
    m_comboBoxLThick->setObjectName(QStringLiteral("ComboBoxLThick"));
    m_comboBoxLThick->addItems(
        {QStringLiteral("1pt"), QStringLiteral("2pt"), QStringLiteral("3pt")});
    m_comboBoxLThick->setMaximumWidth(52);
    // Combo index 0..2 maps to line thickness 1..3. showLabelPanel maps it back with a clamp.
    connect(m_comboBoxLThick, &QComboBox::activated, this,
            [this](int index) { SetSelDataThick(index + 1); });
    row->addWidget(m_comboBoxLThick);
    // The order is X, Y, height, width. showLabelPanel fills the memos in the same order from
    // LabelLeft, LabelTop, LabelHeight and LabelWidth.
    const char* names[4] = {"MemoX", "MemoY", "MemoH", "MemoW"};
    const char* hints[4] = {"Ｘ座標", "Ｙ座標", "縦", "横"};
    for (int i = 0; i < 4; ++i) {
        auto* memo = new QLineEdit(bar);
        memo->setObjectName(QString::fromLatin1(names[i]));
        memo->setToolTip(QString::fromUtf8(hints[i]));
        memo->setMaxLength(3);
        memo->setAlignment(Qt::AlignCenter);
        memo->setReadOnly(true);
        memo->setAttribute(Qt::WA_InputMethodEnabled, false);
        memo->setMinimumWidth(24);
        // Equal stretch lets the four memos share the space the combo leaves.
        row->addWidget(memo, 1);
        m_memos[static_cast<std::size_t>(i)] = memo;
    }
    layout->addWidget(bar);

    m_scrollBox = new QScrollArea(panel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setBackgroundRole(QPalette::Dark);
    m_labelBox = new TLabelBox;
    m_labelBox->setObjectName(QStringLiteral("LabelBox"));
    m_scrollBox->setWidget(m_labelBox);
    // The board is not resized by the scroll area. eventFilter gives it the viewport size as a
    // minimum, and it grows past that on its own.
    m_scrollBox->setWidgetResizable(false);
    // The viewport's resize events reach eventFilter through this.
    m_scrollBox->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollBox, 1);
    return panel;
}

// Builds the splitter with the left panel and the editor, then the timers.
void TFormMain::createViews() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);

    m_panelLeft = new QWidget(m_splitter);
    m_panelLeft->setObjectName(QStringLiteral("PanelLeft"));
    m_panelLeft->setMinimumWidth(100);
    auto* leftLayout = new QVBoxLayout(m_panelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    // Widget indices in the stack are 0 label, 1 tree and 2 icon. They match the tab indices that
    // currentChanged passes to setActiveView.
    m_viewStack = new QStackedWidget(m_panelLeft);
    m_panelLbl = createLabelPanel(m_viewStack);
    m_treeView = new OutlineTree(m_viewStack);
    m_treeView->setObjectName(QStringLiteral("TreeView"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setIndentation(19);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listView = new TListViewEx(m_viewStack);
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->SetSmallImages(itemImagePixmaps());
    m_listView->SetMultiSelect(true);
    m_viewStack->addWidget(m_panelLbl);
    m_viewStack->addWidget(m_treeView);
    m_viewStack->addWidget(m_listView);
    leftLayout->addWidget(m_viewStack, 1);

    m_tabControl = new QTabBar(m_panelLeft);
    m_tabControl->setObjectName(QStringLiteral("TabControl"));
    m_tabControl->setShape(QTabBar::RoundedSouth);
    m_tabControl->setExpanding(true);
    m_tabControl->setUsesScrollButtons(false);
    m_tabControl->setElideMode(Qt::ElideRight);
    m_tabControl->addTab(QStringLiteral("ラベル"));
    m_tabControl->addTab(QStringLiteral("ツリー"));
    m_tabControl->addTab(QStringLiteral("アイコン"));
    connect(m_tabControl, &QTabBar::currentChanged, this, &TFormMain::setActiveView);
    leftLayout->addWidget(m_tabControl);

    m_textMain = new TSEdit(m_splitter);
    m_textMain->setObjectName(QStringLiteral("TextMain"));
    m_textMain->setContextMenuPolicy(Qt::CustomContextMenu);

    m_splitter->addWidget(m_panelLeft);
    m_splitter->addWidget(m_textMain);
    m_splitter->setStretchFactor(1, 1);
    // Initial split of 187 and 413 pixels. The stretch factor gives any extra width to the editor.
    m_splitter->setSizes({187, 413});
    setCentralWidget(m_splitter);

    // The one-second timer drives TimerTimer and auto-save fires every minute. The auto-scroll
    // timer gets no connection here; applyTimersAndChoices sets its interval and may stop it.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFormMain::TimerTimer);
    m_timerAutoSave = new QTimer(this);
    m_timerAutoSave->setInterval(60000);
    connect(m_timerAutoSave, &QTimer::timeout, this, &TFormMain::AutoSave);
    m_timerAutoScroll = new QTimer(this);
    m_timerAutoScroll->setInterval(1000);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // memoLeft sees every filtered event before the resize handling.
    memoLeft(watched, event);
    // The board fills the visible part of its scroll box at least, and
    // grows beyond it as its labels need.
    if (m_scrollBox && watched == m_scrollBox->viewport() && event->type() == QEvent::Resize) {
        const QSize size = m_scrollBox->viewport()->size();
        m_labelBox->SetMinWidth(size.width());
        m_labelBox->SetMinHeight(size.height());
    }
    // The base class decides the result, so no event is swallowed here.
    return QMainWindow::eventFilter(watched, event);
}

// The board's mouse and key signals are forwarded with their unused arguments dropped. The tree's
// menu position is mapped from its viewport, and the editor's from the editor itself.
void TFormMain::connectViews() {
    connect(m_labelBox, &TLabelBox::OnMouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                LabelBoxMouseDown(b, x, y);
            });
    connect(m_labelBox, &TLabelBox::OnMouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, int, int) { LabelBoxMouseMove(); });
    connect(m_labelBox, &TLabelBox::OnMouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { LabelBoxMouseUp(b); });
    connect(m_labelBox, &TLabelBox::OnKeyDown, this,
            [this](int key, Qt::KeyboardModifiers) { LabelBoxKeyDown(key); });
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, &TFormMain::TreeViewChange);
    connect(m_treeView, &OutlineTree::nodeDropped, this, &TFormMain::TreeViewDragDrop);
    connect(m_treeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        popUp(m_menuTreeEdit, m_treeView->viewport()->mapToGlobal(p));
    });
    connect(m_textMain, &TSEdit::OnChange, this, &TFormMain::TextMainChange);
    connect(m_textMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popUp(m_menuEdit, m_textMain->mapToGlobal(p)); });
}

// The image index goes into both the icon and kImageRole, so it can be recovered later.
QTreeWidgetItem* TFormMain::newNode(const std::string& text, int image) {
    auto* node = new QTreeWidgetItem({toQ(text)});
    node->setIcon(0, itemImage(image));
    node->setData(0, kImageRole, image);
    return node;
}

// Precondition: Data has at least one record, since at(0) throws otherwise. The record is placed
// in all three views, and a colour outside the palette is replaced in the record by palette entry
// 12.
void TFormMain::addFirstItemToViews() {
    core::Qyreth_Data& d = m_doc.Data.at(0);
    int image = ColorToIndex(static_cast<std::uint32_t>(d.Color));
    if (image < 0) {
        d.Color = static_cast<std::int32_t>(IndexToColor(12));
        image = 12;
    }
    std::vector<std::string> titles{d.Title};
    m_labelBox->ReCreateAllLabel(1, titles, {d.LabelTop}, {d.LabelLeft}, {d.LabelHeight},
                                 {d.LabelWidth}, {static_cast<std::uint32_t>(d.Color)},
                                 {d.LineThick});
    m_labelBox->SetSelIndex(0);
    m_treeView->addTopLevelItem(newNode(d.Title, image));
    // The icon's position is read back from the list and stored in the record.
    const int icon = m_listView->AddItem(d.Title, image);
    const QPoint at = m_listView->GetItemPosition(icon);
    d.IconX = at.x();
    d.IconY = at.y();
}

void TFormMain::clearViews() {
    // ViewsReady is cleared first, so the currentItemChanged that clearing the tree may emit is
    // ignored by TreeViewChange. The label board is not cleared here.
    m_doc.ViewsReady = false;
    m_treeView->clear();
    m_listView->Clear();
}

QString TFormMain::countText(std::int32_t lineCount) const {
    return core::CountCaption(QString(), lineCount, defaultCountUnit());
}

void TFormMain::showLabelPanel() {
    const core::Qyreth_Data& d = m_doc.current();
    // For example, a LineThick of 0 selects index 0 ("1pt") and a LineThick of 5 selects index 2
    // ("3pt").
    m_comboBoxLThick->setCurrentIndex(std::clamp(d.LineThick, 1, 3) - 1);
    const int values[4] = {d.LabelLeft, d.LabelTop, d.LabelHeight, d.LabelWidth};
    for (int i = 0; i < 4; ++i)
        m_memos[static_cast<std::size_t>(i)]->setText(QString::number(values[i]));
}

// Above virtual level 1, this only tries SplitBack and records a refusal for ShowSelData.
// Otherwise the editor's first line, undo journal, text and ruby go into the first record whose
// URFile matches the editor owner. With no owner, nothing is stored.
void TFormMain::StoreSelData() {
    if (m_virtualLevel >= 2) {
        m_splitRefused = !SplitBack();
        return;
    }
    if (m_editorOwner.isEmpty())
        return;
    for (core::Qyreth_Data& d : m_doc.Data) {
        if (d.URFile != m_editorOwner)
            continue;
        d.FirstLine = m_textMain->GetFirstLine();
        const JournalState j = m_textMain->GetURState();
        d.Journal = {j.UndoCount, j.RedoCount, j.UFileReadPos, j.RFileReadPos};
        d.Text = storedText();
        // The record's index is derived from its address within Data.
        storeRuby(static_cast<std::size_t>(&d - m_doc.Data.data()));
        return;
    }
}

// views chooses which views follow the current item.
void TFormMain::ShowSelData(int views) {
    if (m_virtualLevel >= 2) {
        // A refused split keeps the item the caret stands in.
        const bool refused = std::exchange(m_splitRefused, false);
        if (refused)
            syncCurrent(true);
        else if (ShowCurrentInJoined())
            selectCurrentInViews();
        return;
    }
    // ViewsReady stays false while the views are updated below, so their change signals are
    // ignored until the final line.
    m_doc.ViewsReady = false;
    core::Qyreth_Data& d = m_doc.current();
    showLabelPanel();
    // Position as current/total, for example "3/10" for the third of ten items.
    m_panels[0]->setText(QStringLiteral("%1/%2").arg(m_doc.CurIndex + 1).arg(m_doc.DataCount()));
    m_panels[2]->setText(countText(d.LineCount));
    m_panels[3]->setText(toQ(d.Title));

    // The editor changes hands only when another item becomes current;
    // re-showing the same item (after a colour or rename command) keeps its
    // unsaved state and position.
    if (m_editorOwner != d.URFile) {
        // The outgoing item's text is saved before the owner changes. Otherwise StoreSelData would
        // look up the new owner instead.
        StoreSelData();
        m_editorOwner = d.URFile;
        m_textMain->SetURFile(d.URFile);
        showText(d);
        m_textMain->SetURState({d.Journal.UndoCount, d.Journal.RedoCount, d.Journal.UFileReadPos,
                                d.Journal.RFileReadPos});
        m_textMain->SetFirstLine(d.FirstLine);
    }
    ShowUndoRedoCount();

    const int index = static_cast<int>(m_doc.CurIndex);
    // The board follows for AllViews, BoardAndIcon and BoardAndTree. The tree follows for
    // AllViews, TreeAndIcon and BoardAndTree. The icon list follows for every set except
    // BoardAndTree.
    if (views == AllViews || views == BoardAndIcon || views == BoardAndTree)
        m_labelBox->SetSelIndex(static_cast<unsigned>(index));
    if (views == AllViews || views == TreeAndIcon || views == BoardAndTree) {
        if (QTreeWidgetItem* node = GetSelNodeByTitle_Tre(d.Title))
            m_treeView->setCurrentItem(node);
    }
    if (views != BoardAndTree) {
        const int icon = m_listView->FindCaption(d.Title);
        if (icon >= 0) {
            m_listView->ClearSelection(icon);
            m_listView->SetSelected(icon, true);
        }
    }
    m_doc.ViewsReady = true;
}

int TFormMain::GetSelDataByTitle(const std::string& title) {
    const int i = m_doc.indexOfTitle(title);
    // A missing title is reported as an error, and -1 is returned to the caller.
    if (i < 0)
        platform::reportError(this, QStringLiteral("：GetSelDataByTitle"));
    return i;
}

QTreeWidgetItem* TFormMain::GetSelNodeByTitle_Tre(const std::string& title) const {
    const QString text = toQ(title);
    // Pre-order walk that returns the first node with the title, so with duplicate titles the
    // earlier node wins.
    for (QTreeWidgetItemIterator it(m_treeView); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

int TFormMain::GetSelItemByTitle_Ico(const std::string& title) {
    const int i = m_listView->FindCaption(title);
    // A missing caption warns and returns -1.
    if (i < 0)
        platform::tell(this, QStringLiteral("アイコンの選択に失敗しました."),
                       platform::Severity::Warning);
    return i;
}

void TFormMain::SortDataByLabel() {
    // CurIndex follows the board's selection even when sorting fails below. A negative selection
    // becomes 0.
    m_doc.CurIndex = static_cast<std::uint32_t>(std::max(0, m_labelBox->GetSelIndex()));
    std::vector<int> order;
    if (!m_labelBox->GetSortedIndex(order))
        return;
    std::vector<core::Qyreth_Data> sorted;
    sorted.reserve(m_doc.Data.size());
    // order[k] is the old index of the record that moves to position k. For example, {2, 0, 1}
    // gives old records 2, 0, 1 in that order.
    for (int from : order)
        sorted.push_back(std::move(m_doc.Data[static_cast<std::size_t>(from)]));
    m_doc.Data = std::move(sorted);
    // The index is read from the board again after the reordering.
    m_doc.CurIndex = static_cast<std::uint32_t>(std::max(0, m_labelBox->GetSelIndex()));
}

void TFormMain::LabelBoxMouseDown(Qt::MouseButton button, int x, int y) {
    // The editor text is stored on every button press before anything else.
    StoreSelData();
    if (button != Qt::RightButton)
        return;
    // Another view's menu may have left the enabling for its own tab.
    updateEditMenu();
    if (m_menuLabelEdit->isEnabled())
        popUp(m_menuLabelEdit, m_labelBox->mapToGlobal(QPoint(x, y)));
}

void TFormMain::LabelBoxMouseMove() {
    // Card places are part of the document: a card moved or resized by the
    // mouse is a change to save, marked while the drag goes on.
    if (m_labelBox->GetMoved() && !m_doc.Modified)
        markModified();
}

void TFormMain::LabelBoxMouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    // While text is selected in the editor, the board's selection is put back on the current item
    // and nothing else changes.
    if (m_textMain->HasSelection()) {
        m_labelBox->SetSelIndex(m_doc.CurIndex);
        return;
    }
    SortDataByLabel();
    core::Qyreth_Data& d = m_doc.current();
    // The board has let go of its drag by now; the record still holds the
    // card's place from before it, so a difference is what the drag did.
    const bool moved = copyLabelGeometry(d, m_labelBox->GetSelIndex());
    // The icon list's selection is cleared, and only the tree and icon views are re-shown, because
    // the board already shows the choice.
    m_listView->ClearSelection(-1);
    ShowSelData(TreeAndIcon);
    if (moved)
        markModified();
}

// The record is always updated, and the return value tells whether any of the four values changed.
bool TFormMain::copyLabelGeometry(core::Qyreth_Data& d, int label) const {
    const Label_Data& l = m_labelBox->Board().Label(label);
    const bool changed = d.LabelLeft != l.left || d.LabelTop != l.top ||
                         d.LabelHeight != l.height() || d.LabelWidth != l.width();
    d.LabelLeft = l.left;
    d.LabelTop = l.top;
    d.LabelHeight = l.height();
    d.LabelWidth = l.width();
    return changed;
}

void TFormMain::LabelBoxKeyDown(int key) {
    // Up and Down are clamped to the ends; for example, Up on item 0 stays on 0.
    const int last = static_cast<int>(m_doc.DataCount()) - 1;
    int target = static_cast<int>(m_doc.CurIndex);
    switch (key) {
    case Qt::Key_Up:
        target = std::max(0, target - 1);
        break;
    case Qt::Key_Down:
        target = std::min(last, target + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    // Other keys return before StoreSelData, so they neither store nor move anything.
    default:
        return;
    }
    StoreSelData();
    m_doc.CurIndex = static_cast<std::uint32_t>(target);
    ShowSelData(AllViews);
}

void TFormMain::TreeViewChange(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Ignores changes made while the views are being updated, and a null current item.
    if (!m_doc.ViewsReady || !current)
        return;
    if (m_textMain->HasSelection() && previous) {
        // A selection in the text keeps its item.
        m_doc.ViewsReady = false;
        m_treeView->setCurrentItem(previous);
        m_doc.ViewsReady = true;
        return;
    }
    // A folder node has no record, so only its name goes to the status panel.
    if (nodeImage(current) == kFolderImage) {
        m_panels[3]->setText(current->text(0));
        return;
    }
    const int index = GetSelDataByTitle(nodeText(current));
    if (index < 0)
        return;
    StoreSelData();
    m_doc.CurIndex = static_cast<std::uint32_t>(index);
    m_listView->ClearSelection(-1);
    ShowSelData(AllViews);
}

void TFormMain::TextMainChange() {
    // Above virtual level 1, changes go to virtualTextChange instead.
    if (m_virtualLevel >= 2) {
        virtualTextChange();
        return;
    }
    if (!m_doc.ViewsReady)
        return;
    // The record gets the editor's text when a reader asks for it
    // (StoreSelData): a keystroke copies nothing of the whole text.
    const core::Qyreth_Data& d = m_doc.current();
    // Annotations kept in side files change without the text changing.
    const unsigned revision = m_textMain->GetAnnotations().Revision();
    // An annotation change marks the document modified only in RubyFileMode 1.
    if (revision != m_rubyRevision) {
        m_rubyRevision = revision;
        if (m_doc.RubyFileMode == 1)
            markModified();
    }
    if (!m_doc.Modified) {
        // The first change is compared with the saved text; a document
        // never saved, or an item without a file, is changed at once.
        bool same = false;
        if (!m_doc.DocFileName.isEmpty()) {
            // The path relies on CurDirectory ending with '/', as applyAppSettings ensures. A file
            // that cannot be opened leaves same false, which counts as a change.
            QFile saved(m_doc.CurDirectory + core::titleFileName(d.Title) + QStringLiteral(".txt"));
            if (saved.open(QIODevice::ReadOnly))
                same = saved.readAll().toStdString() == storedText();
        }
        if (!same)
            markModified();
    }
    ShowUndoRedoCount();
}

} // namespace mainwin
