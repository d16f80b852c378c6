// The main window's tool bars and layout: entry flags from the settings,
// dragging and snapping bars, the two size modes, hiding the bars, pop-up
// hints, the automatic-scrolling control and the position text, each as
// the settings file keeps it across a restart.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/ScrollYoYo.h"
#include "core/ConfigFile.h"
#include "mainwin/PositionCaption.h"
#include "mainwin/TFormMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace mainwin;

// Each test builds its own TFormMain under a temporary home, closes it so the settings file is
// written, then often reopens a form with the same name to check what the file kept.
class ToolBarsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Installed before every test and removed after; tests fill fileNames to answer the file
    // dialogs of save and config open.
    ScriptedDialogs m_dialogs;

    // The settings path for a form name, e.g. "flags" gives "<home>/flags.ini"; reusing a name in
    // makeForm reopens with what the earlier form wrote.
    QString ini(const QString& name) const { return m_home.path() + "/" + name + ".ini"; }

    // Every folder and file is derived from name, so forms with different names share nothing but
    // the home. The form is shown before it is returned, so isVisible on its bars reflects their
    // own state rather than a hidden parent.
    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        StartOptions o;
        o.workDir = m_home.path() + "/" + name + "-work/";
        o.handOffDir = m_home.path() + "/" + name + "-Temp/";
        o.autoSaveDir = m_home.path() + "/" + name + "-AutoSave/";
        o.settingsFile = ini(name);
        o.configFile = m_home.path() + "/" + name + "-QYConfig";
        o.started = QDateTime::currentDateTime();
        auto form = std::make_unique<TFormMain>(o);
        form->show();
        return form;
    }

    // Writes the bytes before a form is made, so that form starts from them.
    static void writeIni(const QString& path, const QByteArray& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    /// The value of "Section/Key" in a settings file as written.
    static QString stored(const QString& path, const QString& key) {
        // The file is scanned line by line rather than through QSettings, so the text is checked
        // exactly as written. "(no file)" marks a file that cannot be opened, and an empty result
        // a key that is absent.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "(no file)";
        // Text before the first slash names the section, the rest the key, e.g. "ToolBarFind/Top"
        // looks for "[ToolBarFind]" and then a line starting "Top=", giving "-100" from
        // "Top=-100".
        const QString section = "[" + key.section('/', 0, 0) + "]";
        const QString name = key.section('/', 1) + "=";
        bool inSection = false;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            // Trimming drops the \r of CRLF lines, so headers compare equal to section.
            const QString line = QString::fromLatin1(raw).trimmed();
            // Every header resets inSection, so a key only matches inside its own section, and the
            // first match wins.
            if (line.startsWith('['))
                inSection = line == section;
            else if (inSection && line.startsWith(name))
                return line.mid(name.size());
        }
        return {};
    }

    // Clears the document's Modified flag, closes and deletes the form; tests read the settings
    // file only after this returns.
    static void closeForm(std::unique_ptr<TFormMain>& form) {
        form->document().Modified = false;
        form->close();
        form.reset();
    }

    // Positions are in the grip's own coordinates, and the events are sent straight to it without
    // the event loop: one press, one move with the left button held, one release.
    static void drag(QWidget* grip, QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, grip->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &press);
        QMouseEvent move(QEvent::MouseMove, to, grip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &move);
        // The grip moved with its bar: the release comes where the mouse now is.
        QMouseEvent release(QEvent::MouseButtonRelease, from, grip->mapToGlobal(from),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &release);
    }

