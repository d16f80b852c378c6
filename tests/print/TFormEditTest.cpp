// Folioset's edit window as a user meets it: corrections written back reach
// the pages, the window keeps to its own document when the list changes,
// edits are not lost unasked, and the crossing search sees the editor's
// own annotations.
#include "print/TFormEdit.h"
#include "TestText.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"
#include "print/PageListView.h"
#include "print/TFormFolioset.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace print;

class TFormEditTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_messages;
    platform::Answer m_answer = platform::Answer::Ok;

    /// A window holding one document per (title, text), in that order.
    void addDocuments(TFormFolioset& f, const std::vector<std::pair<QString, std::string>>& docs) {
        for (const auto& [title, text] : docs) {
            const QString path = m_home.filePath(title + ".txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.data(), static_cast<qint64>(text.size()));
            file.close();
            QVERIFY(f.AddTextFile(path, static_cast<int>(f.documents().size()) - 1));
        }
        f.relayoutAll();
    }

    static const PrintData& byTitle(const TFormFolioset& f, const char* title) {
        for (const PrintData& d : f.documents())
            if (d.Title == sj(title))
                return d;
        qFatal("no document %s", title);
    }

    static std::string repeat(const char* utf8, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += sj(utf8);
        return s;
    }

    /// Lines per page of the window's format.
    static int linesPerPage(TFormFolioset& f) {
        return f.sheetLayout().LinesPerColumn() * f.sheetLayout().Sheet.ColumnNum;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("QYRETH_HOME", m_home.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(m_home.filePath(QStringLiteral("home")));
    }
    void init() {
        m_messages.clear();
        m_answer = platform::Answer::Ok;
        platform::setAnswerer([this](const platform::Message& m) {
            m_messages << m.text;
            return m_answer;
        });
    }
    void cleanup() {
        platform::setAnswerer({});
        platform::setInputAnswerer({});
    }

    void writeBackNeedingOneMorePageAddsIt() {
        TFormFolioset f(QString{});
        f.action("TextEdit")->trigger();
        QCOMPARE(m_messages, QStringList{QStringLiteral(
                                 "編集するデータがありません.\r\n追加したい場合には新規作"
                                 "成してから編集してください.")});
        QVERIFY(!f.editWindow()->isVisible());

        // One long paragraph that wraps, then short ones up to a full page.
        const int perPage = linesPerPage(f);
        const int perLine = f.sheetLayout().Eng.GetCharacterNumber();
        std::string text = repeat("あ", perLine * 2 + perLine / 2) + "\r\n";
        for (int i = 2; i < perPage - 1; ++i)
            text += sj("い\r\n");
        addDocuments(f, {{"一", text}, {"二", sj("本文\r\n")}});
        QCOMPARE(f.documents()[0].PageCount, 1);
        QCOMPARE(f.totalPageCount(), 2);

        f.selectPage(0);
        f.action("TextEdit")->trigger();
        TFormEdit* w = f.editWindow();
        QVERIFY(w->isVisible());
        QCOMPARE(w->documentIndex(), 0);
        TSEdit* e = w->editor();
        // The editor breaks the lines as the pages do.
        QCOMPARE(static_cast<std::size_t>(e->Model().LineCount()), f.documents()[0].Lines.size());
        QCOMPARE(e->GetVerticalEdit(), f.sheetLayout().Sheet.VerticalEdit);

        e->SetSelStart(0);
        e->AddParagraph();
        e->AddParagraph();
        QVERIFY(w->isModified());
        w->action("EditResetText")->trigger();
        QVERIFY(!w->isModified());
        QCOMPARE(f.documents()[0].Text, e->GetText());
        QCOMPARE(f.documents()[0].PageCount, 2);
        QCOMPARE(f.totalPageCount(), 3);
        QCOMPARE(f.pageList()->pages().size(), std::size_t(3));
        QVERIFY(m_messages.size() == 1); // nothing asked or refused
    }

    void afterReorderItReachesItsOwnDocument() {
        TFormFolioset f(QString{});
        addDocuments(
            f, {{"甲", sj("甲の文\r\n")}, {"乙", sj("乙の文\r\n")}, {"丙", sj("丙の文\r\n")}});
        TFormEdit* w = f.editWindow();
        QVERIFY(w->ShowEdit(1));
        TSEdit* e = w->editor();
        // 乙 goes to the top of the list while it is edited.
        Q_EMIT f.pageList()->documentDropped(1, 0);
        QCOMPARE(f.documents()[0].Title, sj("乙"));
        QCOMPARE(w->documentIndex(), 0);
        f.selectPage(2); // the main window moves on to 丙
        QCOMPARE(f.currentDocument(), 2);
        e->SetSelStart(0);
        e->AddInput(sj("直した"));
        QVERIFY(w->ResetDataTextExecute());
        QCOMPARE(byTitle(f, "乙").Text, sj("直した乙の文\r\n"));
        QCOMPARE(byTitle(f, "甲").Text, sj("甲の文\r\n"));

        // Its neighbours are those of the list as it is now.
        QVERIFY(!w->PrevDataExecute());
        QVERIFY(w->NextDataExecute());
        QCOMPARE(e->GetText(), sj("甲の文\r\n"));
        QVERIFY(w->NextDataExecute());
        QVERIFY(!w->NextDataExecute());
        QCOMPARE(e->GetText(), sj("丙の文\r\n"));
        QVERIFY(m_messages.isEmpty());
    }

    void writeBackToADeletedDocumentIsRefused() {
        TFormFolioset f(QString{});
        addDocuments(f, {{"甲", sj("甲の文\r\n")}, {"乙", sj("乙の文\r\n")}});
        f.selectPage(0);
        f.TextEditExecute();
        TFormEdit* w = f.editWindow();
        TSEdit* e = w->editor();
        QCOMPARE(e->GetText(), sj("甲の文\r\n"));
        f.DeleteDataExecute(); // the first document: no current one is left
        QCOMPARE(w->documentIndex(), -1);
        e->SetSelStart(0);
        e->AddInput(sj("消えた"));
        QVERIFY(!w->ResetDataTextExecute());
        QCOMPARE(m_messages, QStringList{QStringLiteral(
                                 "編集中のデータは削除されています.\r\nデータテキストを再設定"
                                 "できません.")});
        QCOMPARE(f.documents().size(), std::size_t(1));
        QCOMPARE(f.documents()[0].Text, sj("乙の文\r\n"));
        QVERIFY(w->isModified());

        // Opening again takes the remaining document, after asking.
        m_messages.clear();
        m_answer = platform::Answer::No;
        f.TextEditExecute();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(w->documentIndex(), 0);
        QCOMPARE(e->GetText(), sj("乙の文\r\n"));
    }

    void anEditedTitleLineStaysWhenTheTitleGoes() {
        TFormFolioset f(QString{});
        addDocuments(f, {{"甲", sj("本文\r\n")}});
        f.sheetLayout().ApplyTitlePrinting(true);
        TFormEdit* w = f.editWindow();
        QVERIFY(w->ShowEdit(0));
        TSEdit* e = w->editor();
        QCOMPARE(e->GetText(), sj("甲\r\n\r\n本文\r\n"));
        e->SetSelStart(0);
        e->AddInput(sj("新"));
        QVERIFY(w->ResetDataTextExecute());
        f.sheetLayout().ApplyTitlePrinting(false);
        QCOMPARE(f.documents()[0].Text, sj("新甲\r\n\r\n本文\r\n"));
    }

    void leavingUnsavedEditsAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cancel stays") << int(platform::Answer::Cancel) << false << "甲の文";
        QTest::newRow("no drops the edits") << int(platform::Answer::No) << true << "甲の文";
        QTest::newRow("yes writes back") << int(platform::Answer::Yes) << true << "新甲の文";
    }
    void leavingUnsavedEditsAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        TFormFolioset f(QString{});
        addDocuments(f, {{"甲", sj("甲の文\r\n")}, {"乙", sj("乙の文\r\n")}});
        TFormEdit* w = f.editWindow();
        QVERIFY(w->ShowEdit(0));
        TSEdit* e = w->editor();
        e->SetSelStart(0);
        e->AddInput(sj("新"));
        m_answer = static_cast<platform::Answer>(answer);

        // Moving on asks; staying keeps the edits where they are.
        QCOMPARE(w->NextDataExecute(), closed);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0], QStringLiteral("編集内容がデータに再設定されていません.\r\n"
                                               "再設定しますか？"));
        QCOMPARE(byTitle(f, "甲").Text, sj(stored.toUtf8().constData()) + "\r\n");
        if (!closed) {
            QCOMPARE(e->GetText(), sj("新甲の文\r\n"));
            // Closing asks the same, and so does closing the main window.
            w->action("EditClose")->trigger();
            QVERIFY(w->isVisible());
            QVERIFY(!f.close());
            QCOMPARE(m_messages.size(), 3);
            QVERIFY(w->isVisible());
            QCOMPARE(e->GetText(), sj("新甲の文\r\n"));
        } else {
            QCOMPARE(e->GetText(), sj("乙の文\r\n"));
            // The document now shown is unchanged: closing asks nothing.
            QVERIFY(w->close());
            QCOMPARE(m_messages.size(), 1);
        }
    }

    void crossingSearchUsesTheEditorsAnnotations() {
        TFormFolioset f(QString{});
        const int n = f.sheetLayout().Eng.GetCharacterNumber();
        const int perPage = linesPerPage(f);
        // Enough lines above that scrolling shows; the crossing paragraph
        // after them holds three lines.
        std::string text;
        for (int i = 0; i < perPage * 2; ++i)
            text += sj("上\r\n");
        const int par = perPage * 2;
        text += repeat("あ", n * 4) + "\r\n";
        addDocuments(f, {{"甲", text}});
        QCOMPARE(f.documents()[0].RubyCount, 0);
        TFormEdit* w = f.editWindow();
        QVERIFY(w->ShowEdit(0));
        TSEdit* e = w->editor();

        QString caption, prompt;
        platform::setInputAnswerer([&](const QString& c, const QString& p, QString* t) {
            caption = c, prompt = p, *t = QStringLiteral("るび");
            return true;
        });
        // Two annotations each over a line end, and one that begins just
        // after a line end (the editor places it at that end).
        for (int first : {n - 1, 2 * n, 3 * n - 1}) {
            e->SelectPStr(par, first * 2, first * 2 + 4);
            QVERIFY(w->RubyOnExecute());
        }
        QCOMPARE(caption, QStringLiteral("ルビ"));
        QCOMPARE(prompt, QStringLiteral("ルビとなる文字を入力してください."));
        QCOMPARE(e->GetRubyCount(), 3);

        e->SetFirstLine(0);
        QVERIFY(w->action("EditRubyCross")->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(w->RubyCrossCheckExecute());
        QCOMPARE(e->GetFirstLine(), par - 1);
        QVERIFY(w->RubyCrossCheckExecute());
        QCOMPARE(e->GetFirstLine(), par + 1);
        QVERIFY(!w->RubyCrossCheckExecute());
        QCOMPARE(e->GetFirstLine(), par + 1);

        // Taken off again, the first one is no longer found.
        m_answer = platform::Answer::Ok;
        e->SelectPStr(par, (n - 1) * 2, (n - 1) * 2 + 2);
        QVERIFY(w->RubyOffExecute());
        QCOMPARE(e->GetRubyCount(), 2);
        e->SetFirstLine(0);
        QVERIFY(w->RubyCrossCheckExecute());
        QCOMPARE(e->GetFirstLine(), par + 1);
    }

    void verticalSwitchesTheEditorAndKeepsTheLineLength() {
        TFormFolioset f(QString{});
        addDocuments(f, {{"甲", repeat("あ", 50) + "\r\n"}});
        TFormEdit* w = f.editWindow();
        QVERIFY(w->ShowEdit(0));
        TSEdit* e = w->editor();
        const bool vertical = e->GetVerticalEdit();
        const int along = e->GetArea(vertical);
        QCOMPARE(along, f.sheetLayout().Eng.LineLength());
        QCOMPARE(w->action("EditVertical")->isChecked(), vertical);
        w->action("EditVertical")->trigger();
        QCOMPARE(e->GetVerticalEdit(), !vertical);
        QCOMPARE(w->action("EditVertical")->isChecked(), !vertical);
        QCOMPARE(e->GetArea(!vertical), along);
        // A wider (taller) client along the lines shrinks back to the editor.
        const QSize before = w->size();
        w->resize(before + QSize(200, 200));
        QCOMPARE(e->GetArea(!vertical), along);
        if (!vertical)
            QCOMPARE(w->height(), before.height());
        else
            QCOMPARE(w->width(), before.width());
    }
};

QTEST_MAIN(TFormEditTest)
#include "TFormEditTest.moc"
