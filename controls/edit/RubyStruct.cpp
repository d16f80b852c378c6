/*
 * Stores and converts ruby annotations. Each record names a paragraph, a byte range of the base
 * text within it, and a fixed-size buffer holding the annotation. RubyList keeps its records
 * sorted by paragraph and then base start, which its binary searches depend on. Conversion runs
 * both ways: bases are wrapped in open, middle and close markers derived from the ruby divider,
 * and marked text is parsed back into plain text plus records. Records also go to and from a
 * binary file made of a 4-byte count followed by fixed-size records.
 */
#include "RubyStruct.h"

#include "platform/Cp932.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace {

// rubyKind uses this suffix to classify an annotation as Emphasis.
const std::string kBouten = "\x96\x54\x93\x5F"; // 傍点

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// An annotation text found by a search: equal to the text, or, by kind,
// ending with its last four bytes.
bool foundBy(std::string_view annotation, std::string_view text, bool byKind) {
    // By kind, only the last four bytes of text must end the annotation; a shorter text is
    // compared whole.
    return byKind ? endsWith(annotation, text.substr(text.size() >= 4 ? text.size() - 4 : 0))
                  : annotation == text;
}

bool sortedBefore(const TRubyStruct& a, const TRubyStruct& b) {
    // Records with the same paragraph and start compare equal, so stable sorting and upper_bound
    // keep their insertion order.
    return a.ParIndex != b.ParIndex ? a.ParIndex < b.ParIndex : a.BaseStart < b.BaseStart;
}

void putInt(std::string& out, std::int32_t v) {
    // The integer is written low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

std::int32_t getInt(const char* p) {
    std::uint32_t v = 0;
    // The bytes are read back from p[3] down to p[0], which undoes putInt.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<std::int32_t>(v);
}

} // namespace

std::string notationExcerpt(std::string_view rest) {
    // A few lines are enough to find the place; the rest may be megabytes.
    constexpr int kLines = 3;
    constexpr std::size_t kBytes = 240;
    std::size_t end = 0;
    int lines = 0;
    // The walk stops at the third LF or near 240 bytes and steps by whole characters, so a
    // double-byte character is never cut.
    while (end < rest.size() && end < kBytes) {
        if (rest[end] == '\n' && ++lines == kLines)
            break;
        end += platform::charLength(rest, end);
    }
    // A character step can run past the end of the text, so end is clamped here.
    end = std::min(end, rest.size());
    std::string out(rest.substr(0, end));
    if (end < rest.size())
        out += "\x81\x63"; // …
    return out;
}

bool TRubyStruct::setText(std::string_view t) {
    // Over-long text is refused and the record is left unchanged.
    if (t.size() > static_cast<std::size_t>(kRubyTextMax))
        return false;
    // Zero-filling leaves a terminator after the text and no stale bytes from a previous text.
    Text.fill(0);
    std::memcpy(Text.data(), t.data(), t.size());
    TextLen = static_cast<std::int32_t>(t.size());
    return true;
}

bool TRubyStruct::hasControl(std::string_view t) {
    return std::any_of(t.begin(), t.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes below 0x20 and DEL count as control bytes.
        return u < 0x20 || u == 0x7F;
    });
}

bool TRubyStruct::soundText(std::string_view t) {
    return t.size() <= static_cast<std::size_t>(kRubyTextMax) && !hasControl(t);
}

RubyKind rubyKind(std::string_view text) {
    // The sticky-note suffix is tested first, so it wins when a text ends with both suffixes.
    if (endsWith(text, kStickyNoteSuffix))
        return RubyKind::StickyNote;
    if (endsWith(text, kBouten))
        return RubyKind::Emphasis;
    return RubyKind::Ruby;
}

std::uint32_t stickyNoteColor(std::string_view text) {
    // The two bytes starting six from the end are checked; for a 10-byte text these are bytes 4
    // and 5. A text under six bytes gets the default value.
    const std::string_view colour =
        text.size() >= 6 ? text.substr(text.size() - 6, 2) : std::string_view();
    if (colour == "\x90\xD4") // 赤
        return 0x0000FF;
    if (colour == "\x89\xA9") // 黄
        return 0x00FFFF;
    return 0xFF0000;
}

