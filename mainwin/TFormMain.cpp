/*
 * Builds the main window: actions from the command table, the menus, the three views behind a tab
 * bar and a widget stack, a seven-panel status bar and the toolbars. The constructor keeps a
 * numbered start-up order, and m_doc.ViewsReady stays false while the views are being built or
 * rebuilt. The new-document and close paths stop auto-save and auto-scroll, ask the user, and then
 * rebuild the views or clean up the working files. Every action not named in workingCommands
 * starts disabled.
 */
#include "TFormMain.h"
#include "core/RubyFiles.h"
#include "platform/Messages.h"

#include "CommandTable.h"
#include "ItemImages.h"
#include "controls/TSEdit.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"
#include "platform/ProgramFolder.h"
#include "platform/ShortCut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

namespace mainwin {
namespace {

// Commands whose behaviour exists; every other action stays disabled until
// the piece that does its work is there.
const std::set<QString>& workingCommands() {
    // Built once on first call. createActions looks each action's object name up in this set to
    // decide its starting enabled state.
    static const std::set<QString> names = {
        "New",          "Open",      "Save",        "SaveAs",
        "End",          "vLbl",      "vTre",        "vIco",
        "LblNew",       "Title",     "DataDelete",  "TreAdd",
        "TreAddFirst",  "TreInsert", "TreAddChild", "TreAddChildFirst",
        "TreAddFolder", "MoveNext",  "MovePrev",    "ConfigOpen",
        "ConfigSave",   "Undo",      "Redo",        "Cut",
        "Copy",         "Paste",     "SelAll",      "CountG",
        "CountP",       "Import",    "Export",      "DataCopy",
        "DataPaste"};
    return names;
}

// The index lines up with the status panels. A width of 0 marks the one stretching panel, which
// gets a 40-pixel minimum. The code here writes panel 1 (total), 4 (undo and redo counts), 5
// (time) and 6 (date).
constexpr int kPanelWidths[7] = {40, 80, 80, 0, 100, 70, 120};
constexpr Qt::Alignment kPanelAlign[7] = {Qt::AlignCenter,
                                          Qt::AlignCenter,
                                          Qt::AlignCenter,
                                          Qt::AlignLeft | Qt::AlignVCenter,
                                          Qt::AlignCenter,
                                          Qt::AlignRight | Qt::AlignVCenter,
                                          Qt::AlignRight | Qt::AlignVCenter};

const QString kTotal = QStringLiteral("総計");

} // namespace

// The date with a trailing slash, then the short weekday name. The weekday is always Japanese,
// whatever the system locale.
QString statusDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd/")) +
           QLocale(QLocale::Japanese).dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

TFormMain::TFormMain(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), m_doc(options.workDir, options.started), m_options(options) {
    // Journals and working ruby files are written into the working folder.
    if (!options.workDir.isEmpty())
        QDir().mkpath(options.workDir);
    // 1. Nothing is shown or changed until start-up is complete.
    m_doc.ViewsReady = false;
    m_doc.Modified = false;
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(QApplication::windowIcon());
    platform::installFontSubstitutions();

    createActions();
    createMenus();
    createViews();
    createStatusBar();
    createToolBars();

    // 2. Settings (the defaults of a first start when there is no settings file).
    LoadSettings();
    // Runs after LoadSettings, so the first item takes the label width read from the settings
    // file.
    m_doc.Data[0].LabelWidth = m_doc.DefaultLabelWidth;

    // 3. Caption.
    SetFormCaption();

    // 4. The active tab's panel.
    setActiveView(m_appSettings.ActivePage);

    // 5-7. One untitled item, its journal, and its place in the three views.
    addFirstItemToViews();
    connectViews();
    connectRubyCommands();
    connectLinkCommands();
    connectCountCommands();
    connectArrangeCommands();
    connectPropertyCommand();
    connectVirtualCommands();
    connectFindCommands();
    setRubyMode(true);

    // 8. Show it and start the clock.
    ShowSelData(AllViews);
    m_panels[1]->setText(kTotal);
    ShowUndoRedoCount();
    m_doc.ViewsReady = true;
    // Called once now, so the clock panels are filled before the timer's first tick.
    TimerTimer();
    m_timer->start();
    rememberBuiltCommands();
}

// If closeEvent already cleaned up, the work is not done a second time.
TFormMain::~TFormMain() {
    if (!m_closed)
        cleanUpWorkingFiles();
}

// Returns null for a name the table does not hold.
QAction* TFormMain::action(const QString& name) const {
    return m_actions.value(name, nullptr);
}

// Object names and categories are Latin-1, while captions and hints are UTF-8. The object name is
// the key that action() and workingCommands use.
void TFormMain::createActions() {
    for (const CommandSpec& c : commandTable()) {
        auto* a = new QAction(QString::fromUtf8(c.caption), this);
        const QString name = QString::fromLatin1(c.name);
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(c.hint));
        a->setStatusTip(QString::fromUtf8(c.hint));
        a->setProperty("category", QString::fromLatin1(c.category));
        a->setShortcut(platform::shortCutToKeySequence(c.shortCut));
        a->setEnabled(workingCommands().count(name) > 0);
        m_actions.insert(name, a);
    }
    connect(action("New"), &QAction::triggered, this, &TFormMain::NewExecute);
    connect(action("End"), &QAction::triggered, this, &QWidget::close);
    connect(action("Open"), &QAction::triggered, this, &TFormMain::OpenExecute);
    connect(action("Save"), &QAction::triggered, this, &TFormMain::SaveExecute);
    connect(action("SaveAs"), &QAction::triggered, this, &TFormMain::SaveAsExecute);
    connect(action("Import"), &QAction::triggered, this, &TFormMain::ImportExecute);
    connect(action("Export"), &QAction::triggered, this, &TFormMain::ExportExecute);
    connect(action("DataCopy"), &QAction::triggered, this, &TFormMain::DataCopyExecute);
    connect(action("DataPaste"), &QAction::triggered, this, &TFormMain::DataPasteExecute);
    connect(action("ConfigOpen"), &QAction::triggered, this, &TFormMain::ConfigOpenExecute);
    // These two actions are switched on here even though workingCommands does not name them.
    action("Lexoscope")->setEnabled(true);
    action("Print")->setEnabled(true);
    connect(action("Print"), &QAction::triggered, this, &TFormMain::PrintExecute);
    connect(action("Lexoscope"), &QAction::triggered, this, &TFormMain::LexoscopeExecute);
    connect(action("Undo"), &QAction::triggered, this, &TFormMain::UndoExecute);
    connect(action("Redo"), &QAction::triggered, this, &TFormMain::RedoExecute);
    connect(action("Cut"), &QAction::triggered, this, [this] { m_textMain->CutToClipboard(); });
    connect(action("Copy"), &QAction::triggered, this, [this] { m_textMain->CopyToClipboard(); });
    connect(action("Paste"), &QAction::triggered, this,
            [this] { m_textMain->PasteFromClipboard(); });
    connect(action("SelAll"), &QAction::triggered, this, [this] { m_textMain->SelectAll(); });
    connect(action("ConfigSave"), &QAction::triggered, this, &TFormMain::ConfigSaveExecute);
    connect(action("vLbl"), &QAction::triggered, this, [this] { setActiveView(0); });
    connect(action("vTre"), &QAction::triggered, this, [this] { setActiveView(1); });
    connect(action("vIco"), &QAction::triggered, this, [this] { setActiveView(2); });
    connect(action("LblNew"), &QAction::triggered, this, &TFormMain::LblNewExecute);
    connect(action("Title"), &QAction::triggered, this, &TFormMain::TitleExecute);
    connect(action("DataDelete"), &QAction::triggered, this, &TFormMain::DataDeleteExecute);
    const std::pair<const char*, AttachMode> treeCommands[] = {
        {"TreAdd", AttachMode::Add},
        {"TreAddFirst", AttachMode::AddFirst},
        {"TreInsert", AttachMode::Insert},
        {"TreAddChild", AttachMode::AddChild},
        {"TreAddChildFirst", AttachMode::AddChildFirst}};
    // `place = place` copies the bound value into each lambda, so each tree command keeps its own
    // attach mode.
    for (const auto& [name, place] : treeCommands)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, place = place] { TreAddItem(place); });
    connect(action("TreAddFolder"), &QAction::triggered, this, &TFormMain::TreAddFolderExecute);
    connect(action("MoveNext"), &QAction::triggered, this, &TFormMain::MoveNextExecute);
    connect(action("MovePrev"), &QAction::triggered, this, &TFormMain::MovePrevExecute);
    for (const char* name : {"vLbl", "vTre", "vIco", "HorzText", "VertText"})
        action(name)->setCheckable(true);
    // Horizontal text is checked at start-up.
    action("HorzText")->setChecked(true);
}

