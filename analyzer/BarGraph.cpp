/*
 * Draws a bar graph of 32-bit values on screen and into PNG or SVG files through the one routine
 * paintGraph. paintGraph takes the area's size and a clip in area coordinates, and visits only the
 * bars near that clip. On screen the area comes from graphArea; a saved file uses graphExtent,
 * which is long enough for the longest bar. TBarGraph keeps the values and style and recomputes
 * its scroll ranges whenever values, style or size change. It paints by shifting both the painter
 * and the clip by the scroll offset.
 */
#include "BarGraph.h"

#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QSvgGenerator>
#include <algorithm>

namespace analyzer {
namespace {

constexpr int kAxis = 20;              // distance of the axis from the labelled edge
constexpr int kSavedMargin = 10;       // room beyond the longest bar in a saved graph
constexpr int kMaxPngSide = 32000;     // larger pictures are refused as PNG
// Cap for lengths and extents so that 64-bit products fit an int: a value of 2,000,000,000 at
// scale 100 would be 200,000,000,000 pixels and becomes 16,777,216.
constexpr std::int64_t kFar = 1 << 24; // a bar end far beyond any area, after clipping

// Bar length in pixels, computed wide and clipped.
int barLength(std::int32_t value, int scale) {
    // Negative values count as 0, and the product is taken in 64 bits because a large int32 value
    // times the scale can overflow int.
    const std::int64_t v = static_cast<std::int64_t>(std::max<std::int32_t>(value, 0)) * scale;
    return static_cast<int>(std::min(v, kFar));
}

QFont labelFont() {
    QFont f;
    f.setPointSize(8);
    return f;
}

} // namespace

int barPlace(int i, const GraphStyle& style, int areaAcross) {
    // Vertical writing counts from the right edge: with areaAcross 500 and gap 5, bar 3 is at x =
    // 499 − 15 = 484; horizontally it is at y = 15.
    return style.vertical ? areaAcross - 1 - style.gap * i : style.gap * i;
}

QSize graphArea(std::size_t count, const GraphStyle& style, QSize visible) {
    const std::int64_t across64 = static_cast<std::int64_t>(count) * style.gap;
    const int across = static_cast<int>(std::min<std::int64_t>(across64, kFar));
    // Along the bars the area is only the visible extent, so longer bars are cut at the edge
    // rather than scrolled.
    return style.vertical ? QSize(across, visible.height()) : QSize(visible.width(), across);
}

QSize graphExtent(const std::vector<std::int32_t>& values, const GraphStyle& style) {
    std::int32_t top = 0;
    for (std::int32_t v : values)
        top = std::max(top, v);
    // top starts at 0, so negative values never shorten the extent; a top of 30 at scale 10 needs
    // 20 + 1 + 300 + 10 = 331, and the result is never below 200.
    const int along = std::max(200, kAxis + 1 + barLength(top, style.scale) + kSavedMargin);
    const int across =
        std::max<int>(1, static_cast<int>(std::min<std::int64_t>(
                             static_cast<std::int64_t>(values.size()) * style.gap, kFar)));
    return style.vertical ? QSize(across, along) : QSize(along, across);
}

void paintGraph(QPainter& painter, const std::vector<std::int32_t>& values, const GraphStyle& style,
                QSize area, const QRect& clip) {
    const QRect r = clip.intersected(QRect(QPoint(0, 0), area));
    painter.fillRect(r, kGraphGround);
    const int n = static_cast<int>(values.size());
    // A gap below 1 is treated as 1, so the index divisions below cannot divide by zero.
    const int g = std::max(1, style.gap);
    painter.setFont(labelFont());
    const int labelHeight = painter.fontMetrics().height();
    const int w = area.width(), h = area.height();
    // The bars crossing the clip, widened by a label's size for the numbers.
    int lo = 0, hi = -1;
    if (style.vertical) {
        // Bar i is at x = w − 1 − g × i, so an x maps to (w − 1 − x) / g. The right edge is
        // widened by 60 because a number ends at its bar and reaches left into the clip. With w
        // 500, g 5 and a clip from x 100 to 199, bars 48 to 80 are visited.
        lo = std::max(0, (w - 1 - (r.right() + 60)) / g);
        hi = std::min(n - 1, (w - 1 - r.left()) / g + 1);
    } else {
        // A number is drawn downward from its bar's y, so bars up to one label height above the
        // clip still count.
        lo = std::max(0, (r.top() - labelHeight) / g);
        hi = std::min(n - 1, r.bottom() / g + 1);
    }
    painter.setPen(kGraphAxis);
    if (style.vertical)
        painter.drawLine(0, h - kAxis, w, h - kAxis);
    else
        painter.drawLine(kAxis, 0, kAxis, h);
    painter.setPen(kGraphBar);
    for (int i = lo; i <= hi; ++i) {
        const int at = barPlace(i, style, w);
        const int len = barLength(values[static_cast<std::size_t>(i)], style.scale);
        if (len == 0)
            continue;
        if (style.vertical)
            painter.drawLine(at, h - kAxis - 1, at, std::max(-1, h - kAxis - 1 - len));
        else
            painter.drawLine(kAxis + 1, at, std::min(w + 1, kAxis + 1 + len), at);
    }
    painter.setPen(kGraphAxis);
    // Numbers go only on multiples of ten: the loop starts at the multiple at or below lo and
    // skips it when it lies before lo, so lo 48 gives 50, 60 and so on.
    for (int i = lo - lo % 10; i <= hi; i += 10) {
        if (i < lo)
            continue;
        const int at = barPlace(i, style, w);
        const QString label = QString::number(i);
        if (style.vertical) {
            // Ends at its bar, so that the rightmost bar's number stays inside.
            const int tw = painter.fontMetrics().horizontalAdvance(label);
            painter.drawText(QRect(at - tw + 1, h - kAxis + 4, tw, labelHeight),
                             Qt::AlignLeft | Qt::AlignTop, label);
        } else {
            painter.drawText(QRect(0, at, kAxis, labelHeight), Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
}

bool saveGraph(const QString& path, const std::vector<std::int32_t>& values,
               const GraphStyle& style, QString* reason) {
    const QSize size = graphExtent(values, style);
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // The size is checked before the file is opened, so a refused PNG leaves no file behind.
    if (!svg && (size.width() > kMaxPngSide || size.height() > kMaxPngSide)) {
        *reason = QStringLiteral("グラフが大きすぎて PNG に保存できません（%1×%2 ピクセル）。"
                                 "SVG で保存してください。")
                      .arg(size.width())
                      .arg(size.height());
        return false;
    }
    // QSaveFile writes aside and replaces the target only on commit, so every early return below
    // leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = QStringLiteral("%1 に書き込めません。").arg(path);
        return false;
    }
    const QRect all(QPoint(0, 0), size);
    bool drawn = true;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(all);
        generator.setTitle(QStringLiteral("文章解析"));
        QPainter painter(&generator);
        paintGraph(painter, values, style, size, all);
        drawn = painter.end();
    } else {
        QImage image(size, QImage::Format_RGB32);
        // Allocating a very large image may fail and leave it null.
        if (image.isNull()) {
            *reason = QStringLiteral("グラフの画像を作れません。SVG で保存してください。");
            return false;
        }
        {
            QPainter painter(&image);
            paintGraph(painter, values, style, size, all);
        }
        drawn = image.save(&file, "PNG");
    }
    // commit runs only when drawing succeeded, so a half-drawn graph is never renamed over the
    // target.
    if (!drawn || !file.commit()) {
        *reason = QStringLiteral("%1 に書き込めません。").arg(path);
        return false;
    }
    return true;
}

TBarGraph::TBarGraph(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("GraphBox"));
    // Set because paintEvent fills every rectangle it is asked to paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_values.push_back(0); // a graph starts with one value, 0
    updateRange();
}

void TBarGraph::setValues(std::vector<std::int32_t> values) {
    m_values = std::move(values);
    updateRange();
    viewport()->update();
}

void TBarGraph::setStyle(const GraphStyle& style) {
    m_style = style;
    updateRange();
    viewport()->update();
}

QSize TBarGraph::area() const {
    return graphArea(m_values.size(), m_style, viewport()->size());
}

void TBarGraph::updateRange() {
    const QSize a = area();
    const QSize v = viewport()->size();
    // Each scroll bar ranges over the amount by which the area exceeds the viewport; a page is the
    // viewport, and a step is four bars.
    horizontalScrollBar()->setRange(0, std::max(0, a.width() - v.width()));
    horizontalScrollBar()->setPageStep(v.width());
    horizontalScrollBar()->setSingleStep(std::max(1, m_style.gap * 4));
    verticalScrollBar()->setRange(0, std::max(0, a.height() - v.height()));
    verticalScrollBar()->setPageStep(v.height());
    verticalScrollBar()->setSingleStep(std::max(1, m_style.gap * 4));
    // Only a position still at 0 is moved, so a place the user scrolled to survives later
    // re-ranges.
    if (m_style.vertical && horizontalScrollBar()->value() == 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum()); // bar 0 is at the right
}

void TBarGraph::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Outside the area (a short graph) the pane stays black too.
    painter.fillRect(event->rect(), kGraphGround);
    painter.translate(-offset);
    // The event rectangle is in viewport coordinates; shifting it by the scroll offset gives the
    // clip in area coordinates, matching the painter's translation.
    paintGraph(painter, m_values, m_style, area(), event->rect().translated(offset));
}

