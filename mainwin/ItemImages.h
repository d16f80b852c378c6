#pragma once
// The shared 16 x 16 images of the tree, the icon sheet and the menus: one
// per item colour (indexes 0 to 15) and the folder image (index 16).

#include <QIcon>
#include <cstdint>

namespace mainwin {

inline constexpr int kFolderImage = 16;
inline constexpr int kItemColorCount = 16;

/// The sixteen item colours (0x00BBGGRR) by index.
std::uint32_t IndexToColor(int index);

/// The index of an item colour, or -1 for any other value.
int ColorToIndex(std::uint32_t color);

/// The English names of the colour menu items ("Black" ... "White").
const char* colorName(int index);

/// Image index (0 to 16) to its icon.
QIcon itemImage(int index);

} // namespace mainwin
