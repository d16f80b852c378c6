#include "TextEditor.h"

#include "CharClass.h"
#include "LineEnds.h"
#include "platform/Cp932.h"

#include <algorithm>

namespace {

constexpr int kCrLf = 2;

int len(const std::string& s) {
    return static_cast<int>(s.size());
}

int classAt(std::string_view line, std::size_t at) {
    return IsStrMode(line.substr(at));
}

} // namespace

// --- clause and hit test --------------------------------------------------------------

bool GetSelPos(std::string_view line, int offset, ClauseRange& out) {
    if (offset < 0 || offset >= static_cast<int>(line.size()) ||
        !platform::isBoundary(line, static_cast<std::size_t>(offset)))
        return false;
    const auto at = static_cast<std::size_t>(offset);
    int c = classAt(line, at);
    if (c == charclass::Joining && at > 0)
        c = classAt(line, platform::prevChar(line, at));
    auto stops = [c](int k) {
        return k != charclass::Joining && (k == charclass::Punctuation || k != c);
    };
    std::size_t start = at;
    while (start > 0) {
        const std::size_t before = platform::prevChar(line, start);
        if (stops(classAt(line, before)))
            break;
        start = before;
    }
    std::size_t end = platform::nextChar(line, at);
    while (end < line.size() && !stops(classAt(line, end)))
        end = platform::nextChar(line, end);
    out = {static_cast<int>(start), static_cast<int>(end)};
    return true;
}

int HitOffset(const TextModel& model, int line, int x, int mode) {
    line = std::clamp(line, 0, model.LineCount() - 1);
    const DisplayLine l = model.Line(line);
    if (x <= 0)
        return 0;
    int left = 0;
    for (LineCells c(model.Widths(), l.Text, l.RunBefore, l.RunAfter); !c.atEnd(); c.next()) {
        const int right = left + c.width();
        const auto at = static_cast<int>(c.pos());
        if (x == right)
            return at + c.len();
        if (x < right)
            return at + (mode == 1 || (mode == 2 && 2 * (x - left) >= c.width()) ? c.len() : 0);
        left = right;
    }
    return l.Length();
}

// --- the editor --------------------------------------------------------------------------

TextEditor::TextEditor(TextModel& model) : model_(model) {}

void TextEditor::UndoMemory(int kind, std::string_view text, StrNum par, StrNum line) {
    AppendRecord({kind, line.Index, line.Offset, par.Index, par.Offset}, text);
}

bool TextEditor::AppendRecord(const UndoDataStruct& data, std::string_view text) {
    if (journal_.Append(data, text))
        return true;
    if (journalFailed_)
        journalFailed_();
    return false;
}

void TextEditor::recordCaret(int kind, std::string_view text) {
    UndoMemory(kind, text, model_.GetParagraphStrNum(), model_.GetLineStrNum());
}

void TextEditor::placeCaret(StrNum par) {
    model_.SetCaret(par);
    model_.SetAnchor(model_.GetParagraphStrNum());
}

// --- selection ---------------------------------------------------------------------------

void TextEditor::SelectionRange(StrNum& start, StrNum& end) const {
    start = model_.GetAnchorParagraphStrNum();
    end = model_.GetParagraphStrNum();
    if (end < start)
        std::swap(start, end);
}

bool TextEditor::HasSelectedText() const {
    return HasSelection() && model_.GetAnchorParagraphStrNum() != model_.GetParagraphStrNum();
}

void TextEditor::SetSelection(StrNum anchorPar, StrNum caretPar) {
    model_.SetAnchor(anchorPar);
    model_.SetCaret(caretPar);
    model_.SetSelectionFlag(true);
}

void TextEditor::OffSel() {
    model_.SetSelectionFlag(false);
    model_.SetAnchor(model_.GetParagraphStrNum());
}

std::string TextEditor::rangeText(StrNum from, StrNum to) const {
    const std::string& first = model_.Paragraph(from.Index);
    if (from.Index == to.Index)
        return first.substr(static_cast<std::size_t>(from.Offset),
                            static_cast<std::size_t>(to.Offset - from.Offset));
    std::string out = first.substr(static_cast<std::size_t>(from.Offset));
    for (int p = from.Index + 1; p < to.Index; ++p) {
        out += "\r\n";
        out += model_.Paragraph(p);
    }
    out += "\r\n";
    out += model_.Paragraph(to.Index).substr(0, static_cast<std::size_t>(to.Offset));
    return out;
}

std::string TextEditor::GetSelText() const {
    if (!HasSelection())
        return {};
    StrNum s, e;
    SelectionRange(s, e);
    return rangeText(s, e);
}

