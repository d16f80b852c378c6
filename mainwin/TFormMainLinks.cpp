// The main window's links from the text (to another item by its title, or
// to a picture file shown in the viewer) and its automatic scrolling.

#include "TFormMain.h"
#include "TFormView.h"

#include "ItemImages.h"
#include "OutlineTree.h"
#include "controls/TSEdit.h"
#include "core/TitleRules.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace mainwin {

// Scans back from the last dot and drops one extension at a time until it finds ".jpg" or ".bmp",
// in any case. It then returns the name from just after the nearest delimiter before that dot. For
// example, "see a,b/pic.JPG here." first meets the final dot, which fails; after truncating, it
// finds ".JPG" and the comma, and returns "b/pic.JPG". Spaces are not delimiters, so without the
// comma the result would be "see a,b/pic.JPG" from the start.
QString pictureCandidate(QString text) {
    // The characters that end a file name in running text. The path
    // separator '/' belongs to the name here, so a full path can be linked.
    static const QString delimiters = QStringLiteral(",;*?\"<>|");
    // Each pass cuts the text at the dot it examined, so the loop ends once no dot is left.
    for (;;) {
        const qsizetype d = text.lastIndexOf(QLatin1Char('.'));
        if (d < 0)
            return {};
        const QString ext = text.mid(d, 4).toLower();
        if (ext == QLatin1String(".jpg") || ext == QLatin1String(".bmp")) {
            // A dot at position 0 or 1 gives no name, so stems shorter than two characters are
            // refused.
            if (d < 2)
                return {};
            qsizetype from = 0;
            // When a delimiter is absent, lastIndexOf gives -1, which contributes 0, the start of
            // the text.
            for (QChar c : delimiters)
                from = std::max(from, text.lastIndexOf(c, d - 1) + 1);
            return text.mid(from, d + 4 - from);
        }
        text.truncate(d);
    }
}

void TFormMain::connectLinkCommands() {
    // The viewer is created once as a child of the window and stays hidden until a picture link is
    // shown.
    m_viewer = new TFormView(this);
    m_viewer->hide();
    connect(m_viewer, &TFormView::InsertText, this, &TFormMain::InsertText);
    connect(action("LinkData"), &QAction::triggered, this, &TFormMain::LinkDataExecute);
    // Link clicks in the editor pass the target title to TextMainLink; the editor pointer itself
    // is not used.
    connect(m_textMain, &TSEdit::OnLink, this,
            [this](TSEdit*, const std::string& target) { TextMainLink(target); });
    for (const char* name : {"AutoScrollUp", "AutoScrollDown"}) {
        action(QString::fromLatin1(name))->setCheckable(true);
        action(QString::fromLatin1(name))->setEnabled(true);
    }
    action("LinkData")->setEnabled(true);
    connect(action("AutoScrollUp"), &QAction::triggered, this, &TFormMain::AutoScrollUpExecute);
    connect(action("AutoScrollDown"), &QAction::triggered, this, &TFormMain::AutoScrollDownExecute);
    connect(m_timerAutoScroll, &QTimer::timeout, this, &TFormMain::TimerAutoScrollTimer);
}

void TFormMain::InsertText(const QString& text) {
    // The selection length is zeroed first, so the text goes in at the caret instead of replacing
    // selected text.
    m_textMain->SetSelLength(0);
    m_textMain->SetSelText(platform::toCp932(text));
}

// --- links -----------------------------------------------------------------------------------

bool TFormMain::showPictureFile(const QString& name) {
    // The name is tried first as given, then relative to the document's current directory; an
    // empty name fails both.
    for (const QString& path : {name, QDir(m_doc.CurDirectory).filePath(name)}) {
        if (!name.isEmpty() && QFileInfo(path).isFile()) {
            m_viewer->show();
            m_viewer->raise();
            m_viewer->ShowPicture(path);
            return true;
        }
    }
    return false;
}

