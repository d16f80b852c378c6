// Checks of the program's own files and codecs: the settings file, the
// configuration file, the CP932 codec, the regular-expression commands and
// the data clipboard folder.
#include "FuzzCheck.h"

#include "core/ConfigFile.h"
#include "core/DataClipboard.h"
#include "core/SettingsFile.h"
#include "platform/Cp932.h"
#include "regex/BRegexp.h"

#include <QDir>
#include <QFileInfo>

namespace fuzzcheck {

namespace {

// Built the same way on every call, so a refused load can be checked by comparing with a fresh
// copy; one shortcut entry is set.
core::QyrethSettings defaults() {
    core::ShortCutCodes shortCuts{};
    shortCuts[0] = 0x4000 | 'N';
    return core::defaultSettings(QStringLiteral("/opt/qyreth/Folioset"), shortCuts);
}

// Where two texts first differ, for a failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
    // i is the length of the common prefix. The excerpt starts up to 40 bytes before it and shows
    // up to 80 bytes of each side, so a difference at byte 100 shows bytes 60 to 139.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const std::size_t from = i < 40 ? 0 : i - 40;
    return " at byte " + std::to_string(i) + ": [" + a.substr(from, 80) + "] vs [" +
           b.substr(from, 80) + "]";
}

// A surrogate pair counts as one character, and so does a lone surrogate.
int codePoints(const QString& s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
    return n;
}

// Every file of a folder with its bytes.
std::vector<std::pair<QString, std::string>> folderFiles(const QString& folder) {
    // Lists files only, hidden ones included, sorted by name, so two listings of an unchanged
    // folder compare equal.
    std::vector<std::pair<QString, std::string>> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        out.emplace_back(name, readFile(dir.filePath(name).toStdString()));
    return out;
}

} // namespace

std::string checkSettingsFile(std::string_view data) {
    const std::string path = scratch() + "Qyreth.ini";
    FUZZ_REQUIRE(writeFile(path, data), "cannot write the input file");
    core::QyrethSettings s = defaults();
    // A refused file must leave the settings at their defaults.
    if (!core::LoadSettingsFile(QString::fromStdString(path), s)) {
        FUZZ_REQUIRE(s == defaults(), "a refused settings file changed the settings");
        return {};
    }
    FUZZ_REQUIRE(readFile(path) == data, "reading changed the settings file");
    // The round trip compares saved text, not settings. What is saved from the input must load and
    // save again to the same text.
    const std::string text = core::SettingsFileText(s);
    FUZZ_REQUIRE(writeFile(path, text), "cannot write the saved settings");
    core::QyrethSettings back = defaults();
    FUZZ_REQUIRE(core::LoadSettingsFile(QString::fromStdString(path), back),
                 "a saved settings file does not load");
    FUZZ_REQUIRE(core::SettingsFileText(back) == text, "the settings change through save and load");
    // ReadConfigFlag on the saved file must agree with the Config field loaded from it.
    FUZZ_REQUIRE(core::ReadConfigFlag(QString::fromStdString(path)) == back.Config,
                 "the config flag reads differently from the settings");
    return {};
}

std::string checkConfigFile(std::string_view data) {
    const std::string path = scratch() + "QYConfig";
    FUZZ_REQUIRE(writeFile(path, data), "cannot write the input file");
    // Both RecentFiles modes read the same file, and each starts from fresh defaults.
    for (const auto recent : {core::RecentFiles::Take, core::RecentFiles::Keep}) {
        core::QyrethSettings s = defaults();
        QString error;
        // A refusal leaves the settings at their defaults and sets error to configFileErrorText().
        if (!core::ReadConfigFile(QString::fromStdString(path), s, &error, recent)) {
            FUZZ_REQUIRE(s == defaults(), "a refused configuration file changed the settings");
            FUZZ_REQUIRE(error == core::configFileErrorText(), "a refusal without the message");
            continue;
        }
        FUZZ_REQUIRE(error.isEmpty(), "a configuration file that loads has a message");
        FUZZ_REQUIRE(readFile(path) == data, "reading changed the configuration file");
        // The saved bytes are written to copy.cfg, loaded in the same mode and saved again. Both
        // saves must match byte for byte, and a failure message shows where they part.
        const std::string bytes = core::ConfigFileBytes(s);
        const std::string copy = scratch() + "copy.cfg";
        FUZZ_REQUIRE(writeFile(copy, bytes), "cannot write the saved configuration");
        core::QyrethSettings back = defaults();
        FUZZ_REQUIRE(core::ReadConfigFile(QString::fromStdString(copy), back, &error, recent),
                     "a saved configuration file does not load");
        FUZZ_REQUIRE(core::ConfigFileBytes(back) == bytes,
                     "the settings change through save and load" +
                         firstDifference(bytes, core::ConfigFileBytes(back)));
    }
    return {};
}

