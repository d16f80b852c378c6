// The edit window's commands: opening it on the current document, and the
// document keys and write-back it works through.
#include "TFormEdit.h"
#include "TFormFolioset.h"

#include "platform/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace print {
namespace {

const QString kNothingToEdit =
    QStringLiteral("編集するデータがありません.\r\n追加したい場合には新規作成してから編集して"
                   "ください.");

} // namespace

void TFormFolioset::createEditCommands() {
    m_editWindow = new TFormEdit(*this);
    auto* open = new QAction(QStringLiteral("テキスト編集ウインドウ"), this);
    open->setObjectName(QStringLiteral("TextEdit"));
    open->setIconText(QStringLiteral("テキスト編集"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(open, &QAction::triggered, this, &TFormFolioset::TextEditExecute);
    // The Tools menu and its tool bar are shared with the other areas'
    // commands: taken when they exist, made otherwise.
    auto* tools = menuBar()->findChild<QMenu*>(QStringLiteral("MenuTools"));
    if (tools == nullptr) {
        tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
        tools->setObjectName(QStringLiteral("MenuTools"));
    }
    tools->addAction(open);
    auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBarTools"));
    if (bar == nullptr) {
        bar = new QToolBar(QStringLiteral("ツール"), this);
        bar->setObjectName(QStringLiteral("ToolBarTools"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolBar(bar);
    }
    bar->addAction(open);
}

void TFormFolioset::TextEditExecute() {
    if (m_docs.empty()) {
        platform::tell(this, kNothingToEdit, platform::Severity::Warning);
        return;
    }
    // After the first document was deleted the current index is -1.
    m_editWindow->ShowEdit(std::clamp(m_current, 0, static_cast<int>(m_docs.size()) - 1));
}

std::uint64_t TFormFolioset::documentKey(int document) {
    PrintData& d = m_docs[static_cast<std::size_t>(document)];
    if (d.Key == 0)
        d.Key = m_nextDocumentKey++;
    return d.Key;
}

int TFormFolioset::documentByKey(std::uint64_t key) const {
    if (key == 0)
        return -1;
    const auto it = std::find_if(m_docs.begin(), m_docs.end(),
                                 [key](const PrintData& d) { return d.Key == key; });
    return it == m_docs.end() ? -1 : static_cast<int>(it - m_docs.begin());
}

bool TFormFolioset::writeBackDocument(std::uint64_t key, std::string text,
                                      std::vector<TRubyStruct> rubies) {
    const int at = documentByKey(key);
    if (at < 0)
        return false;
    PrintData& d = m_docs[static_cast<std::size_t>(at)];
    // A title line the user changed is text of the document now: taking the
    // title off again must not cut it.
    const auto titleBytes = static_cast<std::size_t>(d.TitleBytes);
    if (titleBytes > 0 && text.compare(0, titleBytes, d.Text, 0, titleBytes) != 0)
        d.TitleBytes = 0;
    d.Text = std::move(text);
    d.SourceRubies = std::move(rubies);
    relayoutAll();
    showCurrentPage();
    return true;
}

void TFormFolioset::closeEvent(QCloseEvent* event) {
    if (m_editWindow->isVisible() && !m_editWindow->close()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace print
