// TSEdit: annotations (ruby, emphasis dots, sticky notes): the user's
// commands, the inline notation on the way in and out, the side file, and
// drawing them beside the text.

#include "TSEdit.h"

#include "VerticalGlyphs.h"
#include "controls/edit/LineEnds.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QFile>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

// Shown by RubyOff when its caller passes an empty question.
const QString kDeleteRubyQuestion = QStringLiteral("このルビを削除しますか？");

} // namespace

// --- properties ------------------------------------------------------------------------------

void TSEdit::SetRuby(bool on) {
    // Setting the same value again does nothing. Turning ruby on or off rebuilds the ruby font
    // caches.
    if (ruby_ == on)
        return;
    ruby_ = on;
    rubyFontChanged();
    relayout(false); // lines per page change with the room before the first line
}

// The margin is stored even while ruby is off, but relayout happens only when ruby is on.
void TSEdit::SetRubyMargin(int v) {
    rubyMargin_ = v;
    if (ruby_)
        relayout(false); // lines per page change with the room before the first line
    viewport()->update();
}

// A zero height is ignored. The sign is kept but dropped by rubyFont, which uses the absolute
// value.
void TSEdit::SetRubyFontHeight(int v) {
    if (v == 0)
        return;
    rubyFontHeight_ = v;
    rubyFontChanged();
}

// A copy of the text font at the ruby pixel size: a height of -12 gives 12 px, and the size is
// never below 1.
QFont TSEdit::rubyFont() const {
    QFont f = font_;
    f.setPixelSize(std::max(1, std::abs(rubyFontHeight_)));
    return f;
}

// Refreshes every cache derived from rubyFont(): the raw font, the ascent rounded up, and the
// vertical glyph helper. It must run whenever the ruby font height or ruby_ changes, or painting
// uses stale metrics.
void TSEdit::rubyFontChanged() {
    rubyFont_ = rubyFont();
    rubyRaw_ = QRawFont::fromFont(rubyFont_);
    rubyAscent_ = qCeil(QFontMetricsF(rubyFont_).ascent());
    rubyVglyphs_ = std::make_shared<const VerticalGlyphs>(rubyFont_);
    viewport()->update();
}

// The base length is in bytes, not characters.
int TSEdit::GetRubyBLen(int i) const {
    const TRubyStruct& r = annotations_.Record(i);
    return r.BaseEnd - r.BaseStart;
}

// --- the user's commands ---------------------------------------------------------------------

bool TSEdit::RubyOn(std::string_view text) {
    // These cases return false without telling the user.
    if (!ruby_ || readOnly_ || !HasSelection() || text.empty())
        return false;
    const StrNum a = model_.GetAnchorParagraphStrNum();
    const StrNum c = model_.GetParagraphStrNum();
    if (a.Index != c.Index) {
        platform::tell(this, QStringLiteral("パラグラフを超えています."));
        return false;
    }
    // A title is an item's identity: no annotation goes on it.
    if (model_.GetFlagTitle(c.Index))
        return false;
    // The limit is counted in bytes of the CP932 text.
    if (static_cast<int>(text.size()) > rubyLenLimit_) {
        platform::tell(this, QString::number(rubyLenLimit_) +
                                 QStringLiteral("バイト制限を超えています."));
        return false;
    }
    if (TRubyStruct::hasControl(text)) {
        // Such a text would be refused when read back from a side file or
        // from the journal, so it is refused here first.
        platform::tell(this, QStringLiteral("ルビに制御文字は使えません."));
        return false;
    }
    // The anchor and caret may lie in either order; an empty base is refused.
    const int start = std::min(a.Offset, c.Offset);
    const int end = std::max(a.Offset, c.Offset);
    if (start == end)
        return false;
    // A new annotation may not overlap one already in this paragraph.
    if (annotations_.List().overlaps(c.Index, start, end)) {
        platform::tell(this, QStringLiteral("ルビ領域が重なっています."));
        return false;
    }
    TRubyStruct r;
    r.ParIndex = c.Index;
    r.BaseStart = start;
    r.BaseEnd = end;
    r.setText(text);
    // The op returns 1, so runEdit treats the addition as an edit: it sees the journal has a file
    // and raises OnChange. The rows from the base's first line through one past its last are
    // repainted.
    return runEdit([&] {
               const int line = model_.PStr_LStr({r.ParIndex, start}).Index;
               annotations_.Add(r, undokind::RubyOn);
               updateRows(line, model_.PStr_LStr({r.ParIndex, end}).Index + 1);
               return 1;
           }) > 0;
}

