#pragma once
// TSEdit, the text editor control shared by the three programs.
//
// The text, its display lines and the caret live in a TextModel (plain C++,
// CP932 bytes); this widget measures through the model's one width function
// (advances of its font, cached per character), paints the rows of the
// model in paintEvent, draws its own blinking caret and reports it to the
// input method. Every change repaints through update() of the rows it
// touched.
//
// Editing goes through a TextEditor over the same model (typing, Enter,
// Delete, Back Space, paste, undo and redo with the journal on disk); the
// widget forwards keys, input-method results, the mouse, the clipboard and
// dropped files to it, repaints what changed and fires the events. The
// widget's own files: TSEditEditing.cpp (operations, selection positions,
// journal), TSEditKeys.cpp, TSEditMouse.cpp, TSEditClipboard.cpp,
// TSEditNotices.cpp (messages to the user, held until an input event is over).
//
// Colours are 0x00BBGGRR values, as the settings and documents store them.

#include "controls/edit/Annotations.h"
#include "controls/edit/StrNum.h"
#include "controls/edit/TextEditor.h"
#include "controls/edit/TextModel.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QRawFont>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VerticalGlyphs;

class TSEdit : public QAbstractScrollArea, private TextModelObserver {
    Q_OBJECT

public:
    using Color = std::uint32_t; ///< 0x00BBGGRR

    explicit TSEdit(QWidget* parent = nullptr);
    ~TSEdit() override;

    /// The model, for readers (counting, searching, printing) and for the
    /// editing layers built on it. Call Refresh() after changing it directly.
    TextModel& Model() { return model_; }
    const TextModel& Model() const { return model_; }

    // --- the whole text ---------------------------------------------------------
    /// Replaces the whole text (CP932, paragraphs ending in CR LF, CR or LF) and repaints.
    void SetText(std::string_view text);
    /// The same without repainting; the flag has no effect.
    void SetTextEx(std::string_view text, bool flag = false);
    /// All paragraphs, each followed by CR LF (without a composition in progress).
    std::string GetText() const;
    /// Whether an input-method composition is shown in the text.
    bool IsComposing() const { return composition_.active; }
    /// Reads a CP932 text file (into an empty control as SetText, else
    /// pasted at the caret). False when the file cannot be read.
    bool LoadFromFile(const QString& path);
    /// Writes the text. False when the file cannot be written.
    bool SaveToFile(const QString& path);
    void SetParagraphList(const std::vector<ParagraphEntry>& list, bool repaint,
                          bool clearAnnotations = true);
    void NoRepaintClear();
    int InsertParagraph(std::string_view text);
    int DeleteParagraph();
    bool GetFlagTitle(int paragraph) const { return model_.GetFlagTitle(paragraph); }
    /// Repaints everything after the model was changed directly.
    void Refresh();
    /// Replaces one paragraph's text, rebreaks only that paragraph and
    /// repaints only the rows that changed (all rows below it when its line
    /// count changed). The building block of typing.
    void SetParagraphText(int paragraph, std::string text);
    PListView GetPList() const { return model_.GetPList(); }
    LinesView GetLines() const { return model_.GetLines(); }

    // --- positions ------------------------------------------------------------------
    StrNum GetParagraphStrNum() const { return model_.GetParagraphStrNum(); }
    StrNum GetLineStrNum() const { return model_.GetLineStrNum(); }
    int GetParagraphIndex() const { return model_.GetParagraphIndex(); }
    int GetLineIndex() const { return model_.GetLineIndex(); }
    void PStr_LStr(StrNum par, StrNum& line) const { line = model_.PStr_LStr(par); }
    void LStr_PStr() { model_.LStr_PStr(); }
    void SetStrNumParams(int pi, int po, int li, int lo) { model_.SetStrNumParams(pi, po, li, lo); }
    QString GetStrNumCaption() const { return QString::fromStdString(model_.GetStrNumCaption()); }
    /// Top-left of the caret for a display-line position, in viewport pixels.
    QPoint GetCaretPoint(StrNum line) const;
    /// The caret rectangle in viewport pixels.
    QRect CaretRect() const;
    void SetFirstLine(int n);
    int GetFirstLine() const { return firstLine_; }
    void SetFirstParagraph(int p);

