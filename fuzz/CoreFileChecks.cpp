// Checks of the document files: .qy, .tre, item texts and hierarchical text.
#include "FuzzCheck.h"

#include "core/HierText.h"
#include "core/ItemText.h"
#include "core/QyFile.h"
#include "core/TreeOutline.h"

#include <map>

namespace fuzzcheck {

namespace {

// Item fields a .qy file stores (the text itself lives in its own file).
bool sameStoredItems(const std::vector<core::Qyreth_Data>& a,
                     const std::vector<core::Qyreth_Data>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        // Compares the listed fields one by one. Any field not named here is outside the
        // round-trip check.
        if (x.Title != y.Title || x.LabelLeft != y.LabelLeft || x.LabelTop != y.LabelTop ||
            x.LabelHeight != y.LabelHeight || x.LabelWidth != y.LabelWidth || x.Color != y.Color ||
            x.LineThick != y.LineThick || x.IconX != y.IconX || x.IconY != y.IconY ||
            x.LineCount != y.LineCount || x.Reserved != y.Reserved || x.FirstLine != y.FirstLine)
            return false;
    }
    return true;
}

} // namespace

std::string checkQyFile(std::string_view data) {
    const core::QyReadResult first = core::ParseQyFile(data);
    if (!first.ok) {
        // A refused file only has to explain itself; nothing more is checked for it.
        FUZZ_REQUIRE(!first.error.isEmpty(), "a refused .qy file has no message");
        return {};
    }
    FUZZ_REQUIRE(first.error.isEmpty(), "a .qy file that loads carries a message");
    for (const auto& item : first.contents.Items)
        FUZZ_REQUIRE(core::titleRefusal(item.Title).isEmpty(), "a refused title was loaded");
    // Round trip: save what loaded, then load it again. The second load must succeed with nothing
    // adjusted and give the same settings, ruby mode and stored items.
    const std::string saved = core::BuildQyFile(first.contents.Settings,
                                                first.contents.RubyFileMode, first.contents.Items);
    const core::QyReadResult second = core::ParseQyFile(saved);
    FUZZ_REQUIRE(second.ok, "a saved .qy file does not load: " + second.error.toStdString());
    FUZZ_REQUIRE(second.adjusted.isEmpty(), "a saved .qy file holds values out of range");
    FUZZ_REQUIRE(second.contents.Settings == first.contents.Settings,
                 "the settings change through save and load");
    FUZZ_REQUIRE(second.contents.RubyFileMode == first.contents.RubyFileMode,
                 "the ruby file mode changes through save and load");
    FUZZ_REQUIRE(sameStoredItems(first.contents.Items, second.contents.Items),
                 "the items change through save and load");
    // Saving the reloaded contents must reproduce the saved bytes exactly, so one save and load
    // pass reaches a fixed point.
    FUZZ_REQUIRE(core::BuildQyFile(second.contents.Settings, second.contents.RubyFileMode,
                                   second.contents.Items) == saved,
                 "saving a loaded file twice gives different bytes");
    return {};
}

std::string checkTreeFile(std::string_view data) {
    const core::TreeReadResult first = core::ParseTreeFile(data);
    if (!first.ok) {
        FUZZ_REQUIRE(!first.error.isEmpty(), "a refused .tre file has no message");
        return {};
    }
    int previous = -1;
    for (const auto& node : first.tree) {
        // previous starts at -1, so the first node must be level 0, and each later node at most
        // one level deeper.
        FUZZ_REQUIRE(node.Level >= 0 && node.Level <= previous + 1, "a node level jumps");
        previous = node.Level;
    }
    const std::string saved = core::BuildTreeFile(first.tree);
    const core::TreeReadResult second = core::ParseTreeFile(saved);
    FUZZ_REQUIRE(second.ok, "a saved .tre file does not load: " + second.error.toStdString());
    // An accepted outline already keeps the level rule, so BuildTreeFile's clamping must leave it
    // unchanged.
    FUZZ_REQUIRE(second.tree == first.tree, "the outline changes through save and load");
    return {};
}

