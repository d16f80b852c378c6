// The preview beside the tabs (zoom, page navigation, status panels) with the
// page decoration and reduced layout tabs.
#include "TFormFolioset.h"

#include <QSplitter>
#include <QTabWidget>

namespace print {

void TFormFolioset::createPreview(QSplitter* split, QTabWidget* tabs) {
    Q_UNUSED(split);
    Q_UNUSED(tabs);
}

} // namespace print
