// Folioset and Lexoscope start with their titles and take their command lines.
#include "TestCorpus.h"
#include "analyzer/TFormLexoscope.h"
#include "controls/TSEdit.h"
#include "platform/Messages.h"
#include "print/TFormFolioset.h"

#include <QFile>
#include <QtTest>

class ProgramsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foliosetTakesTheRestOfItsCommandLine() {
        // A path with blanks arrives as several arguments: they are one path.
        const QStringList args = {"Folioset", "/home/a/My", "Docs/Temp/ZPreData.dat"};
        QCOMPARE(print::handOffArgument(args), QStringLiteral("/home/a/My Docs/Temp/ZPreData.dat"));
        QCOMPARE(print::handOffArgument({"Folioset"}), QString());
        // The job is not there: the window says so once and starts empty.
        QStringList messages;
        platform::setAnswerer([&messages](const platform::Message& m) {
            messages << m.text;
            return platform::Answer::Ok;
        });
        print::TFormFolioset form(print::handOffArgument(args));
        platform::setAnswerer({});
        QCOMPARE(messages, QStringList{"印刷の準備ができていません."});
        QCOMPARE(form.windowTitle(), QStringLiteral("FoliosetZ"));
        QCOMPARE(form.handOffArgument(), QStringLiteral("/home/a/My Docs/Temp/ZPreData.dat"));
    }

    void lexoscopeLoadsItsInputFile() {
        const QString path = QString::fromStdString(testcorpus::fixture("sample.txt").string());
        analyzer::TFormMain form(path);
        QCOMPARE(form.windowTitle(), QStringLiteral("文章解析"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray::fromStdString(form.textPane()->GetText()), f.readAll());

        analyzer::TFormMain empty(QStringLiteral("/nonexistent/Lexoscope.dat"));
        QCOMPARE(empty.textPane()->GetText(), std::string("\r\n")); // starts empty
    }
};

QTEST_MAIN(ProgramsTest)
#include "ProgramsTest.moc"
