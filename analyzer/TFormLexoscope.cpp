#include "TFormLexoscope.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

namespace analyzer {

TFormMain::TFormMain(const QString& inputPath, QWidget* parent)
    : QMainWindow(parent), m_inputPath(inputPath) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("文章解析"));
    resize(800, 560);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlRight"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("原文"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("抽出"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("グラフ"));
    setCentralWidget(tabs);
    statusBar()->show();
}

} // namespace analyzer
