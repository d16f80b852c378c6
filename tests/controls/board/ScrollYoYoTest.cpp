/*
 * Qt Test cases for TScrollYoYo, a small control. A click arms or disarms it and gives it focus.
 * While armed, the mouse leaving the control starts a timer that reports, through OnStateChange, a
 * signed state that grows with the cursor's distance outside. Re-entering, a mouse release or
 * losing focus stops the run and reports 0. A data-driven test pins the free function
 * ScrollYoYoState on a fixed rectangle. The other tests use a 30 x 30 control and check its
 * painted signs by grabbing pixels.
 */
#include "controls/board/ScrollYoYo.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class ScrollYoYoTest : public QObject {
    Q_OBJECT

private:
    // An armed, shown 30 x 30 control with the focus.
    struct Fixture {
        QWidget window;
        TScrollYoYo* yoyo = new TScrollYoYo(&window);
        QList<int> states;
        Fixture() {
            window.resize(200, 200);
            yoyo->setGeometry(80, 80, 30, 30);
            window.show();
            // OnStateChange passes the state by reference; the fixture appends each reported value
            // to states in order.
            QObject::connect(yoyo, &TScrollYoYo::OnStateChange, yoyo,
                             [this](int& s) { states.append(s); });
        }
        // Clicking the centre toggles: the first click arms and a second one disarms.
        void arm() { QTest::mouseClick(yoyo, Qt::LeftButton, {}, QPoint(15, 15)); }
        void leave() {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(yoyo, &e);
        }
        void enter() {
            QEnterEvent e(QPointF(15, 15), QPointF(15, 15), yoyo->mapToGlobal(QPointF(15, 15)));
            QApplication::sendEvent(yoyo, &e);
        }
    };

    // Masks off alpha so pixels compare as plain 0xRRGGBB.
    static QRgb at(QWidget* w, int x, int y) { return w->grab().toImage().pixel(x, y) & 0xFFFFFF; }