std::string checkItemText(std::string_view data) {
    const std::string text = core::normalizeLineBreaks(data);
    FUZZ_REQUIRE(core::normalizeLineBreaks(text) == text, "normalising is not idempotent");
    // Normalising must not turn empty input into text, nor non-empty input into nothing.
    FUZZ_REQUIRE(data.empty() == text.empty(), "emptiness changes");
    if (!text.empty())
        FUZZ_REQUIRE(text.ends_with("\r\n"), "the last line has no CR LF");
    std::string bare, inBare;
    // Each CR must be followed by LF and each LF preceded by CR, so only CR LF pairs remain.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            FUZZ_REQUIRE(i + 1 < text.size() && text[i + 1] == '\n', "a lone CR is left");
        if (text[i] == '\n')
            FUZZ_REQUIRE(i > 0 && text[i - 1] == '\r', "a lone LF is left");
        if (text[i] != '\r' && text[i] != '\n')
            bare += text[i];
    }
    // With all CR and LF bytes stripped, input and output must match, so only line breaks change:
    // "a\rb" becomes "a\r\nb\r\n", and both strip to "ab".
    for (char c : data)
        if (c != '\r' && c != '\n')
            inBare += c;
    FUZZ_REQUIRE(bare == inBare, "bytes other than line breaks change");

    // The file reader gives the same.
    const std::string path = scratch() + "item.txt";
    // The same bytes go through a scratch file so that ReadItemText can be compared against
    // normalizeLineBreaks.
    FUZZ_REQUIRE(writeFile(path, data), "cannot write the input file");
    const core::ItemTextRead read = core::ReadItemText(QString::fromStdString(path));
    FUZZ_REQUIRE(read.ok, "an item text file is refused: " + read.error.toStdString());
    FUZZ_REQUIRE(read.text == text, "the file reader normalises differently");
    return {};
}

std::string checkHierText(std::string_view data) {
    // The first byte picks the notation (program or Aozora Bunko).
    const int rubyType = !data.empty() && (static_cast<unsigned char>(data[0]) & 1) ? 2 : 1;
    if (!data.empty())
        data.remove_prefix(1);
    const std::string rubyDiv = "<r\"0>";
    const core::HierParseResult first = core::ParseHierText(data, "Pre", rubyType, rubyDiv);
    if (!first.ok) {
        FUZZ_REQUIRE(!first.error.isEmpty(), "a refused text has no message");
        FUZZ_REQUIRE(first.items.empty(), "a refused text still gives items");
        return {};
    }
    // Parsed items start at level 1 (previous is 0). Subtracting one gives the 0-based levels of
    // TreeOutline.
    int previous = 0;
    std::map<std::string, const std::string*> texts;
    core::TreeOutline tree;
    for (const auto& item : first.items) {
        FUZZ_REQUIRE(item.Level >= 1 && item.Level <= previous + 1, "an item level jumps");
        previous = item.Level;
        // Titles must be unique. The map points into first.items, which outlives the BuildHierText
        // call that reads it.
        FUZZ_REQUIRE(texts.emplace(item.Title, &item.Text).second, "a title is given twice");
        FUZZ_REQUIRE(item.Text.empty() || item.Text.ends_with("\r\n"),
                     "an item text does not end with CR LF");
        tree.push_back({item.Level - 1, item.Title});
    }
    // Written back in the program's notation, the items read back the same
    // unless the writer says an item reads back differently.
    const core::HierExport out = core::BuildHierText(
        tree,
        [&](const std::string& title) -> const std::string* {
            auto it = texts.find(title);
            return it == texts.end() ? nullptr : it->second;
        },
        1, rubyDiv);
    // When the writer names items that would read back differently, the round trip is not checked.
    if (!out.misread.empty())
        return {};
    // Read back with ruby type 1, the notation passed to BuildHierText, so titles, levels and
    // texts must all match.
    const core::HierParseResult second = core::ParseHierText(out.bytes, "Pre", 1, rubyDiv);
    FUZZ_REQUIRE(second.ok, "an exported text does not read back: " + second.error.toStdString());
    FUZZ_REQUIRE(second.items.size() == first.items.size(), "the item count changes");
    for (std::size_t i = 0; i < first.items.size(); ++i) {
        FUZZ_REQUIRE(second.items[i].Title == first.items[i].Title, "a title changes");
        FUZZ_REQUIRE(second.items[i].Level == first.items[i].Level, "a level changes");
        FUZZ_REQUIRE(second.items[i].Text == first.items[i].Text, "an item text changes");
    }
    return {};
}

} // namespace fuzzcheck
