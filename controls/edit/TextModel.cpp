/*
 * Holds the text as a list of paragraphs, each with the byte offsets where its display lines
 * start, computed from the line length, character widths and the two forbidden sets. counts_ keeps
 * each paragraph's line count so display-line indices map to paragraphs and back. The caret and
 * anchor are kept both as paragraph positions and as display-line positions, and every rebreak,
 * insertion or removal updates both before telling the observer. Whole-text loads rebuild every
 * paragraph through resetLines, while edits rebreak only the paragraphs they touch.
 */
#include "TextModel.h"

#include "LineBreaker.h"
#include "LineEnds.h"

#include <algorithm>
#include <cstdio>
#include <memory>

// "、。」" and "「｛（" in CP932.
const std::string TextModel::kDefaultForbiddenLineTop = "\x81\x41\x81\x42\x81\x76";
const std::string TextModel::kDefaultForbiddenLineBottom = "\x81\x75\x81\x6F\x81\x69";

// The text never has zero paragraphs; it starts with one empty one, and the default forbidden sets
// are loaded.
TextModel::TextModel() {
    paras_.emplace_back();
    top_.Assign(kDefaultForbiddenLineTop);
    bottom_.Assign(kDefaultForbiddenLineBottom);
}

// Fills para.Starts with the byte offset of each display line's start; the first entry is 0, as
// the {0} seeds elsewhere show.
void TextModel::breakInto(Para& para) const {
    const LineBreakRules rules{lineLength_, &widths_, &top_, &bottom_};
    breakParagraph(para.Text, rules, para.Starts);
}

// Splits at CR LF, CR or LF. endedWithBreak tells whether the text ended
// with a line end; that final line end opens no further line.
void TextModel::resetLines(const Progress& progress) {
    // Rebreaks every paragraph and hands counts_ the whole count list at once. Caret and anchor
    // are then clamped to the new text. The caret uses CaretLine, so it can sit at the end of a
    // wrapped line, while the anchor uses PStr_LStr.
    std::vector<int> counts(paras_.size());
    const int total = ParagraphCount();
    for (int p = 0; p < total; ++p) {
        Para& para = paras_[static_cast<std::size_t>(p)];
        breakInto(para);
        counts[static_cast<std::size_t>(p)] = static_cast<int>(para.Starts.size());
        // Progress is reported once per paragraph as (done, total).
        if (progress)
            progress(p + 1, total);
    }
    counts_.Assign(std::move(counts));
    caretPar_ = clampPar(caretPar_);
    anchorPar_ = clampPar(anchorPar_);
    caretLine_ = CaretLine(caretPar_);
    anchorLine_ = PStr_LStr(anchorPar_);
}

void TextModel::RebreakAll(const Progress& progress) {
    resetLines(progress);
}

// Only p is rebroken; the difference between its old and new line count moves every position after
// it. For example, paragraph 3 growing from 2 to 4 lines moves a caret in paragraph 5 down by 2
// display lines.
int TextModel::RebreakParagraph(int p) {
    Para& para = paras_[static_cast<std::size_t>(p)];
    breakInto(para);
    const int count = static_cast<int>(para.Starts.size());
    const int old = counts_.Count(p);
    counts_.Set(p, count);
    shiftAfterRebreak(p, count - old);
    if (observer_)
        observer_->ParagraphRebroken(p, old, count);
    return count;
}

// Keeps the caret and anchor line forms in step after paragraph p was
// rebroken: inside p they are mapped again, after p they shift by the
// change of its line count (so a caret shown at the end of a wrapped line
// stays there).
void TextModel::shiftAfterRebreak(int p, int delta) {
    if (caretPar_.Index == p) {
        caretPar_ = clampPar(caretPar_);
        caretLine_ = CaretLine(caretPar_);
    } else if (caretPar_.Index > p) {
        caretLine_.Index += delta;
    }
    if (anchorPar_.Index == p) {
        anchorPar_ = clampPar(anchorPar_);
        anchorLine_ = PStr_LStr(anchorPar_);
    } else if (anchorPar_.Index > p) {
        anchorLine_.Index += delta;
    }
}

