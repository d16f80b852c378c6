// TSEdit: input-method composition. The text being composed is shown
// inline at the caret, in the composition colours with the converting
// clause highlighted: it is put into the caret's paragraph while it is
// composed, so line breaking and the following text move as the user
// types, and the paragraph is put back exactly before the result is
// inserted as ordinary input (with its journal record) or the composition
// is cancelled. Nothing of the composition reaches the journal.

#include "TSEdit.h"

#include "platform/Cp932.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Bytes of the CP932 form of the first `units` UTF-16 units of text.
int cp932Length(const QString& text, int units) {
    return static_cast<int>(
        platform::toCp932(text.left(std::clamp(units, 0, static_cast<int>(text.size())))).size());
}

} // namespace

void TSEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (readOnly_) {
        event->ignore();
        return;
    }
    event->accept();
    if (notices_.open)
        return; // delivered again into a box of the editor: already applied
    const InputScope scope(notices_);
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    if (!takenAtFocusOut_.isEmpty() && !composition_.active && preedit.isEmpty() &&
        commit == takenAtFocusOut_) {
        takenAtFocusOut_.clear(); // the input method's late commit of what is typed already
        return;
    }
    takenAtFocusOut_.clear();
    if (!commit.isEmpty()) {
        // The paragraph is put back first; the result goes in as typing does.
        endComposition();
        typeText(commit);
        Q_EMIT OnStrNumChange(this);
    }
    if (preedit.isEmpty()) {
        endComposition(); // cancelled, or finished by the result above
        return;
    }
    if (!composition_.active && !startComposition())
        return;

    // The cursor inside the composition and the clause that starts there.
    int cursor = static_cast<int>(preedit.size());
    int clauseStart = 0, clauseEnd = 0;
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            cursor = a.start;
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::TextFormat && a.start == cursor && a.length > 0 &&
            a.start + a.length <= preedit.size()) {
            clauseStart = a.start;
            clauseEnd = a.start + a.length;
        }
    composition_.preedit = preedit;
    updateComposition(platform::toCp932(preedit), cp932Length(preedit, cursor),
                      cp932Length(preedit, clauseStart), cp932Length(preedit, clauseEnd));
}

bool TSEdit::startComposition() {
    // Typing over a selection replaces it, as other typing does.
    if (editor_.HasSelectedText() && ClearSelection(false) < 0)
        return false;
    OffSel();
    const StrNum at = model_.GetParagraphStrNum();
    if (model_.GetFlagTitle(at.Index))
        return false; // titles take no typing
    composition_ = {};
    composition_.active = true;
    composition_.paragraph = at.Index;
    composition_.start = at.Offset;
    composition_.snapshot = model_.Paragraph(at.Index);
    return true;
}

// Shows the paragraph with new text and the caret at offset in it,
// repainting its rows (and those below when its line count changed).
void TSEdit::showComposedParagraph(int paragraph, std::string text, int caret) {
    const int oldLines = model_.LineCountOf(paragraph);
    dirtyFirst_ = dirtyLast_ = -1;
    model_.SetParagraphText(paragraph, std::move(text));
    model_.SetCaret({paragraph, caret});
    model_.SetAnchor(model_.GetParagraphStrNum());
    ensureCaretVisible();
    const int first = model_.FirstLineOf(paragraph);
    updateRows(first, model_.LineCountOf(paragraph) == oldLines ? first + oldLines - 1
                                                                : firstLine_ + linesPerPage() + 2);
    dirtyFirst_ = dirtyLast_ = -1;
    restartBlink();
}

void TSEdit::updateComposition(const std::string& text, int cursor, int clauseStart,
                               int clauseEnd) {
    CompositionState& c = composition_;
    c.text = text;
    c.clauseStart = clauseStart;
    c.clauseEnd = clauseEnd;
    const auto start = static_cast<std::size_t>(c.start);
    showComposedParagraph(c.paragraph,
                          c.snapshot.substr(0, start) + text + c.snapshot.substr(start),
                          c.start + cursor);
    if (QInputMethod* im = QGuiApplication::inputMethod())
        im->update(Qt::ImCursorRectangle);
}

