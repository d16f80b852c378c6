#pragma once
// The small modal window of data search and the sticky-note commands. In
// data search mode it lists every data item with its colour, title, amount
// and the beginning of its text, filters and sorts the list and reports the
// item chosen; in colour mode it asks which of the three sticky-note
// colours to attach; in list mode it lists the sticky notes of the current
// text and reports the one chosen. It is made for each use and destroyed
// afterwards. The data search list itself is a DataSearchModel; the window
// draws it and forwards its controls.

#include "mainwin/DataSearchModel.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace mainwin {

class TFormQYSearch : public QDialog {
    Q_OBJECT

public:
    enum Mode { DataSearch = 0, NoteColorMode = 1, NoteList = 2 };
    using SearchStruct = mainwin::SearchStruct;

    explicit TFormQYSearch(QWidget* parent = nullptr);

    // --- data search ----------------------------------------------------------------
    /// Allocates count records (data search); the owner fills record(i).
    void Prepare(int count);
    SearchStruct& record(int i) { return m_model.Records().at(static_cast<std::size_t>(i)); }
    DataSearchModel& model() { return m_model; }
    /// The status line's first text (which view is searched).
    void SetStatusText(const QString& text);
    QString statusText() const;
    /// The title of the row chosen (data search).
    const std::string& SelTitle() const { return m_model.SelTitle(); }

    /// The controls, as the user works them (tests call these too).
    void ComboBoxModeChange(int kind);
    void setColor(int index);
    void setWords(const QString& text);
    void ButtonSearchClick();
    void checkSortKey(int key);
    void ButtonSortClick();
    QTreeWidget* dataList() const { return m_table; }

    // --- sticky notes ---------------------------------------------------------------
    /// Sets the number of notes and empties the note list (list mode); the
    /// owner then adds one line per note.
    void PrepareNotes(int count);
    /// A note line: the colour word ("赤付箋", "黄付箋", "青付箋") and the noted text.
    void addNoteLine(const QString& line);
    int noteCount() const { return static_cast<int>(m_lines.size()); }
    const QStringList& noteLines() const { return m_lines; }

    /// Shows the window modally in a mode; the dialog's result.
    int ShowIn(int mode);

    /// After colour mode closed with OK: 0x0000FF, 0x00FFFF or 0xFF0000.
    std::uint32_t NoteColor() const { return m_noteColor; }
    /// The row chosen in list mode.
    int SelIndex() const { return m_selIndex; }

    /// Told when a row is chosen (data search and list mode).
    std::function<void(TFormQYSearch&)> OnSelect;

    /// Chooses a row as the user does (data search and list mode).
    void selectRow(int row);
    /// Checks a colour button (0 red, 1 yellow, 2 blue) as the user does.
    void checkColor(int index);

    /// Replaces the modal loop (tests): called with the shown window, returns its result.
    using Answerer = std::function<int(TFormQYSearch&)>;
    static void setAnswerer(Answerer answerer);

private:
    void accept() override;
    QWidget* makeSearchPanel();
    void fillDataList();
    void showModel();

    int m_mode = DataSearch;
    DataSearchModel m_model;
    QStringList m_lines;
    std::uint32_t m_noteColor = 0x0000FF;
    int m_selIndex = -1;
    QWidget* m_notePanel = nullptr;
    QButtonGroup* m_colors = nullptr;
    QListWidget* m_list = nullptr;

    QWidget* m_searchPanel = nullptr;
    QTreeWidget* m_table = nullptr;
    QComboBox* m_comboMode = nullptr;
    QComboBox* m_comboCol = nullptr;
    QLineEdit* m_memo = nullptr;
    QButtonGroup* m_sortKeys = nullptr;
    QStatusBar* m_status = nullptr;
};

} // namespace mainwin
