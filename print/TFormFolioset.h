#pragma once
// The print program's main window. It is started by Qyreth with the path of
// a prepared print job (ZPreData.dat) or by the user with no job.

#include "print/JobIntake.h"
#include "print/PrintData.h"
#include "print/PrintRun.h"
#include "print/SheetLayout.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QSplitter;
class QTabWidget;

namespace print {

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
    /// The preview beside the tabs, its zoom and navigation, and the page
    /// decoration and reduced layout tabs.
    void createPreview(QSplitter* split, QTabWidget* tabs);
    /// The print menu: printing, the printer dialog and the checks.
    void createPrintCommands();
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
    QLabel* m_pageShown = nullptr;
};

/// The hand-off argument from the program's arguments: everything after
/// the program name, joined by single blanks (the rest of the command line).
QString handOffArgument(const QStringList& arguments);

} // namespace print
