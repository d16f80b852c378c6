#include "TSEdit.h"

#include "VerticalGlyphs.h"
#include "controls/edit/CharBoundaries.h"

#include "platform/Colors.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>

#include <algorithm>

namespace {

// "↓" (the paragraph-end mark) in CP932.
constexpr std::string_view kParagraphEndMark = "\x81\xAB";
constexpr std::string_view kEofMark = "[EOF]";
constexpr int kProgressInterval = 30; // ms between two paints of the bar

} // namespace

TSEdit::TSEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    model_.SetObserver(this);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setFont(defaultFont());
    compositionFont_ = font();
    compositionClauseFont_ = font();
    FontChange();
    resize(100, 150);
    setAcceptDrops(true);
    editor_.SetMessenger([this](const char* text) {
        tellUser(QString::fromUtf8(text), platform::Severity::Information);
    });
    editor_.SetJournalFailed([this] { journalFailed(); });
    editor_.SetListener(&annotations_);
}

TSEdit::~TSEdit() {
    model_.SetObserver(nullptr);
}

QFont TSEdit::defaultFont() {
    QFont f = platform::fontForFace(platform::kDefaultMincho, 0);
    f.setPixelSize(16);
    return f;
}

// --- font and layout ----------------------------------------------------------------

void TSEdit::FontChange() {
    font_ = font();
    font_.setKerning(false); // positions come from per-character advances
    const QFontMetricsF fm(font_);
    vglyphs_ = std::make_shared<const VerticalGlyphs>(font_);
    applyMeasure();
    rawFont_ = QRawFont::fromFont(font_);
    ascent_ = qCeil(fm.ascent());
    charHeight_ = QFontInfo(font_).pixelSize();
    if (charHeight_ <= 0)
        charHeight_ = qCeil(fm.height());
    rubyFontChanged();
    relayout(true);
}

void TSEdit::applyMeasure() {
    // Short runs of half-width characters stand upright only in columns.
    model_.SetUprightRun(vertical_ ? tateNakaYoko_ : 0);
    if (vertical_) {
        // The measure keeps the glyphs alive even after a font change.
        std::shared_ptr<const VerticalGlyphs> vg = vglyphs_;
        model_.SetMeasure([vg](char32_t c) { return vg->advance(c); });
        return;
    }
    const QFontMetricsF fm(font_);
    model_.SetMeasure(
        [fm](char32_t c) { return qRound(fm.horizontalAdvance(QString::fromUcs4(&c, 1))); });
}

void TSEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChange();
}

// The layout extents follow the control's size at once (also while it is
// hidden and its resize events are still pending).
int TSEdit::areaWidth() const {
    if (vertical_)
        return width() - lineGap_ - rubyRoom();
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(width() - sb - margin_ - endMargin_, sb + endMargin_ + margin_);
}

int TSEdit::areaHeight() const {
    if (!vertical_) {
        // The extent across lines counts the character height once more,
        // so that a partly visible last row still counts as a line.
        return height() + charHeight_ - lineGap_ - rubyRoom();
    }
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(height() - sb - margin_ - endMargin_, sb + endMargin_ + margin_);
}

void TSEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout(false);
}

void TSEdit::relayout(bool force) {
    if (busy_)
        return;
    const int length = GetArea(vertical_);
    if (!force && laidOut_ && length == model_.GetLineLength()) {
        updateScrollBar();
        viewport()->update();
        return;
    }
    OffSel();
    const int caretLine = model_.GetLineIndex();
    const int below = firstLine_ + linesPerPage() - caretLine;
    model_.SetLineLength(length);

    relayoutActive_ = true;
    progressDone_ = 0;
    progressTotal_ = model_.ParagraphCount();
    progressPainted_ = -1;
    progressClock_.start();
    model_.RebreakAll([this](int done, int total) { progressStep(done, total); });
    relayoutActive_ = false;
    laidOut_ = true;

    const int pos = model_.GetLineIndex() + below - linesPerPage();
    firstLine_ = std::clamp(pos, 0, std::max(0, model_.LineCount() - 1));
    updateScrollBar();
    viewport()->update();
}