// Adds one entry for each color index, from 0 to kItemColorCount - 1. The index is stored as the
// action's data and passed to SetSelDataColor.
QMenu* TFormMain::colorMenu(QMenu* parent, const QString& title) {
    QMenu* m = parent->addMenu(title);
    for (int i = 0; i < kItemColorCount; ++i) {
        QAction* a = m->addAction(itemImage(i), QString::fromLatin1(colorName(i)));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { SetSelDataColor(i); });
    }
    return m;
}

void TFormMain::createMenus() {
    // A null name in the list adds a separator instead of an action.
    auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (n == nullptr)
                m->addSeparator();
            else
                m->addAction(action(QString::fromLatin1(n)));
        }
    };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    m_menuFile = file;
    add(file,
        {"New", "Open", "Save", "SaveAs", nullptr, "Import", "Export", nullptr, "Print", nullptr});
    // The recent-document entries go here, above the separator before End.
    m_recentSeparator = file->addSeparator();
    m_recentSeparator->setObjectName(QStringLiteral("menuFileRecentSeparator"));
    m_recentSeparator->setVisible(false);
    add(file, {"End"});

    m_menuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
    add(m_menuEdit, {"Undo", "Redo", nullptr, "Cut", "Copy", "Paste", nullptr, "SelAll", nullptr});
    m_menuLabelEdit = m_menuEdit->addMenu(QStringLiteral("ラベル編集(&L)"));
    add(m_menuLabelEdit, {"LblNew", nullptr, "Title"});
    QMenu* thick = m_menuLabelEdit->addMenu(QStringLiteral("線幅(&L)"));
    // Line thicknesses 1, 2 and 3, each stored as data and passed to SetSelDataThick.
    for (int t = 1; t <= 3; ++t) {
        QAction* a = thick->addAction(QStringLiteral("%1pt").arg(t));
        a->setData(t);
        connect(a, &QAction::triggered, this, [this, t] { SetSelDataThick(t); });
    }
    colorMenu(m_menuLabelEdit, QStringLiteral("線色(&C)"));
    m_menuLabelEdit->addSeparator();
    add(m_menuLabelEdit, {"DataCopy", "DataPaste", nullptr, "DataDelete", nullptr});
    QMenu* sort = m_menuLabelEdit->addMenu(QStringLiteral("整列(&S)"));
    add(sort, {"SortLeft", "SortSeq", "SortTre"});

    m_menuTreeEdit = m_menuEdit->addMenu(QStringLiteral("ツリー編集(&H)"));
    add(m_menuTreeEdit, {"TreAdd", "TreAddFirst", "TreInsert", "TreAddChild", "TreAddChildFirst",
                         nullptr, "TreAddFolder", nullptr, "Title"});
    colorMenu(m_menuTreeEdit, QStringLiteral("アイコン(&I)"));
    m_menuTreeEdit->addSeparator();
    add(m_menuTreeEdit,
        {"DataCopy", "DataPaste", nullptr, "DataDelete", nullptr, "MoveNext", "MovePrev"});

    m_menuIconEdit = m_menuEdit->addMenu(QStringLiteral("アイコン編集(&I)"));
    add(m_menuIconEdit, {"LblNew", nullptr, "Title"});
    colorMenu(m_menuIconEdit, QStringLiteral("アイコン(&I)"));
    m_menuIconEdit->addSeparator();
    add(m_menuIconEdit, {"DataCopy", "DataPaste", nullptr, "DataDelete", nullptr});
    QMenu* iconSort = m_menuIconEdit->addMenu(QStringLiteral("並べ替え(&S)"));
    add(iconSort, {"IconSort", "IconSortReset"});
    add(m_menuEdit, {nullptr, "LinkData"});
    // The edit menu's enabled states are worked out again each time it opens.
    connect(m_menuEdit, &QMenu::aboutToShow, this, &TFormMain::updateEditMenu);

    QMenu* search = bar->addMenu(QStringLiteral("検索(&S)"));
    add(search, {"Find", "Replace", nullptr, "FindAll", "ReplaceAll", nullptr, "DataFind", nullptr,
                 "RubyFind", nullptr, "Lexoscope"});

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    add(view, {"vToolBar", nullptr, "vLbl", "vTre", "vIco", nullptr, "VELv1", "VELv2", "VELv3",
               "VELv4", nullptr, "HorzText", "VertText"});

    QMenu* tool = bar->addMenu(QStringLiteral("ツール(&T)"));
    add(tool, {"CountG", "CountP", nullptr});
    // This entry is not part of the command table and stays disabled.
    QAction* countReset = tool->addAction(QStringLiteral("標準換算で再計算(&R)"));
    countReset->setObjectName(QStringLiteral("menuToolCountReset"));
    countReset->setEnabled(false);
    add(tool, {nullptr, "RubyMode"});
    QMenu* rubyEdit = tool->addMenu(QStringLiteral("ルビ編集(&E)"));
    add(rubyEdit, {"RubyOn", "RubyOff"});
    add(tool, {nullptr, "PostItList"});
    QMenu* postIt = tool->addMenu(QStringLiteral("付箋編集"));
    add(postIt, {"PostItOn", "PostItOff"});
    add(tool, {nullptr, "AutoScrollUp", "AutoScrollDown", nullptr, "Property", nullptr,
               "ConfigOpen", "ConfigSave"});

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    add(help, {"Help", nullptr});
    QAction* about =
        help->addAction(QApplication::windowIcon(),
                        QStringLiteral("Qyreth ver %1").arg(QStringLiteral(QYRETH_VERSION)));
    about->setObjectName(QStringLiteral("menuHelpVersion"));
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("Qyreth"),
                           QStringLiteral("Qyreth ver %1").arg(QStringLiteral(QYRETH_VERSION)));
    });
}

