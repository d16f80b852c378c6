// Ruby, sticky notes and the writing direction from the main window's
// commands: annotations survive switching items, saving and opening in
// both storage modes, and the direction is kept with the document.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "mainwin/TFormMain.h"
#include "mainwin/TFormQYSearch.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

using namespace mainwin;

namespace {

// Editor text is kept as CP932 bytes, so the UTF-8 literals in these tests are converted before
// SetText and before being compared with saved bytes.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// One annotation flattened to paragraph index, base start and end offsets, and its text as
// Unicode, so whole lists can be checked with one QCOMPARE.
struct Ann {
    int p, s, e;
    QString text;
    bool operator==(const Ann&) const = default;
};

// Keeps the order in which Records() yields the annotations, so an expected list must be in that
// order too: the note at 0..4 comes before the ruby at 6..8.
std::vector<Ann> anns(const TSEdit& e) {
    std::vector<Ann> out;
    for (const TRubyStruct& r : e.GetAnnotations().Records())
        out.push_back({r.ParIndex, r.BaseStart, r.BaseEnd, platform::toUnicode(r.text())});
    return out;
}

} // namespace

namespace QTest {
// QCOMPARE prints this on a mismatch, one (paragraph,start,end,text) group per annotation; QTest
// deletes the returned string with delete[], which is why qstrdup allocates it.
template <> char* toString(const std::vector<Ann>& v) {
    QString s;
    for (const Ann& a : v)
        s += QStringLiteral("(%1,%2,%3,%4)").arg(a.p).arg(a.s).arg(a.e).arg(a.text);
    return qstrdup(s.toUtf8().constData());
}
} // namespace QTest

class TFormMainRubyTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;
    // These references into the scripted dialogs let tests set queued inputs, file names and read
    // messages in place; they are declared after m_dialogs, so they bind to an object that is
    // already built.
    std::deque<QString>& m_inputs = m_dialogs.inputs;
    std::deque<QString>& m_fileNames = m_dialogs.fileNames;
    QStringList& m_messages = m_dialogs.messages;

    // Tests pass different names, such as name and name + "-other", so the saving window and the
    // opening window are separate forms under the same temporary home.
    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        return makeTestForm(m_home.path(), name);
    }

    // The colour window answers as a user choosing a colour (0 red, 1
    // yellow, 2 blue) and OK.
    static void chooseNoteColor(int index) {
        // The answerer stays installed until cleanup clears it, so every later colour window in
        // the same test gets the same choice unless another call replaces it.
        TFormQYSearch::setAnswerer([index](TFormQYSearch& w) {
            w.checkColor(index);
            static_cast<QDialog&>(w).accept();
            // Returning Accepted is the result the caller sees, so the note command goes on as if
            // OK was pressed.
            return static_cast<int>(QDialog::Accepted);
        });
    }