    // --- selection (painting side; the editing layer sets it) -------------------------
    /// Sets anchor and caret (paragraph positions) and shows the selection.
    /// When only the caret moved, only the rows between its old and new
    /// place are repainted.
    void SetSelection(StrNum anchorPar, StrNum caretPar);
    /// Removes the selection (the text stays).
    void OffSel();
    bool HasSelection() const { return model_.HasSelection(); }
    /// Ordered selection ends in display-line form.
    void SelectionLines(StrNum& start, StrNum& end) const;
    /// Selects bytes [start, end) of a paragraph (a found range).
    void SelectPStr(int paragraph, int start, int end);
    /// Start of the selection in text order (the caret without one), as a
    /// 0-based byte position in GetText(): every paragraph break counts two.
    long long GetSelStart() const;
    /// Moves the caret to a GetSelStart() position and removes the
    /// selection; a position inside a paragraph break goes to the start of
    /// the next paragraph.
    void SetSelStart(long long position);
    /// Bytes of GetSelText(), paragraph breaks counting two.
    long long GetSelLength() const { return editor_.GetSelLength(); }
    /// Selects n bytes from the caret on, counted as GetSelLength counts.
    void SetSelLength(long long n);

    // --- editing (each fires OnChange when it changed the text) --------------------
    /// The editing layer, for operations without the widget's events.
    TextEditor& Editor() { return editor_; }
    /// Inserts CP932 text at the caret (text with line breaks is pasted).
    int AddInput(std::string_view text);
    int AddParagraph();
    int DellKeyPress();
    int BackKeyPress();
    int ClearSelection(bool showMessage);
    int Paste(std::string_view text);
    /// Replaces the selection (or inserts at the caret).
    int SetSelText(std::string_view text);
    /// Replaces ranges of the text by one text as one undo step (find and
    /// replace); see TextEditor::ReplaceRanges.
    int ReplaceRanges(const std::vector<TextEditor::Range>& ranges, std::string_view text);
    /// The selected text, paragraphs joined with CR LF; "" without a selection.
    std::string GetSelText() const { return editor_.GetSelText(); }
    void SelectAll();
    /// Selects the clause at 0-based byte offset of a display line; returns its text.
    std::string SelectClause(int line, int offset);
    /// Fires OnLink with the selection, or with the clause at the caret.
    void LinkTo();

    // --- clipboard and dropped files --------------------------------------------------
    /// Puts the selected text on the clipboard and removes the selection.
    bool CopyToClipboard();
    /// Puts the selected text on the clipboard, then deletes it.
    bool CutToClipboard();
    /// Pastes the clipboard's plain text at the caret; characters CP932
    /// cannot hold become "〓" and the user is told once.
    bool PasteFromClipboard();
    /// Whether the clipboard holds plain text.
    bool CanPaste() const;
    /// Takes in files dropped on the control: one ".txt" or ".TXT" file is
    /// pasted at the caret. Returns whether the text changed.
    bool DropFiles(const QStringList& paths);

    // --- undo journal ------------------------------------------------------------------
    /// Switches to another journal file (full path). Neither file is
    /// touched; give the journal's numbers back with SetURState. An empty
    /// path makes a new name in the working folder. A control that was never
    /// given one names its own journal with its first edit (GetURFile() is
    /// "" until then).
    void SetURFile(const QString& path);
    QString GetURFile() const;
    JournalState GetURState() const { return editor_.Journal().GetURState(); }
    void SetURState(const JournalState& state);
    /// The same as SetURState, under the name the main window knows it by.
    void SetURParam(const JournalState& state) { SetURState(state); }
    int GetUFileReadPos() const { return GetURState().UFileReadPos; }
    int GetRFileReadPos() const { return GetURState().RFileReadPos; }
    int GetUndoCount() const { return editor_.Journal().GetUndoCount(); }
    int GetRedoCount() const { return editor_.Journal().GetRedoCount(); }
    /// One user-level step back or forward; false when nothing was done.
    bool Undo();
    bool Redo();
    /// Deletes the journal file and empties the history; shows
    /// "エラー:ClearUndo" when an existing file could not be deleted.
    bool ClearUndo();
    /// Deletes a named journal file, changing nothing else.
    bool ClearUndo(const QString& path);
    /// A name for a new journal: SEditUR followed by the time, in the
    /// working folder.
    static QString GetSEditURFileName();

