/*
 * Keeps the text's ruby annotations in one array grouped by paragraph and ordered by base start,
 * and keeps them on their base text as it changes. TextInserted and TextRemoved shift or drop
 * annotations through the move helpers and Remove, and each of those writes one journal record.
 * ApplyAnnotationRecord replays such a record forwards or backwards. Assign and ShiftParagraphs
 * change the array without journal records.
 */
#include "Annotations.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace {

// Reads back what record() wrote: ParOffset is the base start and LineOffset the base end.
TRubyStruct fromRecord(const UndoRecord& rec) {
    TRubyStruct r;
    r.ParIndex = rec.Data.ParIndex;
    r.BaseStart = rec.Data.ParOffset;
    r.BaseEnd = rec.Data.LineOffset;
    r.setText(rec.Text);
    return r;
}

bool soundRecord(const UndoRecord& rec) {
    return rec.Data.ParIndex >= 0 && rec.Data.ParOffset >= 0 &&
           rec.Data.ParOffset < rec.Data.LineOffset &&
           rec.Text.size() <= static_cast<std::size_t>(kRubyTextMax);
}

} // namespace

Annotations::Annotations(TextEditor& editor) : editor_(editor) {}

// Both base ends must sit on CP932 character boundaries inside the paragraph, so a base never
// splits a two-byte character.
bool Annotations::Fits(const TRubyStruct& r) const {
    const TextModel& m = editor_.Model();
    if (r.ParIndex < 0 || r.ParIndex >= m.ParagraphCount() || r.BaseStart < 0 ||
        r.BaseStart >= r.BaseEnd || r.TextLen < 0 || r.TextLen > kRubyTextMax)
        return false;
    const std::string& p = m.Paragraph(r.ParIndex);
    return static_cast<std::size_t>(r.BaseEnd) <= p.size() &&
           platform::isBoundary(p, static_cast<std::size_t>(r.BaseStart)) &&
           platform::isBoundary(p, static_cast<std::size_t>(r.BaseEnd));
}

// Unfit records go first. Then a record is dropped when it starts before the end of the last kept
// one in its paragraph. Given 5 records, 1 unfit and 1 overlapping, 3 are kept and 2 is returned.
int Annotations::Assign(std::vector<TRubyStruct> records) {
    ++revision_;
    const std::size_t given = records.size();
    std::erase_if(records, [this](const TRubyStruct& r) { return !Fits(r); });
    RubyList sorted;
    sorted.assign(std::move(records));
    std::vector<TRubyStruct> kept;
    kept.reserve(sorted.Records().size());
    for (const TRubyStruct& r : sorted.Records()) {
        if (!kept.empty() && kept.back().ParIndex == r.ParIndex &&
            r.BaseStart < kept.back().BaseEnd)
            continue;
        kept.push_back(r);
    }
    const int dropped = static_cast<int>(given - kept.size());
    list_.assign(std::move(kept));
    return dropped;
}

// LineIndex holds the array index, so replay inserts or removes at the same place; the base and
// the paragraph fill the other fields.
void Annotations::record(int kind, int index, const TRubyStruct& r) {
    editor_.AppendRecord({kind, index, r.BaseEnd, r.ParIndex, r.BaseStart}, r.text());
}

int Annotations::Add(const TRubyStruct& r, int kind) {
    ++revision_;
    const int index = list_.RubyOnArr(r);
    record(kind, index, r);
    return index;
}

void Annotations::Remove(int index, int kind) {
    ++revision_;
    if (index < 0 || index >= GetRubyCount())
        return;
    // Kind 0 removes without a journal record.
    if (kind != 0)
        record(kind, index, Record(index));
    list_.remove(index);
}

void Annotations::ShiftParagraphs(int fromParagraph, int delta) {
    ++revision_;
    for (int i = list_.firstOf(fromParagraph); i < GetRubyCount(); ++i)
        list_.record(i).ParIndex += delta;
}

