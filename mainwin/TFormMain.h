#pragma once
// The main window of Qyreth: one document, its three structure views, the
// editor, the command table with its menus, the status bar and the timers.

#include "core/DocumentState.h"
#include "core/ManuscriptCount.h"
#include "core/Settings.h"
#include "core/TreeOutline.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/PanelControlBar.h"

#include "mainwin/PropertyData.h"
#include "mainwin/VirtualJoin.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TLabelBox;
class TListViewEx;
class TSEdit;

namespace mainwin {

class TFormView;
class HelpWindow;
class HintSwitch;
class PositionCaption;
class UiSizeStyle;

class TPropertyDialog;

/// The picture file name a paragraph links to: from the last ".jpg" or
/// ".bmp" (any letter case) back to the character after the last of
/// , ; * ? " < > | before it (or the paragraph start); "" when there is none.
QString pictureCandidate(QString paragraph);

/// What the window starts with; tests pass their own folder and clock.
struct StartOptions {
    QString workDir;      ///< this copy's working folder (journals, working ruby files)
    QString handOffDir;   ///< the print program's hand-off folder ("Temp" beside it)
    QString autoSaveDir;  ///< where autosave keeps its copy of the document
    QString settingsFile; ///< the settings file; empty: start with defaults, write nothing
    QString configFile;   ///< the binary configuration file used when the settings say so
    QDateTime started;    ///< fixes the journal prefix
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

    /// Which views ShowSelData selects the current item in.
    enum Views { AllViews = 0, TreeAndIcon = 1, BoardAndIcon = 2, BoardAndTree = 3 };

    /// Stores the editor's text and position into the record it was loaded from.
    void StoreSelData();

    /// Shows the current item in the editor, the label panel and the status
    /// bar, and selects it in the views named by views.
    void ShowSelData(int views = AllViews);

    /// Index of the item with this title; shows the lookup error and gives
    /// -1 when there is none (the caller abandons its command).
    int GetSelDataByTitle(const std::string& title);
    /// The first tree node in tree order with this text, or nullptr.
    QTreeWidgetItem* GetSelNodeByTitle_Tre(const std::string& title) const;
    /// The icon with this caption (exact), or -1 with the lookup message.
    int GetSelItemByTitle_Ico(const std::string& title);

    /// The title box: returns the checked CP932 title, or empty when the
    /// user gave up.
    std::string InputTitle(bool forRename);
    /// Checks a typed title; on a problem warns, offers a retry and returns
    /// its result (empty when the user gave up).
    std::string CheckTitle(bool forRename, const QString& text);

    /// Creates an item after the current one's card; returns its index.
    int CreateNewData(const std::string& title);
    int CreateNewDataByInput();
    /// Removes the current item; the new current index, or -1 when refused.
    int DeleteSelData();
    void SetSelDataColor(int colorIndex);
    void SetSelDataThick(int thickness);
    /// Brings the records into board order after a label moved.
    void SortDataByLabel();

    /// Hands the text shown in the editor to the analyzer Lexoscope.
    void LexoscopeExecute();
    /// Writes the document as a print job and starts Folioset with it.
    void PrintExecute();
    /// The items to print, in the order of the active view tab.
    std::vector<std::size_t> printOrder();

    // Commands of the label, tree and icon menus.
    void LblNewExecute();
    void TitleExecute();
    void DataDeleteExecute();
    /// The five tree commands that create an item, by where the node goes
    /// relative to the selected node.
    void TreAddItem(AttachMode place);
    void TreAddFolderExecute();
    void MoveNextExecute();
    void MovePrevExecute();
    void TreeViewDragDrop(QTreeWidgetItem* node, QTreeWidgetItem* destination, AttachMode mode);

    /// The tree node image index of a node (16 for folders).
    static int nodeImage(const QTreeWidgetItem* node);

    // Ruby, sticky notes and the writing direction.
    void RubyModeExecute();
    void RubyOnExecute();
    void RubyOffExecute();
    void PostItOnExecute();
    void PostItOffExecute();
    void PostItListExecute();
    void HorzTextExecute();
    void VertTextExecute();
    /// Switches the annotation mode of the editor and the commands that go with it.
    void setRubyMode(bool on);
    /// Converts every item between the two ruby storage modes (1: side
    /// files, 0: inline notation) and makes `to` the document's mode.
    /// Returns false (and leaves everything as it was) for any other pair
    /// or when a side file cannot be written.
    bool SwitchRubyStorage(int from, int to);