// Clamps the index and offset into the text. An offset inside a multibyte character moves forward
// to the next boundary: with a 2-byte character at 0, offset 1 becomes 2.
StrNum TextModel::clampPar(StrNum par) const {
    par.Index = std::clamp(par.Index, 0, ParagraphCount() - 1);
    const std::string& text = Paragraph(par.Index);
    par.Offset = std::clamp(par.Offset, 0, static_cast<int>(text.size()));
    if (!platform::isBoundary(text, static_cast<std::size_t>(par.Offset)))
        par.Offset = static_cast<int>(platform::nextChar(
            text, platform::floorBoundary(text, static_cast<std::size_t>(par.Offset))));
    return par;
}

// --- the whole text -----------------------------------------------------------

void TextModel::SetText(std::string_view text) {
    // Paragraphs come in without the title flag. The caret and anchor go to the last paragraph, at
    // its end, or at offset 0 when splitting reported a final line end.
    bool endedWithBreak = false;
    std::vector<std::string> lines = splitParagraphs(text, &endedWithBreak);
    paras_.clear();
    paras_.reserve(std::max<std::size_t>(lines.size(), 1));
    for (std::string& l : lines)
        paras_.push_back(Para{std::move(l), false, {0}});
    // An empty text still leaves one paragraph.
    if (paras_.empty())
        paras_.emplace_back();
    const int last = ParagraphCount() - 1;
    caretPar_ = {last, endedWithBreak ? 0 : static_cast<int>(Paragraph(last).size())};
    anchorPar_ = caretPar_;
    selection_ = false;
    resetLines({});
    if (observer_)
        observer_->TextReset();
}

// Every paragraph, the last included, is followed by CR LF. The size is summed first so the string
// is allocated once.
std::string TextModel::GetText() const {
    std::size_t size = 0;
    for (const Para& p : paras_)
        size += p.Text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const Para& p : paras_) {
        out += p.Text;
        out += "\r\n";
    }
    return out;
}

// The whole file is read in 64 KiB chunks, and a read error returns false with the text unchanged.
// An empty model takes the file as its text; otherwise the file is pasted at the caret.
bool TextModel::LoadFromFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        return false;
    std::string data;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        data.append(buf, got);
    if (std::ferror(f.get()))
        return false;
    if (IsEmpty()) {
        SetText(data);
        return true;
    }
    // An empty file added to a non-empty text changes nothing and still succeeds.
    if (data.empty())
        return true;
    // The added line end makes the caret's tail start its own paragraph after the file's last
    // line.
    if (data.back() != '\n' && data.back() != '\r')
        data += "\r\n";
    PasteAtCaret(data);
    return true;
}

