// A keystroke in the main window's editor with the position text at the
// right of the menu row shown (1) and hidden (0): the text must not make
// typing slower. Then switching the size mode of bars, tabs and menus.
#include "BenchCorpus.h"
#include "BenchWindow.h"
#include "controls/TSEdit.h"
#include "mainwin/PositionCaption.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

bench::BenchWindow& window() {
    static bench::BenchWindow w(bench::corpusTexts(300));
    return w;
}

void BM_Keystroke(benchmark::State& state) {
    bench::BenchWindow& w = window();
    w.form->show();
    w.form->positionCaption()->setVisible(state.range(0) != 0);
    TSEdit* editor = w.form->editor();
    std::string text;
    for (const std::string& t : bench::corpusTexts(30))
        if (text.size() < (100 << 10))
            text += t;
    editor->SetText(text);
    editor->setFocus();
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(editor, &press);
        }
        typed = !typed;
        QApplication::processEvents();
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
    w.form->positionCaption()->setVisible(true);
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SwitchSizeMode(benchmark::State& state) {
    bench::BenchWindow& w = window();
    w.form->show();
    for (auto _ : state) {
        w.form->SetUIDefaultSize(w.form->largeSize());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchSizeMode)->Unit(benchmark::kMillisecond);

} // namespace