std::string checkCp932(std::string_view data) {
    // Bytes to Unicode: one character for every character of the bytes.
    const QString text = platform::toUnicode(data);
    // Each character that charCount counts in the bytes must become exactly one code point after
    // decoding.
    FUZZ_REQUIRE(codePoints(text) == static_cast<int>(platform::charCount(data)),
                 "decoding does not give one character per character");
    // The boundary helpers scan from the start; walk the first bytes only.
    const std::string_view head = data.substr(0, 256);
    // Walks character starts with nextChar. Each start must be a boundary, left in place by
    // floorBoundary, and reached by prevChar from the start after it.
    std::size_t pos = 0;
    std::size_t previous = 0;
    while (pos < head.size()) {
        FUZZ_REQUIRE(platform::isBoundary(head, pos), "a character start is no boundary");
        FUZZ_REQUIRE(platform::floorBoundary(head, pos) == pos, "floorBoundary moves a boundary");
        if (pos > 0)
            FUZZ_REQUIRE(platform::prevChar(head, pos) == previous, "prevChar disagrees");
        previous = pos;
        pos = platform::nextChar(head, pos);
        // nextChar must advance and stay within the head.
        FUZZ_REQUIRE(pos > previous && pos <= head.size(), "nextChar does not move on");
        // For a two-byte character the second byte is no boundary, and floorBoundary moves it back
        // to the character's start.
        if (pos - previous == 2) {
            FUZZ_REQUIRE(!platform::isBoundary(head, previous + 1), "a trail byte is a boundary");
            FUZZ_REQUIRE(platform::floorBoundary(head, previous + 1) == previous,
                         "floorBoundary of a trail byte");
        }
    }
    // Back to CP932 and once more to Unicode: the same text.
    const platform::EncodeResult back = platform::fromUnicode(text, platform::Unmappable::Refuse);
    // Without U+FFFD the decoded text must encode under Refuse and decode to itself; with it,
    // Refuse must fail and give no bytes.
    if (!text.contains(QChar(0xFFFD))) {
        FUZZ_REQUIRE(back.ok && back.unmappable == 0, "a decoded text cannot be encoded");
        FUZZ_REQUIRE(platform::toUnicode(back.bytes) == text, "decode, encode, decode changes");
    } else {
        FUZZ_REQUIRE(!back.ok && back.bytes.empty(), "U+FFFD was encoded under Refuse");
    }

    // The same bytes as UTF-16 to CP932, refusing and substituting.
    QString utf16;
    // Each byte pair is one UTF-16 unit, low byte first, so bytes 0x41 0x00 give U+0041. An odd
    // last byte is dropped, and lone surrogates can occur.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        utf16 += QChar(static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                             static_cast<unsigned char>(data[i + 1]) << 8));
    const platform::EncodeResult refused =
        platform::fromUnicode(utf16, platform::Unmappable::Refuse);
    // fromUnicode with its default mode must succeed. Refuse succeeds exactly when substituting
    // counted no unmappable character, and both counts must agree.
    const platform::EncodeResult sub = platform::fromUnicode(utf16);
    FUZZ_REQUIRE(sub.ok, "substituting refused");
    FUZZ_REQUIRE(refused.ok == (sub.unmappable == 0), "refusing and substituting disagree");
    FUZZ_REQUIRE(refused.unmappable == sub.unmappable, "the unmappable counts disagree");
    // On success both modes give the same bytes. A refusal gives no bytes, and the substituting
    // result then names its first unmappable character.
    if (refused.ok)
        FUZZ_REQUIRE(refused.bytes == sub.bytes, "refusing and substituting encode differently");
    else
        FUZZ_REQUIRE(refused.bytes.empty() && !sub.firstUnmappable.isEmpty(),
                     "a refusal without its first unmappable character");
    // Each code point becomes one CP932 character, substitutes included.
    FUZZ_REQUIRE(static_cast<int>(platform::charCount(sub.bytes)) == codePoints(utf16),
                 "encoding does not give one character per character");
    // The encoded bytes decode without U+FFFD and encode back through toCp932 to the same bytes.
    const QString decoded = platform::toUnicode(sub.bytes);
    FUZZ_REQUIRE(!decoded.contains(QChar(0xFFFD)), "an encoded text holds undefined bytes");
    FUZZ_REQUIRE(platform::toCp932(decoded) == sub.bytes, "encode, decode, encode changes");
    return {};
}

