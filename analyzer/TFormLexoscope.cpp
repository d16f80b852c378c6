#include "TFormLexoscope.h"

#include "controls/TSEdit.h"

#include <QFileInfo>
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
    m_text = new TSEdit(tabs);
    m_text->setObjectName(QStringLiteral("TextMain"));
    m_extract = new TSEdit(tabs);
    m_extract->setObjectName(QStringLiteral("TextExtract"));
    m_extract->SetReadOnly(true);
    m_extract->SetColor(12246236); // light grey-blue
    tabs->addTab(m_text, QStringLiteral("原文"));
    tabs->addTab(m_extract, QStringLiteral("抽出"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("グラフ"));
    setCentralWidget(tabs);
    statusBar()->show();
    // The text to analyse, when the file named on the command line is there.
    if (!m_inputPath.isEmpty() && QFileInfo(m_inputPath).isFile() &&
        !m_text->LoadFromFile(m_inputPath))
        statusBar()->showMessage(QStringLiteral("%1 を読み込めません.").arg(m_inputPath));
}

} // namespace analyzer
