#pragma once
// Folioset's edit window: one document's text and annotations in an editor
// set up with the print format, so that its lines break as they will on
// paper. Edits reach the document only when written back ("データテキスト
// 再設定"); the window then lays all documents out again.
//
// The window is bound to its document by the document's key, not by its
// place in the list, so reordering the list never makes it write into
// another document, and a deleted document refuses the write-back.

#include "controls/edit/RubyStruct.h"

#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLabel;
class TSEdit;

namespace print {

class TFormFolioset;

class TFormEdit : public QMainWindow {
    Q_OBJECT
public:
    /// A window of owner, created hidden.
    explicit TFormEdit(TFormFolioset& owner);
    ~TFormEdit() override;

    /// Opening: sets the editor up with the current format and shows
    /// document `document` of the owner's list. Asks first when the shown
    /// document has edits not written back; false when the user stays.
    bool ShowEdit(int document);

    TSEdit* editor() const { return edit_; }
    QAction* action(const QString& name) const;
    /// The edited document's place in the owner's list; -1 when it was deleted.
    int documentIndex() const;
    /// Whether the editor holds edits not written back.
    bool isModified() const;

    // The menu commands.
    /// "次のデータ(&N)" / "前のデータ(&P)": false when nothing moved.
    bool NextDataExecute();
    bool PrevDataExecute();
    /// "データテキスト再設定": writes the editor's text and annotations into
    /// the document and lays all documents out again. Refused (false, the
    /// user told) when the document was deleted.
    bool ResetDataTextExecute();
    /// "ルビふり(&N)": asks for the ruby and puts it on the selection.
    bool RubyOnExecute();
    /// "ルビとり(&F)": takes the annotation at the selection off.
    bool RubyOffExecute();
    /// "縦書き(&V)": toggles the writing direction.
    void VerticalEditExecute();
    /// "ルビ・傍点の行またぎチェック": scrolls to the next annotation whose
    /// base runs past its display line's end; false when there is none.
    bool RubyCrossCheckExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    /// Editor settings from the format: direction, font, gaps, kinsoku sets.
    void applyFormat();
    /// Loads document `document` of the owner's list into the editor.
    void loadDocument(int document);
    /// Moves by delta documents; false when there is none there.
    bool stepDocument(int delta);
    /// Before the editor's text is dropped: with edits not written back
    /// asks whether to write them back. False when the user stays.
    bool confirmLeave();
    /// The editor's extent along its lines for the engine's line length.
    int editorAlong() const;
    /// Keeps the editor's extent along the lines and lets the other follow
    /// the client area; a client wider (taller) along the lines shrinks.
    void fitEditor();
    /// The client size the window opens with.
    void openSize();

    TFormFolioset& owner_;
    TSEdit* edit_ = nullptr;
    QWidget* client_ = nullptr;
    QLabel* title_ = nullptr;
    QAction* vertical_ = nullptr;
    std::uint64_t key_ = 0;  ///< the edited document's key (0: none)
    int along_ = 0;          ///< the engine's line length at opening
    std::string loadedText_; ///< the editor's text as loaded or written back
    std::vector<TRubyStruct> loadedRubies_;
    // Where the last crossing search stopped: the annotation found and the
    // first line it scrolled to; a search from there goes on after it.
    int crossFound_ = -1;
    int crossTop_ = -1;
};

} // namespace print