// Horizontal writing scrolls with the vertical bar, vertical writing with
// the horizontal one; the other bar is hidden. In vertical writing the text
// begins at the right, so the horizontal bar runs from right to left: its
// right end is the start of the text, its left end the end, and dragging the
// thumb to the left goes on in the text. The bar itself keeps its usual
// direction (so its arrows and page clicks move the thumb towards the
// press): its value is the maximum less the first line.
void TSEdit::updateScrollBar() {
    QScrollBar* bar = vertical_ ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar* other = vertical_ ? verticalScrollBar() : horizontalScrollBar();
    auto show = [this](QScrollBar* which, bool on) {
        const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (which == verticalScrollBar())
            setVerticalScrollBarPolicy(policy);
        else
            setHorizontalScrollBarPolicy(policy);
    };
    {
        const QSignalBlocker block(other);
        other->setRange(0, -1);
        show(other, false);
    }
    const int lines = model_.LineCount();
    const int page = std::max(1, linesPerPage());
    const QSignalBlocker block(bar);
    if (lines <= page) {
        firstLine_ = 0;
        show(bar, false);
        bar->setRange(0, -1);
        return;
    }
    firstLine_ = std::clamp(firstLine_, 0, lines - 1);
    bar->setRange(0, lines - 1);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(vertical_ ? lines - 1 - firstLine_ : firstLine_);
    show(bar, true);
}

void TSEdit::scrollContentsBy(int, int) {
    const int top = firstLine_;
    if (vertical_) {
        const QScrollBar* bar = horizontalScrollBar();
        firstLine_ = bar->maximum() - bar->value();
    } else {
        firstLine_ = verticalScrollBar()->value();
    }
    caretFollowsPage(top);
    viewport()->update();
}

void TSEdit::ensureCaretVisible() {
    const int d = linesPerPage();
    const int line = model_.GetLineIndex();
    if (line < firstLine_)
        firstLine_ = line;
    else if (line > firstLine_ + d)
        firstLine_ = line - d;
    updateScrollBar();
}

void TSEdit::Refresh() {
    updateScrollBar();
    viewport()->update();
}

void TSEdit::SetParagraphText(int paragraph, std::string text) {
    const int before = model_.LineCountOf(paragraph);
    const int caretBefore = model_.GetLineIndex();
    model_.SetParagraphText(paragraph, std::move(text));
    const int first = model_.FirstLineOf(paragraph);
    const int after = model_.LineCountOf(paragraph);
    if (after != before) {
        updateScrollBar();
        updateRows(first, firstLine_ + linesPerPage() + 2);
    } else {
        updateRows(first, first + after - 1);
    }
    updateRows(caretBefore, caretBefore);
    restartBlink();
}

// --- the whole text -------------------------------------------------------------------

void TSEdit::TextReset() {
    firstLine_ = 0;
    composition_ = {}; // the text it was shown in is gone
    // Annotations live as long as their text (SetRubyList gives them back).
    annotations_.RubyClear();
}

void TSEdit::afterLoad(bool repaint) {
    if (model_.LineCount() <= linesPerPage())
        firstLine_ = 0;
    ensureCaretVisible();
    if (repaint) {
        viewport()->update();
        restartBlink();
    }
}

void TSEdit::SetText(std::string_view text) {
    relayout(false); // a hidden control gets its resize events late
    model_.SetText(text);
    afterLoad(true);
}

void TSEdit::SetTextEx(std::string_view text, bool) {
    relayout(false);
    model_.SetText(text);
    afterLoad(false);
}

