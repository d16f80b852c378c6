// TSEdit: keyboard and input-method results.

#include "TSEdit.h"

#include "platform/Cp932.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

// Text from the keyboard, the input method or the clipboard in CP932;
// characters CP932 cannot hold become "〓" and the user is told (after the
// event that brought them, see TSEditNotices.cpp).
std::string TSEdit::toCp932Told(const QString& text) {
    platform::EncodeResult r = platform::fromUnicode(text, platform::Unmappable::Substitute);
    noteSubstituted(r);
    return std::move(r.bytes);
}

// Typed text replaces the selected text; when that deletion is refused
// (a title inside) nothing is typed.
void TSEdit::typeText(const QString& text) {
    const std::string bytes = toCp932Told(text);
    if (bytes.empty())
        return;
    runEdit([&] {
        if (editor_.HasSelectedText()) {
            if (editor_.ClearSelection(false) < 0)
                return -1;
            return std::max(1, editor_.AddInput(bytes));
        }
        editor_.OffSel();
        return editor_.AddInput(bytes);
    });
}

void TSEdit::moveCaretBy(const std::function<void()>& move, bool shift) {
    const bool had = HasSelection();
    const StrNum anchor = had ? model_.GetAnchorParagraphStrNum() : model_.GetParagraphStrNum();
    if (!shift)
        OffSel();
    const int before = model_.GetLineIndex();
    move();
    if (shift) {
        // Keep the line form the move chose (the end of a wrapped line or
        // the start of the next one are the same paragraph position).
        const StrNum line = model_.GetLineStrNum();
        SetSelection(anchor, model_.GetParagraphStrNum());
        model_.SetCaretLine(line);
    }
    const int top = firstLine_;
    ensureCaretVisible();
    if (top != firstLine_)
        viewport()->update();
    updateRows(std::min(before, model_.GetLineIndex()), std::max(before, model_.GetLineIndex()));
    restartBlink();
    Q_EMIT OnStrNumChange(this);
}

bool TSEdit::arrowKey(int key, bool shift) {
    if (vertical_) {
        // Columns: Up and Down step through the characters, Left goes to
        // the next column and Right to the previous one, each at the same
        // height, as Down and Up do between rows.
        switch (key) {
        case Qt::Key_Up:
            key = Qt::Key_Left;
            break;
        case Qt::Key_Down:
            key = Qt::Key_Right;
            break;
        case Qt::Key_Left:
            key = Qt::Key_Down;
            break;
        case Qt::Key_Right:
            key = Qt::Key_Up;
            break;
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Left:
        moveCaretBy([this] { editor_.CaretLeft(); }, shift);
        return true;
    case Qt::Key_Right:
        moveCaretBy([this] { editor_.CaretRight(); }, shift);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int x = editor_.CaretX();
        const int line = model_.GetLineIndex() + (key == Qt::Key_Up ? -1 : 1);
        if (line < 0 || line >= model_.LineCount()) {
            moveCaretBy([] {}, shift);
            return true;
        }
        moveCaretBy([this, line, x] { editor_.CaretToLineX(line, x, 1); }, shift);
        return true;
    }
    case Qt::Key_Home:
        moveCaretBy([this] { editor_.CaretHome(); }, shift);
        return true;
    case Qt::Key_End:
        moveCaretBy([this] { editor_.CaretEnd(); }, shift);
        return true;
    default:
        return false;
    }
}

// Page keys move the page and the caret by one page of lines (of columns in
// vertical writing, Page Down going on to the left).
void TSEdit::pageKey(bool down, bool shift) {
    const int page = std::max(1, linesPerPage());
    const int x = editor_.CaretX();
    const int last = model_.LineCount() - 1;
    const int line = std::clamp(model_.GetLineIndex() + (down ? page : -page), 0, last);
    firstLine_ = std::clamp(firstLine_ + (down ? page : -page), 0, std::max(0, last));
    updateScrollBar();
    viewport()->update();
    moveCaretBy([this, line, x] { editor_.CaretToLineX(line, x, 1); }, shift);
}

void TSEdit::keyPressEvent(QKeyEvent* event) {
    if (notices_.open) {
        event->accept(); // a box of the editor is open: the key is not for the text
        return;
    }
    // A key the input method takes while it composes is not the owner's.
    const bool composing = composition_.active;
    {
        const InputScope scope(notices_);
        handleKey(event);
    }
    if (!composing && !readOnly_)
        Q_EMIT OnKeyDown(this, event->key(), event->modifiers());
}

void TSEdit::handleKey(QKeyEvent* event) {
    if (composition_.active) {
        event->accept(); // the input method has the keys while it composes
        return;
    }
    if (readOnly_) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    // Standard commands, for a control used without an Edit menu (a menu's
    // short-cut takes these keys before they come here).
    const std::pair<QKeySequence::StandardKey, std::function<void()>> commands[] = {
        {QKeySequence::Copy, [this] { CopyToClipboard(); }},
        {QKeySequence::Cut, [this] { CutToClipboard(); }},
        {QKeySequence::Paste, [this] { PasteFromClipboard(); }},
        {QKeySequence::SelectAll, [this] { SelectAll(); }},
        {QKeySequence::Undo, [this] { Undo(); }},
        {QKeySequence::Redo, [this] { Redo(); }},
    };
    for (const auto& [sequence, command] : commands) {
        if (event->matches(sequence)) {
            command();
            return;
        }
    }

    const int key = event->key();
    if (!command && arrowKey(key, shift))
        return;
    // Ctrl+Home and Ctrl+End go to the start and the end of the whole text
    // in either writing direction; with Shift they extend the selection.
    if ((key == Qt::Key_Home || key == Qt::Key_End) && (mods & Qt::ControlModifier) &&
        !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        moveCaretBy(
            [this, key] {
                const int last = model_.LineCount() - 1;
                model_.SetCaretLine(key == Qt::Key_Home ? StrNum{0, 0}
                                                        : StrNum{last, model_.Line(last).Length()});
            },
            shift);
        return;
    }
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!command) {
            pageKey(key == Qt::Key_PageDown, shift);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!command) {
            DellKeyPress();
            Q_EMIT OnStrNumChange(this);
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!command) {
            // The selection goes away without its text; then the key acts.
            OffSel();
            if (key == Qt::Key_Backspace)
                BackKeyPress();
            else
                AddParagraph();
            Q_EMIT OnStrNumChange(this);
            return;
        }
        break;
    case Qt::Key_Tab:
        if (!command) {
            OffSel();
            AddInput("    ");
            Q_EMIT OnStrNumChange(this);
            return;
        }
        break;
    case Qt::Key_Escape:
        OffSel();
        event->ignore();
        return;
    default:
        break;
    }
    // Only unmodified or shifted printable keys type (and so replace the
    // selection); a Ctrl or Alt key no short-cut took leaves it alone.
    const QString text = event->text();
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        typeText(text);
        Q_EMIT OnStrNumChange(this);
        return;
    }
    event->ignore();
}

// Tab is the editor's (four spaces), not the dialog's focus chain.
bool TSEdit::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ControlModifier) && !readOnly_) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}