void TFormMain::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setAlignment(kPanelAlign[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // At least the designed width; wider when the text needs it (a
        // document of hundreds of items, a larger font).
        label->setMinimumWidth(kPanelWidths[i] > 0 ? kPanelWidths[i] : 40);
        bar->addWidget(label, kPanelWidths[i] > 0 ? 0 : 1);
        m_panels[static_cast<std::size_t>(i)] = label;
    }
}

QString TFormMain::panelText(int index) const {
    // An index outside 0..6 gives an empty string.
    return index >= 0 && index < 7 ? m_panels[static_cast<std::size_t>(index)]->text() : QString();
}

// A titled document shows its folder with trailing separators removed, for example "C:\Docs\"
// becomes "C:\Docs". The size() > 1 test leaves a lone "/" standing. A modified document gets a
// suffix added.
void TFormMain::SetFormCaption() {
    QString caption;
    if (!m_doc.DocFileName.isEmpty()) {
        QString dir = QDir::toNativeSeparators(m_doc.CurDirectory);
        while (dir.size() > 1 && dir.endsWith(QDir::separator()))
            dir.chop(1);
        caption = QStringLiteral("Qyreth-") + dir;
    } else {
        caption = QStringLiteral("Qyreth-NoFileName");
    }
    if (m_doc.Modified)
        caption += QStringLiteral("（更新）");
    setWindowTitle(caption);
}