    // Find and replace in the current item and across all items, ruby search.
    void FindExecute();
    void ReplaceExecute();
    void FindAllExecute();
    void ReplaceAllExecute();
    void RubyFindExecute();
    /// The data search window over every item; the row chosen becomes current.
    void DataFindExecute();

    // Links, the picture viewer and automatic scrolling.
    void LinkDataExecute();
    /// The editor asks to follow a link: an item of that title becomes
    /// current, or one is made with it after the user agrees.
    void TextMainLink(const std::string& target);
    void AutoScrollUpExecute();
    void AutoScrollDownExecute();
    void TimerAutoScrollTimer();
    /// Inserts text at the editor's caret (the viewer's "パス挿入").
    void InsertText(const QString& text);
    TFormView* viewer() const { return m_viewer; }

    TSEdit* editor() const { return m_textMain; }
    TLabelBox* labelBox() const { return m_labelBox; }
    OutlineTree* treeView() const { return m_treeView; }
    TListViewEx* listView() const { return m_listView; }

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
    void UndoExecute();
    void RedoExecute();
    bool SaveExecute();
    bool SaveAsExecute();
    void OpenExecute();
    /// Replaces the document by the items of a hierarchical text file, after
    /// the close question; true when it did.
    bool ImportExecute();
    /// Writes the tree and the texts to a hierarchical text file.
    bool ExportExecute();
    /// Copies the selected node's branch with its items to the data clipboard.
    bool DataCopyExecute();
    /// Pastes the data clipboard's branch below the selected node.
    bool DataPasteExecute();
    /// Opens the document at path (its .qy file or its folder) in place of
    /// the open one, which stays exactly as it was when that fails. Does not
    /// ask about unsaved changes: callers ask first.
    bool openDocument(const QString& path);
    /// Asks about unsaved changes before the document is closed by the
    /// operation named by word; true when the caller may go on.
    bool CloseQuestion(const QString& word);

    /// Autosave: 0 off; -1 a copy in the autosave folder; -2 the same,
    /// offering to delete it when the document closes; 1 over the document
    /// itself; 2 the same, asking each time. The timer runs while mode is not 0.
    void setAutoSave(int mode, int intervalMs);
    void AutoSave();

    /// Settings: read and applied at start, written at close.
    void LoadSettings();
    bool SaveSettings();
    const core::QyrethSettings& appSettings() const { return m_appSettings; }
    void ConfigOpenExecute();
    void ConfigSaveExecute();
    /// The Property command: the properties dialog, then its values taken back.
    void PropertyExecute();
    /// Runs the properties dialog in place of its modal loop (tests): the
    /// runner presses its buttons; the dialog's result decides.
    using PropertyRunner = std::function<void(TPropertyDialog&)>;
    static void setPropertyRunner(PropertyRunner runner);
    /// The dialog's working copy as the window stands.
    PropertyData propertyData() const;
    /// Where each item's icon stands on the icon sheet, in record order.
    std::vector<QPoint> iconPlaces() const;
    /// The built-in short-cuts in the stored table's order.
    static core::ShortCutCodes defaultShortCuts();

    // Typed label coordinates and the label and icon arrangements.
    /// Enter in MemoX, MemoY, MemoH or MemoW: the four typed values apply.
    void MemoXKeyPress();
    void SortLeftExecute();
    void SortSeqExecute();
    /// Labels and records in outline order, folders left out.
    void SortTreExecute();
    void IconSortExecute();
    void IconSortResetExecute();
    void ListViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void ListViewMouseMove(int x, int y);
    void ListViewMouseUp(int x, int y);
    void ListViewMouseLeave();

    // Manuscript counting.
    void CountGExecute();
    void CountPExecute();
    /// Recounts every item's stored text in the default unit.
    void menuToolCountResetClick();
    /// The unit whose counts are stored, and the specified page.
    core::CountUnit defaultCountUnit() const;
    core::CountUnit specifiedCountUnit() const;
    struct CountResult {
        std::int64_t lines = 0;       ///< the item's lines
        std::int64_t totalLines = -1; ///< the document's, when the count was stored
    };
    /// Counts the editor's paragraphs first to last - 1 (title paragraphs
    /// left out) as item index's text; with store, its LineCount and (with
    /// setHeight and CountToHeight) its label height are set.
    CountResult CountData(std::size_t index, int first, int last, bool store,
                          const core::CountUnit& unit, bool setHeight = true);
    /// Lines of a branch: the node's item and every item below it.
    std::int64_t CountTreeLines(QTreeWidgetItem* node, const core::CountUnit& unit) const;
    /// Branch lines; with store, item index's label shows the branch's pages.
    std::int64_t CountTree(int index, QTreeWidgetItem* node, bool store,
                           const core::CountUnit& unit);

