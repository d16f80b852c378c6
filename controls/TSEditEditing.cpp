// TSEdit: editing operations, selection positions and the undo journal,
// forwarded to the TextEditor with repainting and events.

#include "TSEdit.h"

#include "platform/Cp932.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <climits>

// --- repainting what an edit changed --------------------------------------------------

void TSEdit::markDirty(int firstLine, int lastLine) {
    // A negative dirtyFirst_ means nothing has been reported since the range was last reset, so
    // the first report sets the range outright. Later reports widen it to cover both. For example,
    // (5,7) followed by (3,4) leaves 3..7.
    if (dirtyFirst_ < 0) {
        dirtyFirst_ = firstLine;
        dirtyLast_ = lastLine;
        return;
    }
    dirtyFirst_ = std::min(dirtyFirst_, firstLine);
    dirtyLast_ = std::max(dirtyLast_, lastLine);
}

void TSEdit::ParagraphRebroken(int p, int oldCount, int newCount) {
    const int first = model_.FirstLineOf(p);
    markDirty(first, oldCount == newCount ? first + newCount - 1 : INT_MAX);
}

// New paragraphs push every later line down, so the range runs open-ended from the first new one.
void TSEdit::ParagraphsInserted(int first, int) {
    markDirty(model_.FirstLineOf(first), INT_MAX);
}

// The removed paragraphs may have been the last ones, leaving first equal to ParagraphCount. It is
// clamped to the last remaining paragraph so FirstLineOf gets a valid index.
void TSEdit::ParagraphsRemoved(int first, int) {
    markDirty(model_.FirstLineOf(std::min(first, model_.ParagraphCount() - 1)), INT_MAX);
}

// Runs one editor operation and repaints only what it touched. op returns a positive value when
// the text changed, which decides OnChange. The selection, caret row, line count and top row are
// captured beforehand because afterwards they describe only the new state.
int TSEdit::runEdit(const std::function<int()>& op) {
    // A control nobody gave a journal gets its own name with its first edit
    // (so merely creating one leaves no trace in the working folder).
    if (editor_.Journal().GetURFile().empty())
        editor_.Journal().SetURFile(QFile::encodeName(GetSEditURFileName()).toStdString());
    // An edit from elsewhere (a menu, the owner) meets the text without
    // the composition, which would not match the journal.
    endComposition();
    // The old selection rows and the old caret row are repainted afterwards, so a highlight or
    // caret the edit moved away from does not stay on screen.
    const bool hadSelection = HasSelection();
    StrNum selStart, selEnd;
    SelectionLines(selStart, selEnd);
    const int caretBefore = model_.GetLineIndex();
    const int linesBefore = model_.LineCount();
    const int topBefore = firstLine_;
    // Starts an empty dirty range, so the ParagraphRebroken, ParagraphsInserted and
    // ParagraphsRemoved reports gathered are only those caused by this op.
    dirtyFirst_ = dirtyLast_ = -1;

    const int r = op();

    // The scroll bar's range depends only on the line count, so it is updated only when that
    // changed.
    if (model_.LineCount() != linesBefore)
        updateScrollBar();
    ensureCaretVisible();
    // When ensureCaretVisible scrolled, every visible row moved, so the whole viewport is
    // repainted. Otherwise the rows are repainted one by one: the dirty range cut to the page plus
    // two rows, the old selection rows and the old caret row.
    if (firstLine_ != topBefore) {
        viewport()->update();
    } else {
        if (dirtyFirst_ >= 0)
            updateRows(dirtyFirst_, std::min(dirtyLast_, firstLine_ + linesPerPage() + 2));
        if (hadSelection)
            updateRows(selStart.Index, selEnd.Index);
        updateRows(caretBefore, caretBefore);
    }
    // Leaves the range empty again once this edit's repaint is done.
    dirtyFirst_ = dirtyLast_ = -1;
    restartBlink();
    // Undo and Redo map failure to -1, and SetSelStart's op returns 0, so neither produces
    // OnChange.
    if (r > 0)
        Q_EMIT OnChange(this);
    // Selection listeners hear when a selection appears or disappears, and also when an existing
    // selection met a changing edit.
    if (hadSelection != HasSelection() || (hadSelection && r > 0))
        Q_EMIT OnSelectionChange(this);
    return r;
}

