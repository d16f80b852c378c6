// The main window's file commands: Save, Save As, Open and the recent
// documents, the question before a document is closed, and rebuilding the
// views from an opened document.
#include "ItemImages.h"
#include "TFormMain.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/CloseQuestion.h"
#include "core/DocumentPath.h"
#include "core/FileSet.h"
#include "core/QyFile.h"
#include "core/RubyFiles.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <set>

namespace mainwin {
namespace {

const QString kQyFilter = QStringLiteral("QYデータ(*.qy)|*.qy|すべてのファイル(*.*)|*.*");
constexpr int kMaxRecentFiles = 5;

// What did not stop a save but the user should know: a killed earlier save
// that was finished first, side files that could not be copied, a Temp that
// is not a real folder.
void tellSaveWarnings(QWidget* parent, const core::SaveResult& r) {
    if (!r.warnings.isEmpty())
        platform::tell(parent, r.warnings.join(QStringLiteral("\r\n")),
                       platform::Severity::Warning);
}

} // namespace

core::TreeOutline TFormMain::outlineFromTree() const {
    core::TreeOutline outline;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int level) {
        outline.push_back({level, platform::toCp932(n->text(0))});
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), level + 1);
    };
    for (int i = 0; i < m_treeView->topLevelItemCount(); ++i)
        walk(m_treeView->topLevelItem(i), 0);
    return outline;
}

void TFormMain::treeFromOutline(const core::TreeOutline& outline) {
    m_treeView->clear();
    std::set<std::string> placed;
    QList<QTreeWidgetItem*> stack;
    for (const core::OutlineNode& n : outline) {
        // A node is an item when an item carries its text; otherwise a folder.
        const int index = m_doc.indexOfTitle(n.Text);
        int image = kFolderImage;
        if (index >= 0) {
            image = std::max(0, ColorToIndex(m_doc.Data[static_cast<std::size_t>(index)].Color));
            placed.insert(n.Text);
        }
        QTreeWidgetItem* node = newNode(n.Text, image);
        const int level = std::clamp(n.Level, 0, static_cast<int>(stack.size()));
        stack.resize(level);
        if (level == 0)
            m_treeView->addTopLevelItem(node);
        else
            stack.last()->addChild(node);
        stack << node;
    }
    // Every item has a node, even when the outline missed it.
    for (const core::Qyreth_Data& d : m_doc.Data)
        if (!placed.count(d.Title))
            m_treeView->addTopLevelItem(newNode(d.Title, std::max(0, ColorToIndex(d.Color))));
}

core::QyrethSettings TFormMain::currentSettings() const {
    core::QyrethSettings s = m_appSettings;
    const QRect g = geometry();
    s.Left = g.left();
    s.Top = g.top();
    s.Width = g.width();
    s.Height = g.height();
    s.LeftPanelWidth = m_splitter->sizes().value(0, s.LeftPanelWidth);
    s.ActivePage = activeView();
    s.CurDirectory = m_doc.CurDirectory;
    s.RecentFiles.assign(m_recentFiles.begin(), m_recentFiles.end());
    s.ForbiddenLineTop = m_textMain->GetForbiddenLineTop();
    s.ForbiddenLineBottom = m_textMain->GetForbiddenLineBottom();
    s.LineGap = m_textMain->GetLineGap();
    s.Margin = m_textMain->GetMargin();
    s.EndMargin = m_textMain->GetEndMargin();
    s.CharacterExtra = m_textMain->GetCharacterExtra();
    s.VerticalWriting = m_textMain->GetVerticalEdit();
    s.ToolBar = m_toolBarsShown;
    s.RubyFontHeight = m_textMain->GetRubyFontHeight();
    s.RubyMargin = m_textMain->GetRubyMargin();
    s.RubyDiv = m_textMain->GetRubyDiv();
    s.RubyColor = m_textMain->GetRubyColor();
    collectToolBarSettings(s);
    return s;
}

void TFormMain::applySettings(const core::QyrethSettings& document) {
    core::copyHeaderFields(document, m_appSettings);
    applyDisplaySettings();
}

void TFormMain::applyEditorLayout() {
    const core::QyrethSettings& s = m_appSettings;
    // Each of these re-breaks the whole text: only a changed value is set.
    if (m_textMain->GetForbiddenLineTop() != s.ForbiddenLineTop)
        m_textMain->SetForbiddenLineTop(s.ForbiddenLineTop);
    if (m_textMain->GetForbiddenLineBottom() != s.ForbiddenLineBottom)
        m_textMain->SetForbiddenLineBottom(s.ForbiddenLineBottom);
    if (m_textMain->GetLineGap() != s.LineGap)
        m_textMain->SetLineGap(s.LineGap);
    if (m_textMain->GetMargin() != s.Margin)
        m_textMain->SetMargin(s.Margin);
    if (m_textMain->GetEndMargin() != s.EndMargin)
        m_textMain->SetEndMargin(s.EndMargin);
    if (m_textMain->GetCharacterExtra() != s.CharacterExtra)
        m_textMain->SetCharacterExtra(s.CharacterExtra);
}

