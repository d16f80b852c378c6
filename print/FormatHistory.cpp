/*
 * Keeps the list of recently used files and the "x" option, stored in Folioset.ini under the
 * FileList and Option sections. Load replaces the in-memory state from the file. Touch and Remove
 * change the list. Save writes the whole file anew with the paths as CP932. Only paths that CP932
 * can hold without line breaks are kept or written.
 */
#include "FormatHistory.h"

#include "core/IniText.h"
#include "core/SettingsIo.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <optional>
#include <string>

namespace print {
namespace {

/// The path as CP932 for the file; nothing when CP932 cannot hold it or it has a line break.
std::optional<std::string> storable(const QString& path) {
    // Refuse makes r.ok false as soon as one character has no CP932 form.
    const platform::EncodeResult r = platform::fromUnicode(path, platform::Unmappable::Refuse);
    if (!r.ok || r.bytes.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return r.bytes;
}

} // namespace

QString FormatHistory::settingsPath() {
    return platform::ProgramFolder::root() + QStringLiteral("Folioset.ini");
}

void FormatHistory::Load(const QString& iniPath) {
    entries_.clear();
    optionX_ = false;
    // At most 1 MiB is read. A missing or unreadable file leaves the list empty and the option
    // off.
    const auto bytes = core::readWholeFile(iniPath, 1 << 20);
    if (!bytes)
        return;
    const core::IniText ini(*bytes);
    if (auto v = ini.value("Option", "x"))
        if (auto n = core::parseInteger(*v))
            optionX_ = *n != 0;
    int num = 0;
    if (auto v = ini.value("FileList", "Num"))
        if (auto n = core::parseInt32(*v))
            num = std::min(*n, kMaxEntries);
    for (int i = 0; i < num; ++i) {
        const auto v = ini.value("FileList", "FileName" + std::to_string(i));
        if (!v || v->empty())
            continue;
        // A path Save could not write back (a lone CR, bytes CP932 does not
        // define) names no file; it is passed over.
        const QString path = platform::toUnicode(*v);
        // A repeated path is kept only at its first position.
        if (storable(path) && !entries_.contains(path))
            entries_ << path;
    }
}

bool FormatHistory::Save(const QString& iniPath) const {
    core::IniWriter w;
    w.section("FileList");
    std::vector<std::string> paths;
    // Unstorable entries are left out before numbering, so the written FileName keys run without
    // gaps from 0.
    for (const QString& e : entries_)
        if (auto bytes = storable(e))
            paths.push_back(*bytes);
    w.integer("Num", static_cast<std::int64_t>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        w.line("FileName" + std::to_string(i), paths[i]);
    w.section("Option");
    w.line("x", optionX_ ? "1" : "0");
    return core::writeFileReplacing(iniPath, w.text()) == core::WriteResult::Written;
}

void FormatHistory::Touch(const QString& path, bool fromOpenCommand) {
    entries_.removeAll(path);
    entries_.prepend(path);
    // Only the open command trims the list. Other touches may grow it beyond kMaxEntries until the
    // next Load, which reads at most that many.
    if (fromOpenCommand)
        while (entries_.size() > kMaxEntries)
            entries_.removeLast();
}

void FormatHistory::Remove(const QString& path) {
    entries_.removeAll(path);
}

} // namespace print
