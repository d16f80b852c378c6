#pragma once
// One data item of a document: its title, its card on the label board, its
// icon position, colour, counted length, where the editor stood in it, its
// text, and the two working files that belong to it.

#include <QString>
#include <cstdint>
#include <string>

namespace core {

/// The four numbers that let the editor resume an item's undo journal.
struct JournalState {
    std::int32_t UndoCount = 0;
    std::int32_t RedoCount = 0;
    std::int32_t UFileReadPos = 0;
    std::int32_t RFileReadPos = 0;

    bool operator==(const JournalState&) const = default;
};

struct Qyreth_Data {
    std::string Title; ///< CP932 bytes; unique, never empty, used as a file name
    std::int32_t LabelLeft = 0;
    std::int32_t LabelTop = 0;
    std::int32_t LabelHeight = 20;
    std::int32_t LabelWidth = 30;
    std::int32_t Color = 0xFF0000; ///< 0x00BBGGRR
    std::int32_t LineThick = 2;    ///< 1, 2 or 3
    std::int32_t IconX = 0;
    std::int32_t IconY = 0;
    std::int32_t LineCount = 0; ///< manuscript lines at the last count
    std::int32_t Reserved = 0;  ///< carried unchanged through save and load
    std::int32_t FirstLine = 0; ///< first visible editor line when last left
    std::string Text;           ///< CP932 bytes, lines separated by CR LF
    QString RubyFile;           ///< the item's working ruby side file
    QString URFile;             ///< the item's undo journal file
    JournalState Journal;

    bool operator==(const Qyreth_Data&) const = default;
};

} // namespace core
