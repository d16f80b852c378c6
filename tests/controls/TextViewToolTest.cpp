// qy-textview's interface, as scripts use it: the printed display lines,
// the kinsoku options, the picture and the failure on a missing file.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TestCorpus.h"

class TextViewToolTest : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString out, err;
    };

    static Run run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(QY_TEXTVIEW), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The file's paragraphs, decoded.
    static QStringList paragraphs(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        QProcess iconv; // decode through the system, independent of the control
        iconv.start(QStringLiteral("iconv"), {"-f", "CP932", "-t", "UTF-8"});
        iconv.write(bytes);
        iconv.closeWriteChannel();
        iconv.waitForFinished();
        QStringList list = QString::fromUtf8(iconv.readAllStandardOutput()).split("\r\n");
        list.removeLast(); // after the final line end
        return list;
    }

    // Width in half-width cells: the IPA faces are fixed-pitch.
    static int cells(const QString& s) {
        int n = 0;
        for (QChar c : s)
            n += (c.unicode() < 0x100 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
        return n;
    }

private Q_SLOTS:
    void printsKinsokuLinesOfTheFile();
    void emptySetsNeverHang();
    void writesAPictureQuietly();
    void writesAVerticalPicture();
    void readsRubyNotation();
    void missingFileFails();

private:
    const QString textFile = QString::fromStdString(testcorpus::fixture("sample.txt").string());
};

void TextViewToolTest::printsKinsokuLinesOfTheFile() {
    const Run r = run({"--chars", "20", textFile});
    QCOMPARE(r.exitCode, 0);
    const QStringList expected = paragraphs(textFile);
    QStringList joined(expected.size());
    int lineIndex = 0, hung = 0;
    for (const QString& row : r.out.split('\n', Qt::SkipEmptyParts)) {
        // The line's text is the rest of the row: it may itself hold a TAB.
        QStringList f = row.split('\t');
        QVERIFY(f.size() >= 3);
        f = QStringList{f[0], f[1], row.section('\t', 2)};
        QCOMPARE(f[1].toInt(), lineIndex++);
        const int p = f[0].toInt();
        QVERIFY(p >= 0 && p < expected.size());
        joined[p] += f[2];
        // Twenty full-width cells, or one more for a hanging "、。」".
        if (cells(f[2]) > 40) {
            QVERIFY(cells(f[2].chopped(1)) <= 40);
            QVERIFY(QStringLiteral("、。」").contains(f[2].back()));
            ++hung;
        }
        QVERIFY(!f[2].endsWith(QStringLiteral("「")) || f[2].size() == 1);
    }
    QCOMPARE(joined, expected);
    QVERIFY(hung > 0);
}

void TextViewToolTest::emptySetsNeverHang() {
    const Run r = run({"--chars", "20", "--top", "", "--bottom", "", textFile});
    QCOMPARE(r.exitCode, 0);
    for (const QString& row : r.out.split('\n', Qt::SkipEmptyParts))
        QVERIFY(cells(row.section('\t', 2)) <= 40);
}

void TextViewToolTest::writesAPictureQuietly() {
    QTemporaryDir dir;
    const QString png = dir.filePath("out.png");
    const Run r = run({"--quiet", "--chars", "20", "--png", png, textFile});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QImage img(png);
    QVERIFY(!img.isNull());
    QVERIFY(img.width() > 20 * 16);
}

void TextViewToolTest::writesAVerticalPicture() {
    QTemporaryDir dir;
    const QString png = dir.filePath("out.png");
    const Run r = run({"--quiet", "--vertical", "--chars", "20", "--png", png, textFile});
    QCOMPARE(r.exitCode, 0);
    const QImage img(png);
    QVERIFY(!img.isNull());
    QVERIFY(img.height() > 20 * 16);
    auto dark = [&](const QRect& rect) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < 200)
                    return true;
            }
        return false;
    };
    // The first line, the title "門の前", is the rightmost column, from the
    // top margin down three cells; below it that column stays empty.
    const int right = img.width(), margin = 10, gap = 20;
    QVERIFY(!dark(QRect(0, 0, right, margin)));
    QVERIFY(dark(QRect(right - gap, margin, gap, 16)));
    QVERIFY(dark(QRect(right - gap, margin + 2 * 16, gap, 16)));
    QVERIFY(!dark(QRect(right - gap, margin + 4 * 16, gap, img.height() - margin - 4 * 16)));
}

// With --ruby the notation leaves the lines and is listed as annotations;
// without it the notation is plain text.
void TextViewToolTest::readsRubyNotation() {
    QTemporaryDir dir;
    const QString file = dir.filePath("ruby.txt");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "一<r"1>二三<r"2>にさん<r"3>四" in CP932
    f.write(QByteArray::fromHex("88ea") + "<r\"1>" + QByteArray::fromHex("93f18e4f") + "<r\"2>" +
            QByteArray::fromHex("82c982b382f1") + "<r\"3>" + QByteArray::fromHex("8e6c") + "\r\n");
    f.close();
    const Run r = run({"--ruby", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("0\t0\t一二三四\nruby\t0\t2\t6\tにさん\n"));
    const Run plain = run({file});
    QCOMPARE(plain.out, QStringLiteral("0\t0\t一<r\"1>二三<r\"2>にさん<r\"3>四\n"));
}

void TextViewToolTest::missingFileFails() {
    const Run r = run({QDir::temp().filePath("no-such-file-here.txt")});
    QVERIFY(r.exitCode != 0);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TextViewToolTest)
#include "TextViewToolTest.moc"
