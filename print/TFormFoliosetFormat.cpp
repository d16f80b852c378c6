// The information tree tab, the format file menu with its history, and
// laying the texts out again ("テキスト再設定").
#include "InfoTreeView.h"
#include "PrinterMetrics.h"
#include "TFormFolioset.h"

#include "platform/Colors.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace print {
namespace {

// Shared by the open dialog and both save dialogs.
const QString kFormatFilter =
    QStringLiteral("印刷フォーマット(*.pcf)|*.pcf|すべてのファイル(*.*)|*.*");
// Shown when one of the printer-side items 0 to 3 is about to be edited while OptionX is set; the
// edit is then refused.
const QString kOptionWarning =
    QStringLiteral("xオプションが設定されています.\r\nこの項目はメニューのツールから"
                   "「プリンタダイアログを開く」を押し、\r\nダイアログで設定してください.");
// The missing entry has already been removed from the history when this is shown.
const QString kMissingHistoryFile =
    QStringLiteral("ファイルが存在しません.\r\nメニューから削除します.");
// The keys that LoadFormat refused follow, joined with commas.
const QString kRefusedKeys = QStringLiteral("書式ファイルの次の値は範囲外のため使いません: ");

// One answerer for the whole program, made on first use. It is empty unless setColourAnswerer
// filled it. When filled, the ruby colour item asks it instead of opening QColorDialog.
TFormFolioset::ColourAnswerer& colourAnswerer() {
    static TFormFolioset::ColourAnswerer a;
    return a;
}

// A save-as name ends in ".pcf": another extension is replaced, none is added.
QString withPcfExtension(const QString& path) {
    // Examples: "a.PCF" is kept, "a" becomes "a.pcf" and "d/a.txt" becomes "d/a.pcf".
    // completeBaseName keeps the inner dots, so "d/a.b.txt" becomes "d/a.b.pcf".
    const QFileInfo info(path);
    if (info.suffix().compare(QStringLiteral("pcf"), Qt::CaseInsensitive) == 0)
        return path;
    if (info.suffix().isEmpty())
        return path + QStringLiteral(".pcf");
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pcf");
}

// The name a format dialog starts with: the current format file in the
// last format folder, or the program's folder.
QString proposedFormatName(const QString& lastFolder, const QString& current) {
    const QString folder =
        lastFolder.isEmpty() ? QCoreApplication::applicationDirPath() : lastFolder;
    // Example: with no last folder and a current file "x/f.pcf", the dialog starts on "<program
    // folder>/f.pcf". With no current file it starts on the folder alone.
    return current.isEmpty() ? folder : folder + QLatin1Char('/') + QFileInfo(current).fileName();
}

// The menu with a title, made when the window has none yet: several areas
// of the window put commands into the view menu.
} // namespace

// Passing an empty answerer brings back the colour dialog.
void TFormFolioset::setColourAnswerer(ColourAnswerer answerer) {
    colourAnswerer() = std::move(answerer);
}