long long TextEditor::GetSelLength() const {
    if (!HasSelection())
        return 0;
    StrNum s, e;
    SelectionRange(s, e);
    if (s.Index == e.Index)
        return e.Offset - s.Offset;
    long long n = len(model_.Paragraph(s.Index)) - s.Offset + e.Offset;
    for (int p = s.Index + 1; p < e.Index; ++p)
        n += len(model_.Paragraph(p));
    return n + static_cast<long long>(e.Index - s.Index) * kCrLf;
}

void TextEditor::SelectAll() {
    const int last = model_.ParagraphCount() - 1;
    SetSelection({0, 0}, {last, len(model_.Paragraph(last))});
}

std::string TextEditor::SelectClause(int line, int offset) {
    line = std::clamp(line, 0, model_.LineCount() - 1);
    const DisplayLine l = model_.Line(line);
    ClauseRange r;
    if (!GetSelPos(l.Text, offset, r))
        return {};
    const StrNum start{l.Paragraph, l.Start + r.Start};
    const StrNum end{l.Paragraph, l.Start + r.End};
    if (l.Title) {
        OffSel();
        placeCaret(start);
        return std::string(l.Text.substr(static_cast<std::size_t>(r.Start),
                                         static_cast<std::size_t>(r.End - r.Start)));
    }
    SetSelection(start, end);
    return rangeText(start, end);
}

// --- the two text primitives ---------------------------------------------------------------

// Where text inserted at `at` ends: after its last line, before the old tail.
StrNum TextEditor::endOf(StrNum at, std::string_view text) const {
    const auto lines = splitLines(text);
    if (lines.size() == 1)
        return {at.Index, at.Offset + static_cast<int>(text.size())};
    return {at.Index + static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};
}

// Text goes in at a character boundary. A journal record may also put it
// where the position becomes a boundary only with the text in place: a
// broken lead byte that the edit had joined to the byte after it is parted
// again by undoing the edit.
bool TextEditor::canInsert(StrNum at, std::string_view text) const {
    if (at.Index < 0 || at.Index >= model_.ParagraphCount())
        return false;
    const std::string& para = model_.Paragraph(at.Index);
    if (at.Offset < 0 || at.Offset > len(para))
        return false;
    const auto o = static_cast<std::size_t>(at.Offset);
    if (!platform::isBoundary(para, o)) {
        std::string joined = para.substr(0, o);
        joined.append(text.substr(0, 1));
        if (!platform::isBoundary(joined, o))
            return false;
    }
    // Into a title only whole paragraphs before it, or one paragraph break
    // at its end (Enter there opens an empty paragraph), never bytes.
    if (model_.GetFlagTitle(at.Index))
        return (at.Offset == 0 && hasLineBreak(text) && splitLines(text).back().empty()) ||
               (at.Offset == len(para) && text == "\r\n");
    return true;
}

// Whole paragraphs before a title may go, and an empty paragraph right
// after one (taking back Enter at the title's end); no byte of a title may.
bool TextEditor::titlesAllowRemoval(StrNum from, StrNum to) const {
    for (int p = from.Index; p <= to.Index; ++p) {
        if (!model_.GetFlagTitle(p))
            continue;
        if (p == from.Index && to.Index == p + 1 && to.Offset == 0 &&
            from.Offset == len(model_.Paragraph(p)) && !model_.GetFlagTitle(to.Index) &&
            model_.Paragraph(to.Index).empty())
            continue;
        const bool untouched =
            p == to.Index && to.Offset == 0 && from.Offset == 0 && from.Index < to.Index;
        if (!untouched)
            return false;
    }
    return true;
}

bool TextEditor::canRemove(StrNum from, StrNum to) const {
    const int n = model_.ParagraphCount();
    if (from.Index < 0 || to.Index >= n || to < from)
        return false;
    if (from.Offset < 0 || from.Offset > len(model_.Paragraph(from.Index)) || to.Offset < 0 ||
        to.Offset > len(model_.Paragraph(to.Index)))
        return false;
    return titlesAllowRemoval(from, to);
}

