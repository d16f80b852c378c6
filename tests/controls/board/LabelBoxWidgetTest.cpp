#include "controls/board/LabelBox.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>
#include <vector>

class LabelBoxWidgetTest : public QObject {
    Q_OBJECT

private:
    // A shown board in a scroll area with the default label and two more:
    // A at (20, 20)-(120, 60) and B at (200, 100)-(260, 140), B selected.
    struct Fixture {
        QScrollArea area;
        TLabelBox* box = new TLabelBox;
        Fixture() {
            area.resize(400, 300);
            area.setWidget(box);
            box->CreateNewOne(platform::toCp932(QStringLiteral("序章")), 20, 20, 40, 100, 0x0000FF,
                              2);
            box->CreateNewOne(platform::toCp932(QStringLiteral("第一章")), 200, 100, 40, 60,
                              0xFF0000, 3);
            area.show();
        }
    };

    static QRgb pixel(QWidget* w, int x, int y) {
        return w->grab().toImage().pixel(x, y) & 0xFFFFFF;
    }

private Q_SLOTS:
    void dragMovesTheLabelWithHintAndGrowsTheBoard() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        TLabelBox* box = f.box;
        QCOMPARE(box->size(), QSize(260, 140));

        // The owner hears of the press before the board selects.
        int selectionSeenByOwner = -2;
        connect(box, &TLabelBox::OnMouseDown, box,
                [&] { selectionSeenByOwner = box->GetSelIndex(); });
        // The owner reads the moved flag while the mouse moves.
        bool movedSeenByOwner = false;
        connect(box, &TLabelBox::OnMouseMove, box, [&] { movedSeenByOwner = box->GetMoved(); });

        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(selectionSeenByOwner, 2);
        QCOMPARE(box->GetSelIndex(), 1);
        QVERIFY(box->HintVisible());
        QCOMPARE(box->HintText(), QStringLiteral("20,20\n120,60"));
        QVERIFY(!movedSeenByOwner);

