// Checks of the editor model's readers: .rby side files, the inline ruby
// notation, the undo journal under undo and redo, and the text model's
// SetText and LoadFromFile.
#include "FuzzCheck.h"

#include "controls/edit/Annotations.h"
#include "controls/edit/RubyStruct.h"
#include "controls/edit/TextEditor.h"
#include "controls/edit/TextModel.h"
#include "core/ItemText.h"
#include "platform/Cp932.h"

#include <QString>

namespace fuzzcheck {

namespace {

// Paragraphs of a CR LF text, each without its line end.
std::vector<std::string> paragraphsOf(std::string_view text) {
    // Splits only at CR LF, so a lone CR or LF stays inside its paragraph. The loop ends once the
    // rest is empty, so a final CR LF adds no empty paragraph: "a\r\n\r\nb\r\n" gives "a", "" and
    // "b", and an empty text gives no paragraphs at all.
    std::vector<std::string> out;
    while (!text.empty()) {
        const auto at = text.find("\r\n");
        if (at == std::string_view::npos) {
            out.emplace_back(text);
            break;
        }
        out.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    return out;
}

// Every display line of every paragraph starts on a character boundary,
// inside its paragraph, in order; the line-count table agrees.
std::string checkLines(const TextModel& m) {
    // total counts the display lines of the paragraphs before p, which must equal FirstLineOf(p).
    // For paragraphs of 2, 1 and 3 lines it runs 0, 2, 3, and LineCount() must end at 6.
    int total = 0;
    for (int p = 0; p < m.ParagraphCount(); ++p) {
        const std::string& text = m.Paragraph(p);
        const auto& starts = m.LineStarts(p);
        FUZZ_REQUIRE(!starts.empty() && starts.front() == 0, "a paragraph has no first line");
        for (std::size_t i = 1; i < starts.size(); ++i) {
            FUZZ_REQUIRE(starts[i] > starts[i - 1], "display lines go backwards");
            // The bound is strict, so a later display line may not start at the paragraph's end. A
            // paragraph never ends in an empty display line, while its first line, at 0, may be
            // empty.
            FUZZ_REQUIRE(static_cast<std::size_t>(starts[i]) < text.size(),
                         "a display line starts past its paragraph");
            // isBoundary is the CP932 helper, so an offset on the trail byte of a two-byte
            // character fails here.
            FUZZ_REQUIRE(platform::isBoundary(text, static_cast<std::size_t>(starts[i])),
                         "a display line starts inside a character");
        }
        FUZZ_REQUIRE(m.LineCountOf(p) == static_cast<int>(starts.size()),
                     "the line-count table disagrees with the paragraph");
        FUZZ_REQUIRE(m.FirstLineOf(p) == total, "the line-count table is out of step");
        total += static_cast<int>(starts.size());
    }
    FUZZ_REQUIRE(m.LineCount() == total, "the line total is wrong");
    // The caret offset may equal the paragraph size, the place after its last byte.
    const StrNum caret = m.GetParagraphStrNum();
    FUZZ_REQUIRE(caret.Index >= 0 && caret.Index < m.ParagraphCount(), "the caret is off the text");
    FUZZ_REQUIRE(caret.Offset >= 0 &&
                     static_cast<std::size_t>(caret.Offset) <= m.Paragraph(caret.Index).size(),
                 "the caret is off its paragraph");
    return {};
}

// A measure that does not need a font: narrow single bytes, wide others.
int fixedMeasure(char32_t c) {
    // Fixed widths make the line breaks depend only on the text and the line length, not on fonts.
    // Code points below 0x100 take 8 and all others take 16.
    return c < 0x100 ? 8 : 16;
}

} // namespace

// The first part is the side file's bytes, written to item.rby. Without a separator the whole
// input is the side file, and the loader gets no paragraphs.
std::string checkRubyFile(std::string_view data) {
    // An optional second part is the text the side file belongs to.
    const auto parts = splitParts(data, 2);
    const std::string path = scratch() + "item.rby";
    const std::string copy = scratch() + "copy.rby";
    FUZZ_REQUIRE(writeFile(path, parts[0]), "cannot write the input file");
    std::vector<std::string> paragraphs;
    if (parts.size() > 1)
        paragraphs = paragraphsOf(core::normalizeLineBreaks(parts[1]));
    const QString qpath = QString::fromStdString(path);
    const RubyFileResult first = RubyLoadFromFile(qpath, parts.size() > 1 ? &paragraphs : nullptr);
    FUZZ_REQUIRE(readFile(path) == parts[0], "reading changed the side file");
    // A refusal must come with a message and no records.
    if (!first.ok) {
        FUZZ_REQUIRE(!first.error.isEmpty(), "a refused side file has no message");
        FUZZ_REQUIRE(first.records.empty(), "a refused side file still gives records");
        return {};
    }
    // Every kept record has a non-empty base range (BaseStart < BaseEnd) and a text that soundText
    // accepts.
    for (const TRubyStruct& r : first.records) {
        FUZZ_REQUIRE(r.BaseStart >= 0 && r.BaseStart < r.BaseEnd && r.ParIndex >= 0,
                     "a record with a bad range was kept");
        FUZZ_REQUIRE(TRubyStruct::soundText(r.text()), "a record with a bad text was kept");
    }
    // The loaded records are saved to copy.rby and loaded again with the same paragraphs. That
    // second load must drop nothing and give equal records, so whatever the first load kept it
    // keeps again.
    QString error;
    FUZZ_REQUIRE(RubySaveToFile(QString::fromStdString(copy), first.records, &error),
                 "a loaded side file cannot be saved: " + error.toStdString());
    const RubyFileResult second =
        RubyLoadFromFile(QString::fromStdString(copy), parts.size() > 1 ? &paragraphs : nullptr);
    FUZZ_REQUIRE(second.ok, "a saved side file does not load: " + second.error.toStdString());
    FUZZ_REQUIRE(second.dropped == 0, "a saved side file loses records");
    FUZZ_REQUIRE(second.records == first.records, "the records change through save and load");
    return {};
}

// Without a separator the whole input is the notation and kDefaultRubyDiv is the template. Either
// template goes through normalizeRubyDiv before use.
std::string checkNotation(std::string_view data) {
    // The first part, when there are two, is the RubyDiv template.
    const auto parts = splitParts(data, 2);
    const std::string rubyDiv =
        normalizeRubyDiv(parts.size() > 1 ? parts[0] : std::string_view(kDefaultRubyDiv));
    const std::string text = core::normalizeLineBreaks(parts.back());
    // The reader gives the plain text without notation, the records placed in it, and a malformed
    // flag with its message.
    const NotationResult first = RubyTextToRubyArr(text, rubyDiv);
    if (first.malformed)
        FUZZ_REQUIRE(!first.message.isEmpty(), "a malformed notation has no message");
    // The records are checked against the plain text's paragraphs. BaseEnd may equal the paragraph
    // size, a base that ends the paragraph.
    const std::vector<std::string> paragraphs = paragraphsOf(first.plain);
    for (const TRubyStruct& r : first.records) {
        FUZZ_REQUIRE(r.ParIndex >= 0 && static_cast<std::size_t>(r.ParIndex) < paragraphs.size(),
                     "a record lies outside the text");
        FUZZ_REQUIRE(r.BaseStart >= 0 && r.BaseStart < r.BaseEnd &&
                         static_cast<std::size_t>(r.BaseEnd) <=
                             paragraphs[static_cast<std::size_t>(r.ParIndex)].size(),
                     "a record lies outside its paragraph");
        FUZZ_REQUIRE(r.TextLen >= 0 && r.TextLen <= kRubyTextMax, "a record text is too long");
    }
    // GetRubyStructNum on the same notation and template bounds the record count from above.
    FUZZ_REQUIRE(first.records.size() <= static_cast<std::size_t>(GetRubyStructNum(text, rubyDiv)),
                 "more records than close markers");
    // A malformed notation is not round-tripped; only its message and its records' bounds were
    // required.
    if (first.malformed)
        return {};
    // Written back as notation, the text reads to the same plain text and records.
    const std::string again = RubyArrToRubyText(paragraphs, first.records, rubyDiv);
    const NotationResult second = RubyTextToRubyArr(again, rubyDiv);
    FUZZ_REQUIRE(!second.malformed, "written notation does not read back");
    FUZZ_REQUIRE(second.plain == first.plain, "the plain text changes through the notation");
    FUZZ_REQUIRE(second.records == first.records, "the records change through the notation");
    return {};
}

std::string checkUndoJournal(std::string_view data) {
    // Six bytes of journal numbers, one byte of steps (bit set: undo), then
    // the text and the journal file.
    if (data.size() < 7)
        return {};
    // Inputs shorter than seven bytes are skipped above. Both counts are taken mod 16, giving 0 to
    // 15. Each read position is two bytes, low byte first, so bytes 0x34 0x12 give 0x1234, which
    // is 4660. Bit i of byte 6, lowest first, picks undo (1) or redo (0) for step i.
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
    JournalState state;
    state.UndoCount = b(0) % 16;
    state.RedoCount = b(1) % 16;
    state.UFileReadPos = b(2) | (b(3) << 8);
    state.RFileReadPos = b(4) | (b(5) << 8);
    const std::uint8_t steps = b(6);
    // With a separator the first part is the text and the second the journal. Without one the
    // whole rest is the journal and the text is empty.
    const auto parts = splitParts(data.substr(7), 2);
    const std::string journal = scratch() + "journal.ur";
    FUZZ_REQUIRE(writeFile(journal, parts.back()), "cannot write the journal");

    // The editor works on the model and reports to the annotations as its listener; the messenger
    // discards every message.
    TextModel model;
    model.SetMeasure(fixedMeasure);
    model.SetLineLength(160);
    TextEditor editor(model);
    Annotations annotations(editor);
    editor.SetListener(&annotations);
    editor.SetMessenger([](const char*) {});
    model.SetText(parts.size() > 1 ? parts[0] : std::string_view());
    // The journal file and its state are set after the text, so the first Undo or Redo starts from
    // the state taken from the input.
    editor.Journal().SetURFile(journal);
    editor.Journal().SetURState(state);

    // Eight steps, one for each bit of the steps byte.
    for (int i = 0; i < 8; ++i) {
        const bool undo = (steps >> i) & 1;
        // The text, annotations and journal state before the step are what a refused step must
        // leave alone and what a step taken back must return to.
        const std::string text = model.GetText();
        const auto records = annotations.Records();
        const JournalState before = editor.Journal().GetURState();
        const bool done = undo ? editor.Undo() : editor.Redo();
        // Undo and redo only read the journal, so the file must keep the input's bytes after every
        // step.
        FUZZ_REQUIRE(readFile(journal) == parts.back(), "undo or redo wrote to the journal");
        if (auto lines = checkLines(model); !lines.empty())
            return lines;
        for (const TRubyStruct& r : annotations.Records())
            FUZZ_REQUIRE(annotations.Fits(r), "an annotation no longer fits the text");
        // A step reported as not done must change neither the text, the annotations nor the
        // journal state.
        if (!done) {
            FUZZ_REQUIRE(model.GetText() == text, "a refused step changed the text");
            FUZZ_REQUIRE(annotations.Records() == records, "a refused step changed annotations");
            FUZZ_REQUIRE(editor.Journal().GetURState() == before,
                         "a refused step moved the journal");
            continue;
        }
        // Taking the step back either returns to the same text and place,
        // or (a journal damaged further on) is refused and changes nothing.
        const std::string stepped = model.GetText();
        const auto steppedRecords = annotations.Records();
        const JournalState after = editor.Journal().GetURState();
        // The opposite call takes the step back; if it is refused, the stepped text, annotations
        // and state must stay as they were.
        if (!(undo ? editor.Redo() : editor.Undo())) {
            FUZZ_REQUIRE(model.GetText() == stepped, "a refused step changed the text");
            FUZZ_REQUIRE(annotations.Records() == steppedRecords,
                         "a refused step changed annotations");
            FUZZ_REQUIRE(editor.Journal().GetURState() == after,
                         "a refused step moved the journal");
            continue;
        }
        // Once the step is taken back, the text, annotations and journal place must all equal the
        // snapshot taken before the step.
        FUZZ_REQUIRE(model.GetText() == text, "undo and redo do not return to the same text");
        FUZZ_REQUIRE(annotations.Records() == records,
                     "undo and redo do not return to the same annotations");
        FUZZ_REQUIRE(editor.Journal().GetURState() == before,
                     "undo and redo do not return to the same journal place");
    }
    return {};
}

std::string checkTextModel(std::string_view data) {
    // The first byte sets the line length, so breaking is exercised too.
    if (data.empty())
        return {};
    // Empty input is skipped above. The line length runs from 16 (byte 0) to 2056 (byte 255); byte
    // 3 gives 40, which fits five narrow characters of fixedMeasure.
    const int lineLength = 16 + 8 * static_cast<std::uint8_t>(data[0]);
    data.remove_prefix(1);

    TextModel model;
    model.SetMeasure(fixedMeasure);
    model.SetLineLength(lineLength);
    model.SetText(data);
    // An empty text reads back as one empty paragraph with its line end, "\r\n"; any other text
    // reads back as normalizeLineBreaks gives it.
    const std::string expected =
        data.empty() ? std::string("\r\n") : core::normalizeLineBreaks(data);
    FUZZ_REQUIRE(model.GetText() == expected, "SetText does not keep the text");
    if (auto lines = checkLines(model); !lines.empty())
        return lines;

    // Set again from what it gives, the model stays the same.
    TextModel again;
    again.SetMeasure(fixedMeasure);
    again.SetLineLength(lineLength);
    again.SetText(model.GetText());
    FUZZ_REQUIRE(again.ParagraphCount() == model.ParagraphCount(), "the paragraphs change");
    for (int p = 0; p < model.ParagraphCount(); ++p)
        FUZZ_REQUIRE(again.LineStarts(p) == model.LineStarts(p), "the line breaks change");

    // LoadFromFile into an empty text reads the same; SaveToFile writes it.
    const std::string path = scratch() + "model.txt";
    // The raw input, not its normalized form, goes to the file, so LoadFromFile must normalize
    // line breaks as SetText does.
    FUZZ_REQUIRE(writeFile(path, data), "cannot write the input file");
    TextModel loaded;
    loaded.SetMeasure(fixedMeasure);
    loaded.SetLineLength(lineLength);
    FUZZ_REQUIRE(loaded.LoadFromFile(path), "LoadFromFile refuses a readable file");
    FUZZ_REQUIRE(loaded.GetText() == expected, "LoadFromFile reads differently from SetText");
    if (auto lines = checkLines(loaded); !lines.empty())
        return lines;
    const std::string saved = scratch() + "saved.txt";
    // Saving writes exactly the text GetText gives, CR LF line ends included.
    FUZZ_REQUIRE(loaded.SaveToFile(saved), "SaveToFile fails");
    FUZZ_REQUIRE(readFile(saved) == expected, "SaveToFile writes other bytes");

    // Into a text that is not empty, the file is pasted at the caret.
    TextModel pasted;
    // After SetText("abc") the file's text is expected right after "abc" and before a final CR LF;
    // an empty file leaves "abc\r\n".
    pasted.SetMeasure(fixedMeasure);
    pasted.SetLineLength(lineLength);
    pasted.SetText("abc");
    FUZZ_REQUIRE(pasted.LoadFromFile(path), "LoadFromFile refuses to paste a readable file");
    FUZZ_REQUIRE(pasted.GetText() ==
                     (data.empty() ? std::string("abc\r\n") : "abc" + expected + "\r\n"),
                 "LoadFromFile pastes other text");
    if (auto lines = checkLines(pasted); !lines.empty())
        return lines;

    // A missing file changes nothing.
    const std::string before = loaded.GetText();
    // The missing file's folder does not exist in the fresh scratch folder either; the load must
    // return false and leave the text as it was.
    FUZZ_REQUIRE(!loaded.LoadFromFile(scratch() + "missing/none.txt"), "a missing file loads");
    FUZZ_REQUIRE(loaded.GetText() == before, "a failed load changed the text");
    return {};
}

} // namespace fuzzcheck