bool TSEdit::LoadFromFile(const QString& path) {
    relayout(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    std::string text(data.constData(), static_cast<std::size_t>(data.size()));
    const bool mended = mendOutsideText(text);
    if (!model_.IsEmpty()) {
        // Into a text: a paste, with its journal record like any other.
        if (!text.empty() && text.back() != '\n' && text.back() != '\r')
            text += "\r\n";
        busy_ = true;
        if (!text.empty())
            PasteNotation(text);
        busy_ = false;
        if (mended)
            tellMended();
        return true;
    }
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.SetText(text);
    NotationResult notation;
    if (ruby_) {
        // Notation in the file becomes annotations of the loaded text.
        const std::string loaded = model_.GetText();
        if (GetRubyStructNum(loaded, rubyDiv_) > 0) {
            notation = RubyTextToRubyArr(loaded, rubyDiv_, 0, 0);
            model_.SetText(notation.plain);
            annotations_.Assign(std::move(notation.records));
        }
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
    afterLoad(true);
    if (mended)
        tellMended();
    if (notation.malformed)
        tellMalformed(notation.message);
    return true;
}

// A broken lead byte at the end of a text from outside would join the first
// byte after the place it goes to, and one inside it may join a byte brought
// next to it by a later edit: each becomes a visible "〓".
bool TSEdit::mendOutsideText(std::string& text) {
    unsigned char first = 0;
    mendedCount_ = MendLoneLeadBytes(text, &first);
    mendedFirst_ = first;
    return mendedCount_ > 0;
}

void TSEdit::tellMended() {
    platform::tell(this,
                   QStringLiteral("シフトJISで表せない文字「%1」ほか計%2文字を「〓」に"
                                  "置き換えました.")
                       .arg(QStringLiteral("0x") + QString::number(mendedFirst_, 16).toUpper())
                       .arg(mendedCount_),
                   platform::Severity::Warning);
}

bool TSEdit::SaveToFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = model_.SaveToFile(QFile::encodeName(path).toStdString());
    QApplication::restoreOverrideCursor();
    return ok;
}

void TSEdit::SetParagraphList(const std::vector<ParagraphEntry>& list, bool repaint,
                              bool clearAnnotations) {
    relayout(false);
    busy_ = true;
    std::vector<TRubyStruct> kept;
    if (!clearAnnotations)
        kept = annotations_.Records();
    model_.SetParagraphList(list);
    if (!kept.empty())
        annotations_.Assign(std::move(kept));
    busy_ = false;
    afterLoad(repaint);
}

void TSEdit::NoRepaintClear() {
    model_.NoRepaintClear();
}

int TSEdit::InsertParagraph(std::string_view text) {
    const int r = model_.InsertParagraph(text);
    annotations_.ShiftParagraphs(0, 1);
    Refresh();
    return r;
}

int TSEdit::DeleteParagraph() {
    const std::pair<int, int> top = annotations_.ParagraphRange(0, 0);
    for (int i = top.second - 1; i >= top.first; --i)
        annotations_.Remove(i, 0);
    const bool removed = model_.ParagraphCount() > 1;
    const int r = model_.DeleteParagraph();
    if (removed)
        annotations_.ShiftParagraphs(1, -1);
    Refresh();
    return r;
}

// --- positions --------------------------------------------------------------------------

QPoint TSEdit::GetCaretPoint(StrNum line) const {
    const DisplayLine l = model_.Line(std::clamp(line.Index, 0, model_.LineCount() - 1));
    const int along = margin_ + model_.LineWidth(l, std::clamp(line.Offset, 0, l.Length()));
    if (vertical_) {
        // A horizontal bar at the right of the column, below the text before it.
        return {columnRight(line.Index) - charHeight_, along};
    }
    return {along, (line.Index - firstLine_) * lineGap_ + rubyRoom()};
}

QRect TSEdit::CaretRect() const {
    if (vertical_)
        return {GetCaretPoint(model_.GetLineStrNum()), QSize(charHeight_, caretWeight_)};
    return {GetCaretPoint(model_.GetLineStrNum()), QSize(caretWeight_, charHeight_)};
}

void TSEdit::SetFirstLine(int n) {
    if (n < 0 || n >= model_.LineCount())
        return;
    firstLine_ = n;
    model_.SetCaretLine({n, 0});
    updateScrollBar();
    viewport()->update();
    restartBlink();
}

void TSEdit::SetFirstParagraph(int p) {
    if (p < 0 || p >= model_.ParagraphCount())
        return;
    SetFirstLine(model_.FirstLineOf(p));
}

// --- selection --------------------------------------------------------------------------

void TSEdit::SelectionLines(StrNum& start, StrNum& end) const {
    StrNum a = model_.GetAnchorLineStrNum(), c = model_.GetLineStrNum();
    if (model_.GetParagraphStrNum() < model_.GetAnchorParagraphStrNum())
        std::swap(a, c);
    start = a;
    end = c;
}

void TSEdit::SetSelection(StrNum anchorPar, StrNum caretPar) {
    const bool had = HasSelection();
    const StrNum oldAnchor = model_.GetAnchorParagraphStrNum();
    const int oldCaret = model_.GetLineIndex();
    StrNum oldStart, oldEnd;
    SelectionLines(oldStart, oldEnd);
    editor_.SetSelection(anchorPar, caretPar);
    if (had && oldAnchor == model_.GetAnchorParagraphStrNum()) {
        // Only the caret moved: repaint the rows between its two places.
        updateRows(std::min(oldCaret, model_.GetLineIndex()),
                   std::max(oldCaret, model_.GetLineIndex()));
    } else {
        StrNum start, end;
        SelectionLines(start, end);
        if (had)
            updateRows(oldStart.Index, oldEnd.Index);
        updateRows(start.Index, end.Index);
    }
    restartBlink();
    Q_EMIT OnSelectionChange(this);
}

void TSEdit::OffSel() {
    if (!HasSelection())
        return;
    StrNum start, end;
    SelectionLines(start, end);
    editor_.OffSel();
    updateRows(start.Index, end.Index);
    Q_EMIT OnSelectionChange(this);
}

void TSEdit::updateRows(int firstLine, int lastLine) {
    const int top = std::max(firstLine - firstLine_, 0);
    const int bottom = lastLine - firstLine_;
    if (bottom < 0)
        return;
    if (vertical_) {
        // Columns top..bottom, and one character height to their left where
        // wide glyphs may reach.
        // Annotations stand to the right of their column.
        const int reach = annotations_.GetRubyCount() > 0 ? lineGap_ : 0;
        const int right = columnRight(firstLine_ + top) + reach;
        const int w = (bottom - top + 1) * lineGap_ + charHeight_ + reach;
        viewport()->update(QRect(right - w, 0, w, viewport()->height()));
        return;
    }
    // Annotations stand above their row.
    const int reach = annotations_.GetRubyCount() > 0 ? rubyMargin_ : 0;
    viewport()->update(QRect(0, top * lineGap_ + rubyRoom() - reach, viewport()->width(),
                             (bottom - top + 1) * lineGap_ + charHeight_ + reach));
}

// --- layout queries ------------------------------------------------------------------------

int TSEdit::GetLineNum(bool vertical) const {
    if (lineGap_ <= 0)
        return 0;
    return vertical ? areaWidth() / lineGap_ : areaHeight() / lineGap_;
}

int TSEdit::GetLineNumber() const {
    return GetLineNum(vertical_) + (vertical_ ? 1 : 0);
}

void TSEdit::SetLineNumber(int n) {
    if (n <= 0)
        return; // there is no line pitch for no lines
    const int across = vertical_ ? areaWidth() : areaHeight();
    SetLineGap((across + lineGap_) / n);
}

int TSEdit::GetCharacterNumber() const {
    const int cell = model_.TextWidth("\x82\xA0"); // "あ"
    return cell > 0 ? GetArea(vertical_) / cell : 0;
}

void TSEdit::SetCharacterNumber(int n) {
    const int half = GetArea(vertical_) / 2;
    int extra = 0;
    for (;; ++extra) {
        model_.SetCharacterExtra(extra);
        if (GetCharacterNumber() <= n || extra >= half)
            break;
    }
    relayout(true);
}

// Whether the scroll bar of a direction of writing is shown: the horizontal
// bar for vertical writing, the vertical bar for horizontal writing.
bool TSEdit::GetScrBar(bool vertical) const {
    return vertical ? horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                    : verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

QSize TSEdit::GetTextHW(std::string_view text, int length) const {
    length = std::clamp(length, 0, static_cast<int>(text.size()));
    const std::string_view part = text.substr(0, static_cast<std::size_t>(length));
    return {model_.TextWidth(part.substr(0, platform::floorBoundary(part, part.size()))),
            charHeight_};
}

// --- properties -------------------------------------------------------------------------

void TSEdit::SetReadOnly(bool on) {
    readOnly_ = on;
    restartBlink();
}

// The whole text is rebroken for the other direction; the caret keeps its
// place in the paragraph and stays in view. The fonts are not touched: the
// vertical forms come from the glyphs, not from another face.
void TSEdit::SetVerticalEdit(bool on) {
    if (on == vertical_)
        return;
    const StrNum caret = model_.GetParagraphStrNum();
    vertical_ = on;
    applyMeasure();
    setCursor(on ? Qt::ArrowCursor : Qt::IBeamCursor);
    viewport()->setCursor(on ? Qt::ArrowCursor : Qt::IBeamCursor);
    relayout(true);
    model_.SetCaret(caret);
    ensureCaretVisible();
    viewport()->update();
    restartBlink();
}

void TSEdit::SetMargin(int v) {
    const int along = vertical_ ? height() : width();
    if (v < 0 || v >= along - endMargin_)
        return;
    margin_ = v;
    relayout(false);
}

void TSEdit::SetEndMargin(int v) {
    const int along = vertical_ ? height() : width();
    if (v < 0 || v >= along - margin_)
        return;
    endMargin_ = v;
    relayout(false);
}

void TSEdit::SetLineGap(int v) {
    const int across = vertical_ ? width() : height();
    // The limit counts the character height twice (a font given by its
    // point size has a negative signed height).
    if (v <= 0 || v > across + 2 * charHeight_)
        return;
    lineGap_ = v;
    updateScrollBar();
    viewport()->update();
}

void TSEdit::SetCharacterExtra(int v) {
    if (v < 0 || v >= GetArea(vertical_) / 2)
        return;
    model_.SetCharacterExtra(v);
    relayout(true);
}

void TSEdit::SetCaretWeight(short v) {
    if (v <= 0)
        return;
    updateRows(model_.GetLineIndex(), model_.GetLineIndex());
    caretWeight_ = v;
    updateRows(model_.GetLineIndex(), model_.GetLineIndex());
}

void TSEdit::SetTateNakaYoko(int v) {
    if (v < 0 || v > 4 || v == tateNakaYoko_)
        return;
    tateNakaYoko_ = v;
    if (!vertical_)
        return;
    // The upright runs change the layout of the columns.
    const StrNum caret = model_.GetParagraphStrNum();
    model_.SetUprightRun(v);
    relayout(true);
    model_.SetCaret(caret);
    ensureCaretVisible();
}

void TSEdit::SetPosToStrNumMode(int v) {
    if (v >= 0 && v <= 2)
        posToStrNumMode_ = v;
}

void TSEdit::SetWheelGap(int v) {
    if (v >= 0 && v <= 999)
        wheelGap_ = v;
}

void TSEdit::SetColor(Color c) {
    color_ = c;
    viewport()->update();
}

void TSEdit::SetFontColor(Color c) {
    fontColor_ = c;
    viewport()->update();
}

void TSEdit::SetSelColor(Color c) {
    selColor_ = c;
    viewport()->update();
}

void TSEdit::SetSelBkColor(Color c) {
    selBkColor_ = c;
    viewport()->update();
}

void TSEdit::SetEOLColor(Color c) {
    eolColor_ = c;
    viewport()->update();
}

void TSEdit::SetTitleColor(Color c) {
    titleColor_ = c;
    viewport()->update();
}

void TSEdit::SetProgressBar(bool on) {
    progressBar_ = on;
    if (on) {
        progressDone_ = 0;
        viewport()->update(progressRect());
    }
}

void TSEdit::SetProgressHeight(short v) {
    if (v >= 7 && v <= 49)
        progressHeight_ = v;
}

void TSEdit::SetRubyLenLimit(int v) {
    // The record's text field holds 31 bytes and its terminator.
    if (v > 0)
        rubyLenLimit_ = std::min(v, kRubyTextMax);
}

void TSEdit::SetRubyDiv(std::string_view div) {
    rubyDiv_ = div.size() <= 3 ? kDefaultRubyDiv : std::string(div);
}

// --- focus, caret and input method ------------------------------------------------------

void TSEdit::restartBlink() {
    const bool wanted = hasFocus() && !readOnly_;
    caretOn_ = wanted;
    const int flash = QApplication::cursorFlashTime();
    if (wanted && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    updateCaret();
}

void TSEdit::updateCaret() {
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

void TSEdit::focusInEvent(QFocusEvent* event) {
    takenAtFocusOut_.clear();
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void TSEdit::focusOutEvent(QFocusEvent* event) {
    completeComposition();
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretOn_ = false;
    updateCaret();
}

void TSEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        updateCaret();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

QVariant TSEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return QRectF(CaretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font_;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return model_.GetLineStrNum().Offset;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- painting --------------------------------------------------------------------------------

QColor TSEdit::background(int mode) const {
    switch (mode) {
    case Selected:
    case EolSelected:
        return platform::toQColor(selBkColor_);
    case TitleMode:
        return platform::toQColor(titleColor_);
    case Composition:
        return platform::toQColor(compositionColor_);
    case Clause:
        return platform::toQColor(compositionClauseColor_);
    default:
        return platform::toQColor(color_);
    }
}

QColor TSEdit::foreground(int mode) const {
    switch (mode) {
    case Selected:
        return platform::toQColor(selColor_);
    case TitleMode:
    case Invisible:
        return platform::toQColor(color_);
    case RubyMode:
        return platform::toQColor(rubyColor_);
    case Composition:
        return platform::toQColor(compositionFontColor_);
    case Clause:
        return platform::toQColor(compositionClauseFontColor_);
    case Eol:
    case EolSelected:
        return platform::toQColor(eolColor_);
    default:
        return platform::toQColor(fontColor_);
    }
}

// Draws the characters at the positions the model measured, so that what
// is drawn and where the caret and the line breaks fall always agree.
void TSEdit::drawGlyphs(QPainter& p, std::string_view bytes, int x, int baseline,
                        const QColor& color) const {
    if (bytes.empty())
        return;
    QString chars;
    QList<QPointF> positions;
    chars.reserve(static_cast<qsizetype>(bytes.size()));
    positions.reserve(static_cast<qsizetype>(bytes.size()));
    const CharWidths& widths = model_.Widths();
    int len = 0;
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(len)) {
        const int w = widths.charWidth(bytes, at, len);
        const char32_t c = CharWidths::displayChar(platform::decodeChar(bytes, at));
        chars.append(QChar(static_cast<char16_t>(c)));
        positions.append(QPointF(x, baseline));
        x += w;
    }
    p.setPen(color);
    QList<quint32> glyphs;
    if (rawFont_.isValid())
        glyphs = rawFont_.glyphIndexesForString(chars);
    QList<quint32> runGlyphs;
    QList<QPointF> runPositions;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (i < glyphs.size() && glyphs[i] != 0) {
            runGlyphs.append(glyphs[i]);
            runPositions.append(positions[i]);
        } else if (!chars[i].isSpace()) {
            // The face lacks this character: let Qt find one that has it.
            p.setFont(font_);
            p.drawText(positions[i], QString(chars[i]));
        }
    }
    if (!runGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(runGlyphs);
        run.setPositions(runPositions);
        p.drawGlyphRun(QPointF(0, 0), run);
    }
}

// One run of text in one colour mode, on an opaque background as high as
// the row. Returns the x after it.
int TSEdit::drawRun(QPainter& p, std::string_view bytes, int x, int y, int mode) const {
    const int w = model_.TextWidth(bytes);
    if (w > 0)
        p.fillRect(QRect(x, y, w, lineGap_), background(mode));
    drawGlyphs(p, bytes, x, y + ascent_, foreground(mode));
    return x + w;
}

void TSEdit::lineSelection(int i, const DisplayLine& l, int& a, int& b, bool& markSelected) const {
    a = b = 0;
    markSelected = false;
    if (!HasSelection())
        return;
    StrNum start, end;
    SelectionLines(start, end);
    if (i >= start.Index && i <= end.Index) {
        a = i == start.Index ? std::min(start.Offset, l.Length()) : 0;
        b = i == end.Index ? std::min(end.Offset, l.Length()) : l.Length();
    }
    // The paragraph break is selected when the selection goes on past it.
    StrNum ps = model_.GetAnchorParagraphStrNum(), pe = model_.GetParagraphStrNum();
    if (pe < ps)
        std::swap(ps, pe);
    markSelected = l.ParagraphEnd && ps.Index <= l.Paragraph && l.Paragraph < pe.Index;
}

void TSEdit::paintLine(QPainter& p, int i, int y, bool eofHere) const {
    const DisplayLine l = model_.Line(i);
    const int right = viewport()->width();
    const QColor normal = background(Normal);
    int x = margin_;
    if (l.Title) {
        // The title band runs to the right edge, as high as the characters.
        const int band = std::min(charHeight_, lineGap_);
        p.fillRect(QRect(x, y, right - x, band), background(TitleMode));
        p.fillRect(QRect(x, y + band, right - x, lineGap_ - band), normal);
        drawGlyphs(p, l.Text, x, y + ascent_, foreground(TitleMode));
        x += model_.TextWidth(l.Text);
        if (eofHere) {
            x += caretWeight_;
            const int w = model_.TextWidth(kEofMark);
            p.fillRect(QRect(x, y, right - x, lineGap_), background(Eol));
            drawGlyphs(p, kEofMark, x, y + ascent_, foreground(Eol));
            x += w;
        }
        return;
    }

    int a = 0, b = 0; // selected bytes [a, b) of this line
    bool markSelected = false;
    lineSelection(i, l, a, b, markSelected);
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(std::max(a, b));
    x = drawRun(p, l.Text.substr(0, ua), x, y, Normal);
    x = drawRun(p, l.Text.substr(ua, ub - ua), x, y, Selected);
    x = drawRun(p, l.Text.substr(ub), x, y, Normal);
    if (eofHere) {
        // "[EOF]" stands one caret width after the text, over the last mark.
        p.fillRect(QRect(x, y, caretWeight_, lineGap_), normal);
        x += caretWeight_;
        p.fillRect(QRect(x, y, right - x, lineGap_), background(Eol));
        drawGlyphs(p, kEofMark, x, y + ascent_, foreground(Eol));
        return;
    }
    if (l.ParagraphEnd)
        x = drawRun(p, kParagraphEndMark, x, y, markSelected ? EolSelected : Eol);
    if (x < right)
        p.fillRect(QRect(x, y, right - x, lineGap_), normal);
}

// Draws the characters of a column from y down, right-aligned at the
// column's right edge, each in a cell as high as the model measured it.
void TSEdit::drawColumnGlyphs(QPainter& p, std::string_view bytes, int right, int y,
                              const QColor& color) const {
    if (bytes.empty())
        return;
    std::u32string chars;
    chars.reserve(bytes.size());
    const CharWidths& widths = model_.Widths();
    int len = 0;
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(len)) {
        widths.charWidth(bytes, at, len);
        chars.push_back(CharWidths::displayChar(platform::decodeChar(bytes, at)));
    }
    p.setPen(color);
    vglyphs_->drawColumn(p, QPointF(right - vglyphs_->columnWidth(), y), chars,
                         model_.GetCharacterExtra());
}

// An upright run (tate-chu-yoko): its characters side by side, centred
// across the column and in its cell [top, top + cell), squeezed to the
// column's width when they are wider. Only the part inside clip is drawn, so
// a run that is partly selected shows both colours.
void TSEdit::drawUprightRun(QPainter& p, std::string_view run, int right, int top, int cell,
                            const QRect& clip, const QColor& color) const {
    QString chars;
    for (std::size_t at = 0; at < run.size(); at = platform::nextChar(run, at))
        chars.append(
            QChar(static_cast<char16_t>(CharWidths::displayChar(platform::decodeChar(run, at)))));
    const QFontMetricsF fm(font_);
    const qreal w = fm.horizontalAdvance(chars);
    const qreal column = vglyphs_->columnWidth();
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.translate(right - column / 2, top + (cell - fm.ascent() - fm.descent()) / 2 + fm.ascent());
    if (w > column)
        p.scale(column / w, 1);
    p.setFont(font_);
    p.setPen(color);
    p.drawText(QPointF(-w / 2, 0), chars);
    p.restore();
}

// Bytes [a, b) of display line l in a column whose text starts at y = top:
// the characters in their cells, the upright runs across the column.
// Returns the y below them.
int TSEdit::drawLineColumn(QPainter& p, const DisplayLine& l, int a, int b, int right, int top,
                           const QColor& color) const {
    std::u32string chars; // rotated and upright characters waiting to be drawn
    int charsTop = 0;
    const int extra = model_.GetCharacterExtra();
    const QPointF column(right - vglyphs_->columnWidth(), 0);
    auto flush = [&] {
        if (chars.empty())
            return;
        p.setPen(color);
        vglyphs_->drawColumn(p, column + QPointF(0, charsTop), chars, extra);
        chars.clear();
    };
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    int y = top;
    LineCells c(model_.Widths(), l.Text, l.RunBefore, l.RunAfter);
    while (!c.atEnd() && c.pos() < ub) {
        if (!c.upright()) {
            if (c.pos() >= ua) {
                if (chars.empty())
                    charsTop = y;
                chars.push_back(CharWidths::displayChar(platform::decodeChar(l.Text, c.pos())));
            }
            y += c.width();
            c.next();
            continue;
        }
        // A whole upright run; only its part in [a, b) is drawn here.
        const std::size_t start = c.runStart(), end = c.runEnd();
        const int runTop = y;
        int from = ua <= start ? runTop : -1, to = -1;
        for (; !c.atEnd() && c.pos() < end; c.next()) {
            if (c.pos() == ua)
                from = y;
            y += c.width();
            if (c.pos() + 1 == ub)
                to = y;
        }
        if (ub >= end)
            to = y;
        if (from >= 0 && to > from) {
            flush();
            drawUprightRun(p, l.Text.substr(start, end - start), right, runTop, y - runTop,
                           QRect(right - lineGap_, from, lineGap_, to - from), color);
        }
    }
    flush();
    return y;
}

// Bytes [a, b) of a display line in one colour mode, on an opaque background
// as wide as the column pitch. Returns the y below them.
int TSEdit::drawRunV(QPainter& p, const DisplayLine& l, int a, int b, int right, int mode) const {
    const int y = margin_ + model_.LineWidth(l, a);
    const int h = margin_ + model_.LineWidth(l, b) - y;
    if (h > 0) {
        p.fillRect(QRect(right - lineGap_, y, lineGap_, h), background(mode));
        drawLineColumn(p, l, a, b, right, margin_, foreground(mode));
    }
    return y + h;
}

// A mark ("↓") in one colour mode, on an opaque background. Returns the y below it.
int TSEdit::drawMarkV(QPainter& p, std::string_view bytes, int right, int y, int mode) const {
    const int h = model_.TextWidth(bytes);
    p.fillRect(QRect(right - lineGap_, y, lineGap_, h), background(mode));
    drawColumnGlyphs(p, bytes, right, y, foreground(mode));
    return y + h;
}

// Display line i as the column whose right edge is at x = right: the text
// from the top margin down, then "↓" or "[EOF]" below it, and the
// background down to the bottom of the client area.
void TSEdit::paintColumn(QPainter& p, int i, int right, bool eofHere) const {
    const DisplayLine l = model_.Line(i);
    const int bottom = viewport()->height();
    const int left = right - lineGap_;
    const QColor normal = background(Normal);
    int y = margin_;
    if (l.Title) {
        // The title band runs down to the bottom, as wide as the characters.
        const int band = std::min(vglyphs_->columnWidth(), lineGap_);
        p.fillRect(QRect(right - band, y, band, bottom - y), background(TitleMode));
        p.fillRect(QRect(left, y, lineGap_ - band, bottom - y), normal);
        y = drawLineColumn(p, l, 0, l.Length(), right, y, foreground(TitleMode));
        if (eofHere) {
            y += caretWeight_;
            p.fillRect(QRect(left, y, lineGap_, bottom - y), background(Eol));
            drawColumnGlyphs(p, kEofMark, right, y, foreground(Eol));
        }
        return;
    }

    int a = 0, b = 0; // selected bytes [a, b) of this line
    bool markSelected = false;
    lineSelection(i, l, a, b, markSelected);
    b = std::max(a, b);
    drawRunV(p, l, 0, a, right, Normal);
    drawRunV(p, l, a, b, right, Selected);
    y = drawRunV(p, l, b, l.Length(), right, Normal);
    if (eofHere) {
        // "[EOF]" stands one caret weight below the text, over the last mark.
        p.fillRect(QRect(left, y, lineGap_, caretWeight_), normal);
        y += caretWeight_;
        p.fillRect(QRect(left, y, lineGap_, bottom - y), background(Eol));
        drawColumnGlyphs(p, kEofMark, right, y, foreground(Eol));
        return;
    }
    if (l.ParagraphEnd)
        y = drawMarkV(p, kParagraphEndMark, right, y, markSelected ? EolSelected : Eol);
    if (y < bottom)
        p.fillRect(QRect(left, y, lineGap_, bottom - y), normal);
}

// Vertical writing: the first visible line is the rightmost column, the
// following ones step left by the line gap; the top margin stays empty.
void TSEdit::paintVertical(QPainter& p, const QRect& r) const {
    const QColor normal = background(Normal);
    const int width = columnRight(firstLine_);
    const int height = viewport()->height();
    p.fillRect(QRect(r.left(), 0, r.width(), margin_), normal);
    if (width < viewport()->width()) // the room right of the first column
        p.fillRect(QRect(width, 0, viewport()->width() - width, height), normal);

    const int lines = model_.LineCount();
    const bool eofVisible = firstLine_ + linesPerPage() + 2 >= lines;
    // Column c covers x in [width - (c + 1) * gap, width - c * gap).
    const int firstColumn = std::max(0, (width - 1 - r.right()) / lineGap_);
    const int lastColumn = (width - 1 - std::max(r.left(), 0)) / lineGap_;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int line = firstLine_ + column;
        const int right = width - column * lineGap_;
        if (line < lines) {
            paintColumn(p, line, right, eofVisible && line == lines - 1);
            paintComposition(p, line, right);
        } else
            p.fillRect(QRect(right - lineGap_, margin_, lineGap_, height - margin_), normal);
    }
}

QRect TSEdit::progressRect() const {
    const int h = viewport()->height();
    return {0, h - progressHeight_, viewport()->width(), progressHeight_};
}

QRect TSEdit::ProgressBarRect(const QSize& client, int progressHeight, int step, int maximum) {
    if (maximum <= 0)
        return {};
    const int w = static_cast<int>(static_cast<long long>(client.width()) *
                                   std::clamp(step, 0, maximum) / maximum);
    return {0, client.height() - progressHeight + 3, w, progressHeight - 6};
}

void TSEdit::paintProgress(QPainter& p) const {
    if (!progressBar_ || progressTotal_ <= 0)
        return;
    p.fillRect(progressRect(), platform::toQColor(progressBkColor_));
    p.fillRect(ProgressBarRect(viewport()->size(), progressHeight_, progressDone_, progressTotal_),
               platform::toQColor(progressColor_));
}

void TSEdit::progressStep(int done, int total) {
    progressDone_ = done;
    progressTotal_ = total;
    if (!progressBar_ || !isVisible() || progressClock_.elapsed() < kProgressInterval)
        return;
    const int px = static_cast<int>(static_cast<long long>(viewport()->width()) * done / total);
    if (px == progressPainted_)
        return;
    progressPainted_ = px;
    progressClock_.start();
    viewport()->repaint(progressRect());
}

void TSEdit::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    if (relayoutActive_) {
        paintProgress(p);
        return;
    }
    const QRect r = event->rect();
    if (vertical_) {
        paintVertical(p, r);
        paintAnnotations(p, r);
        if (caretOn_ && hasFocus() && !readOnly_) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(CaretRect(), Qt::white);
        }
        return;
    }
    const QColor normal = background(Normal);
    const int right = viewport()->width();
    p.fillRect(QRect(0, r.top(), margin_, r.height()), normal); // the margin column

    // The end of the text is drawn only when it lies on this page.
    const int lines = model_.LineCount();
    const bool eofVisible = firstLine_ + linesPerPage() + 2 >= lines;
    const int room = rubyRoom(); // above the first row
    if (r.top() < room)
        p.fillRect(QRect(0, 0, right, room), normal);
    const int firstRow = std::max(0, (r.top() - room) / lineGap_);
    const int lastRow = std::max(0, r.bottom() - room) / lineGap_;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = firstLine_ + row;
        const int y = row * lineGap_ + room;
        if (line < lines) {
            paintLine(p, line, y, eofVisible && line == lines - 1);
            paintComposition(p, line, y);
        } else
            p.fillRect(QRect(margin_, y, right - margin_, lineGap_), normal);
    }
    paintAnnotations(p, r);

    if (caretOn_ && hasFocus() && !readOnly_) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(CaretRect(), Qt::white);
    }
}