    /// The outline of the tree view, and the tree view from an outline.
    core::TreeOutline outlineFromTree() const;
    void treeFromOutline(const core::TreeOutline& outline);
    /// Every setting as the window stands now (what is saved with a document
    /// and written to the settings file).
    core::QyrethSettings currentSettings() const;
    /// Takes the values a document header carries from `document` and shows them.
    void applySettings(const core::QyrethSettings& document);

    // The virtual bulk display (TFormMainVirtual.cpp).
    /// Joins the items of level 2 (all, board order), 3 (visible tree
    /// items, outline order) or 4 (selected icons, reading order) into the
    /// editor; false when refused (nothing changed).
    bool EnterLevel(int level);
    /// Splits the joined text back and shows the current item alone; false
    /// (the level stays on) when the split was cancelled.
    bool LeaveLevel();
    /// Stores the joined text into its items. Returns false when the user
    /// cancelled the box about missing titles (nothing stored); quiet gives
    /// up without the box (autosave skips its turn).
    bool SplitBack(bool quiet = false);
    /// After a change of the joined text: the item at the caret becomes current.
    void SyncCurrentFromCaret();
    /// Moves the editor to the current item's title; false (with the
    /// level's message) when the item is not joined.
    bool ShowCurrentInJoined();
    /// Level 1: counts presses against the edge of the text and moves to
    /// the previous or next item once they pass the limit.
    void Lv1Key(int key);
    /// The joining level that is on (2 to 4), or 0.
    int virtualLevel() const { return m_virtualLevel; }
    bool virtualLv1() const { return m_lv1; }
    void setVirtualEditLv1Limit(int limit) {
        m_appSettings.VirtualEditLv1Limit = std::clamp(limit, 0, 100);
    }
    /// The items joined, in their order (data indexes).
    std::vector<int> virtualOrder(int level) const;
    /// Every reader of item texts stores the editor first: the current
    /// item's state, or the joined text (false: the split was refused).
    bool storeForReaders(bool quiet = false);
    /// The recent-document entries of the File menu, newest first.
    const QStringList& recentFiles() const { return m_recentFiles; }