void TFormMain::LinkDataExecute() {
    // An open viewer is only brought forward; no new link is followed until it is closed.
    if (m_viewer->isVisible()) {
        m_viewer->raise();
        m_viewer->activateWindow();
        return;
    }
    if (m_textMain->HasSelection() && m_textMain->GetSelLength() > 0) {
        // The selection names a picture file, or else an item.
        if (!showPictureFile(platform::toUnicode(m_textMain->GetSelText())))
            m_textMain->LinkTo();
        return;
    }
    // Without a selection, only the caret's paragraph is searched for a picture name, and there is
    // no fallback to an item link.
    const int p = m_textMain->GetParagraphIndex();
    const QString candidate =
        pictureCandidate(platform::toUnicode(m_textMain->Model().Paragraph(p)));
    if (!candidate.isEmpty())
        showPictureFile(candidate);
}

void TFormMain::TextMainLink(const std::string& target) {
    if (target.empty())
        return;
    // An existing title saves the current item's edits, then switches the current record and
    // redraws every view.
    const int index = m_doc.indexOfTitle(target);
    if (index >= 0) {
        StoreSelData();
        m_doc.CurIndex = static_cast<std::uint32_t>(index);
        ShowSelData(AllViews);
        return;
    }
    const QString title = platform::toUnicode(target);
    if (!platform::confirm(this,
                           QStringLiteral("『") + title + QStringLiteral("』で新規作成しますか？")))
        return;
    if (!core::IsValidTitleChars(target)) {
        platform::tell(
            this, QString::fromLatin1(core::kForbiddenTitleChars.data(),
                                      static_cast<qsizetype>(core::kForbiddenTitleChars.size())) +
                      QStringLiteral("の文字が含まれているために作成できません."));
        return;
    }
    // The other title rules refuse as title input does, without the retry.
    core::TitleProblem problem = core::checkTitleText(target);
    // A title that no item uses may still name a folder in the tree, which counts as a duplicate.
    if (problem == core::TitleProblem::None && GetSelNodeByTitle_Tre(target))
        problem = core::TitleProblem::Duplicate; // a folder of that name
    if (problem != core::TitleProblem::None) {
        QString message = core::titleProblemMessage(problem);
        // No retry is offered here, so the shared message loses its retry question.
        message.remove(QStringLiteral("やりなおしますか?"));
        platform::tell(this, message.trimmed() + QStringLiteral("\r\n作成できませんでした."));
        return;
    }
    // The tree item selected before creation is the one the new node is added at.
    QTreeWidgetItem* selected = m_treeView->currentItem();
    if (CreateNewData(target) < 0) {
        platform::tell(this, QStringLiteral("作成できませんでした."));
        return;
    }
    const core::Qyreth_Data& d = m_doc.current();
    m_doc.ViewsReady = false;
    // A negative colour index falls back to image 0.
    m_treeView->moveNode(newNode(d.Title, std::max(0, ColorToIndex(d.Color))), selected,
                         AttachMode::Add);
    ShowSelData(AllViews);
    markModified();
}

// --- automatic scrolling -----------------------------------------------------------------------

void TFormMain::setAutoScroll(int direction) {
    // A negative direction scrolls up, a positive one down, and zero stops; at most one action is
    // checked.
    action("AutoScrollUp")->setChecked(direction < 0);
    action("AutoScrollDown")->setChecked(direction > 0);
    m_autoScroll = direction;
    // An interval of 0 keeps the text still (a 0 ms timer would fire without pause).
    if (direction == 0 || m_appSettings.AutoScrollInterval <= 0)
        m_timerAutoScroll->stop();
    else
        m_timerAutoScroll->start();
}

void TFormMain::AutoScrollUpExecute() {
    // Pressing the active direction again stops scrolling; pressing the other one switches
    // straight to it.
    setAutoScroll(m_autoScroll < 0 ? 0 : -1);
}

void TFormMain::AutoScrollDownExecute() {
    setAutoScroll(m_autoScroll > 0 ? 0 : 1);
}

void TFormMain::TimerAutoScrollTimer() {
    // Each tick moves the first visible line by one line in the chosen direction.
    if (m_autoScroll != 0)
        m_textMain->SetFirstLine(m_textMain->GetFirstLine() + m_autoScroll);
}

} // namespace mainwin
