#include "TreeOutline.h"

#include "QyFile.h"

#include <QFile>
#include <algorithm>
#include <unordered_map>

namespace core {

std::string BuildTreeFile(const TreeOutline& tree) {
    std::string out;
    int previous = -1;
    for (const OutlineNode& n : tree) {
        // A level deeper than one below the previous node could not be read
        // back: it is written as the previous node's child.
        const int level = std::clamp(n.Level, 0, previous + 1);
        previous = level;
        out.append(static_cast<std::size_t>(level), '\t');
        out += n.Text;
        out += "\r\n";
    }
    return out;
}

TreeReadResult ParseTreeFile(std::string_view bytes) {
    TreeReadResult r;
    int previous = -1;
    std::size_t lineNo = 0;
    std::size_t i = 0;
    // A node's text names its item or its folder; a text met twice makes
    // two nodes for one item, or a folder that cannot be told from another.
    std::unordered_map<std::string_view, std::size_t> seenOnLine;
    while (i < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(i, end - i);
        i = end;
        if (i < bytes.size())
            i += (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        ++lineNo;

        const std::size_t textAt = line.find_first_not_of("\t ");
        if (textAt == std::string_view::npos)
            continue; // a blank line names no node
        const int level = static_cast<int>(textAt);
        if (level > previous + 1) {
            r.error =
                QStringLiteral("ツリーファイルの%1行目の階層が不正です（%2段下がっています）.")
                    .arg(lineNo)
                    .arg(level - previous);
            r.tree.clear();
            return r;
        }
        const std::string_view text = line.substr(textAt);
        const auto [seen, fresh] = seenOnLine.try_emplace(text, lineNo);
        if (!fresh) {
            r.error = QStringLiteral("ツリーファイルの%1行目「%2」は%3行目と同じ名前です.")
                          .arg(lineNo)
                          .arg(displayTitle(text))
                          .arg(seen->second);
            r.tree.clear();
            return r;
        }
        r.tree.push_back({level, std::string(text)});
        previous = level;
    }
    r.ok = true;
    return r;
}

TreeReadResult ReadTreeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        TreeReadResult r;
        r.error = QStringLiteral("ツリーファイルを開けません：") + f.errorString();
        return r;
    }
    if (f.size() > kTreeMaxFileSize) {
        TreeReadResult r;
        r.error = QStringLiteral("ツリーファイルが大きすぎます.");
        return r;
    }
    const QByteArray bytes = f.readAll();
    return ParseTreeFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

TreeOutline flatOutline(const std::vector<std::string>& titles) {
    TreeOutline tree;
    tree.reserve(titles.size());
    for (const std::string& t : titles)
        tree.push_back({0, t});
    return tree;
}

} // namespace core