// Same as runEdit, with a wait cursor and a progress bar. The counters are reset and the callback
// is installed before the op runs, so progressStep starts from zero.
int TSEdit::runLongEdit(const std::function<int()>& op) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    relayoutActive_ = true;
    progressDone_ = progressTotal_ = 0;
    progressPainted_ = -1;
    progressClock_.start();
    editor_.SetProgress([this](int done, int total) { progressStep(done, total); });
    const int r = runEdit(op);
    // The callback is removed before returning, so later editor work does not call progressStep
    // after the bar is finished.
    editor_.SetProgress({});
    relayoutActive_ = false;
    progressTotal_ = 0;
    // A negative progressPainted_ means the bar was never drawn, so there is nothing to paint
    // over.
    if (progressPainted_ >= 0)
        viewport()->update(); // the bar was drawn over the text
    QApplication::restoreOverrideCursor();
    return r;
}

// --- editing operations ------------------------------------------------------------------

int TSEdit::AddInput(std::string_view text) {
    return runEdit([&] { return editor_.AddInput(text); });
}

int TSEdit::AddParagraph() {
    return runEdit([&] { return editor_.AddParagraph(); });
}

int TSEdit::DellKeyPress() {
    return runEdit([&] { return editor_.DellKeyPress(); });
}

int TSEdit::BackKeyPress() {
    return runEdit([&] { return editor_.BackKeyPress(); });
}

int TSEdit::ClearSelection(bool showMessage) {
    return runEdit([&] { return editor_.ClearSelection(showMessage); });
}

// Paste can bring in many paragraphs, so it runs as a long edit with progress; the other
// forwarders here run as plain edits.
int TSEdit::Paste(std::string_view text) {
    return runLongEdit([&] { return editor_.Paste(text); });
}

int TSEdit::SetSelText(std::string_view text) {
    return runEdit([&] { return editor_.SetSelText(text); });
}

// The end position is the last paragraph's length in bytes, so the selection spans the whole text.
void TSEdit::SelectAll() {
    const int last = model_.ParagraphCount() - 1;
    SetSelection({0, 0}, {last, static_cast<int>(model_.Paragraph(last).size())});
    ensureCaretVisible();
    viewport()->update();
}

// The text does not change here, so runEdit is not used. Instead the old selection rows, the old
// caret row and the new caret row are repainted directly, and a selection change is signalled if a
// selection existed before or after.
std::string TSEdit::SelectClause(int line, int offset) {
    const bool had = HasSelection();
    StrNum oldStart, oldEnd;
    SelectionLines(oldStart, oldEnd);
    const int caretBefore = model_.GetLineIndex();
    const std::string text = editor_.SelectClause(line, offset);
    if (had)
        updateRows(oldStart.Index, oldEnd.Index);
    updateRows(caretBefore, caretBefore);
    updateRows(model_.GetLineIndex(), model_.GetLineIndex());
    restartBlink();
    if (had || HasSelection())
        Q_EMIT OnSelectionChange(this);
    return text;
}

void TSEdit::LinkTo() {
    if (editor_.HasSelectedText()) {
        Q_EMIT OnLink(this, editor_.GetSelText());
        return;
    }
    // The clause of the character before the caret (at a line start, the
    // one after it).
    const StrNum l = model_.GetLineStrNum();
    const DisplayLine line = model_.Line(l.Index);
    // platform::prevChar steps back to the start of the character before the caret, so a
    // multi-byte CP932 character is handled whole.
    const int at =
        l.Offset > 0
            ? static_cast<int>(platform::prevChar(line.Text, static_cast<std::size_t>(l.Offset)))
            : 0;
    Q_EMIT OnLink(this, SelectClause(l.Index, at));
}

// An out-of-range paragraph is ignored; start and end are passed on unchecked.
void TSEdit::SelectPStr(int paragraph, int start, int end) {
    if (paragraph < 0 || paragraph >= model_.ParagraphCount())
        return;
    SetSelection({paragraph, start}, {paragraph, end});
    ensureCaretVisible();
    viewport()->update();
}

// --- selection positions ---------------------------------------------------------------------

long long TSEdit::GetSelStart() const {
    // The position is counted as if each earlier paragraph ended with CR LF: its bytes plus 2.
    // With paragraphs "abc" and "de", the position {1,1} gives 3+2+1 = 6. Without a selection, the
    // caret is used.
    StrNum s = model_.GetParagraphStrNum(), e;
    if (HasSelection())
        editor_.SelectionRange(s, e);
    long long pos = s.Offset;
    for (int p = 0; p < s.Index; ++p)
        pos += static_cast<long long>(model_.Paragraph(p).size()) + 2;
    return pos;
}

