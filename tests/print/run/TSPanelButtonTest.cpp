// The panel button: clicks with and without CanDown, the pressed and the
// remembered released state, focus as mouse events, the dotted rectangle,
// and what a capture click stores.

#include "print/TSPanelButton.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using print::TSPanelButton;

// Exercises the panel button through real mouse clicks, direct setters and sent focus events,
// observing it through its signals, its getters and its frame shadow. With CanDown off a click
// only emits OnClick. With CanDown on each click toggles the pressed state, swaps in the pressed
// caption and colour, and emits OnChange before OnClick. The last two tests check the dotted
// rectangle's geometry and pixels on a rendered image, and the arithmetic capturePosition uses to
// store a position.
class TSPanelButtonTest : public QObject {
    Q_OBJECT

    static void makeCaptureButton(TSPanelButton& b) {
        // Released: caption "位置キャプチャ" on white; pressed: "キャプチャ中" on gray.
        b.resize(100, 30);
        b.SetCap(QStringLiteral("位置キャプチャ"));
        b.SetCol(Qt::white);
        b.SetDownCaption(QStringLiteral("キャプチャ中"));
        b.SetDownColor(Qt::gray);
    }

private Q_SLOTS:
    void clickWithoutCanDownOnlyClicks() {
        TSPanelButton b;
        makeCaptureButton(b);
        b.show();
        QSignalSpy change(&b, &TSPanelButton::OnChange), click(&b, &TSPanelButton::OnClick);
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(click.count(), 1);
        // Without CanDown the button never emits OnChange and stays released.
        QCOMPARE(change.count(), 0);
        QVERIFY(!b.GetDown());
        QCOMPARE(b.GetCap(), QStringLiteral("位置キャプチャ"));
        QCOMPARE(b.frameShadow(), QFrame::Raised);
    }

    void clickWithCanDownToggles() {
        TSPanelButton b;
        makeCaptureButton(b);
        b.SetCanDown(true);
        b.show();
        QStringList order;
        // Records the order of signals; OnChange passes the button itself and its new state.
        connect(&b, &TSPanelButton::OnChange, [&](TSPanelButton* s) {
            QCOMPARE(s, &b);
            order << QStringLiteral("change:%1").arg(s->GetDown());
        });
        connect(&b, &TSPanelButton::OnClick, [&] { order << QStringLiteral("click"); });

        QTest::mouseClick(&b, Qt::LeftButton);
        QVERIFY(b.GetDown());
        QCOMPARE(b.GetCap(), QStringLiteral("キャプチャ中"));
        QCOMPARE(b.GetCol(), QColor(Qt::gray));
        QCOMPARE(b.frameShadow(), QFrame::Sunken);

        QTest::mouseClick(&b, Qt::LeftButton);
        QVERIFY(!b.GetDown());
        QCOMPARE(b.GetCap(), QStringLiteral("位置キャプチャ"));
        QCOMPARE(b.GetCol(), QColor(Qt::white));
        QCOMPARE(b.frameShadow(), QFrame::Raised);
        // On each click OnChange comes before OnClick, with state 1 when pressed and 0 when
        // released.
        QCOMPARE(order, (QStringList{"change:1", "click", "change:0", "click"}));

        // A press that leaves the button before release is no click.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
        // The release point x = 500 lies outside the 100-pixel-wide button, so neither signal
        // fires and the state is kept.
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(500, 5));
        QVERIFY(!b.GetDown());
        QCOMPARE(order.size(), 4);
    }

    void sameStateChangesNothingAndReleasedCaptionIsRemembered() {
        TSPanelButton b;
        makeCaptureButton(b);
        // The button is pressed without a click, so no signals are involved.
        b.SetDown(true);
        // A caption set while pressed is shown and becomes the released one.
        b.SetCap(QStringLiteral("別名"));
        // Setting the state it already has changes neither the caption nor the frame.
        b.SetDown(true);
        QCOMPARE(b.GetCap(), QStringLiteral("別名"));
        QCOMPARE(b.frameShadow(), QFrame::Sunken);
        b.SetDown(false);
        // The caption set while pressed has become the released caption, and the released colour
        // white is restored.
        QCOMPARE(b.GetCap(), QStringLiteral("別名"));
        QCOMPARE(b.GetCol(), QColor(Qt::white));
        b.SetDown(false);
        QCOMPARE(b.GetCap(), QStringLiteral("別名"));
    }

    void focusFiresMouseEventsOnlyAsFocusTarget() {
        auto button = std::make_unique<TSPanelButton>();
        TSPanelButton* b = button.get();
        // By default the button takes no focus, so focus events would not reach it.
        QVERIFY(b->focusPolicy() == Qt::NoFocus);
        QSignalSpy enter(b, &TSPanelButton::OnMouseEnter), leave(b, &TSPanelButton::OnMouseLeave);
        b->SetFocusTarget(true);
        QVERIFY(b->focusPolicy() != Qt::NoFocus);
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        // sendEvent delivers synchronously, so the spy counts are final straight away.
        QApplication::sendEvent(b, &in);
        QApplication::sendEvent(b, &out);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 1);
        // Turning the focus target off again stops focus from being reported as mouse enter and
        // leave.
        b->SetFocusTarget(false);
        QApplication::sendEvent(b, &in);
        QApplication::sendEvent(b, &out);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 1);
    }

    void dashAngleIsInsetByTheBevels() {
        TSPanelButton b;
        b.resize(80, 30);
        b.SetBevelWidth(2);
        // With an 80×30 button and bevel width 2, the rectangle spans (7,7) to (71,21).
        QCOMPARE(b.DashAngleRect(), QRect(QPoint(7, 7), QPoint(71, 21)));
        b.DrawDashAngle(Qt::red);
        QImage shot(b.size(), QImage::Format_ARGB32);
        // A transparent background means that only pixels the button paints red are counted.
        shot.fill(Qt::transparent);
        b.render(&shot);
        // Dots on the rectangle's edges (rows 7 and 22, columns 7 and 72),
        // none anywhere else.
        int onEdges = 0, elsewhere = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) != QColor(Qt::red))
                    continue;
                // Accepts columns up to 72 and rows up to 22, one past the rectangle's right() and
                // bottom().
                const bool edge = ((y == 7 || y == 22) && x >= 7 && x <= 72) ||
                                  ((x == 7 || x == 72) && y >= 7 && y <= 22);
                ++(edge ? onEdges : elsewhere);
            }
        // The line is dotted, so only a lower bound on edge dots is checked, while any red pixel
        // off the edges fails.
        QVERIFY(onEdges > 40);
        QCOMPARE(elsewhere, 0);
    }

    void captureStoresTheUnzoomedPosition() {
        int stored = -1;
        QVERIFY(print::capturePosition(33, 50, 6.25, &stored));
        QCOMPARE(stored, 412); // trunc(33 × 2 × 6.25)
        // Every expected value fits position × 100 / zoom × factor, truncated: 33 × 1 × 6.25 =
        // 206.25 gives 206, and 7 × 10 × 1.0 gives 70.
        QVERIFY(print::capturePosition(33, 100, 6.25, &stored));
        QCOMPARE(stored, 206);
        QVERIFY(print::capturePosition(7, 10, 1.0, &stored));
        QCOMPARE(stored, 70);
        // A zoom of 0 is refused with false.
        QVERIFY(!print::capturePosition(33, 0, 6.25, &stored));
    }
};

QTEST_MAIN(TSPanelButtonTest)
#include "TSPanelButtonTest.moc"
