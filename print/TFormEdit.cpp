/*
 * An edit window that loads one document of the owner's list into a TSEdit set up with the layout
 * engine's direction, font, gaps, upright runs and kinsoku strings, so that its lines break as on
 * the pages. The document is held by key_, and the editor's text and annotation records are
 * compared with a snapshot taken at loading or writing back to tell whether edits are pending.
 * Opening another document, stepping and closing all pass through confirmLeave first. The editor's
 * extent along its lines is set by hand from the engine's line length, and each resize of the
 * client refits it. The line-crossing search keeps its place in crossFound_ and crossTop_, and any
 * text change or direction toggle resets that place.
 */
#include "TFormEdit.h"

#include "TFormFolioset.h"

#include "controls/TSEdit.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>
#include <functional>

namespace print {
namespace {

const QString kLeaveQuestion =
    QStringLiteral("編集内容がデータに再設定されていません.\r\n再設定しますか？");
const QString kDocumentGone =
    QStringLiteral("編集中のデータは削除されています.\r\nデータテキストを再設定できません.");

} // namespace

// Qt::Window makes this a separate top-level window even though owner is its parent.
TFormEdit::TFormEdit(TFormFolioset& owner) : QMainWindow(&owner, Qt::Window), owner_(owner) {
    setObjectName(QStringLiteral("FormEdit"));
    setWindowTitle(QStringLiteral("Folioset編集ウインドウ"));
    // The editor is placed by hand: its extent along the lines is fixed.
    client_ = new QWidget(this);
    client_->installEventFilter(this);
    setCentralWidget(client_);
    edit_ = new TSEdit(client_);
    edit_->setObjectName(QStringLiteral("SEditText"));
    edit_->SetRuby(true);
    // Any change to the text sends the next crossing check back to the first annotation, since
    // annotation indices and lines may have moved.
    connect(edit_, &TSEdit::OnChange, this, [this] { crossFound_ = -1; });
    title_ = new QLabel(this);
    statusBar()->addWidget(title_);
    createMenus();
    resize(640, 560);
}

TFormEdit::~TFormEdit() {
    // The journal of the last document goes with the window.
    edit_->ClearUndo();
}

// Each command becomes one QAction found later by its object name; an entry whose name is null
// becomes a separator.
void TFormEdit::createMenus() {
    struct Command {
        const char* name;
        const char* caption;
        QKeySequence keys;
        std::function<void()> run;
    };
    const auto ctrl = [](char c) { return QKeySequence(Qt::CTRL | Qt::Key(c)); };
    const auto add = [this](QMenu* menu, std::initializer_list<Command> commands) {
        for (const Command& c : commands) {
            if (c.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            auto* a = new QAction(QString::fromUtf8(c.caption), this);
            a->setObjectName(QString::fromLatin1(c.name));
            a->setShortcut(c.keys);
            connect(a, &QAction::triggered, this, c.run);
            menu->addAction(a);
        }
    };
    add(menuBar()->addMenu(QStringLiteral("データ(&D)")),
        {
            {"EditNextData", "次のデータ(&N)", ctrl('N'), [this] { NextDataExecute(); }},
            {"EditPrevData", "前のデータ(&P)", ctrl('P'), [this] { PrevDataExecute(); }},
            {"EditResetText", "データテキスト再設定", ctrl('S'),
             [this] { ResetDataTextExecute(); }},
            {nullptr, nullptr, {}, {}},
            {"EditClose", "終了", {}, [this] { close(); }},
        });
    add(menuBar()->addMenu(QStringLiteral("編集(&E)")),
        {
            {"EditUndo", "元に戻す(&U)", ctrl('Z'), [this] { edit_->Undo(); }},
            {"EditRedo", "やりなおし(&R)", ctrl('Y'), [this] { edit_->Redo(); }},
            {nullptr, nullptr, {}, {}},
            {"EditCut", "切り取り(&T)", ctrl('X'), [this] { edit_->CutToClipboard(); }},
            {"EditCopy", "コピー(&C)", ctrl('C'), [this] { edit_->CopyToClipboard(); }},
            {"EditPaste", "貼り付け(&P)", ctrl('V'), [this] { edit_->PasteFromClipboard(); }},
            {nullptr, nullptr, {}, {}},
            {"EditSelAll", "すべて選択(&A)", ctrl('A'), [this] { edit_->SelectAll(); }},
        });
    QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    add(tools, {
                   {"EditRubyOn", "ルビふり(&N)", {}, [this] { RubyOnExecute(); }},
                   {"EditRubyOff", "ルビとり(&F)", {}, [this] { RubyOffExecute(); }},
                   {nullptr, nullptr, {}, {}},
                   {"EditVertical", "縦書き(&V)", {}, [this] { VerticalEditExecute(); }},
                   {nullptr, nullptr, {}, {}},
                   {"EditRubyCross", "ルビ・傍点の行またぎチェック", ctrl('R'),
                    [this] { RubyCrossCheckExecute(); }},
               });
    // Looked up by name once the menus exist; the check mark then follows the editor's direction.
    vertical_ = action(QStringLiteral("EditVertical"));
    vertical_->setCheckable(true);
}

QAction* TFormEdit::action(const QString& name) const {
    return findChild<QAction*>(name);
}

int TFormEdit::documentIndex() const {
    return owner_.documentByKey(key_);
}

// With no document bound (key_ 0, as after closing) nothing counts as modified; otherwise any
// difference in text or annotation records does.
bool TFormEdit::isModified() const {
    return key_ != 0 &&
           (edit_->GetAnnotations().Records() != loadedRubies_ || edit_->GetText() != loadedText_);
}

// Yes returns the write-back's result, so a deleted document keeps the user where they are; Cancel
// or dismissing the box also stays.
bool TFormEdit::confirmLeave() {
    if (!isModified())
        return true;
    switch (platform::ask(this, {kLeaveQuestion, windowTitle(), platform::Buttons::YesNoCancel,
                                 platform::Severity::Question})) {
    case platform::Answer::Yes:
        return ResetDataTextExecute();
    case platform::Answer::No:
        return true;
    default:
        return false;
    }
}

bool TFormEdit::ShowEdit(int document) {
    if (document < 0 || document >= static_cast<int>(owner_.documents().size()))
        return false;
    // Only a visible window on the same document skips reloading; a hidden one is loaded afresh.
    if (isVisible() && documentIndex() == document) {
        // Already shown: opening again keeps the edits.
        activateWindow();
        return true;
    }
    if (!confirmLeave())
        return false;
    // The old text is emptied before the new format is applied, and the document is loaded only
    // after it, so that openSize can use the along_ value applyFormat sets.
    edit_->SetTextEx("");
    applyFormat();
    loadDocument(document);
    openSize();
    show();
    activateWindow();
    return true;
}

void TFormEdit::applyFormat() {
    const SheetLayout& layout = owner_.sheetLayout();
    const LayoutEngine& eng = layout.Eng;
    vertical_->setChecked(eng.GetVerticalEdit());
    edit_->SetVerticalEdit(eng.GetVerticalEdit());
    // The engine's own font, gaps and upright runs, so that the editor
    // measures every character as the pages do.
    edit_->setFont(eng.Font());
    edit_->SetLineGap(eng.GetLineGap());
    edit_->SetCharacterExtra(eng.GetCharacterExtra());
    edit_->SetTateNakaYoko(eng.GetTateNakaYoko());
    // An empty kinsoku string leaves the editor's current set as it is rather than clearing it.
    if (!layout.Sheet.ForbiddenLT.empty())
        edit_->SetForbiddenLineTop(layout.Sheet.ForbiddenLT);
    if (!layout.Sheet.ForbiddenLB.empty())
        edit_->SetForbiddenLineBottom(layout.Sheet.ForbiddenLB);
    // Kept for openSize and editorAlong, which size the editor from it.
    along_ = eng.LineLength();
}

void TFormEdit::loadDocument(int document) {
    const PrintData& d = owner_.documents()[static_cast<std::size_t>(document)];
    // The key rather than the index binds the window, so a reordered list still finds this
    // document.
    key_ = owner_.documentKey(document);
    // The history of the document left behind does not apply to this one.
    edit_->ClearUndo();
    edit_->SetTextEx(d.Text);
    edit_->SetRubyRecords(d.SourceRubies);
    edit_->SetFirstLine(0);
    edit_->Refresh();
    // The snapshot is read back from the editor rather than copied from d.Text, so anything the
    // editor changes while loading does not count as an edit.
    loadedText_ = edit_->GetText();
    loadedRubies_ = edit_->GetAnnotations().Records();
    title_->setText(platform::toUnicode(d.Title));
    crossFound_ = -1;
}

// Example with 5 documents: at 2 and delta 1 gives to 3 and loads index 3. If the bound document
// was deleted (at -1), delta is ignored and the main window's current document, clamped into 0..4,
// is loaded.
bool TFormEdit::stepDocument(int delta) {
    const int count = static_cast<int>(owner_.documents().size());
    const int at = documentIndex();
    // A deleted document has no neighbours: the main window's current one
    // is taken instead.
    const int to = at < 0 ? std::clamp(owner_.currentDocument(), 0, count - 1) : at + delta;
    if (to < 0 || to >= count || !confirmLeave())
        return false;
    // Writing back does not move documents, but find the target again.
    loadDocument(at < 0 ? to : documentIndex() + delta);
    return true;
}

bool TFormEdit::NextDataExecute() {
    return stepDocument(1);
}

bool TFormEdit::PrevDataExecute() {
    return stepDocument(-1);
}

// The snapshot is updated only after a successful write-back, so a refused write leaves isModified
// true.
bool TFormEdit::ResetDataTextExecute() {
    std::string text = edit_->GetText();
    std::vector<TRubyStruct> rubies = edit_->GetAnnotations().Records();
    if (!owner_.writeBackDocument(key_, text, rubies)) {
        platform::tell(this, kDocumentGone, platform::Severity::Warning);
        return false;
    }
    loadedText_ = std::move(text);
    loadedRubies_ = std::move(rubies);
    return true;
}

bool TFormEdit::RubyOnExecute() {
    QString ruby;
    // A cancelled box gives an empty ruby, which is still passed to RubyOn.
    if (!platform::inputBox(this, QStringLiteral("ルビ"),
                            QStringLiteral("ルビとなる文字を入力してください."), &ruby))
        ruby.clear();
    return edit_->RubyOn(platform::toCp932(ruby));
}

bool TFormEdit::RubyOffExecute() {
    return edit_->RubyOff(QString());
}

// Only the editor's direction changes, not the print format's; openSize then re-sizes along the
// new axis.
void TFormEdit::VerticalEditExecute() {
    edit_->SetVerticalEdit(!edit_->GetVerticalEdit());
    vertical_->setChecked(edit_->GetVerticalEdit());
    crossFound_ = -1;
    openSize();
}

bool TFormEdit::RubyCrossCheckExecute() {
    const int first = edit_->GetFirstLine();
    // Again from where the last search left the editor: on after the
    // annotation it found, not that one again.
    const int from = crossFound_ >= 0 && first == crossTop_ ? crossFound_ + 1 : 0;
    const TextModel& model = edit_->Model();
    for (int i = from; i < edit_->GetRubyCount(); ++i) {
        int line = edit_->GetRubyLIndex(i);
        int start = edit_->GetRubyLStart(i);
        if (line >= model.LineCount())
            continue;
        // A base that starts at a wrap is reported at the end of the line
        // before; it stands at the start of the next one, as on the pages.
        const DisplayLine at = model.Line(line);
        if (start >= at.Length() && !at.ParagraphEnd && line + 1 < model.LineCount())
            ++line, start = 0;
        // Annotations above the editor's first line are skipped, so the search runs from the top
        // line shown downward.
        if (line < first)
            continue;
        // Example: a line of 20 characters with start 18 and a base of 3 needs 21, so the base
        // crosses into the next line.
        if (model.Line(line).Length() < start + edit_->GetRubyBLen(i)) {
            // One line before the hit is kept in view, floored at 0.
            edit_->SetFirstLine(std::max(0, line - 1));
            crossFound_ = i;
            crossTop_ = edit_->GetFirstLine();
            return true;
        }
    }
    return false;
}

// Example: along_ 600, editor width 640 and area 610 give room 30 and 630 in all; an area larger
// than the extent gives room 0 and just along_.
int TFormEdit::editorAlong() const {
    const bool v = edit_->GetVerticalEdit();
    // The editor's room outside its lines (margins, scroll bar) is its
    // extent less its area; the area has a floor for very small controls.
    const int extent = v ? edit_->height() : edit_->width();
    const int room = extent - edit_->GetArea(v);
    return along_ + std::max(0, room);
}

void TFormEdit::openSize() {
    const bool v = edit_->GetVerticalEdit();
    // The editor is first made at least along_ long, so that editorAlong measures its room at a
    // realistic extent.
    if ((v ? edit_->height() : edit_->width()) < along_)
        edit_->resize(v ? QSize(edit_->width(), along_) : QSize(along_, edit_->height()));
    const int along = editorAlong();
    if (layout() != nullptr)
        layout()->activate(); // the menu and status bars take their room
    // extra is what the window adds around the client: frame, menu bar and status bar.
    const QSize extra = size() - client_->size();
    // The extent across the lines keeps the client's size with a floor of 320.
    const QSize client = v ? QSize(std::max(client_->width(), 320), along)
                           : QSize(along, std::max(client_->height(), 320));
    resize(client + extra);
    fitEditor();
}

// The editor sits at the client's origin, fixed along the lines and filling the client across
// them.
void TFormEdit::fitEditor() {
    const bool v = edit_->GetVerticalEdit();
    const int along = editorAlong();
    const QSize c = client_->size();
    edit_->setGeometry(0, 0, v ? c.width() : along, v ? along : c.height());
    // A client longer along the lines than the editor shrinks to it.
    const int over = (v ? c.height() : c.width()) - along;
    if (over > 0)
        resize(v ? QSize(width(), height() - over) : QSize(width() - over, height()));
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize)
        fitEditor();
    return QMainWindow::eventFilter(watched, event);
}

void TFormEdit::closeEvent(QCloseEvent* event) {
    // Refusing keeps the window open with its edits and binding.
    if (!confirmLeave()) {
        event->ignore();
        return;
    }
    // What the user chose not to write back is dropped with the window.
    key_ = 0;
    event->accept();
}

} // namespace print
