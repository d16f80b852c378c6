// The print program's document list: the job read at start-up, the
// commands that add and delete documents, dropped files, and re-layout
// with the page list that follows it.
#include "PageListView.h"
#include "TFormFolioset.h"

#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace print {
namespace {

// Shown for every failed add, including a cancelled dialog; DropFiles appends the path to it.
const QString kAddFailed = QStringLiteral("エラー：ファイル読み込みに失敗しました.");
// Captions and patterns are paired with '|'; both add commands pass the string unchanged to
// platform::askFileName.
const QString kTextFilter =
    QStringLiteral("印刷対象ファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");

} // namespace

// Takes the documents handed over in m_handOff into m_docs, lays everything out and selects the
// first page node. m_ready is set only here, so the decoration tab's text handlers, which check
// it, ignore changes until this has run.
void TFormFolioset::loadStartJob() {
    if (!m_handOff.isEmpty()) {
        QString error;
        // A failed read reports its error, and a partial read lists each problem. In both cases
        // m_docs then takes whatever loadHandoff left in m_job.Documents.
        if (!loadHandoff(m_handOff, m_job, &error, intakeOptions()))
            platform::tell(this, error, platform::Severity::Warning);
        else if (!m_job.Problems.isEmpty())
            platform::tell(this,
                           QStringLiteral("読み込めなかったものがあります.\r\n") +
                               m_job.Problems.join(QStringLiteral("\r\n")),
                           platform::Severity::Warning);
        // A job read only in part starts with what was sound.
        m_docs = m_job.Documents;
        // From here the documents live only in m_docs, not also in the job.
        m_job.Documents.clear();
        // The editor's kinsoku sets travel with the job.
        if (!m_job.ForbiddenLineTop.empty())
            m_layout.SetForbidden(true, m_job.ForbiddenLineTop);
        if (!m_job.ForbiddenLineBottom.empty())
            m_layout.SetForbidden(false, m_job.ForbiddenLineBottom);
    }
    // The position is reset before the layout pass, so relayoutAll's clamp starts from page 0.
    m_current = 0;
    m_page = 0;
    m_ready = true;
    relayoutAll();
    // With no pages, pageNode(0) gives null and nothing is selected.
    if (QTreeWidgetItem* first = m_pageList->pageNode(0)) {
        m_pageList->setCurrentItem(first);
        m_pageList->scrollToTop();
    }
}

// Lays out every document, rebuilds the page tree from m_docs and recounts the pages. m_page is
// pulled back when it lies past the end: with m_page 7 and 5 pages it becomes 4. With zero pages,
// m_page keeps its value.
int TFormFolioset::relayoutAll() {
    m_layout.RelayoutAll();
    m_pageList->rebuild(m_docs);
    m_totalPages = totalPages(m_docs);
    if (m_totalPages > 0 && m_page > m_totalPages - 1)
        m_page = m_totalPages - 1;
    return m_totalPages;
}

// The add dialogs open in the folder of the last file added, or in the program's folder before any
// add.
QString TFormFolioset::addFolder() const {
    return m_lastFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_lastFolder;
}

void TFormFolioset::NewDataExecute() {
    // The empty document goes in after m_current, and the index insertDocumentAfter returns
    // becomes current.
    m_current = insertDocumentAfter(m_docs, m_current, emptyDocument());
    relayoutAll();
    showCurrentPage();
}

bool TFormFolioset::AddFileExecute() {
    const QString path =
        platform::askFileName(this, platform::FileDialogKind::Open, kTextFilter, addFolder());
    // A cancelled dialog gives an empty path, which short-circuits and counts as a failure.
    const bool added = !path.isEmpty() && AddTextFile(path, m_current);
    if (!added)
        platform::tell(this, kAddFailed, platform::Severity::Error);
    else
        relayoutAll();
    // This runs on success and on failure, so the preview and status panels are redrawn either
    // way.
    showCurrentPage();
    return added;
}

bool TFormFolioset::AddHierarchicalFileExecute() {
    const QString path =
        platform::askFileName(this, platform::FileDialogKind::Open, kTextFilter, addFolder());
    // AddHierarchicalFile lays out by itself, so no relayoutAll is needed here.
    const bool added = !path.isEmpty() && AddHierarchicalFile(path);
    if (!added)
        platform::tell(this, kAddFailed, platform::Severity::Error);
    showCurrentPage();
    return added;
}

void TFormFolioset::DeleteDataExecute() {
    // With no documents, deleteDocument is never called.
    if (m_docs.empty())
        return;
    // deleteDocument chooses the new current index; TextEditExecute clamps it because it can be
    // -1.
    m_current = deleteDocument(m_docs, m_current);
    relayoutAll();
    showCurrentPage();
}