void TFormFolioset::createFormatCommands(QTabWidget* tabs) {
    // The history is loaded first because its OptionX decides whether the printer items may be
    // edited.
    m_history.Load(platform::ProgramFolder::rootPath() + QStringLiteral("Folioset.ini"));
    m_layout.OptionX = m_history.OptionX();

    // The "情報一般" tab: the information tree.
    auto* infoTab = new QWidget(tabs);
    auto* infoLayout = new QVBoxLayout(infoTab);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    m_infoTree = new InfoTreeView(infoTab);
    infoLayout->addWidget(m_infoTree);
    // QTabWidget::insertTab appends when there is no tab at index 1, so the tab lands second or
    // last.
    tabs->insertTab(1, infoTab, QStringLiteral("情報一般"));
    // The return value tells the tree whether its value was taken.
    m_infoTree->commit = [this](int index, const QString& text, int choice) {
        return commitInfoItem(index, text, choice);
    };
    m_infoTree->mayEdit = [this](int index) {
        if (index <= 3 && m_layout.OptionX) {
            platform::tell(this, kOptionWarning, platform::Severity::Warning);
            return false;
        }
        return true;
    };
    refreshInfoTree();

    // The "書式ファイル(&F)" menu, first in the menu bar, and the first tool bar.
    QMenuBar* bar = menuBar();
    m_formatMenu = new QMenu(QStringLiteral("書式ファイル(&F)"), bar);
    // actions().value(0) is null on an empty menu bar, and insertMenu then appends, so the format
    // menu comes first either way.
    bar->insertMenu(bar->actions().value(0), m_formatMenu);
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key,
                      std::function<void()> run) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, std::move(run));
        m_formatMenu->addAction(a);
        return a;
    };
    QAction* open = add("FormatOpen", QStringLiteral("書式ファイルを開く"),
                        QKeySequence(Qt::CTRL | Qt::Key_O), [this] { FormatOpenExecute(); });
    QAction* save = add("FormatSave", QStringLiteral("書式ファイルとして保存"),
                        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { FormatSaveExecute(); });
    add("FormatSaveAs", QStringLiteral("書式ファイルに名前を付けて保存"), QKeySequence(),
        [this] { FormatSaveAsExecute(); });
    m_formatMenu->addSeparator();
    // rebuildHistoryMenu inserts every history entry before this separator, which keeps the
    // entries between the two separators and above the exit entry.
    m_historyEnd = m_formatMenu->addSeparator();
    add("FormatExit", QStringLiteral("終了(&C)"), QKeySequence(), [this] { close(); });
    rebuildHistoryMenu();

    auto* tools = new QToolBar(QStringLiteral("書式ファイル"), this);
    tools->setObjectName(QStringLiteral("ToolBarFormat"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(open);
    tools->addAction(save);
    // The format bar goes before the data tool bar when that bar exists, and is appended
    // otherwise.
    if (auto* second = findChild<QToolBar*>(QStringLiteral("ToolBarData")))
        insertToolBar(second, tools);
    else
        addToolBar(tools);

    // Re-laying out shows its progress in the status bar, one step per
    // document; the bar is painted when its percentage moves.
    auto* progress = new QProgressBar(statusBar());
    progress->setObjectName(QStringLiteral("ProgressRelayout"));
    progress->setTextVisible(false);
    progress->hide();
    statusBar()->addPermanentWidget(progress, 1);
    // The bar is called with the done and total counts. Reaching the total hides it before any
    // division, so a total of 0 never divides. Example: a bar at 2 of 4 shows 50 %, and a call
    // with 3 of 4 gives 75 %. Because the percentage changed, repaint draws the bar at once; calls
    // that keep the same percentage skip it.
    m_layout.SetProgress([progress](int done, int total) {
        const int before =
            progress->maximum() > 0 ? progress->value() * 100 / progress->maximum() : -1;
        progress->setMaximum(total);
        progress->setValue(done);
        if (done >= total) {
            progress->hide();
            return;
        }
        if (!progress->isVisible())
            progress->show();
        if (done * 100 / total != before)
            progress->repaint();
    });
}

// The system families are cached in m_fonts on the first call. The sheet's body and ruby faces are
// put in front when missing, so the lists can still show them.
QStringList TFormFolioset::fontFamilies() const {
    if (m_fonts.isEmpty())
        m_fonts = QFontDatabase::families();
    // The faces in use are offered even when this machine lacks them.
    for (const std::string& face : {m_layout.Sheet.FontName, m_layout.Sheet.RubyFontName})
        if (!m_fonts.contains(platform::toUnicode(face)))
            m_fonts.prepend(platform::toUnicode(face));
    return m_fonts;
}

void TFormFolioset::refreshInfoTree() {
    // Does nothing until createFormatCommands has made the tree.
    if (m_infoTree == nullptr)
        return;
    QStringList printers = systemPrinters();
    const QString current = platform::toUnicode(m_layout.Sheet.Printer);
    // The sheet's printer goes first in the list when the system lacks it, so the tree can still
    // show it.
    if (!printers.contains(current))
        printers.prepend(current);
    m_infoTree->setItems(infoItems(m_layout, printers, fontFamilies()), m_layout.Sheet.RubyColor);
}

// Returns whether the edit was taken. On success the texts are laid out again and the page is
// redrawn. The tree is refreshed even on failure, so a refused edit shows the stored value again.
// formatChanged is emitted last, after the tree already shows the new values.
bool TFormFolioset::commitInfoItem(int index, const QString& text, int choice) {
    bool taken = false;
    switch (index) {
    case 0: // the printer: one of the system's queues
        // Only a system queue is set on m_printer. The sheet's own printer name is still accepted
        // when missing, and the printer's current settings are then read back.
        if (systemPrinters().contains(text)) {
            m_printer->setOutputFormat(QPrinter::NativeFormat);
            m_printer->setPrinterName(text);
        }
        taken =
            text == platform::toUnicode(m_layout.Sheet.Printer) || systemPrinters().contains(text);
        if (taken)
            taken = m_layout.GetPrintProperty(readPrinter(*m_printer), true);
        break;
    case 1: { // the paper, by its place in the printer's list
        // choice is a position in the printer's paper code list; a position outside the list
        // refuses the edit.
        const std::vector<int>& codes = m_layout.Printer.paperCodes;
        taken = choice >= 0 && choice < static_cast<int>(codes.size()) &&
                setPaper(*m_printer, codes[static_cast<std::size_t>(choice)]) &&
                m_layout.GetPrintProperty(readPrinter(*m_printer), true);
        break;
    }
    case 2:
        // Choice 1 means landscape, and any other value means portrait.
        setLandscape(*m_printer, choice == 1);
        taken = m_layout.GetPrintProperty(readPrinter(*m_printer), true);
        break;
    case 3:
        // The copy count goes through the shared item handling and reaches the printer only when
        // that handling accepts it.
        taken = print::commitInfoItem(m_layout, index, text, choice);
        if (taken)
            m_printer->setCopyCount(m_layout.Sheet.Copies);
        break;
    // The text passed in is ignored here. A cancelled dialog gives an invalid colour, which
    // refuses the edit.
    case 36: { // the ruby colour: the colour dialog; cancelling keeps it
        const QColor current = platform::toQColor(m_layout.Sheet.RubyColor);
        const QColor chosen =
            colourAnswerer() ? colourAnswerer()(current) : QColorDialog::getColor(current, this);
        taken = chosen.isValid() &&
                print::commitInfoItem(m_layout, index,
                                      platform::colorToString(platform::fromQColor(chosen)), -1);
        break;
    }
    default:
        taken = print::commitInfoItem(m_layout, index, text, choice);
        break;
    }
    if (taken) {
        relayoutAll();
        showCurrentPage();
    }
    refreshInfoTree();
    if (taken)
        Q_EMIT formatChanged();
    return taken;
}

void TFormFolioset::rebuildHistoryMenu() {
    // An entry may be the action being triggered: it goes once control
    // returns to the event loop, nameless until then.
    for (QAction* a : m_historyActions) {
        m_formatMenu->removeAction(a);
        a->setObjectName(QString());
        a->deleteLater();
    }
    m_historyActions.clear();
    const QStringList& entries = m_history.Entries();
    for (int i = 0; i < entries.size(); ++i) {
        auto* a = new QAction(entries[i], this);
        a->setObjectName(QStringLiteral("FormatHistory%1").arg(i));
        const QString path = entries[i];
        // The path is captured by value, so each entry loads the file it showed, even after later
        // rebuilds.
        connect(a, &QAction::triggered, this, [this, path] { LoadFormatFile(path, false); });
        m_formatMenu->insertAction(m_historyEnd, a);
        m_historyActions.push_back(a);
    }
    // With no entries the separator is hidden, so two separators never sit next to each other.
    m_historyEnd->setVisible(!entries.isEmpty());
}

// Every history change is saved before the menu is rebuilt.
void TFormFolioset::saveHistory() {
    m_history.Save(FormatHistory::settingsPath());
    rebuildHistoryMenu();
}

void TFormFolioset::FormatOpenExecute() {
    const QString proposed = proposedFormatName(m_formatFolder, m_formatFile);
    const QString path =
        platform::askFileName(this, platform::FileDialogKind::Open, kFormatFilter, proposed);
    if (path.isEmpty())
        return;
    LoadFormatFile(path, true);
}

// A history entry whose file is gone is removed, with a warning. Otherwise the file is touched in
// the history and saved before it is read, so a file that fails to read still moves in the
// history. A failed read leaves the current format untouched. After loading, everything returns to
// the first page.
bool TFormFolioset::LoadFormatFile(const QString& path, bool fromOpenCommand) {
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!fromOpenCommand && !QFileInfo::exists(full)) {
        m_history.Remove(full);
        saveHistory();
        platform::tell(this, kMissingHistoryFile, platform::Severity::Warning);
        return false;
    }
    m_history.Touch(full, fromOpenCommand);
    saveHistory();
    PcfContents pcf;
    QString error;
    if (!readPcf(full, pcf, &error)) {
        platform::tell(this, error, platform::Severity::Error);
        return false;
    }
    m_formatFile = full;
    m_formatFolder = QFileInfo(full).absolutePath();
    const QStringList refused = m_layout.LoadFormat(pcf, *m_printer);
    // The ruby type changes only when the file has that key. Otherwise the current type is kept
    // and copied into the sheet.
    if (std::find(pcf.present.begin(), pcf.present.end(), "OpenFile/RubyType") != pcf.present.end())
        setRubyType(pcf.sheet.RubyType);
    m_layout.Sheet.RubyType = rubyType();
    m_current = 0;
    m_page = 0;
    relayoutAll();
    refreshInfoTree();
    selectPage(0);
    showCurrentPage();
    Q_EMIT formatChanged();
    if (!refused.isEmpty())
        platform::tell(this, kRefusedKeys + refused.join(QStringLiteral(", ")),
                       platform::Severity::Warning);
    return true;
}

