#pragma once
// The annotations of an editor text (ruby, emphasis dots, sticky notes),
// kept in step with the text through every edit and written to the undo
// journal, so one undo takes back a step's text and annotations together.
// Plain C++ over the editing layer; the widget draws what this holds.
//
// Journal records (kinds 10-14) carry an annotation's array index in
// LineIndex, its base end in LineOffset, its paragraph in ParIndex, its base
// start in ParOffset and its text; a move (kind 12) carries the first index
// in LineIndex, the mode in LineOffset (0: one annotation's byte range, -1:
// one annotation's paragraph, n > 0: the paragraph of every annotation from
// the first index on), the paragraph delta in ParIndex and the byte delta in
// ParOffset. An edit writes its moves and removals after its text record;
// undo reverses them one by one in the opposite order, so every index it
// reads is the index the annotation had when the record was written.
//
// Display-line positions are not stored: a base start's line is found from
// the model's line-count table when asked (drawing asks only for the
// annotations of the visible paragraphs), so an edit costs the annotations
// of its own paragraph plus one pass over the paragraph numbers after it.

#include "RubyStruct.h"
#include "StrNum.h"
#include "TextEditor.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Annotations : public EditListener {
public:
    explicit Annotations(TextEditor& editor);

    const RubyList& List() const { return list_; }
    const std::vector<TRubyStruct>& Records() const { return list_.Records(); }
    int GetRubyCount() const { return list_.GetRubyCount(); }
    const TRubyStruct& Record(int i) const { return list_.Records()[static_cast<std::size_t>(i)]; }

    /// Replaces every annotation without journal records (a load). Records
    /// outside the text, off character boundaries or overlapping an earlier
    /// one are dropped; returns how many.
    int Assign(std::vector<TRubyStruct> records);
    /// Sorts records and keeps those that fit the current text and do not
    /// overlap each other (fit first, then overlap), finding each
    /// paragraph's character boundaries once; returns how many were dropped.
    int KeepFitting(std::vector<TRubyStruct>& records) const;
    /// Drops every annotation (the text was replaced).
    void RubyClear() {
        list_.RubyClear();
        ++revision_;
    }
    /// Grows with every change of the annotations (an owner that keeps
    /// them elsewhere can tell whether they changed).
    unsigned Revision() const { return revision_; }

    /// Whether the record fits the current text: its paragraph exists and
    /// its base lies inside it on character boundaries.
    bool Fits(const TRubyStruct& r) const;
    /// Adds an annotation at its sorted place with a journal record of the
    /// kind (10 by the user, 13 by a paste or a load); returns its index.
    int Add(const TRubyStruct& r, int kind);
    /// Removes annotation index with a journal record of the kind (11 by the
    /// user, 14 as a side effect), or without one when kind is 0.
    void Remove(int index, int kind);

    /// Paragraph indexes from fromParagraph on move by delta, without a
    /// journal record (a paragraph inserted or removed at the top of the
    /// text, which has no undo either).
    void ShiftParagraphs(int fromParagraph, int delta);

    /// The bytes annotation i stands over ("" when it no longer fits its paragraph).
    std::string BaseText(int i) const;
    /// The display-line position of annotation i's base start; a start at
    /// a wrap belongs to the end of the earlier line.
    StrNum LinePosition(int i) const;
    /// The index range [first, past) of the annotations of paragraphs
    /// first..last.
    std::pair<int, int> ParagraphRange(int first, int last) const;

    /// The annotations of the caret's paragraph whose base contains
    /// [from, to] (offsets in that paragraph).
    std::vector<int> Covering(int paragraph, int from, int to) const;

    // EditListener
    void TextInserted(StrNum at, StrNum end) override;
    void TextRemoved(StrNum from, StrNum to) override;
    bool ApplyAnnotationRecords(const std::vector<UndoRecord>& recs, bool undo) override;
    /// One record alone, as a step of its own.
    bool ApplyAnnotationRecord(const UndoRecord& rec, bool undo);

private:
    void record(int kind, int index, const TRubyStruct& r);
    void moveRange(int index, int delta);
    void moveParagraph(int index, int delta);
    void moveAllFrom(int first, int delta);
    static bool joinsAt(const std::string& p, int seam);
    void dropOffBoundary(StrNum seam);
    bool soundList(const std::vector<TRubyStruct>& list, std::vector<int>& touched) const;

    TextEditor& editor_;
    RubyList list_;
    unsigned revision_ = 0;
};