    // --- layout queries ---------------------------------------------------------------
    int GetArea(bool vertical) const { return vertical ? areaHeight() : areaWidth(); }
    int GetLineNum(bool vertical) const;
    int GetLineNumber() const;
    void SetLineNumber(int n);
    int GetCharacterNumber() const;
    void SetCharacterNumber(int n);
    bool GetScrBar(bool vertical) const;
    /// Width and height of the first length bytes of text in the current font.
    QSize GetTextHW(std::string_view text, int length) const;

    // --- properties -------------------------------------------------------------------
    void SetReadOnly(bool on);
    bool GetReadOnly() const { return readOnly_; }
    void SetVerticalEdit(bool on);
    bool GetVerticalEdit() const { return vertical_; }
    void SetMargin(int v);
    int GetMargin() const { return margin_; }
    void SetEndMargin(int v);
    int GetEndMargin() const { return endMargin_; }
    void SetLineGap(int v);
    int GetLineGap() const { return lineGap_; }
    void SetCharacterExtra(int v);
    int GetCharacterExtra() const { return model_.GetCharacterExtra(); }
    /// CP932 character strings; the lines are rebroken at the next relayout.
    void SetForbiddenLineTop(std::string_view chars) { model_.SetForbiddenLineTop(chars); }
    void SetForbiddenLineBottom(std::string_view chars) { model_.SetForbiddenLineBottom(chars); }
    std::string GetForbiddenLineTop() const { return model_.GetForbiddenLineTop(); }
    std::string GetForbiddenLineBottom() const { return model_.GetForbiddenLineBottom(); }
    void SetCaretWeight(short v);
    short GetCaretWeight() const { return caretWeight_; }
    void SetLineSelect(bool on) { lineSelect_ = on; }
    bool GetLineSelect() const { return lineSelect_; }
    void SetTateNakaYoko(int v);
    int GetTateNakaYoko() const { return tateNakaYoko_; }
    void SetPosToStrNumMode(int v);
    int GetPosToStrNumMode() const { return posToStrNumMode_; }
    void SetWheelGap(int v);
    int GetWheelGap() const { return wheelGap_; }

    void SetColor(Color c);
    Color GetColor() const { return color_; }
    void SetFontColor(Color c);
    Color GetFontColor() const { return fontColor_; }
    void SetSelColor(Color c);
    Color GetSelColor() const { return selColor_; }
    void SetSelBkColor(Color c);
    Color GetSelBkColor() const { return selBkColor_; }
    void SetEOLColor(Color c);
    Color GetEOLColor() const { return eolColor_; }
    void SetTitleColor(Color c);
    Color GetTitleColor() const { return titleColor_; }

    void SetCompositionFont(const QFont& f) { compositionFont_ = f; }
    QFont GetCompositionFont() const { return compositionFont_; }
    void SetCompositionClauseFont(const QFont& f) { compositionClauseFont_ = f; }
    QFont GetCompositionClauseFont() const { return compositionClauseFont_; }
    void SetCompositionColor(Color c) { compositionColor_ = c; }
    Color GetCompositionColor() const { return compositionColor_; }
    void SetCompositionClauseColor(Color c) { compositionClauseColor_ = c; }
    Color GetCompositionClauseColor() const { return compositionClauseColor_; }
    /// Text colours of the composition and of the clause being converted.
    void SetCompositionFontColor(Color c) { compositionFontColor_ = c; }
    Color GetCompositionFontColor() const { return compositionFontColor_; }
    void SetCompositionClauseFontColor(Color c) { compositionClauseFontColor_ = c; }
    Color GetCompositionClauseFontColor() const { return compositionClauseFontColor_; }

