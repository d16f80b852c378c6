/*
 * Wraps a text model that breaks paragraphs into lines, and keeps its measuring function, line
 * length, character spacing and upright run in step with the font, the writing direction and the
 * page size. Setters that change geometry call applyLength, so the model's line length follows
 * them. Layout then copies the broken lines into a PrintData, together with their origins, a page
 * count and the rubies mapped to line positions.
 */
#include "LayoutEngine.h"

#include "controls/VerticalGlyphs.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QFontMetricsF>
#include <algorithm>

namespace print {
namespace {

// Whether the last character of text[s, e) (s a character boundary) is a
// single-byte one: the byte before the end pairs with a lead byte exactly
// when an odd run of lead-range bytes stands before it. Only the bytes
// near the end are looked at.
bool endsWithSingle(std::string_view text, int s, int e) {
    // Paired lead-range bytes pair with each other, so an even run before the last byte leaves
    // that last byte standing alone. With an odd run, charLength decides at e - 2. Example: one
    // two-byte character starting at s has one lead byte before its end, so it is not single.
    if (e <= s)
        return false;
    int leads = 0;
    for (int at = e - 2;
         at >= s &&
         platform::isLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(at)]));
         --at)
        ++leads;
    if (leads % 2 == 0)
        return true;
    return platform::charLength(text, static_cast<std::size_t>(e - 2)) != 2;
}

} // namespace

LayoutEngine::LayoutEngine() {
    // The engine starts with the default Mincho face at 9 points.
    SetFont(platform::toCp932(platform::kDefaultMincho), 9);
}

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::SetFont(const std::string& face, int pointSize) {
    face_ = face;
    pointSize_ = pointSize;
    // The pixel size is pointSize × kLayoutDpi / 72 in integer arithmetic, and never less than 1.
    pixelSize_ = std::max(1, pointSize * kLayoutDpi / 72);
    font_ = platform::fontForFace(platform::toUnicode(face), 10);
    font_.setPixelSize(pixelSize_);
    font_.setKerning(false); // positions come from per-character advances
    font_.setHintingPreference(QFont::PreferNoHinting);
    // Each font gets its own glyph table. applyMeasure must follow so that the model measures with
    // the new font.
    glyphs_ = std::make_shared<const VerticalGlyphs>(font_);
    applyMeasure();
}

void LayoutEngine::applyMeasure() {
    model_.SetUprightRun(vertical_ ? uprightRun_ : 0);
    // The lambda holds its own shared_ptr, so the table it measures with stays alive even after a
    // later SetFont replaces glyphs_.
    if (vertical_) {
        std::shared_ptr<const VerticalGlyphs> vg = glyphs_;
        model_.SetMeasure([vg](char32_t c) { return vg->advance(c); });
        return;
    }
    // Horizontal writing copies the font metrics into the lambda and rounds each character's
    // advance to whole pixels.
    const QFontMetricsF fm(font_);
    model_.SetMeasure(
        [fm](char32_t c) { return qRound(fm.horizontalAdvance(QString::fromUcs4(&c, 1))); });
}

void LayoutEngine::SetVerticalEdit(bool on) {
    // An unchanged direction returns early. Otherwise both the measure and the line length change,
    // since the line runs along the height when vertical and along the width when horizontal.
    if (on == vertical_)
        return;
    vertical_ = on;
    applyMeasure();
    applyLength();
}

void LayoutEngine::SetTateNakaYoko(int length) {
    // Negative lengths become 0. The run reaches the model only in vertical writing.
    uprightRun_ = std::max(0, length);
    model_.SetUprightRun(vertical_ ? uprightRun_ : 0);
}

void LayoutEngine::SetSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    applyLength();
}

void LayoutEngine::SetHangRoom(bool on) {
    hangRoom_ = on;
    applyLength();
}

int LayoutEngine::Cell() const {
    const char a[] = "\x82\xa0"; // あ
    return model_.TextWidth(std::string_view(a, 2));
}

int LayoutEngine::LineLength() const {
    const int along = vertical_ ? height_ : width_;
    // When hangRoom_ is on, one cell is held back from the line. The result is never negative.
    return std::max(0, along - (hangRoom_ ? Cell() : 0));
}

void LayoutEngine::applyLength() {
    model_.SetLineLength(LineLength());
}

void LayoutEngine::SetCharacterExtra(int extra) {
    model_.SetCharacterExtra(std::max(0, extra));
    applyLength();
}

int LayoutEngine::GetCharacterNumber() const {
    const int cell = Cell();
    // The number of whole cells that fit in a line; 0 when the cell measures 0.
    return cell > 0 ? LineLength() / cell : 0;
}