// Inserts text (paragraphs separated by line breaks) at `at` and returns
// where it ends. At offset 0 the new paragraphs go in before the
// paragraph, which keeps its title mark; elsewhere the paragraph is split
// and its head keeps the mark.
StrNum TextEditor::insertText(StrNum at, std::string_view text) {
    const auto lines = splitLines(text);
    const std::string& para = model_.Paragraph(at.Index);
    const auto o = static_cast<std::size_t>(at.Offset);
    StrNum end;
    if (lines.size() == 1) {
        std::string joined;
        joined.reserve(para.size() + text.size());
        joined.append(para, 0, o).append(text).append(para, o);
        model_.SetParagraphText(at.Index, std::move(joined));
        end = {at.Index, at.Offset + static_cast<int>(text.size())};
    } else {
        const int k = static_cast<int>(lines.size()) - 1;
        std::vector<ParagraphEntry> added;
        added.reserve(lines.size());
        if (o == 0) {
            for (int i = 0; i < k; ++i)
                added.push_back({std::string(lines[static_cast<std::size_t>(i)]), false});
            model_.InsertParagraphs(at.Index, added, progress_);
            if (!lines.back().empty())
                model_.SetParagraphText(at.Index + k,
                                        std::string(lines.back()) + model_.Paragraph(at.Index + k));
        } else {
            std::string tail = para.substr(o);
            std::string head = para.substr(0, o);
            head.append(lines.front());
            for (int i = 1; i <= k; ++i)
                added.push_back({std::string(lines[static_cast<std::size_t>(i)]), false});
            added.back().Text += tail;
            model_.SetParagraphText(at.Index, std::move(head));
            model_.InsertParagraphs(at.Index + 1, added, progress_);
        }
        end = {at.Index + k, static_cast<int>(lines.back().size())};
    }
    changes_.push_back({true, at, end});
    return end;
}

// Removes the text between two paragraph positions. When the removal
// starts at a paragraph's start the paragraphs before `to` go and `to`
// keeps its title mark; otherwise `from`'s paragraph takes `to`'s tail.
void TextEditor::removeRange(StrNum from, StrNum to) {
    if (from.Index == to.Index) {
        std::string para = model_.Paragraph(from.Index);
        para.erase(static_cast<std::size_t>(from.Offset),
                   static_cast<std::size_t>(to.Offset - from.Offset));
        model_.SetParagraphText(from.Index, std::move(para));
    } else if (from.Offset == 0) {
        ClearBigList(from.Index, to.Index - from.Index);
        if (to.Offset > 0)
            model_.SetParagraphText(
                from.Index,
                model_.Paragraph(from.Index).substr(static_cast<std::size_t>(to.Offset)));
    } else {
        std::string joined =
            model_.Paragraph(from.Index).substr(0, static_cast<std::size_t>(from.Offset));
        joined.append(model_.Paragraph(to.Index), static_cast<std::size_t>(to.Offset));
        ClearBigList(from.Index + 1, to.Index - from.Index);
        model_.SetParagraphText(from.Index, std::move(joined));
    }
    changes_.push_back({false, from, to});
}

void TextEditor::notify() {
    std::vector<Change> changes;
    changes.swap(changes_);
    if (!listener_)
        return;
    for (const Change& c : changes)
        c.inserted ? listener_->TextInserted(c.from, c.to) : listener_->TextRemoved(c.from, c.to);
}

void TextEditor::ClearBigList(int first, int count) {
    // The paragraph list is one vector, so removing a run costs one move of
    // the entries after it, however many paragraphs go.
    model_.RemoveParagraphs(first, count);
}

// --- editing operations ----------------------------------------------------------------------

int TextEditor::AddInput(std::string_view text) {
    if (text.empty())
        return -1;
    if (hasLineBreak(text))
        return Paste(text);
    const StrNum at = model_.GetParagraphStrNum();
    if (model_.GetFlagTitle(at.Index))
        return -1;
    recordCaret(undokind::AddInput, text);
    placeCaret(insertText(at, text));
    notify();
    return 1;
}

int TextEditor::AddParagraph() {
    const StrNum at = model_.GetParagraphStrNum();
    // In a title only at its end, where the break opens an empty paragraph
    // after it and the title stays whole.
    if (model_.GetFlagTitle(at.Index) && at.Offset != len(model_.Paragraph(at.Index)))
        return -1;
    recordCaret(undokind::AddParagraph, {});
    insertText(at, "\r\n");
    placeCaret({at.Index + 1, 0});
    notify();
    return 1;
}

int TextEditor::DellKeyPress() {
    if (model_.IsEmpty())
        return -1;
    if (HasSelectedText())
        return ClearSelection(true) > 0 ? 1 : -1;
    const StrNum at = model_.GetParagraphStrNum();
    const std::string& para = model_.Paragraph(at.Index);
    const bool last = at.Index + 1 >= model_.ParagraphCount();
    if (model_.GetFlagTitle(at.Index))
        return -1;
    if (para.empty() && !last) {
        recordCaret(undokind::DeleteEmptyParagraph, {});
        removeRange(at, {at.Index + 1, 0});
        placeCaret({at.Index, 0});
        notify();
        return 1;
    }
    if (at.Offset == len(para)) {
        if (last || model_.GetFlagTitle(at.Index + 1))
            return -1;
        recordCaret(undokind::DeleteJoin, {});
        removeRange(at, {at.Index + 1, 0});
        placeCaret(at);
        notify();
        return 1;
    }
    const auto o = static_cast<std::size_t>(at.Offset);
    const std::string removed = para.substr(o, platform::nextChar(para, o) - o);
    removeRange(at, {at.Index, at.Offset + len(removed)});
    placeCaret(at);
    // The edit point itself, not the caret: a broken lead byte before it
    // may now join the byte after it, and the caret then stands elsewhere.
    UndoMemory(undokind::DeleteChar, removed, at, model_.GetLineStrNum());
    notify();
    return 1;
}

