#include "VerticalGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>

#include <hb-ot.h>
#include <hb.h>

namespace {

// HarfBuzz asks for the font's tables one by one; each comes from the font
// Qt has loaded, so what is shaped is exactly what Qt draws. A table's bytes
// live in a QByteArray owned by its blob and freed with it.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
    if (tag == 0) // the face as a whole: not needed for shaping
        return hb_blob_get_empty();
    const char name[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                          static_cast<char>(tag >> 8), static_cast<char>(tag)};
    auto* data = new QByteArray(static_cast<const QRawFont*>(userData)->fontTable(name));
    if (data->isEmpty()) {
        delete data;
        return hb_blob_get_empty();
    }
    return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()),
                          HB_MEMORY_MODE_READONLY, data,
                          [](void* p) { delete static_cast<QByteArray*>(p); });
}

// HarfBuzz positions are in 26.6 fixed point: the scale is the pixel size
// times 64.
constexpr qreal kUnitsPerPixel = 64.0;

// Punctuation and symbols belong to no script of their own; in a Japanese
// column they are shaped as Han so that the font's CJK lookups apply.
hb_script_t uprightScript(hb_script_t guessed) {
    switch (guessed) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_INVALID:
        return HB_SCRIPT_HAN;
    default:
        return guessed;
    }
}

} // namespace

