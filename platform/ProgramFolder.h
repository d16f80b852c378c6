#pragma once
// The per-user program folder shared by Qyreth, Folioset and Lexoscope:
// settings, working files and the hand-off folders live here. It is
// $QYRETH_HOME when that is set, otherwise "Qyreth" in the XDG data folder.
// Working files of one running copy (undo journals, working ruby files)
// live in a working folder of their own inside it, so two copies running
// at once never share one.

#include <QString>

namespace platform {

class ProgramFolder {
public:
    /// The shared folder with a trailing '/', created on first use.
    static QString root();
    /// The same folder without creating it (for faces that write nothing
    /// but their output).
    static QString rootPath();

    /// This process's working folder with a trailing '/', created on first use.
    static QString workDir();

    /// Removes this process's working folder and what is left in it.
    static void removeWorkDir();

    /// Removes the working folders of copies that are no longer running
    /// (left behind when a copy was killed).
    static void removeStaleWorkDirs();

    /// The user's documents folder (stands for "C:\My Documents").
    static QString documentsDir();

    /// Translates a stored Windows default path to its counterpart here:
    /// "C:\My Documents" (any case, with or without a trailing separator)
    /// becomes the documents folder; other paths only get '/' separators.
    static QString translateStoredPath(const QString& path);

    /// The executable of a sibling program named in the Windows form
    /// ("Folioset.exe", "Lexoscope.exe"): the program of that name beside the
    /// running one.
    static QString siblingProgram(const QString& windowsName);

    /// Forgets the cached folders (tests change $QYRETH_HOME between cases).
    static void resetForTesting();
};

} // namespace platform
