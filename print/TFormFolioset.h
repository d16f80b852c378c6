#pragma once
// The print program's main window. It is started by Qyreth with the path of
// a prepared print job (ZPreData.dat) or by the user with no job.

#include "print/FormatHistory.h"
#include "print/JobIntake.h"
#include "print/PrintData.h"
#include "print/PrintRun.h"
#include "print/SheetLayout.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QRadioButton;
class QSplitter;
class QTabWidget;

namespace print {

class InfoTreeView;
class PageListView;
class TFormEdit;

class TFormFolioset : public QMainWindow {
    Q_OBJECT
public:
    /// handOff is the hand-off argument of the command line; empty: no job.
    explicit TFormFolioset(const QString& handOff, QWidget* parent = nullptr);
    ~TFormFolioset() override;

    const QString& handOffArgument() const { return m_handOff; }

    /// The documents in list order.
    const std::vector<PrintData>& documents() const { return m_docs; }
    const PrintJob& job() const { return m_job; }
    int currentDocument() const { return m_current; }
    int currentPage() const { return m_page; }
    int totalPageCount() const { return m_totalPages; }
    PageListView* pageList() const { return m_pageList; }
    /// The print format at work and the documents laid out with it.
    SheetLayout& sheetLayout() { return m_layout; }
    const SheetLayout& sheetLayout() const { return m_layout; }
    /// The printer whose metrics the layout takes.
    QPrinter& printer() const { return *m_printer; }
    /// The reduced layout ("縮小割付") printing uses: pages per sheet and
    /// whether a sheet keeps to one document.
    const SheetPlan& sheetPlan() const { return m_sheetPlan; }
    QAction* action(const QString& name) const;
    /// The menu of the menu bar with this title, made at the end when missing.
    QMenu* menuTitled(const QString& title);

    /// Lays every document out again with the current format, rebuilds the
    /// page list and returns the total page count (0 without documents).
    int relayoutAll();

    /// The intake options the "そのほか" tab sets.
    IntakeOptions intakeOptions() const;
    /// RubyType of a format file: 1 the program's notation, 2 Aozora; other
    /// values leave the choice.
    void setRubyType(int rubyType);
    int rubyType() const;

    // The "印刷データファイル(&D)" commands.
    void NewDataExecute();
    bool AddFileExecute();
    bool AddHierarchicalFileExecute();
    void DeleteDataExecute();

    /// Adds a text file after document after; false when it cannot be read.
    bool AddTextFile(const QString& path, int after);
    /// Adds one document per heading of a hierarchical file after the
    /// current one; false when it cannot be read.
    bool AddHierarchicalFile(const QString& path);
    /// Takes dropped files in: ".txt"/".TXT" files as text or hierarchical
    /// files, anything else refused with a message.
    void DropFiles(const QStringList& paths);

