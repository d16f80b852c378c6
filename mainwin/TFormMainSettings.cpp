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

#include "ViewLook.h"
#include "WindowPlacement.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace mainwin {
namespace {

// Filter shared by the open and save dialogs, written as description|pattern pairs: configuration
// files first, then all files.
const QString kCfgFilter = QStringLiteral("Configファイル(*.cfg)|*.cfg|すべてのファイル(*.*)|*.*");

/// The name a configuration file is written under: ".cfg" is added only
/// when the name does not end with it already.
QString withCfgExtension(const QString& name) {
    // The test ignores case. For example, "work.CFG" is kept as it is, "work" becomes "work.cfg",
    // and "work.txt" becomes "work.txt.cfg".
    return name.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive)
               ? name
               : name + QStringLiteral(".cfg");
}

// Shows the path in the platform's native separator form, between two lines joined with CR LF, so
// the user sees exactly which program Print would start.
QString printPathQuestion(const QString& path) {
    return QStringLiteral("設定ファイルは印刷に使うプログラムを次のものに変えます.\r\n") +
           QDir::toNativeSeparators(path) + QStringLiteral("\r\n変更してよろしいですか？");
}

} // namespace

// Slot i takes the shortcut of the command named at position i of shortCutOrder. A name with no
// command leaves its slot at the value-initialised zero.
core::ShortCutCodes TFormMain::defaultShortCuts() {
    core::ShortCutCodes codes{};
    const std::span<const char* const> order = shortCutOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (const CommandSpec* c = findCommand(order[i]))
            codes[i] = c->shortCut;
    return codes;
}

// Defaults come first, with the print program taken as a sibling of the running executable. A
// settings file, when one is named, is overlaid on them. A load error only warns, and
// applyAppSettings runs in every case, so the window gets the defaults even without a file.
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
    core::QyrethSettings& s = m_appSettings;
    // A window stored off every screen (a screen since removed) opens on
    // the primary one.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The available area of every screen is passed in, with the primary screen's area as the
    // fallback. An empty rectangle is used when there is no primary screen.
    const QRect place = placeOnScreen(QRect(s.Left, s.Top, s.Width, s.Height), screens,
                                      primary ? primary->availableGeometry() : QRect());
    s.Left = place.left();
    s.Top = place.top();
    // The minimum size is enforced after placement, and the clamped values are written back to the
    // settings so a later save stores what is shown.
    s.Width = std::max(core::kMinWindowWidth, place.width());
    s.Height = std::max(core::kMinWindowHeight, place.height());
    setGeometry(s.Left, s.Top, s.Width, s.Height);
    // The stored directory goes through translateStoredPath before use.
    m_doc.CurDirectory = platform::ProgramFolder::translateStoredPath(s.CurDirectory);
    // With the trailing slash, file names can be appended directly, as TextMainChange does with
    // CurDirectory + title + ".txt".
    if (!m_doc.CurDirectory.isEmpty() && !m_doc.CurDirectory.endsWith(QLatin1Char('/')))
        m_doc.CurDirectory += QLatin1Char('/');
    // Kept as the integer 0 or 1, because TextMainChange compares it with 1.
    m_doc.RubyFileMode = s.RubyFileMode ? 1 : 0;
    // The recent list is replaced, not merged, so the menu shows exactly the settings' list.
    m_recentFiles.clear();
    for (const QString& f : s.RecentFiles)
        m_recentFiles << f;
    updateRecentMenu();
    applyShortCuts();
    applyDisplaySettings();
    applyToolBarSettings(m_appSettings);
}

// dropDuplicateShortCuts clears the later duplicates in the settings themselves and returns their
// slot indices. The warning names them through kShortCutKeys in the same slot order.
void TFormMain::applyShortCuts() {
    // A key the file gives twice would make both commands dead: it stays
    // with the first in table order, and the user hears of it once.
    const std::vector<int> dropped = core::dropDuplicateShortCuts(m_appSettings.ShortCuts);
    if (!dropped.empty()) {
        QStringList names;
        for (int i : dropped)
            names << QString::fromLatin1(core::kShortCutKeys[static_cast<std::size_t>(i)]);
        platform::tell(this,
                       QStringLiteral("同じショートカットキーが複数の操作に割り当てられていました."
                                      "\r\n次の操作の割り当てを外しました：") +
                           names.join(QStringLiteral("、")),
                       platform::Severity::Warning);
    }
    // SetShortCuts takes a fixed table of 64 entries, filled slot by slot from the settings.
    std::array<std::uint32_t, 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = m_appSettings.ShortCuts[i];
    SetShortCuts(table);
}

