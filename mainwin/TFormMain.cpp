#include "TFormMain.h"

#include "CommandTable.h"
#include "ItemImages.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"
#include "platform/ProgramFolder.h"
#include "platform/ShortCut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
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
    static const std::set<QString> names = {"New", "End", "vLbl", "vTre", "vIco"};
    return names;
}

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

QString statusDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd/")) +
           QLocale(QLocale::Japanese).dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

TFormMain::TFormMain(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), m_doc(options.workDir, options.started), m_options(options) {
    // 1. Nothing is shown or changed until start-up is complete.
    m_doc.ViewsReady = false;
    m_doc.Modified = false;
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(QApplication::windowIcon());
    platform::installFontSubstitutions();

    // 2. Settings: the defaults of a first start.
    setGeometry(100, 100, 600, 400);
    m_doc.CurDirectory =
        platform::ProgramFolder::translateStoredPath(QStringLiteral("C:\\My Documents"));

    createActions();
    createMenus();
    createViews();
    createStatusBar();

    // 3. Caption.
    SetFormCaption();

    // 4. The active tab's panel.
    setActiveView(0);

    // 5-7. One untitled item, its journal, and its place in the three views.
    addItemToViews(0);

    // 8. Show it and start the clock.
    ShowSelData();
    m_panels[1]->setText(kTotal);
    ShowUndoRedoCount();
    m_doc.ViewsReady = true;
    TimerTimer();
    m_timer->start();
}

TFormMain::~TFormMain() {
    if (!m_closed)
        cleanUpWorkingFiles();
}

QAction* TFormMain::action(const QString& name) const {
    return m_actions.value(name, nullptr);
}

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
    connect(action("vLbl"), &QAction::triggered, this, [this] { setActiveView(0); });
    connect(action("vTre"), &QAction::triggered, this, [this] { setActiveView(1); });
    connect(action("vIco"), &QAction::triggered, this, [this] { setActiveView(2); });
    for (const char* name : {"vLbl", "vTre", "vIco", "HorzText", "VertText"})
        action(name)->setCheckable(true);
    action("HorzText")->setChecked(true);
}

QMenu* TFormMain::colorMenu(QMenu* parent, const QString& title) {
    QMenu* m = parent->addMenu(title);
    for (int i = 0; i < kItemColorCount; ++i) {
        QAction* a = m->addAction(itemImage(i), QString::fromLatin1(colorName(i)));
        a->setData(i);
        a->setEnabled(false); // colouring items comes with the view commands
    }
    return m;
}