bool LayoutEngine::SetCharacterNumber(int n) {
    if (n < 1)
        return false;
    // The spacing starts again from 0 and widens by one pixel at a time until the count is at most
    // n, or the spacing reaches half the line length. When n already fits at spacing 0, the
    // spacing stays 0 and the call still succeeds.
    int extra = 0;
    model_.SetCharacterExtra(0);
    applyLength();
    while (GetCharacterNumber() > n && extra < LineLength() / 2) {
        ++extra;
        model_.SetCharacterExtra(extra);
        applyLength();
    }
    return true;
}

void LayoutEngine::SetLineGap(int pitch) {
    // A pitch of 0 or less is ignored and the old one is kept.
    if (pitch > 0)
        pitch_ = pitch;
}

int LayoutEngine::GetLineNumber() const {
    // The first line takes one glyph size and each further line one pitch. Example: extent 500,
    // pixel size 12, pitch 24 gives 488 / 24 + 1 = 21 lines.
    const int room = ExtentAcross() - pixelSize_;
    if (room < 0 || pitch_ <= 0)
        return room < 0 ? 0 : 1;
    return room / pitch_ + 1;
}

bool LayoutEngine::SetLineNumber(int n) {
    const int room = ExtentAcross() - pixelSize_;
    if (n < 2 || room < n - 1)
        return false;
    // This finds the smallest pitch that gives at most n lines. Example: room 488 and n 21 start
    // at 488 / 20 = 24, which already gives 21. Fewer than 2 lines, or too little room for one
    // pixel per gap, is refused.
    int pitch = std::max(1, room / (n - 1));
    while (room / pitch + 1 > n)
        ++pitch;
    pitch_ = pitch;
    return true;
}

void LayoutEngine::Layout(PrintData& doc, int columns) {
    // The text the model holds already (a re-layout of the same document
    // after a format change) is only broken again.
    if (doc.Text == modelText_) {
        model_.RebreakAll();
    } else {
        model_.SetText(doc.Text);
        modelText_ = doc.Text;
    }
    const int count = model_.LineCount();
    doc.Lines.clear();
    doc.LineOrigins.clear();
    doc.Lines.reserve(static_cast<std::size_t>(count));
    doc.LineOrigins.reserve(static_cast<std::size_t>(count));
    for (int p = 0; p < model_.ParagraphCount(); ++p) {
        const std::string& text = model_.Paragraph(p);
        const std::vector<int>& starts = model_.LineStarts(p);
        // The RunBefore and RunAfter flags are filled only in vertical writing with an upright
        // run. lastSingle carries each line's ending into the next line.
        bool lastSingle = false; // the line before ends with a half-width character
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const int s = starts[k];
            const int e = k + 1 < starts.size() ? starts[k + 1] : static_cast<int>(text.size());
            LineOrigin o;
            o.Paragraph = p;
            o.Start = s;
            if (vertical_ && uprightRun_ > 0) {
                o.RunBefore = lastSingle;
                o.RunAfter = platform::charLength(text, static_cast<std::size_t>(e)) == 1;
                lastSingle = endsWithSingle(text, s, e);
            }
            // Each display line is a copy of its byte range in the paragraph.
            doc.Lines.emplace_back(text, static_cast<std::size_t>(s),
                                   static_cast<std::size_t>(e - s));
            doc.LineOrigins.push_back(o);
        }
    }
    // One page holds the lines per column times the columns, at least 1. Example: 21 lines × 2
    // columns = 42 per page, so 85 lines make 3 pages. No lines still counts as one page.
    const int perPage = std::max(1, GetLineNumber() * std::max(1, columns));
    doc.PageCount = std::max(1, (static_cast<int>(doc.Lines.size()) + perPage - 1) / perPage);

    doc.Rubies.clear();
    for (const TRubyStruct& r : doc.SourceRubies) {
        // A source ruby whose paragraph or base range falls outside the model's text is left out,
        // so RubyCount can be lower than the number of source rubies.
        if (r.ParIndex < 0 || r.ParIndex >= model_.ParagraphCount() || r.BaseStart < 0 ||
            r.BaseEnd <= r.BaseStart ||
            r.BaseEnd > static_cast<int>(model_.Paragraph(r.ParIndex).size()))
            continue;
        // The paragraph position of the ruby's base becomes a display line index and an offset
        // within that line.
        const StrNum at = model_.PStr_LStr({r.ParIndex, r.BaseStart});
        RubyStruct out;
        out.LIndex = at.Index;
        out.LStart = at.Offset;
        out.BLen = r.BaseEnd - r.BaseStart;
        out.Str = r.text();
        out.RLen = static_cast<std::int32_t>(out.Str.size());
        doc.Rubies.push_back(std::move(out));
    }
    doc.RubyCount = static_cast<std::int32_t>(doc.Rubies.size());
}

} // namespace print