void TFormMain::RebuildViews(const core::TreeOutline& outline) {
    dropVirtualDisplay(); // the joined items are gone with their document
    m_doc.ViewsReady = false;
    m_doc.CurIndex = 0;
    m_editorOwner.clear();
    m_listView->Clear();
    const std::size_t n = m_doc.Data.size();
    std::vector<std::string> titles;
    std::vector<int> tops, lefts, heights, widths, thicks;
    std::vector<std::uint32_t> colours;
    for (core::Qyreth_Data& d : m_doc.Data) {
        if (ColorToIndex(static_cast<std::uint32_t>(d.Color)) < 0)
            d.Color = static_cast<std::int32_t>(IndexToColor(12)); // a colour outside the table
        titles.push_back(d.Title);
        tops.push_back(d.LabelTop);
        lefts.push_back(d.LabelLeft);
        heights.push_back(d.LabelHeight);
        widths.push_back(d.LabelWidth);
        colours.push_back(static_cast<std::uint32_t>(d.Color));
        thicks.push_back(std::clamp(d.LineThick, 1, 3));
        m_listView->AddItem(d.Title, ColorToIndex(static_cast<std::uint32_t>(d.Color)),
                            QPoint(d.IconX, d.IconY));
    }
    m_labelBox->ReCreateAllLabel(static_cast<int>(n), titles, tops, lefts, heights, widths, colours,
                                 thicks);
    // The board keeps cards on it and large enough to take with the mouse;
    // the records follow, so that what is saved is what is shown.
    for (std::size_t i = 0; i < n; ++i)
        copyLabelGeometry(m_doc.Data[i], static_cast<int>(i));
    m_labelBox->SetSelIndex(0);
    treeFromOutline(outline);
    if (m_appSettings.NodeExpand)
        m_treeView->expandAll();
    ShowSelData(AllViews);
    m_doc.Modified = false;
    SetFormCaption();
}

void TFormMain::addRecentFile(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(full);
    m_recentFiles.prepend(full);
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    updateRecentMenu();
}

void TFormMain::updateRecentMenu() {
    for (QAction* a : m_recentActions)
        delete a;
    m_recentActions.clear();
    for (const QString& path : m_recentFiles) {
        auto* a = new QAction(QDir::toNativeSeparators(path), m_menuFile);
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
        m_menuFile->insertAction(m_recentSeparator, a);
        m_recentActions << a;
    }
    m_recentSeparator->setVisible(!m_recentFiles.isEmpty());
}

void TFormMain::openRecent(const QString& path) {
    m_timerAutoSave->stop();
    StopAutoScroll();
    if (!QFileInfo::exists(path)) {
        platform::tell(this, QStringLiteral("ファイルが存在しません.\r\nメニューから削除します."),
                       platform::Severity::Warning);
        m_recentFiles.removeAll(path);
        updateRecentMenu();
    } else if (leaveVirtualDisplay() && CloseQuestion(QStringLiteral("読み込み"))) {
        openDocument(path);
    }
    restartAutoSave();
}

bool TFormMain::openDocument(const QString& path) {
    const QString file = core::documentFile(path);
    core::LoadResult r = core::LoadData(file, m_doc);
    if (!r.ok) {
        platform::tell(this, r.error, platform::Severity::Error);
        return false;
    }
    // Only now, with the new document in hand, the old one's journals go.
    // The loaded items' journals are numbered after the old ones.
    const std::uint32_t oldJournals = m_doc.URNumber + 1;
    m_doc = std::move(*r.state);
    m_doc.DeleteJournalFiles(oldJournals);
    // The old document's working side files go; the new one's come in.
    if (!core::DeleteRuntimeRubyFiles(m_doc))
        platform::reportError(this, QStringLiteral("：DeleteRubyFiles"));
    if (m_doc.RubyFileMode == 1)
        r.warnings << core::RubyCopyToExeDir(m_doc);
    applySettings(r.settings);
    setRubyMode(true);
    RebuildViews(r.tree);
    showStoredTotal();
    addRecentFile(file);
    if (!r.warnings.isEmpty())
        platform::tell(this, r.warnings.join(QStringLiteral("\r\n")), platform::Severity::Warning);
    return true;
}

