/*
 * Builds an offscreen main window, then a document with one item per given text, titled by
 * position and laid out on a board 15 labels wide. It saves the document to the temporary home's
 * Doc folder and opens it in the window, the way a user would.
 */
#include "BenchWindow.h"

#include "BenchCorpus.h"
#include "core/FileSet.h"

namespace bench {

BenchWindow::BenchWindow(const std::vector<std::string>& texts) {
    mainwin::StartOptions o;
    o.workDir = home.filePath("work");
    o.handOffDir = home.filePath("Temp");
    o.autoSaveDir = home.filePath("AutoSave");
    o.started = QDateTime::currentDateTime();
    form = std::make_unique<mainwin::TFormMain>(o);
    form->resize(1000, 700);
    form->show();

    core::DocumentState doc(home.filePath("build"), o.started);
    // Emptied first, so the document holds exactly one item per text.
    doc.Data.clear();
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        doc.Data.push_back(doc.newItem(itemTitle(static_cast<int>(i) + 1)));
        core::Qyreth_Data& d = doc.Data.back();
        d.Text = texts[i];
        // Labels step 40 across and 30 down, 15 to a row. For example, i = 17 gives left 80 and
        // top 30.
        d.LabelLeft = static_cast<int>(i % 15) * 40;
        d.LabelTop = static_cast<int>(i / 15) * 30;
        titles.push_back(d.Title);
    }
    core::SaveDataAs(home.filePath("Doc"), doc, core::QyrethSettings(), core::flatOutline(titles));
    form->openDocument(home.filePath("Doc"));
}

} // namespace bench
