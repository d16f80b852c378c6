// The print hand-off: the document goes to Folioset as a job folder of its
// own in the hand-off folder, and Folioset is started with the job's
// ZPreData.dat as its one argument.
#include "ItemImages.h"
#include "TFormMain.h"

#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "core/PrintJobWriter.h"
#include "platform/Cp932.h"
#include "platform/Launcher.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace mainwin {
namespace {

// A job is kept this long after it was handed over, so that a Folioset
// still starting up can read it; older ones of this copy go at the next print.
constexpr qint64 kJobKeepSeconds = 60;

} // namespace

std::vector<std::size_t> TFormMain::printOrder() {
    std::vector<std::size_t> order;
    switch (activeView()) {
    case 1: // tree order, folders left out
        for (QTreeWidgetItemIterator it(m_treeView); *it; ++it) {
            if (nodeImage(*it) == kFolderImage)
                continue;
            const int index = m_doc.indexOfTitle(platform::toCp932((*it)->text(0)));
            if (index >= 0)
                order.push_back(static_cast<std::size_t>(index));
        }
        break;
    case 2: { // icons in reading order
        std::vector<core::IconPlace> places;
        std::vector<int> indexes;
        for (int i = 0; i < m_listView->GetCount(); ++i) {
            const int index = m_doc.indexOfTitle(m_listView->GetCaption(i));
            if (index < 0)
                continue;
            const QPoint at = m_listView->GetItemPosition(i);
            places.push_back({at.x(), at.y()});
            indexes.push_back(index);
        }
        for (std::size_t k : core::iconReadingOrder(places))
            order.push_back(static_cast<std::size_t>(indexes[k]));
        break;
    }
    default: // board order, the order of the records
        for (std::size_t i = 0; i < m_doc.Data.size(); ++i)
            order.push_back(i);
        break;
    }
    return order;
}

void TFormMain::removeOldPrintJobs(bool all) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_printJobs.begin(); it != m_printJobs.end();) {
        if (all || it->second.secsTo(now) >= kJobKeepSeconds) {
            QDir(QDir(m_options.handOffDir).filePath(it->first)).removeRecursively();
            it = m_printJobs.erase(it);
        } else {
            ++it;
        }
    }
}

void TFormMain::PrintExecute() {
    // Only an existing executable is started, directly and with one argument.
    const QString program = m_appSettings.PrintPath;
    const QFileInfo info(program);
    if (program.isEmpty() || !info.exists()) {
        platform::tell(this,
                       QStringLiteral("エラー:Foliosetがこのパスには存在しません.\r\n") + program,
                       platform::Severity::Error);
        return;
    }
    if (!info.isFile() || !info.isExecutable()) {
        platform::tell(this, QStringLiteral("エラー:Foliosetを起動できません.\r\n") + program,
                       platform::Severity::Error);
        return;
    }
    StoreSelData();
    removeOldPrintJobs(false);

    core::PrintJobSource source;
    source.fontName = platform::toCp932(m_textMain->font().family());
    source.forbiddenTop = m_textMain->GetForbiddenLineTop();
    source.forbiddenBottom = m_textMain->GetForbiddenLineBottom();
    source.order = printOrder();
    source.items = &m_doc.Data;
    source.rubyFileMode = m_doc.RubyFileMode == 1;
    source.rubyDiv = m_textMain->GetRubyDiv();
    const core::PrintJobWritten job = core::writePrintJob(m_options.handOffDir, source);
    if (!job.ok) {
        platform::tell(this, QStringLiteral("印刷の準備ができませんでした.\r\n") + job.error,
                       platform::Severity::Error);
        return;
    }
    QString error;
    if (!platform::startProgram(info.absoluteFilePath(), {job.zPreData}, &error)) {
        // Nobody will read the job: it goes at once.
        QDir(QDir(m_options.handOffDir).filePath(job.jobName)).removeRecursively();
        platform::tell(this, QStringLiteral("エラー:Foliosetを起動できません.\r\n") + error,
                       platform::Severity::Error);
        return;
    }
    m_printJobs.emplace_back(job.jobName, QDateTime::currentDateTimeUtc());
}

} // namespace mainwin
