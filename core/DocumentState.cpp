/*
 * Keeps the open document's items, current index, file name and modified flag, and builds the
 * working-folder paths of each item's journal and ruby files. Journal files are named from the
 * start time and a running number, so NewDocumentState, AssignNextJournal and DeleteJournalFiles
 * work on one numbered set. indexOfTitle answers from a cache it rebuilds when it looks stale.
 */
#include "DocumentState.h"

#include "platform/Cp932.h"

#include <QFile>

namespace core {

// The start time to the second, month first, then x, which keeps it apart from the number
// journalPath appends.
QString journalPrefix(const QDateTime& started) {
    return QStringLiteral("QyrethUR") + started.toString(QStringLiteral("MMddHHmmss")) +
           QLatin1Char('x');
}

QString titleFileName(const std::string& title) {
    return platform::toUnicode(title);
}

DocumentState::DocumentState(QString workDir, const QDateTime& started,
                             std::int32_t defaultLabelWidth)
    : URPrefix(journalPrefix(started)), DefaultLabelWidth(defaultLabelWidth),
      m_workDir(std::move(workDir)) {
    // A trailing slash lets every path be built by plain concatenation.
    if (!m_workDir.isEmpty() && !m_workDir.endsWith(QLatin1Char('/')))
        m_workDir += QLatin1Char('/');
    NewDocumentState(true);
}

Qyreth_Data DocumentState::newItem(std::string title) const {
    Qyreth_Data d;
    d.Title = std::move(title);
    d.LabelWidth = DefaultLabelWidth;
    return d;
}

void DocumentState::NewDocumentState(bool atStart) {
    Data.clear();
    Data.push_back(newItem(kUntitledTitle));
    CurIndex = 0;
    // At start the first item takes journal 0; a later new document takes the next number instead.
    if (atStart)
        AssignJournal(0, 0);
    else
        AssignNextJournal(0);
    DocFileName.clear();
    Modified = false;
}

QString DocumentState::journalPath(std::uint32_t number) const {
    return m_workDir + URPrefix + QString::number(number) + QStringLiteral(".tmp");
}

void DocumentState::AssignJournal(std::size_t index, std::uint32_t number) {
    Qyreth_Data& d = Data.at(index);
    d.URFile = journalPath(number);
    d.Journal = JournalState{};
}

void DocumentState::AssignNextJournal(std::size_t index) {
    ++URNumber;
    AssignJournal(index, URNumber);
}

void DocumentState::SaveJournalState(std::size_t index, const JournalState& state) {
    Data.at(index).Journal = state;
}

void DocumentState::ResetJournalStates(std::uint32_t count) {
    DeleteJournalFiles(count);
    for (Qyreth_Data& d : Data)
        d.Journal = JournalState{};
}

// Removes journals 0 to count - 1, so count must cover every number handed out for all to go.
void DocumentState::DeleteJournalFiles(std::uint32_t count) const {
    for (std::uint32_t n = 0; n < count; ++n)
        QFile::remove(journalPath(n));
}

QString DocumentState::workingRubyPath(const std::string& title) const {
    return m_workDir + titleFileName(title) + QStringLiteral(".rby");
}

QString DocumentState::RuntimeRubyPath(std::size_t index) {
    Qyreth_Data& d = Data.at(index);
    d.RubyFile = workingRubyPath(d.Title);
    return d.RubyFile;
}

void DocumentState::rebuildTitleIndex() const {
    m_titleIndex.clear();
    m_titleIndex.reserve(Data.size());
    for (std::size_t i = 0; i < Data.size(); ++i)
        m_titleIndex[Data[i].Title] = static_cast<int>(i); // the last of equal titles wins
}

int DocumentState::indexOfTitle(const std::string& title) const {
    auto valid = [&](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < Data.size() &&
               Data[static_cast<std::size_t>(i)].Title == title;
    };
    auto it = m_titleIndex.find(title);
    // The cached entry is used only if it still names this title and the cache has one entry per
    // item; with duplicate titles the sizes never match, so each lookup rebuilds.
    if (it != m_titleIndex.end() && valid(it->second) && m_titleIndex.size() == Data.size())
        return it->second;
    rebuildTitleIndex();
    it = m_titleIndex.find(title);
    return it != m_titleIndex.end() ? it->second : -1;
}

} // namespace core