private Q_SLOTS:
    // Runs before each test function, and cleanup runs after it, so scripted answers and the
    // colour answerer never carry over into the next test.
    void init() { m_dialogs.install(); }

    void cleanup() {
        ScriptedDialogs::uninstall();
        TFormQYSearch::setAnswerer({});
    }

    void annotationsSurviveItemSwitchSaveAndOpenInBothStorageModes() {
        // Mode 0 writes annotations inline in the text file, and mode 1 writes them to a side .rby
        // file, as the saved-file checks below show.
        for (int mode : {0, 1}) {
            const QString name = QStringLiteral("mode%1").arg(mode);
            auto form = makeForm(name);
            // A new document always starts in mode 0, so mode 1 has to be switched on explicitly.
            QCOMPARE(form->document().RubyFileMode, 0);
            if (mode == 1)
                QVERIFY(form->SwitchRubyStorage(0, 1));
            TSEdit* e = form->editor();
            QVERIFY(e->GetRuby()); // on from the start
            e->SetText(sjis("吾輩は猫である。"));
            // Offsets are CP932 bytes and each character here is two bytes, so 6..8 in paragraph 0
            // selects the fourth character 猫, and 0..4 further down selects 吾輩.
            e->SelectPStr(0, 6, 8);
            // RubyOnExecute takes the reading from this queue instead of asking.
            m_inputs = {QStringLiteral("ねこ")};
            form->RubyOnExecute();
            e->SelectPStr(0, 0, 4);
            chooseNoteColor(1);
            form->PostItOnExecute();
            // Colour index 1 gives a yellow note whose annotation text is 黄付箋.
            const std::vector<Ann> expected = {{0, 0, 4, QStringLiteral("黄付箋")},
                                               {0, 6, 8, QStringLiteral("ねこ")}};
            QCOMPARE(anns(*e), expected);
            QVERIFY(form->document().Modified);

            // Another item and back: the annotations come back with the text.
            m_inputs = {QStringLiteral("二")};
            // LblNew takes the new item's title from the queue, and the editor then shows that
            // item's empty text, so no ruby remains on screen.
            form->LblNewExecute();
            QCOMPARE(e->GetRubyCount(), 0);
            // Home in the label box goes back to the first item, whose annotations must be
            // restored from its stored record.
            QTest::keyClick(form->labelBox(), Qt::Key_Home);
            QCOMPARE(anns(*e), expected);

            const QString folder = m_home.path() + "/" + name;
            m_fileNames = {folder};
            QVERIFY(form->SaveAsExecute());
            // The untitled first item is saved under its title 無題.
            QFile text(folder + QStringLiteral("/無題.txt"));
            QVERIFY(text.open(QIODevice::ReadOnly));
            const QString saved = platform::toUnicode(text.readAll().toStdString());
            if (mode == 1) {
                QCOMPARE(saved, QStringLiteral("吾輩は猫である。\r\n"));
                QVERIFY(QFile::exists(folder + QStringLiteral("/無題.rby")));
                // Item 二 has no annotations, so no side file is written for it.
                QVERIFY(!QFile::exists(folder + QStringLiteral("/二.rby")));
            } else {
                // Each inline annotation is base text wrapped as <r"1>base<r"2>annotation<r"3>:
                // the note covers 吾輩 and the ruby covers 猫.
                QCOMPARE(saved,
                         QStringLiteral("<r\"1>吾輩<r\"2>黄付箋<r\"3>は<r\"1>猫<r\"2>ねこ<r\"3>"
                                        "である。\r\n"));
            }

            auto other = makeForm(name + "-other");
            QVERIFY(other->openDocument(folder));
            // The storage mode is read back from the saved folder, not taken from the new form's
            // default of 0.
            QCOMPARE(other->document().RubyFileMode, mode);
            QCOMPARE(anns(*other->editor()), expected);
            QCOMPARE(platform::toUnicode(other->editor()->GetText()),
                     QStringLiteral("吾輩は猫である。\r\n"));

            // Removing one marks the document changed, also when only the
            // side file would change.
            QVERIFY(!other->document().Modified);
            other->editor()->SelectPStr(0, 6, 8);
            other->RubyOffExecute();
            // Only the ruby at 6..8 is removed, and the note at 0..4 stays, so one annotation is
            // left.
            QCOMPARE(other->editor()->GetRubyCount(), 1);
            QVERIFY(other->document().Modified);
        }
    }

    void stickyNoteListChoosesAndRemovesNotes() {
        auto form = makeForm("notes");
        TSEdit* e = form->editor();
        e->resize(600, 400); // one display line per paragraph
        e->SetText(sjis("一行目の文\r\n二行目の文"));
        form->PostItListExecute();
        QCOMPARE(m_messages, QStringList{QStringLiteral("付箋はありません.")});

        e->SelectPStr(0, 0, 4);
        chooseNoteColor(0);
        form->PostItOnExecute();
        e->SelectPStr(1, 4, 8);
        chooseNoteColor(2);
        form->PostItOnExecute();

        // The list names each note and its text; choosing the second selects it.
        QStringList lines;
        TFormQYSearch::setAnswerer([&lines](TFormQYSearch& w) {
            lines = w.noteLines();
            w.selectRow(1);
            return static_cast<int>(QDialog::Accepted);
        });
        form->PostItListExecute();
        QCOMPARE(lines, (QStringList{QStringLiteral("赤付箋一行"), QStringLiteral("青付箋目の")}));
        QCOMPARE(platform::toUnicode(e->GetSelText()), QStringLiteral("目の"));

        // The caret's line has a note: it is taken off after the question.
        m_messages.clear();
        form->PostItOffExecute();
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("目の / 青付箋\r\nこの付箋をはがしますか？")});
        QCOMPARE(anns(*e), (std::vector<Ann>{{0, 0, 4, QStringLiteral("赤付箋")}}));

        // With ruby mode off the ruby commands are disabled and do nothing.
        form->RubyModeExecute();
        QVERIFY(!form->action("RubyOn")->isEnabled());
        QVERIFY(!form->action("RubyMode")->isChecked());
        e->SelectPStr(1, 0, 2);
        m_inputs = {QStringLiteral("いち")};
        form->RubyOnExecute();
        // The ruby command is skipped, so the queued reading is never used and only the red note
        // remains.
        QCOMPARE(e->GetRubyCount(), 1);
    }

    void writingDirectionIsKeptWithTheDocument() {
        auto form = makeForm("dir");
        form->editor()->SetText(sjis("縦書きの文章。\r\n"));
        form->VertTextExecute();
        QVERIFY(form->editor()->GetVerticalEdit());
        QVERIFY(form->action("VertText")->isChecked());
        QVERIFY(!form->action("HorzText")->isChecked());
        const QString folder = m_home.path() + "/Vertical";
        m_fileNames = {folder};
        QVERIFY(form->SaveAsExecute());

        auto other = makeForm("dir-other");
        QVERIFY(!other->editor()->GetVerticalEdit());
        QVERIFY(other->openDocument(folder));
        QVERIFY(other->editor()->GetVerticalEdit());
        QVERIFY(other->action("VertText")->isChecked());
        other->HorzTextExecute();
        QVERIFY(!other->editor()->GetVerticalEdit());
        QVERIFY(other->action("HorzText")->isChecked());
    }
};

QTEST_MAIN(TFormMainRubyTest)
#include "TFormMainRubyTest.moc"