    void SetProgressBar(bool on);
    bool GetProgressBar() const { return progressBar_; }
    void SetProgressHeight(short v);
    short GetProgressHeight() const { return progressHeight_; }
    void SetProgressColor(Color c) { progressColor_ = c; }
    Color GetProgressColor() const { return progressColor_; }
    void SetProgressBkColor(Color c) { progressBkColor_ = c; }
    Color GetProgressBkColor() const { return progressBkColor_; }

    /// Annotation mode: annotations are drawn, RubyOn and RubyOff work and
    /// notation is read on load, paste and drop only while it is on (edits
    /// keep annotations in step either way).
    void SetRuby(bool on);
    bool GetRuby() const { return ruby_; }
    void SetRubyFileMode(bool on) { rubyFileMode_ = on; }
    bool GetRubyFileMode() const { return rubyFileMode_; }
    /// 1..31 bytes (the record's text field holds 31); values <= 0 are ignored.
    void SetRubyLenLimit(int v);
    int GetRubyLenLimit() const { return rubyLenLimit_; }
    void SetRubyMargin(int v);
    int GetRubyMargin() const { return rubyMargin_; }
    void SetRubyFontHeight(int v);
    int GetRubyFontHeight() const { return rubyFontHeight_; }
    void SetRubyColor(Color c) {
        rubyColor_ = c;
        viewport()->update();
    }
    Color GetRubyColor() const { return rubyColor_; }
    /// A template of three bytes or fewer sets the default `<r"0>`.
    void SetRubyDiv(std::string_view div);
    std::string GetRubyDiv() const { return rubyDiv_; }

    // --- annotations (ruby, emphasis dots, sticky notes) --------------------------
    const Annotations& GetAnnotations() const { return annotations_; }
    /// Annotates the selection with text (the user's command): refused with
    /// a message across paragraphs, over the length limit or over another
    /// annotation. Returns whether one was added.
    bool RubyOn(std::string_view text);
    /// Removes, after the user confirmed it, an annotation of the caret's
    /// paragraph that covers the selection (or the caret). An empty question
    /// asks "このルビを削除しますか？". Returns whether one was removed.
    bool RubyOff(const QString& question);
    void RubyClear();
    int GetRubyCount() const { return annotations_.GetRubyCount(); }
    /// Display line and offset in it of annotation i's base start.
    int GetRubyLIndex(int i) const { return annotations_.LinePosition(i).Index; }
    int GetRubyLStart(int i) const { return annotations_.LinePosition(i).Offset; }
    int GetRubyBLen(int i) const;
    int GetRubyRLen(int i) const { return annotations_.Record(i).TextLen; }
    std::string GetRubyStr(int i) const { return annotations_.Record(i).text(); }
    int GetRubyFindNum(std::string_view text, bool byKind) const {
        return annotations_.List().GetRubyFindNum(text, byKind);
    }
    int GetRubyFindPos(std::string_view text, int n, int* start, int* end, bool byKind) const {
        return annotations_.List().GetRubyFindPos(text, n, start, end, byKind);
    }
    /// Selects the first sticky note that starts on display line `line`.
    bool GetPostIt_Line(int line);

