#pragma once
// Glyphs for vertical writing.
//
// Qt lays text out horizontally only. In a vertical column full-width
// characters stand upright and many of them take a different shape: the
// ideographic comma and full stop move to the upper right of their cell,
// brackets open downwards, the long-vowel mark becomes a vertical bar, small
// kana shift. Fonts carry these shapes as alternate glyphs reached through
// the OpenType "vert" feature, not as separate characters, so every
// character is shaped once with HarfBuzz in top-to-bottom direction on the
// font's own tables and the resulting glyph is kept. Half-width characters
// (ASCII, half-width katakana, the pictures of control characters) are not
// set upright: they lie turned 90 degrees clockwise, their tops facing the
// right, as a horizontal line turned into the column.
//
// A cell is one character of a column: columnWidth() wide and advance(c)
// high. Line breaking measures vertical lines with advance(), so the cells
// drawn here end exactly where the layout expects them.

#include <QFont>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

class QPainter;
struct hb_font_t;

class VerticalGlyphs {
public:
    /// How a character is drawn in a column.
    enum class Orientation : std::uint8_t {
        Upright, ///< standing, with its vertical form when the font has one
        Rotated, ///< lying turned 90 degrees clockwise
    };

    /// One shaped character.
    struct Glyph {
        quint32 index = 0; ///< glyph of the font to draw (0 with fallback)
        int advance = 0;   ///< pixels the column moves down after it
        Orientation orientation = Orientation::Upright;
        bool fallback = false; ///< the font lacks it: drawn as text with font fallback
        /// Where the glyph's origin lies: from the cell's top left when
        /// upright; when turned, in the turned frame, whose x runs down the
        /// column from the cell's top and whose y runs leftwards from the
        /// turned baseline.
        QPointF origin;
    };

    /// Shapes with the given font at its pixel size (a point size is
    /// converted for the screen). Nothing is shaped until asked for.
    explicit VerticalGlyphs(const QFont& font);
    ~VerticalGlyphs();
    VerticalGlyphs(const VerticalGlyphs&) = delete;
    VerticalGlyphs& operator=(const VerticalGlyphs&) = delete;

    const QFont& font() const { return font_; }
    const QRawFont& rawFont() const { return raw_; }

    /// Width of a column's text: the font's height (ascent + descent), the
    /// same as QFontMetrics::height(). Cells are centred on this width.
    int columnWidth() const { return columnWidth_; }

    /// The shaped character, from the cache after the first time.
    const Glyph& glyph(char32_t c) const {
        if (c < kPageCount * kPageSize) {
            const Page* page = pages_[c / kPageSize].get();
            if (page != nullptr && page->at(c % kPageSize).advance >= 0)
                return page->at(c % kPageSize);
        }
        return shapeCached(c);
    }

    /// Vertical advance of a character in whole pixels: the em size for a
    /// full-width character of a CJK font, the horizontal advance for a
    /// turned one. Use it as the line breaker's measure in vertical writing.
    int advance(char32_t c) const { return glyph(c).advance; }

    /// Whether a character lies turned: the characters that take one byte
    /// in the stored text (ASCII, half-width katakana) and the control
    /// pictures shown in their place.
    static bool isRotated(char32_t c);

    /// Draws one character in its cell with the painter's pen colour.
    void drawChar(QPainter& painter, QPointF cellTopLeft, char32_t c) const;

    /// Draws a column of characters from top downwards: each cell is
    /// advance(c) + extra pixels high, as the layout measures it with that
    /// character spacing. Upright and turned glyphs go out as one glyph run
    /// each; characters the font lacks are drawn one by one.
    /// Returns the y below the last cell.
    qreal drawColumn(QPainter& painter, QPointF topLeft, std::u32string_view text,
                     int extra = 0) const;

private:
    static constexpr char32_t kPageSize = 256;
    static constexpr char32_t kPageCount = 256; // pages cover the BMP
    using Page = std::array<Glyph, kPageSize>;

    const Glyph& shapeCached(char32_t c) const;
    Glyph shape(char32_t c) const;
    void drawFallback(QPainter& painter, QPointF cellTopLeft, char32_t c, const Glyph& g) const;

    QFont font_;
    QRawFont raw_;
    hb_font_t* hbFont_ = nullptr;
    int columnWidth_ = 0;
    qreal ascent_ = 0;
    qreal descent_ = 0;
    // The baseline of a turned glyph, from the cell's left edge.
    qreal rotatedBaseline_ = 0;
    mutable std::array<std::unique_ptr<Page>, kPageCount> pages_;
    mutable std::unordered_map<char32_t, Glyph> beyondBmp_;
};
