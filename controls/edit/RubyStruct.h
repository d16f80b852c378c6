#pragma once
// Annotations of an editor text: ruby (a reading beside its base), emphasis
// dots and sticky notes, one record each, told apart by the annotation's
// text. The records, their sorted list, the inline notation that carries
// them inside plain text, and the .rby side file. Plain C++ over CP932
// bytes; the editor keeps the list in step with its paragraphs.

#include "CharBoundaries.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One annotation, 48 bytes in memory order and in the side file.
struct TRubyStruct {
    std::int32_t ParIndex = 0;   ///< paragraph
    std::int32_t BaseStart = 0;  ///< first annotated byte of the paragraph
    std::int32_t BaseEnd = 0;    ///< just after the last annotated byte
    std::int32_t TextLen = 0;    ///< bytes of Text
    std::array<char, 32> Text{}; ///< CP932, at most 31 bytes, zero-padded

    std::string text() const { return std::string(Text.data(), static_cast<std::size_t>(TextLen)); }
    /// Sets the text; false (and nothing changed) when it does not fit in 31 bytes.
    bool setText(std::string_view t);
    /// Whether the text may be an annotation's: at most 31 bytes and no
    /// control character (a line break would split its paragraph when the
    /// annotation is written as notation).
    static bool soundText(std::string_view t);
    /// Whether t holds a control character (a byte below 0x20, or 0x7F).
    static bool hasControl(std::string_view t);
    bool operator==(const TRubyStruct&) const = default;
};
static_assert(sizeof(TRubyStruct) == 48);

/// The longest annotation text the record holds.
inline constexpr int kRubyTextMax = 31;

enum class RubyKind { Ruby, Emphasis, StickyNote };

/// "付箋" (CP932): the end of every sticky note's text.
inline const std::string kStickyNoteSuffix = "\x95\x74\xE2\xB3";

/// What an annotation text stands for.
RubyKind rubyKind(std::string_view text);
/// A sticky note's colour (0x00BBGGRR): red for "赤付箋", yellow for "黄付箋", else blue.
std::uint32_t stickyNoteColor(std::string_view text);
/// The emphasis mark (CP932) for the text before "傍点": "" → ヽ, 丸 → ●,
/// 白丸 → ○, 二重丸 → ◎; empty for anything else (nothing is drawn).
std::string ChangeBouten(std::string_view prefix);

/// The three markers of the inline notation made from the RubyDiv template:
/// its bytes but the last two, followed by "1>", "2>" and "3>".
struct RubyMarkers {
    std::string open, middle, close;
};
RubyMarkers rubyMarkers(std::string_view rubyDiv);
/// The template after an assignment: three bytes or fewer give the default.
std::string normalizeRubyDiv(std::string_view rubyDiv);
inline const std::string kDefaultRubyDiv = "<r\"0>";

/// The sorted annotations of one text.
class RubyList {
public:
    const std::vector<TRubyStruct>& Records() const { return records_; }
    int GetRubyCount() const { return static_cast<int>(records_.size()); }
    void RubyClear() { records_.clear(); }

    /// Why an annotation cannot go over [start, end) of paragraph p: it
    /// overlaps one there (start inside the new base or at its end, the
    /// same start, or the new start strictly inside an existing base).
    /// Logarithmic in the number of annotations.
    bool overlaps(int paragraph, int start, int end) const;

    /// Inserts at the sorted place (after smaller paragraphs, then after
    /// smaller starts); returns its index.
    int RubyOnArr(const TRubyStruct& record);
    void remove(int index);
    /// Inserts at a given index (undo and redo put a record back where it was).
    void insert(int index, const TRubyStruct& record) {
        records_.insert(records_.begin() + index, record);
    }
    /// The record at index, for the layer that moves annotations with the text.
    TRubyStruct& record(int index) { return records_[static_cast<std::size_t>(index)]; }
    /// Index of the first annotation of paragraph p or a later one.
    int firstOf(int paragraph) const;

    /// Number of annotations of paragraph p; *past is the index just after them.
    int RubyHitIndex(int paragraph, int* past) const;

    /// Annotations whose text equals text, or, byKind, whose last four bytes do.
    int GetRubyFindNum(std::string_view text, bool byKind) const;
    /// The n-th such annotation (0-based): its paragraph, start and end; -1 when none.
    int GetRubyFindPos(std::string_view text, int n, int* start, int* end, bool byKind) const;

    /// Replaces the list by records (which are sorted on the way in).
    void assign(std::vector<TRubyStruct> records);
    /// Replaces the list by records already in sorted order.
    void assignSorted(std::vector<TRubyStruct> records) { records_ = std::move(records); }

private:
    std::vector<TRubyStruct> records_;
};

