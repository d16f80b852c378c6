#pragma once
// The information tree of the print format: 37 items, each a label and the
// value it shows, in tree order; items 0-3 and 12 stand at the top level
// and the group items hold the ones after them. How each item is edited
// and what a commit does.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace print {

class SheetLayout;

enum class InfoEditor {
    None,    ///< not editable
    Group,   ///< a group: an empty text box that changes nothing
    List,    ///< a list to choose from
    TextBox, ///< a text box
    Colour,  ///< the colour dialog
};

struct InfoItem {
    QString label;   ///< "プリンタ : " ...
    QString value;   ///< what follows the label
    int parent = -1; ///< index of the group item, -1 at the top level
    InfoEditor editor = InfoEditor::None;
    QStringList choices; ///< for a list editor
    int chosen = -1;     ///< the current choice of a list editor
    QString text() const { return label + value; }
};

inline constexpr int kInfoItemCount = 37;

/// The 37 items for the current format. printers and fonts are the lists
/// the printer and font items offer.
std::vector<InfoItem> infoItems(const SheetLayout& layout, const QStringList& printers,
                                const QStringList& fonts);

/// Commits an editor's text for item index through the format's setters.
/// False when refused (the item then shows its former text). Items 0-2 and
/// the font names, which need the printer or the window, are left to the caller.
bool commitInfoItem(SheetLayout& layout, int index, const QString& text, int choice);

} // namespace print
