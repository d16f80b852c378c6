// TSEdit: mouse press, drag, release, double-click and wheel.

#include "TSEdit.h"

#include <QMouseEvent>
#include <QWheelEvent>

// Pixels along the line from its start (the top margin in vertical writing).
int TSEdit::alongLine(const QPoint& pos) const {
    return (vertical_ ? pos.y() : pos.x()) - margin_;
}

// The display-line position under a viewport point. In vertical writing the
// columns are counted from the control's right edge leftwards; a point right
// of it lies before the first visible column.
StrNum TSEdit::hitLine(const QPoint& pos, int mode) const {
    int across = 0;
    if (vertical_)
        across =
            pos.x() >= width() - rubyRoom() ? -1 : (width() - rubyRoom() - 1 - pos.x()) / lineGap_;
    else
        across = pos.y() < rubyRoom() ? -1 : (pos.y() - rubyRoom()) / lineGap_;
    const int line = std::clamp(firstLine_ + across, 0, model_.LineCount() - 1);
    return {line, HitOffset(model_, line, alongLine(pos), mode)};
}

void TSEdit::mousePressEvent(QMouseEvent* event) {
    if (composition_.active)
        return; // the caret stays with the composition
    if (event->button() != Qt::LeftButton || readOnly_ || completing_) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    OffSel();
    pressPoint_ = event->position().toPoint();
    const int before = model_.GetLineIndex();
    if (lineSelect_ && alongLine(pressPoint_) < 0) {
        // A press in the margin (above the columns in vertical writing)
        // selects that display line.
        const StrNum at = hitLine(pressPoint_, 0);
        const DisplayLine l = model_.Line(at.Index);
        model_.SetCaretLine({at.Index, 0});
        if (!l.Title) {
            SetSelection({l.Paragraph, l.Start}, {l.Paragraph, l.End});
            model_.SetCaretLine({at.Index, l.Length()});
        }
        completing_ = true;
    } else {
        model_.SetCaretLine(hitLine(pressPoint_, posToStrNumMode_));
        const StrNum line = model_.GetLineStrNum();
        SetSelection(model_.GetParagraphStrNum(), model_.GetParagraphStrNum());
        model_.SetCaretLine(line);
    }
    updateRows(before, before);
    updateRows(model_.GetLineIndex(), model_.GetLineIndex());
    restartBlink();
    Q_EMIT OnStrNumChange(this);
}

void TSEdit::mouseMoveEvent(QMouseEvent* event) {
    if (composition_.active)
        return;
    if (!(event->buttons() & Qt::LeftButton) || readOnly_ || completing_ || !HasSelection())
        return;
    const StrNum at = hitLine(event->position().toPoint(), posToStrNumMode_);
    if (at == model_.GetLineStrNum())
        return;
    // Only the caret and the rows it crossed change; the selected text is
    // not gathered while dragging.
    const StrNum par = model_.LStr_PStr(at);
    const int top = firstLine_;
    SetSelection(model_.GetAnchorParagraphStrNum(), par);
    model_.SetCaretLine(at);
    ensureCaretVisible();
    if (top != firstLine_)
        viewport()->update();
    Q_EMIT OnStrNumChange(this);
}

void TSEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (composition_.active)
        return;
    if (readOnly_)
        return;
    if (completing_) {
        completing_ = false;
        restartBlink();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (HasSelection() && model_.GetAnchorParagraphStrNum() == model_.GetParagraphStrNum())
        OffSel();
    restartBlink();
    Q_EMIT OnStrNumChange(this);
}

void TSEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (composition_.active)
        return;
    if (readOnly_ || event->button() != Qt::LeftButton)
        return;
    completing_ = true;
    const StrNum l = model_.GetLineStrNum();
    // The character under the pointer: the one before the caret when the
    // press put the caret after it.
    const DisplayLine line = model_.Line(l.Index);
    int offset = HitOffset(model_, l.Index, alongLine(event->position().toPoint()), 0);
    if (offset >= line.Length() && offset > 0)
        offset = static_cast<int>(platform::prevChar(line.Text, static_cast<std::size_t>(offset)));
    SelectClause(l.Index, offset);
    Q_EMIT OnStrNumChange(this);
}

// Wheel deltas add up until they make a notch of 120, so fine-grained
// wheels and touchpads scroll as well.
void TSEdit::wheelEvent(QWheelEvent* event) {
    if (composition_.active)
        return;
    // A sideways wheel scrolls the columns as well.
    const QPoint delta = event->angleDelta();
    wheelRest_ += delta.y() != 0 || !vertical_ ? delta.y() : delta.x();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    event->accept();
    if (notches == 0 || wheelGap_ == 0)
        return;
    const int last = std::max(0, model_.LineCount() - 1);
    const int top = std::clamp(firstLine_ - notches * wheelGap_, 0, last);
    if (top == firstLine_)
        return;
    const int oldTop = firstLine_;
    firstLine_ = top;
    updateScrollBar();
    caretFollowsPage(oldTop);
    viewport()->update();
}

void TSEdit::caretFollowsPage(int oldTop) {
    if (editor_.HasSelectedText() || oldTop == firstLine_)
        return;
    const int line = model_.GetLineIndex() - oldTop + firstLine_;
    editor_.OffSel();
    editor_.CaretToLineX(std::clamp(line, 0, model_.LineCount() - 1), editor_.CaretX(), 1);
    restartBlink();
    Q_EMIT OnStrNumChange(this);
}
