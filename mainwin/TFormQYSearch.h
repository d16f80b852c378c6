#pragma once
// The small modal window of the sticky-note commands: in colour mode it
// asks which of the three sticky-note colours to attach; in list mode it
// lists the sticky notes of the current text and reports the one chosen.
// It is made for each use and destroyed afterwards.

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QListWidget;

namespace mainwin {

class TFormQYSearch : public QDialog {
    Q_OBJECT

public:
    enum Mode { DataSearch = 0, NoteColorMode = 1, NoteList = 2 };

    explicit TFormQYSearch(QWidget* parent = nullptr);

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

    /// Told when a row is chosen in list mode.
    std::function<void(TFormQYSearch&)> OnSelect;

    /// Chooses a row as the user does (list mode).
    void selectRow(int row);
    /// Checks a colour button (0 red, 1 yellow, 2 blue) as the user does.
    void checkColor(int index);

    /// Replaces the modal loop (tests): called with the shown window, returns its result.
    using Answerer = std::function<int(TFormQYSearch&)>;
    static void setAnswerer(Answerer answerer);

private:
    void accept() override;

    int m_mode = DataSearch;
    QStringList m_lines;
    std::uint32_t m_noteColor = 0x0000FF;
    int m_selIndex = -1;
    QWidget* m_notePanel = nullptr;
    QButtonGroup* m_colors = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace mainwin