// The inverse of GetSelStart. Each step subtracts a paragraph plus its 2-byte line end. A position
// on the second byte of a line end moves to the next paragraph's start. With "abc","de": 6 gives
// {1,1}, 4 gives {1,0}, 3 gives {0,3}. Positions past the last paragraph's end stop there.
void TSEdit::SetSelStart(long long position) {
    OffSel();
    int p = 0;
    long long rest = std::max(0LL, position);
    while (p + 1 < model_.ParagraphCount() &&
           rest >= static_cast<long long>(model_.Paragraph(p).size()) + 1) {
        rest -= static_cast<long long>(model_.Paragraph(p).size()) + 2;
        ++p;
        rest = std::max(0LL, rest);
    }
    const int o = static_cast<int>(std::min<long long>(rest, model_.Paragraph(p).size()));
    // The op goes through runEdit to get the scrolling and repainting, and returns 0 so no
    // OnChange is raised. Setting the anchor at the caret leaves an empty selection.
    runEdit([&] {
        model_.SetCaret({p, o});
        model_.SetAnchor(model_.GetParagraphStrNum());
        return 0;
    });
}

// Extends from the caret by n bytes, counting 2 per line end as GetSelStart does. From {0,1} in
// "abc","de": n=4 leaves rest 0 at {1,0}. n=3 gives -1, clamped to 0, also {1,0}. In the last
// paragraph the end is capped at its length.
void TSEdit::SetSelLength(long long n) {
    const StrNum anchor = model_.GetParagraphStrNum();
    StrNum c = anchor;
    long long rest = std::max(0LL, n);
    for (;;) {
        const long long left = static_cast<long long>(model_.Paragraph(c.Index).size()) - c.Offset;
        if (rest <= left || c.Index + 1 >= model_.ParagraphCount()) {
            c.Offset += static_cast<int>(std::min(rest, left));
            break;
        }
        rest -= left + 2;
        c = {c.Index + 1, 0};
        if (rest < 0)
            rest = 0; // inside the break: the start of the next paragraph
    }
    SetSelection(anchor, c);
    ensureCaretVisible();
}

// --- undo journal ------------------------------------------------------------------------------

QString TSEdit::GetSEditURFileName() {
    // Builds the name from hour, minute, second and millisecond without zero padding: 9:05:07.042
    // gives "SEditUR95742.tmp". While that file exists, the millisecond part is counted up. The
    // file itself is not created here.
    const QTime t = QTime::currentTime();
    const QString dir = platform::ProgramFolder::workDir();
    int ms = t.msec();
    QString path;
    do {
        path = dir + QStringLiteral("SEditUR") + QString::number(t.hour()) +
               QString::number(t.minute()) + QString::number(t.second()) + QString::number(ms++) +
               QStringLiteral(".tmp");
    } while (QFile::exists(path));
    return path;
}

// An empty path chooses a new generated name. The journal state and journalTold_ are reset, so a
// failure on the new file is reported again.
void TSEdit::SetURFile(const QString& path) {
    const QString name = path.isEmpty() ? GetSEditURFileName() : QDir::fromNativeSeparators(path);
    editor_.Journal().SetURFile(QFile::encodeName(name).toStdString());
    editor_.Journal().SetURState({});
    journalTold_ = false;
}

QString TSEdit::GetURFile() const {
    return QFile::decodeName(QByteArray::fromStdString(editor_.Journal().GetURFile()));
}

void TSEdit::SetURState(const JournalState& state) {
    editor_.Journal().SetURState(state);
}

// Success is mapped to 1 and failure to -1, so only a real undo raises OnChange and returns true.
bool TSEdit::Undo() {
    return runLongEdit([&] { return editor_.Undo() ? 1 : -1; }) > 0;
}

bool TSEdit::Redo() {
    return runLongEdit([&] { return editor_.Redo() ? 1 : -1; }) > 0;
}

bool TSEdit::ClearUndo() {
    if (editor_.Journal().ClearUndo())
        return true;
    platform::tell(this, QStringLiteral("エラー:ClearUndo"), platform::Severity::Error);
    return false;
}

// Clears the journal at the given file rather than this control's own.
bool TSEdit::ClearUndo(const QString& path) {
    if (UndoJournal::ClearUndo(QFile::encodeName(path).toStdString()))
        return true;
    platform::tell(this, QStringLiteral("エラー:ClearUndo"), platform::Severity::Error);
    return false;
}

// Reports only the first failure until SetURFile resets journalTold_. The signal is sent before
// tellUser, which may hold the box until the current input event has finished.
void TSEdit::journalFailed() {
    if (journalTold_)
        return;
    journalTold_ = true;
    Q_EMIT OnJournalError(this);
    tellUser(QStringLiteral("元に戻すための記録を書き込めません。"
                            "ここまでの操作は元に戻せなくなりました。\n") +
                 GetURFile(),
             platform::Severity::Warning);
}
