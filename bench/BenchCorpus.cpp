#include "BenchCorpus.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace bench {

std::vector<std::string> corpusTexts(int count) {
    std::string all;
    const QStringList files =
        QDir(QStringLiteral(QYRETH_CORPUS_DIR)).entryList({"*.txt"}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile f(QStringLiteral(QYRETH_CORPUS_DIR) + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll().toStdString();
    }
    std::vector<std::string> texts;
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        // Cut at the first line end after an even share, so every text is
        // whole lines and none is empty.
        std::size_t end =
            all.size() * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(count);
        const std::size_t lineEnd = all.find("\r\n", std::max(end, pos + 1));
        end = (i == count - 1 || lineEnd == std::string::npos) ? all.size() : lineEnd + 2;
        texts.push_back(all.substr(pos, end - pos));
        pos = end;
    }
    return texts;
}

std::string itemTitle(int n) {
    return "\x91\xE6" + std::to_string(n) + "\x90\xDF"; // 第 N 節
}

} // namespace bench