int TextEditor::BackKeyPress() {
    const StrNum at = model_.GetParagraphStrNum();
    if (model_.IsEmpty() || (at.Index == 0 && at.Offset == 0) || model_.GetFlagTitle(at.Index) ||
        (at.Offset == 0 && model_.GetFlagTitle(at.Index - 1)))
        return -1;
    if (at.Offset > 0) {
        const std::string& para = model_.Paragraph(at.Index);
        const std::size_t before = platform::prevChar(para, static_cast<std::size_t>(at.Offset));
        const std::string removed =
            para.substr(before, static_cast<std::size_t>(at.Offset) - before);
        recordCaret(undokind::BackChar, removed);
        const StrNum from{at.Index, static_cast<int>(before)};
        removeRange(from, at);
        placeCaret(from);
        notify();
        return 1;
    }
    const StrNum join{at.Index - 1, len(model_.Paragraph(at.Index - 1))};
    removeRange(join, at);
    placeCaret(join);
    UndoMemory(undokind::BackJoin, {}, join, model_.GetLineStrNum()); // the join point, as above
    notify();
    return 1;
}

int TextEditor::ClearSelection(bool showMessage) {
    if (!HasSelection() || model_.IsEmpty() ||
        model_.GetFlagTitle(model_.GetParagraphStrNum().Index))
        return -1;
    StrNum s, e;
    SelectionRange(s, e);
    if (s == e) {
        OffSel();
        return -1;
    }
    for (int p = s.Index; p <= e.Index; ++p) {
        if (model_.GetFlagTitle(p)) {
            if (showMessage && tell_)
                tell_("削除できません.");
            return -1;
        }
    }
    UndoMemory(undokind::ClearSelection, rangeText(s, e), s, model_.PStr_LStr(s));
    model_.SetSelectionFlag(false);
    removeRange(s, e);
    placeCaret(s);
    notify();
    return 1;
}

int TextEditor::Paste(std::string_view text) {
    if (model_.GetFlagTitle(model_.GetParagraphStrNum().Index))
        return -1;
    int changed = -1;
    if (HasSelectedText()) {
        changed = ClearSelection(true);
        if (changed < 0)
            return -1; // the selection stays; nothing is pasted over it
    } else {
        OffSel();
    }
    if (text.empty())
        return changed;
    const StrNum at = model_.GetParagraphStrNum();
    recordCaret(undokind::Paste, text);
    const StrNum end = insertText(at, text);
    if (end.Index == at.Index || end.Offset == 0)
        placeCaret(end);
    else
        placeCaret({end.Index, len(model_.Paragraph(end.Index))});
    notify();
    return 1;
}

int TextEditor::SetSelText(std::string_view text) {
    if (HasSelectedText()) {
        if (ClearSelection(true) < 0)
            return -1;
        if (!text.empty())
            AddInput(text);
        return 1;
    }
    OffSel();
    return AddInput(text);
}

namespace {

// Whether pos is a character boundary, looking back only over the run of
// lead-byte values before it (they pair up from the last byte that cannot
// lead), so that checking many positions of a long paragraph stays linear.
bool boundaryAt(std::string_view s, std::size_t pos) {
    if (pos == 0 || pos >= s.size())
        return pos <= s.size();
    std::size_t run = 0;
    while (run < pos && platform::isLeadByte(static_cast<unsigned char>(s[pos - 1 - run])))
        ++run;
    return run % 2 == 0 || !platform::isTrailByte(static_cast<unsigned char>(s[pos]));
}

} // namespace

