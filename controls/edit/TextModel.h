#pragma once
// The editor's text: the paragraph list, its display lines, the line-count
// table and the caret, as plain C++ over CP932 bytes.
//
// Each paragraph keeps its own text, its title flag and the byte offsets
// where its display lines begin; the line-count table (a Fenwick tree)
// turns paragraph indexes into display-line indexes and back. So the
// display-line list (`Lines`) is a view computed from those, and an edit
// rebreaks only its own paragraph: the cost of a keystroke depends on the
// paragraph, not on the size of the text.
//
// A title paragraph is marked by a flag, never by bytes in its text, so
// every offset of a title line counts only the title's own bytes.

#include "CharWidths.h"
#include "KinsokuSet.h"
#include "LineCountTree.h"
#include "StrNum.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One paragraph handed to or read from the model.
struct ParagraphEntry {
    std::string Text;
    bool Title = false;
};

/// One display line: a slice [Start, End) of paragraph Paragraph.
struct DisplayLine {
    int Paragraph = 0;
    int Start = 0;
    int End = 0;
    bool Title = false;        ///< the line belongs to a title paragraph
    bool ParagraphEnd = false; ///< the last display line of its paragraph
    std::string_view Text;     ///< the slice itself (valid until the next change)
    /// With upright runs on: a run of single-byte characters crosses the
    /// line's start / end (it goes on from the line before / into the next).
    bool RunBefore = false;
    bool RunAfter = false;
    int Length() const { return End - Start; }
};

/// Told about structural changes, for layers kept beside the text
/// (annotations, the widget's repainting).
class TextModelObserver {
public:
    virtual ~TextModelObserver() = default;
    /// count paragraphs were inserted before index first.
    virtual void ParagraphsInserted(int /*first*/, int /*count*/) {}
    /// count paragraphs from index first on were removed.
    virtual void ParagraphsRemoved(int /*first*/, int /*count*/) {}
    /// Every paragraph was replaced (load, clear).
    virtual void TextReset() {}
    /// Paragraph p was rebroken: it had oldCount display lines, now newCount.
    virtual void ParagraphRebroken(int /*p*/, int /*oldCount*/, int /*newCount*/) {}
};

class PListView;
class LinesView;

class TextModel {
public:
    /// The default kinsoku sets: "、。」" may not begin a line, "「｛（" may not end one.
    static const std::string kDefaultForbiddenLineTop;
    static const std::string kDefaultForbiddenLineBottom;

    TextModel();
    TextModel(const TextModel&) = delete; // the observer belongs to one model
    TextModel& operator=(const TextModel&) = delete;

    void SetObserver(TextModelObserver* observer) { observer_ = observer; }

    // --- measuring and breaking -------------------------------------------
    const CharWidths& Widths() const { return widths_; }
    /// New measuring function (font change). Lines are not rebroken here.
    void SetMeasure(CharWidths::Measure measure) { widths_.SetMeasure(std::move(measure)); }
    /// Extra pixels after every character. Lines are not rebroken here.
    void SetCharacterExtra(int extra) { widths_.SetExtra(extra); }
    int GetCharacterExtra() const { return widths_.GetExtra(); }
    /// Line length in pixels used by the next rebreak.
    void SetLineLength(int px) { lineLength_ = px; }
    int GetLineLength() const { return lineLength_; }
    /// Width of a CP932 string with the current widths and spacing.
    int TextWidth(std::string_view s) const { return widths_.width(s); }
    /// Runs of exactly this many single-byte characters stand upright in
    /// one cell (vertical writing); 0 switches it off. Lines are not
    /// rebroken here.
    void SetUprightRun(int length) { widths_.SetUprightRun(length); }
    /// Width of the first offset bytes of a display line, upright runs included.
    int LineWidth(const DisplayLine& line, int offset) const {
        return widths_.lineWidth(line.Text, static_cast<std::size_t>(offset), line.RunBefore,
                                 line.RunAfter);
    }

