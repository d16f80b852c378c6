/*
 * Maps the sixteen item colours to indexes and names through one table, and draws a 16 x 16 icon
 * for each colour plus a folder icon the first time it is asked for, caching it for later calls.
 * Indexes out of range fall back to table entry 12.
 */
#include "ItemImages.h"

#include "platform/Colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace mainwin {
namespace {

struct ItemColor {
    const char* name;
    std::uint32_t value;
};

// A colour's position in this table is its index for IndexToColor, ColorToIndex, colorName and
// itemImage alike, so reordering it renumbers every colour.
const ItemColor kColors[kItemColorCount] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

// A sheet of manuscript paper with a coloured band: the item.
QPixmap drawItem(const QColor& colour) {
    // The pixmap starts transparent, so only the drawn sheet is opaque in the icon.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 13);
    p.fillRect(3, 2, 10, 4, colour);
    p.setPen(QColor(200, 200, 200));
    // Draws three ruled lines, at y 8, 10 and 12, below the coloured band.
    for (int y = 8; y <= 12; y += 2)
        p.drawLine(4, y, 11, y);
    return pm;
}

QPixmap drawFolder() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    p.setPen(QColor(160, 120, 30));
    p.setBrush(QColor(240, 200, 90));
    p.drawPath(tab);
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8.5), 1, 1);
    return pm;
}

} // namespace

std::uint32_t IndexToColor(int index) {
    return index >= 0 && index < kItemColorCount ? kColors[index].value : kColors[12].value;
}

// A linear search that returns the first entry whose value matches.
int ColorToIndex(std::uint32_t color) {
    for (int i = 0; i < kItemColorCount; ++i)
        if (kColors[i].value == color)
            return i;
    return -1;
}

const char* colorName(int index) {
    return index >= 0 && index < kItemColorCount ? kColors[index].name : "";
}

QIcon itemImage(int index) {
    // Slot 16 holds the folder; a null icon marks a slot not drawn yet, so each image is painted
    // at most once.
    static std::array<QIcon, kItemColorCount + 1> cache;
    // Any index outside 0 to 16 is turned into the index of entry 12's value and gets that
    // colour's image.
    if (index < 0 || index > kFolderImage)
        index = ColorToIndex(kColors[12].value);
    if (cache[static_cast<std::size_t>(index)].isNull())
        cache[static_cast<std::size_t>(index)] =
            QIcon(index == kFolderImage ? drawFolder()
                                        : drawItem(platform::toQColor(kColors[index].value)));
    return cache[static_cast<std::size_t>(index)];
}

} // namespace mainwin