int TextEditor::ReplaceRanges(const std::vector<Range>& ranges, std::string_view text) {
    if (ranges.empty())
        return -1;
    const int count = model_.ParagraphCount();
    auto valid = [&](StrNum q) {
        return q.Index >= 0 && q.Index < count && q.Offset >= 0 &&
               q.Offset <= len(model_.Paragraph(q.Index)) &&
               boundaryAt(model_.Paragraph(q.Index), static_cast<std::size_t>(q.Offset));
    };
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Range& r = ranges[i];
        if (!valid(r.from) || !valid(r.to) || r.to < r.from || (i > 0 && r.from < ranges[i - 1].to))
            return -1;
    }
    const StrNum first = ranges.front().from;
    const StrNum last = ranges.back().to;
    for (int p = first.Index; p <= last.Index; ++p)
        if (model_.GetFlagTitle(p))
            return -1;
    // The old text between two positions of the span, in pieces read from
    // the paragraphs (paragraphs joined by CR LF).
    auto emitOld = [&](StrNum a, StrNum b, auto& put) {
        for (; a.Index < b.Index; a = {a.Index + 1, 0}) {
            put(std::string_view(model_.Paragraph(a.Index))
                    .substr(static_cast<std::size_t>(a.Offset)));
            put("\r\n");
        }
        put(std::string_view(model_.Paragraph(b.Index))
                .substr(static_cast<std::size_t>(a.Offset),
                        static_cast<std::size_t>(b.Offset - a.Offset)));
    };
    // The sizes of the span before and after, from the paragraph sizes alone.
    std::size_t spanPos = 0; // byte offset in the old span of the position `walk`
    StrNum walk = first;
    auto offsetOf = [&](StrNum q) {
        while (walk.Index < q.Index) {
            spanPos +=
                model_.Paragraph(walk.Index).size() - static_cast<std::size_t>(walk.Offset) + 2;
            walk = {walk.Index + 1, 0};
        }
        spanPos += static_cast<std::size_t>(q.Offset - walk.Offset);
        walk = q;
        return spanPos;
    };
    long long growth = 0; // what the new span has more than the old
    bool changes = false;
    std::size_t recordSize = text.size();
    // Per range: the unchanged bytes before it and its old length.
    std::vector<std::pair<std::size_t, std::size_t>> hits;
    hits.reserve(ranges.size());
    std::size_t lastEnd = 0;
    for (const Range& r : ranges) {
        const std::size_t a = offsetOf(r.from);
        const std::size_t b = offsetOf(r.to);
        hits.emplace_back(a - lastEnd, b - a);
        lastEnd = b;
        recordSize += 8 + (b - a);
        growth += static_cast<long long>(text.size()) - static_cast<long long>(b - a);
        if (!changes)
            changes = r.from.Index == r.to.Index
                          ? std::string_view(model_.Paragraph(r.from.Index))
                                    .substr(static_cast<std::size_t>(r.from.Offset), b - a) != text
                          : rangeText(r.from, r.to) != text;
    }
    if (!changes)
        return 0;
    const std::size_t oldSize = offsetOf(last);
    const auto newSize = static_cast<std::size_t>(static_cast<long long>(oldSize) + growth);
    // The record's text is the old span followed by the new one, streamed
    // to the journal from the paragraphs and the ranges.
    auto emitNew = [&](auto& put) {
        StrNum at = first;
        for (const Range& r : ranges) {
            emitOld(at, r.from, put);
            put(text);
            at = r.to;
        }
        emitOld(at, last, put);
    };
    // The record holds the replacement once, then each range's old text
    // with the count of unchanged bytes before it (see undokind::Replace):
    // a replace-all over a long text writes its hits, not the whole span.
    const UndoDataStruct record{undokind::Replace, model_.GetLineStrNum().Index,
                                static_cast<int>(text.size()), first.Index, first.Offset};
    {
        UndoJournal::Writer writer(journal_, record, recordSize);
        auto put = [&](std::string_view piece) { writer.Put(piece); };
        auto putSize = [&](std::size_t v) {
            const auto u = static_cast<std::uint32_t>(v);
            const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                               static_cast<char>((u >> 16) & 0xFF),
                               static_cast<char>((u >> 24) & 0xFF)};
            writer.Put(std::string_view(b, 4));
        };
        writer.Put(text);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            putSize(hits[i].first);
            putSize(hits[i].second);
            emitOld(ranges[i].from, ranges[i].to, put);
        }
        if (!writer.Finish() && journalFailed_)
            journalFailed_();
    }
    model_.SetSelectionFlag(false);
    const bool withinParagraphs =
        !hasLineBreak(text) && std::all_of(ranges.begin(), ranges.end(), [](const Range& r) {
            return r.from.Index == r.to.Index;
        });
    if (withinParagraphs) {
        // Only the paragraphs with hits change, each built in one buffer and
        // rebroken once, or not at all when every hit of it is replaced by
        // text that breaks alike (the verdict is kept for repeated hits).
        std::string para;
        std::string judged; // the hit text the verdict is for
        bool alike = false;
        bool judgedOnce = false;
        for (std::size_t i = 0; i < ranges.size();) {
            const int p = ranges[i].from.Index;
            const std::string& old = model_.Paragraph(p);
            para.clear();
            para.reserve(old.size());
            bool keepBreaks = true;
            std::size_t copied = 0;
            for (; i < ranges.size() && ranges[i].from.Index == p; ++i) {
                const auto a = static_cast<std::size_t>(ranges[i].from.Offset);
                const auto b = static_cast<std::size_t>(ranges[i].to.Offset);
                if (keepBreaks) {
                    const std::string_view hit = std::string_view(old).substr(a, b - a);
                    if (!judgedOnce || hit != judged) {
                        judged.assign(hit);
                        alike = model_.BreaksAlike(hit, text);
                        judgedOnce = true;
                    }
                    keepBreaks = alike;
                }
                para.append(old, copied, a - copied).append(text);
                copied = b;
            }
            para.append(old, copied, std::string::npos);
            model_.AssignParagraphText(p, para, keepBreaks);
        }
    } else {
        std::string newSpan;
        newSpan.reserve(newSize);
        auto put = [&](std::string_view piece) { newSpan.append(piece); };
        emitNew(put);
        if (!(first == last))
            removeRange(first, last);
        if (!newSpan.empty())
            insertText(first, newSpan);
        changes_.clear();
    }
    // The listener hears of the ranges one after the other, each in the
    // positions of the text the earlier ones left.
    const auto lines = splitLines(text);
    const int textBreaks = static_cast<int>(lines.size()) - 1;
    int parShift = 0;         // paragraphs gained so far
    StrNum lastOldEnd{-1, 0}; // the previous range's end before the change
    StrNum lastNewEnd{-1, 0}; // and after it
    auto now = [&](StrNum q) {
        if (q.Index == lastOldEnd.Index)
            return StrNum{lastNewEnd.Index, lastNewEnd.Offset + (q.Offset - lastOldEnd.Offset)};
        return StrNum{q.Index + parShift, q.Offset};
    };
    for (const Range& r : ranges) {
        const StrNum from = now(r.from);
        const StrNum to = now(r.to);
        if (listener_ && !(from == to))
            listener_->TextRemoved(from, to);
        StrNum end = from;
        if (!text.empty()) {
            end = textBreaks == 0
                      ? StrNum{from.Index, from.Offset + static_cast<int>(text.size())}
                      : StrNum{from.Index + textBreaks, static_cast<int>(lines.back().size())};
            if (listener_)
                listener_->TextInserted(from, end);
        }
        parShift += textBreaks - (r.to.Index - r.from.Index);
        lastOldEnd = r.to;
        lastNewEnd = end;
    }
    placeCaret(lastNewEnd);
    return 1;
}

