// The print command hands a job to a stand-in for Folioset: the documents in
// the active view's order, the editor's kinsoku strings, and the texts with
// their annotations out of line, the document itself untouched.
#include "ScriptedDialogs.h"
#include "TestText.h"
#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "core/PrintJobWriter.h"
#include "mainwin/TFormMain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

namespace {

std::string fileBytes(const QString& path) {
    QFile f(path);
    // Returns "<missing>" when the file can't be opened, so a failed comparison shows the cause.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

} // namespace

class TFormMainPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;
    // Path of the shell script written once in initTestCase and shared by every test.
    QString m_stub;

    // A window whose print program is the stub; its settings file names it.
    std::unique_ptr<TFormMain> makeForm(const QString& name, const QString& program) {
        // Each name gets its own work and hand-off folders and its own settings file.
        StartOptions o;
        o.workDir = m_home.filePath(name + "-work/");
        o.handOffDir = m_home.filePath(name + "-Temp/");
        o.settingsFile = m_home.filePath(name + ".ini");
        o.started = QDateTime::currentDateTime();
        QFile ini(o.settingsFile);
        // Returns nullptr when the settings can't be written; callers QVERIFY the result.
        if (!ini.open(QIODevice::WriteOnly))
            return nullptr;
        ini.write(("[Print]\r\nPath=" + program + "\r\n").toUtf8());
        ini.close();
        return std::make_unique<TFormMain>(o);
    }

    // Prints and waits for the stub to write down its arguments; returns them.
    QStringList printAndWait(TFormMain& form) {
        // The old .args is removed so stale arguments are never read if this print does not run
        // the stub.
        QFile::remove(m_stub + ".args");
        form.PrintExecute();
        QStringList args;
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to 10 s for the .done marker; on a timeout args stays empty and
        // the size checks fail.
        while (!QFile::exists(m_stub + ".done") && waited.elapsed() < 10000)
            QTest::qWait(20);
        QFile f(m_stub + ".args");
        if (f.open(QIODevice::ReadOnly))
            args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // Removing .done makes the next call wait for a fresh run.
        QFile::remove(m_stub + ".done");
        return args;
    }

