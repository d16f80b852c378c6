// The main window's ruby and sticky-note commands, the writing direction,
// and how an item's annotations are kept: in a side file per item or as
// inline notation inside its text, as the document's ruby mode says.

#include "InlineRuby.h"
#include "TFormMain.h"
#include "TFormQYSearch.h"

#include "controls/TSEdit.h"
#include "controls/edit/LineEnds.h"
#include "core/FileSet.h"
#include "core/RubyFiles.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

namespace mainwin {

void TFormMain::connectRubyCommands() {
    connect(action("RubyMode"), &QAction::triggered, this, &TFormMain::RubyModeExecute);
    connect(action("RubyOn"), &QAction::triggered, this, &TFormMain::RubyOnExecute);
    connect(action("RubyOff"), &QAction::triggered, this, &TFormMain::RubyOffExecute);
    connect(action("PostItOn"), &QAction::triggered, this, &TFormMain::PostItOnExecute);
    connect(action("PostItOff"), &QAction::triggered, this, &TFormMain::PostItOffExecute);
    connect(action("PostItList"), &QAction::triggered, this, &TFormMain::PostItListExecute);
    connect(action("HorzText"), &QAction::triggered, this, &TFormMain::HorzTextExecute);
    connect(action("VertText"), &QAction::triggered, this, &TFormMain::VertTextExecute);
    // RubyOn, RubyOff and PostItList are not enabled here; setRubyMode enables them together with
    // RubyFind.
    action("RubyMode")->setCheckable(true);
    for (const char* name : {"RubyMode", "PostItOn", "PostItOff", "HorzText", "VertText"})
        action(QString::fromLatin1(name))->setEnabled(true);
}

// --- ruby ------------------------------------------------------------------------------------

void TFormMain::setRubyMode(bool on) {
    m_textMain->SetRuby(on);
    action("RubyMode")->setChecked(on);
    for (const char* name : {"RubyOn", "RubyOff", "PostItList", "RubyFind"})
        action(QString::fromLatin1(name))->setEnabled(on);
}

void TFormMain::RubyModeExecute() {
    // The toggle reads the editor's ruby state, not the action's check mark, so the two cannot
    // drift apart.
    setRubyMode(!m_textMain->GetRuby());
}

void TFormMain::RubyOnExecute() {
    // A title paragraph of a joined text takes no annotation.
    if (!m_textMain->GetRuby() || !m_textMain->HasSelection() ||
        m_textMain->GetFlagTitle(m_textMain->GetParagraphIndex()))
        return;
    QString text;
    // A cancelled input box leaves an empty string, and RubyOn is still called with it.
    if (!platform::inputBox(this, QStringLiteral("ルビ"),
                            QStringLiteral("ルビ文字を入力してください."), &text))
        text.clear();
    m_textMain->RubyOn(platform::toCp932(text));
}

void TFormMain::RubyOffExecute() {
    if (!m_textMain->GetRuby())
        return;
    m_textMain->RubyOff(QString());
}

void TFormMain::PostItOnExecute() {
    // Unlike RubyOn, a note needs neither ruby mode nor a selection, only a non-title paragraph.
    if (m_textMain->GetFlagTitle(m_textMain->GetParagraphIndex()))
        return;
    // Auto-save and auto-scroll pause while the modal window is open; restartAutoSave runs whether
    // or not a colour was chosen.
    m_timerAutoSave->stop();
    StopAutoScroll();
    TFormQYSearch window(this);
    if (window.ShowIn(TFormQYSearch::NoteColorMode) == QDialog::Accepted) {
        const std::uint32_t color = window.NoteColor();
        // A note is stored as a ruby whose text is a colour word: the first value gives the red
        // word, the second the yellow, and any other the blue.
        const QString text = color == 0x0000FF   ? QStringLiteral("赤付箋")
                             : color == 0x00FFFF ? QStringLiteral("黄付箋")
                                                 : QStringLiteral("青付箋");
        m_textMain->RubyOn(platform::toCp932(text));
    }
    restartAutoSave();
}

void TFormMain::PostItOffExecute() {
    // A note is removed only when the caret's line carries one, and RubyOff asks for confirmation
    // first.
    if (m_textMain->GetPostIt_Line(m_textMain->GetLineIndex()))
        m_textMain->RubyOff(QStringLiteral("この付箋をはがしますか？"));
}

void TFormMain::PostItListExecute() {
    if (!m_textMain->GetRuby())
        return;
    m_timerAutoSave->stop();
    StopAutoScroll();
    TFormQYSearch window(this);
    // The callback finds the chosen note's paragraph and character range and selects it there; a
    // negative paragraph means the note was not found.
    window.OnSelect = [this](TFormQYSearch& w) {
        int start = 0, end = 0;
        const int p =
            m_textMain->GetRubyFindPos(kStickyNoteSuffix, w.SelIndex(), &start, &end, true);
        if (p < 0)
            platform::tell(this, QStringLiteral("エラー"), platform::Severity::Error);
        else
            m_textMain->SelectPStr(p, start, end);
    };
    const int count = m_textMain->GetRubyFindNum(kStickyNoteSuffix, true);
    window.PrepareNotes(count);
    if (count <= 0) {
        platform::tell(this, QStringLiteral("付箋はありません."));
    } else {
        // One line per note in the text's order: its colour word and the noted text.
        const Annotations& notes = m_textMain->GetAnnotations();
        for (int i = 0; i < notes.GetRubyCount(); ++i) {
            const std::string text = notes.Record(i).text();
            // Every annotation is visited, but only sticky notes become lines, each showing its
            // colour word followed by the text it marks.
            if (rubyKind(text) == RubyKind::StickyNote)
                window.addNoteLine(platform::toUnicode(text + notes.BaseText(i)));
        }
        window.ShowIn(TFormQYSearch::NoteList);
    }
    restartAutoSave();
}

// --- the writing direction -------------------------------------------------------------------

void TFormMain::setWritingDirection(bool vertical) {
    // The two direction actions are checked as a pair, so exactly one shows the current direction.
    m_textMain->SetVerticalEdit(vertical);
    action("HorzText")->setChecked(!vertical);
    action("VertText")->setChecked(vertical);
}

void TFormMain::HorzTextExecute() {
    setWritingDirection(false);
}

void TFormMain::VertTextExecute() {
    setWritingDirection(true);
}

// --- where an item's annotations live ------------------------------------------------------

std::string TFormMain::storedText() const {
    // In side-file mode (1) the record keeps plain text; otherwise it keeps the text with inline
    // notation. A lone CR LF is the editor's single empty paragraph.
    std::string text = m_doc.RubyFileMode == 1 ? m_textMain->GetText() : m_textMain->GetRubyText();
    if (text == "\r\n")
        text.clear(); // one empty paragraph is an empty text
    return text;
}

void TFormMain::storeRuby(std::size_t index) {
    if (m_doc.RubyFileMode != 1)
        return;
    // An item that never had annotations gets no side file.
    const bool hadFile = !m_doc.Data[index].RubyFile.isEmpty();
    // An item that had a side file is written even with no annotations left, so the old file does
    // not keep removed ones.
    if (m_textMain->GetRubyCount() == 0 && !hadFile)
        return;
    m_textMain->RubySaveToFile(m_doc.RuntimeRubyPath(index));
}

void TFormMain::showText(const core::Qyreth_Data& d) {
    m_textMain->SetText(d.Text);
    if (m_doc.RubyFileMode == 1) {
        // A missing side file is skipped quietly; only a file that exists but fails to load gives
        // a warning.
        if (!d.RubyFile.isEmpty() && QFileInfo::exists(d.RubyFile) &&
            !m_textMain->RubyLoadFromFile(d.RubyFile, false))
            platform::tell(this, QStringLiteral("ルビファイルを読み込めません.\r\n") + d.RubyFile,
                           platform::Severity::Warning);
    } else if (GetRubyStructNum(d.Text, m_textMain->GetRubyDiv()) > 0) {
        m_textMain->SetRubyList(m_textMain->Model().GetParagraphList(), true);
    }
    // The annotations' revision is taken as a baseline after loading, so later edits show as a
    // different revision.
    m_rubyRevision = m_textMain->GetAnnotations().Revision();
}

} // namespace mainwin