// --- caret moves
// ----------------------------------------------------------------------------------

void TextEditor::CaretLeft() {
    StrNum l = model_.GetLineStrNum();
    if (l.Offset > 0) {
        const DisplayLine line = model_.Line(l.Index);
        l.Offset =
            static_cast<int>(platform::prevChar(line.Text, static_cast<std::size_t>(l.Offset)));
    } else if (l.Index > 0) {
        --l.Index;
        l.Offset = model_.Line(l.Index).Length();
    }
    model_.SetCaretLine(l);
}

void TextEditor::CaretRight() {
    StrNum l = model_.GetLineStrNum();
    const DisplayLine line = model_.Line(l.Index);
    if (l.Offset < line.Length())
        l.Offset =
            static_cast<int>(platform::nextChar(line.Text, static_cast<std::size_t>(l.Offset)));
    else if (l.Index + 1 < model_.LineCount())
        l = {l.Index + 1, 0};
    model_.SetCaretLine(l);
}

void TextEditor::CaretHome() {
    model_.SetCaretLine({model_.GetLineIndex(), 0});
}

void TextEditor::CaretEnd() {
    const int i = model_.GetLineIndex();
    model_.SetCaretLine({i, model_.Line(i).Length()});
}

void TextEditor::CaretToLineX(int line, int x, int mode) {
    line = std::clamp(line, 0, model_.LineCount() - 1);
    model_.SetCaretLine({line, HitOffset(model_, line, x, mode)});
}

int TextEditor::CaretX() const {
    const StrNum l = model_.GetLineStrNum();
    const DisplayLine line = model_.Line(l.Index);
    return model_.LineWidth(line, l.Offset);
}

// --- undo and redo
// -----------------------------------------------------------------------------------

