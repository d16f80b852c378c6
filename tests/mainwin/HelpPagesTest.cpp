// The help pages: every command has one, every link between them leads to
// a page, F1 opens the contents, back and forward walk the pages seen, and
// an unbuilt command's page says so.
#include "ScriptedDialogs.h"
#include "mainwin/CommandTable.h"
#include "mainwin/HelpWindow.h"
#include "mainwin/TFormMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace mainwin;

// Each QtTest slot below runs in declaration order. m_home is a temporary folder given as
// QYRETH_HOME to every form the tests make.
class HelpPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Reads a page through HelpWindow::pagePath; a missing page gives empty text, which the checks
    // then refuse.
    static QString page(const QString& name) {
        QFile f(HelpWindow::pagePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

private Q_SLOTS:
    // Runs before the other slots, so QYRETH_HOME is set before any form is made.
    void initTestCase() { qputenv("QYRETH_HOME", m_home.path().toUtf8()); }

    // Every name in commandTable, plus four pages that are not commands, must have a page with an
    // <h1> heading.
    void everyCommandHasAPage() {
        QStringList names;
        for (const CommandSpec& c : commandTable())
            names << QString::fromLatin1(c.name);
        names << "menuToolCountReset"
              << "TPropertyDialog"
              << "ToolBars"
              << "index";
        for (const QString& name : names) {
            const QString text = page(name);
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QVERIFY2(text.contains("<h1>"), qPrintable(name));
        }
        // A command page tells its menu, button, short-cut and messages.
        const QString del = page("DataDelete");
        QVERIFY(del.contains("編集(E) → ラベル編集(L) → 削除(D)"));
        QVERIFY(del.contains("ツールバー「データ」"));
        QVERIFY(del.contains("Ctrl+Del"));
        QVERIFY(del.contains("これ以上削除できません.最低一つのデータが必要です."));
        QVERIFY(page("Help").contains("F1"));
    }

    // Every href in every page of the :/help resource must name an existing file there. At least
    // 61 pages are expected.
    void everyLinkResolves() {
        const QStringList files = QDir(":/help").entryList({"*.html"});
        QVERIFY(files.size() > 60);
        const QRegularExpression href("href=\"([^\"]*)\"");
        QSet<QString> linked;
        for (const QString& file : files) {
            QFile f(":/help/" + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = href.globalMatch(text); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(QFile::exists(":/help/" + target), qPrintable(file + " -> " + target));
                linked.insert(target);
            }
        }
        // Every page is reachable from another.
        for (const QString& file : files)
            if (file != "index.html")
                QVERIFY2(linked.contains(file), qPrintable(file));
    }

    void f1OpensTheContentsWithBackAndForward() {
        // Each test names its own form, and both use m_home.
        auto form = makeTestForm(m_home.path(), "help");
        QCOMPARE(form->action("Help")->shortcut(), QKeySequence(Qt::Key_F1));
        form->action("Help")->trigger();
        HelpWindow* help = form->helpWindow();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->pageName(), QString("index"));
        QVERIFY(help->browser()->toPlainText().contains("Qyreth ヘルプ"));
        help->browser()->setSource(QUrl("New.html"));
        QCOMPARE(help->pageName(), QString("New"));
        QVERIFY(help->browser()->toPlainText().contains("新規作成(N)"));
        help->browser()->setSource(QUrl("index.html"));
        help->browser()->setSource(QUrl("Property.html"));
        help->browser()->setSource(QUrl("TPropertyDialog.html"));
        QCOMPARE(help->pageName(), QString("TPropertyDialog"));
        // Back and forward move through the browser's own history of pages seen.
        help->browser()->backward();
        QCOMPARE(help->pageName(), QString("Property"));
        help->browser()->forward();
        QCOMPARE(help->pageName(), QString("TPropertyDialog"));
        // Pressing F1 again comes back to the contents.
        form->action("Help")->trigger();
        QCOMPARE(help->pageName(), QString("index"));
        // Modified is cleared before each close, so the form closes as an unchanged document.
        form->document().Modified = false;
        form->close();
    }

    // The first disabled command in table order stands for an unbuilt one. The enabled New page
    // must not carry the notice. If no command is disabled, the form is closed and the test is
    // skipped.
    void unbuiltCommandsSaySo() {
        auto form = makeTestForm(m_home.path(), "unbuilt");
        QString unbuilt;
        QString built = "New";
        for (const CommandSpec& c : commandTable())
            if (!form->action(c.name)->isEnabled() && unbuilt.isEmpty())
                unbuilt = c.name;
        form->action("Help")->trigger();
        HelpWindow* help = form->helpWindow();
        help->showPage(built);
        QVERIFY(!help->browser()->toPlainText().contains("まだ作られていません"));
        if (unbuilt.isEmpty()) {
            form->document().Modified = false;
            form->close();
            QSKIP("every command is built");
        }
        help->showPage(unbuilt);
        QVERIFY2(help->browser()->toPlainText().contains("このコマンドはまだ作られていません。"),
                 qPrintable(unbuilt));
        form->document().Modified = false;
        form->close();
    }
};

QTEST_MAIN(HelpPagesTest)
#include "HelpPagesTest.moc"
