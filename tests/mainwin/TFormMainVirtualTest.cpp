// The virtual bulk display through the main window: joining items into the
// editor, typing in them, saving while joined, leaving, the refused split,
// the order of levels 3 and 4, icon clicks under level 4 and level 1.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/RubyFiles.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

namespace {

std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::vector<ParagraphEntry> paragraphs(const TSEdit& e) {
    return e.Model().GetParagraphList();
}

void putCaret(TSEdit* e, int paragraph, int offset) {
    e->SetSelection({paragraph, offset}, {paragraph, offset});
    e->OffSel();
}

} // namespace

class TFormMainVirtualTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

    // A window whose items have these titles (UTF-8) and texts (CP932), in
    // this board order; the first is current.
    std::unique_ptr<TFormMain>
    makeItems(const QString& name, const std::vector<std::pair<const char*, std::string>>& items) {
        auto form = makeTestForm(m_home.path(), name);
        for (std::size_t i = 0; i < items.size(); ++i) {
            m_dialogs.inputs = {QString::fromUtf8(items[i].first)};
            if (i == 0)
                form->TitleExecute();
            else
                form->LblNewExecute();
            form->editor()->SetText(items[i].second);
            form->StoreSelData();
        }
        QTest::keyClick(form->labelBox(), Qt::Key_Home);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (form->document().Data[i].Title != sjis(items[i].first))
                qWarning("items out of order");
        return form;
    }

    QString save(TFormMain& form, const QString& name) {
        const QString folder = m_home.path() + "/" + name;
        m_dialogs.fileNames = {folder};
        if (!form.SaveAsExecute())
            return {};
        return folder;
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    // Entering and leaving without an edit changes no text, no side file
    // and not the modified mark; a save while joined writes the same files.
    void roundTripWithoutEdits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rubyMode");
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("crlf") << QByteArray("\r\n") << 0;
        QTest::newRow("two lines") << QByteArray("x\r\ny\r\n") << 0;
        QTest::newRow("notation") << QByteArray(sjis("<r\"1>猫<r\"2>ねこ<r\"3>だ\r\n").c_str())
                                  << 0;
        QTest::newRow("side file")
            << QByteArray(sjis("<r\"1>猫<r\"2>ねこ<r\"3>だ\r\n").c_str()) << 1;
    }
    void roundTripWithoutEdits() {
        QFETCH(QByteArray, text);
        QFETCH(int, rubyMode);
        const QString name = QStringLiteral("round%1").arg(QTest::currentDataTag()).remove(' ');
        // "表" has 0x5C as its second byte.
        auto form = makeItems(name, {{"A", text.toStdString()}, {"表", "z\r\n"}});
        if (rubyMode == 1)
            QVERIFY(form->SwitchRubyStorage(0, 1));
        const QString folder = save(*form, name);
        QVERIFY(!folder.isEmpty());
        const std::vector<core::Qyreth_Data> before = form->document().Data;
        const QByteArray rby = fileBytes(folder + "/A.rby");
        const QByteArray txt = fileBytes(folder + "/A.txt");

        form->action("VELv2")->trigger();
        QCOMPARE(form->virtualLevel(), 2);
        QVERIFY(form->SaveExecute());
        QCOMPARE(fileBytes(folder + "/A.txt"), txt);
        QCOMPARE(fileBytes(folder + "/A.rby"), rby);
        form->action("VELv2")->trigger();
        QCOMPARE(form->virtualLevel(), 0);
        QVERIFY(!form->document().Modified);
        QCOMPARE(form->document().RubyFileMode, rubyMode);
        for (std::size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(form->document().Data[i].Text, before[i].Text);
            QCOMPARE(form->document().Data[i].RubyFile, before[i].RubyFile);
        }
        QVERIFY(form->SaveExecute());
        QCOMPARE(fileBytes(folder + "/A.txt"), txt);
        QCOMPARE(fileBytes(folder + "/A.rby"), rby);
    }

    // A with x, y and an empty B: the caret decides the current item, a
    // save while joined writes B's new text, titles stay identities.
    void typingSavingAndLeaving() {
        auto form = makeItems("abxy", {{"A", "x\r\ny\r\n"}, {"B", ""}});
        const QString folder = save(*form, "ABXY");
        TSEdit* e = form->editor();
        form->action("VELv2")->trigger();
        const std::vector<ParagraphEntry> expected = {
            {"A", true}, {"x", false}, {"y", false}, {"B", true}};
        QCOMPARE(paragraphs(*e).size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(paragraphs(*e)[i].Text, expected[i].Text);
            QCOMPARE(paragraphs(*e)[i].Title, expected[i].Title);
        }
        QVERIFY(!form->action("LblNew")->isEnabled());
        QVERIFY(!form->action("DataDelete")->isEnabled());
        QVERIFY(form->labelBox()->GetLocked());
        QCOMPARE(e->GetUndoCount(), 0);

        // Nothing goes in before the first title, nor onto a title.
        putCaret(e, 0, 0);
        QTest::keyClick(e, Qt::Key_Q);
        e->SelectPStr(0, 0, 1);
        m_dialogs.inputs = {QStringLiteral("る")};
        form->RubyOnExecute();
        QCOMPARE(e->GetRubyCount(), 0);
        QCOMPARE(m_dialogs.inputs.size(), std::size_t(1)); // not even asked
        QCOMPARE(paragraphs(*e).front().Text, std::string("A"));
        QVERIFY(!form->document().Modified);

        // Enter at the end of B opens its first line.
        putCaret(e, 3, 1);
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(e, Qt::Key_Z);
        QCOMPARE(paragraphs(*e).size(), std::size_t(5));
        QCOMPARE(paragraphs(*e)[4].Text, std::string("z"));
        QCOMPARE(form->panelText(0), QStringLiteral("2/2"));
        QCOMPARE(form->panelText(3), QStringLiteral("B"));
        QVERIFY(form->windowTitle().endsWith(QStringLiteral("（更新）")));
        QVERIFY(form->document().Data[1].Text.empty()); // no record gets text per key

        QVERIFY(form->SaveExecute());
        QCOMPARE(fileBytes(folder + "/B.txt"), QByteArray("z\r\n"));
        QCOMPARE(fileBytes(folder + "/A.txt"), QByteArray("x\r\ny\r\n"));
        QCOMPARE(form->virtualLevel(), 2); // still joined, undo still there
        QCOMPARE(e->GetUndoCount(), 2);
        QVERIFY(e->Undo());
        QVERIFY(e->Undo()); // back to the join, and no further
        QVERIFY(!e->Undo());
        QCOMPARE(paragraphs(*e).size(), std::size_t(4));
        QTest::keyClick(e, Qt::Key_Return);
        putCaret(e, 4, 0);
        QTest::keyClick(e, Qt::Key_W);

        form->action("VELv2")->trigger();
        QCOMPARE(form->virtualLevel(), 0);
        QVERIFY(form->action("LblNew")->isEnabled());
        QVERIFY(!form->labelBox()->GetLocked());
        QCOMPARE(form->document().Data[1].Text, std::string("w\r\n"));
        QCOMPARE(form->document().Data[0].Text, std::string("x\r\ny\r\n"));
        QCOMPARE(form->document().CurIndex, 1u);
        QCOMPARE(e->GetText(), std::string("w\r\n"));
        QCOMPARE(e->GetUndoCount(), 0);
    }

    // A title removed through the model: the box; Cancel changes nothing
    // and keeps the level, OK keeps the text of the item without a title.
    void fatalBoxOnLostTitle() {
        auto form = makeItems("fatal", {{"A", "a\r\n"}, {"B", "b\r\n"}, {"C", "c\r\n"}});
        save(*form, "Fatal");
        TSEdit* e = form->editor();
        form->action("VELv2")->trigger();
        e->Model().RemoveParagraphs(2, 1); // B's title
        e->Refresh();
        form->markModified();

        // Autosave skips its turn without a box.
        m_dialogs.messages.clear();
        form->setAutoSave(-1, 60000);
        form->AutoSave();
        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(m_home.path() + "/fatal-AutoSave/AutoSave.qy"));
        form->setAutoSave(0, 60000);

        m_dialogs.answers = {platform::Answer::Cancel};
        QVERIFY(!form->SaveExecute());
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages[0].startsWith(
            QStringLiteral("致命的なエラー:VirtualEditLv2DataMainSet.\r\nデータが一部")));
        QVERIFY(form->document().Modified);
        m_dialogs.answers = {platform::Answer::Cancel};
        form->action("VELv2")->trigger(); // leaving is refused too
        QVERIFY(form->action("VELv2")->isChecked());
        QCOMPARE(form->virtualLevel(), 2);
        QCOMPARE(form->document().Data[0].Text, std::string("a\r\n"));

        m_dialogs.answers = {platform::Answer::Ok};
        form->action("VELv2")->trigger();
        QCOMPARE(form->virtualLevel(), 0);
        QCOMPARE(form->document().Data[0].Text, std::string("a\r\nb\r\n"));
        QCOMPARE(form->document().Data[1].Text, std::string("b\r\n"));
        QCOMPARE(form->document().Data[2].Text, std::string("c\r\n"));
    }

    // Level 3 joins the visible item nodes in outline order; level 4 the
    // selected icons by rows, then columns.
    void orderTables() {
        auto form = makeItems("order", {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}});
        OutlineTree* tree = form->treeView();
        // F (folder) holding C, which holds D; B under A, collapsed.
        m_dialogs.inputs = {QStringLiteral("F")};
        tree->setCurrentItem(form->GetSelNodeByTitle_Tre("D"));
        form->TreAddFolderExecute();
        QTreeWidgetItem* f = form->GetSelNodeByTitle_Tre("F");
        QVERIFY(f);
        QTreeWidgetItem* a = form->GetSelNodeByTitle_Tre("A");
        QTreeWidgetItem* c = form->GetSelNodeByTitle_Tre("C");
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("B"), a, AttachMode::AddChild));
        QVERIFY(tree->moveNode(c, f, AttachMode::AddChild));
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("D"), c, AttachMode::AddChild));
        tree->expandAll();
        a->setExpanded(false);
        QCOMPARE(form->virtualOrder(3), (std::vector<int>{0, 2, 3}));
        f->setExpanded(false);
        QCOMPARE(form->virtualOrder(3), (std::vector<int>{0}));

        TListViewEx* icons = form->listView();
        const QPoint places[4] = {{200, 40}, {10, 40}, {100, 0}, {300, 0}};
        for (int i = 0; i < 4; ++i) {
            const int icon = icons->FindCaption(form->document().Data[i].Title);
            icons->SetItemPosition(icon, places[i]);
            icons->SetSelected(icon, i != 3);
        }
        QCOMPARE(form->virtualOrder(4), (std::vector<int>{2, 1, 0}));
    }

    // Level 3 follows the tree's folding: a collapse splits and rebuilds,
    // one that would leave no item open is refused before it happens, and
    // nodes do not move.
    void levelThreeFollowsFolding() {
        auto form = makeItems("lv3", {{"A", "a\r\n"}, {"B", "b\r\n"}, {"C", "c\r\n"}});
        OutlineTree* tree = form->treeView();
        m_dialogs.inputs = {QStringLiteral("F")};
        tree->setCurrentItem(form->GetSelNodeByTitle_Tre("C"));
        form->TreAddFolderExecute();
        QTreeWidgetItem* f = form->GetSelNodeByTitle_Tre("F");
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("B"), f, AttachMode::AddChild));
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("C"), f, AttachMode::AddChild));
        tree->expandAll();
        tree->setCurrentItem(form->GetSelNodeByTitle_Tre("B"));

        form->action("VELv3")->trigger();
        QCOMPARE(form->virtualLevel(), 3);
        TSEdit* e = form->editor();
        QCOMPARE(e->Model().ParagraphCount(), 6);
        QCOMPARE(form->panelText(3), QStringLiteral("B"));
        QTest::keyClick(e, Qt::Key_X); // at the start of B's first line
        QCOMPARE(e->Model().Paragraph(3), std::string("xb"));

        m_dialogs.messages.clear();
        form->MoveNextExecute();
        QCOMPARE(m_dialogs.messages,
                 QStringList{
                     QStringLiteral("ノードの移動は仮想一括表示Lv3を解除してから行ってください.")});

        // Closing F: A carries the selection, B and C leave the joined text.
        tree->setCurrentItem(f);
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(!f->isExpanded());
        QCOMPARE(form->document().Data[1].Text, std::string("xb\r\n"));
        QCOMPARE(e->Model().ParagraphCount(), 2);
        QCOMPARE(form->panelText(3), QStringLiteral("A"));
        QCOMPARE(e->GetUndoCount(), 0);

        // Opening F again brings B and C back with B's edit.
        tree->setCurrentItem(f);
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(f->isExpanded());
        QCOMPARE(e->Model().ParagraphCount(), 6);
        QCOMPARE(e->Model().Paragraph(3), std::string("xb"));
        // With A inside F too, closing F is refused before it happens.
        form->action("VELv3")->trigger();
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("A"), f, AttachMode::AddChildFirst));
        form->action("VELv3")->trigger();
        QCOMPARE(form->virtualLevel(), 3);
        m_dialogs.messages.clear();
        tree->setCurrentItem(f);
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(f->isExpanded());
        QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral(
                                         "最低一つのテキストデータが開かれている必要があります.")});

        // With nothing open, level 3 is refused.
        form->action("VELv3")->trigger();
        f->setExpanded(false);
        m_dialogs.messages.clear();
        form->action("VELv3")->trigger();
        QCOMPARE(form->virtualLevel(), 0);
        QVERIFY(!form->action("VELv3")->isChecked());
        QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral(
                                         "最低一つのテキストデータが開かれている必要があります.")});
    }

    // The level buttons of the view bar run the level commands and show
    // which level is on, also when leaving is refused.
    void toolButtonsFollowTheLevels() {
        auto form = makeItems("buttons", {{"A", "a\r\n"}, {"B", "b\r\n"}});
        QToolButton* ve[5] = {};
        for (int level = 1; level <= 4; ++level) {
            ve[level] = form->findChild<QToolButton*>(QStringLiteral("ToolButtonVE%1").arg(level));
            QVERIFY(ve[level]);
            QVERIFY(ve[level]->isEnabled());
            QVERIFY(ve[level]->isCheckable());
        }
        auto* dataDelete = form->findChild<QToolButton*>(QStringLiteral("ToolButtonDataDelete"));
        QVERIFY(dataDelete);
        const auto checked = [&] {
            QString marks;
            for (int level = 1; level <= 4; ++level)
                marks += ve[level]->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            return marks;
        };
        struct Step {
            int button;
            const char* checked;
            int level;
        };
        form->listView()->SetSelected(form->listView()->FindCaption("B"), true);
        const Step steps[] = {{2, "0100", 2}, {3, "0010", 3}, {1, "1000", 0},
                              {4, "0001", 4}, {4, "0000", 0}, {2, "0100", 2}};
        for (const Step& step : steps) {
            ve[step.button]->click();
            QCOMPARE(checked(), QString::fromLatin1(step.checked));
            QCOMPARE(form->virtualLevel(), step.level);
            QCOMPARE(dataDelete->isEnabled(), step.level < 2);
        }

        // A refused split keeps the level, and its button stays down.
        form->editor()->Model().RemoveParagraphs(2, 1); // B's title
        form->editor()->Refresh();
        m_dialogs.answers = {platform::Answer::Cancel};
        ve[2]->click();
        QCOMPARE(checked(), QStringLiteral("0100"));
        m_dialogs.answers = {platform::Answer::Cancel};
        ve[1]->click();
        QCOMPARE(checked(), QStringLiteral("0100"));
        QVERIFY(!dataDelete->isEnabled());
        m_dialogs.answers = {platform::Answer::Ok};
        ve[2]->click();
        QCOMPARE(checked(), QStringLiteral("0000"));
        QVERIFY(dataDelete->isEnabled());
    }

    // Under level 3 the tree refuses before anything folds or moves: a
    // click on the branch sign or a double-click that would close the
    // last open text, and a dropped node.
    void levelThreeRefusesBranchClicksAndDrops() {
        auto form = makeItems("lv3tree", {{"A", "a\r\n"}, {"B", "b\r\n"}});
        OutlineTree* tree = form->treeView();
        m_dialogs.inputs = {QStringLiteral("F")};
        tree->setCurrentItem(form->GetSelNodeByTitle_Tre("A"));
        form->TreAddFolderExecute();
        QTreeWidgetItem* f = form->GetSelNodeByTitle_Tre("F");
        QTreeWidgetItem* b = form->GetSelNodeByTitle_Tre("B");
        QVERIFY(tree->moveNode(form->GetSelNodeByTitle_Tre("A"), f, AttachMode::AddChild));
        QVERIFY(tree->moveNode(b, f, AttachMode::AddChild));
        tree->expandAll();
        form->action("vTre")->trigger();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->action("VELv3")->trigger();
        QCOMPARE(form->virtualLevel(), 3);
        TSEdit* e = form->editor();
        QCOMPARE(e->Model().ParagraphCount(), 4);
        tree->setCurrentItem(b);
        QTest::keyClick(e, Qt::Key_X);
        const QString lastOpen =
            QStringLiteral("最低一つのテキストデータが開かれている必要があります.");

        const QRect row = tree->visualItemRect(f);
        const QPoint branch(row.left() - tree->indentation() / 2, row.center().y());
        QCOMPARE(tree->itemAt(branch), f);
        m_dialogs.messages.clear();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, branch);
        QVERIFY(f->isExpanded());
        QCOMPARE(m_dialogs.messages, QStringList{lastOpen});
        m_dialogs.messages.clear();
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(f).center());
        QVERIFY(f->isExpanded());
        QCOMPARE(m_dialogs.messages, QStringList{lastOpen});
        QCOMPARE(e->Model().ParagraphCount(), 4);

        // B dropped below every node would go to the root list's end (the
        // place of a drop point is the tree's own test; the offscreen
        // platform has no drags, so the tree's drop report is sent here).
        tree->setCurrentItem(b);
        m_dialogs.messages.clear();
        Q_EMIT tree->nodeDropped(b, nullptr, AttachMode::Add);
        QCOMPARE(m_dialogs.messages,
                 QStringList{
                     QStringLiteral("ノードの移動は仮想一括表示Lv3を解除してから行ってください.")});
        QCOMPARE(b->parent(), f);
        QCOMPARE(form->virtualLevel(), 3);
        QCOMPARE(e->Model().Paragraph(3), std::string("xb"));

        // With level 3 off the same drop moves the node.
        form->action("VELv3")->trigger();
        QCOMPARE(form->document().Data[1].Text, std::string("xb\r\n"));
        Q_EMIT tree->nodeDropped(b, nullptr, AttachMode::Add);
        QCOMPARE(b->parent(), nullptr);
        QVERIFY(form->document().Modified);
    }

    // Level 4: a click on another selected icon moves the editor there and
    // keeps the selection; each typed text lands in its own item.
    void levelFourIconClicks() {
        auto form = makeItems("lv4", {{"A", "a\r\n"}, {"B", "b\r\n"}, {"C", "c\r\n"}});
        const QString folder = save(*form, "Lv4");
        TListViewEx* icons = form->listView();
        const int iconA = icons->FindCaption("A");
        const int iconB = icons->FindCaption("B");
        const int iconC = icons->FindCaption("C");
        icons->SetSelected(iconC, true);
        form->action("VELv4")->trigger();
        QCOMPARE(form->virtualLevel(), 4);
        TSEdit* e = form->editor();
        QCOMPARE(paragraphs(*e).size(), std::size_t(4)); // A, a, C, c
        const auto click = [&](int icon) {
            QTest::mouseClick(icons->viewport(), Qt::LeftButton, {},
                              icons->GetItemPosition(icon) + QPoint(6, 6));
        };
        click(iconC);
        QCOMPARE(form->panelText(3), QStringLiteral("C"));
        QTest::keyClick(e, Qt::Key_1);
        click(iconA);
        QCOMPARE(form->panelText(3), QStringLiteral("A"));
        QTest::keyClick(e, Qt::Key_2);
        m_dialogs.messages.clear();
        click(iconB); // not joined: the message, A stays current
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages[0].startsWith(QStringLiteral("対応するアイコンが")));
        QCOMPARE(form->panelText(3), QStringLiteral("A"));
        QVERIFY(icons->IsSelected(iconA) && icons->IsSelected(iconC) && !icons->IsSelected(iconB));
        QVERIFY(form->SaveExecute());
        QCOMPARE(fileBytes(folder + "/A.txt"), QByteArray("2a\r\n"));
        QCOMPARE(fileBytes(folder + "/B.txt"), QByteArray("b\r\n"));
        QCOMPARE(fileBytes(folder + "/C.txt"), QByteArray("1c\r\n"));
    }

    // Level 1 with the limit 3 on a one-line item: another key starts the
    // count again; the fourth press in a row moves on.
    void levelOneCountsPresses() {
        auto form = makeItems("lv1", {{"A", "a"}, {"B", "b"}});
        form->setVirtualEditLv1Limit(3);
        form->action("VELv1")->trigger();
        QVERIFY(form->virtualLv1());
        TSEdit* e = form->editor();
        for (Qt::Key key :
             {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
            QTest::keyClick(e, key);
        QCOMPARE(form->document().CurIndex, 0u);
        QTest::keyClick(e, Qt::Key_Down);
        QCOMPARE(form->document().CurIndex, 1u);
        QCOMPARE(e->GetText(), std::string("b\r\n"));
        // At the last item it stays.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(e, Qt::Key_Down);
        QCOMPARE(form->document().CurIndex, 1u);
        // A joining level switches level 1 off.
        form->action("VELv2")->trigger();
        QVERIFY(!form->virtualLv1());
        QVERIFY(!form->action("VELv1")->isChecked());
        QVERIFY(form->action("VELv2")->isChecked());
    }
};

QTEST_MAIN(TFormMainVirtualTest)
#include "TFormMainVirtualTest.moc"