// Losing the focus asks the input method to complete the composition, so
// that it arrives here as a result. Some input methods deliver that result
// to whatever has the focus now (the menu bar after Alt+E): when it has not
// come back by the time the request returns, the composition as shown is
// taken as the result.
void TSEdit::completeComposition() {
    if (!composition_.active)
        return;
    const InputScope scope(notices_);
    const QString shown = composition_.preedit;
    if (QInputMethod* im = QGuiApplication::inputMethod())
        im->commit();
    if (!composition_.active)
        return; // the result (or a cancellation) came back
    endComposition();
    if (shown.isEmpty())
        return;
    typeText(shown);
    takenAtFocusOut_ = shown;
    Q_EMIT OnStrNumChange(this);
}

void TSEdit::endComposition() {
    if (!composition_.active)
        return;
    CompositionState c = std::move(composition_);
    composition_ = {};
    // The paragraph exactly as it was, the caret where the composition began.
    if (c.paragraph < model_.ParagraphCount())
        showComposedParagraph(c.paragraph, std::move(c.snapshot), c.start);
}

std::string TSEdit::GetText() const {
    if (!composition_.active)
        return model_.GetText();
    // The composition is not text yet.
    std::string out;
    for (int p = 0; p < model_.ParagraphCount(); ++p) {
        out += p == composition_.paragraph ? composition_.snapshot : model_.Paragraph(p);
        out += "\r\n";
    }
    return out;
}

// Draws the composition over the display line already painted: its bytes
// on the composition colour, underlined, the converting clause on the
// clause colour. `origin` is the row's top (horizontal) or the column's
// right edge (vertical).
void TSEdit::paintComposition(QPainter& p, int line, int origin) const {
    const CompositionState& c = composition_;
    if (!c.active || c.text.empty())
        return;
    const DisplayLine l = model_.Line(line);
    if (l.Paragraph != c.paragraph)
        return;
    const int compEnd = c.start + static_cast<int>(c.text.size());
    auto local = [&](int from, int to, int& a, int& b) {
        a = std::max(from, l.Start) - l.Start;
        b = std::min(to, l.End) - l.Start;
        return a < b;
    };
    int a = 0, b = 0;
    if (!local(c.start, compEnd, a, b))
        return;
    const QColor ink = foreground(Composition);
    if (vertical_) {
        drawRunV(p, l, a, b, origin, Composition);
        int ka = 0, kb = 0;
        if (c.clauseEnd > c.clauseStart &&
            local(c.start + c.clauseStart, c.start + c.clauseEnd, ka, kb))
            drawRunV(p, l, ka, kb, origin, Clause);
        // The underline runs down the left of the characters.
        const int y = margin_ + model_.LineWidth(l, a);
        const int h = model_.LineWidth(l, b) - model_.LineWidth(l, a);
        p.fillRect(QRect(origin - charHeight_ - 1, y, 1, h), ink);
        return;
    }
    const std::string_view text = l.Text;
    const int x = margin_ + model_.TextWidth(text.substr(0, static_cast<std::size_t>(a)));
    const int end =
        drawRun(p, text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)), x,
                origin, Composition);
    int ka = 0, kb = 0;
    if (c.clauseEnd > c.clauseStart &&
        local(c.start + c.clauseStart, c.start + c.clauseEnd, ka, kb))
        drawRun(p, text.substr(static_cast<std::size_t>(ka), static_cast<std::size_t>(kb - ka)),
                margin_ + model_.TextWidth(text.substr(0, static_cast<std::size_t>(ka))), origin,
                Clause);
    p.fillRect(QRect(x, origin + std::min(charHeight_, lineGap_ - 1), end - x, 1), ink);
}
