// The main window's find commands with the find dialog driven in place of
// a person: find across all data switches items, replace across all data
// changes each item as one undo step, ruby search needs the ruby mode.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "mainwin/TFindRethDialog.h"
#include "mainwin/TFormMain.h"
#include "mainwin/TFormQYSearch.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

namespace {

// Converts the UTF-8 literals to the CP932 bytes that the item texts are compared in.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

} // namespace

// Fixture for the find commands. The driver and the answerer that each test sets act on the dialog
// that the command opens, and m_dialogs answers the questions the commands ask.
class TFormMainFindTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

    // A window with one item per (title, text) after the first, empty one;
    // the first of them is current.
    std::unique_ptr<TFormMain>
    makeForm(const QString& name,
             std::initializer_list<std::pair<const char*, const char*>> items) {
        // Each title is queued before the LblNewExecute that takes it, and the text is typed into
        // the editor while the new item is current. Setting CurIndex to 1 and calling ShowSelData
        // then shows T1, the first added item.
        auto form = makeTestForm(m_home.path(), name);
        for (const auto& [title, text] : items) {
            m_dialogs.inputs.push_back(QString::fromUtf8(title));
            form->LblNewExecute();
            form->editor()->SetText(sjis(text));
        }
        form->document().CurIndex = 1;
        form->ShowSelData();
        return form;
    }

