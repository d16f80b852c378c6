// The edit window's commands.
#include "TFormFolioset.h"

#include <QSplitter>
#include <QTabWidget>

namespace print {

void TFormFolioset::createEditCommands() {}

} // namespace print
