// Manuscript counting in the main window and in the batch count: the status
// panels, the count on Enter, branch subtotals, the recount and the label
// heights that follow the counts.
#include "CountCommand.h"
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "core/FileSet.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

namespace {

// Titles and texts live in the documents as CP932 bytes, so every literal that the tests compare
// with them or look them up by is converted first.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

/// A text of n empty paragraphs: n lines in any unit.
std::string emptyLines(int n) {
    // Empty paragraphs keep the line count the same at any width, which is why the page tests
    // below can trace 45 lines as 2×20+5 on the sheet and as 2×17+11 on a page of 17 lines.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\r\n";
    return s;
}

// Each character is the two-byte pair, so n=21 gives 42 bytes. The traced counts take one pair as
// one character: 21 characters fill one 20-character sheet line and put one more on a second line.
std::string fullWidth(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\x82\xA0"; // あ
    return s;
}

} // namespace

// Each test builds its own window. m_home is the temporary root that holds their folders and the
// saved documents, and it is removed with the fixture.
class TFormMainCountTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Queues of scripted replies (inputs, file names, answers) that the installed dialogs consume
    // in order. init installs them before each test and cleanup removes them after it.
    ScriptedDialogs m_dialogs;

    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        return makeTestForm(m_home.path(), name);
    }

    // Read, change, apply: the lambda edits a copy of the whole current settings, so any field it
    // does not touch reaches applySettings unchanged.
    static void setSettings(TFormMain& form,
                            const std::function<void(core::QyrethSettings&)>& change) {
        core::QyrethSettings s = form.currentSettings();
        change(s);
        form.applySettings(s);
    }

    /// Items titled by titles (after the first, untitled one), outlined as given.
    void build(TFormMain& form, const QStringList& titles, const core::TreeOutline& outline) {
        // Each title is queued as the single input that one LblNewExecute consumes, so each title
        // makes one new item. The outline then arranges the tree by (depth, title) pairs. A title
        // with no item, such as 資料 below, is a tree node over its children with no data of its
        // own.
        for (const QString& t : titles) {
            m_dialogs.inputs = {t};
            form.LblNewExecute();
        }
        form.treeFromOutline(outline);
    }

    // Reads the height of the label widget on the board, so the tests can check that the drawn
    // labels follow the LabelHeight stored in the data.
    static int labelHeight(TFormMain& form, std::size_t index) {
        return form.labelBox()->Board().Label(static_cast<int>(index)).height();
    }

    // Runs the count command in this process, with the program name and --count placed before
    // args. An unexpected exit code logs the error text. The result is standard output on exit 0
    // and "exit N" otherwise, so comparing with "exit 2" checks the code itself.
    static std::string batch(const QStringList& args, int expectedCode = 0) {
        std::string out, err;
        const int code = app::runCountCommand(QStringList{"Qyreth", "--count"} + args, out, err);
        if (code != expectedCode)
            qWarning("exit %d: %s", code, err.c_str());
        return code == 0 ? out : std::string("exit ") + std::to_string(code);
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    // Panel 1 holds the total and panel 2 the current item. On the sheet of 20 lines, 45 empty
    // lines trace to 2×20+5, giving 2枚5行, and the count is stored in the item and marks the
    // document modified.
    void panelsShowTheItemAndTheTotalInEitherUnit() {
        auto form = makeForm("panels");
        QCOMPARE(form->panelText(1), QStringLiteral("総計"));
        form->editor()->SetText(emptyLines(45));
        form->CountGExecute();
        QCOMPARE(form->panelText(1), QStringLiteral("総2枚5行"));
        QCOMPARE(form->panelText(2), QStringLiteral("2枚5行"));
        QCOMPARE(form->document().Data[0].LineCount, 45);
        QCOMPARE(form->document().Data[0].LabelHeight, 4); // 2 pages, but never below 4 px
        QCOMPARE(labelHeight(*form, 0), 4);
        QVERIFY(form->document().Modified);

        // The specified page with the sheet as default: shown, nothing stored.
        form->editor()->SetText(emptyLines(10));
        // Cleared so the checks below show that a page count, while the page defaults to the
        // sheet, leaves both the stored count and the modified flag alone. 10 lines fit in one
        // page, hence 0頁10行.
        form->document().Modified = false;
        form->CountPExecute();
        QCOMPARE(form->panelText(2), QStringLiteral("0頁10行"));
        QCOMPARE(form->panelText(1), QStringLiteral("総2枚5行"));
        QCOMPARE(form->document().Data[0].LineCount, 45);
        QVERIFY(!form->document().Modified);

        // With its own page of 17 lines the page unit differs from the sheet: 45 lines trace to
        // 2×17+11, and this count also reaches the total panel.
        setSettings(*form, [](core::QyrethSettings& s) {
            s.FlagCountDefault = false;
            s.DefinablePageLines = 17;
        });
        form->editor()->SetText(emptyLines(45));
        form->CountPExecute();
        QCOMPARE(form->panelText(1), QStringLiteral("総2頁11行"));
        QCOMPARE(form->panelText(2), QStringLiteral("2頁11行"));
        // A new document puts the total panel back to its bare label.
        form->NewExecute();
        QCOMPARE(form->panelText(1), QStringLiteral("総計"));
    }

    void enterCountsAfterItsBreakWhenAsked() {
        // Runs once with counting on Enter and once without. With it off nothing is counted, so
        // the stored count stays 0 and the total keeps its bare label.
        for (const bool countOnEnter : {true, false}) {
            auto form = makeForm(countOnEnter ? "enter-on" : "enter-off");
            setSettings(*form, [&](core::QyrethSettings& s) { s.CountByCrLfMode = countOnEnter; });
            form->editor()->SetText(fullWidth(21));
            QTest::keyClick(form->editor(), Qt::Key_Return);
            // 21 full-width characters take 2 lines, the new empty paragraph one.
            QCOMPARE(form->document().Data[0].LineCount, countOnEnter ? 3 : 0);
            QCOMPARE(form->panelText(1),
                     countOnEnter ? QStringLiteral("総0枚3行") : QStringLiteral("総計"));
            // A full count right after must show the same item figure, so the count made on Enter
            // agrees with the one made by the command.
            if (countOnEnter) {
                const QString afterEnter = form->panelText(2);
                form->CountGExecute();
                QCOMPARE(form->panelText(2), afterEnter);
            }
        }
    }

    void aBranchShowsItsSubtotal() {
        auto form = makeForm("branch");
        // Items a, b and c sit under 資料, which has no item of its own. a and b get hand-set
        // counts, and c is counted from the editor.
        build(*form, {"a", "b", "c"},
              {{0, core::kUntitledTitle}, {0, sjis("資料")}, {1, "a"}, {1, "b"}, {1, "c"}});
        core::DocumentState& doc = form->document();
        doc.Data[1].LineCount = 25;
        doc.Data[2].LineCount = 15;
        // The last new item, c, is current, so the editor text below belongs to it.
        QCOMPARE(doc.CurIndex, 3u);
        form->editor()->SetText(emptyLines(60)); // c, the current item
        // Selecting a node without data leaves c current and makes the count a branch subtotal:
        // 25+15+60 = 100 lines = 5 sheets and 0 lines.
        form->treeView()->setCurrentItem(form->GetSelNodeByTitle_Tre(sjis("資料")));
        form->CountGExecute();
        QCOMPARE(form->panelText(2), QStringLiteral("小計5枚0行"));
        QCOMPARE(doc.Data[3].LineCount, 60);

        // With subtotals off, the same selection shows only the current item c: 60 lines = 3×20,
        // so 3枚0行.
        setSettings(*form, [](core::QyrethSettings& s) { s.CountSum = false; });
        form->CountGExecute();
        QCOMPARE(form->panelText(2), QStringLiteral("3枚0行"));
    }

    void theOtherUnitsSubtotalCountsTextsAtItsWidth() {
        auto form = makeForm("branch-p");
        build(*form, {"p", "q"}, {{0, core::kUntitledTitle}, {0, "p"}, {1, "q"}});
        core::DocumentState& doc = form->document();
        // p has an item, so selecting it makes it current (CurIndex 1) and the editor text below
        // becomes p's.
        form->treeView()->setCurrentItem(form->GetSelNodeByTitle_Tre("p"));
        QCOMPARE(doc.CurIndex, 1u);
        doc.Data[2].Text = fullWidth(84); // q: 168 bytes, 2 lines of 42, 9 of 20
        doc.Data[2].LineCount = 9;
        form->editor()->SetText(fullWidth(42)); // p: 1 line of 42 characters
        // The page subtotal counts q's text again at the page width, 2 lines, plus p's 1 line. It
        // does not use q's stored sheet count of 9, which stays as it was.
        form->CountPExecute();
        QCOMPARE(form->panelText(2), QStringLiteral("小計0頁3行"));
        QCOMPARE(doc.Data[2].LineCount, 9);
    }

    void theRecountFillsBranchesWhateverTheOrder() {
        auto form = makeForm("recount");
        // The parent comes first on the board, before its children are counted.
        build(*form, {"P", "C1", "C2"},
              {{0, core::kUntitledTitle}, {0, "P"}, {1, "C1"}, {1, "C2"}});
        core::DocumentState& doc = form->document();
        // P and C1 get their text directly in the data and C2 gets its text through the editor.
        // Nothing has been counted before the recount.
        doc.Data[1].Text = emptyLines(20);
        doc.Data[2].Text = emptyLines(200);
        form->editor()->SetText(emptyLines(100)); // C2 is current
        doc.Modified = false;
        // After the recount, P's label spans its branch: 20+200+100 = 320 lines = 16 sheets. Each
        // child's height is its own sheet count: 200 lines give 10 and 100 lines give 5.
        form->menuToolCountResetClick();
        QCOMPARE(doc.Data[1].LineCount, 20);
        QCOMPARE(doc.Data[2].LineCount, 200);
        QCOMPARE(doc.Data[3].LineCount, 100);
        QCOMPARE(doc.Data[1].LabelHeight, 16); // the branch: 320 lines
        QCOMPARE(doc.Data[2].LabelHeight, 10);
        QCOMPARE(doc.Data[3].LabelHeight, 5);
        for (std::size_t i = 0; i < doc.Data.size(); ++i)
            QCOMPARE(labelHeight(*form, i), doc.Data[i].LabelHeight);
        // The total also adds the untitled item's single line: 321 = 16×20+1, so 総16枚1行. Panel 2
        // shows C2, the current item.
        QCOMPARE(form->panelText(1), QStringLiteral("総16枚1行"));
        QCOMPARE(form->panelText(2), QStringLiteral("5枚0行"));
        QVERIFY(doc.Modified);

        // Saved, the batch count gives the stored counts.
        m_dialogs.fileNames = {m_home.path() + "/Recount"};
        QVERIFY(form->SaveAsExecute());
        // The batch columns are index, title, whole sheets and lines. Each row shows only the
        // item's own lines, so P has 1 sheet for 20 lines and the empty untitled item has 0 sheets
        // and 1 line.
        const std::string out = batch({m_home.path() + "/Recount"});
        QCOMPARE(QString::fromStdString(out),
                 QString::fromUtf8("1\t無題\t0\t1\n2\tP\t1\t20\n3\tC1\t10\t200\n4\tC2\t5\t100\n"
                                   "total\t\t16\t321\n"));
    }

    void aPageSizeOfZeroFromADocumentIsClamped() {
        core::DocumentState doc(m_home.path() + "/zero-work/", QDateTime::currentDateTime());
        doc.Data[0].Text = emptyLines(3);
        core::QyrethSettings s;
        s.FlagCountDefault = false;
        s.DefinablePageStrs = 0;
        s.DefinablePageLines = 0;
        // The document is written with a page of 0×0 in its settings and the default count turned
        // off.
        QVERIFY(core::SaveDataAs(m_home.path() + "/Zero", doc, s, {{0, doc.Data[0].Title}}).ok);

        auto form = makeForm("zero");
        QVERIFY(form->openDocument(m_home.path() + "/Zero"));
        // Opening raises both sizes to 1. With a page of one line, the 3 lines count as 3 pages
        // and 0 lines, in the window and in the batch alike.
        QCOMPARE(form->specifiedCountUnit(), (core::CountUnit{1, 1, false}));
        form->CountPExecute();
        QCOMPARE(form->panelText(2), QStringLiteral("3頁0行"));
        QCOMPARE(QString::fromStdString(batch({m_home.path() + "/Zero"})),
                 QString::fromUtf8("1\t無題\t3\t3\ntotal\t\t3\t3\n"));
    }

    void theBatchCountPrintsItemsOrBranches() {
        core::DocumentState doc(m_home.path() + "/batch-work/", QDateTime::currentDateTime());
        doc.Data[0].Title = sjis("序章");
        doc.Data[0].Text = fullWidth(401) + "\r\n"; // 21 lines of 20, 10 of 42
        doc.Data.push_back(doc.newItem(sjis("メモ")));
        // The outline puts メモ, an empty item, under 資料, a node without data, so only the tree
        // listing below shows 資料.
        const core::TreeOutline outline = {{0, sjis("序章")}, {0, sjis("資料")}, {1, sjis("メモ")}};
        QVERIFY(
            core::SaveDataAs(m_home.path() + "/Batch", doc, core::QyrethSettings(), outline).ok);
        const QString path = m_home.path() + "/Batch";

        // Totals add the items: 21 lines of 20 give 1 sheet and 1 line, plus メモ's one line, 22 in
        // all. With --page 42x17 the first item takes 10 lines, less than one page, so 0 pages and
        // 11 lines in all. The .qy file is accepted as well as its folder.
        QCOMPARE(QString::fromStdString(batch({path})),
                 QString::fromUtf8("1\t序章\t1\t21\n2\tメモ\t0\t1\ntotal\t\t1\t22\n"));
        QCOMPARE(QString::fromStdString(batch({"--page", "42x17", path + "/Batch.qy"})),
                 QString::fromUtf8("1\t序章\t0\t10\n2\tメモ\t0\t1\ntotal\t\t0\t11\n"));
        // --tree lists the depth instead of the index and includes 資料 with its subtree's line,
        // without changing the total.
        QCOMPARE(QString::fromStdString(batch({"--tree", "--sheet", path})),
                 QString::fromUtf8("0\t序章\t1\t21\n0\t資料\t0\t1\n1\tメモ\t0\t1\n"
                                   "total\t\t1\t22\n"));
        // Usage errors exit with 2: both units at once, a width of 0, a width of 1000, an unknown
        // option and no document at all.
        QCOMPARE(QString::fromStdString(batch({"--sheet", "--page", "2x2", path}, 2)),
                 QStringLiteral("exit 2"));
        QCOMPARE(QString::fromStdString(batch({"--page", "0x17", path}, 2)),
                 QStringLiteral("exit 2"));
        QCOMPARE(QString::fromStdString(batch({"--page", "1000x1", path}, 2)),
                 QStringLiteral("exit 2"));
        QCOMPARE(QString::fromStdString(batch({"--frob", path}, 2)), QStringLiteral("exit 2"));
        QCOMPARE(QString::fromStdString(batch({}, 2)), QStringLiteral("exit 2"));
        // A document that cannot be found is a separate failure from bad usage and exits with 1.
        QCOMPARE(QString::fromStdString(batch({m_home.path() + "/NoSuch"}, 1)),
                 QStringLiteral("exit 1"));

        // The program itself: no display, nothing written in its folder.
        QTemporaryDir home;
        // The built program runs with its home in an empty temporary folder and with the display
        // variables removed. The count must therefore work without a display and must leave that
        // folder empty.
        QProcess qyreth;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QYRETH_HOME", home.path());
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        qyreth.setProcessEnvironment(env);
        qyreth.start(QStringLiteral(QYRETH_BINARY), {"--count", path});
        QVERIFY(qyreth.waitForFinished(30000));
        QCOMPARE(qyreth.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(qyreth.readAllStandardOutput()),
                 QString::fromUtf8("1\t序章\t1\t21\n2\tメモ\t0\t1\ntotal\t\t1\t22\n"));
        QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // A missing document gives exit 1, exactly one line on standard error, and still no file
        // in the home folder.
        qyreth.start(QStringLiteral(QYRETH_BINARY), {"--count", home.path() + "/none"});
        QVERIFY(qyreth.waitForFinished(30000));
        QCOMPARE(qyreth.exitCode(), 1);
        const QByteArray err = qyreth.readAllStandardError();
        QCOMPARE(err.count('\n'), 1);
        QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

QTEST_MAIN(TFormMainCountTest)
#include "TFormMainCountTest.moc"
