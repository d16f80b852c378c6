// Items created, renamed, coloured, selected and deleted through the main
// window's commands, with the board, the tree and the icon sheet in step.
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "mainwin/ItemImages.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <deque>

using namespace mainwin;

namespace {

// Converts a UTF-8 literal to the CP932 bytes that titles and texts are stored in.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

} // namespace

// Each test gets a fresh window from init, built with no settings file; the global answerers read
// the queues below, so a test scripts its dialogs by filling them before it calls a command.
class TFormMainItemsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Consumed from the front, one title per box; an empty queue cancels as well.
    std::deque<QString> m_titles;           // answers to the title box; "\x1B" cancels
    // When empty, a box with only Ok gets Ok and any other box gets No.
    std::deque<platform::Answer> m_answers; // answers to message boxes
    // Every message text in the order shown, whatever answer it got.
    QStringList m_messages;
    // Reset in cleanup before the hooks are cleared, since those hooks capture this.
    std::unique_ptr<TFormMain> m_form;

    TFormMain& form() { return *m_form; }
    QTreeWidget* tree() { return m_form->treeView(); }

    // Creates an item through the label menu's New with this title.
    void newItem(const char* title) {
        // The title must be queued before the command runs, since the command asks for it at once.
        m_titles.push_back(QString::fromUtf8(title));
        form().LblNewExecute();
    }

    // Depth-first with one tab per level: A holding a child B gives "A" then "\tB".
    QStringList treeLines() {
        QStringList lines;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
            lines << QString(depth, QLatin1Char('\t')) + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            walk(tree()->topLevelItem(i), 0);
        return lines;
    }

    // Titles in document order, converted back from CP932 so comparisons read plainly.
    QStringList titles() {
        QStringList t;
        for (const core::Qyreth_Data& d : form().document().Data)
            t << platform::toUnicode(d.Title);
        return t;
    }

    // Making the node current is how these tests select an item; the window follows the tree's
    // current item.
    void selectNode(const char* text) {
        QTreeWidgetItem* n = form().GetSelNodeByTitle_Tre(sjis(text));
        QVERIFY(n);
        tree()->setCurrentItem(n);
    }

    // Each view holds exactly the document's items, under the same titles.
    void verifyInStep() {
        const core::DocumentState& doc = form().document();
        QCOMPARE(form().labelBox()->GetCount(), static_cast<int>(doc.DataCount()));
        QCOMPARE(form().listView()->GetCount(), static_cast<int>(doc.DataCount()));
        for (std::size_t i = 0; i < doc.Data.size(); ++i) {
            const core::Qyreth_Data& d = doc.Data[i];
            QCOMPARE(form().labelBox()->Board().Label(static_cast<int>(i)).title, d.Title);
            QVERIFY(form().listView()->FindCaption(d.Title) >= 0);
            QTreeWidgetItem* node = form().GetSelNodeByTitle_Tre(d.Title);
            QVERIFY(node);
            // The tree's icon index must be the one ColorToIndex derives from the item's colour.
            QCOMPARE(TFormMain::nodeImage(node), ColorToIndex(d.Color));
        }
        QCOMPARE(form().labelBox()->GetSelIndex(), static_cast<int>(doc.CurIndex));
    }