void TFormMain::markModified() {
    m_doc.Modified = true;
    SetFormCaption();
}

void TFormMain::popUp(QMenu* menu, const QPoint& globalPos) {
    // Refreshes the enabled states first, because only the top edit menu's aboutToShow does that,
    // and a popped-up submenu would skip it.
    updateEditMenu();
    menu->popup(globalPos);
}

void TFormMain::ShowUndoRedoCount() {
    m_panels[4]->setText(QStringLiteral("U:%1/R:%2")
                             .arg(m_textMain->GetUndoCount())
                             .arg(m_textMain->GetRedoCount()));
}

void TFormMain::StopAutoScroll() {
    // A speed of 0 stops auto-scroll.
    setAutoScroll(0);
}

// Slot i belongs to the action named order[i]. The code is truncated to 16 bits, both for the
// stored table and for the key sequence.
void TFormMain::SetShortCuts(const std::array<std::uint32_t, 64>& table) {
    std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The stored table keeps every code, also one Qt cannot name.
        m_appSettings.ShortCuts[i] = static_cast<std::uint16_t>(table[i]);
        if (QAction* a = action(QString::fromLatin1(order[i])))
            a->setShortcut(platform::shortCutToKeySequence(static_cast<std::uint16_t>(table[i])));
    }
}

// Reads from the actions, not from the stored settings. Slots beyond the length of the order list
// stay 0.
std::array<std::uint32_t, 64> TFormMain::GetShortCuts() const {
    std::array<std::uint32_t, 64> table{};
    std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (QAction* a = action(QString::fromLatin1(order[i])))
            table[i] = platform::keySequenceToShortCut(a->shortcut());
    return table;
}

int TFormMain::activeView() const {
    return m_tabControl->currentIndex();
}

void TFormMain::setActiveView(int index) {
    // Any index outside 0..2 falls back to the label view. The second call, which comes through
    // currentChanged, finds the tab already current, so it does not loop.
    if (index < 0 || index > 2)
        index = 0;
    if (m_tabControl->currentIndex() != index)
        m_tabControl->setCurrentIndex(index); // comes back here through currentChanged
    m_viewStack->setCurrentIndex(index);
    action("vLbl")->setChecked(index == 0);
    action("vTre")->setChecked(index == 1);
    action("vIco")->setChecked(index == 2);
}

