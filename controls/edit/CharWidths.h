#pragma once
// Advance widths of characters, measured once each and then looked up.
//
// The editor measures every character through this one function. The
// measuring itself (a font's advance of one code point) is supplied by the
// owner, so the model and the line breaker stay free of any toolkit; the
// result is cached per character key, so measuring a line is a table lookup
// per character and no text is ever decoded as a whole to be measured.
//
// In vertical writing a short run of half-width characters (a number, an
// abbreviation) may stand upright across the column in one full-width cell
// (tate-chu-yoko). The width of a character then depends on its neighbours:
// a run of exactly uprightRun() consecutive single-byte characters is one
// unit as wide as a full-width cell, and every character in it gets an equal
// share of that cell. The runs are found by scanning the text being
// measured; nothing per character is stored. LineCells walks a display line
// with these widths, unitWidth() gives the line breaker whole runs.

#include "CharKey.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CharWidths {
public:
    /// Advance of one code point in pixels, without character spacing.
    using Measure = std::function<int(char32_t)>;

    CharWidths();
    explicit CharWidths(Measure measure);

    /// Replaces the measuring function and forgets every cached width.
    void SetMeasure(Measure measure);

    /// Extra pixels after every character (the control's CharacterExtra).
    void SetExtra(int extra);
    int GetExtra() const { return extra_; }

    /// Width of the character at pos (spacing included); len receives its length.
    int charWidth(std::string_view s, std::size_t pos, int& len) const {
        const int key = charKeyAt(s, pos, len);
        const int w = cache_[static_cast<std::size_t>(key)];
        return w >= 0 ? w : measureKey(s, pos, key);
    }

    /// Width of the bytes [from, to) of s, character by character (no
    /// upright runs); to must be a character boundary.
    int width(std::string_view s, std::size_t from, std::size_t to) const;
    int width(std::string_view s) const { return width(s, 0, s.size()); }

    /// Runs of exactly this many single-byte characters stand upright in one
    /// cell; 0 (the default) switches this off.
    void SetUprightRun(int length);
    int uprightRun() const { return uprightRun_; }
    /// Width of the cell of an upright run: a full-width character ("あ")
    /// with its spacing.
    int uprightCell() const;

    /// The unit of the line breaker at pos: a whole upright run when one
    /// starts there, else one character. prevSingle tells whether the
    /// character before pos is a single-byte one (then pos continues a run
    /// and starts none). len receives the unit's length in bytes, upright
    /// whether it is an upright run.
    int unitWidth(std::string_view s, std::size_t pos, bool prevSingle, int& len,
                  bool& upright) const {
        const int w = charWidth(s, pos, len);
        upright = false;
        if (uprightRun_ == 0 || len != 1 || prevSingle)
            return w;
        return runUnit(s, pos, w, len, upright);
    }

    /// Width of the bytes [0, to) of a display line with its upright runs.
    /// runBefore / runAfter: the paragraph has a single-byte character just
    /// before / after the line, so a run touching that end goes on beyond
    /// the line and is not upright.
    int lineWidth(std::string_view s, std::size_t to, bool runBefore = false,
                  bool runAfter = false) const;

    /// The code point that is drawn and measured for a character: control
    /// characters (NUL, tab, ...) show as their visible control pictures so
    /// that no byte of the text is invisible or changes the layout.
    static char32_t displayChar(char32_t c);

private:
    int measureKey(std::string_view s, std::size_t pos, int key) const;
    int runUnit(std::string_view s, std::size_t pos, int w, int& len, bool& upright) const;

    Measure measure_;
    int extra_ = 0;
    int uprightRun_ = 0;
    mutable int uprightCell_ = -1;
    mutable std::vector<std::int32_t> cache_;
};

/// Walks the characters of a display line with their widths in the line: a
/// character of an upright run gets its share of the run's cell, so the
/// widths add up to what the line breaker measured.
class LineCells {
public:
    LineCells(const CharWidths& widths, std::string_view text, bool runBefore = false,
              bool runAfter = false)
        : widths_(widths), text_(text), runAfter_(runAfter), prevSingle_(runBefore) {
        load();
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    /// The current character: its offset, length in bytes and width.
    std::size_t pos() const { return pos_; }
    int len() const { return len_; }
    int width() const { return width_; }
    /// Whether it belongs to an upright run, and that run's bytes [runStart, runEnd).
    bool upright() const { return runEnd_ > pos_; }
    std::size_t runStart() const { return runStart_; }
    std::size_t runEnd() const { return runEnd_; }
    void next() {
        prevSingle_ = len_ == 1;
        pos_ += static_cast<std::size_t>(len_);
        load();
    }

private:
    void load();

    const CharWidths& widths_;
    std::string_view text_;
    bool runAfter_;
    bool prevSingle_;
    std::size_t pos_ = 0;
    int len_ = 0;
    int width_ = 0;
    std::size_t runStart_ = 0;
    std::size_t runEnd_ = 0; // past the current upright run; <= pos_ outside one
    int runCell_ = 0;
};
