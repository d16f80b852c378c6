// Folioset's format as a user meets it: the information tree's editors,
// format files opened, saved and reopened from the history, the ruby
// notation a format carries, and laying the texts out again.
#include "TestText.h"
#include "core/PrintJobWriter.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "print/InfoTreeView.h"
#include "print/PageListView.h"
#include "print/TFormFolioset.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

using namespace print;

// Each test builds a TFormFolioset on a one-document job in a temporary home. The answerers
// installed in init record every message and serve queued file names, so no dialog blocks a test.
class FoliosetFormatTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Texts of every message shown during one test, in order; init clears them.
    QStringList m_messages;
    // File names the file dialogs return, front first; once it is empty, a dialog returns an empty
    // QString.
    std::deque<QString> m_fileNames;

    void put(const QString& path, const std::string& bytes) {
        // Parent directories are made first, so a path such as job/ZPreData.dat can be written
        // into a fresh temporary home.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // On failure QVERIFY returns from put only; the failure is recorded and the caller carries
        // on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A file that cannot be opened reads as an empty string, so the find checks on it fail rather
    // than crash.
    static std::string read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().toStdString();
    }

    // A job of one document: one paragraph of 300 characters, 15 lines of
    // the 20 x 20 sheet, so one page.
    QString makeJob() {
        // Every call rewrites the same job directory, so each window starts from identical files.
        const QString dir = m_home.filePath("job");
        // The hand-off header has an empty font name and empty forbidden-character sets; the print
        // list names the one text.
        put(dir + "/ZPreData.dat", core::zPreDataBytes("", "", ""));
        put(dir + "/PrintList.dat", sj("本文\r\n"));
        std::string text;
        // Tests rely on this one page becoming two when characters or lines drop to 10: 300 / 10
        // gives 30 lines.
        for (int i = 0; i < 300; ++i)
            text += sj("あ");
        put(dir + "/本文.txt", text + "\r\n");
        return dir + "/ZPreData.dat";
    }

    // Types text into an item's text box and presses Enter.
    static void typeInto(TFormFolioset& f, int item, const QString& text) {
        // Items are addressed by their index in the information tree; 17, for example, shows the
        // characters per line.
        f.infoTree()->openEditor(item);
        auto* box = qobject_cast<QLineEdit*>(f.infoTree()->editor());
        QVERIFY(box != nullptr);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        // Enter must commit and close the editor, so an editor still open here means the commit
        // did not happen.
        QCOMPARE(f.infoTree()->editor(), nullptr);
    }

    static QString itemText(const TFormFolioset& f, int item) {
        // Column 0 of the node holds the label and value the user sees.
        return f.infoTree()->node(item)->text(0);
    }

    static QStringList historyTexts(const TFormFolioset& f) {
        QStringList t;
        // The loop stops at the first index for which action() returns null, so history actions
        // must be numbered from 0 without gaps.
        for (int i = 0; QAction* a = f.action(QStringLiteral("FormatHistory%1").arg(i)); ++i)
            t << a->text();
        return t;
    }

    // Builds a fresh window, applies change, then saves as name through the queued dialog answer.
    // It returns the requested path, which need not be the file actually written.
    QString savedFormat(const QString& name, const std::function<void(TFormFolioset&)>& change) {
        TFormFolioset f(makeJob());
        change(f);
        const QString path = m_home.filePath(name);
        m_fileNames = {path};
        // QVERIFY returns from its enclosing function, so it sits in a void lambda inside this
        // QString-returning helper.
        [&] { QVERIFY(f.FormatSaveAsExecute()); }();
        return path;
    }