std::string checkRegexCommand(std::string_view data) {
    // Built once: a fixed CP932 target of mixed one- and two-byte characters, with several line
    // ends including an empty line.
    static const std::string target = platform::toCp932(QString::fromUtf8(
        "吾輩は猫である。名前はまだ無い。\r\n「どこで生れたか」とんと見当がつかぬ。abc ABC 123\r\n"
        "ｱｲｳｴｵ ① Ⅻ 髙﨑 ～ ソ表十\r\n\r\n"));
    std::string message;
    regex::BRegexp re;
    // A command that does not compile must give a message and leave nothing compiled. SearchAll
    // must then return -1 with no hits.
    if (!re.compile(data, &message)) {
        FUZZ_REQUIRE(!message.empty(), "a bad command has no message");
        FUZZ_REQUIRE(re.empty(), "a bad command left a compiled expression");
        std::vector<regex::Hit> hits;
        FUZZ_REQUIRE(regex::SearchAll(data, target, &hits) == -1 && hits.empty(),
                     "a bad command finds hits");
        return {};
    }
    std::vector<regex::Hit> hits;
    const int n = regex::SearchAll(data, target, &hits, &message);
    if (n < 0)
        return {}; // the kit gave up (retry limits); a clear failure
    FUZZ_REQUIRE(static_cast<std::size_t>(n) == hits.size(), "the hit count disagrees");
    // Positions are 1-based byte offsets into the target, so a hit at position 1 of length 3
    // covers bytes 0 to 2 and the next may start no earlier than position 4. Hits must not split
    // characters, overlap or go back.
    int lastEnd = 0;
    for (const regex::Hit& h : hits) {
        FUZZ_REQUIRE(h.position >= 1 && h.length >= 0, "a hit has a bad place");
        const auto start = static_cast<std::size_t>(h.position - 1);
        const auto end = start + static_cast<std::size_t>(h.length);
        FUZZ_REQUIRE(end <= target.size(), "a hit runs past the text");
        FUZZ_REQUIRE(platform::isBoundary(target, start) && platform::isBoundary(target, end),
                     "a hit splits a character");
        FUZZ_REQUIRE(h.position - 1 >= lastEnd, "hits overlap or go backwards");
        lastEnd = static_cast<int>(end);
    }
    regex::Hit first{};
    // A negative FirstHit result is not compared. Otherwise 1 must mean SearchAll found hits, and
    // FirstHit must give the place of the first of them.
    const int found = regex::FirstHit(data, target, &first, &message);
    if (found >= 0) {
        FUZZ_REQUIRE((found == 1) == !hits.empty(), "FirstHit and SearchAll disagree");
        if (found == 1)
            FUZZ_REQUIRE(first.position == hits[0].position && first.length == hits[0].length,
                         "FirstHit finds another first hit");
    }
    return {};
}

std::string checkDataClipboard(std::string_view data) {
    // Parts: CpyData.cpy, CpyTre.cpyt, then Cpy0.cpyx, Cpy1.cpyx, ...
    const auto parts = splitParts(data, 6);
    const QString folder = core::clipboardFolder(QString::fromStdString(scratch()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString names[2] = {QStringLiteral("CpyData.cpy"), QStringLiteral("CpyTre.cpyt")};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString name = i < 2 ? names[i] : QStringLiteral("Cpy%1.cpyx").arg(i - 2);
        FUZZ_REQUIRE(writeFile((folder + '/' + name).toStdString(), parts[i]),
                     "cannot write the input files");
    }
    // Reading must leave every file's name and bytes as they were.
    const auto before = folderFiles(folder);
    const core::ClipReadResult first = core::ReadDataClipboard(folder);
    FUZZ_REQUIRE(folderFiles(folder) == before, "reading changed the clipboard folder");
    if (!first.ok) {
        // A refusal must carry a message unless the result is marked empty.
        FUZZ_REQUIRE(first.empty || !first.error.isEmpty(), "a refused clipboard has no message");
        return {};
    }
    const auto& b = first.branch;
    // A read branch has one node per entry and only its first node at level 0; each item entry's
    // title equals its node text.
    FUZZ_REQUIRE(!b.Tree.empty() && b.Tree.size() == b.Entries.size(),
                 "the outline and the entries disagree");
    for (std::size_t i = 0; i < b.Tree.size(); ++i) {
        FUZZ_REQUIRE((b.Tree[i].Level == 0) == (i == 0), "the branch has more than one root");
        if (!b.Entries[i].Folder)
            FUZZ_REQUIRE(b.Entries[i].Item.Title == b.Tree[i].Text, "an item's node differs");
    }
    // The copy goes to another folder, cleared first and with its parent created. Writing it and
    // reading it back must give the same outline, folder flags and items.
    const QString copy = QString::fromStdString(scratch()) + "CopyBack/QyrethCpy";
    QDir(copy).removeRecursively();
    QDir().mkpath(QFileInfo(copy).path());
    QString error;
    FUZZ_REQUIRE(core::WriteDataClipboard(copy, b, &error),
                 "a pasted branch cannot be copied: " + error.toStdString());
    const core::ClipReadResult second = core::ReadDataClipboard(copy);
    FUZZ_REQUIRE(second.ok, "a copied branch does not read back: " + second.error.toStdString());
    FUZZ_REQUIRE(second.branch.Tree == b.Tree, "the outline changes through copy and paste");
    FUZZ_REQUIRE(second.branch.Entries.size() == b.Entries.size(), "the entries change");
    for (std::size_t i = 0; i < b.Entries.size(); ++i) {
        FUZZ_REQUIRE(second.branch.Entries[i].Folder == b.Entries[i].Folder, "a folder changes");
        FUZZ_REQUIRE(second.branch.Entries[i].Item == b.Entries[i].Item,
                     "an item changes through copy and paste");
    }
    return {};
}

} // namespace fuzzcheck
