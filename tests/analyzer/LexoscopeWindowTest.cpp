// Lexoscope's window, its graph and the hand-off from Qyreth.
#include "analyzer/BarGraph.h"
#include "analyzer/LexoscopeHandOff.h"
#include "analyzer/TFormLexoscope.h"
#include "controls/TSEdit.h"
#include "platform/Cp932.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace analyzer;

namespace {

// Same UTF-8 to CP932 conversion as the analyzer tests use, for file contents and expected pane
// text.
std::string sjis(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

// The image is filled red first, so any pixel paintGraph does not paint stays red and shows up in
// a comparison.
QImage paint(const std::vector<std::int32_t>& values, const GraphStyle& style, QSize area) {
    QImage image(area, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    paintGraph(painter, values, style, area, QRect(QPoint(0, 0), area));
    return image;
}

// Writes the bytes raw. A failed open makes QVERIFY return from this helper only.
void writeFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

// m_home serves as QYRETH_HOME for the whole run. m_told collects the text of every message shown.
class LexoscopeWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_told;

private Q_SLOTS:
    void initTestCase() {
        qputenv("QYRETH_HOME", m_home.path().toLocal8Bit());
        platform::ProgramFolder::resetForTesting();
        // Every message is answered Ok with no box, and its text is recorded, so a test can count
        // the refusals it causes.
        platform::setAnswerer([this](const platform::Message& m) {
            m_told << m.text;
            return platform::Answer::Ok;
        });
    }

    void graphDrawsThreeBarsInBothDirections() {
        const std::vector<std::int32_t> values = {1, 2, 3};
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), lime = qRgb(0, 255, 0);
        // Horizontal: bar i at y = 5 i from x = 21 for value × 10 pixels.
        QImage h = paint(values, {5, 10, false}, QSize(200, 15));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(h.pixel(21, 5 * i), white);
            QCOMPARE(h.pixel(21 + 10 * (i + 1), 5 * i), white);
            QCOMPARE(h.pixel(22 + 10 * (i + 1), 5 * i), black);
        }
        QCOMPARE(h.pixel(20, 7), lime);
        QCOMPARE(h.pixel(150, 2), black);
        // Vertical: bar i at x = width - 1 - 5 i, rising from 21 above the bottom.
        QImage v = paint(values, {5, 10, true}, QSize(15, 100));
        for (int i = 0; i < 3; ++i) {
            const int x = 14 - 5 * i;
            QCOMPARE(v.pixel(x, 79), white);
            QCOMPARE(v.pixel(x, 79 - 10 * (i + 1)), white);
            QCOMPARE(v.pixel(x, 78 - 10 * (i + 1)), black);
        }
        QCOMPARE(v.pixel(7, 80), lime);
        // A huge value is clipped, not overflowed into a negative length.
        QImage big =
            paint({std::numeric_limits<std::int32_t>::max()}, {5, 100, false}, QSize(100, 5));
        QCOMPARE(big.pixel(99, 0), white);
    }