// Both a short write and a failing close give false, so an error met while flushing at close is
// reported too.
bool TextModel::SaveToFile(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::string text = GetText();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

// Keeps each entry's title flag; the caret and anchor go to the start of the text.
void TextModel::SetParagraphList(const std::vector<ParagraphEntry>& list) {
    paras_.clear();
    paras_.reserve(std::max<std::size_t>(list.size(), 1));
    for (const ParagraphEntry& e : list)
        paras_.push_back(Para{e.Text, e.Title, {0}});
    if (paras_.empty())
        paras_.emplace_back();
    caretPar_ = anchorPar_ = {0, 0};
    selection_ = false;
    resetLines({});
    if (observer_)
        observer_->TextReset();
}

std::vector<ParagraphEntry> TextModel::GetParagraphList() const {
    std::vector<ParagraphEntry> list;
    list.reserve(paras_.size());
    for (const Para& p : paras_)
        list.push_back({p.Text, p.Title});
    return list;
}

void TextModel::NoRepaintClear() {
    SetParagraphList({});
}

// True only for a single empty paragraph that is not a title.
bool TextModel::IsEmpty() const {
    return paras_.size() == 1 && paras_[0].Text.empty() && !paras_[0].Title;
}

// The new paragraph becomes paragraph 0. InsertParagraphs first shifts the caret, and then the
// caret and anchor are both set to its start.
int TextModel::InsertParagraph(std::string_view text) {
    InsertParagraphs(0, {ParagraphEntry{std::string(text), false}});
    SetCaret({0, 0});
    anchorPar_ = caretPar_;
    anchorLine_ = caretLine_;
    return 0;
}

// Removes the first paragraph and puts the caret and anchor at the start of the text.
int TextModel::DeleteParagraph() {
    if (ParagraphCount() == 1) {
        // The text keeps one paragraph: the only one is emptied instead.
        paras_[0].Title = false;
        SetParagraphText(0, std::string());
        if (observer_)
            observer_->ParagraphsRemoved(0, 1);
        // The emptied paragraph is reported as a removal followed by an insertion, the same shape
        // an observer would see for a real deletion plus a new paragraph.
        if (observer_)
            observer_->ParagraphsInserted(0, 1);
    } else {
        RemoveParagraphs(0, 1);
    }
    SetCaret({0, 0});
    anchorPar_ = caretPar_;
    anchorLine_ = caretLine_;
    return 0;
}

// Works at caretPar_ only, ignoring any selection. For example, with the caret at 2 in "abXY" and
// lines ["1","2"]: the paragraph becomes "ab1", "2XY" is added, and the caret ends at {p+1, 1}.
void TextModel::PasteAtCaret(std::string_view text) {
    if (text.empty())
        return;
    bool endedWithBreak = false;
    std::vector<std::string> lines = splitParagraphs(text, &endedWithBreak);
    // After a final line end the tail gets a paragraph of its own. With lines ["1",""], the
    // paragraph becomes "ab1", "XY" follows it, and the caret goes to {p+1, 0}.
    if (endedWithBreak)
        lines.emplace_back(); // the text after the last line end: the tail's paragraph
    const int p = caretPar_.Index;
    const std::string& old = Paragraph(p);
    const auto at = static_cast<std::size_t>(caretPar_.Offset);
    const std::string head = old.substr(0, at);
    const std::string tail = old.substr(at);
    // A single line stays in the same paragraph, and the caret lands right after the inserted
    // text.
    if (lines.size() == 1) {
        SetParagraphText(p, head + lines[0] + tail);
        SetCaret({p, static_cast<int>(head.size() + lines[0].size())});
        return;
    }
    SetParagraphText(p, head + lines[0]);
    std::vector<ParagraphEntry> added;
    added.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i)
        added.push_back({std::move(lines[i]), false});
    added.back().Text += tail;
    const int lastLen = static_cast<int>(added.back().Text.size());
    const int count = static_cast<int>(added.size());
    InsertParagraphs(p + 1, added);
    SetCaret({p + count, endedWithBreak ? 0 : lastLen});
}

// --- editing primitives ---------------------------------------------------------

void TextModel::SetParagraphText(int p, std::string text) {
    // Replacing a paragraph's text always rebreaks it and shifts the positions after it.
    paras_[static_cast<std::size_t>(p)].Text = std::move(text);
    RebreakParagraph(p);
}

// keepBreaks is honoured only when the byte length stays the same. Starts are then reused as they
// are, so the caller must already know the breaks are unchanged, as BreaksAlike checks.
void TextModel::AssignParagraphText(int p, std::string_view text, bool keepBreaks) {
    Para& para = paras_[static_cast<std::size_t>(p)];
    keepBreaks = keepBreaks && para.Text.size() == text.size();
    para.Text.assign(text);
    if (!keepBreaks) {
        RebreakParagraph(p);
        return;
    }
    const int count = counts_.Count(p);
    // With a delta of 0, only a caret or anchor inside p is clamped and remapped.
    shiftAfterRebreak(p, 0);
    if (observer_)
        observer_->ParagraphRebroken(p, count, count);
}

// Decides whether swapping piece a for piece b at one place leaves line breaks unchanged. Two
// empty pieces are alike, but one empty piece is never alike with a non-empty one.
bool TextModel::BreaksAlike(std::string_view a, std::string_view b) const {
    if (a.empty() || b.empty())
        return a.size() == b.size();
    // A lone lead byte before the piece pairs with a first byte that can trail.
    if (platform::isTrailByte(static_cast<unsigned char>(a[0])) !=
        platform::isTrailByte(static_cast<unsigned char>(b[0])))
        return false;
    std::size_t i = 0;
    std::size_t j = 0;
    int la = 0;
    int lb = 0;
    // Walks both pieces character by character, and character lengths must match. Equal characters
    // always pass; differing ones must match in width and in both forbidden sets, which are what
    // the breaker reads.
    while (i < a.size() && j < b.size()) {
        const int ka = charKeyAt(a, i, la);
        const int kb = charKeyAt(b, j, lb);
        if (la != lb)
            return false;
        // A lone lead byte might pair with the byte after the piece.
        if (la == 1 && (platform::isLeadByte(static_cast<unsigned char>(a[i])) ||
                        platform::isLeadByte(static_cast<unsigned char>(b[j]))))
            return false;
        // Upright runs of vertical writing are made of single-byte
        // characters: another one there may join or split a run.
        if (la == 1 && ka != kb && widths_.uprightRun() > 0)
            return false;
        if (ka != kb && (widths_.charWidth(a, i, la) != widths_.charWidth(b, j, lb) ||
                         top_.Contains(a, i) != top_.Contains(b, j) ||
                         bottom_.Contains(a, i) != bottom_.Contains(b, j)))
            return false;
        i += static_cast<std::size_t>(la);
        j += static_cast<std::size_t>(lb);
    }
    // False when one piece has bytes left over after the other is used up.
    return i == a.size() && j == b.size();
}

