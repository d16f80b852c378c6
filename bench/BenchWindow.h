#pragma once
// An offscreen main window holding a document of one item per given text,
// saved and opened as a user would, with the labels on a 15-column board.

#include "mainwin/TFormMain.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct BenchWindow {
    QTemporaryDir home;
    std::unique_ptr<mainwin::TFormMain> form;

    explicit BenchWindow(const std::vector<std::string>& texts);
};

} // namespace bench