namespace mainwin {

bool TFormMain::SwitchRubyStorage(int from, int to) {
    // Only a switch between 0 and 1 that starts from the document's present mode proceeds;
    // anything else returns false with nothing changed.
    if (!((from == 1 && to == 0) || (from == 0 && to == 1)) || m_doc.RubyFileMode != from)
        return false;
    // Storing first puts the editor's unsaved edits into the records before they are copied and
    // converted.
    StoreSelData();
    const std::string div = m_textMain->GetRubyDiv();
    // The conversion works on a copy, so a failed side-file write returns before any record in
    // m_doc.Data is changed.
    std::vector<core::Qyreth_Data> data = m_doc.Data;
    std::vector<std::pair<std::size_t, std::vector<TRubyStruct>>> sideFiles; // by item
    for (std::size_t i = 0; i < data.size(); ++i) {
        core::Qyreth_Data& d = data[i];
        if (to == 0) {
            // Side file into the text as notation.
            d.Text = textWithSideFile(d.Text, d.RubyFile, div);
        } else {
            // Notation out of the text into a side file.
            if (GetRubyStructNum(d.Text, div) == 0)
                continue;
            // Each text with notation is split into plain text and the annotation records written
            // to its side file below; texts without notation are left out of sideFiles.
            NotationResult n = RubyTextToRubyArr(d.Text, div, 0, 0);
            d.Text = std::move(n.plain);
            sideFiles.emplace_back(i, std::move(n.records));
        }
    }
    for (const auto& [i, records] : sideFiles) {
        QString error;
        const QString path = m_doc.workingRubyPath(data[i].Title);
        if (!::RubySaveToFile(path, records, &error)) {
            platform::tell(this, error + QStringLiteral("\r\n") + path, platform::Severity::Error);
            return false;
        }
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Every record takes its converted text and loses its side-file name, including records
        // that got no side file.
        m_doc.Data[i].Text = std::move(data[i].Text);
        m_doc.Data[i].RubyFile.clear();
    }
    for (const auto& written : sideFiles)
        m_doc.RuntimeRubyPath(written.first);
    // When moving to inline mode, the old side files are deleted; a failure is reported, but the
    // switch still completes.
    if (to == 0 && !core::DeleteRuntimeRubyFiles(m_doc))
        platform::reportError(this, QStringLiteral("：DeleteRubyFiles"));
    m_doc.RubyFileMode = static_cast<std::uint8_t>(to);
    // A joined text is in notation either way; its split follows the new mode.
    m_rubyModeSaved = m_virtualLevel >= 2 && to == 1;
    // The editor shows the current item again from its converted record;
    // its journal still fits, as the editor's own text is plain either way.
    m_editorOwner.clear();
    ShowSelData(AllViews);
    markModified();
    return true;
}

} // namespace mainwin
