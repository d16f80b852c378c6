// Vertical glyphs with IPA Mincho: which characters take a vertical form,
// where their ink lands in the cell, and that a column drawn in one batch
// equals the same cells drawn one by one.
//
// With QYRETH_SCREENSHOTS=<folder> the sample column is also saved there
// as vertical-column.png, for a person to look at.

#include "controls/VerticalGlyphs.h"
#include "controls/edit/CharWidths.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

constexpr int kPixelSize = 32;

QFont testFont() {
    QFont f = platform::fontForFace(platform::kDefaultMincho);
    f.setPixelSize(kPixelSize);
    return f;
}

// Where a character's ink has to be in its cell.
enum class Place {
    UpperRight, // 、。 in a column
    LowerHalf,  // opening brackets: they open downwards, ahead of the text
    UpperHalf,  // closing brackets
    TallBar,    // ー in a column, a turned hyphen
    Centred,    // an ordinary ideograph
};

// Bounding box of the dark pixels of img.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage blank(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

class VerticalGlyphsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shapes_data();
    void shapes();
    void inkPlacement_data();
    void inkPlacement();
    void columnInOneBatch();
};

void VerticalGlyphsTest::shapes_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<bool>("verticalForm");
    for (const char* s : {"、", "。", "「", "」", "ー", "～", "（", "）", "ぁ", "っ"})
        QTest::newRow(s) << QString::fromUtf8(s) << false << true;
    for (const char* s : {"漢", "あ", "ア"})
        QTest::newRow(s) << QString::fromUtf8(s) << false << false;
    for (const char* s : {"A", "-", "ｱ"})
        QTest::newRow(s) << QString::fromUtf8(s) << true << false;
}

// The vertical glyph differs from the horizontal one exactly for the
// characters with a vertical form; an upright full-width character advances
// one em down the column, a turned one its horizontal advance.
void VerticalGlyphsTest::shapes() {
    QFETCH(QString, ch);
    QFETCH(bool, rotated);
    QFETCH(bool, verticalForm);
    const VerticalGlyphs vg(testFont());
    QVERIFY(vg.rawFont().isValid());
    QVERIFY2(vg.rawFont().familyName().contains(QStringLiteral("ipa"), Qt::CaseInsensitive),
             qPrintable(vg.rawFont().familyName()));

    const char32_t c = ch.toUcs4().at(0);
    const VerticalGlyphs::Glyph& g = vg.glyph(c);
    const QList<quint32> horizontal = vg.rawFont().glyphIndexesForString(ch);
    QCOMPARE(horizontal.size(), 1);
    QVERIFY(horizontal[0] != 0);
    QVERIFY(!g.fallback);
    QCOMPARE(g.orientation,
             rotated ? VerticalGlyphs::Orientation::Rotated : VerticalGlyphs::Orientation::Upright);
    QCOMPARE(g.index != horizontal[0], verticalForm);
    if (rotated) {
        const qreal width = vg.rawFont().advancesForGlyphIndexes(horizontal).at(0).x();
        QCOMPARE(vg.advance(c), qRound(width));
    } else {
        QCOMPARE(vg.advance(c), kPixelSize);
    }
    QCOMPARE(&vg.glyph(c), &g); // shaped once, then cached
}

void VerticalGlyphsTest::inkPlacement_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<Place>("place");
    QTest::newRow("、") << QStringLiteral("、") << Place::UpperRight;
    QTest::newRow("。") << QStringLiteral("。") << Place::UpperRight;
    QTest::newRow("「") << QStringLiteral("「") << Place::LowerHalf;
    QTest::newRow("（") << QStringLiteral("（") << Place::LowerHalf;
    QTest::newRow("」") << QStringLiteral("」") << Place::UpperHalf;
    QTest::newRow("）") << QStringLiteral("）") << Place::UpperHalf;
    QTest::newRow("ー") << QStringLiteral("ー") << Place::TallBar;
    QTest::newRow("-") << QStringLiteral("-") << Place::TallBar;
    QTest::newRow("漢") << QStringLiteral("漢") << Place::Centred;
}

// One character drawn alone in its cell: its ink must sit where a Japanese
// book puts it.
void VerticalGlyphsTest::inkPlacement() {
    QFETCH(QString, ch);
    QFETCH(Place, place);
    const VerticalGlyphs vg(testFont());
    const char32_t c = ch.toUcs4().at(0);
    const QRect cell(QPoint(20, 20), QSize(vg.columnWidth(), vg.advance(c)));
    QImage img = blank(cell.size() + QSize(40, 40));
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        vg.drawChar(p, cell.topLeft(), c);
    }
    const QRect ink = inkBox(img);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(cell.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the cell")
                                                .arg(ink.x())
                                                .arg(ink.y())
                                                .arg(ink.width())
                                                .arg(ink.height())));
    const QPointF mid = QRectF(cell).center();
    const QPointF inkMid = QRectF(ink).center();
    switch (place) {
    case Place::UpperRight:
        QVERIFY(ink.left() > mid.x());
        QVERIFY(ink.bottom() < mid.y());
        break;
    case Place::LowerHalf:
        QVERIFY(ink.top() > mid.y() - 2);
        QVERIFY(ink.width() > 2 * ink.height());
        break;
    case Place::UpperHalf:
        QVERIFY(ink.bottom() < mid.y() + 2);
        QVERIFY(ink.width() > 2 * ink.height());
        break;
    case Place::TallBar:
        QVERIFY(ink.height() > 3 * ink.width());
        break;
    case Place::Centred:
        QVERIFY(qAbs(inkMid.x() - mid.x()) < kPixelSize / 8.0);
        QVERIFY(qAbs(inkMid.y() - mid.y()) < kPixelSize / 8.0);
        break;
    }
}

// drawColumn puts every glyph where drawChar puts it in that cell, and the
// column is exactly as long as the line breaker measures the stored text
// with advance() and the same character spacing.
void VerticalGlyphsTest::columnInOneBatch() {
    const VerticalGlyphs vg(testFont());
    const std::u32string text = U"「吾輩は猫である。」ー～（テスト）、ぁっ AB12ｱｲ漢";
    constexpr int kExtra = 2;
    CharWidths widths([&vg](char32_t c) { return vg.advance(c); });
    widths.SetExtra(kExtra);
    const int height = widths.width(platform::toCp932(QString::fromStdU32String(text)));
    const QPointF top(10, 10);
    const QSize size(vg.columnWidth() + 20, height + 20);

    QImage batch = blank(size);
    QImage single = blank(size);
    {
        QPainter p(&batch);
        p.setPen(Qt::black);
        QCOMPARE(vg.drawColumn(p, top, text, kExtra), top.y() + height);
    }
    {
        QPainter p(&single);
        p.setPen(Qt::black);
        QPointF cell = top;
        for (const char32_t c : text) {
            vg.drawChar(p, cell, c);
            cell.ry() += vg.advance(c) + kExtra;
        }
    }
    const QByteArray dir = qgetenv("QYRETH_SCREENSHOTS");
    if (!dir.isEmpty())
        QVERIFY(batch.save(QString::fromLocal8Bit(dir) + QStringLiteral("/vertical-column.png")));
    QVERIFY(!inkBox(batch).isEmpty());
    QCOMPARE(batch, single);
}

QTEST_MAIN(VerticalGlyphsTest)
#include "VerticalGlyphsTest.moc"
