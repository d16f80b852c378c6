// The main window's settings: read before the window is shown, applied to
// the window, the views and the editor, written back when it closes, and
// exported to and imported from a configuration file on request.
#include "CommandTable.h"
#include "TFormMain.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/ConfigFile.h"
#include "core/SettingsStartup.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QPalette>
#include <QTimer>
#include <QTreeWidget>

namespace mainwin {
namespace {

const QString kCfgFilter = QStringLiteral("Configファイル(*.cfg)|*.cfg|すべてのファイル(*.*)|*.*");

QFont storedFont(const std::string& face, int size) {
    return platform::fontForFace(platform::toUnicode(face), size);
}

void setColours(QWidget* w, std::uint32_t text, std::uint32_t background) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, platform::toQColor(text));
    pal.setColor(QPalette::WindowText, platform::toQColor(text));
    pal.setColor(QPalette::Base, platform::toQColor(background));
    w->setPalette(pal);
}

} // namespace

core::ShortCutCodes TFormMain::defaultShortCuts() {
    core::ShortCutCodes codes{};
    const std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (const CommandSpec* c = findCommand(order[i]))
            codes[i] = c->shortCut;
    return codes;
}

void TFormMain::LoadSettings() {
    m_appSettings = core::defaultSettings(
        platform::ProgramFolder::siblingProgram(QStringLiteral("Folioset.exe")),
        defaultShortCuts());
    if (!m_options.settingsFile.isEmpty()) {
        QString error;
        core::LoadSettings(m_options.settingsFile, m_options.configFile, m_appSettings, &error);
        if (!error.isEmpty())
            platform::tell(this, error, platform::Severity::Warning);
    }
    applyAppSettings();
}

void TFormMain::applyAppSettings() {
    const core::QyrethSettings& s = m_appSettings;
    setGeometry(s.Left, s.Top, s.Width, s.Height);
    m_doc.CurDirectory = platform::ProgramFolder::translateStoredPath(s.CurDirectory);
    if (!m_doc.CurDirectory.isEmpty() && !m_doc.CurDirectory.endsWith(QLatin1Char('/')))
        m_doc.CurDirectory += QLatin1Char('/');
    m_doc.DefaultLabelWidth = s.DefaultLabelWidth;
    m_doc.RubyFileMode = s.RubyFileMode ? 1 : 0;
    m_canNoTitleData = s.CanNoTitleData;
    m_tempDelete = s.TempDlete;
    m_recentFiles.clear();
    for (const QString& f : s.RecentFiles)
        m_recentFiles << f;
    updateRecentMenu();
    std::array<std::uint32_t, 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = s.ShortCuts[i];
    SetShortCuts(table);
    setAutoSave(s.AutoSaveMode, s.AutoSaveInterval);
    applyToolBarSettings(s);
    m_timerAutoScroll->setInterval(std::max(1, s.AutoScrollInterval));

    // The display values a document also carries.
    core::DocSettings d = core::documentSettings(s);
    d.LeftPanelWidth = m_settings.LeftPanelWidth;
    applySettings(d);
    m_textMain->SetCaretWeight(static_cast<short>(s.CaretWeight));
    m_textMain->SetTateNakaYoko(s.TateNakaYoko);
    m_textMain->SetPosToStrNumMode(s.PosToStrNumMode);
    m_textMain->SetWheelGap(s.WheelGap);
}