std::string ChangeBouten(std::string_view prefix) {
    // Only these exact prefixes map to a mark, and any other prefix gives an empty string.
    if (prefix.empty())
        return "\x81\x52"; // ヽ
    if (prefix == "\x8A\xDB")
        return "\x81\x9C"; // 丸 → ●
    if (prefix == "\x94\x92\x8A\xDB")
        return "\x81\x9B"; // 白丸 → ○
    if (prefix == "\x93\xF1\x8F\x64\x8A\xDB")
        return "\x81\x9D"; // 二重丸 → ◎
    return {};
}

std::string normalizeRubyDiv(std::string_view rubyDiv) {
    // A divider of three bytes or fewer is replaced by the default.
    return rubyDiv.size() <= 3 ? kDefaultRubyDiv : std::string(rubyDiv);
}

RubyMarkers rubyMarkers(std::string_view rubyDiv) {
    const std::string d = normalizeRubyDiv(rubyDiv);
    // The last two bytes of the divider are dropped to form a stem. For example, "abc#>" gives
    // "abc1>", "abc2>" and "abc3>".
    const std::string stem = d.substr(0, d.size() - 2);
    return {stem + "1>", stem + "2>", stem + "3>"};
}

int RubyList::firstOf(int paragraph) const {
    // The result is the index of the first record of paragraph or any later one, and equals the
    // count when there is none.
    auto it = std::lower_bound(records_.begin(), records_.end(), paragraph,
                               [](const TRubyStruct& r, int p) { return r.ParIndex < p; });
    return static_cast<int>(it - records_.begin());
}

bool RubyList::overlaps(int paragraph, int start, int end) const {
    // The records of the paragraph are sorted by start and do not overlap:
    // only the last one starting at or before start can contain it, and
    // any one starting in (start, end] is inside the new base.
    const auto first = records_.begin() + firstOf(paragraph);
    const auto past = records_.begin() + firstOf(paragraph + 1);
    const auto after = std::upper_bound(
        first, past, start, [](int s, const TRubyStruct& r) { return s < r.BaseStart; });
    if (after != past && after->BaseStart <= end)
        return true;
    if (after != first) {
        const TRubyStruct& r = *(after - 1);
        // A record starting at the same offset, or one that ends past start, conflicts. For
        // example, a base [4,8) blocks start 6 but not start 8.
        if (r.BaseStart == start || start < r.BaseEnd)
            return true;
    }
    return false;
}

int RubyList::RubyOnArr(const TRubyStruct& record) {
    // upper_bound places the record after any records with an equal key, and its index is
    // returned.
    auto it = std::upper_bound(records_.begin(), records_.end(), record, sortedBefore);
    const int index = static_cast<int>(it - records_.begin());
    records_.insert(it, record);
    return index;
}

void RubyList::remove(int index) {
    // An out-of-range index is silently ignored.
    if (index >= 0 && index < GetRubyCount())
        records_.erase(records_.begin() + index);
}

int RubyList::RubyHitIndex(int paragraph, int* past) const {
    auto first = records_.begin() + firstOf(paragraph);
    auto last = first;
    // The scan returns the number of records in the paragraph, and *past receives the index just
    // after them.
    while (last != records_.end() && last->ParIndex == paragraph)
        ++last;
    if (past)
        *past = static_cast<int>(last - records_.begin());
    return static_cast<int>(last - first);
}

int RubyList::GetRubyFindNum(std::string_view text, bool byKind) const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(),
                      [&](const TRubyStruct& r) { return foundBy(r.text(), text, byKind); }));
}

int RubyList::GetRubyFindPos(std::string_view text, int n, int* start, int* end,
                             bool byKind) const {
    int k = 0;
    for (const TRubyStruct& r : records_) {
        if (!foundBy(r.text(), text, byKind))
            continue;
        // n counts matches from 0 in list order. start and end are written only on a hit; on a
        // miss the function returns -1.
        if (k++ == n) {
            *start = r.BaseStart;
            *end = r.BaseEnd;
            return r.ParIndex;
        }
    }
    return -1;
}

void sortRubyRecords(std::vector<TRubyStruct>& records) {
    // Input that is already sorted is left untouched. Otherwise the stable sort keeps the order of
    // equal keys.
    if (!std::is_sorted(records.begin(), records.end(), sortedBefore))
        std::stable_sort(records.begin(), records.end(), sortedBefore);
}

void RubyList::assign(std::vector<TRubyStruct> records) {
    sortRubyRecords(records);
    records_ = std::move(records);
}