std::string Annotations::BaseText(int i) const {
    const TRubyStruct& r = Record(i);
    const TextModel& m = editor_.Model();
    // A paragraph or base end past the current text yields an empty string instead of reading out
    // of range.
    if (r.ParIndex >= m.ParagraphCount())
        return {};
    const std::string& p = m.Paragraph(r.ParIndex);
    if (static_cast<std::size_t>(r.BaseEnd) > p.size())
        return {};
    return p.substr(static_cast<std::size_t>(r.BaseStart),
                    static_cast<std::size_t>(r.BaseEnd - r.BaseStart));
}

StrNum Annotations::LinePosition(int i) const {
    const TRubyStruct& r = Record(i);
    return editor_.Model().PStr_LStr({r.ParIndex, r.BaseStart});
}

// The range is half-open: if paragraphs 2..3 hold indices 4..6, ParagraphRange(2, 3) is {4, 7}.
std::pair<int, int> Annotations::ParagraphRange(int first, int last) const {
    return {list_.firstOf(first), list_.firstOf(last + 1)};
}

std::vector<int> Annotations::Covering(int paragraph, int from, int to) const {
    std::vector<int> out;
    const auto [first, past] = ParagraphRange(paragraph, paragraph);
    for (int i = first; i < past; ++i)
        if (Record(i).BaseStart <= from && Record(i).BaseEnd >= to)
            out.push_back(i);
    return out;
}

// --- moves, each with its journal record -------------------------------------------------

void Annotations::moveRange(int index, int delta) {
    ++revision_;
    if (delta == 0)
        return;
    TRubyStruct& r = list_.record(index);
    r.BaseStart += delta;
    r.BaseEnd += delta;
    // ParIndex 0 makes this a base shift by ParOffset on replay.
    editor_.AppendRecord({undokind::RubyMove, index, 0, 0, delta}, {});
}

void Annotations::moveParagraph(int index, int delta) {
    ++revision_;
    if (delta == 0)
        return;
    list_.record(index).ParIndex += delta;
    // LineOffset -1 keeps this single-annotation record apart from a bulk shift, which has
    // LineOffset > 0.
    editor_.AppendRecord({undokind::RubyMove, index, -1, delta, 0}, {});
}

void Annotations::moveAllFrom(int first, int delta) {
    ++revision_;
    const int n = GetRubyCount() - first;
    if (delta == 0 || n <= 0)
        return;
    for (int i = first; i < GetRubyCount(); ++i)
        list_.record(i).ParIndex += delta;
    // On replay every annotation from first to the end of the array moves; n only marks the record
    // as bulk.
    editor_.AppendRecord({undokind::RubyMove, first, n, delta, 0}, {});
}

// --- following the text ----------------------------------------------------------------------

void Annotations::TextInserted(StrNum at, StrNum end) {
    if (GetRubyCount() == 0)
        return;
    // dp counts the paragraph breaks inserted; later paragraphs move down by it.
    const int dp = end.Index - at.Index;
    const auto [first, past] = ParagraphRange(at.Index, at.Index);
    // Later paragraphs first, so the array stays sorted after every record.
    moveAllFrom(past, dp);
    // The loop runs backwards, so Remove shifting later indices never skips an annotation not yet
    // visited.
    for (int i = past - 1; i >= first; --i) {
        const TRubyStruct& r = Record(i);
        // Inserting two lines at (3, 10) that end at (4, 2) sends a base at 12..14 to paragraph 4
        // at 12 + (2 - 10) = 4..6; a base ending at 10 stays.
        if (r.BaseStart >= at.Offset) {
            // Moves with the text after the insertion point (into the last
            // inserted paragraph when the insertion held line breaks).
            moveRange(i, end.Offset - at.Offset);
            moveParagraph(i, dp);
        } else if (r.BaseEnd > at.Offset) {
            Remove(i, undokind::RubyOffDelete); // the insertion cut into its base
        }
    }
}