VerticalGlyphs::VerticalGlyphs(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {
    const QFontMetrics fm(font_);
    columnWidth_ = fm.height();
    ascent_ = raw_.isValid() ? raw_.ascent() : fm.ascent();
    descent_ = raw_.isValid() ? raw_.descent() : fm.descent();
    // A turned glyph's top faces the right: its em box (ascent + descent)
    // is centred on the column.
    rotatedBaseline_ = columnWidth_ / 2.0 - (ascent_ - descent_) / 2.0;

    if (raw_.isValid()) {
        hb_face_t* face = hb_face_create_for_tables(
            referenceTable, new QRawFont(raw_), [](void* p) { delete static_cast<QRawFont*>(p); });
        hbFont_ = hb_font_create(face);
        hb_face_destroy(face); // the font keeps its own reference
        hb_ot_font_set_funcs(hbFont_);
        const int scale = qRound(raw_.pixelSize() * kUnitsPerPixel);
        hb_font_set_scale(hbFont_, scale, scale);
    }
}

VerticalGlyphs::~VerticalGlyphs() {
    if (hbFont_ != nullptr)
        hb_font_destroy(hbFont_);
}

bool VerticalGlyphs::isRotated(char32_t c) {
    return c < 0x100                        // ASCII (and Latin-1, should one appear)
           || (c >= 0xFF61 && c <= 0xFF9F)  // half-width katakana and punctuation
           || (c >= 0x2400 && c <= 0x2421); // pictures of the control characters
}

const VerticalGlyphs::Glyph& VerticalGlyphs::shapeCached(char32_t c) const {
    if (c >= kPageCount * kPageSize) {
        auto it = beyondBmp_.find(c);
        if (it == beyondBmp_.end())
            it = beyondBmp_.emplace(c, shape(c)).first;
        return it->second;
    }
    std::unique_ptr<Page>& page = pages_[c / kPageSize];
    if (!page) {
        page = std::make_unique<Page>();
        for (Glyph& g : *page)
            g.advance = -1; // not shaped yet
    }
    Glyph& g = page->at(c % kPageSize);
    g = shape(c);
    return g;
}

VerticalGlyphs::Glyph VerticalGlyphs::shape(char32_t c) const {
    Glyph g;
    g.orientation = isRotated(c) ? Orientation::Rotated : Orientation::Upright;
    const bool upright = g.orientation == Orientation::Upright;

    unsigned count = 0;
    const hb_glyph_info_t* info = nullptr;
    const hb_glyph_position_t* pos = nullptr;
    hb_buffer_t* buffer = hb_buffer_create();
    if (hbFont_ != nullptr) {
        const auto cp = static_cast<uint32_t>(c);
        hb_buffer_add_utf32(buffer, &cp, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        if (upright) {
            hb_buffer_set_script(buffer, uprightScript(hb_buffer_get_script(buffer)));
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
            const hb_feature_t vert = {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START,
                                       HB_FEATURE_GLOBAL_END};
            hb_shape(hbFont_, buffer, &vert, 1);
        } else {
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            hb_shape(hbFont_, buffer, nullptr, 0);
        }
        info = hb_buffer_get_glyph_infos(buffer, &count);
        pos = hb_buffer_get_glyph_positions(buffer, &count);
    }

    if (count == 1 && info[0].codepoint != 0) {
        g.index = info[0].codepoint;
        const qreal dx = pos[0].x_offset / kUnitsPerPixel;
        const qreal dy = -pos[0].y_offset / kUnitsPerPixel; // HarfBuzz's y grows upwards
        if (upright) {
            // The pen sits on the column's centre line at the top of the
            // cell (the glyph's vertical origin); the offsets lead from
            // there to the glyph's ordinary origin on its baseline.
            g.advance = qRound(-pos[0].y_advance / kUnitsPerPixel);
            g.origin = QPointF(columnWidth_ / 2.0 + dx, dy);
        } else {
            // In the turned frame x runs down the column from the cell's
            // top and y across it from the turned baseline.
            g.advance = qRound(pos[0].x_advance / kUnitsPerPixel);
            g.origin = QPointF(dx, dy);
        }
    } else {
        // The font lacks the character (or makes several glyphs of it):
        // Qt draws it as text, falling back to another font.
        const QFontMetrics fm(font_);
        const QString s = QString::fromUcs4(&c, 1);
        const int width = fm.horizontalAdvance(s);
        g.fallback = true;
        if (upright) {
            g.advance = qMax(width, columnWidth_);
            g.origin = QPointF((columnWidth_ - width) / 2.0,
                               (g.advance - columnWidth_) / 2.0 + fm.ascent());
        } else {
            g.advance = width;
            g.origin = QPointF(0, 0);
        }
    }
    hb_buffer_destroy(buffer);
    if (g.advance < 0)
        g.advance = 0;
    return g;
}

void VerticalGlyphs::drawFallback(QPainter& painter, QPointF cellTopLeft, char32_t c,
                                  const Glyph& g) const {
    painter.save();
    painter.setFont(font_);
    const QString s = QString::fromUcs4(&c, 1);
    if (g.orientation == Orientation::Upright) {
        painter.drawText(cellTopLeft + g.origin, s);
    } else {
        painter.translate(cellTopLeft.x() + rotatedBaseline_, cellTopLeft.y());
        painter.rotate(90);
        painter.drawText(g.origin, s);
    }
    painter.restore();
}

void VerticalGlyphs::drawChar(QPainter& painter, QPointF cellTopLeft, char32_t c) const {
    drawColumn(painter, cellTopLeft, std::u32string_view(&c, 1));
}

qreal VerticalGlyphs::drawColumn(QPainter& painter, QPointF topLeft, std::u32string_view text,
                                 int extra) const {
    QList<quint32> upIndexes;
    QList<QPointF> upPositions;
    QList<quint32> turnedIndexes;
    QList<QPointF> turnedPositions;
    qreal y = topLeft.y();
    for (const char32_t c : text) {
        const Glyph& g = glyph(c);
        if (g.fallback) {
            drawFallback(painter, QPointF(topLeft.x(), y), c, g);
        } else if (g.orientation == Orientation::Upright) {
            upIndexes.append(g.index);
            upPositions.append(QPointF(topLeft.x(), y) + g.origin);
        } else {
            turnedIndexes.append(g.index);
            turnedPositions.append(QPointF(y - topLeft.y(), 0) + g.origin);
        }
        y += g.advance + extra;
    }

    if (!upIndexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(upIndexes);
        run.setPositions(upPositions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    if (!turnedIndexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(turnedIndexes);
        run.setPositions(turnedPositions);
        painter.save();
        painter.translate(topLeft.x() + rotatedBaseline_, topLeft.y());
        painter.rotate(90);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }
    return y;
}
