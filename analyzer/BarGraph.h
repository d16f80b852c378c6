#pragma once
// The bar graph of a statistic: one paint routine serves the screen, PNG
// and SVG. g is the bar gap, z the bar scale.
//
// Horizontal writing: bars run right from an axis at x = 20, bar i at
// y = g × i, every tenth bar numbered at the left. Vertical writing: bars
// rise from an axis 20 pixels above the bottom, bar i at g × i from the
// right edge, every tenth bar numbered below the axis.

#include <QAbstractScrollArea>
#include <QColor>
#include <QSize>
#include <cstdint>
#include <vector>

class QPainter;

namespace analyzer {

struct GraphStyle {
    int gap = 5;    ///< pixels between bars, 2 to 10
    int scale = 10; ///< pixels per unit of value, 1 to 100
    bool vertical = false;
};

inline const QColor kGraphGround = Qt::black;
inline const QColor kGraphAxis = QColor(0, 255, 0); // lime
inline const QColor kGraphBar = Qt::white;

/// The x (vertical writing) or y (horizontal) of bar i in an area of the
/// given extent along the bars' row.
int barPlace(int i, const GraphStyle& style, int areaAcross);

/// The graph area: across the bars g × n, along them the visible extent.
QSize graphArea(std::size_t count, const GraphStyle& style, QSize visible);

/// The area a saved graph needs so that no bar is cut: the longest bar and
/// the axis margin along, g × n across.
QSize graphExtent(const std::vector<std::int32_t>& values, const GraphStyle& style);

/// Paints the part of the graph inside clip (area coordinates); only the
/// bars crossing clip are visited.
void paintGraph(QPainter& painter, const std::vector<std::int32_t>& values, const GraphStyle& style,
                QSize area, const QRect& clip);

/// Writes the whole graph as PNG or SVG (by the extension), aside and then
/// renamed over the target. A PNG wider or higher than 32,000 pixels is
/// refused: SVG serves those.
bool saveGraph(const QString& path, const std::vector<std::int32_t>& values,
               const GraphStyle& style, QString* reason);

/// The graph on screen, scrolled across the bars.
class TBarGraph : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TBarGraph(QWidget* parent = nullptr);

    void setValues(std::vector<std::int32_t> values);
    const std::vector<std::int32_t>& values() const { return m_values; }
    void setStyle(const GraphStyle& style);
    const GraphStyle& style() const { return m_style; }

    /// The bar under a point of the viewport; -1 for none.
    int barAt(QPoint viewportPos) const;
    /// Scrolls so that bar i is in view.
    void showBar(int i);
    /// Asks for a file name and saves the graph.
    void saveAs();

Q_SIGNALS:
    void barClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateRange();
    QSize area() const;

    std::vector<std::int32_t> m_values;
    GraphStyle m_style;
};

} // namespace analyzer