namespace {

// Puts one annotation's notation around its base in p; a record whose base
// does not lie in p is left out.
void insertNotation(std::string& p, const TRubyStruct& r, const RubyMarkers& m) {
    // A record whose base is empty, reversed or outside the paragraph is skipped.
    if (r.BaseStart < 0 || r.BaseEnd > static_cast<std::int32_t>(p.size()) ||
        r.BaseStart >= r.BaseEnd)
        return;
    const std::size_t s = static_cast<std::size_t>(r.BaseStart);
    const std::size_t e = static_cast<std::size_t>(r.BaseEnd);
    std::string marked;
    marked.reserve(m.open.size() + (e - s) + m.middle.size() + r.text().size() + m.close.size());
    marked.append(m.open).append(p, s, e - s).append(m.middle).append(r.text()).append(m.close);
    // The base is replaced by the open marker, the base, the middle marker, the annotation and the
    // close marker.
    p.replace(s, e - s, marked);
}

} // namespace

void RubyArrToRubyList(std::vector<std::string>& paragraphs,
                       const std::vector<TRubyStruct>& records, std::string_view rubyDiv) {
    const RubyMarkers m = rubyMarkers(rubyDiv);
    // Walking backwards means a later base in the same paragraph is marked first, so earlier
    // offsets stay valid. For example, bases 8..10 are marked before 2..4.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->ParIndex < 0 || static_cast<std::size_t>(it->ParIndex) >= paragraphs.size())
            continue;
        insertNotation(paragraphs[static_cast<std::size_t>(it->ParIndex)], *it, m);
    }
}

void RubyArrToRubyLine(std::string& paragraph, std::span<const TRubyStruct> records,
                       std::string_view rubyDiv) {
    const RubyMarkers m = rubyMarkers(rubyDiv);
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        insertNotation(paragraph, *it, m);
}

// paragraphs is taken by value, so the caller's copies stay unmarked. Every paragraph, including
// the last, is followed by CR LF.
std::string RubyArrToRubyText(std::vector<std::string> paragraphs,
                              const std::vector<TRubyStruct>& records, std::string_view rubyDiv) {
    RubyArrToRubyList(paragraphs, records, rubyDiv);
    std::size_t size = 0;
    for (const std::string& p : paragraphs)
        size += p.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& p : paragraphs) {
        out += p;
        out += "\r\n";
    }
    return out;
}

// Marked text is walked from triple to triple while the plain text is copied out. Only LF advances
// the paragraph count. firstOffset shifts base offsets in the first paragraph only.
NotationResult RubyTextToRubyArr(std::string_view text, std::string_view rubyDiv,
                                 int firstParagraph, int firstOffset) {
    const RubyMarkers m = rubyMarkers(rubyDiv);
    NotationResult r;
    int paragraph = firstParagraph;
    std::size_t paraStart = 0; // where the current paragraph begins in r.plain
    std::size_t pos = 0;
    // The next line feed is looked for again only once the walk passes it:
    // a long paragraph with many triples would otherwise be searched to its
    // end once per triple.
    std::size_t lf = text.find('\n');
    auto stop = [&](std::size_t at) {
        r.malformed = true;
        r.message = QStringLiteral("ルビ区切り文字が正確ではありません.\r\n情報\r\n") +
                    platform::toUnicode(notationExcerpt(text.substr(at)));
    };
    while (pos < text.size()) {
        const std::size_t open = text.find(m.open, pos);
        // The line feed is searched again only after pos has passed the previous one.
        if (lf != std::string_view::npos && lf < pos)
            lf = text.find('\n', pos);
        if (open == std::string_view::npos)
            break;
        // When an LF comes before the next triple, text up to and including the LF is copied and a
        // new paragraph begins.
        if (lf != std::string_view::npos && lf < open) {
            r.plain.append(text.substr(pos, lf + 1 - pos));
            pos = lf + 1;
            ++paragraph;
            paraStart = r.plain.size();
            firstOffset = 0;
            continue;
        }
        const std::size_t middle = text.find(m.middle, open + m.open.size());
        const std::size_t close = middle == std::string_view::npos
                                      ? middle
                                      : text.find(m.close, middle + m.middle.size());
        if (middle == std::string_view::npos || close == std::string_view::npos) {
            // The excerpt starts at pos, which is the first text not yet consumed.
            stop(pos);
            break;
        }
        const std::string_view base =
            text.substr(open + m.open.size(), middle - open - m.open.size());
        const std::string_view note =
            text.substr(middle + m.middle.size(), close - middle - m.middle.size());
        // A line break inside a triple would move every later annotation
        // one paragraph down; an over-long annotation would not fit.
        if (base.find_first_of("\r\n") != std::string_view::npos ||
            note.find_first_of("\r\n") != std::string_view::npos || base.empty() ||
            note.size() > static_cast<std::size_t>(kRubyTextMax)) {
            stop(pos);
            break;
        }
        r.plain.append(text.substr(pos, open - pos));
        TRubyStruct rec;
        rec.ParIndex = paragraph;
        // Offsets are measured from the paragraph start in plain. For example, with paraStart 100
        // and plain size 107, BaseStart is 7, and a 4-byte base gives BaseEnd 11.
        rec.BaseStart = static_cast<std::int32_t>(r.plain.size() - paraStart) + firstOffset;
        rec.BaseEnd = rec.BaseStart + static_cast<std::int32_t>(base.size());
        rec.setText(note);
        r.records.push_back(rec);
        r.plain.append(base);
        pos = close + m.close.size();
    }
    // After the last triple, or after malformed markup, the rest of the text is copied into plain
    // unchanged.
    if (pos < text.size())
        r.plain.append(text.substr(pos));
    return r;
}