        QTest::mouseMove(box, QPoint(100, 50));
        QTest::mouseMove(box, QPoint(330, 230));
        QVERIFY(movedSeenByOwner);
        QCOMPARE(box->HintText(), QStringLiteral("320,220\n420,260"));
        QCOMPARE(box->Board().Label(1).left, 320);
        QCOMPARE(box->size(), QSize(420, 260)); // the outline stays on the board

        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(330, 230));
        QVERIFY(!box->GetMoved());
        QVERIFY(!box->HintVisible());
        QCOMPARE(box->size(), QSize(420, 260));
        QCOMPARE(box->GetSelData_X(), 320);
        QCOMPARE(box->GetSelData_Y(), 220);
        QCOMPARE(box->GetSelData_W(), 100);
    }

    void cornerResizesAndClickWithoutMoveChangesNothing() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        TLabelBox* box = f.box;

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(210, 110));
        QVERIFY(!box->GetMoved());
        QCOMPARE(box->GetSelData_X(), 200);

        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(259, 139));
        QCOMPARE(box->Board().GetDrag(), LabelBoard::Drag::Resizing);
        QCOMPARE(box->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(box, QPoint(299, 169));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(299, 169));
        QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(box->GetSelData_X(), 200);
        QCOMPARE(box->GetSelData_W(), 100);
        QCOMPARE(box->GetSelData_H(), 70);
        QCOMPARE(box->size(), QSize(300, 170));
    }

    void lockedBoardSelectsButNeverDrags() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        TLabelBox* box = f.box;
        box->SetLocked(true);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseMove(box, QPoint(80, 80));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(80, 80));
        QCOMPARE(box->GetSelIndex(), 1);
        QCOMPARE(box->GetSelData_X(), 20);
        QVERIFY(!box->HintVisible());
        QCOMPARE(box->CreateNewOne("x", 0, 0, 5, 5, 0, 1), 1);
        QCOMPARE(box->GetCount(), 3);
    }

    void arrowKeysGoToTheOwnerAndStayThere() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QSignalSpy keys(f.box, &TLabelBox::OnKeyDown);
        f.box->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(f.box, &down);
        QVERIFY(down.isAccepted());
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(f.box, &letter);
        QVERIFY(!letter.isAccepted());
        QCOMPARE(keys.count(), 2);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Down));
    }

    void titlesStayInsideTheirCards() {
        QScrollArea area;
        auto* box = new TLabelBox;
        area.resize(400, 200);
        area.setWidget(box);
        box->SetColor(Qt::white);
        box->SetMinWidth(400); // as wide as its scroll box, as the main window makes it
        // Cards 30 pixels wide, as new items get them, 40 pixels apart, and
        // below them one card wide enough for its title.
        const QStringList titles{QStringLiteral("羅生門"), QStringLiteral("夢十夜"),
                                 QStringLiteral("注文の多い料理店")};
        for (int i = 0; i < titles.size(); ++i)
            box->CreateNewOne(platform::toCp932(titles[i]), 10 + 40 * static_cast<unsigned>(i), 10,
                              20, 30, 0xFF0000, 2);
        box->CreateNewOne(platform::toCp932(QStringLiteral("夢十夜")), 10, 60, 30, 200, 0xFF0000,
                          2);
        box->SetSelIndex(0); // the default card, out of the way
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QImage shot = box->grab().toImage();
        const QString dir = qEnvironmentVariable("QYRETH_SCREENSHOTS");
        if (!dir.isEmpty())
            shot.save(dir + QStringLiteral("/labelbox-titles.png"));

        const int charWidth = box->fontMetrics().horizontalAdvance(QStringLiteral("門"));
        QVERIFY2(charWidth * 3 + 2 > 30, "the font is too small to overflow a card");
        // Ink in columns [from, to) on the rows of a title starting at top.
        auto ink = [&](int from, int to, int top) {
            std::vector<int> columns;
            for (int x = from; x < to; ++x)
                for (int y = top; y < top + 16; ++y)
                    if (qGray(shot.pixel(x, y)) < 128) {
                        columns.push_back(x);
                        break;
                    }
            return columns;
        };
        // Nothing between the narrow cards or right of the last one: the
        // titles are cut at their cards' inner edges.
        QVERIFY(ink(41, 50, 12).empty());
        QVERIFY(ink(81, 90, 12).empty());
        QVERIFY(ink(121, 400, 12).empty());
        // Inside the frames (2 px) something of each title shows.
        for (int left : {10, 50, 90})
            QVERIFY(!ink(left + 3, left + 27, 12).empty());
        // The wide card shows its whole title.
        const std::vector<int> wide = ink(13, 207, 62);
        QVERIFY(!wide.empty());
        QVERIFY(wide.back() >= 13 + 2 * charWidth);
    }

    void drawsFramesFillAndTheInvertedSelectionFrame() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        TLabelBox* box = f.box;
        box->SetColor(Qt::white);
        const QString dir = QDir::tempPath();
        box->grab().save(dir + QStringLiteral("/labelbox-hollow.png"));

        // A (red, 2 px, unselected): frame inside its rectangle, hollow inside.
        QCOMPARE(pixel(box, 20, 40), 0xFF0000u);
        QCOMPARE(pixel(box, 21, 40), 0xFF0000u);
        QCOMPARE(pixel(box, 22, 40), 0xFFFFFFu);
        QCOMPARE(pixel(box, 19, 40), 0xFFFFFFu);
        // B (blue, 3 px, selected): blue frame, inverted white outside it.
        QCOMPARE(pixel(box, 202, 120), 0x0000FFu);
        QCOMPARE(pixel(box, 199, 120), 0x000000u);
        QCOMPARE(pixel(box, 197, 120), 0x000000u);
        QCOMPARE(pixel(box, 196, 120), 0xFFFFFFu);
        QCOMPARE(pixel(box, 197, 97), 0x000000u); // corners inverted once

        box->SetFillMode(true);
        box->grab().save(dir + QStringLiteral("/labelbox-filled.png"));
        QCOMPARE(pixel(box, 110, 55), 0xFF0000u);
        QCOMPARE(pixel(box, 250, 135), 0x0000FFu);

        // While a move is under way the label stays put and a grey outline
        // follows the mouse.
        box->SetFillMode(false);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseMove(box, QPoint(60, 140));
        box->grab().save(dir + QStringLiteral("/labelbox-drag.png"));
        QCOMPARE(pixel(box, 20, 40), 0xFF0000u);
        QCOMPARE(pixel(box, 50, 150), 0x808080u);
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(60, 140));
        QCOMPARE(pixel(box, 50, 150), 0xFF0000u);
        QCOMPARE(pixel(box, 20, 40), 0xFFFFFFu);
    }
};

QTEST_MAIN(LabelBoxWidgetTest)
#include "LabelBoxWidgetTest.moc"