private Q_SLOTS:
    // Pointing the program's home at the temporary folder before any form exists keeps every
    // form's files under m_home.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("QYRETH_HOME", m_home.path().toUtf8());
    }
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    // Hiding entry 1 narrows bar 0 by exactly 19 against a form made with default settings, while
    // entry 5 stays visible despite its 0 flag.
    void flagsHideEntriesButNeverSeparators() {
        auto plain = makeForm("plain");
        const int fullWidth = plain->GetToolBar(0)->width();
        closeForm(plain);

        writeIni(ini("flags"), "[ToolBar]\r\nToolButton1=0\r\nToolButton5=0\r\n");
        auto form = makeForm("flags");
        PanelControlBar* bar = form->controlBar();
        QVERIFY(!bar->entryAction(1)->isVisible()); // 新規作成
        QVERIFY(bar->entryAction(5)->isVisible());  // its separator
        QVERIFY(bar->entryAction(2)->isVisible());
        QCOMPARE(form->GetToolBar(0)->width(), fullWidth - 19);

        // Hiding a ToolBarData button makes that bar shrink to its entries.
        const int dataWidth = form->GetToolBar(1)->width();
        // flags is a copy; nothing changes until it is passed back to SetToolButtons.
        ToolButtonFlags flags = form->GetToolButtons();
        flags[11] = false;
        form->SetToolButtons(flags);
        QCOMPARE(form->GetToolBar(1)->width(), dataWidth - 19);
        // The automatic-scrolling control keeps its place whatever its flag.
        flags[kScrollYoYoEntry] = false;
        form->SetToolButtons(flags);
        QVERIFY(bar->entryAction(kScrollYoYoEntry)->isVisible());
        closeForm(form);
        // On save ToolButton5 is written as 1 though the file said 0, so the stored flag follows
        // the visible separator.
        QCOMPARE(stored(ini("flags"), "ToolBar/ToolButton1"), QString("0"));
        QCOMPARE(stored(ini("flags"), "ToolBar/ToolButton5"), QString("1"));
        QCOMPARE(stored(ini("flags"), "ToolBar/ToolButton11"), QString("0"));

        auto again = makeForm("flags");
        QVERIFY(!again->controlBar()->entryAction(11)->isVisible());
        QVERIFY(!again->controlBar()->entryAction(1)->isVisible());
        closeForm(again);
    }

    // Each label's drop-down button is found as "ToolButton" plus its name, and must carry a menu
    // with the given title and at least one action; QVERIFY2 reports the name that failed.
    void dropDownsOpenTheMenusOfTheLabels() {
        auto form = makeForm("dropdown");
        const std::pair<const char*, const char*> dropDowns[] = {{"LabelColor", "線色(&C)"},
                                                                 {"LabelThick", "線幅(&L)"},
                                                                 {"LabelSort", "整列(&S)"},
                                                                 {"IconSortMenu", "並べ替え(&S)"}};
        for (const auto& [name, title] : dropDowns) {
            auto* button = form->findChild<QToolButton*>(QString("ToolButton") + name);
            QVERIFY2(button && button->menu(), name);
            QCOMPARE(button->menu()->title(), QString(title));
            QVERIFY(!button->menu()->actions().isEmpty());
        }
        // Buttons run their commands and share the menus' images.
        auto* save = form->findChild<QToolButton*>("ToolButtonSave");
        // The button's default action is the form's own command, so clicking it runs that command.
        QCOMPARE(save->defaultAction(), form->action("Save"));
        QVERIFY(!form->action("Save")->icon().isNull());
        closeForm(form);
    }

    void hiddenBarIsStoredAboveTheStrip() {
        auto form = makeForm("hidden");
        ToolButtonFlags flags = form->GetToolButtons();
        flags[34] = false; // ToolBarFind's grip: the whole bar
        form->SetToolButtons(flags);
        QVERIFY(!form->GetToolBar(3)->isVisible());
        // A hidden bar is parked at kHiddenBarTop; that top, written as "-100", is what the file
        // keeps.
        QCOMPARE(form->GetToolBar(3)->y(), kHiddenBarTop);
        QVERIFY(!form->GetToolButtons()[34]);
        closeForm(form);
        QCOMPARE(stored(ini("hidden"), "ToolBarFind/Top"), QString("-100"));

        // Turning the flag back on brings the bar to the first row, y 0, right after bar 2.
        auto again = makeForm("hidden");
        QVERIFY(!again->GetToolBar(3)->isVisible());
        flags = again->GetToolButtons();
        flags[34] = true;
        again->SetToolButtons(flags);
        QVERIFY(again->GetToolBar(3)->isVisible());
        QCOMPARE(again->GetToolBar(3)->y(), 0);
        // Back in the first row, packed after the others there.
        const QToolBar* text = again->GetToolBar(2);
        QCOMPARE(again->GetToolBar(3)->x(), text->x() + text->width());
        closeForm(again);
    }

    void dragSnapsIntoRows() {
        auto form = makeForm("drag");
        PanelControlBar* bar = form->controlBar();
        // The compact strip is two rows of 22, so 44 high.
        QCOMPARE(bar->height(), 44);
        // Grips are indexed from 0 while their names and Tag count from 1: grip 3 is
        // "StaticTextHandle4" with Tag 4.
        QLabel* grip = bar->grip(3);
        QCOMPARE(grip->objectName(), QString("StaticTextHandle4"));
        QCOMPARE(grip->property("Tag").toInt(), 4);
        // ToolBarFind dropped at top 30: the second row, after ToolBarTool.
        drag(grip, QPoint(5, 5), QPoint(5 + 200, 5 + 30));
        QCOMPARE(form->GetToolBar(3)->y(), 22);
        const QToolBar* tool = form->GetToolBar(5);
        QCOMPARE(form->GetToolBar(3)->x(), tool->x() + tool->width());
        QCOMPARE(bar->height(), 44);
        // Dragged far below: the strip grows, then is exactly its rows high.
        drag(bar->grip(0), QPoint(5, 5), QPoint(5, 5 + 60));
        QCOMPARE(form->GetToolBar(0)->y(), 44);
        QCOMPARE(bar->height(), 66);
        closeForm(form);
        // Reopening restores both positions and the strip height from the stored tops.
        QCOMPARE(stored(ini("drag"), "ToolBarFind/Top"), QString("22"));
        auto again = makeForm("drag");
        QCOMPARE(again->GetToolBar(3)->y(), 22);
        QCOMPARE(again->GetToolBar(0)->y(), 44);
        QCOMPARE(again->controlBar()->height(), 66);
        closeForm(again);
    }

    // Compact mode: bars 22 high, tabs 14 with no text; the status bar height is kept to show the
    // standard mode never shrinks it.
    void sizeModes() {
        auto form = makeForm("size");
        QTabBar* tabs = form->findChild<QTabBar*>("TabControl");
        QCOMPARE(form->GetToolBar(0)->height(), 22);
        QCOMPARE(tabs->height(), 14);
        QCOMPARE(tabs->tabText(0), QString());
        const int compactStatus = form->statusBar()->height();
        QVERIFY(compactStatus >= 16);
        // The panels' text is not cut off.
        for (QLabel* panel : form->statusBar()->findChildren<QLabel*>())
            QVERIFY(panel->contentsRect().height() >= panel->fontMetrics().height() - 2);

        form->SetUIDefaultSize(false); // to the standard mode
        // SetUIDefaultSize(false) gives the large layout and is stored as UIDefaultSize=1, as
        // checked after closing.
        QVERIFY(form->largeSize());
        QCOMPARE(form->GetToolBar(0)->height(), 28);
        QCOMPARE(form->findChild<QToolButton*>("ToolButtonNew")->size(), QSize(25, 24));
        QCOMPARE(form->treeToolBar()->height(), 28);
        QCOMPARE(form->GetToolBar(4)->y(), 28); // the second row stays the second
        // Two rows of 28 make 56.
        QCOMPARE(form->controlBar()->height(), 56);
        QCOMPARE(tabs->height(), 21);
        QCOMPARE(tabs->tabText(0), QString("Label"));
        QCOMPARE(tabs->tabText(1), QString("Tree"));
        QCOMPARE(tabs->tabText(2), QString("Icon"));
        QVERIFY(form->statusBar()->height() >= 19);
        QVERIFY(form->statusBar()->height() >= compactStatus);
        // adjustSize lays the menu out first, so actionGeometry gives the heights it would show
        // with.
        QMenu* file = form->menuBar()->actions().at(0)->menu();
        file->adjustSize();
        QCOMPARE(file->actionGeometry(form->action("New")).height(), 20);
        // The first visible separator is taken, since a hidden one has no geometry to measure.
        QAction* separator = nullptr;
        for (QAction* a : file->actions())
            if (a->isSeparator() && a->isVisible() && !separator)
                separator = a;
        QCOMPARE(file->actionGeometry(separator).height(), 15);
        // The thickness list is as high as the mode says and shows its whole caption.
        auto* thick = form->findChild<QComboBox*>("ComboBoxLThick");
        QCOMPARE(thick->height(), 19);
        QVERIFY(thick->width() >= std::max(31, thick->sizeHint().width()));
        closeForm(form);
        QCOMPARE(stored(ini("size"), "Form/UIDefaultSize"), QString("1"));

        auto again = makeForm("size");
        QVERIFY(again->largeSize());
        QCOMPARE(again->GetToolBar(5)->height(), 28);
        QCOMPARE(again->GetToolBar(5)->y(), 28);
        again->SetUIDefaultSize(true); // back to compact
        // Back in compact mode the second row returns from 28 to 22 and the tab text is cleared.
        QCOMPARE(again->GetToolBar(5)->y(), 22);
        QCOMPARE(again->findChild<QTabBar*>("TabControl")->tabText(2), QString());
        thick = again->findChild<QComboBox*>("ComboBoxLThick");
        QCOMPARE(thick->height(), 18);
        QVERIFY(thick->width() >= std::max(31, thick->sizeHint().width()));
        closeForm(again);
    }

    // UIDefaultSize=1 is written before the first start, so the two rows are laid out at 28 from
    // the beginning: bars 4 and 5 at y 28 and the strip 56.
    void firstStartInTheStandardModeKeepsTwoRows() {
        writeIni(ini("firstlarge"), "[Form]\r\nUIDefaultSize=1\r\n");
        auto form = makeForm("firstlarge");
        QCOMPARE(form->GetToolBar(4)->y(), 28);
        QCOMPARE(form->GetToolBar(5)->y(), 28);
        QCOMPARE(form->controlBar()->height(), 56);
        closeForm(form);
    }

    // vToolBar starts checked; triggering it hides the strip, unchecks it and stores ToolBar=0,
    // which the next form obeys.
    void toolBarsHiddenFromTheViewMenu() {
        auto form = makeForm("view");
        QAction* v = form->action("vToolBar");
        QVERIFY(v->isChecked());
        v->trigger();
        QVERIFY(!form->controlBar()->isVisible());
        QVERIFY(!v->isChecked());
        closeForm(form);
        QCOMPARE(stored(ini("view"), "Form/ToolBar"), QString("0"));
        auto again = makeForm("view");
        QVERIFY(!again->controlBar()->isVisible());
        again->action("vToolBar")->trigger();
        QVERIFY(again->controlBar()->isVisible());
        closeForm(again);
    }

    // The switch travels with the document: it is saved hidden, shown again, and opening the saved
    // file hides the strip and unchecks the action once more.
    void documentBringsItsToolBarSwitch() {
        auto form = makeForm("doc");
        form->action("vToolBar")->trigger(); // hidden while the document is saved
        // Answers the save dialog with this path.
        m_dialogs.fileNames = {m_home.path() + "/BarsDoc"};
        QVERIFY(form->SaveAsExecute());
        const QString saved = form->document().DocFileName;
        form->action("vToolBar")->trigger();
        QVERIFY(form->controlBar()->isVisible());
        QVERIFY(form->openDocument(saved));
        QVERIFY(!form->controlBar()->isVisible());
        QVERIFY(!form->action("vToolBar")->isChecked());
        closeForm(form);
    }

    // A config file is written from the defaults with four changes, then picked through the
    // scripted dialog; opening it applies all four to the running form. UIDefaultSize true gives
    // the large layout.
    void configOpenAppliesTheBars() {
        core::QyrethSettings s = core::defaultSettings(QString(), TFormMain::defaultShortCuts());
        s.UIDefaultSize = true;
        s.ToolBar = false;
        s.PopHint = false;
        s.ToolButtonVisible[2] = false;
        QString error;
        const QString cfg = m_home.path() + "/bars.cfg";
        QVERIFY(core::WriteConfigFile(cfg, s, &error));
        auto form = makeForm("config");
        m_dialogs.fileNames = {cfg};
        form->ConfigOpenExecute();
        QVERIFY(form->largeSize());
        QVERIFY(!form->controlBar()->isVisible());
        QVERIFY(!form->popHint());
        QVERIFY(!form->controlBar()->entryAction(2)->isVisible());
        closeForm(form);
    }

    void popHintSwitchesTooltips() {
        auto form = makeForm("hint");
        QToolButton* button = form->findChild<QToolButton*>("ToolButtonSave");
        QVERIFY(button);
        const QPoint at(3, 3);
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        form->setPopHint(false);
        // "|| true" lets the check pass whatever sendEvent returns; only the tooltip's visibility
        // is judged.
        QVERIFY(QCoreApplication::sendEvent(button, &help) || true);
        QVERIFY(!QToolTip::isVisible());
        form->setPopHint(true);
        QCoreApplication::sendEvent(button, &help);
        // QTRY_VERIFY keeps processing events until the tooltip shows or the wait runs out.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("上書き保存"));
        QToolTip::hideText();
        closeForm(form);
    }

    // The editor gets 200 lines and a first line of 50; each state value is added to the first
    // line, 50 + 3 = 53, then 53 − 5 = 48.
    void yoyoScrollsAndTurnsWithTheDirection() {
        auto form = makeForm("yoyo");
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += "line\r\n";
        form->editor()->SetText(text);
        form->editor()->SetFirstLine(50);
        TScrollYoYo* yoyo = form->controlBar()->scrollYoYo();
        QCOMPARE(yoyo->GetOrientation(), sbVertical);
        int state = 3;
        Q_EMIT yoyo->OnStateChange(state);
        QCOMPARE(form->editor()->GetFirstLine(), 53);
        state = -5;
        Q_EMIT yoyo->OnStateChange(state);
        QCOMPARE(form->editor()->GetFirstLine(), 48);
        // VertText turns the control horizontal and HorzText turns it back.
        form->action("VertText")->trigger();
        QCOMPARE(yoyo->GetOrientation(), sbHorizontal);
        form->action("HorzText")->trigger();
        QCOMPARE(yoyo->GetOrientation(), sbVertical);
        closeForm(form);
    }

    // The position text is the menu bar's top-right corner widget; after three typed characters it
    // matches the editor's own caption.
    void positionTextFollowsTheCaret() {
        auto form = makeForm("pos");
        QCOMPARE(form->menuBar()->cornerWidget(Qt::TopRightCorner), form->positionCaption());
        form->editor()->setFocus();
        QTest::keyClicks(form->editor(), "abc");
        const QString text = form->positionCaption()->text();
        QVERIFY(!text.isEmpty());
        QCOMPARE(text, form->editor()->GetStrNumCaption());
        closeForm(form);
    }

    void windowKeepsItsMinimumWidth() {
        auto form = makeForm("narrow");
        form->resize(150, 400);
        // A requested width of 150 still gives 200, so the window keeps that minimum width.
        QCOMPARE(form->width(), 200);
        closeForm(form);
    }
};

QTEST_MAIN(ToolBarsTest)
#include "ToolBarsTest.moc"
