// The main window's tool bars and layout: the control bar with its six
// movable bars, the tree panel's bar, the two size modes of bars, tabs,
// status bar and menus, the label panel's layout, the position text at
// the right of the menu row and the pop-up hints.
#include "CommandImages.h"
#include "HelpWindow.h"
#include "HintSwitch.h"
#include "PanelControlBar.h"
#include "PositionCaption.h"
#include "TFormMain.h"
#include "UiSizeStyle.h"
#include "controls/TSEdit.h"
#include "controls/board/ScrollYoYo.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwin {
namespace {

QMenu* subMenu(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}

const char* const kTabCaptions[3] = {"Label", "Tree", "Icon"};
const char* const kTabHints[3] = {"ラベル構成", "ツリー構成", "アイコン構成"};

} // namespace

void TFormMain::createToolBars() {
    m_uiStyle = new UiSizeStyle;
    m_uiStyle->setParent(this);
    m_hints = new HintSwitch(this);

    // Every command's image, in the menus and on the buttons alike.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setIcon(commandImage(it.key()));
    if (auto* reset = findChild<QAction*>(QStringLiteral("menuToolCountReset")))
        reset->setIcon(commandImage(QStringLiteral("menuToolCountReset")));
    const std::pair<const char*, QMenu*> dropDowns[] = {
        {"LabelColor", subMenu(m_menuLabelEdit, QStringLiteral("線色(&C)"))},
        {"LabelThick", subMenu(m_menuLabelEdit, QStringLiteral("線幅(&L)"))},
        {"LabelSort", subMenu(m_menuLabelEdit, QStringLiteral("整列(&S)"))},
        {"IconSortMenu", subMenu(m_menuIconEdit, QStringLiteral("並べ替え(&S)"))}};
    for (const auto& [name, menu] : dropDowns)
        if (menu)
            menu->menuAction()->setIcon(commandImage(QString::fromLatin1(name)));

    auto actionFor = [this](const QString& name) -> QAction* {
        if (QAction* a = action(name))
            return a;
        return findChild<QAction*>(name);
    };
    auto menuFor = [dropDowns](const QString& name) -> QMenu* {
        for (const auto& [n, menu] : dropDowns)
            if (name == QLatin1String(n))
                return menu;
        return nullptr;
    };

    // The control bar above the splitter.
    m_controlBar = new PanelControlBar(m_uiStyle, actionFor, menuFor);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_controlBar);
    column->addWidget(takeCentralWidget(), 1);
    setCentralWidget(central);
    m_hints->watch(m_controlBar);

    // The automatic-scrolling control moves the editor's first line by its
    // state and lies across the lines: vertical in horizontal writing.
    TScrollYoYo* yoyo = m_controlBar->scrollYoYo();
    connect(yoyo, &TScrollYoYo::OnStateChange, this, [this](int& state) {
        if (state != 0)
            m_textMain->SetFirstLine(m_textMain->GetFirstLine() + state);
    });
    connect(action("HorzText"), &QAction::toggled, yoyo, [yoyo](bool on) {
        if (on)
            yoyo->SetOrientation(sbVertical);
    });
    connect(action("VertText"), &QAction::toggled, yoyo, [yoyo](bool on) {
        if (on)
            yoyo->SetOrientation(sbHorizontal);
    });

    // The tree panel: its own bar above the tree.
    m_panelTre = new QWidget;
    m_panelTre->setObjectName(QStringLiteral("PanelTre"));
    auto* treColumn = new QVBoxLayout(m_panelTre);
    treColumn->setContentsMargins(0, 0, 0, 0);
    treColumn->setSpacing(0);
    m_toolBarTre = new QToolBar(m_panelTre);
    m_toolBarTre->setObjectName(QStringLiteral("ToolBarTre"));
    m_toolBarTre->setStyle(m_uiStyle);
    m_toolBarTre->setMovable(false);
    m_toolBarTre->setFloatable(false);
    m_toolBarTre->setIconSize(QSize(16, 16));
    // Buttons that do not fit go behind the bar's extension button, as on a pager.
    for (const char* name : treeToolBarCommands()) {
        if (name == nullptr) {
            m_toolBarTre->addSeparator();
            continue;
        }
        auto* button = new QToolButton(m_toolBarTre);
        button->setObjectName(QStringLiteral("ToolButton") + QLatin1String(name));
        button->setAutoRaise(true);
        button->setDefaultAction(action(QString::fromLatin1(name)));
        m_toolBarTre->addWidget(button);
    }
    treColumn->addWidget(m_toolBarTre);
    const int treeIndex = m_viewStack->indexOf(m_treeView);
    m_viewStack->removeWidget(m_treeView);
    treColumn->addWidget(m_treeView, 1);
    m_viewStack->insertWidget(treeIndex, m_panelTre);
    m_hints->watch(m_toolBarTre);
    m_hints->watch(m_comboBoxLThick->parentWidget());

    // Menus take the sizes of the size mode.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setStyle(m_uiStyle);

    // The editor's position at the right end of the menu row.
    m_positionCaption = new PositionCaption(menuBar());
    menuBar()->setCornerWidget(m_positionCaption, Qt::TopRightCorner);
    connect(m_textMain, &TSEdit::OnStrNumChange, this, [this] {
        if (m_positionCaption->isVisible())
            m_positionCaption->setText(m_textMain->GetStrNumCaption());
    });

    for (int i = 0; i < 3; ++i)
        m_tabControl->setTabToolTip(i, QString::fromUtf8(kTabHints[i]));

    // Size rules: the window at least 200 wide, editor and view panel at least 100.
    setMinimumWidth(200);
    m_textMain->setMinimumWidth(100);

    QAction* vToolBar = action("vToolBar");
    vToolBar->setCheckable(true);
    vToolBar->setChecked(true);
    vToolBar->setEnabled(true);
    connect(vToolBar, &QAction::triggered, this, &TFormMain::vToolBarExecute);

    QAction* help = action("Help");
    help->setEnabled(true);
    connect(help, &QAction::triggered, this, &TFormMain::HelpExecute);
}

