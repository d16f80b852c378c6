#pragma once
// The .qy document file: the item count, the 356-byte settings header, the two
// line-breaking strings and one 52-byte entry plus title bytes per item, all
// little-endian. Writing is byte for byte; reading checks every count, length
// and title before anything is used, so a damaged or hostile file is refused
// with a message and never allocates more than the file itself holds.

#include "core/QyrethData.h"
#include "core/Settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// The magic text at the start of the settings header.
inline constexpr std::string_view kQyMagic = "qy_ver1.00";
inline constexpr std::size_t kQyHeaderSize = 356;
inline constexpr std::size_t kQyEntrySize = 52;
/// Larger .qy files are refused unread (a real one holds a few hundred
/// bytes per item).
inline constexpr std::int64_t kQyMaxFileSize = 256 * 1024 * 1024;

/// What a .qy file holds. Items carry their numbers and titles; their texts
/// live in the item text files.
struct QyContents {
    /// The header's values (copyHeaderFields); the other members keep
    /// their defaults.
    QyrethSettings Settings;
    std::uint8_t RubyFileMode = 0;
    std::vector<Qyreth_Data> Items;
};

struct QyReadResult {
    bool ok = false;
    QString error; ///< what is wrong, for the user; empty when ok
    QyContents contents;
    /// Header values that lay outside the ranges the settings can take and
    /// were brought inside, one line each ("name：found → used").
    QStringList adjusted;
};

/// The bytes of a .qy file for these settings and items (in Data order).
/// The text-length field of each entry is the byte length of its Text.
std::string BuildQyFile(const QyrethSettings& settings, std::uint8_t rubyFileMode,
                        const std::vector<Qyreth_Data>& items);

/// Copies the values a document header carries (and the two line-breaking
/// strings) from one settings record into another.
void copyHeaderFields(const QyrethSettings& from, QyrethSettings& to);

/// The fonts whose face names the header keeps, and the longest face name
/// in CP932 bytes each field holds (a longer one would be cut at save).
enum class HeaderFace { Label, Tree, Icon, Editor };
std::size_t maxHeaderFaceBytes(HeaderFace which);

/// Parses and checks the bytes of a .qy file. Entries must fill the file
/// exactly; header values out of range are clamped by clampSettingValues (see adjusted).
QyReadResult ParseQyFile(std::string_view bytes);

/// Reads and checks a .qy file.
QyReadResult ReadQyFile(const QString& fileName);

/// Reads only the titles of a .qy file, in entry order. False (and titles
/// left empty) when the file cannot be opened or fails the checks.
bool ReadTitles(const QString& fileName, std::vector<std::string>& titles);

/// The message for a file whose magic text is not "qy_ver1.00", showing the
/// text found.
QString versionMessage(const QString& found);

/// Why a title read from a file cannot be used, or empty when it can. Beside
/// the title rules it refuses "." and "..".
QString titleRefusal(std::string_view title);

/// A title shown inside a message: control characters become "?".
QString displayTitle(std::string_view title);

} // namespace core
