// The find dialog's keys, pressed where the user presses them: Enter in the
// find box finds, F3 finds again, F5 replaces only while its button is
// enabled, Enter in the replace box replaces all, Ctrl+E closes.
#include "mainwin/TFindRethDialog.h"
#include "ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mainwin;

class TFindRethDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

private Q_SLOTS:
    // Each test starts with empty answer queues and no recorded messages. `cleanup` removes the
    // answerers again.
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    void keysActAsTheirButtons() {
        TFindRethDialog d;
        // The search history goes to a file in the temporary home, not a shared location.
        d.setHistoryPath(m_home.filePath(QStringLiteral("FindReth.ini")));
        d.SetTarget("a-a-a");
        d.SetReplaceMode(true);
        d.show();
        d.typeFind(QStringLiteral("a"));
        d.typeReplace(QStringLiteral("b"));
        // The single All answer goes to the first message box the presses raise. Any later message
        // box gets Ok.
        m_dialogs.answers = {platform::Answer::All};
        QWidget* findBox = d.comboFind()->lineEdit();
        QWidget* replaceBox = d.comboReplace()->lineEdit();
        struct Press {
            QWidget* where;
            Qt::Key key;
            const char* status;
            const char* target;
        };
        // Return finds the first "a" and asks about replacing it, and F3 moves on to the second.
        // F5 replaces that one, giving "a-b-a". A second F5 is ignored while the replace button is
        // disabled. Enter in the replace box then replaces the rest, which the status counts as 2.
        const Press presses[] = {
            {findBox, Qt::Key_Return, "1番をbで置換しますか?", "a-a-a"},
            {findBox, Qt::Key_F3, "2番をbで置換しますか?", "a-a-a"},
            {&d, Qt::Key_F5, "2 個目を置換しました.", "a-b-a"},
            // The replace button is disabled until the next step: F5 does nothing.
            {findBox, Qt::Key_F5, "2 個目を置換しました.", "a-b-a"},
            {replaceBox, Qt::Key_Enter, "2 個の置換を終了しました.", "b-b-b"},
        };
        for (const Press& p : presses) {
            QTest::keyClick(p.where, p.key);
            QCOMPARE(d.statusText(), QString::fromUtf8(p.status));
            QCOMPARE(d.model().Target(), std::string(p.target));
            QVERIFY(d.isVisible());
        }
        QCOMPARE(d.buttonReplace()->isEnabled(), false);
        // Ctrl+E closes the dialog with an accepted result.
        QTest::keyClick(findBox, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // Outside replace mode, neither Enter in the replace box nor F5 changes the target or shows a
    // message.
    void enterInTheReplaceBoxWaitsForReplaceMode() {
        TFindRethDialog d;
        d.setHistoryPath(m_home.filePath(QStringLiteral("FindReth.ini")));
        d.SetTarget("a-a");
        d.show();
        d.typeFind(QStringLiteral("a"));
        QTest::keyClick(d.comboReplace()->lineEdit(), Qt::Key_Return);
        QTest::keyClick(d.comboFind()->lineEdit(), Qt::Key_F5);
        QCOMPARE(d.model().Target(), std::string("a-a"));
        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(d.isVisible());
    }
};

QTEST_MAIN(TFindRethDialogTest)
#include "TFindRethDialogTest.moc"