void Annotations::TextRemoved(StrNum from, StrNum to) {
    if (GetRubyCount() == 0)
        return;
    if (from.Index == to.Index) {
        const int len = to.Offset - from.Offset;
        const auto [first, past] = ParagraphRange(from.Index, from.Index);
        // Removing 5..8 turns 10..12 into 7..9, removes 4..6 and 6..10 because they overlap the
        // span, and leaves 2..5, which ends at the start.
        for (int i = past - 1; i >= first; --i) {
            const TRubyStruct& r = Record(i);
            if (r.BaseStart >= to.Offset)
                moveRange(i, -len);
            else if ((r.BaseStart >= from.Offset && r.BaseEnd <= to.Offset) ||
                     (r.BaseStart < from.Offset && from.Offset < r.BaseEnd) ||
                     (r.BaseStart < to.Offset && to.Offset < r.BaseEnd))
                Remove(i, undokind::RubyOffDelete);
        }
        return;
    }
    // The annotations the removal touches form one run of the array: those
    // of the first paragraph that end after the start, every one of the
    // paragraphs in between, and those of the last paragraph that start
    // before the end.
    const int dp = to.Index - from.Index;
    // Annotations ending at or before the start of the removal keep their place.
    int runFirst = list_.firstOf(from.Index);
    while (runFirst < GetRubyCount() && Record(runFirst).ParIndex == from.Index &&
           Record(runFirst).BaseEnd <= from.Offset)
        ++runFirst;
    int runPast = list_.firstOf(to.Index);
    while (runPast < GetRubyCount() && Record(runPast).ParIndex == to.Index &&
           Record(runPast).BaseStart < to.Offset)
        ++runPast;
    for (int i = runPast - 1; i >= runFirst; --i)
        Remove(i, undokind::RubyOffDelete);
    // The last paragraph's tail joins the first paragraph.
    int i = runFirst;
    // The run is gone, so runFirst now holds the last paragraph's survivors: removing (2, 5)..(4,
    // 3) moves 7..9 of paragraph 4 to 9..11 of paragraph 2.
    for (; i < GetRubyCount() && Record(i).ParIndex == to.Index; ++i) {
        moveRange(i, from.Offset - to.Offset);
        moveParagraph(i, -dp);
    }
    moveAllFrom(i, -dp);
}

// --- undo and redo ---------------------------------------------------------------------------

bool Annotations::insertAt(int index, const TRubyStruct& r) {
    if (index < 0 || index > GetRubyCount())
        return false;
    // The record's own index is its sorted place at the time it was
    // written, which undo and redo reach again by replaying in order.
    list_.insert(index, r);
    return true;
}

bool Annotations::removeAt(int index, const TRubyStruct& expected) {
    // A slot holding a different annotation fails the replay instead of removing the wrong one.
    if (index < 0 || index >= GetRubyCount() || !(Record(index) == expected))
        return false;
    list_.remove(index);
    return true;
}

bool Annotations::ApplyAnnotationRecord(const UndoRecord& rec, bool undo) {
    ++revision_;
    const UndoDataStruct& d = rec.Data;
    switch (d.Kind) {
    case undokind::RubyOn:
    case undokind::RubyOnPaste:
    case undokind::RubyOff:
    case undokind::RubyOffDelete: {
        if (!soundRecord(rec))
            return false;
        const bool added = d.Kind == undokind::RubyOn || d.Kind == undokind::RubyOnPaste;
        const TRubyStruct r = fromRecord(rec);
        // Added kinds are removed on undo and restored on redo, and removed kinds the reverse, so
        // removal happens exactly when added equals undo.
        return added == undo ? removeAt(d.LineIndex, r) : insertAt(d.LineIndex, r);
    }
    case undokind::RubyMove: {
        const int sign = undo ? -1 : 1;
        const int first = d.LineIndex;
        // This is a bulk shift; first may equal the count, which moves nothing.
        if (d.ParIndex != 0 && d.LineOffset > 0) {
            if (first < 0 || first > GetRubyCount())
                return false;
            for (int i = first; i < GetRubyCount(); ++i)
                list_.record(i).ParIndex += sign * d.ParIndex;
            return true;
        }
        if (first < 0 || first >= GetRubyCount())
            return false;
        TRubyStruct& r = list_.record(first);
        // This is one annotation: a paragraph shift when ParIndex is nonzero, otherwise a base
        // shift by ParOffset.
        if (d.ParIndex != 0) {
            r.ParIndex += sign * d.ParIndex;
        } else {
            r.BaseStart += sign * d.ParOffset;
            r.BaseEnd += sign * d.ParOffset;
        }
        return true;
    }
    default:
        // Unknown kinds fail and change no annotation.
        return false;
    }
}