void TFormMain::rememberBuiltCommands() {
    m_unbuiltCommands.clear();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!it.value()->isEnabled())
            m_unbuiltCommands.insert(it.key());
    if (auto* reset = findChild<QAction*>(QStringLiteral("menuToolCountReset")))
        if (!reset->isEnabled())
            m_unbuiltCommands.insert(reset->objectName());
}

void TFormMain::HelpExecute() {
    if (!m_help) {
        m_help = new HelpWindow(this);
        m_help->setUnbuilt(m_unbuiltCommands);
    }
    m_help->showContents();
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

QToolBar* TFormMain::GetToolBar(int index) const {
    return m_controlBar->GetToolBar(index);
}

void TFormMain::ArrangeToolBars() {
    m_controlBar->ArrangeToolBars();
}

void TFormMain::ShowToolBars(bool visible, bool large) {
    m_toolBarsShown = visible;
    m_uiStyle->setLarge(large);
    m_controlBar->setVisible(visible);
    if (m_controlBar->large() != large) {
        m_controlBar->setLarge(large);
        m_controlBar->ArrangeToolBars();
    }
    // The tree panel's bar.
    const QSize button = large ? QSize(25, 24) : QSize(19, 18);
    m_toolBarTre->setFixedHeight(large ? 28 : 22);
    for (QToolButton* b : m_toolBarTre->findChildren<QToolButton*>())
        if (b->defaultAction())
            b->setFixedSize(button);
    // Tabs: captions only in the standard mode.
    m_tabControl->setFixedHeight(large ? 21 : 14);
    for (int i = 0; i < 3; ++i)
        m_tabControl->setTabText(i, large ? QString::fromLatin1(kTabCaptions[i]) : QString());
    // 16 (19) high, but never lower than its text.
    statusBar()->setFixedHeight(std::max(large ? 19 : 16, statusBar()->fontMetrics().height() + 6));
    // Menus measure their items again with the mode's sizes.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(menu, &change);
    }
    action("vToolBar")->setChecked(visible);
    LayoutLabelPanel();
}

