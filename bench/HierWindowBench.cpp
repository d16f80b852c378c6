// The main window's Import of mori_izawa_ranken.txt split at its headings
// (372 items with Aozora ruby) against opening the same document as a file
// set, and pasting a 300-item branch (about 3.5 MB) against opening that
// document. Runs offscreen; every message box is answered "No" (discard at
// the close question) and the file dialogs are answered by the benchmark.

#include "../tests/core/CorpusHeadings.h"
#include "BenchCorpus.h"
#include "core/FileSet.h"
#include "core/HierText.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/TFormMain.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 300;

// Built once by window(). It creates the window, saves the Ranken document from the import and the
// 300-item Branch document, and leaves the F folder copied. ok is true only after that copy.
struct Window {
    QTemporaryDir home;
    std::unique_ptr<mainwin::TFormMain> form;
    QString novel;  // the hierarchical text
    QString ranken; // the same, saved as a document
    QString branch; // 300 items below one folder
    bool ok = false;

    Window() {
        qputenv("QYRETH_HOME", home.path().toUtf8());
        // The program folder is reset after QYRETH_HOME changes, so the window reads its settings
        // from this home.
        platform::ProgramFolder::resetForTesting();
        QFile ini(home.filePath("Qyreth.ini"));
        ini.open(QIODevice::WriteOnly);
        // ImportRubyType=2 matches the notation value 2 passed to ImportHierText below, so the
        // window's Import reads the file the same way.
        ini.write("[Form]\r\nImportRubyType=2\r\n");
        ini.close();
        mainwin::StartOptions o;
        o.workDir = home.filePath("work");
        o.handOffDir = home.filePath("Temp");
        o.autoSaveDir = home.filePath("AutoSave");
        o.settingsFile = ini.fileName();
        o.started = QDateTime::currentDateTime();
        form = std::make_unique<mainwin::TFormMain>(o);
        form->resize(1000, 700);
        form->show();
        platform::setAnswerer([](const platform::Message&) { return platform::Answer::No; });

        QFile corpus(QStringLiteral(QYRETH_CORPUS_DIR "/mori_izawa_ranken.txt"));
        if (!corpus.open(QIODevice::ReadOnly))
            return;
        const std::string bytes = ".mori_izawa_ranken\r\n" + corpusheadings::corpusWithHeadings(
                                                                 corpus.readAll().toStdString());
        novel = home.filePath("ranken.txt");
        QFile f(novel);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        // A scratch document the import starts from. Its result is saved as the Ranken folder that
        // BM_OpenRanken opens.
        core::DocumentState none(home.filePath("build"), o.started);
        core::HierImportResult r = core::ImportHierText(novel, none, 2, "<r\"0>");
        ranken = home.filePath("Ranken");
        core::SaveDataAs(ranken, *r.state, core::QyrethSettings(), r.tree);

        core::DocumentState doc(home.filePath("build"), o.started);
        doc.Data.clear();
        // One folder F at the top level. Every item is pushed at level 1, so all 300 sit below it.
        core::TreeOutline tree{{0, "F"}};
        const std::vector<std::string> texts = bench::corpusTexts(kItems);
        for (int i = 0; i < kItems; ++i) {
            doc.Data.push_back(doc.newItem(bench::itemTitle(i + 1)));
            doc.Data.back().Text = texts[static_cast<std::size_t>(i)];
            // The same board of 15 labels a row as the main benchmark window, 40 across and 30
            // down.
            doc.Data.back().LabelLeft = (i % 15) * 40;
            doc.Data.back().LabelTop = (i / 15) * 30;
            tree.push_back({1, doc.Data.back().Title});
        }
        branch = home.filePath("Branch");
        core::SaveDataAs(branch, doc, core::QyrethSettings(), tree);
        form->openDocument(branch);
        form->treeView()->setCurrentItem(form->GetSelNodeByTitle_Tre("F"));
        // F is selected and copied, so BM_PasteBranch300 has the branch to paste. A failed copy
        // leaves ok false.
        ok = form->DataCopyExecute();
    }
};

Window& window() {
    static Window w;
    return w;
}

void BM_OpenRanken(benchmark::State& state) {
    Window& w = window();
    if (!w.ok)
        return state.SkipWithError("no corpus");
    for (auto _ : state) {
        w.form->openDocument(w.ranken);
        // Pending events are processed inside the timed loop, so queued window work counts too.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenRanken)->Unit(benchmark::kMillisecond);

void BM_ImportRanken(benchmark::State& state) {
    Window& w = window();
    if (!w.ok)
        return state.SkipWithError("no corpus");
    // Every file dialog is answered with the hierarchical text's path.
    platform::setFileAnswerer(
        [&w](platform::FileDialogKind, const QString&, const QString&) { return w.novel; });
    for (auto _ : state) {
        w.form->ImportExecute();
        QApplication::processEvents();
    }
    // The item count of the document after the last import.
    state.counters["items"] = static_cast<double>(w.form->document().DataCount());
}
BENCHMARK(BM_ImportRanken)->Unit(benchmark::kMillisecond);

void BM_OpenBranch300(benchmark::State& state) {
    Window& w = window();
    if (!w.ok)
        return state.SkipWithError("no corpus");
    for (auto _ : state) {
        w.form->openDocument(w.branch);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenBranch300)->Unit(benchmark::kMillisecond);

void BM_PasteBranch300(benchmark::State& state) {
    Window& w = window();
    if (!w.ok)
        return state.SkipWithError("no corpus");
    for (auto _ : state) {
        state.PauseTiming();
        // A new, empty document is made untimed, so each paste lands in the same starting state.
        w.form->NewExecute();
        QApplication::processEvents();
        state.ResumeTiming();
        w.form->DataPasteExecute();
        QApplication::processEvents();
    }
    // The item count after the last paste: the branch as it was pasted into the new document.
    state.counters["items"] = static_cast<double>(w.form->document().DataCount());
}
BENCHMARK(BM_PasteBranch300)->Unit(benchmark::kMillisecond);

} // namespace