void TBarGraph::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

int TBarGraph::barAt(QPoint viewportPos) const {
    const QPoint p =
        viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int g = std::max(1, m_style.gap);
    const int along = m_style.vertical ? area().width() - 1 - p.x() : p.y();
    // Rounds to the nearest bar: with g 5 horizontally, y 12 gives (12 + 2) / 5 = bar 2 and y 13
    // gives bar 3.
    const int i = (along + g / 2) / g;
    // Division truncates toward zero, so points just below -g / 2 would still give bar 0; the
    // explicit check refuses them.
    if (along < -g / 2 || i < 0 || i >= static_cast<int>(m_values.size()))
        return -1;
    return i;
}

void TBarGraph::showBar(int i) {
    if (i < 0 || i >= static_cast<int>(m_values.size()))
        return;
    const int at = barPlace(i, m_style, area().width());
    if (m_style.vertical) {
        QScrollBar* bar = horizontalScrollBar();
        // Scrolls only when the bar is out of view and then puts it mid-pane; the scroll bar keeps
        // the value within its range.
        if (at < bar->value() || at >= bar->value() + viewport()->width())
            bar->setValue(at - viewport()->width() / 2);
    } else {
        QScrollBar* bar = verticalScrollBar();
        if (at < bar->value() || at >= bar->value() + viewport()->height())
            bar->setValue(at - viewport()->height() / 2);
    }
}

void TBarGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int i = barAt(event->position().toPoint());
        if (i >= 0)
            Q_EMIT barClicked(i);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TBarGraph::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("グラフを保存..."));
    if (menu.exec(event->globalPos()) == save)
        saveAs();
}

void TBarGraph::saveAs() {
    const QString path = platform::askFileName(
        this, platform::FileDialogKind::Save,
        QStringLiteral("PNG画像(*.png)|*.png|SVG画像(*.svg)|*.svg"), QStringLiteral("graph.png"));
    if (path.isEmpty())
        return;
    QString target = path;
    // saveGraph chooses the format by extension, so any other name gets .png: graph becomes
    // graph.png and a.jpg becomes a.jpg.png.
    if (!target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        !target.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        target += QStringLiteral(".png");
    QString reason;
    if (!saveGraph(target, m_values, m_style, &reason))
        platform::tell(this, reason, platform::Severity::Warning);
}

} // namespace analyzer
