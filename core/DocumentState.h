#pragma once
// The document: the array of data items in board order and the values
// around it. Plain C++ so that everything that reads, writes or rearranges
// items can be tested without a window.

#include "core/QyrethData.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

/// The title of the one item a new document starts with: "無題" in CP932.
inline const std::string kUntitledTitle = "\x96\xB3\x91\xE8";

class DocumentState {
public:
    /// workDir is where this running copy keeps its journals and working
    /// ruby files (with a trailing '/'); started fixes the journal prefix.
    DocumentState(QString workDir, const QDateTime& started, std::int32_t defaultLabelWidth = 30);

    std::vector<Qyreth_Data> Data;
    std::uint32_t CurIndex = 0;
    /// Journal files made since start; 32 bits so it never wraps in a run.
    std::uint32_t URNumber = 0;
    QString URPrefix;     ///< "QyrethUR" + mmdd + hhnnss + "x"
    QString CurDirectory; ///< the document folder, '/' separators, trailing '/'
    QString DocFileName;  ///< full path of the .qy file; empty while untitled
    bool Modified = false;
    std::uint8_t RubyFileMode = 0; ///< 1: ruby in side files, 0: inline
    bool ViewsReady = false;
    std::int32_t DefaultLabelWidth = 30;

    std::uint32_t DataCount() const { return static_cast<std::uint32_t>(Data.size()); }
    Qyreth_Data& current() { return Data.at(CurIndex); }

    /// A fresh item with the defaults of a new item and no journal yet.
    Qyreth_Data newItem(std::string title) const;

    /// Replaces every item by one untitled item. At program start
    /// (atStart) its journal is number 0 and URNumber stays 0; for the New
    /// command URNumber grows by one first.
    void NewDocumentState(bool atStart);

    /// Gives item index the journal file numbered number and clears its four
    /// journal numbers.
    void AssignJournal(std::size_t index, std::uint32_t number);

    /// Gives item index the next journal number (URNumber grows by one first).
    void AssignNextJournal(std::size_t index);

    /// Stores the editor's four journal numbers into item index.
    void SaveJournalState(std::size_t index, const JournalState& state);

    /// Deletes the journal files numbered 0 to count - 1 and clears the four
    /// journal numbers of every item.
    void ResetJournalStates(std::uint32_t count);

    /// Deletes the journal files numbered 0 to count - 1 that exist; failures
    /// are ignored.
    void DeleteJournalFiles(std::uint32_t count) const;

    /// Sets item index's working ruby file (work folder + title + ".rby") and returns it.
    QString RuntimeRubyPath(std::size_t index);
    /// The working ruby file of an item of this title, changing nothing.
    QString workingRubyPath(const std::string& title) const;

    /// The journal file name for a number.
    QString journalPath(std::uint32_t number) const;

    /// Index of the item with exactly this title (letter case counts), or
    /// -1. A title-to-index map keeps this instant with hundreds of items;
    /// a stale entry is noticed and the map rebuilt.
    int indexOfTitle(const std::string& title) const;

    const QString& workDir() const { return m_workDir; }

private:
    void rebuildTitleIndex() const;

    QString m_workDir;
    mutable std::unordered_map<std::string, int> m_titleIndex;
};

/// The journal prefix for a start time: "QyrethUR" + mmdd + hhnnss + "x".
QString journalPrefix(const QDateTime& started);

/// An item title as a file name: CP932 converted to UTF-8.
QString titleFileName(const std::string& title);

} // namespace core
