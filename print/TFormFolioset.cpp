/*
 * Builds the print program's main window: a splitter with tabs on the left (the document list with
 * its page numbering mode, and the ruby notation of files taken in) and the preview on the right,
 * with each area adding its own menus and tool bars. The printer and start-up format are set
 * before any of this, and the start job is loaded last, once every area exists. The page list
 * reads the current page through a callback, and selecting a page there sets the current document
 * and page and shows it. The intake options for added files are read from the second tab's widgets
 * each time they are asked for.
 */
#include "TFormFolioset.h"

#include "PageListView.h"
#include "PrinterMetrics.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace print {

// Example: {"prog", "a", "b c"} gives "a b c"; with only the program name the result is empty,
// which means no job.
QString handOffArgument(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

TFormFolioset::TFormFolioset(const QString& handOff, QWidget* parent)
    : QMainWindow(parent), m_handOff(handOff) {
    setObjectName(QStringLiteral("FormFolioset"));
    setWindowTitle(QStringLiteral("FoliosetZ"));
    setAcceptDrops(true);
    resize(800, 600);
    setUpFormat();
    // The tabs on the left, the preview on the right.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitterMain"));
    auto* tabs = new QTabWidget(split);
    tabs->setObjectName(QStringLiteral("PageControl"));
    split->addWidget(tabs);
    setCentralWidget(split);
    createDocumentCommands(tabs);
    createFormatCommands(tabs);
    createPreview(split, tabs);
    createPrintCommands();
    createEditCommands();
    // A hand-off is shown as a status message; without one the bar is just shown empty.
    if (!m_handOff.isEmpty())
        statusBar()->showMessage(m_handOff);
    else
        statusBar()->show();
    loadStartJob();
}

TFormFolioset::~TFormFolioset() = default;

void TFormFolioset::setUpFormat() {
    m_printer = makePrinter();
    // A4 portrait by its Windows paper id, then switched to landscape before the layout reads the
    // printer.
    setPaper(*m_printer, QPageSize(QPageSize::A4).windowsId());
    setLandscape(*m_printer, true);
    // Errors the layout reports are shown as error message boxes over this window.
    m_layout.SetMessenger([this](const QString& message) {
        platform::tell(this, message, platform::Severity::Error);
    });
    m_layout.GetPrintProperty(readPrinter(*m_printer), true);
    m_layout.ManuscriptSheet();
    // The layout is given the address of m_docs, so it lays out the same vector the window edits.
    m_layout.SetDocuments(&m_docs);
}

QAction* TFormFolioset::action(const QString& name) const {
    return findChild<QAction*>(name);
}

// Titles must match exactly, including any "&" mnemonic; with no match a new menu is added at the
// end of the bar.
QMenu* TFormFolioset::menuTitled(const QString& title) {
    for (QAction* a : menuBar()->actions())
        if (a->menu() != nullptr && a->text() == title)
            return a->menu();
    return menuBar()->addMenu(title);
}

void TFormFolioset::createDocumentCommands(QTabWidget* tabs) {
    // The document list tab: the page list and the numbering mode.
    auto* listTab = new QWidget(tabs);
    auto* listLayout = new QVBoxLayout(listTab);
    auto* group = new QGroupBox(QStringLiteral("文書リストとページ番号"), listTab);
    auto* groupLayout = new QVBoxLayout(group);
    m_pageList = new PageListView(group);
    // Read on demand, so the page list always sees the latest m_page.
    m_pageList->currentPage = [this] { return m_page; };
    groupLayout->addWidget(m_pageList);
    auto* modes = new QHBoxLayout;
    m_numberAll = new QRadioButton(QStringLiteral("すべて連続"), group);
    m_numberAll->setObjectName(QStringLiteral("RadioButtonPageAll"));
    m_numberPerData = new QRadioButton(QStringLiteral("データ単位"), group);
    m_numberPerData->setObjectName(QStringLiteral("RadioButtonPageData"));
    m_numberAll->setChecked(true);
    modes->addWidget(m_numberAll);
    modes->addWidget(m_numberPerData);
    groupLayout->addLayout(modes);
    listLayout->addWidget(group);
    tabs->addTab(listTab, QStringLiteral("文書リスト"));
    // Renumbering happens when the mouse button is released on a mode.
    connect(m_numberAll, &QRadioButton::released, this, [this] { PageNumberModeReleased(false); });
    connect(m_numberPerData, &QRadioButton::released, this,
            [this] { PageNumberModeReleased(true); });
    connect(m_pageList, &PageListView::pageSelected, this, [this](int document, int global) {
        m_current = document;
        m_page = global;
        showCurrentPage();
    });
    connect(m_pageList, &PageListView::documentDropped, this, &TFormFolioset::documentDropped);

    // The other tab: the ruby notation of files taken in.
    auto* otherTab = new QWidget(tabs);
    auto* otherLayout = new QVBoxLayout(otherTab);
    auto* rubyGroup = new QGroupBox(QStringLiteral("取り込むファイルのルビ種"), otherTab);
    auto* rubyLayout = new QVBoxLayout(rubyGroup);
    m_rubyProgram = new QRadioButton(QStringLiteral("Qyreth方式（指定）"), rubyGroup);
    m_rubyProgram->setObjectName(QStringLiteral("RadioButtonRubyQyreth"));
    m_rubyAozora = new QRadioButton(QStringLiteral("青空文庫方式"), rubyGroup);
    m_rubyAozora->setObjectName(QStringLiteral("RadioButtonRubyAozora"));
    m_rubyAozora->setChecked(true);
    auto* divRow = new QHBoxLayout;
    // The box holds only the middle of the notation: intakeOptions wraps it in "<" and "0>", as
    // the labels beside it show.
    m_rubyDivBox = new QLineEdit(QStringLiteral("r\""), rubyGroup);
    m_rubyDivBox->setObjectName(QStringLiteral("EditRubyDiv"));
    divRow->addWidget(new QLabel(QStringLiteral("<"), rubyGroup));
    divRow->addWidget(m_rubyDivBox);
    divRow->addWidget(new QLabel(QStringLiteral("0>"), rubyGroup));
    rubyLayout->addWidget(m_rubyProgram);
    rubyLayout->addLayout(divRow);
    rubyLayout->addWidget(m_rubyAozora);
    otherLayout->addWidget(rubyGroup);
    otherLayout->addStretch();
    tabs->addTab(otherTab, QStringLiteral("そのほか"));

    // The menu and the second tool bar.
    struct Command {
        const char* name;
        const char* caption;
        const char* toolCaption;
        std::function<void()> run;
    };
    // Each command gets one action shared by the menu and the tool bar; text is the menu caption
    // and iconText the shorter tool-bar caption shown in text-only style.
    const Command commands[] = {
        {"DataNew", "新規作成して追加する", "データ新規追加", [this] { NewDataExecute(); }},
        {"DataAdd", "既存のテキストファイルを開いて追加する", "ファイル追加",
         [this] { AddFileExecute(); }},
        {"DataAddHier", "既存の階層付テキストファイルを開いて追加する", "階層付テキストファイル",
         [this] { AddHierarchicalFileExecute(); }},
        {"DataDelete", "選択データを削除する", "選択データを削除", [this] { DeleteDataExecute(); }},
    };
    QMenu* menu = menuBar()->addMenu(QStringLiteral("印刷データファイル(&D)"));
    auto* bar = new QToolBar(QStringLiteral("印刷データファイル"), this);
    bar->setObjectName(QStringLiteral("ToolBarData"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    for (const Command& c : commands) {
        auto* a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setIconText(QString::fromUtf8(c.toolCaption));
        connect(a, &QAction::triggered, this, c.run);
        menu->addAction(a);
        bar->addAction(a);
    }
}

IntakeOptions TFormFolioset::intakeOptions() const {
    IntakeOptions o;
    o.rubyType = rubyType();
    // Example: the default text gives "<" + the box's text + "0>" before normalizeRubyDiv;
    // surrounding blanks are trimmed and the text is converted to CP932 first.
    o.rubyDiv = normalizeRubyDiv("<" + platform::toCp932(m_rubyDivBox->text().trimmed()) + "0>");
    return o;
}

// Values other than the two constants leave the radio buttons unchanged.
void TFormFolioset::setRubyType(int rubyType) {
    if (rubyType == kRubyTypeProgram)
        m_rubyProgram->setChecked(true);
    else if (rubyType == kRubyTypeAozora)
        m_rubyAozora->setChecked(true);
}

int TFormFolioset::rubyType() const {
    // Any state but the program's button checked counts as Aozora.
    return m_rubyProgram->isChecked() ? kRubyTypeProgram : kRubyTypeAozora;
}

} // namespace print
