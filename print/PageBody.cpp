/*
 * Draws laid-out pages onto a QPainter, both for the preview and for the printer, and arranges two
 * or four reduced pages on one sheet. TextView builds a PagePainter for each page. Its draw method
 * sets the zoom or device transform and draws the preview frames and the optional manuscript grid.
 * It then walks the display lines column by column, drawing each line either vertically through
 * VerticalGlyphs or horizontally as a glyph run at the widths the LayoutEngine measured, followed
 * by that line's ruby, and ends with the page number, header and footer. TextViewSheet maps the
 * global page numbers that sheetPages produces (-1 for an empty place) to a document and a page
 * within it, and draws each at its sheetPlace through TextView at the reduced zoom.
 */
#include "PageBody.h"

#include "SheetLayout.h"

#include "controls/VerticalGlyphs.h"
#include "controls/edit/RubyStruct.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace print {
namespace {

// The pixel size comes from points at 96 per inch, using integer division: 12 pt gives 16 px, 1 pt
// gives 1, and 0 is raised to 1. The 10 passed to fontForFace is replaced by setPixelSize. Kerning
// and hinting are turned off so that glyph placement depends only on the face at this pixel size.
QFont layoutFont(const std::string& face, int pointSize) {
    QFont f = platform::fontForFace(platform::toUnicode(face), 10);
    f.setPixelSize(std::max(1, pointSize * LayoutEngine::kLayoutDpi / 72));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The layout font of a decoration, with its bold, italic, underline and strike-out flags applied.
QFont decorationFont(const DecorationFont& d) {
    QFont f = layoutFont(d.FontName, d.FontSize);
    f.setBold(d.Bold);
    f.setItalic(d.Italic);
    f.setUnderline(d.Underline);
    f.setStrikeOut(d.StrikeOut);
    return f;
}

// The shaped vertical glyphs of a font, kept while the program runs so that
// every page after the first finds its ruby glyphs shaped (fonts are few: the
// ruby font of the formats used).
std::shared_ptr<const VerticalGlyphs> sharedGlyphs(const QFont& font) {
    // One map for the whole process, guarded by the mutex, because the glyphs are looked up from
    // draw on every page. Entries are never removed.
    static std::mutex lock;
    static std::map<QString, std::shared_ptr<const VerticalGlyphs>> kept;
    const std::lock_guard<std::mutex> hold(lock);
    // operator[] inserts an empty pointer for a new key, so the check below shapes each font key
    // once, and it does so while the lock is held.
    std::shared_ptr<const VerticalGlyphs>& g = kept[font.key()];
    if (!g)
        g = std::make_shared<const VerticalGlyphs>(font);
    return g;
}

// Draws a page's text, its annotations and decorations in layout pixels
// with the paper's top-left at the origin.
class PagePainter {
public:
    // Holds only references, so layout and doc must outlive the painter; TextView builds one for
    // each call.
    PagePainter(QPainter& p, const SheetLayout& layout, const PrintData& doc)
        : p_(p), layout_(layout), sheet_(layout.Sheet), eng_(layout.Eng), doc_(doc) {}

    int draw(int page, const PageView& view);

private:
    void lineVertical(int i, int right, int top);
    std::vector<std::size_t> longRunStarts(const std::string& text) const;
    void lineHorizontal(int i, int left, int top);
    void uprightRun(std::string_view run, int right, int top, int cell);
    void rubiesOf(int i, int lineIndexInColumn, int columnOrigin, int lastLine);
    void decoration(const std::string& text, const DecorationFont& font, DotPos pos);
    void grid(int columns);
    void titleLine(int i, int right, int top);

    QPainter& p_;
    const SheetLayout& layout_;
    const SheetProperty& sheet_;
    const LayoutEngine& eng_;
    const PrintData& doc_;
    // Paper origin of the current page in layout pixels, copied from the PageView in draw and
    // added to every position.
    int offX_ = 0, offY_ = 0;
    // Set in draw before any line is drawn; rubiesOf dereferences it without checking it.
    std::shared_ptr<const VerticalGlyphs> rubyGlyphs_;
    QFont rubyFont_;
};

// Draws a run upright and centred in the vertical column. The run is measured with the body font's
// horizontal advance and squeezed horizontally when it is wider than the column: a 24 px run in a
// 16 px column is scaled by 16/24. Each decoded character is narrowed to one UTF-16 unit.
void PagePainter::uprightRun(std::string_view run, int right, int top, int cell) {
    QString chars;
    for (std::size_t at = 0; at < run.size(); at = platform::nextChar(run, at))
        chars.append(QChar(static_cast<char16_t>(platform::decodeChar(run, at))));
    const QFontMetricsF fm(eng_.Font());
    const qreal w = fm.horizontalAdvance(chars);
    const qreal column = eng_.Glyphs().columnWidth();
    p_.save();
    // The origin is the column's centre line. The baseline centres ascent plus descent in the
    // cell: with cell 32, ascent 14 and descent 2 it lands at top + 8 + 14 = top + 22.
    p_.translate(right - column / 2, top + (cell - fm.ascent() - fm.descent()) / 2 + fm.ascent());
    if (w > column)
        p_.scale(column / w, 1);
    p_.setFont(eng_.Font());
    // Drawing at -w/2 after the translate keeps the run centred, because the scale is applied
    // around the centre line.
    p_.drawText(QPointF(-w / 2, 0), chars);
    p_.restore();
}

// Where runs of the upright length start, walked per character set as the
// format enables them. Where the layout left such a run turned (it makes a
// cell only of a run of exactly that many single-byte characters), its
// characters stand upright in the room their turned glyphs take.
std::vector<std::size_t> PagePainter::longRunStarts(const std::string& text) const {
    std::vector<std::size_t> starts;
    const int n = sheet_.TateNakaYoko;
    if (n <= 0)
        return starts;
    const auto inSet = [&](char c, int set) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (set) {
        case 0:
            return sheet_.TateNakaYokoEx && (c == '!' || c == '?');
        case 1:
            return sheet_.TateNakaYokoNum && u >= '0' && u <= '9';
        default:
            return sheet_.TateNakaYokoAlpha && std::isalpha(u) != 0;
        }
    };
    // Each character set is walked on its own, so a run that mixes digits and letters counts as
    // neither.
    for (int set = 0; set < 3; ++set) {
        int count = 0;
        std::size_t runStart = 0;
        for (std::size_t at = 0; at < text.size(); at = platform::nextChar(text, at)) {
            // A character is single-byte when nextChar moves on by one byte; double-byte CP932
            // characters always reset the count.
            const bool single = platform::nextChar(text, at) == at + 1;
            if (single && inSet(text[at], set)) {
                if (count++ == 0)
                    runStart = at;
                // Only the nth character records the start, so a longer run is recorded once:
                // "12345" with n = 2 pushes 0 only, and lineVertical draws "12" upright and the
                // rest turned.
                if (count == n)
                    starts.push_back(runStart);
            } else {
                count = 0;
            }
        }
    }
    // The three passes append in set order; lineVertical looks the starts up with binary_search,
    // which needs them sorted.
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Consecutive turned characters are gathered into one stretch and drawn as a single column from
// the stretch's top. An upright cell from the layout, or the start of a long run, ends the stretch
// and is drawn through uprightRun. Every advance comes from the LineCells widths, so the
// characters stay where the layout measured them.
void PagePainter::lineVertical(int i, int right, int top) {
    const std::string& text = doc_.Lines[static_cast<std::size_t>(i)];
    const LineOrigin& o = doc_.LineOrigins[static_cast<std::size_t>(i)];
    const VerticalGlyphs& vg = eng_.Glyphs();
    // The glyph column's right edge is aligned with the line's right edge.
    const QPointF column(right - vg.columnWidth(), 0);
    const int extra = eng_.GetCharacterExtra();
    const std::vector<std::size_t> longRuns = longRunStarts(text);
    std::u32string chars;
    int charsTop = top;
    auto flush = [&] {
        if (!chars.empty()) {
            // Drawn from the stretch's own origin.
            p_.save();
            p_.translate(column.x(), charsTop);
            vg.drawColumn(p_, QPointF(0, 0), chars, extra);
            p_.restore();
        }
        chars.clear();
    };
    int y = top;
    for (LineCells c(eng_.Widths(), text, o.RunBefore, o.RunAfter); !c.atEnd();) {
        const bool longRun =
            !c.upright() && std::binary_search(longRuns.begin(), longRuns.end(), c.pos());
        if (!c.upright() && !longRun) {
            if (chars.empty())
                charsTop = y;
            chars.push_back(CharWidths::displayChar(platform::decodeChar(text, c.pos())));
            y += c.width();
            c.next();
            continue;
        }
        flush();
        // For the layout's own upright cell the bounds come from LineCells. For a long run the end
        // is TateNakaYoko bytes on, which equals characters because the run is single-byte: with n
        // = 2 and a run at byte 10, bytes 10 and 11 are drawn.
        const std::size_t start = c.upright() ? c.runStart() : c.pos();
        const std::size_t end =
            c.upright() ? c.runEnd() : c.pos() + static_cast<std::size_t>(sheet_.TateNakaYoko);
        const int runTop = y;
        // The run's height is the sum of its cells' measured widths, so the characters after it
        // keep their places.
        for (; !c.atEnd() && c.pos() < end; c.next())
            y += c.width();
        uprightRun(std::string_view(text).substr(start, end - start), right, runTop, y - runTop);
    }
    flush();
}

// The glyphs are placed at the measured character widths rather than at the font's own advances. A
// character with no glyph in the font is skipped but still moves x on by its width.
void PagePainter::lineHorizontal(int i, int left, int top) {
    const std::string& text = doc_.Lines[static_cast<std::size_t>(i)];
    const QRawFont raw = QRawFont::fromFont(eng_.Font());
    // QGlyphRun positions are baselines, so the line's top is moved down by the raw font's ascent.
    const qreal baseline = top + raw.ascent();
    QList<quint32> indexes;
    QList<QPointF> positions;
    int x = left;
    int len = 0;
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(len)) {
        // charWidth sets len to the byte length of the character at `at`, which the loop then
        // steps over.
        const int w = eng_.Widths().charWidth(text, at, len);
        const char32_t c = CharWidths::displayChar(platform::decodeChar(text, at));
        // Only the first glyph index is kept, so each character is one glyph at one position.
        const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (!g.isEmpty()) {
            indexes.append(g.first());
            positions.append(QPointF(x - left, 0));
        }
        x += w;
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    // Drawn from the line's own origin.
    p_.save();
    p_.translate(left, baseline);
    p_.drawGlyphRun(QPointF(0, 0), run);
    p_.restore();
}

// The annotations whose base begins on display line i, drawn in the ruby
// font beside the line: to the right of a vertical line, above a
// horizontal one. origin is the column's top (vertical) or left edge.
void PagePainter::rubiesOf(int i, int j, int columnOrigin, int lastLine) {
    // The document's Rubies must be sorted by LIndex for lower_bound; the loop then takes every
    // annotation on line i.
    if (!sheet_.PrintRuby)
        return;
    const auto first =
        std::lower_bound(doc_.Rubies.begin(), doc_.Rubies.end(), i,
                         [](const RubyStruct& r, int line) { return r.LIndex < line; });
    for (auto r = first; r != doc_.Rubies.end() && r->LIndex == i; ++r) {
        int line = i, jj = j;
        int start = r->LStart;
        // A base start at or beyond the line's end means the base begins on the next line. It is
        // drawn there only when that line is in the same column; lastLine is the column's last
        // line.
        if (start >= static_cast<int>(doc_.Lines[static_cast<std::size_t>(i)].size())) {
            if (i + 1 > lastLine)
                continue;
            line = i + 1, jj = j + 1, start = 0; // the base begins on the next line
        }
        const std::string& text = doc_.Lines[static_cast<std::size_t>(line)];
        const LineOrigin& o = doc_.LineOrigins[static_cast<std::size_t>(line)];
        // Distance along the line to the base, which includes upright runs because it uses
        // LineWidth.
        const int d0 = eng_.LineWidth(text, o, start);
        // Only the last four bytes are compared; an annotation shorter than four bytes is never
        // emphasis.
        const std::string body = r->Str.size() >= 4 ? r->Str.substr(r->Str.size() - 4) : "";
        const bool emphasis = body == "\x96\x54\x93\x5f"; // 傍点
        std::u32string marks;
        if (emphasis) {
            // The bytes before the suffix choose the mark; when ChangeBouten gives nothing the
            // annotation is skipped, and only the mark's first character is used.
            const std::string mark =
                ChangeBouten(std::string_view(r->Str).substr(0, r->Str.size() - 4));
            if (mark.empty())
                continue;
            marks.push_back(platform::decodeChar(mark, 0));
        }
        // The base is clamped to the rest of its line, so a base that wraps gets marks only on
        // this line's part.
        const std::string base =
            text.substr(static_cast<std::size_t>(start),
                        std::min<std::size_t>(static_cast<std::size_t>(r->BLen),
                                              text.size() - static_cast<std::size_t>(start)));
        if (sheet_.VerticalEdit) {
            // The same right edge as in draw; columns in vertical writing stack downwards, so only
            // jj moves it across.
            const int lineX = sheet_.wp + offX_ - jj * sheet_.LineGap - sheet_.RightMargin;
            // The ruby column's right edge lies RubyMargin beyond the line's right edge.
            const qreal x = lineX + sheet_.RubyMargin - rubyGlyphs_->columnWidth();
            const int y = columnOrigin + d0;
            if (!emphasis) {
                const QString s = platform::toUnicode(r->Str);
                std::u32string chars;
                for (const uint c : s.toUcs4())
                    chars.push_back(c);
                rubyGlyphs_->drawColumn(p_, QPointF(x, y), chars);
                continue;
            }
            int along = 0, len = 0;
            // One mark per base character, each stepped by that character's measured width, so the
            // marks follow the base's cells.
            for (std::size_t at = 0; at < base.size(); at += static_cast<std::size_t>(len)) {
                rubyGlyphs_->drawColumn(p_, QPointF(x, y + along), marks);
                along += eng_.Widths().charWidth(base, at, len);
            }
        } else {
            const int lineTop = offY_ + sheet_.TopMargin + jj * sheet_.LineGap;
            const QFontMetricsF fm(rubyFont_);
            // The ruby's top sits RubyMargin above the line's top; adding the ascent turns that
            // top into the baseline drawText needs.
            const qreal y = lineTop - sheet_.RubyMargin + fm.ascent();
            p_.setFont(rubyFont_);
            if (!emphasis) {
                p_.drawText(QPointF(columnOrigin + d0, y), platform::toUnicode(r->Str));
                continue;
            }
            const QString mark = QString::fromUcs4(marks.data(), 1);
            int along = 0, len = 0;
            for (std::size_t at = 0; at < base.size(); at += static_cast<std::size_t>(len)) {
                p_.drawText(QPointF(columnOrigin + d0 + along, y), mark);
                along += eng_.Widths().charWidth(base, at, len);
            }
        }
    }
}

// The stored position is divided by CvsDpiGap to bring it into the layout pixels the painter draws
// in, then moved to the paper origin. The ascent is added because drawText takes a baseline.
void PagePainter::decoration(const std::string& text, const DecorationFont& font, DotPos pos) {
    const QFont f = decorationFont(font);
    p_.setFont(f);
    p_.setPen(platform::toQColor(font.FontColor));
    const QFontMetricsF fm(f);
    p_.drawText(
        QPointF(pos.x / layout_.CvsDpiGap + offX_, pos.y / layout_.CvsDpiGap + offY_ + fm.ascent()),
        platform::toUnicode(text));
}

// The character cells of every line of every column, lightly, as the
// squares of manuscript paper: each line a strip of cells one character
// pitch long, the lines a line pitch apart.
void PagePainter::grid(int columns) {
    // Cell or CellAcross is 0 before a font is set; returning then also avoids the division below.
    const int cell = eng_.Cell();
    const int across = eng_.CellAcross();
    if (cell <= 0 || across <= 0)
        return;
    // Whole cells along a line: a 600 px line with 20 px cells gives 30.
    const int cells = eng_.LineLength() / cell;
    const int lines = std::max(1, layout_.LinesPerColumn());
    // The pen width is in layout pixels and is scaled with the zoom.
    QPen pen(QColor(0xF0, 0xB4, 0xA0), 0.6);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    QList<QLineF> segments;
    for (int k = 0; k < columns; ++k) {
        for (int j = 0; j < lines; ++j) {
            if (sheet_.VerticalEdit) {
                // The same top and right formulas as in draw, so the cells line up with the drawn
                // characters.
                const int top = offY_ + sheet_.TopMargin + k * (eng_.Height() + sheet_.ColumnGap);
                const int right = sheet_.wp + offX_ - j * sheet_.LineGap - sheet_.RightMargin;
                const int left = right - across, bottom = top + cells * cell;
                segments << QLineF(left, top, left, bottom) << QLineF(right, top, right, bottom);
                for (int c = 0; c <= cells; ++c)
                    segments << QLineF(left, top + c * cell, right, top + c * cell);
            } else {
                const int left = offX_ + sheet_.LeftMargin + k * (eng_.Width() + sheet_.ColumnGap);
                const int top = offY_ + sheet_.TopMargin + j * sheet_.LineGap;
                const int bottom = top + across, right = left + cells * cell;
                segments << QLineF(left, top, right, top) << QLineF(left, bottom, right, bottom);
                for (int c = 0; c <= cells; ++c)
                    segments << QLineF(left + c * cell, top, left + c * cell, bottom);
            }
        }
    }
    p_.drawLines(segments);
}

// The title paragraph's first display line, in the title font (in place of
// the body font, not over it).
void PagePainter::titleLine(int i, int right, int top) {
    // The second argument is the line's right edge in vertical writing and its left edge in
    // horizontal writing, as draw passes them.
    const QFont f = decorationFont(sheet_.TitleFont);
    p_.setPen(platform::toQColor(sheet_.TitleFont.FontColor));
    const QString text = platform::toUnicode(doc_.Lines[static_cast<std::size_t>(i)]);
    if (sheet_.VerticalEdit) {
        const VerticalGlyphs glyphs(f);
        std::u32string chars;
        for (const uint c : text.toUcs4())
            chars.push_back(c);
        glyphs.drawColumn(p_, QPointF(right - glyphs.columnWidth(), top), chars);
    } else {
        p_.setFont(f);
        p_.drawText(QPointF(right, top + QFontMetricsF(f).ascent()), text);
    }
}

// Returns the last display line drawn, or -1 for a negative page or a page without lines.
int PagePainter::draw(int page, const PageView& view) {
    if (page < 0)
        return -1;
    offX_ = view.offX;
    offY_ = view.offY;
    p_.save();
    // Translating before scaling makes the printer offset device dots scaled by the zoom. The
    // scale then maps layout pixels to device dots: a CvsDpiGap of 6 puts layout pixel 10 at dot
    // 60.
    if (view.printing) {
        // Device dots: the printer's origin is the printable area's corner.
        p_.translate(-layout_.Printer.left * view.zoom / 100.0,
                     -layout_.Printer.top * view.zoom / 100.0);
        p_.scale(layout_.CvsDpiGap * view.zoom / 100.0, layout_.CvsDpiGap * view.zoom / 100.0);
    } else {
        p_.scale(view.zoom / 100.0, view.zoom / 100.0);
    }
    if (view.preview) {
        p_.fillRect(QRect(offX_, offY_, sheet_.wp, sheet_.hp), Qt::white);
        QPen dotted(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine);
        p_.setPen(dotted);
        p_.setBrush(Qt::NoBrush);
        if (view.printableFrame)
            p_.drawRect(QRect(layout_.BandLeft() + offX_, layout_.BandTop() + offY_,
                              layout_.PrintableW(), layout_.PrintableH()));
        dotted.setColor(QColor(0, 0xFF, 0xFF));
        p_.setPen(dotted);
        p_.drawRect(QRect(offX_ + sheet_.LeftMargin, offY_ + sheet_.TopMargin, sheet_.AreaWp,
                          sheet_.AreaHp));
    }
    // The ruby font and its glyphs must be set before the lines, because rubiesOf uses both.
    rubyFont_ = layoutFont(sheet_.RubyFontName, sheet_.RubyFontSize);
    rubyGlyphs_ = sharedGlyphs(rubyFont_);

    const int L = std::max(1, layout_.LinesPerColumn());
    const int columns = std::clamp(sheet_.ColumnNum, 1, 3);
    const int count = static_cast<int>(doc_.Lines.size());
    if (sheet_.ManuscriptGrid)
        grid(columns);
    // The title paragraph opens the document's first page.
    const bool titled = page == 0 && sheet_.TitlePrint && doc_.TitleBytes > 0 && count > 0;
    int line = page * L * sheet_.ColumnNum;
    int last = -1;
    // Each column takes up to L lines, and j restarts at 0 for each one; the loops stop when the
    // lines run out.
    for (int k = 0; k < columns && line < count; ++k) {
        const int end = std::min(count, line + L);
        for (int j = 0; line < end; ++j, ++line) {
            // Reset for every line, because the ruby drawing leaves the ruby colour set.
            p_.setPen(Qt::black);
            if (sheet_.VerticalEdit) {
                const int top = offY_ + sheet_.TopMargin + k * (eng_.Height() + sheet_.ColumnGap);
                const int right = sheet_.wp + offX_ - j * sheet_.LineGap - sheet_.RightMargin;
                if (titled && line == 0)
                    titleLine(line, right, top);
                else
                    lineVertical(line, right, top);
                p_.setPen(platform::toQColor(sheet_.RubyColor));
                // end - 1 is the column's last line, so a ruby whose base wraps never reaches into
                // the next column.
                rubiesOf(line, j, top, end - 1);
            } else {
                const int left = offX_ + sheet_.LeftMargin + k * (eng_.Width() + sheet_.ColumnGap);
                const int top = offY_ + sheet_.TopMargin + j * sheet_.LineGap;
                p_.setFont(eng_.Font());
                if (titled && line == 0)
                    titleLine(line, left, top);
                else
                    lineHorizontal(line, left, top);
                p_.setPen(platform::toQColor(sheet_.RubyColor));
                rubiesOf(line, j, left, end - 1);
            }
            // Tracks the last line drawn for the return value; it stays -1 when the page has no
            // lines.
            last = line;
        }
    }
    if (sheet_.PageNumPrint)
        decoration(sheet_.PageNumDiv1 + platform::toCp932(view.pageNumber) + sheet_.PageNumDiv2,
                   sheet_.PageNumFont, sheet_.PageNumPos);
    const std::string dataTitle =
        "\x83\x66\x81\x5b\x83\x5e\x83\x5e\x83\x43\x83\x67\x83\x8b"; // データタイトル
    // A header or footer equal to the marker string prints the document's title instead.
    if (sheet_.HedderPrint)
        decoration(sheet_.Hedder == dataTitle ? doc_.Title : sheet_.Hedder, sheet_.HedderFont,
                   sheet_.HedderPos);
    if (sheet_.FooterPrint)
        decoration(sheet_.Footer == dataTitle ? doc_.Title : sheet_.Footer, sheet_.FooterFont,
                   sheet_.FooterPos);
    // Matches the save before the transform, so the zoom does not carry over to the caller.
    p_.restore();
    return last;
}

} // namespace

int TextView(QPainter& painter, const SheetLayout& layout, const PrintData& doc, int page,
             const PageView& view) {
    // Pages outside the document draw nothing, and a fresh PagePainter keeps the offsets and ruby
    // font of one page from reaching the next.
    if (page < 0 || page >= doc.PageCount)
        return -1;
    return PagePainter(painter, layout, doc).draw(page, view);
}

// Integer arithmetic: zoom 100 gives 71 for two pages and 50 for four; 150 gives 106 for two. Any
// other count keeps the zoom.
int reducedZoom(int pagesPerSheet, int zoom) {
    return pagesPerSheet == 4 ? zoom * 5 / 10 : pagesPerSheet == 2 ? zoom * 71 / 100 : zoom;
}

QPoint sheetPlace(const SheetProperty& sheet, int pagesPerSheet, int k) {
    // Two-up portrait with vertical writing puts page 0 at the right (x = wp) and page 1 at the
    // left; horizontal writing swaps them. Four-up uses the same rule on each row, and k 2 and 3
    // go to the lower row at hp.
    const bool vertical = sheet.VerticalEdit;
    if (pagesPerSheet == 2) {
        // Two-up turns the paper: portrait pages stand side by side.
        if (sheet.Orientation == kPortrait)
            return QPoint((k == 0) == vertical ? sheet.wp : 0, 0);
        return QPoint(0, k == 0 ? 0 : sheet.hp);
    }
    if (pagesPerSheet == 4) {
        const bool right = (k % 2 == 0) == vertical;
        return QPoint(right ? sheet.wp : 0, k < 2 ? 0 : sheet.hp);
    }
    return QPoint(0, 0);
}

void TextViewSheet(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
                   const std::vector<int>& globals, int pagesPerSheet, const PageView& view,
                   const PageNumberOf& numberOf) {
    const SheetProperty& sheet = layout.Sheet;
    // The pages use the reduced zoom; the white fill and the red frame below use view.zoom,
    // because they cover the whole sheet.
    const int zoom = reducedZoom(pagesPerSheet, view.zoom);
    if (view.preview) {
        // The sheet's paper, white: the turned paper for two-up.
        const bool turned = pagesPerSheet == 2;
        painter.fillRect(QRect(0, 0, (turned ? sheet.hp : sheet.wp) * view.zoom / 100,
                               (turned ? sheet.wp : sheet.hp) * view.zoom / 100),
                         Qt::white);
    }
    for (int k = 0; k < pagesPerSheet && k < static_cast<int>(globals.size()); ++k) {
        // Subtracts each document's PageCount until the page falls inside one: with documents of 3
        // and 5 pages, global 4 is page 1 of document 1. A global page past the total leaves d at
        // the end, and a negative one is caught by the check below.
        int page = globals[static_cast<std::size_t>(k)];
        int d = 0;
        for (; d < static_cast<int>(docs.size()); ++d) {
            const int n = docs[static_cast<std::size_t>(d)].PageCount;
            if (page < n)
                break;
            page -= n;
        }
        if (globals[static_cast<std::size_t>(k)] < 0 || d >= static_cast<int>(docs.size()))
            continue;
        PageView v = view;
        v.zoom = zoom;
        // The per-page printable frame is off; the sheet gets one red frame instead.
        v.printableFrame = false;
        const QPoint at = sheetPlace(sheet, pagesPerSheet, k);
        v.offX = at.x();
        v.offY = at.y();
        // Without a numbering callback the number printed is the global page plus one.
        v.pageNumber = numberOf ? numberOf(globals[static_cast<std::size_t>(k)])
                                : QString::number(globals[static_cast<std::size_t>(k)] + 1);
        TextView(painter, layout, docs[static_cast<std::size_t>(d)], page, v);
    }
    if (view.preview) {
        // The printable area of the sheet's paper at the preview zoom.
        painter.save();
        painter.scale(view.zoom / 100.0, view.zoom / 100.0);
        painter.setPen(QPen(Qt::red, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        const bool turned = pagesPerSheet == 2;
        // Two-up turns the paper, so the printable width and height swap, and so do the band
        // offsets.
        const int w = turned ? layout.PrintableH() : layout.PrintableW();
        const int h = turned ? layout.PrintableW() : layout.PrintableH();
        painter.drawRect(QRect(turned ? layout.BandTop() : layout.BandLeft(),
                               turned ? layout.BandLeft() : layout.BandTop(), w, h));
        painter.restore();
    }
}

std::vector<int> sheetPages(const std::vector<PrintData>& docs, int document, int first, int count,
                            bool perDocument) {
    // start is the document's first global page and end is one past its last. With an out-of-range
    // document end equals start, so with perDocument every place is empty. With documents of 3 and
    // 5 pages, document 1, first 7 and count 2 give 7 and -1.
    int start = 0, total = 0;
    for (int d = 0; d < static_cast<int>(docs.size()); ++d) {
        if (d < document)
            start += docs[static_cast<std::size_t>(d)].PageCount;
        total += docs[static_cast<std::size_t>(d)].PageCount;
    }
    const int end = document >= 0 && document < static_cast<int>(docs.size())
                        ? start + docs[static_cast<std::size_t>(document)].PageCount
                        : start;
    std::vector<int> pages;
    for (int k = 0; k < count; ++k) {
        const int g = first + k;
        const bool inside = perDocument ? g >= start && g < end : g >= 0 && g < total;
        pages.push_back(inside ? g : -1);
    }
    return pages;
}

void TextView2(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
               int document, bool perDocument, int count, int first, const PageView& view,
               const PageNumberOf& numberOf) {
    // The count is capped at the two places of the sheet.
    TextViewSheet(painter, layout, docs,
                  sheetPages(docs, document, first, std::min(count, 2), perDocument), 2, view,
                  numberOf);
}

void TextView4(QPainter& painter, const SheetLayout& layout, const std::vector<PrintData>& docs,
               int document, bool perDocument, int count, int first, const PageView& view,
               const PageNumberOf& numberOf) {
    // The count is capped at the four places of the sheet.
    TextViewSheet(painter, layout, docs,
                  sheetPages(docs, document, first, std::min(count, 4), perDocument), 4, view,
                  numberOf);
}

} // namespace print
