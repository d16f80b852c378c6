// The information tree tab, the format file menu with its history, and re-setting
// the texts from their files.
#include "TFormFolioset.h"

#include <QSplitter>
#include <QTabWidget>

namespace print {

void TFormFolioset::createFormatCommands(QTabWidget* tabs) {
    Q_UNUSED(tabs);
}

} // namespace print