void TFormMain::createMenus() {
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
    add(file,
        {"New", "Open", "Save", "SaveAs", nullptr, "Import", "Export", nullptr, "Print", nullptr});
    // The recent-document entries go here, above the separator before End.
    QAction* recentSeparator = file->addSeparator();
    recentSeparator->setObjectName(QStringLiteral("menuFileRecentSeparator"));
    recentSeparator->setVisible(false);
    add(file, {"End"});

    m_menuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
    add(m_menuEdit, {"Undo", "Redo", nullptr, "Cut", "Copy", "Paste", nullptr, "SelAll", nullptr});
    m_menuLabelEdit = m_menuEdit->addMenu(QStringLiteral("ラベル編集(&L)"));
    add(m_menuLabelEdit, {"LblNew", nullptr, "Title"});
    QMenu* thick = m_menuLabelEdit->addMenu(QStringLiteral("線幅(&L)"));
    for (int t = 1; t <= 3; ++t) {
        QAction* a = thick->addAction(QStringLiteral("%1pt").arg(t));
        a->setData(t);
        a->setEnabled(false);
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
    connect(m_menuEdit, &QMenu::aboutToShow, this, &TFormMain::updateEditMenu);

    QMenu* search = bar->addMenu(QStringLiteral("検索(&S)"));
    add(search, {"Find", "Replace", nullptr, "FindAll", "ReplaceAll", nullptr, "DataFind", nullptr,
                 "RubyFind", nullptr, "Lexoscope"});

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    add(view, {"vToolBar", nullptr, "vLbl", "vTre", "vIco", nullptr, "VELv1", "VELv2", "VELv3",
               "VELv4", nullptr, "HorzText", "VertText"});

    QMenu* tool = bar->addMenu(QStringLiteral("ツール(&T)"));
    add(tool, {"CountG", "CountP", nullptr});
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

void TFormMain::createViews() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);

    m_panelLeft = new QWidget(m_splitter);
    m_panelLeft->setObjectName(QStringLiteral("PanelLeft"));
    m_panelLeft->setMinimumWidth(100);
    auto* leftLayout = new QVBoxLayout(m_panelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    m_viewStack = new QStackedWidget(m_panelLeft);
    auto* board = new QScrollArea(m_viewStack);
    board->setObjectName(QStringLiteral("PanelLbl"));
    board->setBackgroundRole(QPalette::Dark);
    m_panelLbl = board;
    m_treeView = new QTreeWidget(m_viewStack);
    m_treeView->setObjectName(QStringLiteral("TreeView"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setIndentation(19);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView = new QListWidget(m_viewStack);
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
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

    auto* text = new QFrame(m_splitter);
    text->setObjectName(QStringLiteral("TextMain"));
    text->setFrameShape(QFrame::StyledPanel);
    text->setAutoFillBackground(true);
    QPalette pal = text->palette();
    pal.setColor(QPalette::Window, Qt::white);
    text->setPalette(pal);
    m_textMain = text;

    m_splitter->addWidget(m_panelLeft);
    m_splitter->addWidget(m_textMain);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({187, 413});
    setCentralWidget(m_splitter);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFormMain::TimerTimer);
    m_timerAutoSave = new QTimer(this);
    m_timerAutoSave->setInterval(60000);
    m_timerAutoScroll = new QTimer(this);
    m_timerAutoScroll->setInterval(1000);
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
        if (kPanelWidths[i] > 0)
            label->setFixedWidth(kPanelWidths[i]);
        else
            label->setMinimumWidth(40);
        bar->addWidget(label, kPanelWidths[i] > 0 ? 0 : 1);
        m_panels[static_cast<std::size_t>(i)] = label;
    }
}

QString TFormMain::panelText(int index) const {
    return index >= 0 && index < 7 ? m_panels[static_cast<std::size_t>(index)]->text() : QString();
}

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

void TFormMain::ShowUndoRedoCount() {
    // The editor's journal counts; a fresh journal has none.
    const core::JournalState& j = m_doc.current().Journal;
    m_panels[4]->setText(QStringLiteral("U:%1/R:%2").arg(j.UndoCount).arg(j.RedoCount));
}

void TFormMain::StopAutoScroll() {
    if (m_timerAutoScroll->isActive())
        m_timerAutoScroll->stop();
}

void TFormMain::SetShortCuts(const std::array<std::uint32_t, 64>& table) {
    std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (QAction* a = action(QString::fromLatin1(order[i])))
            a->setShortcut(platform::shortCutToKeySequence(static_cast<std::uint16_t>(table[i])));
}

std::array<std::uint32_t, 64> TFormMain::GetShortCuts() const {
    std::array<std::uint32_t, 64> table{};
    std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (QAction* a = action(QString::fromLatin1(order[i])))
            table[i] = platform::keySequenceToShortCut(a->shortcut());
    return table;
}

void TFormMain::addItemToViews(std::size_t index) {
    const core::Qyreth_Data& d = m_doc.Data.at(index);
    const QString title = platform::toUnicode(d.Title);
    int image = ColorToIndex(static_cast<std::uint32_t>(d.Color));
    if (image < 0)
        image = ColorToIndex(0xFF0000);
    auto* node = new QTreeWidgetItem(m_treeView, {title});
    node->setIcon(0, itemImage(image));
    auto* icon = new QListWidgetItem(itemImage(image), title, m_listView);
    Q_UNUSED(icon);
}

void TFormMain::clearViews() {
    m_treeView->clear();
    m_listView->clear();
}

void TFormMain::ShowSelData() {
    const core::Qyreth_Data& d = m_doc.current();
    const QString title = platform::toUnicode(d.Title);
    m_panels[0]->setText(QStringLiteral("%1/%2").arg(m_doc.CurIndex + 1).arg(m_doc.DataCount()));
    m_panels[3]->setText(title);
    const auto nodes = m_treeView->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive |
                                                        Qt::MatchRecursive);
    if (!nodes.isEmpty())
        m_treeView->setCurrentItem(nodes.first());
    for (int i = 0; i < m_listView->count(); ++i) {
        QListWidgetItem* item = m_listView->item(i);
        item->setSelected(item->text() == title);
    }
}

int TFormMain::activeView() const {
    return m_tabControl->currentIndex();
}

void TFormMain::setActiveView(int index) {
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
    // Undo, redo, the clipboard commands and select-all follow the editor;
    // until it takes input they stay off.
    for (const char* name : {"Undo", "Redo", "Cut", "Copy", "Paste", "SelAll"})
        action(QString::fromLatin1(name))
            ->setEnabled(workingCommands().count(QString::fromLatin1(name)) > 0);
    const int view = activeView();
    m_menuLabelEdit->setEnabled(view == 0);
    m_menuTreeEdit->setEnabled(view == 1);
    m_menuIconEdit->setEnabled(view == 2);
}

void TFormMain::NewExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    m_doc.ViewsReady = false;
    clearViews();
    m_doc.NewDocumentState(false);
    SetFormCaption();
    addItemToViews(0);
    ShowSelData();
    ShowUndoRedoCount();
    m_panels[1]->setText(kTotal);
    m_doc.ViewsReady = true;
}

void TFormMain::TimerTimer() {
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[6]->setText(statusDate(now.date()));
    m_panels[5]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

bool TFormMain::FormCloseQuery() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    return true;
}

void TFormMain::cleanUpWorkingFiles() {
    if (m_tempDelete && !m_options.handOffDir.isEmpty()) {
        QDir handOff(m_options.handOffDir);
        if (handOff.exists())
            handOff.removeRecursively();
    }
    m_doc.DeleteJournalFiles(m_doc.URNumber + 1);
    // The working folder holds only this copy's journals and ruby files.
    if (!m_options.workDir.isEmpty())
        QDir(m_options.workDir).removeRecursively();
    m_doc.ViewsReady = false;
}

void TFormMain::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        m_timer->start();
        return;
    }
    m_timer->stop();
    cleanUpWorkingFiles();
    m_closed = true;
    event->accept();
}

} // namespace mainwin