    static QStringList printList(const QString& zPreData) {
        // PrintList.dat sits beside the zPreData file; it is CP932 with one title per CRLF line.
        const std::string list = fileBytes(QFileInfo(zPreData).dir().filePath("PrintList.dat"));
        return platform::toUnicode(list).split("\r\n", Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase() {
        m_stub = m_home.filePath("stub-folioset");
        QFile stub(m_stub);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // The stub writes its argument count and then each argument, one per line, to <stub>.args,
        // then touches <stub>.done; so args[0] is the count and args[1] the single path passed.
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\ntouch \"$0.done\"\n");
        stub.close();
        // Owner permissions with the execute bit, so the window can start the script.
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    void jobFollowsTheActiveViewAndCarriesTheKinsokuStrings() {
        auto form = makeForm("order", m_stub);
        QVERIFY(form);
        QVERIFY(form->action("Print")->isEnabled());
        // Two titles for the two New commands, giving three items with the default one.
        m_dialogs.inputs = {QStringLiteral("二"), QStringLiteral("三")};
        form->LblNewExecute();
        form->LblNewExecute();
        QCOMPARE(form->document().DataCount(), 3u);

        // Board order: the records.
        QStringList args = printAndWait(*form);
        QCOMPARE(args.size(), 2);
        // A count of 1: the only argument is the zPreData path.
        QCOMPARE(args[0], QStringLiteral("1"));
        const QString zPreData = args[1];
        QCOMPARE(printList(zPreData), (QStringList{"無題", "二", "三"}));
        const TSEdit* e = form->editor();
        // The file must equal what zPreDataBytes builds from the editor's font family and its two
        // kinsoku strings.
        QCOMPARE(fileBytes(zPreData),
                 core::zPreDataBytes(platform::toCp932(e->font().family()),
                                     e->GetForbiddenLineTop(), e->GetForbiddenLineBottom()));
        // Each length stands before its own string.
        const std::string z = fileBytes(zPreData);
        // A sixteen-byte header, the name padded with NULs.
        QCOMPARE(z.substr(0, 16), std::string("Folioset_ver01\0\0", 16));
        std::int32_t n3 = 0;
        // memcpy reads the 32-bit length at byte 24 without an unaligned access; it must equal the
        // size of the bottom kinsoku string, which ends the file.
        std::memcpy(&n3, z.data() + 24, 4);
        QCOMPARE(static_cast<std::size_t>(n3), e->GetForbiddenLineBottom().size());
        QVERIFY(z.ends_with(e->GetForbiddenLineBottom()));

        // Icons at (10,50), (90,10), (20,10): the third, the second, the first.
        TListViewEx* icons = form->listView();
        // The expected order matches reading the top row first, left to right: 三 at (20,10), 二 at
        // (90,10), then 無題 at y 50.
        const QPoint at[3] = {{10, 50}, {90, 10}, {20, 10}};
        for (int i = 0; i < 3; ++i)
            icons->SetItemPosition(icons->FindCaption(form->document().Data[i].Title), at[i]);
        // With view 2 active the print follows the icon positions.
        form->setActiveView(2);
        args = printAndWait(*form);
        QCOMPARE(args.size(), 2);
        QCOMPARE(printList(args[1]), (QStringList{"三", "二", "無題"}));

        // Tree order with a folder: the folder is left out.
        QTreeWidget* tree = form->findChild<QTreeWidget*>();
        QVERIFY(tree);
        // Moves the third top-level node, 三, to the front: 三, 無題, 二.
        QTreeWidgetItem* last = tree->takeTopLevelItem(2);
        tree->insertTopLevelItem(0, last);
        m_dialogs.inputs = {QStringLiteral("束")};
        form->setActiveView(1);
        tree->setCurrentItem(tree->topLevelItem(0));
        // A folder 束 is added at the current node; printing leaves it out of the list.
        form->TreAddFolderExecute();
        QVERIFY(!tree->findItems(QStringLiteral("束"), Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
        args = printAndWait(*form);
        QCOMPARE(args.size(), 2);
        QCOMPARE(printList(args[1]), (QStringList{"三", "無題", "二"}));
        // Every item's text is there, each job in its own folder.
        QVERIFY(QFile::exists(QFileInfo(args[1]).dir().filePath("二.txt")));
        // Each print gets its own job folder.
        QVERIFY(QFileInfo(args[1]).dir() != QFileInfo(zPreData).dir());
    }

    void inTextRubyLeavesTheDocumentAsItWas() {
        auto form = makeForm("intext", m_stub);
        QVERIFY(form);
        // Mode 0 keeps ruby in the text.
        QCOMPARE(form->document().RubyFileMode, 0);
        TSEdit* e = form->editor();
        e->SetText(sj("吾輩は猫である。"));
        // Bytes 6 to 8 select 猫, two CP932 bytes per character.
        e->SelectPStr(0, 6, 8);
        m_dialogs.inputs = {QStringLiteral("ねこ")};
        form->RubyOnExecute();
        // Stored before the snapshot, so Data holds the editor's text with its ruby.
        form->StoreSelData();
        const std::vector<core::Qyreth_Data> before = form->document().Data;
        const std::string shown = e->GetRubyText();

        const QStringList args = printAndWait(*form);
        QCOMPARE(args.size(), 2);
        const QDir job = QFileInfo(args[1]).dir();
        // The job holds the plain text and puts the ruby in a .rby side file with the one record.
        QCOMPARE(fileBytes(job.filePath("無題.txt")), sj("吾輩は猫である。\r\n"));
        const RubyFileResult r = RubyLoadFromFile(job.filePath("無題.rby"), nullptr);
        QVERIFY(r.ok);
        QCOMPARE(r.records.size(), std::size_t(1));
        QCOMPARE(r.records[0].text(), sj("ねこ"));

        // Only the job's copy was converted: the mode, the items and the editor's ruby are
        // unchanged.
        QCOMPARE(form->document().RubyFileMode, 0);
        QVERIFY(form->document().Data == before);
        QCOMPARE(e->GetRubyText(), shown);
    }

    void aMissingOrNonExecutableProgramStartsNothingAndWritesNothing() {
        // A path that does not exist and a file that exists but is not executable; order.ini was
        // written by the first test, which runs earlier.
        for (const QString& program :
             {m_home.filePath("no-such-program"), m_home.filePath("order.ini")}) {
            auto form = makeForm("missing", program);
            QVERIFY(form);
            m_dialogs.messages.clear();
            form->PrintExecute();
            // Exactly one message, naming the program; the hand-off folder is either absent or
            // empty.
            QCOMPARE(m_dialogs.messages.size(), 1);
            QVERIFY(m_dialogs.messages[0].contains(program));
            QVERIFY(!QDir(m_home.filePath("missing-Temp")).exists() ||
                    QDir(m_home.filePath("missing-Temp"))
                        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
        }
    }

    void closingRemovesOnlyThisCopysJobs() {
        auto form = makeForm("close", m_stub);
        QVERIFY(form);
        const QString handOff = m_home.filePath("close-Temp/");
        // A folder standing for another copy's job, which closing must leave alone.
        QDir().mkpath(handOff + "Job-of-another-copy");
        const QStringList args = printAndWait(*form);
        QCOMPARE(args.size(), 2);
        QVERIFY(QFile::exists(args[1]));
        form->show();
        QVERIFY(form->close());
        // Closing deleted this window's job file but left the other folder.
        QVERIFY(!QFile::exists(args[1]));
        QVERIFY(QDir(handOff + "Job-of-another-copy").exists());
    }
};

QTEST_MAIN(TFormMainPrintTest)
#include "TFormMainPrintTest.moc"