    // Tool bars and window layout.
    /// ToolBarFile, ToolBarData, ToolBarText, ToolBarFind, ToolBarView, ToolBarTool (0 to 5).
    QToolBar* GetToolBar(int index) const;
    PanelControlBar* controlBar() const { return m_controlBar; }
    QToolBar* treeToolBar() const { return m_toolBarTre; }
    /// Snaps the six bars into rows.
    void ArrangeToolBars();
    /// Shows or hides the control bar and gives bars, tabs, status bar and
    /// menus the sizes of the standard (large) or compact mode.
    void ShowToolBars(bool visible, bool large);
    /// Switches from the present size mode `current` to the other one.
    void SetUIDefaultSize(bool current);
    void LayoutLabelPanel();
    void vToolBarExecute();
    bool toolBarsShown() const { return m_toolBarsShown; }
    bool largeSize() const;
    /// The 77 tool-bar entry flags.
    void SetToolButtons(const ToolButtonFlags& flags);
    ToolButtonFlags GetToolButtons() const;
    /// Pop-up hints on the tool bars and the label panel.
    void setPopHint(bool shown);
    bool popHint() const;
    /// The tool-bar settings (ToolBar, UIDefaultSize, PopHint, places and
    /// flags) from and to the settings.
    void applyToolBarSettings(const core::QyrethSettings& s);
    void collectToolBarSettings(core::QyrethSettings& s) const;
    PositionCaption* positionCaption() const { return m_positionCaption; }
    /// F1: the help window at its contents.
    void HelpExecute();
    HelpWindow* helpWindow() const { return m_help; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createToolBars();
    /// Notes the commands that work (enabled once start-up is done) for the help pages.
    void rememberBuiltCommands();
    QString dataClipboardFolder() const;
    QTreeWidgetItem* selectedBranch() const;
    void createMenus();
    void createViews();
    void createStatusBar();
    QMenu* colorMenu(QMenu* parent, const QString& title);
    QWidget* createLabelPanel(QWidget* parent);
    void connectViews();
    void addFirstItemToViews();
    void clearViews();
    QTreeWidgetItem* newNode(const std::string& text, int image);
    void DeleteSelNode();
    void DeleteChildren(bool deleteMode, QTreeWidgetItem* node);
    int branchItemCount(QTreeWidgetItem* node) const;
    bool parkSavedText(std::size_t index);
    void selectNode(QTreeWidgetItem* node);
    void showLabelPanel();
    QString countText(std::int32_t lineCount) const;
    void connectCountCommands();
    void TextMainKeyDown(int key);
    void runCount(const core::CountUnit& unit);
    std::int64_t editorLines(const core::CountUnit& unit, int first, int last) const;
    /// An item's lines counted from its text (the editor's for the current item).
    std::int64_t storedTextLines(std::size_t index, const core::CountUnit& unit) const;
    /// Sets a label height from a page count; true when it changed.
    bool setCountedHeight(std::size_t index, std::int64_t pages, bool repaint);
    /// Panel 1: the total of the stored counts.
    void showStoredTotal();
    void LabelBoxMouseDown(Qt::MouseButton button, int x, int y);
    void LabelBoxMouseMove();
    void LabelBoxMouseUp(Qt::MouseButton button);
    /// Copies the place and size of board label `label` into d; true when
    /// they differed.
    bool copyLabelGeometry(core::Qyreth_Data& d, int label) const;
    void LabelBoxKeyDown(int key);
    void TreeViewChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void connectArrangeCommands();
    bool memoLeft(QObject* watched, QEvent* event);
    /// Every record takes its label's place and size after an arrangement.
    void labelsToRecords();
    void selectCurrentIcon();
    void moveDraggedIcon(int x, int y);
    void storeDraggedIcon();
    void TextMainChange();
    void popUp(QMenu* menu, const QPoint& globalPos);
    void TimerTimer();
    bool FormCloseQuery();
    void RebuildViews(const core::TreeOutline& outline);
    void addRecentFile(const QString& path);
    void updateRecentMenu();
    void openRecent(const QString& path);
    void restartAutoSave();
    bool closeQuestionAnswer(const QString& word);
    void applyAppSettings();
    /// Puts m_appSettings' window size, editor layout, looks and writing
    /// direction on screen. With `shown` (what the window, the views and
    /// the editor show now) only the values that differ from it are set:
    /// an unchanged value costs nothing, an unchanged font no re-layout.
    void applyDisplaySettings(const core::QyrethSettings* shown = nullptr);
    /// Whether the tool-bar settings differ from `shown` (always without it).
    bool toolBarSettingsDiffer(const core::QyrethSettings* shown) const;
    /// The editor's margins, spacing and line-breaking characters, each set
    /// only when it differs from the editor's (each re-breaks the text).
    void applyEditorLayout();
    void applyShortCuts();
    void connectPropertyCommand();
    void setItemLabel(std::size_t index, const PropertyLabel& label);
    void previewProperties(const PropertyData& data);
    /// shown: what the window shows when the dialog closes; only values
    /// that differ from it are applied. Null after a preview: everything is.
    void takeProperties(const PropertyData& data, bool ok, const std::string& title, int firstLine,
                        const PropertyData* shown);
    void collectAppSettings();
    /// shown: the values in effect; a group of values equal to them is
    /// left alone. Null sets everything.
    void applyViewLook(const core::QyrethSettings& d, const core::QyrethSettings* shown = nullptr);
    /// Auto-save, the auto-scroll interval, untitled data and the print
    /// folder choice (the part of applyViewLook a preview leaves alone).
    void applyTimersAndChoices(const core::QyrethSettings& d);
    void cleanUpWorkingFiles();
    void connectRubyCommands();
    void connectLinkCommands();
    enum FindKind { FindInItem, ReplaceInItem, FindInAll, ReplaceInAll, RubySearch };
    void connectFindCommands();
    void runFindDialog(int kind);
    /// Replaces hits given as offsets in the editor's GetText() as one step.
    void replaceInEditor(const std::vector<int>& offsets, const std::vector<int>& lengths,
                         const std::string& text);
    bool showPictureFile(const QString& name);
    void setAutoScroll(int direction);
    void setWritingDirection(bool vertical);
    /// The editor's text as the item keeps it: plain with ruby in side
    /// files, else with inline notation.
    std::string storedText() const;
    /// Loads an item's text (and its side file or inline notation) into the editor.
    void showText(const core::Qyreth_Data& d);
    void storeRuby(std::size_t index);

    void connectVirtualCommands();
    void VELvExecute(int level);
    void virtualTextChange();
    /// The item at the caret becomes current (with force, the views are
    /// set even when it already is).
    void syncCurrent(bool force);
    /// Selects the current item in the views (not the icons under level 4).
    void selectCurrentInViews();
    /// Status panels 0, 2 and 3 and the label panel for the current item.
    void showCurrentPanels();
    void setRestricted(bool joined);
    void checkLevelActions();
    /// Leaves any level before the document is replaced; false when refused.
    bool leaveVirtualDisplay();
    /// Forgets a joined display without splitting (the document was replaced).
    void dropVirtualDisplay();
    bool virtualIconClick(Qt::MouseButton button, int x, int y);
    bool treeFoldAllowed(QTreeWidgetItem* node, bool expand);
    void treeFolded();
    bool refuseTreeMove();
    /// Paragraph of the joined text's title of the item at position k, or -1.
    int joinedTitleParagraph(int position) const;

    VirtualJoin m_join;
    int m_virtualLevel = 0;
    bool m_lv1 = false;
    bool m_rubyModeSaved = false;
    std::int16_t m_lv1Counter = 0;
    bool m_splitRefused = false;   ///< the last store of the joined text was cancelled
    std::uint64_t m_joinStamp = 0; ///< counts changes of the joined text
    QString m_joinedJournal;
    QHash<QString, bool> m_restrictedWas;
    bool m_folding = false;

    core::DocumentState m_doc;
    StartOptions m_options;
    QHash<QString, QAction*> m_actions;
    QMenu* m_menuFile = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    QStringList m_recentFiles;
    core::QyrethSettings m_appSettings;
    int m_autoSaveMode = 0;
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
    QScrollArea* m_scrollBox = nullptr;
    TLabelBox* m_labelBox = nullptr;
    QComboBox* m_comboBoxLThick = nullptr;
    std::array<QLineEdit*, 4> m_memos{}; // X, Y, H, W
    OutlineTree* m_treeView = nullptr;
    TListViewEx* m_listView = nullptr;
    TSEdit* m_textMain = nullptr;
    /// The journal file of the record the editor holds: that record, and
    /// no other, receives the editor's state when it is stored.
    QString m_editorOwner;
    /// The editor's annotation revision when its item was shown or last
    /// marked changed: a newer one means the annotations changed.
    unsigned m_rubyRevision = 0;
    QTimer* m_timer = nullptr;
    QTimer* m_timerAutoSave = nullptr;
    QTimer* m_timerAutoScroll = nullptr;
    int m_autoScroll = 0; ///< -1 up, 1 down, 0 off
    TFormView* m_viewer = nullptr;
    bool m_tempDelete = true;
    /// Names of the files this copy wrote into the print hand-off folder.
    QStringList m_handOffFiles;
    /// The print jobs this copy handed over: folder name and when.
    std::vector<std::pair<QString, QDateTime>> m_printJobs;
    /// Removes this copy's print jobs: all, or those old enough that
    /// Folioset has read them.
    void removeOldPrintJobs(bool all);
    // Settings that the views use (their stored values come with the settings file).
    bool m_canNoTitleData = false;
    bool m_closed = false;
    // The icon drag: under way, which icon, whether it moved, the last mouse point.
    bool m_iconDrag = false;
    int m_iconDragged = -1;
    bool m_iconMoved = false;
    QPoint m_iconLast;
    // Tool bars and layout.
    PanelControlBar* m_controlBar = nullptr;
    QToolBar* m_toolBarTre = nullptr;
    QWidget* m_panelTre = nullptr;
    UiSizeStyle* m_uiStyle = nullptr;
    HintSwitch* m_hints = nullptr;
    PositionCaption* m_positionCaption = nullptr;
    bool m_toolBarsShown = true;
    bool m_shownOnce = false;
    HelpWindow* m_help = nullptr;
    QSet<QString> m_unbuiltCommands;
};

/// The date of the status bar: "yyyy/mm/dd/" + the short week-day name.
QString statusDate(const QDate& date);

} // namespace mainwin