// Returns false only when the read fails, and then m_docs and the remembered folder and file stay
// unchanged. On success, the folder and name are kept for the next dialog. The caller must lay out
// afterwards.
bool TFormFolioset::AddTextFile(const QString& path, int after) {
    std::string bytes;
    QString error;
    if (!readIntakeFile(path, &bytes, &error))
        return false;
    m_lastFolder = QFileInfo(path).absolutePath();
    m_lastFile = QFileInfo(path).fileName();
    // With an empty list the insert position is forced to -1, whatever `after` holds.
    m_current = insertDocumentAfter(m_docs, m_docs.empty() ? -1 : after,
                                    textDocument(bytes, fileTitle(path), intakeOptions()));
    return true;
}

// Splits one file into several documents and inserts them in order. Each goes in after the one
// inserted before it, and the last one ends up current. Headings that cannot become titles are
// reported, but the documents still go in.
bool TFormFolioset::AddHierarchicalFile(const QString& path) {
    std::string bytes;
    QString error;
    if (!readIntakeFile(path, &bytes, &error))
        return false;
    m_lastFolder = QFileInfo(path).absolutePath();
    m_lastFile = QFileInfo(path).fileName();
    QStringList problems;
    std::vector<PrintData> docs =
        hierarchicalDocuments(bytes, fileTitle(path), intakeOptions(), &problems);
    for (PrintData& d : docs)
        m_current = insertDocumentAfter(m_docs, m_docs.empty() ? -1 : m_current, std::move(d));
    if (!problems.isEmpty())
        platform::tell(this,
                       QStringLiteral("見出しをタイトルにできません.\r\n") +
                           problems.join(QStringLiteral("\r\n")),
                       platform::Severity::Warning);
    relayoutAll();
    return true;
}

// Only the suffixes "txt" and "TXT" pass; a mixed case such as "Txt" is warned about and skipped.
// Each accepted file is read here to choose the add method, and that method reads it again. One
// layout pass at the end covers every file.
void TFormFolioset::DropFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        const QString suffix = QFileInfo(path).suffix();
        if (suffix != QStringLiteral("txt") && suffix != QStringLiteral("TXT")) {
            platform::tell(this, QStringLiteral("テキストファイルではありません.\r\n") + path,
                           platform::Severity::Warning);
            continue;
        }
        std::string bytes;
        QString error;
        bool added = false;
        if (readIntakeFile(path, &bytes, &error)) {
            // The choice depends on the file's contents, not its name.
            if (isHierarchical(bytes)) {
                added = AddHierarchicalFile(path);
            } else {
                added = AddTextFile(path, m_current);
            }
        }
        // A read failure here and a failure inside the add method give the same message, followed
        // by the path.
        if (!added)
            platform::tell(this, kAddFailed + QStringLiteral("\r\n") + path,
                           platform::Severity::Error);
    }
    relayoutAll();
    showCurrentPage();
}

// Any drag carrying URLs is accepted; whether they are local files is checked only on drop.
void TFormFolioset::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormFolioset::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // The drop is accepted even when no local path remains; DropFiles then only lays out and
    // redraws.
    event->acceptProposedAction();
    DropFiles(paths);
}

// Renumbers the page list's entries per document or continuously and hands them back to the list.
// The documents and their layout are left untouched.
void TFormFolioset::PageNumberModeReleased(bool perDocument) {
    if (m_docs.empty())
        return;
    std::vector<PageEntry> pages = m_pageList->pages();
    if (perDocument)
        numberPerDocument(pages);
    else
        numberContinuously(pages);
    m_pageList->setPages(pages);
}

// A negative result means nothing moved, and then the tree is not touched, so it stays in step
// with m_docs. The moved document becomes current without a new layout.
void TFormFolioset::documentDropped(int from, int before) {
    const int at = moveDocumentBefore(m_docs, from, before);
    if (at < 0)
        return;
    m_pageList->moveDocumentNode(from, before);
    m_current = at;
}

// A global index with no page node leaves the selection as it is.
void TFormFolioset::selectPage(int global) {
    if (QTreeWidgetItem* node = m_pageList->pageNode(global))
        m_pageList->setCurrentItem(node);
}

// The preview is repainted first, so it is redrawn even when the page lookup fails.
void TFormFolioset::showCurrentPage() {
    updatePreview();
    const int page = pageInDocument(m_docs, m_current, m_page);
    if (page < 0)
        return; // the preview keeps its picture until a page is selected
}

} // namespace print
