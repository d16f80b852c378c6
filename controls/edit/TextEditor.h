#pragma once
// The editing operations of the editor over a TextModel, with the undo
// journal: typing, Enter, Delete, Back Space, deleting the selection,
// pasting, replacing and reading the selection, undo and redo. Plain C++;
// the widget forwards keys and input here and repaints what changed.
//
// Rules kept by every operation:
// - a paragraph never holds a line break: text with line breaks always
//   goes in as a paste, which splits it into paragraphs;
// - no text enters a title paragraph and nothing is joined into or out of
//   one (titles come only with a loaded paragraph list);
// - an operation that changes the text writes its journal record; one that
//   is refused returns -1 and changes nothing.
//
// Every text change is reported to an EditListener as one insertion or one
// removal between two paragraph positions, which is what a layer anchored
// to byte ranges (annotations) needs to follow the text.

#include "StrNum.h"
#include "TextModel.h"
#include "UndoJournal.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Told about every change of the text, after it was made and after the
/// operation's own journal record was written (so records a listener
/// writes follow the text record of the same step).
class EditListener {
public:
    virtual ~EditListener() = default;
    /// text (paragraphs separated by CR LF) was inserted at `at`; it now
    /// ends at `end`.
    virtual void TextInserted(StrNum /*at*/, StrNum /*end*/) {}
    /// The text between from and to (paragraph positions before the change)
    /// was removed.
    virtual void TextRemoved(StrNum /*from*/, StrNum /*to*/) {}
    // Undo and redo report no text changes: the annotation records of the
    // same step (which follow its text record) put the annotations back.
    /// Undo or redo met the journal records of annotations (kinds 10-14)
    /// of one step, given in the order they apply, after the step's text
    /// record (if any) was applied. Returns false, changing nothing, when
    /// any of them does not fit; the step is then refused whole. Without
    /// annotations such records change nothing in the text and are
    /// stepped over.
    virtual bool ApplyAnnotationRecords(const std::vector<UndoRecord>& /*recs*/, bool /*undo*/) {
        return true;
    }
};

/// A clause in a display line: bytes [Start, End).
struct ClauseRange {
    int Start = 0;
    int End = 0;
};

/// The clause around the character at 0-based byte offset of line: the run
/// of characters of that character's class, walking by whole characters.
/// A joining character ("ー", "々", "_") takes the class of the character
/// before it; at the start of the line it keeps its own. Punctuation ends a
/// clause. False when offset is not at the start of a character.
bool GetSelPos(std::string_view line, int offset, ClauseRange& out);

/// The byte offset in a display line under x pixels along it from its start
/// (downwards in a column): before the character under x with mode 0, after
/// it with mode 1, at the nearer edge with mode 2; an x exactly on a character edge gives that
/// edge. Inside an upright run of vertical writing each character has its share of the run's cell.
int HitOffset(const TextModel& model, int line, int x, int mode);

class TextEditor {
public:
    explicit TextEditor(TextModel& model);

    TextModel& Model() { return model_; }
    const TextModel& Model() const { return model_; }
    UndoJournal& Journal() { return journal_; }
    const UndoJournal& Journal() const { return journal_; }

    void SetListener(EditListener* listener) { listener_ = listener; }
    /// Shows a message (UTF-8) to the user, for "削除できません.".
    void SetMessenger(std::function<void(const char*)> tell) { tell_ = std::move(tell); }
    /// Told (done, total) while a long insertion breaks its paragraphs.
    void SetProgress(TextModel::Progress progress) { progress_ = std::move(progress); }
    /// Called each time a journal record could not be written.
    void SetJournalFailed(std::function<void()> failed) { journalFailed_ = std::move(failed); }
    /// Appends a record to the journal (annotation records of a listener);
    /// tells the owner when it could not be written.
    bool AppendRecord(const UndoDataStruct& data, std::string_view text);

    // --- selection ---------------------------------------------------------------
    bool HasSelection() const { return model_.HasSelection(); }
    /// A selection with at least one byte in it.
    bool HasSelectedText() const;
    /// Anchor and caret (paragraph positions); the selection exists after.
    void SetSelection(StrNum anchorPar, StrNum caretPar);
    /// Removes the selection; the text stays.
    void OffSel();
    /// Anchor and caret in text order (paragraph positions).
    void SelectionRange(StrNum& start, StrNum& end) const;
    /// The selected text, paragraphs joined with CR LF; "" without one.
    std::string GetSelText() const;
    /// Byte length of GetSelText(), without building it.
    long long GetSelLength() const;
    /// The whole text selected: anchor at its start, caret at its end.
    void SelectAll();
    /// Selects the clause at 0-based byte offset of display line `line`
    /// and returns its text ("" when the offset is inside a character). In
    /// a title paragraph only the caret moves to the clause start.
    std::string SelectClause(int line, int offset);