    void graphSavesAsPngAndSvg() {
        QTemporaryDir dir;
        QString reason;
        const std::vector<std::int32_t> values = {1, 2, 3};
        const QString png = dir.filePath(QStringLiteral("g.png"));
        const QString svg = dir.filePath(QStringLiteral("g.svg"));
        // The file extension picks the format. The PNG must be exactly graphExtent in size, and
        // bar 0 (value 1) is white at x = 31, its last pixel.
        QVERIFY(saveGraph(png, values, {5, 10, false}, &reason));
        QVERIFY(saveGraph(svg, values, {5, 10, true}, &reason));
        QImage image(png);
        QCOMPARE(image.size(), graphExtent(values, {5, 10, false}));
        QCOMPARE(image.pixel(31, 0), qRgb(255, 255, 255));
        QFile f(svg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<svg"));
        // Too large for PNG: refused, pointing to SVG, nothing written.
        const QString huge = dir.filePath(QStringLiteral("huge.png"));
        // 7000 bars at gap 5 need 35000 pixels. The PNG is refused with a reason naming SVG and no
        // file, while the same values save as SVG.
        QVERIFY(!saveGraph(huge, std::vector<std::int32_t>(7000, 1), {5, 10, false}, &reason));
        QVERIFY(reason.contains(QStringLiteral("SVG")));
        QVERIFY(!QFile::exists(huge));
        QVERIFY(saveGraph(dir.filePath(QStringLiteral("huge.svg")),
                          std::vector<std::int32_t>(7000, 1), {5, 10, false}, &reason));
    }

    void statisticsShowGraphTableAndAverage() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        // Three paragraphs holding 2, 3 and 2 sentences, which gives the graph values below and
        // the average of 2.
        writeFile(path, sjis("本当!!嘘。\r\nはい！いいえ？そう。\r\n「あ」と「い、う」\r\n"));
        TFormMain form(path);
        QVERIFY(QFile::exists(path)); // a file the user named stays
        form.CountUnitExecute();      // sentences per paragraph
        QCOMPARE(form.statusText(), QStringLiteral("平均値：2個／パラグラフ"));
        QCOMPARE(form.unitCountText(), QStringLiteral("3"));
        QCOMPARE(form.graph()->values(), (std::vector<std::int32_t>{2, 3, 2}));
        QCOMPARE(form.table()->model()->rowCount(), 3);

        auto* choices = form.findChild<QButtonGroup*>();
        choices->button(7)->setChecked(true); // commas per passage
        form.CountUnitExecute();
        QCOMPARE(form.graph()->values(), (std::vector<std::int32_t>{0, 1}));
        QCOMPARE(form.statusText(), QStringLiteral("平均値：0個／指定条件"));
        // Byte offsets: the first paragraph and its CRLF take 12 bytes, the second 20 + 2, so the
        // third starts at 34. 「 34, あ 36, 」 38, と 40, 「 42, so い starts at 44, and "い、う" spans 6
        // bytes without its brackets.
        form.SelectUnit(1); // "い、う"
        QCOMPARE(form.textPane()->GetSelStart(), 44);
        QCOMPARE(form.textPane()->GetSelLength(), 6);

        // Base pages that are not numbers from 1 to 999 count as 20.
        auto* chars = form.findChild<QLineEdit*>(QStringLiteral("BaseChars"));
        auto* linesBox = form.findChild<QLineEdit*>(QStringLiteral("BaseLines"));
        chars->setText(QStringLiteral("0"));
        linesBox->setText(QStringLiteral("abc"));
        form.findChild<QLineEdit*>(QStringLiteral("PageWord"))->setText(QStringLiteral("。"));
        // The text holds 。 twice, and at 20 × 20 both fall on one page, hence an average of 2.
        form.CountPageExecute();
        QCOMPARE(chars->text(), QStringLiteral("20"));
        QCOMPARE(linesBox->text(), QStringLiteral("20"));
        QCOMPARE(form.statusText(), QStringLiteral("平均値：2個／ページ"));

        // An invalid pattern is refused and the last result stays.
        form.findChild<QRadioButton*>(QStringLiteral("PageRegexMode"))->setChecked(true);
        form.findChild<QLineEdit*>(QStringLiteral("PagePattern"))->setText(QStringLiteral("/(/k"));
        m_told.clear();
        form.CountPageExecute();
        // Exactly one message for the refused pattern, while the graph still shows the last page
        // result.
        QCOMPARE(m_told.size(), 1);
        QCOMPARE(form.statusText(), QStringLiteral("平均値：2個／ページ"));
        QCOMPARE(form.graph()->values(), (std::vector<std::int32_t>{2}));

        // Extraction fills its pane.
        form.findChild<QLineEdit*>(QStringLiteral("ExtractStart"))
            ->setText(QStringLiteral("/「/k"));
        form.findChild<QLineEdit*>(QStringLiteral("ExtractEnd"))->setText(QStringLiteral("/」/k"));
        form.ExtractExecute();
        QCOMPARE(form.statusText(), QStringLiteral("抽出：2個"));
        // Each extracted passage is followed by CRLF in the pane.
        QCOMPARE(form.extractPane()->GetText(), sjis("「あ」\r\n「い、う」\r\n"));

        // Vertical writing reaches both panes and the graph; gap and scale at once.
        form.findChild<QRadioButton*>(QStringLiteral("Vertical"))->setChecked(true);
        QVERIFY(form.textPane()->GetVerticalEdit());
        QVERIFY(form.extractPane()->GetVerticalEdit());
        QVERIFY(form.graph()->style().vertical);
        form.findChild<QSpinBox*>(QStringLiteral("BarGap"))->setValue(7);
        QCOMPARE(form.graph()->style().gap, 7);
        // The size list runs from 8pt; the choice reaches both panes.
        form.findChild<QComboBox*>(QStringLiteral("FontSize"))->setCurrentIndex(12);
        QCOMPARE(form.textPane()->font().pointSize(), 20);
        QCOMPARE(form.extractPane()->font().pointSize(), 20);
    }

