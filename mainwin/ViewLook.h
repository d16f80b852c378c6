#pragma once
// How the settings dress the structure views: the stored font, the text and
// background colours, the flat scroll bars and the item images of the icon
// sheet. Shared by the main window and the previews of the properties dialog,
// so a preview looks as the view will.

#include <QFont>
#include <QList>
#include <QPixmap>
#include <cstdint>
#include <string>

class QAbstractScrollArea;
class QTreeWidget;
class QWidget;
class TListViewEx;
class TSEdit;

namespace core {
struct QyrethSettings;
}

namespace mainwin {

/// The font a stored face (CP932) and point size stand for.
QFont storedFont(const std::string& face, int size);

/// Text and background colours (0x00BBGGRR) of a view.
void setViewColours(QWidget* w, std::uint32_t text, std::uint32_t background);

/// Scroll bars drawn flat: no arrows, a plain trough and handle.
void setFlatScrollBars(QAbstractScrollArea* area, bool flat);

/// The outline tree's font, colours and indent.
void setTreeLook(QTreeWidget& tree, const core::QyrethSettings& s);
/// The icon sheet's font, colours and scroll bars.
void setIconLook(TListViewEx& icons, const core::QyrethSettings& s);

/// The ruby colour, height and distance of an editor (the height and the
/// distance only when they change: each relays the text out).
void setRubyLook(TSEdit& editor, const core::QyrethSettings& s);

/// The item images 0 to 16 as 16 x 16 pixmaps, for an icon sheet.
QList<QPixmap> itemImagePixmaps();

} // namespace mainwin