/// Sorts records by paragraph, then start, keeping the order of equal ones
/// (nothing moves when they are sorted already).
void sortRubyRecords(std::vector<TRubyStruct>& records);

/// Sorts records and keeps those that fit their paragraph (an existing
/// paragraph, 0 <= start < end <= its length, both on character boundaries,
/// a sound text) and do not overlap an earlier kept record of the same
/// paragraph. The fit is checked first, so a record that does not fit
/// never hides one that does. The boundaries of each paragraph are found
/// once, however many records it has. Returns how many were dropped.
template <class ParagraphAt>
int keepFitting(std::vector<TRubyStruct>& records, int paragraphCount, ParagraphAt paragraphAt);

/// Writes the annotations into the paragraphs themselves as notation, from
/// the last to the first. Records outside the paragraphs are left out.
void RubyArrToRubyList(std::vector<std::string>& paragraphs,
                       const std::vector<TRubyStruct>& records, std::string_view rubyDiv);

/// Writes the annotations of one paragraph (records of that paragraph, in
/// order) into it as notation, from the last to the first.
void RubyArrToRubyLine(std::string& paragraph, std::span<const TRubyStruct> records,
                       std::string_view rubyDiv);

/// Writes the annotations into the paragraphs as notation (from the last
/// to the first, so earlier offsets stay valid) and joins them with CR LF
/// after every paragraph. Records outside the paragraphs are left out.
std::string RubyArrToRubyText(std::vector<std::string> paragraphs,
                              const std::vector<TRubyStruct>& records, std::string_view rubyDiv);

struct NotationResult {
    std::string plain;                ///< the text without notation
    std::vector<TRubyStruct> records; ///< positioned for the plain text
    bool malformed = false;           ///< reading stopped at a bad triple
    QString message;                  ///< for the user when malformed
};

/// Reads notation: records for paragraph firstParagraph on, the first
/// paragraph's offsets counted from firstOffset. A triple whose markers are
/// out of order, that holds a line break, or whose annotation text does not
/// fit in a record, stops the reading; the rest stays plain text.
NotationResult RubyTextToRubyArr(std::string_view text, std::string_view rubyDiv,
                                 int firstParagraph = 0, int firstOffset = 0);

/// The start of a rest of notation text, for a message: at most a few
/// lines and a few hundred bytes, cut at a character boundary.
std::string notationExcerpt(std::string_view rest);

/// Number of close markers in a text.
int GetRubyStructNum(std::string_view text, std::string_view rubyDiv);

struct RubyFileResult {
    bool ok = false;
    QString error;
    std::vector<TRubyStruct> records; ///< checked and sorted
    int dropped = 0;                  ///< records that failed the checks
};

/// Reads a side file. The count is checked against the file's size; each
/// record must have start < end and a terminated text of at most 31 bytes
/// without control characters (any bytes after the terminator are cleared,
/// so the record compares equal to one made from its text). With the
/// paragraphs given, records must also fit them and not overlap
/// (keepFitting); without them that is left to the caller, which knows the
/// text. Bad records are dropped and counted.
RubyFileResult RubyLoadFromFile(const QString& path, const std::vector<std::string>* paragraphs);

/// The bytes of a side file holding records.
std::string RubyFileBytes(const std::vector<TRubyStruct>& records);

/// Writes a side file aside and renames it into place; false (with the old
/// file intact) when it cannot.
bool RubySaveToFile(const QString& path, const std::vector<TRubyStruct>& records,
                    QString* error = nullptr);

template <class ParagraphAt>
int keepFitting(std::vector<TRubyStruct>& records, int paragraphCount, ParagraphAt paragraphAt) {
    sortRubyRecords(records);
    const auto given = records.size();
    CharBoundaries bounds;
    int boundsOf = -1;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < given; ++i) {
        const TRubyStruct& r = records[i];
        if (r.ParIndex < 0 || r.ParIndex >= paragraphCount || r.BaseStart < 0 ||
            r.BaseStart >= r.BaseEnd || r.TextLen < 0 || r.TextLen > kRubyTextMax ||
            !TRubyStruct::soundText(r.text()))
            continue;
        if (boundsOf != r.ParIndex) {
            bounds.Reset(paragraphAt(r.ParIndex));
            boundsOf = r.ParIndex;
        }
        if (!bounds.IsBoundary(r.BaseStart) || !bounds.IsBoundary(r.BaseEnd))
            continue;
        if (kept > 0 && records[kept - 1].ParIndex == r.ParIndex &&
            r.BaseStart < records[kept - 1].BaseEnd)
            continue;
        if (kept != i)
            records[kept] = r;
        ++kept;
    }
    records.resize(kept);
    return static_cast<int>(given - kept);
}
