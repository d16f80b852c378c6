#include "Annotations.h"

#include "CharBoundaries.h"
#include "platform/Cp932.h"

#include <algorithm>

namespace {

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
           rec.Data.ParOffset < rec.Data.LineOffset && TRubyStruct::soundText(rec.Text);
}

// A value a record field can hold after a move; the sum is taken in 64 bits
// so that no journal value can overflow it.
bool movedValue(std::int32_t value, std::int64_t delta, std::int32_t& out) {
    const std::int64_t v = std::int64_t(value) + delta;
    if (v < 0 || v > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

Annotations::Annotations(TextEditor& editor) : editor_(editor) {}

bool Annotations::Fits(const TRubyStruct& r) const {
    const TextModel& m = editor_.Model();
    if (r.ParIndex < 0 || r.ParIndex >= m.ParagraphCount() || r.BaseStart < 0 ||
        r.BaseStart >= r.BaseEnd || r.TextLen < 0 || r.TextLen > kRubyTextMax ||
        !TRubyStruct::soundText(r.text()))
        return false;
    const std::string& p = m.Paragraph(r.ParIndex);
    return static_cast<std::size_t>(r.BaseEnd) <= p.size() &&
           platform::isBoundary(p, static_cast<std::size_t>(r.BaseStart)) &&
           platform::isBoundary(p, static_cast<std::size_t>(r.BaseEnd));
}

int Annotations::KeepFitting(std::vector<TRubyStruct>& records) const {
    const TextModel& m = editor_.Model();
    return keepFitting(records, m.ParagraphCount(),
                       [&m](int p) -> const std::string& { return m.Paragraph(p); });
}

int Annotations::Assign(std::vector<TRubyStruct> records) {
    ++revision_;
    const int dropped = KeepFitting(records);
    list_.assignSorted(std::move(records));
    return dropped;
}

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
    editor_.AppendRecord({undokind::RubyMove, index, 0, 0, delta}, {});
}

void Annotations::moveParagraph(int index, int delta) {
    ++revision_;
    if (delta == 0)
        return;
    list_.record(index).ParIndex += delta;
    editor_.AppendRecord({undokind::RubyMove, index, -1, delta, 0}, {});
}

void Annotations::moveAllFrom(int first, int delta) {
    ++revision_;
    const int n = GetRubyCount() - first;
    if (delta == 0 || n <= 0)
        return;
    for (int i = first; i < GetRubyCount(); ++i)
        list_.record(i).ParIndex += delta;
    editor_.AppendRecord({undokind::RubyMove, first, n, delta, 0}, {});
}

// --- following the text ----------------------------------------------------------------------

void Annotations::TextInserted(StrNum at, StrNum end) {
    if (GetRubyCount() == 0)
        return;
    const int dp = end.Index - at.Index;
    const auto [first, past] = ParagraphRange(at.Index, at.Index);
    // Later paragraphs first, so the array stays sorted after every record.
    moveAllFrom(past, dp);
    for (int i = past - 1; i >= first; --i) {
        const TRubyStruct& r = Record(i);
        if (r.BaseStart >= at.Offset) {
            // Moves with the text after the insertion point (into the last
            // inserted paragraph when the insertion held line breaks).
            moveRange(i, end.Offset - at.Offset);
            moveParagraph(i, dp);
        } else if (r.BaseEnd > at.Offset) {
            Remove(i, undokind::RubyOffDelete); // the insertion cut into its base
        }
    }
    dropOffBoundary(at);
    dropOffBoundary(end);
}

void Annotations::TextRemoved(StrNum from, StrNum to) {
    if (GetRubyCount() == 0)
        return;
    if (from.Index == to.Index) {
        const int len = to.Offset - from.Offset;
        const auto [first, past] = ParagraphRange(from.Index, from.Index);
        for (int i = past - 1; i >= first; --i) {
            const TRubyStruct& r = Record(i);
            if (r.BaseStart >= to.Offset)
                moveRange(i, -len);
            else if ((r.BaseStart >= from.Offset && r.BaseEnd <= to.Offset) ||
                     (r.BaseStart < from.Offset && from.Offset < r.BaseEnd) ||
                     (r.BaseStart < to.Offset && to.Offset < r.BaseEnd))
                Remove(i, undokind::RubyOffDelete);
        }
        dropOffBoundary(from);
        return;
    }
    // The annotations the removal touches form one run of the array: those
    // of the first paragraph that end after the start, every one of the
    // paragraphs in between, and those of the last paragraph that start
    // before the end.
    const int dp = to.Index - from.Index;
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
    for (; i < GetRubyCount() && Record(i).ParIndex == to.Index; ++i) {
        moveRange(i, from.Offset - to.Offset);
        moveParagraph(i, -dp);
    }
    moveAllFrom(i, -dp);
    dropOffBoundary(from);
}

// Whether an edit that left `seam` between two bytes of p joined them: a
// broken lead byte before it now begins a character with the byte after it.
// Only the run of bytes that may be lead bytes before the seam is read.
bool Annotations::joinsAt(const std::string& p, int seam) {
    if (seam <= 0 || seam >= static_cast<int>(p.size()) ||
        !platform::isLeadByte(static_cast<unsigned char>(p[static_cast<std::size_t>(seam - 1)])) ||
        !platform::isTrailByte(static_cast<unsigned char>(p[static_cast<std::size_t>(seam)])))
        return false;
    // After a byte that cannot be a lead byte a character always begins.
    auto q = static_cast<std::size_t>(seam - 1);
    while (q > 0 && platform::isLeadByte(static_cast<unsigned char>(p[q - 1])))
        --q;
    while (platform::nextChar(p, q) < static_cast<std::size_t>(seam))
        q = platform::nextChar(p, q);
    return q == static_cast<std::size_t>(seam - 1) && platform::charLength(p, q) == 2;
}

// Text that already held a broken lead byte (a file read as it was) can have
// it joined to the next byte by an edit, which moves character boundaries:
// an annotation of that paragraph left off a boundary is removed, with its
// journal record, as one the edit cut into. So every annotation lies on
// boundaries after every edit, and undo can hold every step to that.
void Annotations::dropOffBoundary(StrNum seam) {
    const TextModel& m = editor_.Model();
    if (seam.Index < 0 || seam.Index >= m.ParagraphCount())
        return;
    const std::string& p = m.Paragraph(seam.Index);
    const auto [first, past] = ParagraphRange(seam.Index, seam.Index);
    if (first == past || !joinsAt(p, seam.Offset))
        return;
    const CharBoundaries bounds(p);
    for (int i = past - 1; i >= first; --i)
        if (!bounds.IsBoundary(Record(i).BaseStart) || !bounds.IsBoundary(Record(i).BaseEnd))
            Remove(i, undokind::RubyOffDelete);
}

// --- undo and redo ---------------------------------------------------------------------------

bool Annotations::ApplyAnnotationRecord(const UndoRecord& rec, bool undo) {
    return ApplyAnnotationRecords({rec}, undo);
}

// The records are applied to a copy of the list; the copy replaces the list
// only when every record matched it and the result is sound for the text
// as it now stands (the step's text record has been applied already).
bool Annotations::ApplyAnnotationRecords(const std::vector<UndoRecord>& recs, bool undo) {
    std::vector<TRubyStruct> work = list_.Records();
    std::vector<int> touched; // paragraphs whose annotations must be on boundaries
    const std::int64_t sign = undo ? -1 : 1;
    for (const UndoRecord& rec : recs) {
        const UndoDataStruct& d = rec.Data;
        const auto count = static_cast<std::int64_t>(work.size());
        switch (d.Kind) {
        case undokind::RubyOn:
        case undokind::RubyOnPaste:
        case undokind::RubyOff:
        case undokind::RubyOffDelete: {
            if (!soundRecord(rec))
                return false;
            const bool added = d.Kind == undokind::RubyOn || d.Kind == undokind::RubyOnPaste;
            const TRubyStruct r = fromRecord(rec);
            const auto at = static_cast<std::int64_t>(d.LineIndex);
            if (added == undo) {
                // Taken away: it must be the very annotation at that index.
                if (at < 0 || at >= count || !(work[static_cast<std::size_t>(at)] == r))
                    return false;
                work.erase(work.begin() + at);
            } else {
                // Put back at the index it had when the record was written.
                if (at < 0 || at > count)
                    return false;
                work.insert(work.begin() + at, r);
                touched.push_back(r.ParIndex);
            }
            break;
        }
        case undokind::RubyMove: {
            const auto first = static_cast<std::int64_t>(d.LineIndex);
            if (d.ParIndex != 0 && d.LineOffset > 0) {
                // Every annotation from first on changes paragraph; their
                // offsets stay those of a paragraph that moved with them.
                if (first < 0 || first > count)
                    return false;
                for (auto i = static_cast<std::size_t>(first); i < work.size(); ++i)
                    if (!movedValue(work[i].ParIndex, sign * d.ParIndex, work[i].ParIndex))
                        return false;
                break;
            }
            if (first < 0 || first >= count)
                return false;
            TRubyStruct& r = work[static_cast<std::size_t>(first)];
            if (d.ParIndex != 0) {
                if (!movedValue(r.ParIndex, sign * d.ParIndex, r.ParIndex))
                    return false;
            } else if (!movedValue(r.BaseStart, sign * d.ParOffset, r.BaseStart) ||
                       !movedValue(r.BaseEnd, sign * d.ParOffset, r.BaseEnd)) {
                return false;
            }
            touched.push_back(r.ParIndex);
            break;
        }
        default:
            return false;
        }
    }
    if (!soundList(work, touched))
        return false;
    ++revision_;
    list_.assignSorted(std::move(work));
    return true;
}

// Every annotation lies inside an existing paragraph, the list is sorted
// and no two of a paragraph overlap; those of the touched paragraphs lie
// on character boundaries too (each such paragraph is scanned once).
bool Annotations::soundList(const std::vector<TRubyStruct>& list, std::vector<int>& touched) const {
    const TextModel& m = editor_.Model();
    const TRubyStruct* prev = nullptr;
    for (const TRubyStruct& r : list) {
        if (r.ParIndex < 0 || r.ParIndex >= m.ParagraphCount() || r.BaseStart < 0 ||
            r.BaseStart >= r.BaseEnd ||
            static_cast<std::size_t>(r.BaseEnd) > m.Paragraph(r.ParIndex).size())
            return false;
        if (prev && (r.ParIndex < prev->ParIndex ||
                     (r.ParIndex == prev->ParIndex && r.BaseStart < prev->BaseEnd)))
            return false;
        prev = &r;
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    auto at = list.begin();
    CharBoundaries bounds;
    for (const int p : touched) {
        at = std::lower_bound(at, list.end(), p,
                              [](const TRubyStruct& r, int q) { return r.ParIndex < q; });
        if (at == list.end() || at->ParIndex != p)
            continue;
        bounds.Reset(m.Paragraph(p));
        for (; at != list.end() && at->ParIndex == p; ++at)
            if (!bounds.IsBoundary(at->BaseStart) || !bounds.IsBoundary(at->BaseEnd))
                return false;
    }
    return true;
}
