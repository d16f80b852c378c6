#pragma once
// The main window of Qyreth: one document, its three structure views, the
// editor, the command table with its menus, the status bar and the timers.

#include "core/DocumentState.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;

namespace mainwin {

/// What the window starts with; tests pass their own folder and clock.
struct StartOptions {
    QString workDir;    ///< this copy's working folder (journals, working ruby files)
    QString handOffDir; ///< the print program's hand-off folder ("Temp" beside it)
    QDateTime started;  ///< fixes the journal prefix
};

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(const StartOptions& options, QWidget* parent = nullptr);
    ~TFormMain() override;

    core::DocumentState& document() { return m_doc; }

    /// The action with this command name ("New", "Save", ...), or nullptr.
    QAction* action(const QString& name) const;

    /// Caption: "Qyreth-" + the document folder, or "Qyreth-NoFileName";
    /// "（更新）" follows while the document has unsaved changes.
    void SetFormCaption();

    /// Panel 4: "U:" undo count "/R:" redo count of the editor's journal.
    void ShowUndoRedoCount();

    /// Switches automatic scrolling off if it is on.
    void StopAutoScroll();

    /// Short-cuts of all commands from or to the 64-entry table.
    void SetShortCuts(const std::array<std::uint32_t, 64>& table);
    std::array<std::uint32_t, 64> GetShortCuts() const;

    /// Shows the current item in the status panels and selects it in the views.
    void ShowSelData();

    /// Text of a status panel (0 to 6).
    QString panelText(int index) const;

    /// Enables the Edit menu's entries as the editor and views stand.
    void updateEditMenu();

    /// The active view tab: 0 board, 1 tree, 2 icons.
    int activeView() const;
    void setActiveView(int index);

    /// Marks the document changed and updates the caption.
    void markModified();

    void NewExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createViews();
    void createStatusBar();
    QMenu* colorMenu(QMenu* parent, const QString& title);
    void addItemToViews(std::size_t index);
    void clearViews();
    void TimerTimer();
    bool FormCloseQuery();
    void cleanUpWorkingFiles();

    core::DocumentState m_doc;
    StartOptions m_options;
    QHash<QString, QAction*> m_actions;
    QMenu* m_menuEdit = nullptr;
    QMenu* m_menuLabelEdit = nullptr;
    QMenu* m_menuTreeEdit = nullptr;
    QMenu* m_menuIconEdit = nullptr;
    std::array<QLabel*, 7> m_panels{};
    QSplitter* m_splitter = nullptr;
    QWidget* m_panelLeft = nullptr;
    QStackedWidget* m_viewStack = nullptr;
    QTabBar* m_tabControl = nullptr;
    QWidget* m_panelLbl = nullptr;
    QTreeWidget* m_treeView = nullptr;
    QListWidget* m_listView = nullptr;
    QWidget* m_textMain = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_timerAutoSave = nullptr;
    QTimer* m_timerAutoScroll = nullptr;
    bool m_tempDelete = true;
    bool m_closed = false;
};

/// The date of the status bar: "yyyy/mm/dd/" + the short week-day name.
QString statusDate(const QDate& date);

} // namespace mainwin