// The current ruby type is copied into the sheet first, so the saved file carries it.
bool TFormFolioset::saveFormatTo(const QString& path) {
    m_layout.Sheet.RubyType = rubyType();
    QString message;
    if (!savePcf(path, m_layout.Sheet, &message)) {
        platform::tell(this, message, platform::Severity::Error);
        return false;
    }
    return true;
}

bool TFormFolioset::FormatSaveExecute() {
    // With no file name yet, saving asks for one.
    if (m_formatFile.isEmpty())
        return FormatSaveAsExecute();
    return saveFormatTo(m_formatFile);
}

bool TFormFolioset::FormatSaveAsExecute() {
    const QString proposed = proposedFormatName(m_formatFolder, m_formatFile);
    const QString path =
        platform::askFileName(this, platform::FileDialogKind::Save, kFormatFilter, proposed);
    if (path.isEmpty())
        return false;
    // The name is remembered before saving, so it stays even when the save fails.
    m_formatFile = QFileInfo(withPcfExtension(path)).absoluteFilePath();
    m_formatFolder = QFileInfo(m_formatFile).absolutePath();
    return saveFormatTo(m_formatFile);
}

// The same reset as after loading a format, without reading a file.
void TFormFolioset::TextResetExecute() {
    m_current = 0;
    m_page = 0;
    relayoutAll();
    refreshInfoTree();
    selectPage(0);
    showCurrentPage();
    Q_EMIT formatChanged();
}

} // namespace print