    /// Makes a page current by its global index (as selecting it does).
    void selectPage(int global);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Sets the printer and the start-up format (the manuscript sheet).
    void setUpFormat();
    void createDocumentCommands(QTabWidget* tabs);
    // Each area of the window builds its own tabs, menus and tool bars:
    /// The information tree tab, the format file menu and its history.
    void createFormatCommands(QTabWidget* tabs);
    // Format area: the information tree, the format file menu and text reset.
public:
    /// Shows the format's current values in the information tree.
    void refreshInfoTree();
    /// An information tree editor's value through the format's setters;
    /// taken values re-lay out and show the current page again.
    bool commitInfoItem(int index, const QString& text, int choice);
    void FormatOpenExecute();
    bool FormatSaveExecute();
    bool FormatSaveAsExecute();
    /// Loads a format file (fromOpenCommand: the open command, which keeps
    /// at most five history entries; else a history entry).
    bool LoadFormatFile(const QString& path, bool fromOpenCommand);
    /// "テキスト再設定": lays out every document again and selects the first page.
    void TextResetExecute();
    const QString& formatFile() const { return m_formatFile; }
    const FormatHistory& formatHistory() const { return m_history; }
    InfoTreeView* infoTree() const { return m_infoTree; }
    /// Tests choose the ruby colour here in place of the colour dialog.
    using ColourAnswerer = std::function<QColor(const QColor& current)>;
    static void setColourAnswerer(ColourAnswerer answerer);
Q_SIGNALS:
    /// The format changed (a tree edit, a format file loaded, text reset):
    /// the other tabs show its values again and the preview redraws.
    void formatChanged();

private:
    bool saveFormatTo(const QString& path);
    void rebuildHistoryMenu();
    void saveHistory();
    QStringList fontFamilies() const;
    InfoTreeView* m_infoTree = nullptr;
    FormatHistory m_history;
    QString m_formatFile;   ///< the current format file
    QString m_formatFolder; ///< where format files were last opened or saved
    QMenu* m_formatMenu = nullptr;
    QAction* m_historyEnd = nullptr; ///< the separator after the history
    std::vector<QAction*> m_historyActions;
    mutable QStringList m_fonts;
    /// The preview beside the tabs, its zoom and navigation, and the page
    /// decoration and reduced layout tabs.
    void createPreview(QSplitter* split, QTabWidget* tabs);
    // Preview area: the page preview, zoom, navigation, status panels, page
    // decoration and reduced layout.
public:
    /// The preview zoom in percent; values outside 10-100 are ignored.
    void setZoom(int percent);
    int zoom() const { return m_percentage; }
    void zoomIn();
    void zoomOut();
    void nextPage();
    void previousPage();
    /// Redraws the current page (or reduced sheet) of the preview.
    void updatePreview();
    /// Draws what the preview shows.
    void paintPreview(QPainter& painter);
    /// The reduced preview ("プレビュー" held down) on or off.
    void setReducedPreview(bool on);
    bool reducedPreview() const { return m_reducedPreview; }
    /// Sets pages per sheet ("なし" 1, "二面" 2, "四面" 4) and per data.
    void setReducedLayout(int pagesPerSheet, bool perDocument);
    /// A capture click at preview point at: the decoration target's position.
    void capturePreviewPoint(QPoint at);
    /// The decoration target: 0 page number, 1 header, 2 footer.
    void setDecorationTarget(int target);
    /// Applies the quick position (0 左下, 1 中央下, 2 右下) to the page number.
    void applyQuickPosition(int kind);
    /// The preview surface (tests).
    QWidget* previewBox() const;

private:
    void createDecorationTab(QTabWidget* tabs);
    void createReducedGroup(QTabWidget* tabs);
    void updateStatusPanels();
    void showDecorationTarget();
    DotPos& targetPos();
    DecorationFont& targetFont();
    QString pageNumberText(int global) const;
    int m_percentage = 100;
    /// Document, page, zoom and reduced preview last shown.
    std::tuple<int, int, int, bool> m_previewShown{-1, -1, 0, false};
    bool m_reducedPreview = false;
    int m_decorationTarget = 0;
    class PreviewBox* m_preview = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_statusPanels[3] = {nullptr, nullptr, nullptr};
    class TSPanelButton* m_capture = nullptr;
    QLineEdit* m_posX = nullptr;
    QLineEdit* m_posY = nullptr;
    QWidget* m_quickGroup = nullptr; ///< "簡易設定"
    QWidget* m_reducedButtons = nullptr;
    QWidget* m_tabsPanel = nullptr;
    /// The print menu: printing, the printer dialog and the checks.
    void createPrintCommands();
    // Printing: the run over the marked pages, the printer dialog, the checks, help.
public:
    /// "印刷": asks "現在の設定で印刷しますか？", then prints the marked pages.
    void PrintExecute();
    /// Prints the marked pages without asking and tells the user the outcome.
    PrintOutcome PrintMarkedPages();
    /// "中止": stops the running job before anything is sent.
    void AbortExecute();
    bool printing() const { return m_printing; }
    /// "プリンタダイアログを開く": the printer's dialog, then the printer read
    /// again and the documents laid out anew.
    void PrinterDialogExecute();
    /// Marks the pages whose number is odd (or even), unmarks the others.
    void MarkParityExecute(bool odd);
    void RubyCheckExecute();
    void EmptyPageCheckExecute();
    void HelpExecute();
    /// Shows the printer dialog on printer; true when the user accepted.
    using PrinterDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    /// Replaces the printer dialog (tests); empty: the platform's dialog.
    void setPrinterDialog(PrinterDialog dialog) { m_printerDialog = std::move(dialog); }

private:
    /// Everything but "中止" is switched off while a job runs, so that the
    /// documents being printed stay as they are.
    void setPrintingState(bool running);
    PrintRun m_printRun; ///< drawn and sent on a worker thread
    bool m_printing = false;
    QAtomicInt m_abortPrint; ///< "中止" asked, read by the worker between pages
    PrinterDialog m_printerDialog;
    std::vector<QAction*> m_pausedActions;
    /// The edit window's commands.
    void createEditCommands();
    // The edit window (TFormEdit) and what it needs of the document list:
public:
    /// "テキスト編集ウインドウ": the edit window on the current document.
    void TextEditExecute();
    TFormEdit* editWindow() const { return m_editWindow; }
    /// The key that finds document `document` again after the list changed.
    std::uint64_t documentKey(int document);
    /// The place of the document with that key; -1 when it was deleted.
    int documentByKey(std::uint64_t key) const;
    /// Replaces the text and annotations of the document with that key and
    /// lays all documents out again; false (nothing changed) when it is gone.
    bool writeBackDocument(std::uint64_t key, std::string text, std::vector<TRubyStruct> rubies);

protected:
    /// Closing asks the edit window first, which may hold edits.
    void closeEvent(QCloseEvent* event) override;

private:
    TFormEdit* m_editWindow = nullptr;
    std::uint64_t m_nextDocumentKey = 1;
    void loadStartJob();
    void PageNumberModeReleased(bool perDocument);
    void documentDropped(int from, int before);
    /// Shows the current page of the current document, when it is one of it.
    void showCurrentPage();
    QString addFolder() const;

    QString m_handOff;
    PrintJob m_job;
    std::vector<PrintData> m_docs;
    std::unique_ptr<QPrinter> m_printer;
    SheetLayout m_layout;
    SheetPlan m_sheetPlan;
    int m_current = 0;
    int m_page = 0;
    int m_totalPages = 1;
    bool m_ready = false;
    QString m_lastFolder; ///< where files were last added from
    QString m_lastFile;   ///< the last added text file
    PageListView* m_pageList = nullptr;
    QRadioButton* m_numberAll = nullptr;
    QRadioButton* m_numberPerData = nullptr;
    QRadioButton* m_rubyProgram = nullptr;
    QRadioButton* m_rubyAozora = nullptr;
    QLineEdit* m_rubyDivBox = nullptr;
};

/// The hand-off argument from the program's arguments: everything after
/// the program name, joined by single blanks (the rest of the command line).
QString handOffArgument(const QStringList& arguments);

} // namespace print
