// Links from the text to items and pictures, the picture viewer, and
// automatic scrolling, from the main window's commands.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/TFormMain.h"
#include "mainwin/TFormView.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>
#include <deque>

using namespace mainwin;

namespace {

// Converts a UTF-8 literal to the CP932 bytes the editor holds.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

} // namespace

class TFormMainLinksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;
    // References into m_dialogs, declared after it, so the tests can name the queues directly.
    std::deque<QString>& m_inputs = m_dialogs.inputs;
    std::deque<platform::Answer>& m_answers = m_dialogs.answers;
    QStringList& m_messages = m_dialogs.messages;

    std::unique_ptr<TFormMain> makeForm() { return makeTestForm(m_home.path(), "links"); }

private Q_SLOTS:
    void init() { m_dialogs.install(); }

    void cleanup() { ScriptedDialogs::uninstall(); }

    void pictureNamesInAParagraph() {
        const struct {
            const char* paragraph;
            const char* candidate;
        } cases[] = {
            {"見て c.jpg", "見て c.jpg"}, // a blank is no delimiter
            {"見て,c.jpg", "c.jpg"},
            {"version 1.05 です", ""},      // the search ends at the first full stop
            {"図<a.BMP>と b.txt", "a.BMP"}, // letter case ignored, later dots skipped
            {".jpg", ""},                   // too short before the extension
            {"写真|/home/u/写真/猫.jpg", "/home/u/写真/猫.jpg"},
        };
        // Each paragraph's candidate must match; an empty string means no picture name was found.
        for (const auto& c : cases)
            QCOMPARE(pictureCandidate(QString::fromUtf8(c.paragraph)),
                     QString::fromUtf8(c.candidate));
    }

    void aLinkedPictureIsShownZoomedAndItsPathInserted() {
        auto form = makeForm();
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(m_home.filePath("c.bmp")));
        // With the trailing slash, a bare name like c.bmp resolves to the file in m_home.
        form->document().CurDirectory = m_home.path() + "/";
        TSEdit* e = form->editor();

        // The blank is not a delimiter, so the candidate is "見て c.bmp", which names no file, and
        // the viewer stays shut.
        e->SetText(sjis("見て c.bmp"));
        form->LinkDataExecute();
        QVERIFY(!form->viewer()->isVisible());

        e->SetText(sjis("見て,c.bmp"));
        form->LinkDataExecute();
        QVERIFY(form->viewer()->isVisible());
        QCOMPARE(form->viewer()->picturePath(), m_home.filePath("c.bmp"));
        QCOMPARE(form->viewer()->windowTitle(), m_home.filePath("c.bmp"));
        // Shown at full size first; zoom 50 halves each side, 400×300 to 200×150.
        QCOMPARE(form->viewer()->shownSize(), QSize(400, 300));
        form->viewer()->setZoom(50);
        QCOMPARE(form->viewer()->shownSize(), QSize(200, 150));

        e->SetText(sjis("先頭"));
        // With the caret at the start, the link button inserts the picture's path before "先頭" and
        // hides the viewer; the editor adds the paragraph's CRLF.
        e->Editor().Model().SetCaret({0, 0});
        form->viewer()->ToolButtonLinkClick();
        QVERIFY(!form->viewer()->isVisible());
        QCOMPARE(platform::toUnicode(e->GetText()), m_home.filePath("c.bmp") + "先頭\r\n");
    }

    void linkedTitlesJumpOrMakeNewItems() {
        auto form = makeForm();
        m_inputs = {QStringLiteral("第二章")};
        form->LblNewExecute();
        TSEdit* e = form->editor();
        e->SetText(sjis("無題へ戻る。次は終章へ。"));

        // An item's title, selected: it becomes current without a question.
        e->SelectPStr(0, 0, 4);
        form->LinkDataExecute();
        QCOMPARE(form->document().CurIndex, 0u);
        QVERIFY(m_messages.isEmpty());

        // An unknown word: made after Yes, as the last sibling of the selected node.
        form->treeView()->setCurrentItem(form->GetSelNodeByTitle_Tre(sjis("無題")));
        e->SetText(sjis("次は終章へ。"));
        // Bytes 4 to 8 skip 次は and select 終章.
        e->SelectPStr(0, 4, 8);
        // No declines: the question is asked once and nothing is made.
        m_answers = {platform::Answer::No};
        form->LinkDataExecute();
        QCOMPARE(form->document().DataCount(), 2u);
        QCOMPARE(m_messages, QStringList{QStringLiteral("『終章』で新規作成しますか？")});
        m_answers = {platform::Answer::Yes};
        e->SelectPStr(0, 4, 8);
        form->LinkDataExecute();
        QCOMPARE(form->document().DataCount(), 3u);
        QCOMPARE(form->document().current().Title, sjis("終章"));
        QTreeWidgetItem* root = form->treeView()->invisibleRootItem();
        QCOMPARE(root->child(root->childCount() - 1)->text(0), QStringLiteral("終章"));
        QVERIFY(form->document().Modified);

        // A word no title may be: refused with the eleven characters.
        m_messages.clear();
        // Even with Yes queued, the word is refused and the count stays at three.
        m_answers = {platform::Answer::Yes};
        e->SetText(sjis("a/b"));
        e->SelectPStr(0, 0, 3);
        form->LinkDataExecute();
        QCOMPARE(form->document().DataCount(), 3u);
        QCOMPARE(m_messages.last(),
                 QStringLiteral("\\/:,;*?\"<>|の文字が含まれているために作成できません."));
    }

    void autoScrollRunsOneWayAtATime() {
        auto form = makeForm();
        TSEdit* e = form->editor();
        e->resize(300, 100);
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += sjis("行\r\n");
        e->SetText(text);
        e->SetFirstLine(10);
        form->AutoScrollUpExecute();
        QVERIFY(form->action("AutoScrollUp")->isChecked());
        // Turning Down on turns Up off, so only one direction runs at a time.
        form->AutoScrollDownExecute();
        QVERIFY(!form->action("AutoScrollUp")->isChecked());
        QVERIFY(form->action("AutoScrollDown")->isChecked());
        // One timer tick moves the first line by one, from 10 to 11.
        form->TimerAutoScrollTimer();
        QCOMPARE(e->GetFirstLine(), 11);
        form->AutoScrollDownExecute(); // the checked one again stops
        QVERIFY(!form->action("AutoScrollDown")->isChecked());
        // Stopped, a tick leaves the first line at 11.
        form->TimerAutoScrollTimer();
        QCOMPARE(e->GetFirstLine(), 11);
        form->AutoScrollUpExecute();
        // StopAutoScroll clears whichever direction was on.
        form->StopAutoScroll();
        QVERIFY(!form->action("AutoScrollUp")->isChecked());
    }
};

QTEST_MAIN(TFormMainLinksTest)
#include "TFormMainLinksTest.moc"