// Each new paragraph is broken before insertion, with progress reported per paragraph. counts_
// gets n placeholder slots that are then set to the real counts.
void TextModel::InsertParagraphs(int p, const std::vector<ParagraphEntry>& list,
                                 const std::function<void(int, int)>& progress) {
    if (list.empty())
        return;
    const int n = static_cast<int>(list.size());
    std::vector<Para> added;
    added.reserve(list.size());
    for (const ParagraphEntry& e : list) {
        added.push_back(Para{e.Text, e.Title, {0}});
        breakInto(added.back());
        if (progress)
            progress(static_cast<int>(added.size()), n);
    }
    paras_.insert(paras_.begin() + p, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    counts_.Insert(p, n, 1);
    int lines = 0;
    for (int i = 0; i < n; ++i) {
        const int c = static_cast<int>(paras_[static_cast<std::size_t>(p + i)].Starts.size());
        counts_.Set(p + i, c);
        lines += c;
    }
    // A position at or after p moves with its paragraph. For example, two new paragraphs of 3 and
    // 1 lines add 2 to the paragraph index and 4 to the line index.
    if (caretPar_.Index >= p) {
        caretPar_.Index += n;
        caretLine_.Index += lines;
    }
    if (anchorPar_.Index >= p) {
        anchorPar_.Index += n;
        anchorLine_.Index += lines;
    }
    if (observer_)
        observer_->ParagraphsInserted(p, n);
}

void TextModel::RemoveParagraphs(int p, int count) {
    // count is cut to the paragraphs that exist from p on, and nothing happens when none are left.
    count = std::min(count, ParagraphCount() - p);
    if (count <= 0)
        return;
    if (count == ParagraphCount()) {
        // Never leave the text without a paragraph.
        paras_.emplace_back();
        breakInto(paras_.back());
        counts_.Insert(ParagraphCount() - 1, 1, 1);
    }
    paras_.erase(paras_.begin() + p, paras_.begin() + p + count);
    counts_.Erase(p, count);
    // Positions after the range shift back by count. Positions inside it go to the start of
    // paragraph p, or of the last paragraph when p is now past the end. Positions before it stay
    // untouched.
    auto fix = [&](StrNum& par, StrNum& line, bool caret) {
        if (par.Index >= p + count)
            par.Index -= count;
        else if (par.Index >= p)
            par = {std::min(p, ParagraphCount() - 1), 0};
        else
            return;
        par = clampPar(par);
        line = caret ? CaretLine(par) : PStr_LStr(par);
    };
    fix(caretPar_, caretLine_, true);
    fix(anchorPar_, anchorLine_, false);
    if (observer_)
        observer_->ParagraphsRemoved(p, count);
}

// --- display lines and positions -------------------------------------------------

DisplayLine TextModel::Line(int i) const {
    DisplayLine line;
    const int p = counts_.ParagraphOf(i);
    const Para& para = paras_[static_cast<std::size_t>(p)];
    const auto k = static_cast<std::size_t>(i - counts_.FirstLine(p));
    line.Paragraph = p;
    line.Title = para.Title;
    line.Start = para.Starts[k];
    line.ParagraphEnd = k + 1 == para.Starts.size();
    line.End = line.ParagraphEnd ? static_cast<int>(para.Text.size()) : para.Starts[k + 1];
    line.Text = std::string_view(para.Text).substr(static_cast<std::size_t>(line.Start),
                                                   static_cast<std::size_t>(line.Length()));
    // Only with upright runs on: the flags tell whether a single-byte character continues across
    // the line edge. The character before the line is found inside the previous line's slice.
    if (widths_.uprightRun() > 0) {
        const std::string_view text(para.Text);
        line.RunAfter = !line.ParagraphEnd &&
                        platform::charLength(text, static_cast<std::size_t>(line.End)) == 1;
        if (k > 0 && platform::charLength(text, static_cast<std::size_t>(line.Start)) == 1) {
            // The character before the line, found from the line before's start.
            const auto prevStart = static_cast<std::size_t>(para.Starts[k - 1]);
            const std::string_view prev =
                text.substr(prevStart, static_cast<std::size_t>(line.Start) - prevStart);
            line.RunBefore = platform::charLength(prev, platform::prevChar(prev, prev.size())) == 1;
        }
    }
    return line;
}

StrNum TextModel::PStr_LStr(StrNum par) const {
    par.Index = std::clamp(par.Index, 0, ParagraphCount() - 1);
    const Para& para = paras_[static_cast<std::size_t>(par.Index)];
    const int o = std::clamp(par.Offset, 0, static_cast<int>(para.Text.size()));
    // The last line starting before o; offset 0 is on the first line.
    auto it = std::lower_bound(para.Starts.begin(), para.Starts.end(), o);
    const auto k = it == para.Starts.begin() ? 0 : (it - para.Starts.begin()) - 1;
    return {counts_.FirstLine(par.Index) + static_cast<int>(k),
            o - para.Starts[static_cast<std::size_t>(k)]};
}

StrNum TextModel::CaretLine(StrNum par) const {
    par.Index = std::clamp(par.Index, 0, ParagraphCount() - 1);
    const Para& para = paras_[static_cast<std::size_t>(par.Index)];
    const int o = std::clamp(par.Offset, 0, static_cast<int>(para.Text.size()));
    auto it = std::upper_bound(para.Starts.begin(), para.Starts.end(), o);
    auto k = static_cast<std::size_t>((it - para.Starts.begin()) - 1);
    if (k > 0 && k + 1 == para.Starts.size() && para.Starts[k] == o)
        --k; // the boundary before the last line stays at the end of the line before
    return {counts_.FirstLine(par.Index) + static_cast<int>(k), o - para.Starts[k]};
}

// The line offset is clamped into that line's byte range.
StrNum TextModel::LStr_PStr(StrNum line) const {
    line.Index = std::clamp(line.Index, 0, LineCount() - 1);
    const int p = counts_.ParagraphOf(line.Index);
    const Para& para = paras_[static_cast<std::size_t>(p)];
    const auto k = static_cast<std::size_t>(line.Index - counts_.FirstLine(p));
    const int end =
        k + 1 < para.Starts.size() ? para.Starts[k + 1] : static_cast<int>(para.Text.size());
    return {p, std::clamp(para.Starts[k] + line.Offset, para.Starts[k], end)};
}

void TextModel::SetCaret(StrNum par) {
    caretPar_ = clampPar(par);
    caretLine_ = CaretLine(caretPar_);
}

// The line form is stored exactly as given; only the paragraph form is derived and clamped.
void TextModel::SetCaretLine(StrNum line) {
    caretLine_ = line;
    caretPar_ = LStr_PStr(line);
}

// Sets both forms directly, without clamping or cross-checking, so the caller must pass a matching
// pair.
void TextModel::SetStrNumParams(int parIndex, int parOffset, int lineIndex, int lineOffset) {
    caretPar_ = {parIndex, parOffset};
    caretLine_ = {lineIndex, lineOffset};
}

// Formats the caret as "paragraph:offset / line:offset".
std::string TextModel::GetStrNumCaption() const {
    return std::to_string(caretPar_.Index) + ":" + std::to_string(caretPar_.Offset) + " / " +
           std::to_string(caretLine_.Index) + ":" + std::to_string(caretLine_.Offset);
}

// Unlike the caret, the anchor's line form comes from PStr_LStr.
void TextModel::SetAnchor(StrNum par) {
    anchorPar_ = clampPar(par);
    anchorLine_ = PStr_LStr(anchorPar_);
}
