// The print menu: printing the marked pages, the printer dialog, the page
// marks by parity, the two checks and help.
#include "DocumentPages.h"
#include "PageListView.h"
#include "PrintChecks.h"
#include "PrinterMetrics.h"
#include "RunAside.h"
#include "TFormFolioset.h"

#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

// The help page lives in this static library: registered before first use.
static void registerFoliosetHelp() {
    static const bool done = [] {
        Q_INIT_RESOURCE(foliosethelp);
        return true;
    }();
    (void)done;
}

namespace print {
namespace {

const QString kAskPrint = QStringLiteral("現在の設定で印刷しますか？");
const QString kPdfFilter = QStringLiteral("PDFファイル(*.pdf)|*.pdf|すべてのファイル(*.*)|*.*");
const QString kHelpFile = QStringLiteral("FOLIOSETHELP.html");
const QString kVersion = QStringLiteral("Folioset...ver1.03");

QString fromCp932(const std::string& bytes) {
    return platform::toUnicode(std::string_view(bytes));
}

/// Copies the finished PDF to target: written beside it first, then renamed
/// over it, so that a good file is never half overwritten.
PrintOutcome saveAs(const QString& pdf, const QString& target) {
    const QFileInfo info(target);
    const QString part =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
    QFile::remove(part);
    const bool copied =
        QFile::copy(pdf, part) && std::rename(QFile::encodeName(part).constData(),
                                              QFile::encodeName(target).constData()) == 0;
    if (!copied) {
        QFile::remove(part);
        return {PrintOutcome::Failed, 0,
                QStringLiteral("PDFファイルを書けませんでした.\r\n") + target};
    }
    return {PrintOutcome::Sent, 0, QStringLiteral("PDFファイルに印刷しました.\r\n") + target};
}

} // namespace

void TFormFolioset::createPrintCommands() {
    struct Command {
        const char* name;
        const char* caption;
        const char* toolCaption; ///< nullptr: not on the tool bar
        QKeySequence key;
        std::function<void()> run;
    };
    auto addCommands = [this](QMenu* menu, QToolBar* bar, std::initializer_list<Command> list) {
        for (const Command& c : list) {
            auto* a = new QAction(QString::fromUtf8(c.caption), this);
            a->setObjectName(QString::fromLatin1(c.name));
            a->setShortcut(c.key);
            connect(a, &QAction::triggered, this, c.run);
            menu->addAction(a);
            if (c.toolCaption) {
                a->setIconText(QString::fromUtf8(c.toolCaption));
                bar->addAction(a);
            }
        }
    };
    auto* bar = new QToolBar(QStringLiteral("実行"), this);
    bar->setObjectName(QStringLiteral("ToolBarPrint"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);

    QMenu* run = menuBar()->addMenu(QStringLiteral("実行(&R)"));
    run->setObjectName(QStringLiteral("MenuRun"));
    addCommands(run, bar,
                {{"Print", "印刷(&P)", "印刷", {}, [this] { PrintExecute(); }},
                 {"PrintAbort", "中止(&A)", "中止", {}, [this] { AbortExecute(); }}});
    action(QStringLiteral("PrintAbort"))->setEnabled(false);

    // The Tools menu is shared with the edit window's command: whichever
    // area comes first makes it.
    QMenu* tools = menuBar()->findChild<QMenu*>(QStringLiteral("MenuTools"));
    if (!tools) {
        tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
        tools->setObjectName(QStringLiteral("MenuTools"));
    }
    bar->addSeparator();
    addCommands(tools, bar,
                {{"PrinterDialog", "プリンタダイアログを開く(&O)", "プリンタダイアログ",
                  QKeySequence(Qt::CTRL | Qt::Key_D), [this] { PrinterDialogExecute(); }},
                 {"MarkOdd",
                  "奇数ページのみ印刷チェック",
                  nullptr,
                  {},
                  [this] { MarkParityExecute(true); }},
                 {"MarkEven",
                  "偶数ページのみ印刷チェック",
                  nullptr,
                  {},
                  [this] { MarkParityExecute(false); }},
                 {"RubyCheck", "ルビ・傍点の行またぎチェック", "行またぎチェック",
                  QKeySequence(Qt::CTRL | Qt::Key_L), [this] { RubyCheckExecute(); }},
                 {"EmptyPageCheck", "テキストのないページを探す", "空ページ検索",
                  QKeySequence(Qt::CTRL | Qt::Key_F), [this] { EmptyPageCheckExecute(); }}});

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    addCommands(help, bar, {{"Help", "ヘルプ(&C)", nullptr, {}, [this] { HelpExecute(); }}});
    help->addSeparator();
    addCommands(help, bar, {{"About", "Folioset...ver1.03", nullptr, {}, [this] {
                                 platform::tell(this, QStringLiteral("FoliosetZ\r\n") + kVersion);
                             }}});

    // The odd and even marks also sit on the document list tab, under the
    // numbering mode.
    if (auto* group = qobject_cast<QGroupBox*>(m_numberAll->parentWidget())) {
        if (auto* column = qobject_cast<QVBoxLayout*>(group->layout())) {
            for (const auto& [name, caption, odd] :
                 {std::tuple{"ButtonMarkOdd", "奇数ページのみ印刷チェック", true},
                  std::tuple{"ButtonMarkEven", "偶数ページのみ印刷チェック", false}}) {
                auto* button = new QPushButton(QString::fromUtf8(caption), group);
                button->setObjectName(QString::fromLatin1(name));
                const bool oddPages = odd;
                connect(button, &QPushButton::clicked, this,
                        [this, oddPages] { MarkParityExecute(oddPages); });
                column->addWidget(button);
            }
        }
    }
}

void TFormFolioset::PrintExecute() {
    if (m_printing)
        return;
    if (!platform::confirm(this, kAskPrint))
        return;
    PrintMarkedPages();
}

PrintOutcome TFormFolioset::PrintMarkedPages() {
    if (m_printing)
        return {PrintOutcome::Busy, 0, {}};
    if (m_docs.empty()) {
        const PrintOutcome none{PrintOutcome::NoData, 0,
                                QStringLiteral("印刷するデータがありません.")};
        platform::tell(this, none.message, platform::Severity::Warning);
        return none;
    }
    const std::vector<PageEntry> pages = m_pageList->pages();
    std::vector<bool> marks;
    std::vector<QString> numbers;
    marks.reserve(pages.size());
    numbers.reserve(pages.size());
    for (const PageEntry& p : pages) {
        marks.push_back(p.marked);
        numbers.push_back(QString::fromStdString(p.text));
    }
    DocumentPages source(m_layout, m_docs);
    source.setPageNumbers([&numbers](int g) {
        return g >= 0 && g < int(numbers.size()) ? numbers[std::size_t(g)] : QString::number(g + 1);
    });

    PrintSettings settings;
    settings.queue = m_printer->printerName();
    settings.layout = m_printer->pageLayout();
    settings.copies = m_printer->copyCount();
    settings.plan = m_sheetPlan;
    settings.plan.vertical = m_layout.Eng.GetVerticalEdit();

    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // No queue: the PDF printer prints into a file the user names,
        // once there is something to print.
        if (std::none_of(marks.begin(), marks.end(), [](bool m) { return m; })) {
            const PrintOutcome outcome = m_printRun.run(source, marks, settings);
            platform::tell(this, outcome.message, platform::Severity::Warning);
            return outcome;
        }
        const QString proposed = m_printer->outputFileName().isEmpty()
                                     ? QString::fromLatin1(kJobTitle) + QStringLiteral(".pdf")
                                     : m_printer->outputFileName();
        const QString target =
            platform::askFileName(this, platform::FileDialogKind::Save, kPdfFilter, proposed);
        if (target.isEmpty())
            return {PrintOutcome::Aborted, 0, {}};
        m_printer->setOutputFileName(target);
        m_printRun.setSubmitter(
            [target](const QString&, const QString& pdf, int) { return saveAs(pdf, target); });
    } else {
        m_printRun.setSubmitter({});
    }

    // The pages are drawn, the PDF finished and handed to the queue on a
    // worker thread: a page takes tens of milliseconds and finishing the
    // PDF (embedding the fonts) and queuing it longer, so the window keeps
    // answering, "中止" among the rest. Nothing the worker reads changes
    // meanwhile: the commands, the tabs and the preview wait for the run.
    m_abortPrint.storeRelaxed(0);
    m_printRun.setBetweenSheets([this] {
        if (m_abortPrint.loadAcquire())
            m_printRun.abort();
    });
    setPrintingState(true);
    PrintOutcome outcome;
    runAside([&] { outcome = m_printRun.run(source, marks, settings); });
    setPrintingState(false);
    if (!outcome.message.isEmpty())
        platform::tell(this, outcome.message,
                       outcome.kind == PrintOutcome::Sent      ? platform::Severity::Information
                       : outcome.kind == PrintOutcome::Aborted ? platform::Severity::Warning
                                                               : platform::Severity::Error);
    return outcome;
}

void TFormFolioset::AbortExecute() {
    if (m_printing)
        m_abortPrint.storeRelease(1);
}

void TFormFolioset::setPrintingState(bool running) {
    QAction* abort = action(QStringLiteral("PrintAbort"));
    if (running) {
        m_pausedActions.clear();
        for (QAction* a : findChildren<QAction*>()) {
            // Menus stay open so that "中止" can be reached.
            if (a == abort || a->menu() || !a->isEnabled())
                continue;
            a->setEnabled(false);
            m_pausedActions.push_back(a);
        }
        abort->setEnabled(true);
    } else {
        for (QAction* a : m_pausedActions)
            a->setEnabled(true);
        m_pausedActions.clear();
        abort->setEnabled(false);
    }
    m_printing = running;
    // The documents, the layout and its fonts must not change or be drawn
    // with under the run: the tabs, the preview and the window's own child
    // windows neither take input nor paint until it ends.
    QList<QWidget*> held{centralWidget()};
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            held << w;
    for (QWidget* w : held) {
        w->setEnabled(!running);
        w->setUpdatesEnabled(!running);
    }
    setAcceptDrops(!running);
}

void TFormFolioset::PrinterDialogExecute() {
    const bool accepted = m_printerDialog ? m_printerDialog(*m_printer, this) : [this] {
        QPrintDialog dialog(m_printer.get(), this);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return;
    m_layout.GetPrintProperty(readPrinter(*m_printer), true);
    relayoutAll();
    showCurrentPage();
}

void TFormFolioset::MarkParityExecute(bool odd) {
    if (m_docs.empty())
        return;
    std::vector<PageEntry> pages = m_pageList->pages();
    std::vector<QString> numbers;
    numbers.reserve(pages.size());
    for (const PageEntry& p : pages)
        numbers.push_back(QString::fromStdString(p.text));
    const std::vector<bool> marks = parityMarks(numbers, odd);
    for (std::size_t i = 0; i < pages.size() && i < marks.size(); ++i)
        pages[i].marked = marks[i];
    m_pageList->setPages(pages);
}

void TFormFolioset::RubyCheckExecute() {
    platform::tell(this, fromCp932(rubyCrossingReport(m_docs)));
}

void TFormFolioset::EmptyPageCheckExecute() {
    const int linesPerPage =
        std::max(1, m_layout.LinesPerColumn()) * std::max(1, int(m_layout.Sheet.ColumnNum));
    const EmptyPageReport report = findEmptyPages(m_docs, linesPerPage);
    if (report.noData) {
        platform::tell(this, fromCp932(report.message));
        return;
    }
    if (!platform::confirm(this, fromCp932(report.message)))
        return;
    std::vector<PageEntry> pages = m_pageList->pages();
    for (int g : report.pagesToUnmark)
        if (g >= 0 && g < int(pages.size()))
            pages[std::size_t(g)].marked = false;
    m_pageList->setPages(pages);
}

void TFormFolioset::HelpExecute() {
    // The page is kept in the program folder, where a browser can open it;
    // it is written again when the program brings a different one.
    registerFoliosetHelp();
    QFile source(QStringLiteral(":/folioset/FoliosetHelp.html"));
    const QString path = platform::ProgramFolder::root() + kHelpFile;
    QByteArray page;
    if (source.open(QIODevice::ReadOnly))
        page = source.readAll();
    QFile current(path);
    const bool same = current.open(QIODevice::ReadOnly) && current.readAll() == page;
    current.close();
    if (!same) {
        QSaveFile out(path);
        if (page.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(page) != page.size() ||
            !out.commit()) {
            platform::tell(this, QStringLiteral("ヘルプファイルを書けません.\r\n") + path,
                           platform::Severity::Error);
            return;
        }
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        platform::tell(this, QStringLiteral("ヘルプファイルを開けません.\r\n") + path,
                       platform::Severity::Error);
}

} // namespace print