    /// The whole text with the annotations written as inline notation.
    std::string GetRubyText() const;
    /// The paragraphs with notation, one string per paragraph.
    std::vector<std::string> GetRubyList() const;
    /// Paragraph p as GetRubyList gives it, without copying a paragraph
    /// that has no annotations: the view is of the text itself, or of
    /// scratch, which then holds the paragraph with its notation. The view
    /// lasts until the text or scratch changes.
    std::string_view GetRubyParagraph(int p, std::string& scratch) const;
    /// Loads lines holding inline notation (each line one paragraph; title
    /// flags come along): the notation becomes annotations. Malformed
    /// notation is told and stays as text.
    void SetRubyList(const std::vector<ParagraphEntry>& lines, bool repaint);
    /// Writes the annotations as a side file (aside, then renamed). False,
    /// and the old file kept, when it cannot be written.
    bool RubySaveToFile(const QString& path);
    /// Replaces the annotations by those of a side file; with journal each
    /// one is recorded so undo takes it away again. Records that do not fit
    /// the text are dropped. False (nothing changed) when the file cannot
    /// be read or is damaged.
    bool RubyLoadFromFile(const QString& path, bool journal);
    /// Replaces the annotations by records kept in memory (a load: no
    /// journal). Records that do not fit the text are dropped; returns how many.
    int SetRubyRecords(std::vector<TRubyStruct> records);
    /// Pastes text with inline notation at the caret: with the annotation
    /// mode on, the notation becomes annotations placed from the caret.
    int PasteNotation(std::string_view text);

    /// The filled part of the progress bar: along the bottom edge of the
    /// client area, inset 3 pixels at top and bottom of the strip, as wide
    /// as step / maximum of the client width.
    static QRect ProgressBarRect(const QSize& client, int progressHeight, int step, int maximum);

