// Import and Export of hierarchical text through the main window: an import
// replaces the document only when the whole file reads, leaves it untitled,
// and an export reads ruby side files without switching the storage.
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mainwin;

namespace {

// Converts a UTF-8 literal to CP932 bytes, the encoding the editor and the document hold, so
// expected values compare byte for byte.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// Three headings, one nested by its two dots, so an import gives three items; the first chapter's
// body carries 《》 ruby and the second an ［＃］ annotation, with CRLF line ends throughout.
const char kNovel[] =
    ".第一章\r\n吾輩《わがはい》は猫である。\r\n..一\r\n名前はまだ無い。\r\n.第二章\r\n"
    "どこで生れたか［＃「どこで」に傍点］\r\n";

} // namespace

class TFormMainHierTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Holds the queued answers, file names and inputs for the dialogs and records each message
    // shown; it is installed afresh before every test.
    ScriptedDialogs m_dialogs;

    // A window whose settings read both notations as Aozora Bunko's.
    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        // The settings file is written before the window is built, so the window starts with these
        // values; each test passes its own name and so gets its own file.
        const QString ini = m_home.filePath(name + ".ini");
        QFile f(ini);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Form]\r\nImportRubyType=2\r\nExportRubyType=2\r\n");
        f.close();
        StartOptions o;
        // Per-name work, hand-off and auto-save folders keep windows from different tests apart;
        // the trailing slashes mark them as folders.
        o.workDir = m_home.filePath(name + "-work/");
        o.handOffDir = m_home.filePath(name + "-Temp/");
        o.autoSaveDir = m_home.filePath(name + "-AutoSave/");
        o.settingsFile = ini;
        o.started = QDateTime::currentDateTime();
        return std::make_unique<TFormMain>(o);
    }

    // Writes the bytes unchanged, with no encoding step, and returns the full path to hand to the
    // file dialog.
    QString writeFile(const QString& name, const std::string& bytes) {
        QFile f(m_home.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    }

    static std::string readFile(const QString& path) {
        QFile f(path);
        // A failed open yields "<missing>" rather than an empty string, so a mismatch shows
        // plainly in the QCOMPARE output.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }
    void cleanup() {
        ScriptedDialogs::uninstall();
        // The filter answerer must be cleared because its lambda captures a local of the test that
        // set it.
        platform::setFilterAnswerer({});
    }

    // The dialogs' type lists show the settings' notations first; what the
    // user picks is used and kept.
    void theTypeListsChooseTheNotationAndKeepIt() {
        auto form = makeForm("t");
        QList<int> shown;
        // Records the index each type list offers first and always picks entry 0.
        platform::setFilterAnswerer([&shown](const QString&, int first) {
            shown << first;
            return 0;
        });
        m_dialogs.answers = {platform::Answer::No};
        m_dialogs.fileNames = {writeFile("plain.txt", sjis(kNovel))};
        QVERIFY(form->ImportExecute());
        QCOMPARE(form->editor()->GetRubyCount(), 0); // Qyreth's own notation: 《》 stays text
        // The pick is stored: entry 0 turns the written ImportRubyType of 2 into 1, and the
        // export's pick sets ExportRubyType to 0.
        QCOMPARE(form->appSettings().ImportRubyType, 1);
        // No extension is given; the export adds .txt, as the read below shows.
        m_dialogs.fileNames = {m_home.filePath("bare")};
        QVERIFY(form->ExportExecute());
        QCOMPARE(form->appSettings().ExportRubyType, 0);
        QCOMPARE(shown, (QList<int>{1, 2})); // Aozora Bunko's, from the settings
        // Import and export used the same pick, so the bytes come back unchanged.
        QCOMPARE(readFile(m_home.filePath("bare.txt")), sjis(kNovel));
    }

    void importShowsTheChaptersUntitledAndExportGivesTheSameBytes() {
        auto form = makeForm("a");
        // An edited, stored and modified document, so the import first has to ask about closing
        // it.
        form->editor()->SetText(sjis("old\r\n"));
        form->StoreSelData();
        form->markModified();
        m_dialogs.answers = {platform::Answer::No}; // the close question: discard
        m_dialogs.fileNames = {writeFile("novel.txt", sjis(kNovel))};
        QVERIFY(form->ImportExecute());
        const core::DocumentState& doc = form->document();
        // Three headings make three items, and the double dot puts 一 under 第一章 in the tree.
        QCOMPARE(doc.DataCount(), 3u);
        // The imported document is untitled and modified, so a later save asks for a name and the
        // window title carries the update mark.
        QVERIFY(doc.DocFileName.isEmpty());
        QVERIFY(doc.Modified);
        QVERIFY(form->windowTitle().endsWith(QStringLiteral("（更新）")));
        QCOMPARE(form->labelBox()->GetCount(), 3);
        QCOMPARE(form->listView()->GetCount(), 3);
        QCOMPARE(form->GetSelNodeByTitle_Tre(sjis("一"))->parent(),
                 form->GetSelNodeByTitle_Tre(sjis("第一章")));
        // The first chapter is in the editor with its ruby.
        QCOMPARE(platform::toUnicode(form->editor()->GetText()),
                 QStringLiteral("吾輩は猫である。\r\n"));
        // The reading has left the text and become one ruby.
        QCOMPARE(form->editor()->GetRubyCount(), 1);

        m_dialogs.fileNames = {m_home.filePath("back")};
        QVERIFY(form->ExportExecute());
        // Exporting the untouched import reproduces the file exactly, the annotation line
        // included.
        QCOMPARE(readFile(m_home.filePath("back.txt")), sjis(kNovel));
    }

    void aRefusedOrCancelledImportChangesNothing() {
        auto form = makeForm("b");
        m_dialogs.inputs = {QStringLiteral("二")};
        form->LblNewExecute();
        // Side-file ruby storage (mode 1); the snapshot is taken after this, so it holds both
        // items.
        QVERIFY(form->SwitchRubyStorage(0, 1));
        const std::vector<core::Qyreth_Data> before = form->document().Data;

        // No discards the current document, then Cancel refuses the storage warning.
        m_dialogs.answers = {platform::Answer::No, platform::Answer::Cancel};
        m_dialogs.fileNames = {writeFile("n.txt", sjis(kNovel))};
        QVERIFY(!form->ImportExecute()); // cancelled at the ruby storage warning
        QCOMPARE(m_dialogs.messages.last(),
                 QStringLiteral("インポートのためにルビファイルモードをテキスト含め方式にします."));
        QCOMPARE(form->document().RubyFileMode, 1);

        // This time Ok accepts the warning, but ".A" appears twice, so reading the file fails and
        // the import ends.
        m_dialogs.answers = {platform::Answer::No, platform::Answer::Ok};
        m_dialogs.fileNames = {writeFile("dup.txt", ".A\r\nx\r\n..B\r\n.A\r\n")};
        QVERIFY(!form->ImportExecute());
        QCOMPARE(m_dialogs.messages.last(),
                 QStringLiteral("無題、もしくは同名のタイトル（見出し）がありました.\r\n「A」\r\n"
                                "インポートを終了します."));
        // A failed read leaves the items, the storage mode and the board as they were, even though
        // the warning was accepted.
        QVERIFY(form->document().Data == before);
        QCOMPARE(form->document().RubyFileMode, 1);
        QCOMPARE(form->labelBox()->GetCount(), 2);
    }

    void exportReadsSideFilesAndKeepsTheStorage() {
        auto form = makeForm("c");
        QVERIFY(form->SwitchRubyStorage(0, 1));
        TSEdit* e = form->editor();
        e->SetText(sjis("吾輩は猫である。"));
        // Paragraph 0, bytes 6 to 8: each CP932 character here takes two bytes, so 吾輩は fills 0 to
        // 6 and this selects 猫.
        e->SelectPStr(0, 6, 8);
        m_dialogs.inputs = {QStringLiteral("ねこ")};
        form->RubyOnExecute();
        // Cleared so the check below sees only what the export itself showed.
        m_dialogs.messages.clear();
        m_dialogs.fileNames = {m_home.filePath("side.txt")};
        QVERIFY(form->ExportExecute());
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(form->document().RubyFileMode, 1);
        // The single default item becomes a ".無題" heading and its side-file ruby is written
        // inline, while the storage mode stays 1.
        QCOMPARE(readFile(m_home.filePath("side.txt")),
                 sjis(".無題\r\n吾輩は猫《ねこ》である。\r\n"));
    }
};

QTEST_MAIN(TFormMainHierTest)
#include "TFormMainHierTest.moc"