private Q_SLOTS:
    void stateGrowsWithTheDistance_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<int>("state");
        // The control: top-left (100, 200), 30 wide, 20 high; StateBase 7.
        QTest::newRow("1 above") << int(sbVertical) << QPoint(0, 199) << -1;
        QTest::newRow("6 above") << int(sbVertical) << QPoint(0, 194) << -1;
        QTest::newRow("7 above") << int(sbVertical) << QPoint(0, 193) << -2;
        QTest::newRow("13 above") << int(sbVertical) << QPoint(0, 187) << -2;
        QTest::newRow("14 above") << int(sbVertical) << QPoint(0, 186) << -3;
        QTest::newRow("top row") << int(sbVertical) << QPoint(0, 200) << 0;
        QTest::newRow("bottom row") << int(sbVertical) << QPoint(0, 219) << 0;
        QTest::newRow("first row below") << int(sbVertical) << QPoint(0, 220) << 1;
        QTest::newRow("7th row below") << int(sbVertical) << QPoint(0, 226) << 1;
        QTest::newRow("8th row below") << int(sbVertical) << QPoint(0, 227) << 2;
        QTest::newRow("10 below the bottom edge") << int(sbVertical) << QPoint(0, 229) << 2;
        // Horizontally the signs flip: left of x 100 is positive, right is negative. Column 130
        // still gives 0 and 131 gives -1.
        QTest::newRow("1 left") << int(sbHorizontal) << QPoint(99, 0) << 1;
        QTest::newRow("7 left") << int(sbHorizontal) << QPoint(93, 0) << 2;
        QTest::newRow("over") << int(sbHorizontal) << QPoint(100, 500) << 0;
        QTest::newRow("first column right") << int(sbHorizontal) << QPoint(130, 0) << 0;
        QTest::newRow("2 right") << int(sbHorizontal) << QPoint(131, 0) << -1;
        QTest::newRow("8 right") << int(sbHorizontal) << QPoint(137, 0) << -2;
    }
    void stateGrowsWithTheDistance() {
        QFETCH(int, orientation);
        QFETCH(QPoint, mouse);
        QFETCH(int, state);
        QCOMPARE(
            ScrollYoYoState(TScrollBarKind(orientation), mouse, QPoint(100, 200), QSize(30, 20), 7),
            state);
    }

    void clicksArmAndDisarmWithTheirSigns() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        TScrollYoYo* y = f.yoyo;
        QCOMPARE(at(y, 15, 15), 0x000000u); // disarmed: a black square
        QSignalSpy clicks(y, &TScrollYoYo::OnClick);
        f.arm();
        QVERIFY(y->GetArmed());
        QVERIFY(y->hasFocus());
        // When armed, the control shows a pause sign. At x 15 the stripe between the bars shows
        // the background, x 7 hits a bar, x 2 is margin and x 0 is the frame.
        const QRgb background = y->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
        QCOMPARE(at(y, 15, 15), background); // the pause sign's stripe
        QCOMPARE(at(y, 7, 15), 0x000000u);
        QCOMPARE(at(y, 2, 15), background); // the margin
        QCOMPARE(at(y, 0, 15), 0x000000u);  // the frame
        f.arm();
        QVERIFY(!y->GetArmed());
        QCOMPARE(at(y, 15, 15), 0x000000u);
        QCOMPARE(clicks.count(), 2);
        // A disarmed control does not start when the mouse leaves.
        f.leave();
        QVERIFY(!y->GetRunning());
    }

    void runsWhileTheMouseIsAwayAndStopsWhenItComesBack() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        TScrollYoYo* y = f.yoyo;
        f.arm();
        f.leave();
        QVERIFY(y->GetRunning());
        // Starting a run reports state 0 once, at once.
        QCOMPARE(f.states, QList<int>{0});
        // 10 pixels below the bottom edge.
        QCursor::setPos(y->mapToGlobal(QPoint(15, 29 + 10)));
        QTRY_VERIFY(f.states.size() >= 3);
        QCOMPARE(f.states.at(1), 2);
        QCOMPARE(f.states.at(2), 2);
        y->grab().save(QDir::tempPath() + QStringLiteral("/scrollyoyo-down.png"));
        QCOMPARE(at(y, 15, 7), 0x000000u);  // a triangle pointing down: wide at the top
        QCOMPARE(at(y, 14, 21), 0x000000u); // near its tip
        QVERIFY(at(y, 7, 22) != 0x000000u);

        f.states.clear();
        f.enter();
        QVERIFY(!y->GetRunning());
        QCOMPARE(f.states, QList<int>{0});
        // 250 ms spans more than two of the default 100 ms intervals, so a timer still running
        // would have reported again.
        QTest::qWait(250);
        QCOMPARE(f.states, QList<int>{0}); // no more reports
    }

    void releaseAndFocusLossStop() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        TScrollYoYo* y = f.yoyo;
        f.arm();
        f.leave();
        QVERIFY(y->GetRunning());
        QSignalSpy ups(y, &TScrollYoYo::OnMouseUp);
        // A release stops the run even with the right button and outside the control, but the
        // control stays armed.
        QTest::mouseRelease(y, Qt::RightButton, {}, QPoint(150, -40));
        QVERIFY(!y->GetRunning());
        QVERIFY(y->GetArmed());
        QCOMPARE(ups.count(), 1);

        // Still armed, so leaving again restarts the run.
        f.leave();
        QVERIFY(y->GetRunning());
        QSignalSpy killed(y, &TScrollYoYo::OnKillFocus);
        // Focus loss stops the run, emits OnKillFocus and resets the state to 0.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(y, &out);
        QVERIFY(!y->GetRunning());
        QCOMPARE(killed.count(), 1);
        QCOMPARE(y->GetState(), 0);

        // Nonsense settings are refused.
        y->SetStateBase(0);
        y->SetInterval(-1);
        QCOMPARE(y->GetStateBase(), 7);
        QCOMPARE(y->GetInterval(), 100);
    }
};

QTEST_MAIN(ScrollYoYoTest)
#include "ScrollYoYoTest.moc"
