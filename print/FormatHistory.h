#pragma once
// The print program's settings file, Folioset.ini in the program folder:
// the recently used format files ([FileList] Num, FileName0 ...; at most
// five, the most recent first) and the option flag ([Option] x).

#include <QString>
#include <QStringList>

namespace print {

class FormatHistory {
public:
    static constexpr int kMaxEntries = 5;

    /// Folioset.ini in the program folder.
    static QString settingsPath();

    /// Reads the file; a missing or unreadable file leaves an empty history.
    void Load(const QString& iniPath);
    /// Writes the history and the option flag aside and renames the result
    /// into place. False when it cannot be written (the old file stays).
    bool Save(const QString& iniPath) const;

    const QStringList& Entries() const { return entries_; }
    bool OptionX() const { return optionX_; }
    void SetOptionX(bool on) { optionX_ = on; }

    /// A format file was loaded: its path goes first, listed once. Through
    /// the open command the list is then cut to five entries.
    void Touch(const QString& path, bool fromOpenCommand);
    /// A history entry whose file no longer exists is taken off.
    void Remove(const QString& path);

private:
    QStringList entries_;
    bool optionX_ = false;
};

} // namespace print