// Without a selection inside one paragraph, the range shrinks to the caret, so the annotations
// covering the caret are found. Each covering annotation is asked about in turn; chosen keeps the
// last one answered OK, and only that one is removed.
bool TSEdit::RubyOff(const QString& question) {
    if (!ruby_ || readOnly_ || annotations_.GetRubyCount() == 0)
        return false;
    const StrNum c = model_.GetParagraphStrNum();
    StrNum a = model_.GetAnchorParagraphStrNum();
    if (!HasSelection() || a.Index != c.Index)
        a = c;
    const std::vector<int> covering =
        annotations_.Covering(c.Index, std::min(a.Offset, c.Offset), std::max(a.Offset, c.Offset));
    const QString q = question.isEmpty() ? kDeleteRubyQuestion : question;
    int chosen = -1;
    for (int i : covering) {
        const QString text = platform::toUnicode(annotations_.BaseText(i)) + QStringLiteral(" / ") +
                             platform::toUnicode(annotations_.Record(i).text()) +
                             QStringLiteral("\r\n") + q;
        if (platform::ask(this,
                          {text, {}, platform::Buttons::OkCancel, platform::Severity::Question}) ==
            platform::Answer::Ok)
            chosen = i;
    }
    if (chosen < 0)
        return false;
    // The record is copied before Remove, which changes the list, so its position is still known
    // for repainting.
    const TRubyStruct removed = annotations_.Record(chosen);
    return runEdit([&] {
               annotations_.Remove(chosen, undokind::RubyOff);
               updateRows(model_.PStr_LStr({removed.ParIndex, removed.BaseStart}).Index,
                          model_.PStr_LStr({removed.ParIndex, removed.BaseEnd}).Index + 1);
               return 1;
           }) > 0;
}

// Not run as an edit, so no OnChange is raised.
void TSEdit::RubyClear() {
    annotations_.RubyClear();
    viewport()->update();
}

// Only annotations in the line's own paragraph are searched. The first sticky note whose position
// falls on this display line has its base selected.
bool TSEdit::GetPostIt_Line(int line) {
    if (line < 0 || line >= model_.LineCount())
        return false;
    const int p = model_.ParagraphOfLine(line);
    const auto [first, past] = annotations_.ParagraphRange(p, p);
    for (int i = first; i < past; ++i) {
        const TRubyStruct& r = annotations_.Record(i);
        if (rubyKind(r.text()) == RubyKind::StickyNote &&
            annotations_.LinePosition(i).Index == line) {
            SelectPStr(r.ParIndex, r.BaseStart, r.BaseEnd);
            return true;
        }
    }
    return false;
}

// --- notation ----------------------------------------------------------------------------------

std::vector<std::string> TSEdit::GetRubyList() const {
    // Uses the paragraph texts, with the composing paragraph's snapshot in place of its live text,
    // and writes each paragraph's annotations into it as inline notation.
    std::vector<std::string> paragraphs;
    paragraphs.reserve(static_cast<std::size_t>(model_.ParagraphCount()));
    for (int p = 0; p < model_.ParagraphCount(); ++p)
        paragraphs.push_back(composition_.active && p == composition_.paragraph
                                 ? composition_.snapshot // a composition is not text yet
                                 : model_.Paragraph(p));
    RubyArrToRubyList(paragraphs, annotations_.Records(), rubyDiv_);
    return paragraphs;
}

// Returns a view either of the stored text, with no copy when the paragraph has no annotations, or
// of scratch. The caller's scratch must outlive the returned view.
std::string_view TSEdit::GetRubyParagraph(int p, std::string& scratch) const {
    const std::string& text = composition_.active && p == composition_.paragraph
                                  ? composition_.snapshot // a composition is not text yet
                                  : model_.Paragraph(p);
    const auto [first, past] = annotations_.ParagraphRange(p, p);
    if (first == past)
        return text;
    scratch = text;
    RubyArrToRubyLine(
        scratch,
        std::span<const TRubyStruct>(annotations_.Records())
            .subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(past - first)),
        rubyDiv_);
    return scratch;
}

