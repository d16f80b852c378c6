/*
 * Shows the help pages built into the program's Qt resources in a browser with back, forward and
 * contents actions. HelpBrowser reads each HTML page from its resource path and fills the page's
 * state marker with a note when the page's name is in the set HelpWindow passes down through
 * setUnbuilt. The window title follows the title of each page shown. The resources are registered
 * once, before the first window is built or the first page path is asked for.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// The pages live in this static library: registered before first use.
static void registerHelpPages() {
    // A function-local static is initialised once per process, so Q_INIT_RESOURCE runs once
    // however many windows or pagePath calls there are; the pages live in a static library, so
    // their ":/help" paths resolve only after this runs.
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)done;
}

namespace mainwin {
namespace {

const QString kUnbuiltNote =
    QStringLiteral("<p style=\"color:#a00000\"><b>このコマンドはまだ作られていません。</b>"
                   "メニューとボタンは使えない状態で表示されます。</p>");

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("HelpBrowser"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

// Only HTML pages are rewritten; every other resource type goes to the base class. A source of
// "qrc:/help/New.html" has the path "/help/New.html", so the file opened is ":/help/New.html".
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::HtmlResource)
        return QTextBrowser::loadResource(type, name);
    QFile file(QLatin1Char(':') + name.path());
    // A page missing from the resources falls back to the base class's loading.
    if (!file.open(QIODevice::ReadOnly))
        return QTextBrowser::loadResource(type, name);
    QString text = QString::fromUtf8(file.readAll());
    // "New.html" gives "New", the same name setUnbuilt and pageName use.
    const QString page = QFileInfo(name.path()).completeBaseName();
    // Every marker is replaced; on the page of a built command it is replaced by nothing, so no
    // note shows.
    text.replace(QStringLiteral("<!--state-->"),
                 m_unbuilt.contains(page) ? kUnbuiltNote : QString());
    return text;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    registerHelpPages();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Qyreth ヘルプ"));
    resize(560, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_browser = new HelpBrowser(this);
    m_back = bar->addAction(QStringLiteral("戻る"), m_browser, &QTextBrowser::backward);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_forward = bar->addAction(QStringLiteral("進む"), m_browser, &QTextBrowser::forward);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    QAction* contents = bar->addAction(QStringLiteral("目次"), this, &HelpWindow::showContents);
    contents->setObjectName(QStringLiteral("HelpContents"));
    // Both start disabled; from then on the browser's history signals keep them in step.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(QStringLiteral("Qyreth ヘルプ - ") + m_browser->documentTitle());
    });
    column->addWidget(bar);
    // The stretch of 1 gives the browser all the height the tool bar does not take.
    column->addWidget(m_browser, 1);
}

void HelpWindow::setUnbuilt(const QSet<QString>& names) {
    m_browser->setUnbuilt(names);
}

QString HelpWindow::pagePath(const QString& name) {
    // Registers here too, so the path resolves even before any HelpWindow exists.
    registerHelpPages();
    return QStringLiteral(":/help/") + name + QStringLiteral(".html");
}

void HelpWindow::showPage(const QString& name) {
    // The qrc URL names the same resource as pagePath's ":" path; loadResource turns it back into
    // that path.
    m_browser->setSource(QUrl(QStringLiteral("qrc:/help/") + name + QStringLiteral(".html")));
}

void HelpWindow::showContents() {
    showPage(QStringLiteral("index"));
}

QString HelpWindow::pageName() const {
    return QFileInfo(m_browser->source().path()).completeBaseName();
}

} // namespace mainwin