    /// The default face and size of a new control.
    static QFont defaultFont();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize sizeHint() const override { return {100, 150}; }

Q_SIGNALS:
    /// After every operation that changed the text.
    void OnChange(TSEdit* sender);
    /// When a selection is established, changed or removed.
    void OnSelectionChange(TSEdit* sender);
    /// After the caret moved by keyboard or mouse.
    void OnStrNumChange(TSEdit* sender);
    /// Asked to follow a link, with the selected text or the clause at the caret.
    void OnLink(TSEdit* sender, const std::string& Target);
    /// A journal record could not be written: the undo history was dropped.
    /// Fired (and the user told) once per journal file.
    void OnJournalError(TSEdit* sender);
    /// After a key was handled (not one the input method took while it
    /// composed), so the owner sees the text as the key left it.
    void OnKeyDown(TSEdit* sender, int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void handleKey(QKeyEvent* event);
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void TextReset() override;
    void ParagraphRebroken(int p, int oldCount, int newCount) override;
    void ParagraphsInserted(int first, int count) override;
    void ParagraphsRemoved(int first, int count) override;

    // editing through the widget
    /// Runs an editing operation: repaints what it changed, keeps the caret
    /// in view and fires the events. Returns the operation's result.
    int runEdit(const std::function<int()>& op);
    /// runEdit for an operation that may insert many paragraphs (paste,
    /// undo, redo): the hourglass, and the progress bar once it takes long.
    int runLongEdit(const std::function<int()>& op);
    void markDirty(int firstLine, int lastLine);
    void typeText(const QString& text);
    std::string toCp932Told(const QString& text);
    void journalFailed();

    // Messages to the user (TSEditNotices.cpp). One raised while an
    // input-method, key or focus-out event is handled is shown after the
    // event: a modal box inside it would let the input method deliver its
    // text again into the box's event loop. Substitutions of one burst of
    // such events are told in one message.
    void tellUser(const QString& text, platform::Severity severity);
    void noteSubstituted(const platform::EncodeResult& r);
    void showOrQueueNotices(bool retry = false);
    void queueNotices(bool retry);
    void showNotices();
    // While one of the editor's boxes is open, input-method and key events
    // that reach the editor are not the user's and are dropped.
    struct Notices {
        int inputDepth = 0;  // input-method, key and focus-out events being handled
        bool open = false;   // a box of the editor is showing
        bool queued = false; // showNotices is due after the current event
        int substituted = 0; // characters made "〓" and not yet told
        QString firstSubstituted;
        std::vector<std::pair<QString, platform::Severity>> pending;
    } notices_;
    /// Counts an input event being handled for the time of a scope.
    class InputScope {
    public:
        explicit InputScope(Notices& n) : n_(n) { ++n_.inputDepth; }
        ~InputScope() { --n_.inputDepth; }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        Notices& n_;
    };
    bool arrowKey(int key, bool shift);
    void pageKey(bool down, bool shift);
    void moveCaretBy(const std::function<void()>& move, bool shift);
    int alongLine(const QPoint& pos) const;
    StrNum hitLine(const QPoint& pos, int mode) const;
    /// After the page scrolled from oldTop, the caret keeps its place on
    /// the screen and so moves in the text (not while text is selected).
    void caretFollowsPage(int oldTop);

    void FontChange();
    /// Gives the model the advances of the current direction: horizontal
    /// advances of the font, or the column steps of the vertical glyphs.
    void applyMeasure();
    int areaWidth() const;
    int areaHeight() const;
    void relayout(bool force);
    void afterLoad(bool repaint);
    void updateScrollBar();
    void ensureCaretVisible();
    int linesPerPage() const { return GetLineNum(vertical_); }
    int charHeight() const { return charHeight_; }
    void updateRows(int firstLine, int lastLine);
    void updateCaret();
    void restartBlink();

    // painting
    // Colour modes: each drawing step takes its background and text colour from one.
    enum Mode {
        Normal = 0,       ///< control colour, font colour
        Composition = 1,  ///< CompositionColor, font colour
        Clause = 2,       ///< CompositionClauseColor, font colour
        Selected = 9,     ///< SelBkColor, SelColor
        TitleMode = 10,   ///< TitleColor, control colour
        RubyMode = 11,    ///< control colour, RubyColor
        Eol = -1,         ///< control colour, EOLColor
        Invisible = -2,   ///< control colour on control colour
        EolSelected = -9, ///< SelBkColor, EOLColor
    };
    QColor background(int mode) const;
    QColor foreground(int mode) const;
    int drawRun(QPainter& p, std::string_view bytes, int x, int y, int mode) const;
    void drawGlyphs(QPainter& p, std::string_view bytes, int x, int baseline,
                    const QColor& color) const;
    void paintLine(QPainter& p, int line, int y, bool eofHere) const;
    /// The selected bytes [a, b) of display line i and whether its
    /// paragraph break is selected.
    void lineSelection(int i, const DisplayLine& l, int& a, int& b, bool& markSelected) const;
    // vertical writing: display lines are columns from right to left
    // (the control's width: a hidden control's viewport keeps a stale size)
    int columnRight(int line) const {
        return width() - rubyRoom() - (line - firstLine_) * lineGap_;
    }
    /// Room before the first visible line (above the first row, right of the
    /// first column) where that line's annotations stand while the
    /// annotation mode is on.
    int rubyRoom() const { return ruby_ ? std::max(0, rubyMargin_) : 0; }
    void drawColumnGlyphs(QPainter& p, std::string_view bytes, int right, int y,
                          const QColor& color) const;
    void drawUprightRun(QPainter& p, std::string_view run, int right, int top, int cell,
                        const QRect& clip, const QColor& color) const;
    int drawLineColumn(QPainter& p, const DisplayLine& l, int a, int b, int right, int top,
                       const QColor& color) const;
    int drawRunV(QPainter& p, const DisplayLine& l, int a, int b, int right, int mode) const;
    int drawMarkV(QPainter& p, std::string_view bytes, int right, int y, int mode) const;
    void paintColumn(QPainter& p, int line, int right, bool eofHere) const;
    void paintVertical(QPainter& p, const QRect& r) const;
    void paintProgress(QPainter& p) const;
    // input-method composition
    bool startComposition();
    void updateComposition(const std::string& text, int cursor, int clauseStart, int clauseEnd);
    /// Puts the paragraph back as it was before the composition.
    void endComposition();
    /// Asks the input method for the result when the focus leaves.
    void completeComposition();
    void showComposedParagraph(int paragraph, std::string text, int caret);
    void paintComposition(QPainter& p, int line, int origin) const;
    // annotations
    QFont rubyFont() const;
    void rubyFontChanged();
    void paintAnnotations(QPainter& p, const QRect& r) const;
    /// Draws annotation i, whose base starts at display-line position at.
    void paintAnnotation(QPainter& p, int i, StrNum at) const;
    /// Where annotation marks of display-line position `at` begin: the
    /// caret point, or the start of the next line for a line's very end.
    QPoint annotationStart(StrNum at) const;
    /// The notation of the selection: its text with the annotations that
    /// lie wholly inside it.
    std::string selectionNotation() const;
    void tellMalformed(const QString& message);
    /// Mends broken lead bytes of a text from a file or a drop; true when
    /// there were any (tellMended then says how many).
    bool mendOutsideText(std::string& text);
    void tellMended();
    int mendedCount_ = 0;
    unsigned mendedFirst_ = 0;
    QRect progressRect() const;
    void progressStep(int done, int total);

    TextModel model_;
    QFont font_;
    QRawFont rawFont_;
    int ascent_ = 0;
    int charHeight_ = 16;
    // Glyphs of the font for columns; shared with the model's measure.
    std::shared_ptr<const VerticalGlyphs> vglyphs_;

    int firstLine_ = 0;
    bool laidOut_ = false;
    bool busy_ = false;

    TextEditor editor_{model_};
    // The composition shown in the caret's paragraph: the paragraph as it
    // was (snapshot), where the composition begins, its CP932 text and the
    // converting clause within it (bytes).
    struct CompositionState {
        bool active = false;
        int paragraph = 0;
        int start = 0;
        std::string snapshot;
        std::string text;
        int clauseStart = 0;
        int clauseEnd = 0;
        QString preedit; // the composition as the input method gave it
    } composition_;
    // The composition taken as the result when the focus left before the
    // input method's commit came back; a late commit of it is not typed again.
    QString takenAtFocusOut_;
    Annotations annotations_{editor_};
    QFont rubyFont_;
    QRawFont rubyRaw_;
    int rubyAscent_ = 0;
    std::shared_ptr<const VerticalGlyphs> rubyVglyphs_;
    int dirtyFirst_ = -1; // display lines to repaint after an edit
    int dirtyLast_ = -1;
    bool journalTold_ = false;
    bool completing_ = false; // a line-select press or double-click awaits its release
    QPoint pressPoint_;
    int wheelRest_ = 0; // wheel delta not yet worth a notch

    bool readOnly_ = false;
    bool vertical_ = false;
    int margin_ = 10;
    int endMargin_ = 10;
    int lineGap_ = 20;
    short caretWeight_ = 2;
    bool lineSelect_ = true;
    int tateNakaYoko_ = 2;
    int posToStrNumMode_ = 0;
    int wheelGap_ = 2;

    Color color_ = 0xFFFFFF;
    Color fontColor_ = 0x000000;
    Color selColor_ = 0xC0C0C0;
    Color selBkColor_ = 0x800000;
    Color eolColor_ = 0xFFFF00;
    Color titleColor_ = 0x008080;
    QFont compositionFont_;
    QFont compositionClauseFont_;
    Color compositionColor_ = 0xC0C0C0;
    Color compositionClauseColor_ = 0xFFFF00;
    Color compositionFontColor_ = 0x000000;
    Color compositionClauseFontColor_ = 0x000000;
    bool progressBar_ = true;
    short progressHeight_ = 10;
    Color progressColor_ = 0xFFFFFF;
    Color progressBkColor_ = 0xC0C0C0;
    bool ruby_ = false;
    bool rubyFileMode_ = true;
    int rubyLenLimit_ = 30;
    int rubyMargin_ = 7;
    int rubyFontHeight_ = 8;
    Color rubyColor_ = 0x0000FF;
    std::string rubyDiv_ = "<r\"0>";

    // caret blinking
    QBasicTimer blink_;
    bool caretOn_ = false;

    // progress bar of a long relayout
    bool relayoutActive_ = false;
    int progressDone_ = 0;
    int progressTotal_ = 0;
    int progressPainted_ = -1;
    QElapsedTimer progressClock_;
};
