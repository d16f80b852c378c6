// The properties dialog against the editor's relayout, offscreen, on the
// 1.1 MB corpus novel: (a) a bare TSEdit relayout after a font change;
// (b) the dialog's OK with only the editor font changed, that text
// current, transfer back included; (c) opening the dialog on the 300-item
// corpus document (working copy and the first page), and the same with all
// eleven pages made (preview tree and icons included).

#include "BenchCorpus.h"
#include "BenchWindow.h"
#include "controls/TSEdit.h"
#include "mainwin/TFormMain.h"
#include "mainwin/TPropertyDialog.h"
#include "platform/FontNames.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

std::string novel() {
    std::ifstream in(std::string(QYRETH_CORPUS_DIR) + "/mori_izawa_ranken.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_RelayoutAfterFontChange(benchmark::State& state) {
    const std::string text = novel();
    if (text.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    TSEdit edit;
    edit.resize(700, 600);
    edit.show();
    edit.setFont(platform::fontForFace(platform::kDefaultMincho, 9));
    edit.SetText(text);
    int size = 9;
    for (auto _ : state) {
        size = size == 9 ? 10 : 9;
        edit.setFont(platform::fontForFace(platform::kDefaultMincho, size));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RelayoutAfterFontChange)->Unit(benchmark::kMillisecond);

void BM_DialogOkWithEditorFont(benchmark::State& state) {
    const std::string text = novel();
    if (text.empty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    bench::BenchWindow w({text});
    int size = 9;
    mainwin::TPropertyDialog::setFontAnswerer([&size](const QFont& f) {
        QFont g = f;
        g.setPointSize(size);
        return std::optional<QFont>(g);
    });
    mainwin::TFormMain::setPropertyRunner([](mainwin::TPropertyDialog& d) {
        // As the user does: the text colour page, its font button, OK.
        d.showEntry(mainwin::TPropertyDialog::TextColors);
        d.findChild<QPushButton*>(QStringLiteral("ButtonTxtFont"))->click();
        d.ButtonOKClick();
    });
    for (auto _ : state) {
        size = size == 9 ? 10 : 9;
        w.form->PropertyExecute();
        QApplication::processEvents();
    }
    mainwin::TFormMain::setPropertyRunner({});
    mainwin::TPropertyDialog::setFontAnswerer({});
}
BENCHMARK(BM_DialogOkWithEditorFont)->Unit(benchmark::kMillisecond);

// Opens the properties dialog on the window as PropertyExecute does; with
// allPages, every page is made too.
void openDialog(benchmark::State& state, bool allPages) {
    bench::BenchWindow w(bench::corpusTexts(300));
    for (auto _ : state) {
        mainwin::TPropertyDialog d(w.form->propertyData(), w.form->editor()->width(),
                                   w.form->editor()->height(), w.form->outlineFromTree(),
                                   w.form.get(), w.form->iconPlaces());
        if (allPages)
            d.buildAllPages();
        benchmark::DoNotOptimize(d.data());
    }
}

void BM_OpenDialog300Items(benchmark::State& state) {
    openDialog(state, false);
}
BENCHMARK(BM_OpenDialog300Items)->Unit(benchmark::kMillisecond);

// The same with every page made, as when the user looks at all eleven
// entries: the preview tree and icon sheet of the 300 items included.
void BM_OpenDialog300ItemsAllPages(benchmark::State& state) {
    openDialog(state, true);
}
BENCHMARK(BM_OpenDialog300ItemsAllPages)->Unit(benchmark::kMillisecond);

} // namespace