// With annotations, every paragraph, the last one included, is followed by CR LF.
std::string TSEdit::GetRubyText() const {
    if (annotations_.GetRubyCount() == 0)
        return GetText();
    std::string out;
    for (const std::string& p : GetRubyList()) {
        out += p;
        out += "\r\n";
    }
    return out;
}

void TSEdit::tellMalformed(const QString& message) {
    platform::tell(this, message, platform::Severity::Warning);
}

// Title paragraphs and paragraphs without the closing marker pass through unchanged. The others
// are parsed, with their records placed at paragraph i. Only the first malformed message is kept,
// and it is shown after the text and records are installed.
void TSEdit::SetRubyList(const std::vector<ParagraphEntry>& lines, bool repaint) {
    std::vector<ParagraphEntry> plain;
    plain.reserve(lines.size());
    std::vector<TRubyStruct> records;
    QString malformed;
    const std::string close = rubyMarkers(rubyDiv_).close;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParagraphEntry& e = lines[i];
        // A title paragraph is never read as notation: it stays the title.
        if (e.Title || e.Text.find(close) == std::string::npos) {
            plain.push_back(e);
            continue;
        }
        NotationResult n = RubyTextToRubyArr(e.Text, rubyDiv_, static_cast<int>(i), 0);
        if (n.malformed && malformed.isEmpty())
            malformed = n.message;
        records.insert(records.end(), n.records.begin(), n.records.end());
        plain.push_back({std::move(n.plain), e.Title});
    }
    SetParagraphList(plain, false);
    // Assign runs after SetParagraphList, so the records are checked against the new text.
    annotations_.Assign(std::move(records));
    if (repaint)
        viewport()->update();
    if (!malformed.isEmpty())
        tellMalformed(malformed);
}

// Without ruby or without any notation in the text, this is an ordinary paste.
int TSEdit::PasteNotation(std::string_view text) {
    if (!ruby_ || GetRubyStructNum(text, rubyDiv_) == 0)
        return Paste(text);
    // The notation is read from where the text goes: the selection's start
    // (the paste deletes the selection first) or the caret.
    StrNum at = model_.GetParagraphStrNum();
    if (editor_.HasSelectedText()) {
        StrNum end;
        editor_.SelectionRange(at, end);
    }
    // Paragraphs of notation are counted by LF, as the paste splits them.
    const std::string lf = withCrLf(text);
    // The notation is parsed before the paste, with the destination paragraph and offset, so the
    // records point at where the plain text will land.
    NotationResult n = RubyTextToRubyArr(lf, rubyDiv_, at.Index, at.Offset);
    // Records are added only if the paste changed the text. KeepFitting drops the records that do
    // not fit, and any that overlap an existing annotation are skipped.
    const int r = runLongEdit([&] {
        const int pasted = editor_.Paste(n.plain);
        if (pasted > 0) {
            annotations_.KeepFitting(n.records);
            for (const TRubyStruct& rec : n.records)
                if (!annotations_.List().overlaps(rec.ParIndex, rec.BaseStart, rec.BaseEnd))
                    annotations_.Add(rec, undokind::RubyOnPaste);
        }
        return pasted;
    });
    if (n.malformed)
        tellMalformed(n.message);
    return r;
}

// Cuts the selected bytes out of each paragraph and rebases the annotations to those parts. For a
// selection {2,4}..{3,6}: a record at paragraph 2, bytes 6..8 becomes 0, 2..4; one at paragraph 3,
// bytes 0..4 becomes 1, 0..4; one at paragraph 2, bytes 2..6 is left out.
std::string TSEdit::selectionNotation() const {
    StrNum s, e;
    editor_.SelectionRange(s, e);
    std::vector<std::string> parts;
    for (int p = s.Index; p <= e.Index; ++p) {
        const std::string& text = model_.Paragraph(p);
        const std::size_t from = p == s.Index ? static_cast<std::size_t>(s.Offset) : 0;
        const std::size_t to = p == e.Index ? static_cast<std::size_t>(e.Offset) : text.size();
        parts.push_back(text.substr(from, to > from ? to - from : 0));
    }
    // The annotations wholly inside the selection, placed in the parts.
    std::vector<TRubyStruct> inside;
    const auto [first, past] = annotations_.ParagraphRange(s.Index, e.Index);
    for (int i = first; i < past; ++i) {
        TRubyStruct r = annotations_.Record(i);
        if ((r.ParIndex == s.Index && r.BaseStart < s.Offset) ||
            (r.ParIndex == e.Index && r.BaseEnd > e.Offset))
            continue;
        if (r.ParIndex == s.Index) {
            r.BaseStart -= s.Offset;
            r.BaseEnd -= s.Offset;
        }
        r.ParIndex -= s.Index;
        inside.push_back(r);
    }
    RubyArrToRubyList(parts, inside, rubyDiv_);
    // Parts are joined with CR LF, with none after the last.
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += parts[i];
    }
    return out;
}

