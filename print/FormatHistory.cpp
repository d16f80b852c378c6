#include "FormatHistory.h"

#include "core/IniText.h"
#include "core/SettingsIo.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

namespace print {

QString FormatHistory::settingsPath() {
    return platform::ProgramFolder::root() + QStringLiteral("Folioset.ini");
}

void FormatHistory::Load(const QString& iniPath) {
    entries_.clear();
    optionX_ = false;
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
        if (v && !v->empty() && !entries_.contains(platform::toUnicode(*v)))
            entries_ << platform::toUnicode(*v);
    }
}

bool FormatHistory::Save(const QString& iniPath) const {
    core::IniWriter w;
    w.section("FileList");
    std::vector<std::string> paths;
    for (const QString& e : entries_) {
        const platform::EncodeResult r = platform::fromUnicode(e, platform::Unmappable::Refuse);
        if (r.ok && r.bytes.find_first_of("\r\n") == std::string::npos)
            paths.push_back(r.bytes);
    }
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
    if (fromOpenCommand)
        while (entries_.size() > kMaxEntries)
            entries_.removeLast();
}

void FormatHistory::Remove(const QString& path) {
    entries_.removeAll(path);
}

} // namespace print