void TFormMain::SetUIDefaultSize(bool current) {
    ShowToolBars(m_toolBarsShown, !current);
}

void TFormMain::vToolBarExecute() {
    ShowToolBars(action("vToolBar")->isChecked(), m_uiStyle->large());
}

bool TFormMain::largeSize() const {
    return m_uiStyle->large();
}

void TFormMain::LayoutLabelPanel() {
    const bool large = m_uiStyle->large();
    const int height = large ? 19 : 18;
    QWidget* row = m_comboBoxLThick->parentWidget();
    if (QLayout* layout = row->layout()) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    QFont font = m_comboBoxLThick->font();
    font.setPointSize(large ? 9 : 8);
    m_comboBoxLThick->setFont(font);
    // 31 pixels, or wider when the style's drop-down arrow leaves too little
    // room for "3pt".
    m_comboBoxLThick->setFixedSize(std::max(31, m_comboBoxLThick->sizeHint().width()), height);
    // The four memos share the rest of the width equally (their stretch).
    for (QLineEdit* memo : m_memos) {
        memo->setFont(font);
        memo->setFixedHeight(height);
        memo->setMinimumWidth(0);
    }
}

void TFormMain::SetToolButtons(const ToolButtonFlags& flags) {
    m_controlBar->SetToolButtons(flags);
}

ToolButtonFlags TFormMain::GetToolButtons() const {
    return m_controlBar->GetToolButtons();
}

void TFormMain::applyToolBarSettings(const core::QyrethSettings& s) {
    // Places are in the pixels of the stored mode: take the mode first.
    m_uiStyle->setLarge(s.UIDefaultSize);
    m_controlBar->setLarge(s.UIDefaultSize);
    ToolBarPlaces places;
    for (std::size_t i = 0; i < places.size(); ++i) {
        int top = s.ToolBarPositions[i].Top;
        // A top on a compact row that is no standard row (the default
        // places are compact) means that row in the standard mode.
        if (s.UIDefaultSize && top > 0 && top % 22 == 0 && top % 28 != 0)
            top = top / 22 * 28;
        places[i] = QPoint(s.ToolBarPositions[i].Left, top);
    }
    m_controlBar->setBarPlaces(places);
    ToolButtonFlags flags{};
    std::copy(s.ToolButtonVisible.begin(), s.ToolButtonVisible.end(), flags.begin());
    m_controlBar->SetToolButtons(flags);
    ShowToolBars(s.ToolBar, s.UIDefaultSize);
    m_hints->setHintsShown(s.PopHint);
}

void TFormMain::collectToolBarSettings(core::QyrethSettings& s) const {
    s.ToolBar = m_toolBarsShown;
    s.UIDefaultSize = m_uiStyle->large();
    s.PopHint = m_hints->hintsShown();
    const ToolBarPlaces places = m_controlBar->barPlaces();
    for (std::size_t i = 0; i < places.size(); ++i)
        s.ToolBarPositions[i] = {places[i].x(), places[i].y()};
    const ToolButtonFlags flags = m_controlBar->GetToolButtons();
    std::copy(flags.begin(), flags.end(), s.ToolButtonVisible.begin());
}

void TFormMain::setPopHint(bool shown) {
    m_hints->setHintsShown(shown);
}

bool TFormMain::popHint() const {
    return m_hints->hintsShown();
}

void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        ArrangeToolBars();
        m_controlBar->clearDrag();
        m_positionCaption->setText(m_textMain->GetStrNumCaption());
    }
}

} // namespace mainwin
