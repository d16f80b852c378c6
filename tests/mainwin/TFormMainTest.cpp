// The main window as a user first meets it: start-up defaults, the command
// table and its menus, short-cuts, New, and a clean close.
#include "mainwin/TFormMain.h"
#include "mainwin/CommandTable.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"
#include "platform/ShortCut.h"

#include "controls/board/ListViewEx.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

class TFormMainTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Each test gets its own work and hand-off folders under one temporary home. Only the work
    // folder is created here; the closing test creates Temp itself. The start time is fixed so the
    // journal file name can be predicted.
    StartOptions options(const QString& sub) {
        StartOptions o;
        o.workDir = m_home.path() + "/" + sub + "/work/";
        o.handOffDir = m_home.path() + "/" + sub + "/Temp/";
        QDir().mkpath(o.workDir);
        o.started = QDateTime(QDate(2026, 12, 12), QTime(21, 5, 9));
        return o;
    }

    // Collects the object names of leaf actions depth-first, going into submenus. Separators and
    // unnamed actions are skipped because their names are empty.
    static QStringList menuActionNames(const QMenu* menu) {
        QStringList names;
        for (QAction* a : menu->actions()) {
            if (a->menu())
                names += menuActionNames(a->menu());
            else if (!a->objectName().isEmpty())
                names << a->objectName();
        }
        return names;
    }