namespace {

/// Whether any of the members differs between d and shown (always when
/// there is nothing shown to compare with).
template <class... M>
bool differs(const core::QyrethSettings& d, const core::QyrethSettings* shown, M... members) {
    // A fold over the member pointers. With shown null the result is true, so everything is
    // applied. Otherwise it is true as soon as any one listed member differs.
    return !shown || ((d.*members != shown->*members) || ...);
}

} // namespace

// shown holds the settings the window currently displays, or null to apply everything. Fonts and
// view relayouts are guarded by differs. Plain colours and small switches are set every time,
// because they only repaint.
void TFormMain::applyViewLook(const core::QyrethSettings& d, const core::QyrethSettings* shown) {
    using S = core::QyrethSettings;
    if (differs(d, shown, &S::LblFontName, &S::LblFontSize))
        m_labelBox->setFont(storedFont(d.LblFontName, d.LblFontSize));
    if (differs(d, shown, &S::LblFontColor))
        m_labelBox->SetFontColor(platform::toQColor(d.LblFontColor));
    if (differs(d, shown, &S::LblBkColor))
        m_labelBox->SetColor(platform::toQColor(d.LblBkColor));
    if (differs(d, shown, &S::LblLabelFill))
        m_labelBox->SetFillMode(d.LblLabelFill);
    // The default label width is copied on every call; it has no visible look to compare.
    m_doc.DefaultLabelWidth = d.DefaultLabelWidth;
    if (differs(d, shown, &S::TreFontName, &S::TreFontSize, &S::TreFontColor, &S::TreBkColor,
                &S::NodeLength))
        setTreeLook(*m_treeView, d);
    if (differs(d, shown, &S::IcoFontName, &S::IcoFontSize, &S::IcoFontColor, &S::IcoBkColor,
                &S::FlatScrollBars))
        setIconLook(*m_listView, d);
    // The editor font is compared with the editor's actual font rather than with shown, so an
    // unchanged font never triggers a relayout.
    if (const QFont f = storedFont(d.DefaultFontName, d.DefaultFontSize); f != m_textMain->font())
        m_textMain->setFont(f);
    // Colours and the small switches only repaint.
    m_textMain->SetFontColor(d.DefaultFontColor);
    m_textMain->SetColor(d.DefaultBkColor);
    m_textMain->SetEOLColor(d.EOFColor);
    m_textMain->SetTitleColor(d.TitleColor);
    m_textMain->SetSelColor(d.SelColor);
    m_textMain->SetSelBkColor(d.SelBkColor);
    if (differs(d, shown, &S::ProgressBar))
        m_textMain->SetProgressBar(d.ProgressBar);
    m_textMain->SetProgressColor(d.ProgressColor);
    m_textMain->SetProgressBkColor(d.ProgressBkColor);
    setRubyLook(*m_textMain, d);
    m_textMain->SetRubyDiv(d.RubyDiv);
    if (differs(d, shown, &S::CompFontName, &S::CompFontSize))
        m_textMain->SetCompositionFont(storedFont(d.CompFontName, d.CompFontSize));
    m_textMain->SetCompositionFontColor(d.CompFontColor);
    m_textMain->SetCompositionColor(d.CompBkColor);
    if (differs(d, shown, &S::CompClauseFontName, &S::CompClauseFontSize))
        m_textMain->SetCompositionClauseFont(
            storedFont(d.CompClauseFontName, d.CompClauseFontSize));
    m_textMain->SetCompositionClauseFontColor(d.CompClauseFontColor);
    m_textMain->SetCompositionClauseColor(d.CompClauseBkColor);
    m_textMain->SetCaretWeight(static_cast<short>(d.CaretWeight));
    m_textMain->SetTateNakaYoko(d.TateNakaYoko);
    m_textMain->SetPosToStrNumMode(d.PosToStrNumMode);
    m_textMain->SetWheelGap(d.WheelGap);
    applyTimersAndChoices(d);
}

