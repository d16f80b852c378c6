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

const QString kTextFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");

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
        CloseQuestion(QStringLiteral("インポート")) &&
        (m_doc.RubyFileMode != 1 ||
         platform::ask(
             this,
             {QStringLiteral("インポートのためにルビファイルモードをテキスト含め方式にします."),
              QString(), platform::Buttons::OkCancel, platform::Severity::Warning}) ==
             platform::Answer::Ok);
    const QString name = go ? platform::askFileName(this, platform::FileDialogKind::Open,
                                                    kTextFilter, m_doc.CurDirectory)
                            : QString();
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
    StoreSelData();
    const QString name = core::exportFileName(platform::askFileName(
        this, platform::FileDialogKind::Save, kTextFilter, m_doc.CurDirectory));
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