private Q_SLOTS:
    void startsWithOneUntitledItem() {
        TFormMain form(options("start"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Qyreth-NoFileName"));
        QCOMPARE(form.geometry().size(), QSize(600, 400));
        QCOMPARE(form.activeView(), 0);
        QCOMPARE(form.panelText(0), QStringLiteral("1/1"));
        QCOMPARE(form.panelText(1), QStringLiteral("総計"));
        QCOMPARE(form.panelText(3), QStringLiteral("無題"));
        QCOMPARE(form.panelText(4), QStringLiteral("U:0/R:0"));
        // The clock panel shows the current time, so only its hh:mm:ss shape is checked.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(form.panelText(5)).hasMatch());
        QCOMPARE(form.panelText(6), statusDate(QDate::currentDate()));
        QVERIFY(form.document().ViewsReady);
        // The journal name is built from the fixed start time, and the x0 suffix matches journal
        // number 0; after New it becomes x1.
        QCOMPARE(form.document().Data[0].URFile,
                 form.document().workDir() + "QyrethUR1212210509x0.tmp");

        auto* tree = form.findChild<QTreeWidget*>("TreeView");
        auto* icons = form.listView();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("無題"));
        QCOMPARE(icons->GetCount(), 1);
        // Icon captions are kept as CP932 bytes, so the comparison is made on the raw bytes, not
        // on a QString.
        QCOMPARE(icons->GetCaption(0), std::string("\x96\xB3\x91\xE8"));

        form.markModified();
        // markModified adds the change mark to the caption.
        QCOMPARE(form.windowTitle(), QStringLiteral("Qyreth-NoFileName（更新）"));
        form.document().DocFileName = "/home/a/Story/Story.qy";
        form.document().CurDirectory = "/home/a/Story/";
        // The caption shows the document folder with its trailing slash dropped: /home/a/Story/
        // becomes /home/a/Story.
        form.SetFormCaption();
        QCOMPARE(form.windowTitle(), QStringLiteral("Qyreth-/home/a/Story（更新）"));
    }

    void statusDateUsesTheJapaneseWeekday() {
        // The format is year/month/day with zero padding, as 01/03 shows, followed by a
        // one-character Japanese weekday.
        QCOMPARE(statusDate(QDate(2026, 12, 12)), QStringLiteral("2026/12/12/土"));
        QCOMPARE(statusDate(QDate(2027, 1, 3)), QStringLiteral("2027/01/03/日"));
    }

    void everyCommandIsInTheMenus() {
        TFormMain form(options("menus"));
        QStringList inMenus;
        for (QAction* top : form.menuBar()->actions())
            inMenus += menuActionNames(top->menu());
        // Every table entry must have an action that appears in some menu and matches the entry's
        // caption and short-cut.
        for (const CommandSpec& c : commandTable()) {
            QAction* a = form.action(c.name);
            QVERIFY2(a, c.name);
            QVERIFY2(inMenus.contains(c.name), c.name);
            QCOMPARE(a->text(), QString::fromUtf8(c.caption));
            QCOMPARE(platform::keySequenceToShortCut(a->shortcut()), c.shortCut);
        }
        // 64 entries, the same size as the short-cut array that GetShortCuts returns.
        QCOMPARE(commandTable().size(), std::size_t(64));
        for (const char* name : shortCutOrder())
            QVERIFY2(findCommand(name), name);
        for (const char* name : {"New", "CountG", "Import", "Export", "DataCopy", "DataPaste",
                                 "Find", "DataFind", "Property", "VELv2", "Print"})
            QVERIFY2(form.action(name)->isEnabled(), name);
        QVERIFY(form.action("HorzText")->isChecked());

        // View 1 is the tree, so only the tree-editing submenu of the second top-level menu is
        // left enabled.
        form.setActiveView(1);
        form.updateEditMenu();
        QVERIFY(form.action("vTre")->isChecked());
        QVERIFY(!form.action("vLbl")->isChecked());
        auto* edit = form.menuBar()->actions().at(1)->menu();
        QStringList enabledSubmenus;
        for (QAction* a : edit->actions())
            if (a->menu() && a->isEnabled())
                enabledSubmenus << a->text();
        QCOMPARE(enabledSubmenus, QStringList{QStringLiteral("ツリー編集(&H)")});
    }

    void shortCutTableRoundTrips() {
        TFormMain form(options("keys"));
        // Each entry is a modifier flag ORed with a key code, and 0 means no key.
        std::array<std::uint32_t, 64> table = form.GetShortCuts();
        QCOMPARE(table[0], std::uint32_t(platform::kShortCutCtrl | 'N'));
        QCOMPARE(table[18], std::uint32_t(platform::kShortCutCtrl | platform::vk::Delete));
        QCOMPARE(table[63], std::uint32_t(platform::vk::F1));
        table[18] = platform::kShortCutShift | platform::vk::Delete; // DataDelete
        table[0] = 0;                                                // New loses its key
        // SetShortCuts rebinds the actions themselves, so reading the table back returns exactly
        // what was set.
        form.SetShortCuts(table);
        QCOMPARE(form.GetShortCuts(), table);
        QCOMPARE(form.action("DataDelete")->shortcut(), QKeySequence("Shift+Del"));
        QVERIFY(form.action("New")->shortcut().isEmpty());
    }

    void newStartsAFreshDocumentWithTheNextJournal() {
        TFormMain form(options("new"));
        core::DocumentState& doc = form.document();
        doc.Data[0].Text = "\x82\xA0";
        form.markModified();
        QStringList asked;
        // Intercepts the save question, and No drops the change without saving.
        platform::setAnswerer([&](const platform::Message& m) {
            asked << m.text;
            return platform::Answer::No; // discard the change
        });
        form.NewExecute();
        // Cleared at once so no later message box gets this answer.
        platform::setAnswerer({});
        QCOMPARE(asked, QStringList{"現在の変更を保存して新規作成しますか？"});
        QCOMPARE(doc.DataCount(), 1u);
        QVERIFY(doc.Data[0].Text.empty());
        QVERIFY(!doc.Modified);
        // New moves on to the next journal number, and the journal file suffix follows it.
        QCOMPARE(doc.URNumber, 1u);
        QVERIFY(doc.Data[0].URFile.endsWith("x1.tmp"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Qyreth-NoFileName"));
        QCOMPARE(form.panelText(0), QStringLiteral("1/1"));
        QCOMPARE(form.findChild<QTreeWidget*>("TreeView")->topLevelItemCount(), 1);
        QCOMPARE(form.listView()->GetCount(), 1);
    }

    void settingsSurviveARestart() {
        StartOptions o = options("settings");
        o.settingsFile = m_home.path() + "/settings/Qyreth.ini";
        o.configFile = m_home.path() + "/settings/QYConfig";
        {
            TFormMain form(o);
            // There is no settings file on the first start, so the default geometry applies.
            QCOMPARE(form.geometry(), QRect(100, 100, 600, 400)); // no file yet: the defaults
            std::array<std::uint32_t, 64> table = form.GetShortCuts();
            table[18] = platform::kShortCutShift | platform::vk::Delete; // DataDelete
            form.SetShortCuts(table);
            form.setActiveView(2);
            form.setGeometry(120, 80, 800, 500);
            form.show();
            // Closing writes the settings. The braces destroy this form before the second one
            // reads them.
            QVERIFY(form.close());
        }
        QVERIFY(QFile::exists(o.settingsFile));
        TFormMain again(o);
        QCOMPARE(again.action("DataDelete")->shortcut(), QKeySequence("Shift+Del"));
        // Only the entry that was changed is stored differently; untouched commands keep their
        // default keys.
        QCOMPARE(again.action("New")->shortcut(), QKeySequence("Ctrl+N")); // defaults kept
        QCOMPARE(again.activeView(), 2);
        QCOMPARE(again.geometry().size(), QSize(800, 500));
    }

    void closingRemovesJournalsAndNothingElse() {
        StartOptions o = options("close");
        // Created here because options() creates only the work folder.
        QDir().mkpath(o.handOffDir);
        // A file this copy did not write stays where it is.
        QFile(o.handOffDir + "ZPreData.dat").open(QIODevice::WriteOnly);
        auto* form = new TFormMain(o);
        form->NewExecute();
        // One journal file for every number from 0 to URNumber, so closing has files of its own to
        // remove.
        for (std::uint32_t n = 0; n <= form->document().URNumber; ++n)
            QFile(form->document().journalPath(n)).open(QIODevice::WriteOnly);
        form->show();
        QVERIFY(form->close());
        // The whole work folder goes, together with the journals inside it.
        QVERIFY(!QDir(o.workDir).exists());
        QVERIFY(QFile::exists(o.handOffDir + "ZPreData.dat"));
        // Nothing else is written beside them.
        QCOMPARE(QDir(m_home.path() + "/close").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"Temp"});
        delete form;
    }
};

QTEST_MAIN(TFormMainTest)
#include "TFormMainTest.moc"