private Q_SLOTS:
    // Points the program folder at m_home and resets ProgramFolder so it reads the new value,
    // which keeps what the windows write inside the temporary folder.
    void initTestCase() {
        qputenv("QYRETH_HOME", m_home.path().toUtf8());
        platform::ProgramFolder::resetForTesting();
    }
    void init() { m_dialogs.install(); }
    // The driver and answerer lambdas capture locals of the finished test by reference, so they
    // are cleared before the next test.
    void cleanup() {
        ScriptedDialogs::uninstall();
        TFindRethDialog::setDriver({});
        TFormQYSearch::setAnswerer({});
    }

    void findAcrossAllDataShowsTheHitsItem() {
        // The driver types y and presses find. Only T3's xyz holds it, at offset 1, so the command
        // switches to T3, selects one character there and names T3 in the caption.
        auto form = makeForm("all", {{"T1", "aaa"}, {"T2", "bbb"}, {"T3", "xyz"}});
        QString caption;
        TFindRethDialog::setDriver([&](TFindRethDialog& d) {
            d.typeFind(QStringLiteral("y"));
            d.ButtonFindClick();
            caption = d.windowTitle();
        });
        form->FindAllExecute();
        QCOMPARE(form->document().CurIndex, 3u);
        QCOMPARE(form->editor()->GetSelStart(), 1);
        QCOMPARE(form->editor()->GetSelLength(), 1);
        QCOMPARE(caption, QStringLiteral("ファイル検索 / 『T3』から検索"));
    }

    void replaceAcrossAllDataIsOneStepPerItem() {
        auto form = makeForm("rep", {{"T1", "cat\r\n"}, {"T2", "dog cat"}, {"T3", "cat cat"}});
        // The first hit, in T1, is answered No and kept. All then replaces the rest: one in T2 and
        // two in T3, 3 in all. The texts read back end with CRLF.
        m_dialogs.answers = {platform::Answer::No, platform::Answer::All};
        TFindRethDialog::setDriver([&](TFindRethDialog& d) {
            d.typeFind(QStringLiteral("cat"));
            d.typeReplace(QStringLiteral("cow"));
            d.ButtonReplaceAllClick();
            QCOMPARE(d.statusText(), QStringLiteral("3 個の置換を終了しました."));
        });
        form->ReplaceAllExecute();
        // Writes the editor's text back into the current item, so that Data[3] holds the
        // replacements made while it was shown.
        form->StoreSelData();
        const auto& data = form->document().Data;
        QCOMPARE(data[1].Text, std::string("cat\r\n"));
        QCOMPARE(data[2].Text, std::string("dog cow\r\n"));
        QCOMPARE(data[3].Text, std::string("cow cow\r\n"));
        // The last item changed is shown; one undo takes its two replacements back.
        QCOMPARE(form->document().CurIndex, 3u);
        QCOMPARE(form->editor()->GetUndoCount(), 1);
        form->UndoExecute();
        QCOMPARE(form->editor()->GetText(), std::string("cat cat\r\n"));
        form->RedoExecute();
        QCOMPARE(form->editor()->GetText(), std::string("cow cow\r\n"));
    }

    void replaceInTheItemKeepsCaretAndSteps() {
        auto form = makeForm("one", {{"T1", "a-a-a-a-a"}});
        // Two No answers keep the first two hits and All replaces the last three. The three
        // replacements form one undo step.
        m_dialogs.answers = {platform::Answer::No, platform::Answer::No, platform::Answer::All};
        TFindRethDialog::setDriver([&](TFindRethDialog& d) {
            d.typeFind(QStringLiteral("a"));
            d.typeReplace(QStringLiteral("b"));
            d.ButtonReplaceAllClick();
        });
        form->ReplaceExecute();
        QCOMPARE(form->editor()->GetText(), std::string("a-a-b-b-b\r\n"));
        QCOMPARE(form->editor()->GetUndoCount(), 1);
        form->UndoExecute();
        QCOMPARE(form->editor()->GetText(), std::string("a-a-a-a-a\r\n"));
    }

    void rubySearchOnlyInRubyMode() {
        auto form = makeForm("ruby", {{"T1", "abc"}});
        // With ruby mode off the command is disabled, and calling it directly opens no dialog, so
        // the driver never runs.
        form->setRubyMode(false);
        QVERIFY(!form->action(QStringLiteral("RubyFind"))->isEnabled());
        bool shown = false;
        TFindRethDialog::setDriver([&](TFindRethDialog&) { shown = true; });
        form->RubyFindExecute();
        QVERIFY(!shown);
        form->setRubyMode(true);
        QVERIFY(form->action(QStringLiteral("RubyFind"))->isEnabled());
        form->RubyFindExecute();
        QVERIFY(shown);
    }

    void dataSearchFiltersAndOpensTheChosenItem() {
        auto form = makeForm("data", {{"猫の話", "a"}, {"犬", "b"}, {"黒猫", "c"}});
        // Data search is enabled once view 1 is active.
        form->setActiveView(1);
        QVERIFY(form->action(QStringLiteral("DataFind"))->isEnabled());
        QStringList shown;
        TFormQYSearch::setAnswerer([&](TFormQYSearch& w) {
            // Records the caption, the status and the row count (4, the untitled item included),
            // and the window size only if it is not 500x259. A title search for 猫 then leaves 猫の話
            // and 黒猫.
            w.show();
            shown << w.windowTitle() << w.statusText();
            const QSize size = w.size();
            if (size != QSize(500, 259))
                shown << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            shown << QString::number(w.dataList()->topLevelItemCount());
            w.ComboBoxModeChange(DataSearchModel::ByTitle);
            w.setWords(QStringLiteral("猫"));
            w.ButtonSearchClick();
            for (int r = 0; r < w.dataList()->topLevelItemCount(); ++r)
                shown << w.dataList()->topLevelItem(r)->text(0);
            shown << w.statusText();
            // Row 1 is 黒猫, so accepting opens item 3 and shows its text, c, in the editor.
            w.selectRow(1);
            return int(QDialog::Accepted);
        });
        form->action(QStringLiteral("DataFind"))->trigger();
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("データ検索"), QStringLiteral("ノードを検索します."),
                              QStringLiteral("4"), QStringLiteral("猫の話"), QStringLiteral("黒猫"),
                              QStringLiteral("『猫』のタイトルを持つデータを検索しました.")}));
        QCOMPARE(form->document().CurIndex, 3u);
        QCOMPARE(form->editor()->GetText(), std::string("c\r\n"));
    }

    void replaceBatchWritesWhatTheDialogsAllSaves() {
        auto form = makeForm("same", {{"T1", "猫 cat\r\ncat"}, {"T2", "dog cat"}, {"T3", "無し"}});
        // Three folders under m_home: the saved source, the batch output and the dialog's save.
        QVERIFY(QDir(m_home.path()).mkpath("src") && QDir(m_home.path()).mkpath("batch") &&
                QDir(m_home.path()).mkpath("dialog"));
        const QString source = m_home.path() + "/src/doc";
        m_dialogs.fileNames = {source};
        QVERIFY(form->SaveAsExecute());

        // The batch face, in a program folder of its own.
        QTemporaryDir home;
        // The program's --replace writes a replaced copy of the source into batch, using its own
        // temporary home folder.
        QProcess qyreth;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QYRETH_HOME", home.path());
        qyreth.setProcessEnvironment(env);
        const QString batch = m_home.path() + "/batch/doc";
        qyreth.start(QStringLiteral(QYRETH_BINARY), {"--replace", "cat", "cow", source, batch});
        QVERIFY(qyreth.waitForFinished(30000));
        QCOMPARE(qyreth.exitCode(), 0);

        // The dialog's すべて置換 answered with All, then saved.
        m_dialogs.answers = {platform::Answer::All};
        TFindRethDialog::setDriver([&](TFindRethDialog& d) {
            d.typeFind(QStringLiteral("cat"));
            d.typeReplace(QStringLiteral("cow"));
            d.ButtonReplaceAllClick();
        });
        form->ReplaceAllExecute();
        const QString saved = m_home.path() + "/dialog/doc";
        m_dialogs.fileNames = {saved};
        QVERIFY(form->SaveAsExecute());

        // Lists every file under root, hidden and nested ones included, as sorted relative paths,
        // so the two trees can be compared name by name.
        auto files = [](const QString& root) {
            QStringList out;
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << QDir(root).relativeFilePath(it.next());
            out.sort();
            return out;
        };
        const QStringList names = files(saved);
        QCOMPARE(files(batch), names);
        QVERIFY(names.contains(QStringLiteral("T2.txt")));
        // Each file must match byte for byte, and a mismatch prints both files in hex.
        for (const QString& name : names) {
            QFile a(batch + "/" + name), b(saved + "/" + name);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            const QByteArray x = a.readAll(), y = b.readAll();
            QVERIFY2(x == y, qPrintable(name + ": " + x.toHex(' ') + " / " + y.toHex(' ')));
        }
        // Both of T1's hits are replaced, and the saved text ends with CRLF.
        QFile t1(saved + "/T1.txt");
        QVERIFY(t1.open(QIODevice::ReadOnly));
        QCOMPARE(t1.readAll(), QByteArray(sjis("猫 cow\r\ncow\r\n").c_str()));
    }
};

QTEST_MAIN(TFormMainFindTest)
#include "TFormMainFindTest.moc"