    void SetForbiddenLineTop(std::string_view chars) { top_.Assign(chars); }
    void SetForbiddenLineBottom(std::string_view chars) { bottom_.Assign(chars); }
    const std::string& GetForbiddenLineTop() const { return top_.Text(); }
    const std::string& GetForbiddenLineBottom() const { return bottom_.Text(); }

    // --- the whole text -----------------------------------------------------
    /// Replaces the whole text. Paragraphs end at CR LF, CR or LF; a final
    /// line end makes no extra empty paragraph. Every byte between line ends
    /// is kept, NUL and trailing spaces included. The caret goes to the end
    /// of the text, or to the start of the last paragraph when the text
    /// ended with a line end.
    void SetText(std::string_view text);
    /// All paragraphs, each followed by CR LF.
    std::string GetText() const;
    /// Reads a file: into an empty text as SetText, else pasted at the
    /// caret (each line of the file followed by CR LF). False, and nothing
    /// changed, when the file cannot be read.
    bool LoadFromFile(const std::string& path);
    /// Writes GetText() to a file. False when it could not be written completely.
    bool SaveToFile(const std::string& path) const;
    /// Replaces the paragraphs (title flags come along), caret at (0, 0).
    /// An empty list leaves one empty paragraph.
    void SetParagraphList(const std::vector<ParagraphEntry>& list);
    std::vector<ParagraphEntry> GetParagraphList() const;
    /// One empty paragraph, caret at (0, 0).
    void NoRepaintClear();
    /// True for a single empty ordinary paragraph.
    bool IsEmpty() const;
    /// Inserts a paragraph at the top; caret (0, 0). Returns 0.
    int InsertParagraph(std::string_view text);
    /// Removes the top paragraph; the text keeps at least one (empty)
    /// paragraph. Caret (0, 0). Returns 0.
    int DeleteParagraph();
    /// Inserts text at the caret, splitting it at its line ends into
    /// paragraphs. One line: the caret ends after it. Several: the caret
    /// ends at the end of the last paragraph (after the old tail), or at its
    /// start when the text ended with a line end.
    void PasteAtCaret(std::string_view text);

    // --- editing primitives (each rebreaks what it changes) -------------------
    void SetParagraphText(int p, std::string text);
    /// Copies text into paragraph p (reusing its storage). With
    /// keepBreaks the caller knows the display lines start where they did
    /// (see BreaksAlike) and the paragraph is not broken again; the
    /// observer hears of it as of a rebreak either way.
    void AssignParagraphText(int p, std::string_view text, bool keepBreaks);
    /// Whether putting b in place of a (whole characters, standing in a
    /// paragraph) leaves every line start of that paragraph where it was:
    /// character by character the same byte lengths, widths and kinsoku
    /// classes, and nothing that could join a neighbouring byte.
    bool BreaksAlike(std::string_view a, std::string_view b) const;
    /// Inserts paragraphs before index p; progress is told after each is broken.
    void InsertParagraphs(int p, const std::vector<ParagraphEntry>& list,
                          const std::function<void(int, int)>& progress = {});
    void RemoveParagraphs(int p, int count);

    /// Read-only views of the paragraph list and the display-line list.
    PListView GetPList() const;
    LinesView GetLines() const;

    // --- paragraphs (`PList`) -----------------------------------------------
    int ParagraphCount() const { return static_cast<int>(paras_.size()); }
    const std::string& Paragraph(int p) const { return paras_[static_cast<std::size_t>(p)].Text; }
    bool GetFlagTitle(int p) const { return paras_[static_cast<std::size_t>(p)].Title; }

    // --- display lines (`Lines`) --------------------------------------------
    int LineCount() const { return counts_.Total(); }
    DisplayLine Line(int i) const;
    /// The line-count table (`LineCounts`).
    const LineCountTree& LineCounts() const { return counts_; }
    int FirstLineOf(int p) const { return counts_.FirstLine(p); }
    int LineCountOf(int p) const { return counts_.Count(p); }
    int ParagraphOfLine(int i) const { return counts_.ParagraphOf(i); }
    /// Byte offsets where the display lines of paragraph p begin.
    const std::vector<int>& LineStarts(int p) const {
        return paras_[static_cast<std::size_t>(p)].Starts;
    }