    void handOffStartsTheAnalyzerWithItsOwnFile() {
        QTemporaryDir dir;
        const QString stub = dir.filePath(QStringLiteral("Lexoscope"));
        // The stub copies its first argument to got-<name> next to itself and appends its argument
        // count to argc, so each start leaves a record.
        writeFile(stub, "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "cp \"$1\" \"$d/got-$(basename \"$1\")\"\n"
                        "echo $# >> \"$d/argc\"\n");
        QFile::setPermissions(stub, QFile::permissions(stub) | QFileDevice::ExeOwner);
        QString message;
        const std::string text = sjis("あい\r\nう\r\n");
        // Two quick starts must hand over two differently named files, each with exactly one
        // argument. QTRY waits because the starts return before the stub has run. An argc of 4
        // bytes is "1\n1\n".
        QVERIFY(startAnalyzer(stub, text, &message));
        QVERIFY(startAnalyzer(stub, text, &message)); // a quick second start
        QTRY_COMPARE(QDir(dir.path()).entryList({QStringLiteral("got-*")}).size(), 2);
        QTRY_COMPARE(QFile(dir.filePath(QStringLiteral("argc"))).size(), 4);
        QFile argc(dir.filePath(QStringLiteral("argc")));
        QVERIFY(argc.open(QIODevice::ReadOnly));
        QCOMPARE(argc.readAll(), QByteArray("1\n1\n"));
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("got-*")})) {
            QFile got(dir.filePath(name));
            QVERIFY(got.open(QIODevice::ReadOnly));
            // Each copy must hold the handed text byte for byte.
            QCOMPARE(got.readAll(), QByteArray::fromHex("82a082a20d0a82a40d0a"));
        }

        // A missing analyzer names the path tried.
        const QString missing = dir.filePath(QStringLiteral("none/Lexoscope"));
        QVERIFY(!startAnalyzer(missing, text, &message));
        QCOMPARE(message,
                 QStringLiteral("エラー:Lexoscope.exeがこのパスには存在しません.\r\n") + missing);

        // Leftovers of copies no longer running go; a running copy's file stays.
        const QString stale = handOffFolder() + QStringLiteral("Lexoscope-999999999-1.dat");
        const QString own =
            handOffFolder() +
            QStringLiteral("Lexoscope-%1-99.dat").arg(QCoreApplication::applicationPid());
        writeFile(stale, "x");
        writeFile(own, "x");
        removeStaleHandOffs();
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(own));
        QFile::remove(own);
        // A file of the same name elsewhere is the user's, never removed.
        const QString users = dir.filePath(QStringLiteral("Lexoscope-1-1.dat"));
        writeFile(users, text);
        // The same name outside handOffFolder is not treated as a hand-off file.
        QVERIFY(!isHandOffFile(users));

        // The analyzer loads a hand-off file and removes it.
        const QString handed = writeHandOff(text, &message);
        QVERIFY(isHandOffFile(handed));
        TFormMain form(handed);
        QCOMPARE(form.textPane()->GetText(), text);
        QVERIFY(!QFile::exists(handed));
    }
};

QTEST_MAIN(LexoscopeWindowTest)
#include "LexoscopeWindowTest.moc"