private Q_SLOTS:
    void init() {
        m_titles.clear();
        m_answers.clear();
        m_messages.clear();
        // Cancels on an empty queue or on a leading "\x1B", which it consumes; otherwise it hands
        // over the next title and pops it.
        platform::setInputAnswerer([this](const QString&, const QString&, QString* text) {
            if (m_titles.empty() || m_titles.front() == QLatin1String("\x1B")) {
                if (!m_titles.empty())
                    m_titles.pop_front();
                return false;
            }
            *text = m_titles.front();
            m_titles.pop_front();
            return true;
        });
        // The text is recorded first, so even boxes answered by the default appear in m_messages.
        platform::setAnswerer([this](const platform::Message& m) {
            m_messages << m.text;
            if (m_answers.empty())
                return m.buttons == platform::Buttons::Ok ? platform::Answer::Ok
                                                          : platform::Answer::No;
            platform::Answer a = m_answers.front();
            m_answers.pop_front();
            return a;
        });
        // No settings file is given, so the window runs on its defaults.
        StartOptions o;
        o.workDir = m_home.path() + "/work/";
        o.handOffDir = m_home.path() + "/Temp/";
        o.started = QDateTime::currentDateTime();
        m_form = std::make_unique<TFormMain>(o);
    }

    void cleanup() {
        // The window goes first, while the hooks it may still call are set.
        m_form.reset();
        platform::setAnswerer({});
        platform::setInputAnswerer({});
    }

    void newItemsGoBelowTheCurrentCardAndIntoEveryView() {
        // The colour is set on the default item before any new one exists, and the last new item
        // comes out red (0x0000FF), so new items take the current item's colour.
        form().SetSelDataColor(9); // red
        newItem("第一章");
        newItem("第二章");
        const core::DocumentState& doc = form().document();
        QCOMPARE(titles(), (QStringList{"無題", "第一章", "第二章"}));
        // Each new item becomes current, so the second one is current at index 2.
        QCOMPARE(doc.CurIndex, 2u);
        QCOMPARE(doc.Data[2].LabelLeft, 40);
        QCOMPARE(doc.Data[2].LabelTop, 40);
        QCOMPARE(doc.Data[2].Color, 0x0000FF);
        QCOMPARE(doc.URNumber, 2u);
        QVERIFY(doc.Modified);
        // Panel 0 shows the current position over the count, panel 3 the current title.
        QCOMPARE(form().panelText(0), QStringLiteral("3/3"));
        QCOMPARE(form().panelText(3), QStringLiteral("第二章"));
        QCOMPARE(treeLines(), (QStringList{"無題", "第一章", "第二章"}));
        verifyInStep();
        // Set QYRETH_SCREENSHOTS to a folder to look at the window.
        const QString shots = qEnvironmentVariable("QYRETH_SCREENSHOTS");
        // The window is shown only when the variable is set; otherwise the test never paints.
        if (!shots.isEmpty()) {
            form().resize(900, 600);
            form().show();
            form().editor()->SetText(
                sjis("　吾輩は猫である。名前はまだ無い。\r\n　どこで生れたかとんと見当がつかぬ。"));
            for (int tab : {0, 1, 2}) {
                form().setActiveView(tab);
                QTest::qWait(50);
                form().grab().save(shots + QStringLiteral("/items-view%1.png").arg(tab));
            }
        }
    }

    void refusedTitlesCreateNothing() {
        // Trace: "a:b" draws the character warning, the queued Yes retries, "\x1B" cancels, and
        // the failure message follows; nothing is made and Modified stays false.
        m_titles = {"a:b", "\x1B"};
        m_answers = {platform::Answer::Yes}; // try again after the warning, then cancel
        form().LblNewExecute();
        QCOMPARE(form().document().DataCount(), 1u);
        QCOMPARE(m_messages.value(0),
                 QStringLiteral("\\/:,;*?\"<>|の文字は使えません.やりなおしますか?"));
        QCOMPARE(m_messages.value(1), QStringLiteral("新規作成できませんでした."));
        QVERIFY(!form().document().Modified);

        // A folder's name is taken, and so is the item's own title on rename.
        m_titles = {"資料"};
        form().TreAddFolderExecute();
        m_messages.clear();
        // m_answers is empty, so the retry question gets No.
        newItem("資料");
        QCOMPARE(m_messages.value(0), QStringLiteral("同じタイトルが存在します.やりなおしますか?"));
        // Renaming 無題 to its own title counts as taken; its warning is the third message since the
        // clear.
        m_titles = {"無題"};
        selectNode("無題");
        form().TitleExecute();
        QCOMPARE(m_messages.value(2), QStringLiteral("同じタイトルが存在します.やりなおしますか?"));
        QCOMPARE(form().document().DataCount(), 1u);
    }

    void renameAndColourReachEveryView() {
        newItem("序");
        // Reset so the cancelled rename can be seen to leave Modified alone.
        form().document().Modified = false;
        m_titles = {"\x1B"};
        form().TitleExecute(); // cancelled: nothing changes
        QVERIFY(!form().document().Modified);
        m_titles = {"はじめに"};
        form().TitleExecute();
        // Colour index 2 gives 0x008000 in the document and on the board, and image 2 in the list
        // view.
        form().SetSelDataColor(2);
        QCOMPARE(titles(), (QStringList{"無題", "はじめに"}));
        QCOMPARE(form().document().current().Color, 0x008000);
        QCOMPARE(form().labelBox()->Board().Label(1).colour, 0x008000u);
        QCOMPARE(form().listView()->GetImageIndex(form().listView()->FindCaption(sjis("はじめに"))),
                 2);
        QVERIFY(form().document().Modified);
        verifyInStep();
    }

    void switchingItemsKeepsEachText() {
        form().editor()->SetText(sjis("一つ目の文章。\r\n"));
        newItem("二");
        // A new item's editor holds one empty paragraph while its stored text stays empty.
        QCOMPARE(form().editor()->GetText(), std::string("\r\n")); // one empty paragraph
        QVERIFY(form().document().current().Text.empty());
        form().editor()->SetText(sjis("二つ目。\r\n"));
        // Leaving an item stores the editor's text into it, so 無題 shows its own text again and 二
        // keeps "二つ目。".
        selectNode("無題");
        QCOMPARE(form().document().CurIndex, 0u);
        QCOMPARE(platform::toUnicode(form().editor()->GetText()),
                 QStringLiteral("一つ目の文章。\r\n"));
        // Re-showing the current item keeps what the editor holds.
        form().SetSelDataColor(3);
        QCOMPARE(platform::toUnicode(form().editor()->GetText()),
                 QStringLiteral("一つ目の文章。\r\n"));
        selectNode("二");
        QCOMPARE(platform::toUnicode(form().editor()->GetText()), QStringLiteral("二つ目。\r\n"));
    }

    void eachItemKeepsItsOwnUndoHistory() {
        TSEdit* ed = form().editor();
        ed->setFocus();
        ed->AddInput(sjis("あ"));
        ed->AddInput(sjis("い"));
        // Panel 4 counts undo and redo steps; two inputs give U:2.
        QCOMPARE(form().panelText(4), QStringLiteral("U:2/R:0"));
        QVERIFY(form().document().Modified);
        newItem("二");
        ed->AddInput(sjis("か"));
        QCOMPARE(form().panelText(4), QStringLiteral("U:1/R:0"));
        // Back on 無題 its two steps are there again, so each item keeps its own history across
        // switches.
        selectNode("無題");
        QCOMPARE(platform::toUnicode(ed->GetText()), QStringLiteral("あい\r\n"));
        QCOMPARE(form().panelText(4), QStringLiteral("U:2/R:0"));
        form().UndoExecute();
        QCOMPARE(platform::toUnicode(ed->GetText()), QStringLiteral("あ\r\n"));
        // One undo moves a step from the undo count to the redo count.
        QCOMPARE(form().panelText(4), QStringLiteral("U:1/R:1"));
        selectNode("二");
        form().UndoExecute();
        // Undoing 二's only input leaves its one empty paragraph.
        QCOMPARE(ed->GetText(), std::string("\r\n"));
        selectNode("無題");
        form().RedoExecute();
        QCOMPARE(platform::toUnicode(ed->GetText()), QStringLiteral("あい\r\n"));
        form().StoreSelData(); // readers store the editor's text first
        QCOMPARE(platform::toUnicode(form().document().Data[0].Text), QStringLiteral("あい\r\n"));
    }

    void deletingANodeKeepsItsChildrenInItsPlace() {
        newItem("A");
        m_titles = {"B"};
        // AddChild puts the new item under the current node, here A.
        form().TreAddItem(AttachMode::AddChild);
        selectNode("A");
        m_titles = {"C"};
        form().TreAddItem(AttachMode::AddChild);
        // A is selected again so that C becomes A's second child rather than B's.
        selectNode("A");
        // D goes in at top level after A, below the current card.
        newItem("D");
        QCOMPARE(treeLines(), (QStringList{"無題", "A", "\tB", "\tC", "D"}));
        selectNode("A");
        m_answers = {platform::Answer::Yes, platform::Answer::No}; // delete A, keep its children
        form().DataDeleteExecute();
        // B and C move up into A's place, between 無題 and D.
        QCOMPARE(treeLines(), (QStringList{"無題", "B", "C", "D"}));
        QVERIFY(!titles().contains("A"));
        verifyInStep();
    }

    void deletingABranchDeletesItsItemsAtEveryDepth() {
        newItem("A");
        m_titles = {"F"};
        form().TreAddFolderExecute();
        selectNode("A");
        m_titles = {"B"};
        form().TreAddItem(AttachMode::AddChild);
        QTreeWidgetItem* folder = form().GetSelNodeByTitle_Tre("F");
        tree()->setCurrentItem(folder);
        m_titles = {"E"};
        form().TreAddItem(AttachMode::AddChild);
        // Put the folder under A: A { B, F { E } }.
        QTreeWidgetItem* a = form().GetSelNodeByTitle_Tre("A");
        a->addChild(tree()->takeTopLevelItem(tree()->indexOfTopLevelItem(folder)));
        QCOMPARE(treeLines(), (QStringList{"無題", "A", "\tB", "\tF", "\t\tE"}));
        selectNode("A");
        // Both Yes: A goes and so does its branch, taking B, the folder F and E under it.
        m_answers = {platform::Answer::Yes, platform::Answer::Yes};
        form().DataDeleteExecute();
        QCOMPARE(treeLines(), (QStringList{"無題"}));
        QCOMPARE(titles(), (QStringList{"無題"}));
        verifyInStep();
    }

    void theLastItemIsNeverDeleted() {
        // With one item left the delete is refused, and that message is the only one shown.
        form().DataDeleteExecute();
        QCOMPARE(m_messages, (QStringList{"これ以上削除できません.最低一つのデータが必要です."}));
        QCOMPARE(form().document().DataCount(), 1u);

        // A folder holding every item: the branch delete keeps them.
        m_titles = {"F"};
        form().TreAddFolderExecute();
        QTreeWidgetItem* folder = form().GetSelNodeByTitle_Tre("F");
        // The only item is moved into F, so every item sits under the branch.
        QTreeWidgetItem* only = tree()->takeTopLevelItem(0);
        folder->addChild(only);
        tree()->setCurrentItem(folder);
        m_messages.clear();
        m_answers = {platform::Answer::Yes, platform::Answer::Yes};
        // The delete is still refused for the last item; the tree ends with 無題 back at top level
        // and F gone.
        form().DataDeleteExecute();
        QVERIFY(m_messages.contains("これ以上削除できません.最低一つのデータが必要です."));
        QCOMPARE(treeLines(), (QStringList{"無題"}));
        QCOMPARE(form().document().DataCount(), 1u);
        verifyInStep();
    }

    void boardKeysStopAtTheEnds() {
        newItem("二");
        // Down goes to 1, Home back to 0, and Up at 0 stays there; panel 3 follows the current
        // title.
        QTest::keyClick(form().labelBox(), Qt::Key_Down);
        QCOMPARE(form().document().CurIndex, 1u);
        QTest::keyClick(form().labelBox(), Qt::Key_Home);
        QCOMPARE(form().document().CurIndex, 0u);
        QCOMPARE(form().panelText(3), QStringLiteral("無題"));
        QTest::keyClick(form().labelBox(), Qt::Key_Up);
        QCOMPARE(form().document().CurIndex, 0u);
        verifyInStep();
    }
};

QTEST_MAIN(TFormMainItemsTest)
#include "TFormMainItemsTest.moc"
