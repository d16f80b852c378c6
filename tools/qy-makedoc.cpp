// qy-makedoc: makes a document from CP932 text files, one item per file,
// titled after the file name (or splits one file into N items). For trying
// the programs on real texts and for benchmarks.
//
//   qy-makedoc FOLDER FILE...          one item per file
//   qy-makedoc --split N FOLDER FILE   N items cut at line ends
#include "core/DocumentState.h"
#include "core/FileSet.h"
#include "core/Settings.h"
#include "core/TitleRules.h"
#include "core/TreeOutline.h"
#include "platform/Cp932.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: qy-makedoc [--split N] FOLDER FILE...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int split = 0;
    if (args.size() >= 2 && args[0] == QLatin1String("--split")) {
        split = args[1].toInt();
        args = args.mid(2);
        if (split < 1)
            return usage();
    }
    if (args.size() < 2)
        return usage();
    const QString folder = args.takeFirst();

    QTemporaryDir work;
    core::DocumentState doc(work.path(), QDateTime::currentDateTime());
    doc.Data.clear();
    auto add = [&](std::string title, std::string text) {
        core::Qyreth_Data d = doc.newItem(std::move(title));
        const int n = static_cast<int>(doc.Data.size());
        d.LabelLeft = (n % 10) * 40;
        d.LabelTop = (n / 10) * 30;
        // Icons one under the other, as the icon view would place new ones
        // (a document with every icon at 0, 0 shows them on top of each other).
        d.IconX = 2;
        d.IconY = 2 + n * 20;
        d.Color = 0xFF0000;
        d.Text = std::move(text);
        doc.Data.push_back(std::move(d));
    };
    for (const QString& path : args) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "qy-makedoc: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const std::string base = platform::toCp932(QFileInfo(path).completeBaseName());
        if (split <= 1) {
            add(base, text);
            continue;
        }
        const std::size_t piece = text.size() / static_cast<std::size_t>(split) + 1;
        std::size_t start = 0;
        for (int i = 0; i < split && start < text.size(); ++i) {
            std::size_t end = std::min(text.size(), start + piece);
            const std::size_t lf = text.find('\n', end);
            end = lf == std::string::npos ? text.size() : lf + 1;
            add(base + "-" + std::to_string(i + 1), text.substr(start, end - start));
            start = end;
        }
    }
    std::vector<std::string> titles;
    for (const core::Qyreth_Data& d : doc.Data)
        titles.push_back(d.Title);
    for (std::size_t i = 0; i < doc.Data.size(); ++i)
        doc.AssignNextJournal(i);
    core::SaveResult r =
        core::SaveDataAs(folder, doc, core::QyrethSettings(), core::flatOutline(titles));
    if (!r.ok) {
        std::fprintf(stderr, "qy-makedoc: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%s: %zu items\n", qPrintable(doc.DocFileName), doc.Data.size());
    return 0;
}