private Q_SLOTS:
    // The window keeps its settings under this directory, so Folioset.ini lands in the temporary
    // home.
    void initTestCase() { qputenv("QYRETH_HOME", m_home.path().toUtf8()); }

    // Removing Folioset.ini keeps each test from seeing the history and options the previous test
    // saved.
    void init() {
        m_messages.clear();
        m_fileNames.clear();
        QFile::remove(m_home.filePath("Folioset.ini"));
        // Every message is answered Ok and recorded, so tests can compare the texts shown.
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
    // The colour answerer is static on TFormFolioset, so without this reset it would outlive the
    // window that set it.
    void cleanup() {
        platform::setAnswerer({});
        platform::setFileAnswerer({});
        TFormFolioset::setColourAnswerer({});
    }

    // Each row gives the tree item, the text entered, the page count afterwards, the single
    // expected message (empty for none) and the item text afterwards (empty for unchanged).
    void treeEdits_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("10 characters") << 17 << "10" << 2 << ""
                                       << "字数 : 10";
        QTest::newRow("10 lines") << 19 << "10" << 2 << ""
                                  << "行数 : 10";
        QTest::newRow("1 character") << 17 << "1" << 1 << "エラー：有効範囲を逸脱しています."
                                     << "字数 : 20";
        QTest::newRow("ruby too far")
            << 35 << "999" << 1 << "ルビと本文の距離が有効範囲を逸脱しています."
            << "";
        QTest::newRow("font size 100") << 15 << "100" << 1 << "エラー：有効範囲を逸脱しています."
                                       << "";
    }
    void treeEdits() {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(int, pages);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TFormFolioset f(makeJob());
        QCOMPARE(f.totalPageCount(), 1);
        QCOMPARE(itemText(f, 17), QStringLiteral("字数 : 20"));
        const QString before = itemText(f, item);
        QSignalSpy changed(&f, &TFormFolioset::formatChanged);
        if (item == 15) {
            // A list editor: the size list does not hold 100, so it comes
            // through the commit as typed text would.
            QVERIFY(!f.commitInfoItem(item, text, -1));
        } else {
            typeInto(f, item, text);
        }
        QCOMPARE(f.totalPageCount(), pages);
        // A valid value gives no message and one formatChanged. A refused value gives exactly one
        // message, no signal and one page.
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(itemText(f, item), shown.isEmpty() ? before : shown);
        QCOMPARE(changed.count(), message.isEmpty() ? 1 : 0);
    }

    void listEditorsAndTheColourDialog() {
        TFormFolioset f(makeJob());
        // Two columns on the landscape sheet: the column is half as long.
        f.infoTree()->openEditor(21);
        auto* list = qobject_cast<QComboBox*>(f.infoTree()->editor());
        QVERIFY(list != nullptr);
        QCOMPARE(list->currentText(), QStringLiteral("１段"));
        // The test emits activated itself, as a user's choice in the list would.
        list->setCurrentIndex(1);
        Q_EMIT list->activated(1);
        // Index 1 of the list is two columns, and the tree then shows the new count.
        QCOMPARE(f.sheetLayout().Sheet.ColumnNum, 2);
        QVERIFY(f.totalPageCount() >= 1);
        QCOMPARE(itemText(f, 21), QStringLiteral("段数 : 2"));

        // Opening item 36 asks the colour answerer; red is then stored as 0x0000FF.
        TFormFolioset::setColourAnswerer([](const QColor&) { return QColor(Qt::red); });
        f.infoTree()->openEditor(36);
        QCOMPARE(f.sheetLayout().Sheet.RubyColor, 0x0000FFu);
        // An invalid QColor from the answerer leaves the stored colour as it was.
        TFormFolioset::setColourAnswerer([](const QColor&) { return QColor(); }); // cancelled
        f.infoTree()->openEditor(36);
        QCOMPARE(f.sheetLayout().Sheet.RubyColor, 0x0000FFu);
        QVERIFY(m_messages.isEmpty());
    }

    void theOptionFlagKeepsThePrinterItemsClosed() {
        // With x=1 under [Option], the printer item refuses its editor with one message, while
        // item 17 still opens.
        put(m_home.filePath("Folioset.ini"), "[FileList]\r\nNum=0\r\n[Option]\r\nx=1\r\n");
        TFormFolioset f(makeJob());
        f.infoTree()->openEditor(3);
        QCOMPARE(f.infoTree()->editor(), nullptr);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("xオプションが設定されています.")));
        f.infoTree()->openEditor(17);
        QVERIFY(f.infoTree()->editor() != nullptr);
    }

    void aSavedFormatReopensWithItsPages() {
        const QString path = savedFormat("narrow.txt", [](TFormFolioset& f) {
            QVERIFY(f.commitInfoItem(17, "10", -1));
            QCOMPARE(f.totalPageCount(), 2);
        });
        // Save as gives the file the format's extension.
        const QString pcf = m_home.filePath("narrow.pcf");
        // The name asked for, narrow.txt, is never created; only narrow.pcf is.
        QVERIFY(!QFile::exists(path));
        QVERIFY(read(pcf).find("CharNum=10\r\n") != std::string::npos);

        TFormFolioset g(makeJob());
        g.selectPage(0);
        QCOMPARE(g.totalPageCount(), 1);
        m_fileNames = {pcf};
        // FormatOpen takes the queued name and applies CharNum=10, so the single page becomes two.
        g.action("FormatOpen")->trigger();
        QCOMPARE(g.totalPageCount(), 2);
        QCOMPARE(itemText(g, 17), QStringLiteral("字数 : 10"));
        QCOMPARE(g.formatFile(), pcf);
        QVERIFY(m_messages.isEmpty());

        // Another run finds it in the history.
        TFormFolioset h(makeJob());
        // The history is stored in Folioset.ini, so a new window lists the file saved and opened
        // above.
        QCOMPARE(historyTexts(h), QStringList{pcf});
        h.action("FormatHistory0")->trigger();
        QCOMPARE(h.totalPageCount(), 2);
        // Save writes over the current file, aside and renamed.
        QVERIFY(h.commitInfoItem(19, "10", -1));
        QVERIFY(h.FormatSaveExecute());
        QVERIFY(read(pcf).find("LineNum=10\r\n") != std::string::npos);
        // No temporary or backup file named narrow* is left beside the saved one.
        QCOMPARE(QDir(m_home.path()).entryList({"narrow*"}, QDir::Files),
                 QStringList{"narrow.pcf"});

        // A name that cannot be written is reported; nothing is lost.
        const QString blocked = m_home.filePath("blocked.pcf");
        // A directory at the target name makes the write fail.
        QVERIFY(QDir().mkpath(blocked));
        m_fileNames = {blocked};
        QVERIFY(!h.FormatSaveAsExecute());
        // The failure gives exactly this one message, and FormatSaveAsExecute returns false.
        QCOMPARE(m_messages, QStringList{"エラー：FormatSave"});
        QVERIFY(QFileInfo(blocked).isDir());
    }

    void theHistoryKeepsFiveNewestFirst() {
        QStringList paths;
        // Six files for a history of five, so the oldest, f0, must drop out.
        for (int i = 0; i < 6; ++i) {
            paths << m_home.filePath(QStringLiteral("f%1.pcf").arg(i));
            put(paths.back(), "[Format]\r\nFontSize=12\r\n");
        }
        TFormFolioset f(makeJob());
        for (const QString& p : paths) {
            m_fileNames = {p};
            // Each open pushes its file to the front of the history.
            f.FormatOpenExecute();
        }
        const QStringList newest = {paths[5], paths[4], paths[3], paths[2], paths[1]};
        QCOMPARE(historyTexts(f), newest);
        // Reopening the first leaves it first, listed once.
        f.action("FormatHistory0")->trigger();
        QCOMPARE(historyTexts(f), newest);
        // Another entry moves to the top.
        f.action("FormatHistory3")->trigger();
        QCOMPARE(historyTexts(f), (QStringList{paths[2], paths[5], paths[4], paths[3], paths[1]}));
        const std::string ini = read(m_home.filePath("Folioset.ini"));
        // The ini holds the count and then the entries newest first; FileName0 is the entry just
        // moved up.
        QVERIFY(ini.find("Num=5\r\nFileName0=" + paths[2].toStdString() + "\r\n") !=
                std::string::npos);

        // A history file that has gone is named and taken off; nothing loads.
        QFile::remove(paths[5]);
        const QString current = f.formatFile();
        // Entry 1 is now f5, whose file was just removed.
        f.action("FormatHistory1")->trigger();
        QCOMPARE(m_messages, QStringList{"ファイルが存在しません.\r\nメニューから削除します."});
        QCOMPARE(historyTexts(f), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
        // When the history file is missing, the current format file stays unchanged.
        QCOMPARE(f.formatFile(), current);
    }

    void theRubyTypeTravelsWithTheFormat() {
        const QString path = m_home.filePath("ruby.pcf");
        // LineNum=0 is refused and RubyType=1 is accepted; the window starts at ruby type 2.
        put(path, "[Format]\r\nLineNum=0\r\n[OpenFile]\r\nRubyType=1\r\n");
        TFormFolioset f(makeJob());
        QCOMPARE(f.rubyType(), 2);
        QVERIFY(f.LoadFormatFile(path, true));
        QCOMPARE(f.rubyType(), 1);
        QVERIFY(f.findChild<QRadioButton*>("RadioButtonRubyQyreth")->isChecked());
        // A refused value is named once; the line count is the engine's.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains("Format/LineNum"));
        // The refused line count falls back to what the layout computes.
        QCOMPARE(f.sheetLayout().Sheet.LineNum, f.sheetLayout().LinesPerColumn());

        QVERIFY(f.FormatSaveExecute());
        // Saving writes the checked radio button as RubyType: 1 for the Qyreth button, 2 for the
        // Aozora one.
        QVERIFY(read(path).find("[OpenFile]\r\nRubyType=1\r\n") != std::string::npos);
        f.findChild<QRadioButton*>("RadioButtonRubyAozora")->setChecked(true);
        QVERIFY(f.FormatSaveExecute());
        QVERIFY(read(path).find("[OpenFile]\r\nRubyType=2\r\n") != std::string::npos);

        // A notation the program does not know leaves the choice.
        put(path, "[OpenFile]\r\nRubyType=3\r\n");
        f.findChild<QRadioButton*>("RadioButtonRubyQyreth")->setChecked(true);
        QVERIFY(f.LoadFormatFile(path, true));
        // RubyType=3 is ignored, so the type stays 1, matching the checked button.
        QCOMPARE(f.rubyType(), 1);
    }

    void textResetSelectsTheFirstPage() {
        TFormFolioset f(makeJob());
        // Ten characters per line makes two pages, so page 1 exists to select.
        QVERIFY(f.commitInfoItem(17, "10", -1));
        f.selectPage(1);
        QCOMPARE(f.currentPage(), 1);
        // TextReset lays the texts out again and goes back to page 0; there are still two pages.
        f.action("TextReset")->trigger();
        QCOMPARE(f.currentPage(), 0);
        QCOMPARE(f.totalPageCount(), 2);
    }
};

QTEST_MAIN(FoliosetFormatTest)
#include "FoliosetFormatTest.moc"
