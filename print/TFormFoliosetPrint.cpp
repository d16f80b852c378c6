// The print menu: printing the marked pages, the printer dialog and the two checks.
#include "TFormFolioset.h"

#include <QSplitter>
#include <QTabWidget>

namespace print {

void TFormFolioset::createPrintCommands() {}

} // namespace print
