#pragma once
// The page layout engine: the editor's text model sized to one column of
// the page, measuring in layout pixels (1/96 inch) with the body font, so
// that line breaks never depend on the display or the printer.
//
// Along a line the column holds lineLength() pixels; across the lines a
// line needs one font cell, and the lines follow at the line pitch. In
// vertical writing characters are measured by their vertical advance and
// short runs of half-width characters stand upright in one cell.

#include "PrintData.h"

#include "controls/edit/TextModel.h"

#include <QFont>
#include <memory>
#include <string>

class VerticalGlyphs;

namespace print {

class LayoutEngine {
public:
    /// Layout pixels per inch.
    static constexpr int kLayoutDpi = 96;

    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    /// Face (CP932, the stored name) and size in points. The cell is
    /// size x 96 / 72 pixels (integer division).
    void SetFont(const std::string& face, int pointSize);
    const std::string& FontName() const { return face_; }
    int FontSize() const { return pointSize_; }
    /// The body font at layout pixels.
    const QFont& Font() const { return font_; }
    /// The shaped vertical glyphs of the body font.
    const VerticalGlyphs& Glyphs() const { return *glyphs_; }
    /// Height of the font cell in layout pixels.
    int CellAcross() const { return pixelSize_; }

    void SetVerticalEdit(bool on);
    bool GetVerticalEdit() const { return vertical_; }

    /// One column: width x height in layout pixels.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Keep one character cell free after the line end, for a hanging
    /// character, when the column reaches the edge of the printable area.
    void SetHangRoom(bool on);
    bool HangRoom() const { return hangRoom_; }
    /// Pixels along a line available to the line breaker.
    int LineLength() const;
    /// Extent of the column across its lines.
    int ExtentAcross() const { return vertical_ ? width_ : height_; }

    void SetCharacterExtra(int extra);
    int GetCharacterExtra() const { return model_.GetCharacterExtra(); }
    /// Line length divided by the advance of "あ" with its spacing.
    int GetCharacterNumber() const;
    /// Raises the spacing from 0 until at most n characters fit or the
    /// spacing reaches half the line length. False when n < 1.
    bool SetCharacterNumber(int n);

    /// Line pitch; values <= 0 are ignored.
    void SetLineGap(int pitch);
    int GetLineGap() const { return pitch_; }
    /// Lines whose cell fits across the column (at least 1).
    int GetLineNumber() const;
    /// The smallest pitch at which at most n lines fit. False for n < 2 or
    /// when no pitch of at least 1 pixel gives it.
    bool SetLineNumber(int n);

    void SetForbiddenLineTop(const std::string& chars) { model_.SetForbiddenLineTop(chars); }
    void SetForbiddenLineBottom(const std::string& chars) { model_.SetForbiddenLineBottom(chars); }
    /// Runs of exactly this many half-width characters take one cell in
    /// vertical writing; 0 switches it off.
    void SetTateNakaYoko(int length);
    int GetTateNakaYoko() const { return uprightRun_; }

    /// Lays out one document: fills Lines, LineOrigins, Rubies, RubyCount
    /// and PageCount (at least 1) for `columns` columns per page.
    void Layout(PrintData& doc, int columns);

    /// The measured widths (for drawing at the measured places).
    const CharWidths& Widths() const { return model_.Widths(); }
    /// Width of the first `offset` bytes of a laid-out line, upright runs included.
    int LineWidth(const std::string& line, const LineOrigin& origin, int offset) const {
        return model_.Widths().lineWidth(line, static_cast<std::size_t>(offset), origin.RunBefore,
                                         origin.RunAfter);
    }
    /// The advance of one full-width cell ("あ") with spacing.
    int Cell() const;

private:
    void applyMeasure();
    void applyLength();

    TextModel model_;
    std::string modelText_; ///< the text model_ holds
    std::string face_;
    int pointSize_ = 0;
    int pixelSize_ = 0;
    QFont font_;
    std::shared_ptr<const VerticalGlyphs> glyphs_;
    bool vertical_ = false;
    bool hangRoom_ = false;
    int width_ = 0, height_ = 0;
    int pitch_ = 20;
    int uprightRun_ = 0;
};

} // namespace print