    // --- editing (1 changed, -1 refused) ------------------------------------------
    /// Inserts text at the caret. Text with line breaks goes through Paste.
    int AddInput(std::string_view text);
    /// Enter: splits the caret's paragraph; the caret goes to the new one.
    int AddParagraph();
    /// Delete: the selection, or the character after the caret, or the
    /// paragraph break after it.
    int DellKeyPress();
    /// Back Space: the character before the caret or the paragraph break
    /// before it (any selection is left to the caller).
    int BackKeyPress();
    /// Deletes the selected text. Refused (with the message when asked)
    /// when it covers a title paragraph.
    int ClearSelection(bool showMessage);
    /// Removes count whole paragraphs from first on.
    void ClearBigList(int first, int count);
    /// Inserts text at the caret after deleting any selected text; stops
    /// when that deletion was refused. Lines become paragraphs: one line
    /// leaves the caret after it; several leave it at the end of the last
    /// paragraph (after the old tail), or at its start when the text ended
    /// with a line break.
    int Paste(std::string_view text);
    /// Replaces the selection (or inserts at the caret) with text.
    int SetSelText(std::string_view text);
    /// A byte range of the text in paragraph positions.
    struct Range {
        StrNum from, to;
    };
    /// Replaces every range (ascending, not overlapping) by text as one
    /// step: one journal record holds the span from the first range's start
    /// to the last one's end before and after, and the listener hears of
    /// each range on its own, so annotations between ranges keep their
    /// place. The caret goes after the last replacement. Refused (-1) when
    /// a range is out of the text, off a character boundary, or the span
    /// meets a title paragraph; 0 when nothing would change.
    int ReplaceRanges(const std::vector<Range>& ranges, std::string_view text);

    // --- caret moves on display lines (no selection handling) -------------------
    void CaretLeft();
    void CaretRight();
    void CaretHome();
    void CaretEnd();
    /// Moves the caret to the display line `line` at x pixels from its start.
    void CaretToLineX(int line, int x, int mode);
    /// The caret's x in pixels from the start of its display line.
    int CaretX() const;

    // --- undo and redo -----------------------------------------------------------
    /// Undoes one user-level step: its text record and every annotation
    /// record with it, or nothing at all. False when there was nothing to
    /// undo or the journal could not be read or did not match the text
    /// (which then stays as it was; a damaged or mismatched step is said
    /// once through the messenger).
    bool Undo();
    bool Redo();

private:
    struct Applied {
        StrNum at;
        std::string text;      // with CR LF between paragraphs
        bool inserted;         // the original operation inserted the text
        bool replaced = false; // a replacement: text went, other came
        std::string other;
    };

    /// Appends one journal record (tells the owner when it could not be written).
    void UndoMemory(int kind, std::string_view text, StrNum par, StrNum line);
    void recordCaret(int kind, std::string_view text);
    StrNum insertText(StrNum at, std::string_view text);
    void removeRange(StrNum from, StrNum to);
    std::string rangeText(StrNum from, StrNum to) const;
    StrNum endOf(StrNum at, std::string_view text) const;
    bool canInsert(StrNum at, std::string_view text) const;
    bool canRemove(StrNum from, StrNum to) const;
    bool titlesAllowRemoval(StrNum from, StrNum to) const;
    bool recordApplies(const UndoRecord& rec, bool undo, Applied& out) const;
    bool spanOfReplace(const UndoRecord& rec, StrNum at, bool undo, std::string& present,
                       std::string& coming) const;
    void applyRecord(const UndoRecord& rec, bool undo, const Applied& a);
    bool step(bool undo);
    void placeCaret(StrNum par);
    void notify();

    TextModel& model_;
    UndoJournal journal_;
    EditListener* listener_ = nullptr;
    std::function<void(const char*)> tell_;
    std::function<void()> journalFailed_;
    TextModel::Progress progress_;
    struct Change {
        bool inserted;
        StrNum from, to;
    };
    std::vector<Change> changes_; // not yet told to the listener
};