void TFormMain::applyDisplaySettings(const core::QyrethSettings* shown) {
    using S = core::QyrethSettings;
    const S& s = m_appSettings;
    // For example, with a 600-pixel splitter and LeftPanelWidth 187 the sizes are {187, 413}. With
    // LeftPanelWidth 550 they become {550, 100}, because the editor side never drops below 100.
    if (differs(s, shown, &S::Width, &S::Height))
        resize(s.Width, s.Height);
    if (differs(s, shown, &S::Width, &S::Height, &S::LeftPanelWidth)) {
        const int total = m_splitter->width();
        m_splitter->setSizes({s.LeftPanelWidth, std::max(100, total - s.LeftPanelWidth)});
    }
    applyEditorLayout();
    // A page size of 0 from a file would divide by zero.
    m_appSettings.DefinablePageStrs = core::ClampPageSize(s.DefinablePageStrs);
    m_appSettings.DefinablePageLines = core::ClampPageSize(s.DefinablePageLines);
    applyViewLook(s, shown);
    setWritingDirection(s.VerticalWriting);
    // A document brings its tool-bar switch with it.
    if (s.ToolBar != m_toolBarsShown)
        ShowToolBars(s.ToolBar, largeSize());
}

// True when there is no shown settings to compare with, or when any tool-bar related field differs
// from it.
bool TFormMain::toolBarSettingsDiffer(const core::QyrethSettings* shown) const {
    using S = core::QyrethSettings;
    return differs(m_appSettings, shown, &S::ToolBar, &S::UIDefaultSize, &S::PopHint,
                   &S::ToolBarPositions, &S::ToolButtonVisible);
}

void TFormMain::applyTimersAndChoices(const core::QyrethSettings& d) {
    m_canNoTitleData = d.CanNoTitleData;
    // The member is copied from the settings field spelled TempDlete.
    m_tempDelete = d.TempDlete;
    setAutoSave(d.AutoSaveMode, d.AutoSaveInterval);
    // An interval of 0 keeps the text still rather than scrolling without pause.
    m_timerAutoScroll->setInterval(std::max(1, d.AutoScrollInterval));
    if (d.AutoScrollInterval <= 0)
        m_timerAutoScroll->stop();
}

void TFormMain::collectAppSettings() {
    // The whole settings record is rebuilt from the window's current state.
    m_appSettings = currentSettings();
}

bool TFormMain::SaveSettings() {
    // With no settings file nothing is written, and the call reports success.
    if (m_options.settingsFile.isEmpty())
        return true;
    collectAppSettings();
    QString error;
    // The message is shown whenever core returns one, even on success. The returned flag is core's
    // own result.
    const bool ok =
        core::SaveSettings(m_options.settingsFile, m_options.configFile, m_appSettings, &error);
    if (!error.isEmpty())
        platform::tell(this, error, platform::Severity::Warning);
    return ok;
}

void TFormMain::ConfigOpenExecute() {
    // Auto-save and auto-scroll are paused while the dialog is open. restartAutoSave at the end
    // runs on every path, cancel included.
    m_timerAutoSave->stop();
    StopAutoScroll();
    const QString name =
        platform::askFileName(this, platform::FileDialogKind::Open, kCfgFilter, QString());
    if (!name.isEmpty()) {
        // The current window state is collected first, so read starts from what is shown rather
        // than from the last stored settings.
        collectAppSettings();
        QString error;
        // The count unit is captured before the file is applied, so that a change of unit can be
        // detected afterwards.
        const core::CountUnit unit = defaultCountUnit();
        // The running program's recent documents stay as they are.
        core::QyrethSettings read = m_appSettings;
        if (core::ReadConfigFile(name, read, &error, core::RecentFiles::Keep)) {
            // The print program path says what Print starts: a file must not
            // change it unseen.
            if (read.PrintPath != m_appSettings.PrintPath &&
                !platform::confirm(this, printPathQuestion(read.PrintPath)))
                read.PrintPath = m_appSettings.PrintPath;
            // Reached only on a successful read. After a failure m_appSettings keeps the collected
            // state, and a warning appears only if core supplied text.
            m_appSettings = std::move(read);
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
        // The file is written under the name with the extension added where needed.
        const QString file = withCfgExtension(name);
        // A failed write is an error, not a warning. When core gives no message, a generic one
        // naming the file is used.
        if (!core::WriteConfigFile(file, m_appSettings, &error))
            platform::tell(this, error.isEmpty() ? core::configFileWriteErrorText(file) : error,
                           platform::Severity::Error);
    }
    restartAutoSave();
}

} // namespace mainwin