void TFormMain::OpenExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    if (leaveVirtualDisplay() && CloseQuestion(QStringLiteral("読み込み"))) {
        const QString name = platform::askFileName(this, platform::FileDialogKind::Open, kQyFilter,
                                                   m_doc.DocFileName);
        if (!name.isEmpty())
            openDocument(name);
    }
    restartAutoSave();
}

bool TFormMain::SaveExecute() {
    if (m_doc.DocFileName.isEmpty())
        return SaveAsExecute();
    m_timerAutoSave->stop();
    StopAutoScroll();
    if (!storeForReaders()) {
        // A refused split saves nothing; the document stays modified.
        SetFormCaption();
        restartAutoSave();
        return false;
    }
    core::SaveResult r = core::SaveDocument(m_doc, currentSettings(), outlineFromTree());
    if (!r.ok)
        platform::tell(this, r.error, platform::Severity::Error);
    else
        tellSaveWarnings(this, r);
    SetFormCaption();
    restartAutoSave();
    return r.ok;
}

bool TFormMain::SaveAsExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    const QString path =
        platform::askFileName(this, platform::FileDialogKind::Save, QString(), m_doc.CurDirectory);
    bool ok = false;
    if (!path.isEmpty() && storeForReaders()) {
        core::SaveResult r = core::SaveDataAs(path, m_doc, currentSettings(), outlineFromTree());
        if (r.ok) {
            addRecentFile(m_doc.DocFileName);
            tellSaveWarnings(this, r);
            ok = true;
        } else {
            platform::tell(this, r.error, platform::Severity::Error);
        }
    }
    SetFormCaption();
    restartAutoSave();
    return ok;
}

void TFormMain::setAutoSave(int mode, int intervalMs) {
    m_autoSaveMode = mode;
    m_timerAutoSave->setInterval(std::clamp(intervalMs, 60000, 3600000));
    m_timerAutoSave->stop();
    restartAutoSave();
}

void TFormMain::AutoSave() {
    if (m_autoSaveMode == 0)
        return;
    m_timerAutoSave->stop();
    // A joined text whose titles do not match skips this turn without a box.
    if (!storeForReaders(true)) {
        restartAutoSave();
        return;
    }
    if (m_autoSaveMode < 0) {
        // A copy of the whole document in the autosave folder; the document
        // and its modified mark are left alone.
        const QString folder = QDir::cleanPath(m_options.autoSaveDir);
        if (!folder.isEmpty() && QDir().mkpath(folder + QStringLiteral("/Temp"))) {
            core::SaveResult r = core::SaveData(folder, folder + QStringLiteral("/AutoSave.qy"),
                                                m_doc, currentSettings(), outlineFromTree());
            Q_UNUSED(r); // a failed copy is tried again at the next tick
        }
    } else if (m_autoSaveMode == 1 ||
               platform::ask(this, {QStringLiteral("自動保存\r\n現在のファイルを上書きしますか？"),
                                    QString(), platform::Buttons::YesNo,
                                    platform::Severity::Warning}) == platform::Answer::Yes) {
        if (m_doc.DocFileName.isEmpty())
            SaveAsExecute();
        else
            SaveExecute();
    }
    restartAutoSave();
}

bool TFormMain::CloseQuestion(const QString& word) {
    const bool answer = closeQuestionAnswer(word);
    if (answer && m_autoSaveMode == -2 && !m_options.autoSaveDir.isEmpty() &&
        QDir(m_options.autoSaveDir).exists() &&
        platform::ask(this, {QStringLiteral("自動保存ファイルを削除しますか？"), QString(),
                             platform::Buttons::YesNo, platform::Severity::Warning}) ==
            platform::Answer::Yes)
        QDir(m_options.autoSaveDir).removeRecursively();
    return answer;
}

bool TFormMain::closeQuestionAnswer(const QString& word) {
    // The question looks at the texts: a joined text is split back first,
    // and a cancelled split keeps the document open.
    if (!storeForReaders())
        return false;
    core::CloseQuestionHooks hooks;
    hooks.ask = [this](const QString& question) {
        switch (platform::ask(this, {question, QString(), platform::Buttons::YesNoCancel,
                                     platform::Severity::Warning})) {
        case platform::Answer::Yes:
            return core::CloseAnswer::Yes;
        case platform::Answer::No:
            return core::CloseAnswer::No;
        default:
            return core::CloseAnswer::Cancel;
        }
    };
    hooks.save = [this] { return SaveExecute(); }; // a failed or cancelled save keeps it open
    hooks.showReport = [this](const QString& report) { platform::tell(this, report); };
    return core::CloseQuestion(m_doc, word, hooks);
}

} // namespace mainwin
