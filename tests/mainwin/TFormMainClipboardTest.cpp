// Data copy and paste between main windows through the clipboard folder.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"

#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

using namespace mainwin;

namespace {

std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

} // namespace

class TFormMainClipboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

private Q_SLOTS:
    void initTestCase() {
        // QYRETH_HOME is pointed at the temporary home before any window exists, and ProgramFolder
        // is reset after it.
        qputenv("QYRETH_HOME", m_home.path().toUtf8());
        platform::ProgramFolder::resetForTesting();
    }
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    void aBranchCopiedInOneWindowPastesIntoAnother() {
        auto from = makeTestForm(m_home.path(), "from");
        auto to = makeTestForm(m_home.path(), "to");
        m_dialogs.messages.clear();
        // Pasting before anything was copied fails and shows exactly one message.
        QVERIFY(!to->DataPasteExecute());
        QCOMPARE(m_dialogs.messages, QStringList{QStringLiteral("コピーされていません.")});

        // A folder 資料 holding 第一章, whose text is still only in the editor.
        m_dialogs.inputs = {QStringLiteral("資料"), QStringLiteral("第一章")};
        // The two queued inputs name the new folder, then the item `TreAddItem` adds as the
        // folder's child.
        from->TreAddFolderExecute();
        from->treeView()->setCurrentItem(from->GetSelNodeByTitle_Tre(sjis("資料")));
        from->TreAddItem(AttachMode::AddChild);
        from->SetSelDataColor(9);
        from->editor()->SetText(sjis("吾輩は猫である。\r\n"));
        const core::Qyreth_Data source = from->document().current();
        // With the folder selected, the copy takes the whole branch below it.
        from->treeView()->setCurrentItem(from->GetSelNodeByTitle_Tre(sjis("資料")));
        QVERIFY(from->DataCopyExecute());

        QVERIFY(to->DataPasteExecute());
        const core::DocumentState& doc = to->document();
        // After the paste the target holds two data items, one of them 第一章. Its text, label place,
        // colour and icon place match the source, but it does not reuse the target's existing
        // file.
        QCOMPARE(doc.DataCount(), 2u);
        QVERIFY(doc.Modified);
        const int i = doc.indexOfTitle(sjis("第一章"));
        QVERIFY(i >= 0);
        const core::Qyreth_Data& pasted = doc.Data[static_cast<std::size_t>(i)];
        QCOMPARE(pasted.Text, sjis("吾輩は猫である。\r\n"));
        QCOMPARE(pasted.LabelLeft, source.LabelLeft);
        QCOMPARE(pasted.LabelTop, source.LabelTop);
        QCOMPARE(pasted.Color, source.Color);
        QCOMPARE(pasted.IconX, source.IconX);
        QVERIFY(pasted.URFile != doc.Data[0].URFile);
        QTreeWidgetItem* folder = to->GetSelNodeByTitle_Tre(sjis("資料"));
        // The folder has a parent, so it went below the node selected in the target rather than to
        // the root.
        QVERIFY(folder && folder->parent()); // below the selected node
        QCOMPARE(folder->child(0)->text(0), QStringLiteral("第一章"));
        QCOMPARE(TFormMain::nodeImage(folder), 16);
        // The board and the icon view each show both items.
        QCOMPARE(to->labelBox()->GetCount(), 2);
        QCOMPARE(to->listView()->GetCount(), 2);

        // Pasting again into the same document renames every node.
        QVERIFY(to->DataPasteExecute());
        QVERIFY(to->GetSelNodeByTitle_Tre(sjis("コピー～資料")));
        QVERIFY(to->document().indexOfTitle(sjis("コピー～第一章")) >= 0);
        QVERIFY(to->DataPasteExecute());
        QVERIFY(to->document().indexOfTitle(sjis("コピー～コピー～第一章")) >= 0);
        // Each paste adds one data item, so three pastes give four, and the board follows.
        QCOMPARE(to->document().DataCount(), 4u);
        QCOMPARE(to->labelBox()->GetCount(), 4);
    }

    void rubyTravelsBetweenBothStorageModes() {
        auto from = makeTestForm(m_home.path(), "rubyfrom");
        auto to = makeTestForm(m_home.path(), "rubyto");
        // Both windows switch ruby storage from mode 0 to mode 1 before the copy.
        QVERIFY(from->SwitchRubyStorage(0, 1));
        QVERIFY(to->SwitchRubyStorage(0, 1));
        TSEdit* e = from->editor();
        e->SetText(sjis("吾輩は猫である。"));
        e->SelectPStr(0, 6, 8);
        // The queued input is the ruby reading for the selected text.
        m_dialogs.inputs = {QStringLiteral("ねこ")};
        from->RubyOnExecute();
        // With no tree node selected, the copy takes the current item.
        from->treeView()->setCurrentItem(nullptr);
        QVERIFY(from->DataCopyExecute());
        QVERIFY(to->DataPasteExecute());
        const core::Qyreth_Data& pasted = to->document().current();
        // The pasted item arrives titled コピー～無題, and its text gains a trailing CR LF.
        QCOMPARE(pasted.Title, sjis("コピー～無題"));
        QCOMPARE(pasted.Text, sjis("吾輩は猫である。\r\n"));
        QVERIFY(!pasted.RubyFile.isEmpty());
        // The ruby comes through the paste, and the target's editor shows one ruby with the same
        // reading.
        QCOMPARE(to->editor()->GetRubyCount(), 1);
        QCOMPARE(to->editor()->GetRubyStr(0), sjis("ねこ"));
    }
};

QTEST_MAIN(TFormMainClipboardTest)
#include "TFormMainClipboardTest.moc"
