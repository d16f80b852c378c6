// Folioset's document list as a user meets it: a job at start-up, hostile
// jobs, the four data commands, drops, page numbers and marks.
#include "print/TFormFolioset.h"
#include "TestText.h"
#include "core/PrintJobWriter.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "print/PageListView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

using namespace print;

// Each test builds a TFormFolioset against job folders under a temporary home, with message boxes
// and file dialogs answered by the hooks that init installs.
class TFormFoliosetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Text of every message box shown during the current test, in the order shown; init empties
    // it.
    QStringList m_messages;
    // File names the file dialog hands out, front first; once the queue is empty the dialog
    // answers with an empty name, which AddFileExecute takes as a cancel.
    std::deque<QString> m_fileNames;

    // Parent folders are made first because QFile does not create them; the bytes go out
    // unconverted, so CP932 text reaches the disk as given.
    void put(const QString& path, const std::string& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Writes a header, the given PrintList.dat bytes and five one-line text files named 一 to 五,
    // then returns the header path the window's constructor takes. The list may name titles that
    // have no file.
    QString makeJob(const QString& name, const std::string& list) {
        const QString dir = m_home.filePath(name);
        put(dir + "/ZPreData.dat", core::zPreDataBytes("", "", ""));
        put(dir + "/PrintList.dat", list);
        for (const char* t : {"一", "二", "三", "四", "五"})
            put(dir + "/" + QString::fromUtf8(t) + ".txt", sj(t) + "\r\n");
        return dir + "/ZPreData.dat";
    }

    // One title per document, read from column 0 of the top-level items.
    static QStringList topTitles(const TFormFolioset& f) {
        QStringList t;
        for (int i = 0; i < f.pageList()->topLevelItemCount(); ++i)
            t << f.pageList()->topLevelItem(i)->text(0);
        return t;
    }

    // The page-number text of every page entry, in list order.
    static QStringList pageTexts(const TFormFolioset& f) {
        QStringList t;
        for (const PageEntry& p : f.pageList()->pages())
            t << QString::fromStdString(p.text);
        return t;
    }

private Q_SLOTS:
    // Every message box is recorded and answered with Ok, so no test ever gets a Yes.
    void init() {
        m_messages.clear();
        m_fileNames.clear();
        platform::setAnswerer([this](const platform::Message& m) {
            m_messages << m.text;
            return platform::Answer::Ok;
        });
        platform::setFileAnswerer([this](platform::FileDialogKind, const QString&, const QString&) {
            if (m_fileNames.empty())
                return QString();
            const QString n = m_fileNames.front();
            m_fileNames.pop_front();
            return n;
        });
    }
    // The hooks capture this object, so they are cleared before the next test.
    void cleanup() {
        platform::setAnswerer({});
        platform::setFileAnswerer({});
    }

    void startsEmptyWithoutAJob() {
        TFormFolioset f(QString{});
        QVERIFY(f.documents().empty());
        QCOMPARE(f.pageList()->topLevelItemCount(), 0);
        QVERIFY(m_messages.isEmpty());
    }

    // Documents follow PrintList.dat's order rather than file names, pages are numbered across
    // documents, and the first page is current.
    void aJobIsListedInItsOrderWithItsPages() {
        TFormFolioset f(makeJob("job", sj("三\r\n一\r\n二\r\n")));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(topTitles(f), (QStringList{"三", "一", "二"}));
        QCOMPARE(pageTexts(f), (QStringList{"1", "2", "3"}));
        QCOMPARE(f.pageList()->currentItem(), f.pageList()->pageNode(0));
    }

    // A path that leaves the job folder and a title with no file share one message; the remaining
    // document still loads.
    void aHostileJobIsNamedOnceAndTheRestLoads() {
        TFormFolioset f(makeJob("hostile", sj("../x\r\n一\r\n無い\r\n")));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains("../x"));
        QVERIFY(m_messages[0].contains(QStringLiteral("無い")));
        QCOMPARE(topTitles(f), QStringList{"一"});

        // The header is overwritten with bytes the window does not accept, so the whole job is
        // refused with one message and no documents.
        const QString bad = makeJob("badn", sj("一\r\n"));
        put(bad, std::string("Folioset_ver01\0\0", 16) + std::string("\xFF\xFF\xFF\xFF", 4) +
                     std::string(8, '\0'));
        m_messages.clear();
        TFormFolioset g(bad);
        QCOMPARE(m_messages, QStringList{"印刷の準備ができていません."});
        QVERIFY(g.documents().empty());
    }

    // Adding the same file twice gives two documents; the annotation leaves the text and is kept
    // as one source ruby.
    void dataCommandsAddAndDelete() {
        TFormFolioset f(QString{});
        const QString file = m_home.filePath("猫.txt");
        put(file, sj("吾輩は猫［＃「猫」に傍点］である。\r\n"));
        m_fileNames = {file, file};
        QVERIFY(f.AddFileExecute());
        QVERIFY(f.AddFileExecute());
        QCOMPARE(topTitles(f), (QStringList{"猫", "猫"}));
        QCOMPARE(f.documents()[1].Text, sj("吾輩は猫である。\r\n"));
        QCOMPARE(f.documents()[1].SourceRubies.size(), std::size_t(1));
        // Nothing is written beside the added file.
        QCOMPARE(QDir(m_home.path()).entryList({"*.rby"}, QDir::Files), QStringList{});

        // The name queue is empty here, so the dialog is cancelled and one error message is shown.
        QVERIFY(!f.AddFileExecute()); // cancelled
        QCOMPARE(m_messages, QStringList{"エラー：ファイル読み込みに失敗しました."});

        // DataNew appends an untitled document and makes it current; deleting moves the current
        // index back by one.
        f.action("DataNew")->trigger();
        QCOMPARE(topTitles(f), (QStringList{"猫", "猫", "No Title"}));
        QCOMPARE(f.currentDocument(), 2);
        f.action("DataDelete")->trigger();
        QCOMPARE(f.currentDocument(), 1);
        f.DeleteDataExecute();
        f.DeleteDataExecute();
        QVERIFY(f.documents().empty());
        QCOMPARE(f.pageList()->topLevelItemCount(), 0);
    }

    // Lines beginning with '.' split hier.txt into two documents, the png is refused with one
    // message, and the upper-case extension is still accepted as text.
    void dropsTakeTextFilesAndRefuseOthers() {
        TFormFolioset f(QString{});
        put(m_home.filePath("hier.txt"), sj(".一\r\n本文\r\n.二\r\n"));
        put(m_home.filePath("empty.TXT"), "");
        put(m_home.filePath("pic.png"), "x");
        f.DropFiles({m_home.filePath("hier.txt"), m_home.filePath("pic.png"),
                     m_home.filePath("empty.TXT")});
        QCOMPARE(topTitles(f), (QStringList{"一", "二", "empty"}));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("テキストファイルではありません.\r\n")));
        QCOMPARE(f.documents()[2].Text, std::string());
    }

    // Pages start marked, so this toggle unmarks page 1; in "all" numbering the unmarked page does
    // not use up a number, and the next page also shows 2.
    void pageNumbersMarksAndEdits() {
        TFormFolioset f(makeJob("numbers", sj("一\r\n二\r\n三\r\n四\r\n五\r\n")));
        PageListView* list = f.pageList();
        list->toggleMark(list->pageNode(1));
        QVERIFY(!list->isMarked(list->pageNode(1)));
        f.findChild<QRadioButton*>("RadioButtonPageAll")->released();
        QCOMPARE(pageTexts(f), (QStringList{"1", "2", "2", "3", "4"}));
        f.findChild<QRadioButton*>("RadioButtonPageData")->released();
        QCOMPARE(pageTexts(f), (QStringList{"1", "2", "1", "1", "1"}));

        // A document's mark goes to its pages.
        list->toggleMark(list->topLevelItem(2));
        QVERIFY(!list->isMarked(list->pageNode(2)));
        list->toggleMark(list->topLevelItem(2));
        QVERIFY(list->isMarked(list->pageNode(2)));

        // Each document has one page here, so page 4 and document 4 become current together.
        f.selectPage(4);
        QCOMPARE(f.currentPage(), 4);
        QCOMPARE(f.currentDocument(), 4);
        // Non-numeric text is not kept as a page number; numeric text is.
        list->pageNode(2)->setText(0, "abc");
        QCOMPARE(list->pageNode(2)->text(0), QStringLiteral("4"));
        list->pageNode(2)->setText(0, "12");
        QCOMPARE(list->pageNode(2)->text(0), QStringLiteral("12"));
    }
};

QTEST_MAIN(TFormFoliosetTest)
#include "TFormFoliosetTest.moc"