// A replace record's text is the replacement (LineOffset bytes), then per
// replaced range: the count of unchanged bytes before it (from the end of
// the range before, or from the record's place), the old text's length,
// both unsigned 32-bit little-endian, and the old text. Walks the text from
// `at` as it stands and builds the span as it is now (`present`: the new
// texts when undoing, the old ones when redoing) and as the step leaves it
// (`coming`). False when the record is malformed, runs past the text, puts
// a range's edge between CR and LF, or the text there is not what the
// record says.
bool TextEditor::spanOfReplace(const UndoRecord& rec, StrNum at, bool undo, std::string& present,
                               std::string& coming) const {
    const std::string_view body = rec.Text;
    const std::int64_t replLength = rec.Data.LineOffset;
    if (replLength < 0 || replLength > static_cast<std::int64_t>(body.size()))
        return false;
    const std::string_view repl = body.substr(0, static_cast<std::size_t>(replLength));
    auto get32 = [&](std::size_t i) {
        const auto b = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(body[i + k]));
        };
        return static_cast<std::size_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
    };
    // The reading place: a paragraph, an offset in it, and whether the CR
    // after it has been read but not the LF.
    int par = at.Index;
    std::size_t off = static_cast<std::size_t>(at.Offset);
    bool inBreak = false;
    const int count = model_.ParagraphCount();
    // Reads n bytes of the text (paragraphs joined by CR LF) into out.
    auto read = [&](std::size_t n, std::string& out) {
        while (n > 0) {
            if (inBreak) {
                out += '\n';
                inBreak = false;
                ++par;
                off = 0;
                --n;
                continue;
            }
            const std::string& s = model_.Paragraph(par);
            const std::size_t take = std::min(n, s.size() - off);
            out.append(s, off, take);
            off += take;
            n -= take;
            if (n == 0)
                break;
            if (par + 1 >= count)
                return false;
            out += '\r';
            inBreak = true;
            --n;
        }
        return true;
    };
    std::size_t i = static_cast<std::size_t>(replLength);
    bool any = false;
    std::string piece;
    while (i < body.size()) {
        if (body.size() - i < 8)
            return false;
        const std::size_t gap = get32(i);
        const std::size_t oldLength = get32(i + 4);
        i += 8;
        if (oldLength > body.size() - i)
            return false;
        const std::string_view old = body.substr(i, oldLength);
        i += oldLength;
        const std::string_view now = undo ? repl : old;
        const std::string_view then = undo ? old : repl;
        const std::size_t before = present.size();
        if (!read(gap, present) || inBreak)
            return false;
        coming.append(present, before, std::string::npos);
        piece.clear();
        if (!read(now.size(), piece) || inBreak || piece != now)
            return false;
        present += piece;
        coming += then;
        any = true;
    }
    return any;
}

// Whether one text record applies backwards (undo) or forwards (redo) to
// the text as it stands, and what it changes. A record that does not fit
// (another journal, a damaged file) does not apply. Positions are worked
// out in 64 bits, so no value in a journal can overflow them. Text that a
// record takes away must be exactly the bytes at its place; it need not
// start or end on a character boundary (a broken lead byte may have been
// joined to the byte after it by the edit being undone).
bool TextEditor::recordApplies(const UndoRecord& rec, bool undo, Applied& a) const {
    const int kind = rec.Data.Kind;
    const std::int64_t P = rec.Data.ParIndex;
    const std::int64_t p = rec.Data.ParOffset;
    const auto N = static_cast<std::int64_t>(rec.Text.size());
    if (P < 0 || P >= model_.ParagraphCount())
        return false;
    const auto at = [&](std::int64_t offset) {
        return StrNum{static_cast<int>(P), static_cast<int>(offset)};
    };
    std::int64_t offset = p;
    switch (kind) {
    case undokind::AddInput:
    case undokind::Paste:
        a = {{}, withCrLf(rec.Text), true, false, {}};
        break;
    case undokind::AddParagraph:
        a = {{}, "\r\n", true, false, {}};
        break;
    case undokind::DeleteChar:
    case undokind::ClearSelection:
        a = {{}, withCrLf(rec.Text), false, false, {}};
        break;
    case undokind::DeleteEmptyParagraph:
        offset = 0;
        a = {{}, "\r\n", false, false, {}};
        break;
    case undokind::DeleteJoin:
    case undokind::BackJoin:
        a = {{}, "\r\n", false, false, {}};
        break;
    case undokind::BackChar:
        offset = p - N;
        a = {{}, rec.Text, false, false, {}};
        break;
    case undokind::Replace: {
        const std::int64_t paraLen = len(model_.Paragraph(static_cast<int>(P)));
        if (p < 0 || p > paraLen)
            return false;
        a = {at(p), {}, false, true, {}};
        // Rebuild the old and the new span from the replacement, the hits
        // and the unchanged bytes between them as the text holds them now.
        std::string present, coming;
        if (!spanOfReplace(rec, a.at, undo, present, coming))
            return false;
        const StrNum end = endOf(a.at, present);
        if (!canRemove(a.at, end))
            return false;
        a.text = undo ? std::move(coming) : std::move(present);
        a.other = undo ? std::move(present) : std::move(coming);
        const std::string& added = undo ? a.text : a.other;
        return added.empty() || !model_.GetFlagTitle(a.at.Index);
    }
    default:
        return false;
    }
    const std::int64_t paraLen = len(model_.Paragraph(static_cast<int>(P)));
    if (offset < 0 || offset > paraLen)
        return false;
    a.at = at(offset);
    if (a.inserted != undo)
        return canInsert(a.at, a.text);
    if (!hasLineBreak(a.text) && offset + static_cast<std::int64_t>(a.text.size()) > paraLen)
        return false;
    const StrNum end = endOf(a.at, a.text);
    return canRemove(a.at, end) && rangeText(a.at, end) == a.text;
}