void TFormMain::applyViewLook(const core::DocSettings& d) {
    m_labelBox->setFont(storedFont(d.LblFontName, d.LblFontSize));
    m_labelBox->SetFontColor(platform::toQColor(d.LblFontColor));
    m_labelBox->SetColor(platform::toQColor(d.LblBkColor));
    m_labelBox->SetFillMode(d.LblLabelFill);
    m_treeView->setFont(storedFont(d.TreFontName, d.TreFontSize));
    setColours(m_treeView, d.TreFontColor, d.TreBkColor);
    m_treeView->setIndentation(std::clamp(d.NodeLength, 0, 200));
    m_listView->setFont(storedFont(d.IcoFontName, d.IcoFontSize));
    setColours(m_listView, d.IcoFontColor, d.IcoBkColor);
    m_textMain->setFont(storedFont(d.DefaultFontName, d.DefaultFontSize));
    m_textMain->SetFontColor(d.DefaultFontColor);
    m_textMain->SetColor(d.DefaultBkColor);
    m_textMain->SetEOLColor(d.EOFColor);
    m_textMain->SetTitleColor(d.TitleColor);
    m_textMain->SetSelColor(d.SelColor);
    m_textMain->SetSelBkColor(d.SelBkColor);
    m_textMain->SetProgressColor(d.ProgressColor);
    m_textMain->SetProgressBkColor(d.ProgressBkColor);
    m_textMain->SetRubyColor(d.RubyColor);
    m_textMain->SetRubyFontHeight(d.RubyFontHeight);
    m_textMain->SetRubyMargin(d.RubyMargin);
    m_textMain->SetRubyDiv(d.RubyDiv);
    m_textMain->SetCompositionFont(storedFont(d.CompFontName, d.CompFontSize));
    m_textMain->SetCompositionClauseFont(storedFont(d.CompClauseFontName, d.CompClauseFontSize));
    m_timerAutoScroll->setInterval(std::max(1, d.AutoScrollInterval));
}

void TFormMain::collectAppSettings() {
    core::QyrethSettings& s = m_appSettings;
    const QRect g = geometry();
    s.Left = g.left();
    s.Top = g.top();
    s.Width = g.width();
    s.Height = g.height();
    s.ActivePage = activeView();
    s.CurDirectory = m_doc.CurDirectory;
    s.RecentFiles.assign(m_recentFiles.begin(), m_recentFiles.end());
    const std::array<std::uint32_t, 64> table = GetShortCuts();
    for (std::size_t i = 0; i < table.size(); ++i)
        s.ShortCuts[i] = static_cast<std::uint16_t>(table[i]);
    s.ForbiddenLineTop = m_textMain->GetForbiddenLineTop();
    s.ForbiddenLineBottom = m_textMain->GetForbiddenLineBottom();
    collectToolBarSettings(s);
}

bool TFormMain::SaveSettings() {
    if (m_options.settingsFile.isEmpty())
        return true;
    collectAppSettings();
    QString error;
    const bool ok =
        core::SaveSettings(m_options.settingsFile, m_options.configFile, m_appSettings, &error);
    if (!error.isEmpty())
        platform::tell(this, error, platform::Severity::Warning);
    return ok;
}

void TFormMain::ConfigOpenExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    const QString name =
        platform::askFileName(this, platform::FileDialogKind::Open, kCfgFilter, QString());
    if (!name.isEmpty()) {
        collectAppSettings();
        QString error;
        const core::CountUnit unit = defaultCountUnit();
        // The running program's recent documents stay as they are.
        if (core::ReadConfigFile(name, m_appSettings, &error, core::RecentFiles::Keep)) {
            applyAppSettings();
            // Stored counts are in the default unit: a new unit recounts them.
            if (defaultCountUnit() != unit)
                menuToolCountResetClick();
        } else if (!error.isEmpty())
            platform::tell(this, error, platform::Severity::Warning);
    }
    restartAutoSave();
}

void TFormMain::ConfigSaveExecute() {
    m_timerAutoSave->stop();
    StopAutoScroll();
    const QString name =
        platform::askFileName(this, platform::FileDialogKind::Save, kCfgFilter, QString());
    if (!name.isEmpty()) {
        collectAppSettings();
        QString error;
        if (!core::WriteConfigFile(name + QStringLiteral(".cfg"), m_appSettings, &error))
            platform::tell(this,
                           error.isEmpty() ? QStringLiteral("%1.cfg を書き込めません.").arg(name)
                                           : error,
                           platform::Severity::Error);
    }
    restartAutoSave();
}

} // namespace mainwin