// --- side file ---------------------------------------------------------------------------------

bool TSEdit::RubySaveToFile(const QString& path) {
    // The file-level RubySaveToFile writes the records; on failure its error and the path are
    // shown as a warning.
    QString error;
    if (::RubySaveToFile(path, annotations_.Records(), &error))
        return true;
    platform::tell(this, error + QStringLiteral("\r\n") + path, platform::Severity::Warning);
    return false;
}

// A load failure returns false here without any message. With journal set, the current annotations
// are cleared and each record is added in a way Undo can reverse, so a journal file is named
// first. Without it, Assign replaces them all.
bool TSEdit::RubyLoadFromFile(const QString& path, bool journal) {
    RubyFileResult file = ::RubyLoadFromFile(path, nullptr);
    if (!file.ok)
        return false;
    if (journal) {
        annotations_.RubyClear();
        if (editor_.Journal().GetURFile().empty())
            editor_.Journal().SetURFile(QFile::encodeName(GetSEditURFileName()).toStdString());
        // The fit is checked before the overlap, so a record that does not
        // fit the text never hides one that does.
        annotations_.KeepFitting(file.records);
        for (const TRubyStruct& r : file.records)
            annotations_.Add(r, undokind::RubyOnPaste);
    } else {
        annotations_.Assign(std::move(file.records));
    }
    viewport()->update();
    return true;
}

// Returns the number of records Assign dropped.
int TSEdit::SetRubyRecords(std::vector<TRubyStruct> records) {
    const int dropped = annotations_.Assign(std::move(records));
    viewport()->update();
    return dropped;
}

// --- drawing -----------------------------------------------------------------------------------

QPoint TSEdit::annotationStart(StrNum at) const {
    // A base start on a wrap is reported at the end of the earlier line;
    // its marks begin at the start of the next one.
    const DisplayLine l = model_.Line(at.Index);
    if (at.Offset >= l.Length() && !l.ParagraphEnd && at.Index + 1 < model_.LineCount())
        return GetCaretPoint({at.Index + 1, 0});
    return GetCaretPoint(at);
}

// Only annotations whose line lies between one line above the page and two lines below its end are
// drawn. They are looked up by paragraph range, then filtered by line.
void TSEdit::paintAnnotations(QPainter& p, const QRect& r) const {
    if (!ruby_ || annotations_.GetRubyCount() == 0)
        return;
    (void)r; // the painter clips to the region being repainted
    // The lines on the page, and one either side whose marks reach in.
    const int lines = model_.LineCount();
    const int firstLine = std::clamp(firstLine_ - 1, 0, lines - 1);
    const int lastLine = std::clamp(firstLine_ + linesPerPage() + 2, 0, lines - 1);
    const auto [first, past] = annotations_.ParagraphRange(model_.ParagraphOfLine(firstLine),
                                                           model_.ParagraphOfLine(lastLine));
    // The painter's state is saved around the loop because each annotation sets its own pen and
    // font.
    p.save();
    for (int i = first; i < past; ++i) {
        const StrNum at = annotations_.LinePosition(i);
        if (at.Index >= firstLine && at.Index <= lastLine)
            paintAnnotation(p, i, at);
    }
    p.restore();
}