    // --- positions --------------------------------------------------------------
    /// Paragraph position to display-line position; a line boundary maps to
    /// the end of the earlier line.
    StrNum PStr_LStr(StrNum par) const;
    /// Display-line position to paragraph position.
    StrNum LStr_PStr(StrNum line) const;
    /// Where the caret shows for a paragraph position after a rebreak: a
    /// wrap boundary belongs to the start of the later line, except the
    /// boundary before the paragraph's last line, which stays at the end of
    /// the earlier one.
    StrNum CaretLine(StrNum par) const;

    // --- caret and selection anchor -----------------------------------------------
    StrNum GetParagraphStrNum() const { return caretPar_; }
    StrNum GetLineStrNum() const { return caretLine_; }
    int GetParagraphIndex() const { return caretPar_.Index; }
    int GetLineIndex() const { return caretLine_.Index; }
    /// Moves the caret to a paragraph position (clamped onto a character
    /// boundary); the line form follows CaretLine.
    void SetCaret(StrNum par);
    /// Moves the caret to a display-line position; the paragraph form follows.
    void SetCaretLine(StrNum line);
    /// Sets both caret forms at once, without checks.
    void SetStrNumParams(int parIndex, int parOffset, int lineIndex, int lineOffset);
    /// Recomputes the caret's paragraph form from its line form.
    void LStr_PStr() { caretPar_ = LStr_PStr(caretLine_); }
    /// "p:o / l:o", 0-based.
    std::string GetStrNumCaption() const;

    StrNum GetAnchorParagraphStrNum() const { return anchorPar_; }
    StrNum GetAnchorLineStrNum() const { return anchorLine_; }
    void SetAnchor(StrNum par);
    /// Whether a selection exists (from the anchor to the caret; it may be
    /// empty right after a click). Reset by every load.
    bool HasSelection() const { return selection_; }
    void SetSelectionFlag(bool on) { selection_ = on; }

    // --- relayout -----------------------------------------------------------------
    /// Called after each paragraph of a full rebreak with (done, total).
    using Progress = std::function<void(int, int)>;
    /// Rebreaks every paragraph at the current line length.
    void RebreakAll(const Progress& progress = {});
    /// Rebreaks one paragraph; returns its new line count.
    int RebreakParagraph(int p);

private:
    struct Para {
        std::string Text;
        bool Title = false;
        std::vector<int> Starts{0};
    };

    void breakInto(Para& para) const;
    void resetLines(const Progress& progress);
    void shiftAfterRebreak(int p, int delta);
    StrNum clampPar(StrNum par) const;

    std::vector<Para> paras_;
    LineCountTree counts_;
    CharWidths widths_;
    KinsokuSet top_;
    KinsokuSet bottom_;
    int lineLength_ = 0;
    StrNum caretPar_, caretLine_, anchorPar_, anchorLine_;
    bool selection_ = false;
    TextModelObserver* observer_ = nullptr;
};

/// The paragraph list as callers read it (counting, searching, printing).
class PListView {
public:
    explicit PListView(const TextModel& model) : model_(&model) {}
    int Count() const { return model_->ParagraphCount(); }
    const std::string& operator[](int p) const { return model_->Paragraph(p); }
    /// The paragraph's object slot: true for a title paragraph.
    bool Title(int p) const { return model_->GetFlagTitle(p); }

private:
    const TextModel* model_;
};

/// The display-line list; each entry knows whether it ends its paragraph.
class LinesView {
public:
    explicit LinesView(const TextModel& model) : model_(&model) {}
    int Count() const { return model_->LineCount(); }
    DisplayLine operator[](int i) const { return model_->Line(i); }

private:
    const TextModel* model_;
};

inline PListView TextModel::GetPList() const {
    return PListView(*this);
}
inline LinesView TextModel::GetLines() const {
    return LinesView(*this);
}
