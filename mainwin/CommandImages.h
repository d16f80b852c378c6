#pragma once
// The 16 x 16 images of the commands, shared by the menus and the tool
// bars: a tile in the colour of the command's category with a sign that
// names the command.

#include <QIcon>
#include <QString>

namespace mainwin {

/// The image of a command, drop-down or menu item by its name ("New",
/// "LabelColor", "menuToolCountReset"); a null icon for an unknown name.
QIcon commandImage(const QString& name);

} // namespace mainwin