int GetRubyStructNum(std::string_view text, std::string_view rubyDiv) {
    const std::string close = rubyMarkers(rubyDiv).close;
    int n = 0;
    // The count is the number of non-overlapping close markers; the open and middle markers are
    // not checked.
    for (std::size_t p = text.find(close); p != std::string_view::npos;
         p = text.find(close, p + close.size()))
        ++n;
    return n;
}

RubyFileResult RubyLoadFromFile(const QString& path, const std::vector<std::string>* paragraphs) {
    RubyFileResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("%1 を開けません.").arg(path);
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 4) {
        r.error = QStringLiteral("%1 は壊れています.").arg(path);
        return r;
    }
    const std::int32_t count = getInt(bytes.constData());
    // room is the number of whole records that fit after the count. A larger count rejects the
    // whole file.
    const qsizetype room = (bytes.size() - 4) / static_cast<qsizetype>(sizeof(TRubyStruct));
    if (count < 0 || count > room) {
        r.error = QStringLiteral("%1 は壊れています.").arg(path);
        return r;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const char* p = bytes.constData() + 4 + i * static_cast<qsizetype>(sizeof(TRubyStruct));
        TRubyStruct rec;
        rec.ParIndex = getInt(p);
        rec.BaseStart = getInt(p + 4);
        rec.BaseEnd = getInt(p + 8);
        rec.TextLen = getInt(p + 12);
        std::memcpy(rec.Text.data(), p + 16, 32);
        // A record is checked on its own: a valid paragraph and range, a length within the limit,
        // a terminator right after the text, and no control bytes. Records that fail are counted
        // in dropped and the rest are kept.
        const bool good = rec.ParIndex >= 0 && rec.BaseStart >= 0 && rec.BaseStart < rec.BaseEnd &&
                          rec.TextLen >= 0 && rec.TextLen <= kRubyTextMax &&
                          rec.Text[static_cast<std::size_t>(rec.TextLen)] == 0 &&
                          TRubyStruct::soundText(rec.text());
        if (good) {
            rec.setText(rec.text()); // clears whatever followed the terminator
            r.records.push_back(rec);
        } else {
            ++r.dropped;
        }
    }
    if (paragraphs)
        r.dropped += keepFitting(r.records, static_cast<int>(paragraphs->size()),
                                 [paragraphs](int p) -> const std::string& {
                                     return (*paragraphs)[static_cast<std::size_t>(p)];
                                 });
    else
        sortRubyRecords(r.records);
    // ok is set even when some records were dropped.
    r.ok = true;
    return r;
}

std::string RubyFileBytes(const std::vector<TRubyStruct>& records) {
    std::string out;
    putInt(out, static_cast<std::int32_t>(records.size()));
    for (const TRubyStruct& r : records) {
        putInt(out, r.ParIndex);
        putInt(out, r.BaseStart);
        putInt(out, r.BaseEnd);
        putInt(out, r.TextLen);
        // The whole text buffer is written, zero padding included, so every record has the same
        // size.
        out.append(r.Text.data(), r.Text.size());
    }
    return out;
}

bool RubySaveToFile(const QString& path, const std::vector<TRubyStruct>& records, QString* error) {
    const std::string out = RubyFileBytes(records);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
        !f.commit()) {
        // The message is set only when error is non-null.
        if (error)
            *error = QStringLiteral("エラーRubySaveToFile");
        return false;
    }
    return true;
}