void TSEdit::paintAnnotation(QPainter& p, int i, StrNum at) const {
    const TRubyStruct& rec = annotations_.Record(i);
    // Records whose paragraph or base end lie beyond the current text are skipped.
    if (rec.ParIndex >= model_.ParagraphCount() ||
        static_cast<std::size_t>(rec.BaseEnd) > model_.Paragraph(rec.ParIndex).size())
        return; // never drawn past its paragraph
    const std::string text = rec.text();
    const std::string& para = model_.Paragraph(rec.ParIndex);
    const QPoint start = annotationStart(at);
    const QColor color = foreground(RubyMode);
    // Horizontal: marks stand above the row, their top rubyMargin_ above it.
    // Vertical: they stand right of the column, their right edge rubyMargin_
    // beyond it (the mirror image), in the gap before the next column.
    const int columnRightEdge = start.x() + charHeight_;
    const int rubyWidth = rubyVglyphs_->columnWidth();
    const int rubyLeft = columnRightEdge + rubyMargin_ - rubyWidth;
    const int rubyTop = start.y() - rubyMargin_;

    switch (rubyKind(text)) {
    // A sticky note draws no text, only a block of its colour in the end margin beside its row or
    // column.
    case RubyKind::StickyNote: {
        const QColor note = platform::toQColor(stickyNoteColor(text));
        if (vertical_)
            p.fillRect(QRect(columnRightEdge - lineGap_, viewport()->height() - endMargin_,
                             lineGap_, endMargin_),
                       note);
        else
            p.fillRect(QRect(viewport()->width() - endMargin_, start.y(), endMargin_, lineGap_),
                       note);
        return;
    }
    case RubyKind::Emphasis: {
        // The mark comes from the text without its last four bytes; an empty result draws nothing.
        const std::string mark = ChangeBouten(std::string_view(text).substr(0, text.size() - 4));
        if (mark.empty())
            return;
        const QString markText = platform::toUnicode(mark);
        const char32_t markChar = markText.toUcs4().value(0);
        const QFontMetrics fm(rubyFont_);
        p.setPen(color);
        p.setFont(rubyFont_);
        // One mark beside every character, wherever its line puts it.
        for (std::size_t o = static_cast<std::size_t>(rec.BaseStart);
             o < static_cast<std::size_t>(rec.BaseEnd) && o < para.size();
             o = platform::nextChar(para, o)) {
            // Each character is placed on its own, so marks follow the base across a wrap. Each
            // mark is centred on its character: a 20 px character with a 10 px mark shifts the
            // mark by 5.
            const QPoint c = annotationStart(model_.PStr_LStr({rec.ParIndex, static_cast<int>(o)}));
            const int w = model_.TextWidth(std::string_view(para).substr(
                o, static_cast<std::size_t>(platform::charLength(para, o))));
            if (vertical_) {
                const int right = c.x() + charHeight_;
                const int h = rubyVglyphs_->advance(markChar);
                rubyVglyphs_->drawChar(
                    p, QPointF(right + rubyMargin_ - rubyWidth, c.y() + (w - h) / 2), markChar);
            } else {
                const int mw = fm.horizontalAdvance(markText);
                p.drawText(QPointF(c.x() + (w - mw) / 2, c.y() - rubyMargin_ + rubyAscent_),
                           markText);
            }
        }
        return;
    }
    case RubyKind::Ruby:
        break;
    }

    // Ruby: a reading shorter than its base is centred over it; a longer
    // one starts at the base.
    const QString ruby = platform::toUnicode(text);
    const std::u32string chars = ruby.toStdU32String();
    const DisplayLine l = model_.Line(at.Index);
    // Uses the width of the part of the base on this display line, from BaseStart to the line's
    // end or the base's end. If that part is empty, the whole base is measured.
    const int baseOnLine =
        std::min(rec.BaseEnd, l.End) > rec.BaseStart
            ? model_.TextWidth(std::string_view(para).substr(
                  static_cast<std::size_t>(rec.BaseStart),
                  static_cast<std::size_t>(std::min(rec.BaseEnd, l.End) - rec.BaseStart)))
            : model_.TextWidth(std::string_view(para).substr(
                  static_cast<std::size_t>(rec.BaseStart),
                  static_cast<std::size_t>(rec.BaseEnd - rec.BaseStart)));
    p.setPen(color);
    if (vertical_) {
        int length = 0;
        for (char32_t c : chars)
            length += rubyVglyphs_->advance(c);
        // Centring is clamped at 0. A 40 px base with a 20 px reading starts the reading 10 px in;
        // a 60 px reading starts at the base.
        const int y = start.y() + std::max(0, (baseOnLine - length) / 2);
        rubyVglyphs_->drawColumn(p, QPointF(rubyLeft, y), chars);
        return;
    }
    p.setFont(rubyFont_);
    const int length = QFontMetrics(rubyFont_).horizontalAdvance(ruby);
    const int x = start.x() + std::max(0, (baseOnLine - length) / 2);
    // The baseline is placed one ascent below rubyTop, so the glyphs' top sits at rubyTop.
    p.drawText(QPointF(x, rubyTop + rubyAscent_), ruby);
}
