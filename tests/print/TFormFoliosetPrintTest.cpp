// Printing from Folioset's window as a writer does it: the marked pages of
// the page list reach a queue of a private scheduler (or a PDF file when
// there is no queue), refusals and empty runs say so, "中止" stops a run
// before anything is sent, and the marks, checks, printer dialog and help.
#include "TestCups.h"
#include "TestText.h"
#include "core/PrintJobWriter.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "print/PageListView.h"
#include "print/TFormFolioset.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace print;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The text of each page of a PDF, in order.
QStringList pdfPages(const QString& pdf) {
    QStringList pages = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

/// Opens URLs in place of a browser and keeps them.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class TFormFoliosetPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_messages;
    platform::Answer m_answer = platform::Answer::Yes;
    QString m_fileName;

    void put(const QString& path, const std::string& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    /// A job of one-page documents; each document's text is its title
    /// unless texts says otherwise.
    QString makeJob(const QString& name, const QStringList& titles, const QStringList& texts = {}) {
        const QString dir = m_home.filePath(name);
        put(dir + "/ZPreData.dat", core::zPreDataBytes("", "", ""));
        std::string list;
        for (int i = 0; i < titles.size(); ++i) {
            list += platform::toCp932(titles[i]) + "\r\n";
            const QString text = i < texts.size() ? texts[i] : titles[i] + QStringLiteral("\r\n");
            put(dir + "/" + titles[i] + ".txt", platform::toCp932(text));
        }
        put(dir + "/PrintList.dat", list);
        return dir + "/ZPreData.dat";
    }

    QString fiveDocuments() { return makeJob("five", {"一", "二", "三", "四", "五"}); }

    static std::vector<bool> marks(const TFormFolioset& f) {
        std::vector<bool> m;
        for (const PageEntry& p : f.pageList()->pages())
            m.push_back(p.marked);
        return m;
    }

    /// One scheduler for the whole run (the printer list of the toolkit
    /// keeps to the first scheduler it met): queue Q, the default, and
    /// queue R, which rejects jobs.
    testcups::Scheduler m_cups;
    QString m_out;   ///< what Q printed
    QString m_outR;  ///< what R printed
    QString m_setUp; ///< why the scheduler is not there

    bool queuesReady() {
        if (!m_setUp.isEmpty())
            return false;
        m_cups.tool(QStringLiteral("cancel"), {QStringLiteral("-a")});
        m_cups.waitIdle();
        QFile::remove(m_out);
        QFile::remove(m_outR);
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("QYRETH_HOME", QFile::encodeName(m_home.filePath("home")));
        platform::ProgramFolder::resetForTesting();
        QString why;
        if (!m_cups.start()) {
            m_setUp = QStringLiteral("the test scheduler did not start: ") + m_cups.error();
            return;
        }
        m_out = m_cups.folder() + QStringLiteral("/out/Q.out");
        m_outR = m_cups.folder() + QStringLiteral("/out/R.out");
        if (!m_cups.addQueue(QStringLiteral("Q"), m_out, &why) ||
            !m_cups.addQueue(QStringLiteral("R"), m_outR, &why) ||
            !m_cups.tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Q")},
                         &why) ||
            !m_cups.tool(QStringLiteral("cupsreject"),
                         {QStringLiteral("-r"), QStringLiteral("paper jam"), QStringLiteral("R")},
                         &why))
            m_setUp = QStringLiteral("the test queues cannot be set up: ") + why;
    }
    void init() {
        m_messages.clear();
        m_answer = platform::Answer::Yes;
        m_fileName.clear();
        platform::setAnswerer([this](const platform::Message& m) {
            m_messages << m.text;
            return m.buttons == platform::Buttons::YesNo ? m_answer : platform::Answer::Ok;
        });
        platform::setFileAnswerer([this](platform::FileDialogKind, const QString&, const QString&) {
            return m_fileName;
        });
    }
    void cleanup() {
        platform::setAnswerer({});
        platform::setFileAnswerer({});
    }

    // Pages 1, 3 and 5 marked: after "現在の設定で印刷しますか？" the queue
    // prints exactly those three pages, with their own page numbers.
    void markedPagesReachTheQueue() {
        QVERIFY2(queuesReady(), qPrintable(m_setUp));
        TFormFolioset f(fiveDocuments());
        QCOMPARE(f.printer().printerName(), QStringLiteral("Q"));
        f.pageList()->toggleMark(f.pageList()->pageNode(1));
        f.pageList()->toggleMark(f.pageList()->pageNode(3));
        m_messages.clear();

        f.action("Print")->trigger();
        QCOMPARE(m_messages.value(0), QStringLiteral("現在の設定で印刷しますか？"));
        QCOMPARE(m_messages.size(), 2);
        QVERIFY2(m_messages[1].contains(QStringLiteral("印刷ジョブ")), qPrintable(m_messages[1]));
        QVERIFY(!f.printing());
        QVERIFY(f.action("Print")->isEnabled());
        QVERIFY(!f.action("PrintAbort")->isEnabled());

        QVERIFY2(m_cups.waitIdle(), qPrintable(m_cups.logTail()));
        const QStringList pages = pdfPages(m_out);
        QCOMPARE(pages.size(), 3);
        const char* expected[] = {"一", "三", "五"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(pages[i].contains(QString::fromUtf8(expected[i])), qPrintable(pages[i]));
            QVERIFY2(pages[i].contains(QString::number(2 * i + 1)), qPrintable(pages[i]));
        }

        // No: nothing is printed.
        m_answer = platform::Answer::No;
        m_messages.clear();
        f.PrintExecute();
        QCOMPARE(m_messages, QStringList{"現在の設定で印刷しますか？"});
    }

    // A queue that rejects jobs: its reason is shown, never a success.
    void refusingQueueShowsItsReason() {
        QVERIFY2(queuesReady(), qPrintable(m_setUp));
        TFormFolioset f(fiveDocuments());
        f.printer().setPrinterName(QStringLiteral("R"));
        m_messages.clear();
        const PrintOutcome outcome = f.PrintMarkedPages();
        QCOMPARE(outcome.kind, PrintOutcome::Refused);
        QVERIFY(!outcome.sent());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("paper jam")), qPrintable(m_messages[0]));
        QVERIFY(!m_messages[0].contains(QStringLiteral("送りました")));
        QVERIFY(m_cups.waitIdle());
        QVERIFY(!QFile::exists(m_outR));
    }

    // With no marked page, and after "中止", nothing reaches the queue and
    // the user is told.
    void unmarkedOrAbortedSendsNothing() {
        QVERIFY2(queuesReady(), qPrintable(m_setUp));
        const QStringList allJobs{QStringLiteral("-W"), QStringLiteral("all"),
                                  QStringLiteral("-o")};
        QString jobsBefore, jobs;
        m_cups.tool(QStringLiteral("lpstat"), allJobs, &jobsBefore);
        TFormFolioset f(fiveDocuments());
        for (int d = 0; d < 5; ++d)
            f.pageList()->toggleMark(f.pageList()->topLevelItem(d));
        m_messages.clear();
        QCOMPARE(f.PrintMarkedPages().kind, PrintOutcome::NothingMarked);
        QCOMPARE(m_messages,
                 QStringList{"印刷チェックの付いたページがありません.\r\n何も印刷しませんでした."});

        // "中止" pressed while the first page is drawn: the run answers it
        // between pages.
        for (int d = 0; d < 5; ++d)
            f.pageList()->toggleMark(f.pageList()->topLevelItem(d));
        m_messages.clear();
        bool abortOffered = false, printOffered = true;
        QTimer::singleShot(0, &f, [&] {
            abortOffered = f.action("PrintAbort")->isEnabled();
            printOffered = f.action("Print")->isEnabled();
            f.action("PrintAbort")->trigger();
        });
        QCOMPARE(f.PrintMarkedPages().kind, PrintOutcome::Aborted);
        QVERIFY(abortOffered);
        QVERIFY(!printOffered);
        QCOMPARE(m_messages, QStringList{"印刷を中止しました.\r\nプリンタには何も送っていません."});
        QVERIFY(f.action("Print")->isEnabled());
        QVERIFY(f.centralWidget()->isEnabled());

        m_cups.tool(QStringLiteral("lpstat"), allJobs, &jobs);
        QCOMPARE(jobs, jobsBefore);
        QVERIFY(!QFile::exists(m_out));
    }

    // The PDF printer asks for a file name and writes only the marked pages.
    void pdfPrinterWritesTheNamedFile() {
        TFormFolioset f(fiveDocuments());
        f.printer().setOutputFormat(QPrinter::PdfFormat);
        f.pageList()->toggleMark(f.pageList()->pageNode(0));
        m_fileName = m_home.filePath("out/printed.pdf");
        QDir().mkpath(m_home.filePath("out"));
        put(m_fileName, "an older file");
        QCOMPARE(f.PrintMarkedPages().kind, PrintOutcome::Sent);
        const QStringList pages = pdfPages(m_fileName);
        QCOMPARE(pages.size(), 4);
        QVERIFY2(pages[0].contains(QStringLiteral("二")), qPrintable(pages[0]));
        QCOMPARE(QDir(m_home.filePath("out")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"printed.pdf"});

        // Cancelling the file dialog prints nothing and keeps the file.
        m_fileName.clear();
        const QDateTime written = QFileInfo(m_home.filePath("out/printed.pdf")).lastModified();
        QCOMPARE(f.PrintMarkedPages().kind, PrintOutcome::Aborted);
        QCOMPARE(QFileInfo(m_home.filePath("out/printed.pdf")).lastModified(), written);
    }

    void oddAndEvenMarks() {
        TFormFolioset f(fiveDocuments());
        f.findChild<QPushButton*>("ButtonMarkOdd")->click();
        QCOMPARE(marks(f), (std::vector<bool>{true, false, true, false, true}));
        f.action("MarkEven")->trigger();
        QCOMPARE(marks(f), (std::vector<bool>{false, true, false, true, false}));
        // Per-data numbering: every document's page is 1, so odd marks all.
        f.findChild<QRadioButton*>("RadioButtonPageData")->released();
        f.action("MarkEven")->trigger();
        f.action("MarkOdd")->trigger();
        QCOMPARE(marks(f), (std::vector<bool>(5, true)));
    }

    // The empty-page check lists A (empty) and C (a line break only), and
    // Yes unmarks exactly their pages; the crossing check's all-clear.
    void checksInTheWindow() {
        TFormFolioset f(makeJob("checks", {"A", "B", "C"}, {"", "本文\r\n", "\r\n"}));
        m_messages.clear();
        f.action("EmptyPageCheck")->trigger();
        QCOMPARE(m_messages,
                 QStringList{"以下のテキストのないページから\r\n印刷チェックを外しますか？\r\n\r\n"
                             "データ自体が空のページ\r\n　『A』 P1\r\n　『C』 P3\r\n\r\n"
                             "データ末尾で改行だけのページ\r\n"});
        QCOMPARE(marks(f), (std::vector<bool>{false, true, false}));

        m_messages.clear();
        f.action("RubyCheck")->trigger();
        QCOMPARE(m_messages, QStringList{"ルビはすべて正常に表示されています."});

        TFormFolioset empty(QString{});
        m_messages.clear();
        empty.action("RubyCheck")->trigger();
        empty.action("EmptyPageCheck")->trigger();
        QCOMPARE(m_messages, (QStringList{"データがありません.", "データがありません."}));
        m_messages.clear();
        empty.action("Print")->trigger();
        QCOMPARE(m_messages,
                 (QStringList{"現在の設定で印刷しますか？", "印刷するデータがありません."}));
    }

    void menuCaptionsAndKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("print") << "Print"
                               << "印刷(&P)" << QKeySequence();
        QTest::newRow("abort") << "PrintAbort"
                               << "中止(&A)" << QKeySequence();
        QTest::newRow("dialog") << "PrinterDialog"
                                << "プリンタダイアログを開く(&O)"
                                << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("crossing") << "RubyCheck"
                                  << "ルビ・傍点の行またぎチェック"
                                  << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::newRow("empty") << "EmptyPageCheck"
                               << "テキストのないページを探す"
                               << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("help") << "Help"
                              << "ヘルプ(&C)" << QKeySequence();
    }
    void menuCaptionsAndKeys() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, key);
        TFormFolioset f(QString{});
        QAction* a = f.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), key);
    }

    // After the printer dialog the printer is read again and the pages
    // laid out anew; a cancelled dialog changes nothing.
    void printerDialogReadsThePrinterAgain() {
        TFormFolioset f(fiveDocuments());
        QVERIFY(f.sheetLayout().Printer.landscape);
        f.setPrinterDialog([](QPrinter& printer, QWidget*) {
            printer.setPageOrientation(QPageLayout::Portrait);
            return false;
        });
        f.action("PrinterDialog")->trigger();
        QVERIFY(f.sheetLayout().Printer.landscape);
        f.setPrinterDialog([](QPrinter& printer, QWidget*) {
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        });
        f.action("PrinterDialog")->trigger();
        QVERIFY(!f.sheetLayout().Printer.landscape);
        QCOMPARE(f.pageList()->pages().size(), std::size_t(5));
    }

    // Help writes its page into the program folder and opens it there.
    void helpOpensThePage() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        TFormFolioset f(QString{});
        f.action("Help")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        const QString path = catcher.urls[0].toLocalFile();
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QFileInfo(m_home.filePath("home")).absoluteFilePath());
        QFile page(path);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(page.readAll()).contains(QStringLiteral("Folioset ヘルプ")));
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TFormFoliosetPrintTest)
#include "TFormFoliosetPrintTest.moc"