// Applies a record that recordApplies accepted.
void TextEditor::applyRecord(const UndoRecord& rec, bool undo, const Applied& a) {
    if (a.replaced) {
        const std::string& present = undo ? a.other : a.text;
        const std::string& coming = undo ? a.text : a.other;
        removeRange(a.at, endOf(a.at, present));
        const StrNum end = coming.empty() ? a.at : insertText(a.at, coming);
        placeCaret(end);
        changes_.clear();
        return;
    }
    if (a.inserted == undo)
        removeRange(a.at, endOf(a.at, a.text));
    else
        insertText(a.at, a.text);
    const int kind = rec.Data.Kind;
    const std::int64_t N = static_cast<std::int64_t>(rec.Text.size());
    std::int64_t caretPar = rec.Data.ParIndex;
    std::int64_t caretOff = rec.Data.ParOffset;
    if (undo && kind == undokind::DeleteChar)
        caretOff += N;
    else if (undo && kind == undokind::BackJoin)
        caretPar += 1, caretOff = 0;
    else if (!undo && kind == undokind::BackChar)
        caretOff -= N;
    caretPar = std::clamp<std::int64_t>(caretPar, 0, model_.ParagraphCount() - 1);
    caretOff =
        std::clamp<std::int64_t>(caretOff, 0, len(model_.Paragraph(static_cast<int>(caretPar))));
    placeCaret({static_cast<int>(caretPar), static_cast<int>(caretOff)});
    // The step's own annotation records put the annotations back, so the
    // change is not reported to the listener as an edit.
    changes_.clear();
}

// One user-level step, all or nothing: every record of the step is read
// first; the text record is checked and applied, then the annotation
// records are checked and applied against the text it left. When any of
// them does not fit, the text record is reversed again, the caret and
// selection are put back, and the journal's counts and positions stay.
bool TextEditor::step(bool undo) {
    std::vector<UndoRecord> recs;
    const UndoJournal::StepRead read =
        undo ? journal_.ReadUndoStep(recs) : journal_.ReadRedoStep(recs);
    if (read == UndoJournal::StepRead::Nothing)
        return false;
    const UndoRecord* text = nullptr;
    std::vector<UndoRecord> annotations;
    bool sound = read == UndoJournal::StepRead::Read;
    for (const UndoRecord& rec : recs) {
        if (undokind::isAnnotation(rec.Data.Kind))
            annotations.push_back(rec);
        else if (text)
            sound = false; // two text records in one step
        else
            text = &rec;
    }
    Applied a;
    sound = sound && (!text || recordApplies(*text, undo, a));
    const StrNum caret = model_.GetParagraphStrNum();
    const StrNum anchor = model_.GetAnchorParagraphStrNum();
    const bool selected = model_.HasSelection();
    if (sound) {
        OffSel();
        if (text)
            applyRecord(*text, undo, a);
        if (!annotations.empty() && listener_ &&
            !listener_->ApplyAnnotationRecords(annotations, undo)) {
            sound = false;
            if (text) {
                Applied back;
                if (recordApplies(*text, !undo, back))
                    applyRecord(*text, !undo, back);
            }
            model_.SetCaret(caret);
            model_.SetAnchor(anchor);
            model_.SetSelectionFlag(selected);
        }
    }
    if (!sound) {
        if (tell_)
            tell_(undo ? "この操作は元に戻せません." : "この操作はやり直せません.");
        return false;
    }
    for (const UndoRecord& rec : recs)
        undo ? journal_.StepUndo(rec) : journal_.StepRedo(rec);
    return true;
}

bool TextEditor::Undo() {
    return step(true);
}

bool TextEditor::Redo() {
    return step(false);
}
