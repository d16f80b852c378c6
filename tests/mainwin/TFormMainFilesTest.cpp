// Saving and opening documents through the main window: what is written
// comes back, a failed open changes nothing, and the close question keeps
// unsaved work unless the user says otherwise.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/SaveCommit.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

using namespace mainwin;

namespace {

// Converts the UTF-8 literals to the CP932 bytes that the editor text and the item titles hold.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

} // namespace

// Fixture for saving and opening. Each test makes its windows by name under m_home, and the saved
// folders land there too.
class TFormMainFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;
    // These four references alias the queues inside m_dialogs. Filling m_titles or m_answers
    // scripts the next input boxes and questions, and m_messages collects the texts shown.
    std::deque<QString>& m_titles = m_dialogs.inputs;
    std::deque<QString>& m_fileNames = m_dialogs.fileNames;
    std::deque<platform::Answer>& m_answers = m_dialogs.answers;
    QStringList& m_messages = m_dialogs.messages;

    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        return makeTestForm(m_home.path(), name);
    }

    // A document with three items, a folder and some text in each item.
    void fill(TFormMain& form) {
        // The untitled first item gets the two opening lines. 第一章, made next, gets the one line
        // that follows it.
        form.editor()->SetText(sjis("　吾輩は猫である。\r\n名前はまだ無い。\r\n"));
        // The titles are taken in order: 第一章 by the new label, 資料 by the folder and 第二章 by the
        // child item. The folder adds no item, so the document ends with three. SetSelDataColor
        // then colours the selected item.
        m_titles = {"第一章", "資料", "第二章"};
        form.LblNewExecute();
        form.editor()->SetText(sjis("どこで生れたか\r\n"));
        form.TreAddFolderExecute();
        form.TreAddItem(AttachMode::AddChild);
        form.SetSelDataColor(9);
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }

    void cleanup() { ScriptedDialogs::uninstall(); }

    void saveAsThenOpenGivesTheSameDocument() {
        auto form = makeForm("a");
        fill(*form);
        const QString folder = m_home.path() + "/Novel";
        // The Save As dialog answers with a folder path. The document file is written inside that
        // folder and named after it, with one .txt file per item title and a Temp folder.
        m_fileNames = {folder};
        QVERIFY(form->SaveAsExecute());
        QCOMPARE(form->document().DocFileName, folder + "/Novel.qy");
        QVERIFY(!form->document().Modified);
        QCOMPARE(form->windowTitle(), QStringLiteral("Qyreth-") + folder);
        QVERIFY(QFile::exists(folder + "/第一章.txt"));
        QVERIFY(QDir(folder + "/Temp").exists());
        const core::TreeOutline outline = form->outlineFromTree();

        auto other = makeForm("b");
        // A second window opens the same document and must match the first in its outline, its
        // item count, and each item's title, text, colour and label position. 資料 keeps folder
        // image 16, and the recent list holds only this file.
        QVERIFY(other->openDocument(folder)); // the folder stands for its .qy file
        const core::DocumentState& doc = other->document();
        QCOMPARE(doc.DataCount(), 3u);
        QCOMPARE(other->outlineFromTree(), outline);
        for (std::size_t i = 0; i < doc.Data.size(); ++i) {
            const core::Qyreth_Data& a = form->document().Data[i];
            const core::Qyreth_Data& b = doc.Data[i];
            QCOMPARE(b.Title, a.Title);
            QCOMPARE(b.Text, a.Text);
            QCOMPARE(b.Color, a.Color);
            QCOMPARE(b.LabelLeft, a.LabelLeft);
            QCOMPARE(b.LabelTop, a.LabelTop);
        }
        QCOMPARE(doc.Data[0].Text, sjis("　吾輩は猫である。\r\n名前はまだ無い。\r\n"));
        QCOMPARE(other->labelBox()->GetCount(), 3);
        QCOMPARE(other->listView()->GetCount(), 3);
        QCOMPARE(TFormMain::nodeImage(other->GetSelNodeByTitle_Tre(sjis("資料"))), 16);
        QCOMPARE(platform::toUnicode(other->editor()->GetText()),
                 QStringLiteral("　吾輩は猫である。\r\n名前はまだ無い。\r\n"));
        QCOMPARE(other->recentFiles(), QStringList{folder + "/Novel.qy"});
        QVERIFY(!doc.Modified);

        // A folder named with trailing separators (as shell completion
        // writes it) stands for the same file.
        for (const QString& given : {folder + "/", folder + "//", folder + "/."}) {
            auto third = makeForm("b2");
            QVERIFY2(third->openDocument(given), qPrintable(given));
            QCOMPARE(third->document().DocFileName, folder + "/Novel.qy");
            QCOMPARE(third->document().DataCount(), 3u);
        }
    }

    void aFailedOpenLeavesTheDocumentAsItWas() {
        auto form = makeForm("c");
        fill(*form);
        QFile bad(m_home.path() + "/bad.qy");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The header is made long enough to be read whole, so the failure reported is the version
        // one that the message check expects.
        QByteArray bytes("\x01\x00\x00\x00qy_ver0.99", 14);
        bytes.append(QByteArray(400, '\0')); // a whole header, with another version's magic
        bad.write(bytes);
        bad.close();
        // A copy of the items taken before the failed opens. Neither the bad file nor a missing
        // one may change them, clear the modified flag or remove the board's three labels.
        const std::vector<core::Qyreth_Data> before = form->document().Data;
        QVERIFY(!form->openDocument(bad.fileName()));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("ファイルのバージョンが異なります")));
        QVERIFY(form->document().Data == before);
        QVERIFY(form->document().Modified);
        QCOMPARE(form->labelBox()->GetCount(), 3);
        QVERIFY(!form->openDocument(m_home.path() + "/missing.qy"));
        QVERIFY(form->document().Data == before);
    }

    void theCloseQuestionKeepsUnsavedWork() {
        auto form = makeForm("d");
        fill(*form);
        // Cancel, and a Save As that the user cancels, both keep the document open.
        m_answers = {platform::Answer::Cancel};
        QVERIFY(!form->CloseQuestion(QStringLiteral("終了")));
        QCOMPARE(m_messages.last(), QStringLiteral("現在の変更を保存して終了しますか？"));
        m_answers = {platform::Answer::Yes};
        QVERIFY(!form->CloseQuestion(QStringLiteral("終了")));
        QVERIFY(form->document().Modified);
        // New asks first; No discards.
        m_answers = {platform::Answer::No};
        // New on a modified document asks first. Answering No leaves a single empty item and
        // clears the modified flag.
        form->NewExecute();
        QCOMPARE(form->document().DataCount(), 1u);
        QVERIFY(!form->document().Modified);
    }

    void discardingReportsWhatGoesAndWhatComesBack() {
        auto form = makeForm("e");
        fill(*form);
        m_fileNames = {m_home.path() + "/Report"};
        QVERIFY(form->SaveAsExecute());
        // Rename 第二章 to 終章 and add 付録: the report lists both parts.
        form->treeView()->setCurrentItem(form->GetSelNodeByTitle_Tre(sjis("第二章")));
        m_titles = {"終章", "付録"};
        // The two queued titles are used in order: 終章 by the rename and 付録 by the new label.
        form->TitleExecute();
        const QString folder = m_home.path() + "/Report/";
        QVERIFY(!QFile::exists(folder + "第二章.txt")); // parked until a save or a discard
        QVERIFY(QFile::exists(folder + "Temp/第二章.txt"));
        form->LblNewExecute();
        m_messages.clear();
        m_answers = {platform::Answer::No};
        // Answering No discards the unsaved changes and lets the close go ahead. The renamed file
        // moves back out of Temp, and the second message lists the discarded new titles and the
        // restored one.
        QVERIFY(form->CloseQuestion(QStringLiteral("終了")));
        QVERIFY(QFile::exists(folder + "第二章.txt")); // the saved set is whole again
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1],
                 QStringLiteral("破棄します：新規作成もしくは変更されたタイトル\r\n\r\n→『終章』"
                                "\r\n→『付録』\r\n\r\n復帰します：削除もしくはタイトルを変更された"
                                "データ\r\n\r\n→『第二章』"));
    }

    void aSaveKilledAfterItsRecordIsFinishedAndReportedAtOpen() {
        auto form = makeForm("k");
        fill(*form);
        const QString folder = m_home.path() + "/Killed";
        m_fileNames = {folder};
        QVERIFY(form->SaveAsExecute());
        form->editor()->SetText(sjis("書き直した本文\r\n"));
        // Cut short after the first move, as a kill would.
        core::setSaveInterruptForTesting([](int moves, bool) {
            return moves == 1 ? core::SaveStep::Stop : core::SaveStep::Continue;
        });
        m_messages.clear();
        QVERIFY(!form->SaveExecute());
        core::setSaveInterruptForTesting({});

        auto other = makeForm("k2");
        m_messages.clear();
        // Opening the folder completes the recorded save and reports this in one message.
        QVERIFY(other->openDocument(folder + "/"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(QStringLiteral("保存を完了しました")),
                 qPrintable(m_messages[0]));
        // Exactly the set the stopped save was writing.
        const core::DocumentState& saved = form->document();
        QCOMPARE(other->document().DataCount(), saved.DataCount());
        bool rewritten = false;
        for (std::size_t i = 0; i < saved.Data.size(); ++i) {
            QCOMPARE(other->document().Data[i].Text, saved.Data[i].Text);
            rewritten |= saved.Data[i].Text == sjis("書き直した本文\r\n");
        }
        QVERIFY(rewritten);
    }

    void autosaveCopiesOrSavesByMode() {
        auto form = makeForm("g");
        fill(*form);
        const QString copy = m_home.path() + "/g-AutoSave/AutoSave.qy";
        // Mode -2 copies the document, item texts included, to a separate folder (here g-AutoSave)
        // and leaves the document modified.
        form->setAutoSave(-2, 60000);
        form->AutoSave();
        QVERIFY(QFile::exists(copy));
        QVERIFY(QFile::exists(m_home.path() + "/g-AutoSave/第一章.txt"));
        QVERIFY(form->document().Modified); // a copy is not a save

        // Mode 1 saves. An untitled document goes through Save As with the queued name and is no
        // longer modified afterwards.
        form->setAutoSave(1, 60000);
        m_fileNames = {m_home.path() + "/Auto"};
        form->AutoSave(); // untitled: Save As first
        QCOMPARE(form->document().DocFileName, m_home.path() + "/Auto/Auto.qy");
        QVERIFY(!form->document().Modified);

        // Closing in the delete-at-exit mode offers to remove the copy.
        form->setAutoSave(-2, 60000);
        m_messages.clear();
        m_answers = {platform::Answer::Yes};
        QVERIFY(form->CloseQuestion(QStringLiteral("終了")));
        QCOMPARE(m_messages, QStringList{"自動保存ファイルを削除しますか？"});
        QVERIFY(!QFile::exists(copy));
        form->setAutoSave(0, 60000);
    }

    void recentDocumentsKeepFiveAndDropMissingOnes() {
        auto form = makeForm("f");
        QStringList saved;
        // Six saves, R0 to R5. Each path is prepended, so saved lists the newest first and the
        // recent list must equal its first five entries.
        for (int i = 0; i < 6; ++i) {
            const QString path = m_home.path() + QStringLiteral("/R%1").arg(i);
            m_fileNames = {path};
            form->markModified();
            QVERIFY(form->SaveAsExecute());
            saved.prepend(path + QStringLiteral("/R%1.qy").arg(i));
        }
        QCOMPARE(form->recentFiles(), saved.mid(0, 5));
        // Deleting the second newest file and triggering its menu entry, found by its native path,
        // shows one message and drops the entry. The open document, R5, stays in place.
        QVERIFY(QFile::remove(saved[1]));
        QAction* entry = nullptr;
        for (QAction* a : form->findChildren<QAction*>())
            if (a->text() == QDir::toNativeSeparators(saved[1]))
                entry = a;
        QVERIFY(entry);
        m_messages.clear();
        entry->trigger();
        QCOMPARE(m_messages, QStringList{"ファイルが存在しません.\r\nメニューから削除します."});
        QVERIFY(!form->recentFiles().contains(saved[1]));
        QCOMPARE(form->document().DocFileName, saved[0]);
    }
};

QTEST_MAIN(TFormMainFilesTest)
#include "TFormMainFilesTest.moc"