void TFormMain::updateEditMenu() {
    // Undo, redo, the clipboard commands and select-all follow the editor.
    action("Undo")->setEnabled(m_textMain->GetUndoCount() > 0);
    action("Redo")->setEnabled(m_textMain->GetRedoCount() > 0);
    action("Cut")->setEnabled(m_textMain->HasSelection());
    action("Copy")->setEnabled(m_textMain->HasSelection());
    action("Paste")->setEnabled(m_textMain->CanPaste());
    // Select-all needs something other than blanks and line ends.
    const TextModel& model = m_textMain->Model();
    // Bytes are compared unsigned, so CP932 bytes at 0x80 and above count as printable. The scan
    // stops at the first paragraph that holds one.
    bool printable = false;
    for (int p = 0; p < model.ParagraphCount() && !printable; ++p)
        printable = std::any_of(model.Paragraph(p).begin(), model.Paragraph(p).end(),
                                [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    action("SelAll")->setEnabled(printable);
    const int view = activeView();
    m_menuLabelEdit->setEnabled(view == 0);
    m_menuTreeEdit->setEnabled(view == 1);
    m_menuIconEdit->setEnabled(view == 2);
    // At virtual display level 2 or higher, setRestricted runs again after each refresh.
    if (m_virtualLevel >= 2)
        setRestricted(true);
}

void TFormMain::UndoExecute() {
    // A failed undo disables the action right away, without waiting for the menu's next refresh.
    if (!m_textMain->Undo())
        action("Undo")->setEnabled(false);
    ShowUndoRedoCount();
}

void TFormMain::RedoExecute() {
    if (!m_textMain->Redo())
        action("Redo")->setEnabled(false);
    ShowUndoRedoCount();
}

// Auto-save is stopped before the question, so it cannot run while the user answers. It is
// restarted if the user cancels or virtual display is not left.
void TFormMain::NewExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    if (!leaveVirtualDisplay() || !CloseQuestion(QStringLiteral("新規作成"))) {
        restartAutoSave();
        return;
    }
    // The count is taken before NewDocumentState, so it still reflects the old document when the
    // journals are deleted at the end.
    const std::uint32_t journals = m_doc.URNumber + 1;
    m_doc.ViewsReady = false;
    clearViews();
    m_editorOwner.clear();
    m_doc.NewDocumentState(false);
    // A failure to delete the ruby files is reported, but the new document is still set up.
    if (!core::DeleteRuntimeRubyFiles(m_doc))
        platform::reportError(this, QStringLiteral("：DeleteRubyFiles"));
    setRubyMode(true);
    SetFormCaption();
    addFirstItemToViews();
    ShowSelData(AllViews);
    ShowUndoRedoCount();
    m_panels[1]->setText(kTotal);
    m_doc.ViewsReady = true;
    m_doc.DeleteJournalFiles(journals); // the old document's, not the new one's
    restartAutoSave();
}

void TFormMain::restartAutoSave() {
    // Mode 0 means auto-save is off, and the timer then stays stopped.
    if (m_autoSaveMode != 0)
        m_timerAutoSave->start();
}

void TFormMain::TimerTimer() {
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[6]->setText(statusDate(now.date()));
    m_panels[5]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

bool TFormMain::FormCloseQuery() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    return CloseQuestion(QStringLiteral("終了"));
}

void TFormMain::cleanUpWorkingFiles() {
    // The hand-off folder is cleaned only when temp deletion is on. rmdir removes the folder only
    // if nothing else is left in it.
    if (m_tempDelete && !m_options.handOffDir.isEmpty()) {
        // Only the hand-off files this copy wrote go; the folder goes too
        // when nothing else is left in it.
        for (const QString& name : std::as_const(m_handOffFiles))
            QFile::remove(QDir(m_options.handOffDir).filePath(name));
        removeOldPrintJobs(true);
        QDir().rmdir(m_options.handOffDir);
    }
    m_doc.DeleteJournalFiles(m_doc.URNumber + 1);
    // The working folder holds only this copy's journals and ruby files.
    if (!m_options.workDir.isEmpty())
        QDir(m_options.workDir).removeRecursively();
    m_doc.ViewsReady = false;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // If the user refuses, the clock and auto-save start again and the window stays open.
    if (!FormCloseQuery()) {
        event->ignore();
        m_timer->start();
        restartAutoSave();
        return;
    }
    m_timer->stop();
    // The files are cleaned and m_closed is set before the window is destroyed, so the destructor
    // does not clean up again. The settings are saved after that.
    cleanUpWorkingFiles();
    m_closed = true;
    SaveSettings();
    event->accept();
}

} // namespace mainwin
