// The main window's hierarchical text commands: Import replaces the document
// by the items of a text file whose heading lines carry the outline; Export
// writes the tree and the texts to such a file.
#include "InlineRuby.h"
#include "TFormMain.h"
#include "controls/TSEdit.h"
#include "core/AozoraNotation.h"
#include "core/HierText.h"
#include "core/RubyFiles.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QTimer>
#include <unordered_map>

namespace mainwin {
namespace {

// The file dialogs' type lists choose the ruby notation; the choice is kept
// in the settings (ImportRubyType 1-2, ExportRubyType 0-2).
const QString kImportFilter = QStringLiteral("Qyreth形式 テキスト(*.txt)|*.txt|"
                                             "青空文庫形式 テキスト(*.txt)|*.txt");
const QString kExportFilter = QStringLiteral("ルビ無視 テキスト(*.txt)|*.txt|"
                                             "Qyreth形式 テキスト(*.txt)|*.txt|"
                                             "青空文庫形式 テキスト(*.txt)|*.txt");

// A notation setting as the conversion takes it: unknown values read as
// the program's own notation.
int notationType(std::int32_t value, bool allowNone) {
    if (value == core::kNotationAozora || (allowNone && value == core::kNotationNone))
        return value;
    return core::kNotationProgram;
}

} // namespace

bool TFormMain::ImportExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    bool done = false;
    const bool go =
        leaveVirtualDisplay() && CloseQuestion(QStringLiteral("インポート")) &&
        (m_doc.RubyFileMode != 1 ||
         platform::ask(
             this,
             {QStringLiteral("インポートのためにルビファイルモードをテキスト含め方式にします."),
              QString(), platform::Buttons::OkCancel, platform::Severity::Warning}) ==
             platform::Answer::Ok);
    int type = notationType(m_appSettings.ImportRubyType, false) - 1;
    const QString name = go ? platform::askFileName(this, platform::FileDialogKind::Open,
                                                    kImportFilter, m_doc.CurDirectory, &type)
                            : QString();
    if (!name.isEmpty())
        m_appSettings.ImportRubyType = type + 1;
    if (!name.isEmpty()) {
        // The open document stays as it is until the whole file has been read.
        core::HierImportResult r =
            core::ImportHierText(name, m_doc, notationType(m_appSettings.ImportRubyType, false),
                                 m_textMain->GetRubyDiv());
        if (!r.ok) {
            platform::tell(this, r.error, platform::Severity::Warning);
        } else {
            const std::uint32_t oldJournals = m_doc.URNumber + 1;
            m_doc = std::move(*r.state);
            m_doc.DeleteJournalFiles(oldJournals); // the old items' journals, not the new ones
            if (!core::DeleteRuntimeRubyFiles(m_doc))
                platform::reportError(this, QStringLiteral("：DeleteRubyFiles"));
            setRubyMode(true);
            RebuildViews(r.tree);
            markModified(); // an imported document has never been saved
            done = true;
        }
    }
    restartAutoSave();
    return done;
}

bool TFormMain::ExportExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    if (!storeForReaders()) {
        restartAutoSave();
        return false;
    }
    int type = notationType(m_appSettings.ExportRubyType, true);
    const QString name = core::exportFileName(platform::askFileName(
        this, platform::FileDialogKind::Save, kExportFilter, m_doc.CurDirectory, &type));
    if (!name.isEmpty())
        m_appSettings.ExportRubyType = type;
    bool done = false;
    if (!name.isEmpty()) {
        const std::string div = m_textMain->GetRubyDiv();
        // With ruby in side files the texts are read with them, the
        // storage itself is left as it is.
        std::unordered_map<std::string, std::string> withRuby;
        if (m_doc.RubyFileMode == 1)
            for (const core::Qyreth_Data& d : m_doc.Data)
                withRuby.emplace(d.Title, textWithSideFile(d.Text, d.RubyFile, div));
        const core::HierTextLookup lookup =
            m_doc.RubyFileMode == 1
                ? core::HierTextLookup([&withRuby](const std::string& title) -> const std::string* {
                      const auto it = withRuby.find(title);
                      return it == withRuby.end() ? nullptr : &it->second;
                  })
                : core::inlineTexts(m_doc);
        const core::HierExportResult r = core::ExportHierText(
            name, outlineFromTree(), lookup, notationType(m_appSettings.ExportRubyType, true), div);
        if (!r.ok)
            platform::tell(this, r.error, platform::Severity::Error);
        else if (!r.misread.empty())
            platform::tell(this, core::misreadWarning(r.misread), platform::Severity::Warning);
        done = r.ok;
    }
    restartAutoSave();
    return done;
}

} // namespace mainwin
