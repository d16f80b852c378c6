#include "TFormFolioset.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

namespace print {

QString handOffArgument(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

TFormFolioset::TFormFolioset(const QString& handOff, QWidget* parent)
    : QMainWindow(parent), m_handOff(handOff) {
    setObjectName(QStringLiteral("FormFolioset"));
    setWindowTitle(QStringLiteral("FoliosetZ"));
    resize(800, 600);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("文書リスト"));
    setCentralWidget(tabs);
    if (!m_handOff.isEmpty())
        statusBar()->showMessage(m_handOff);
    else
        statusBar()->show();
}

} // namespace print
