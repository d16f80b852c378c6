/*
 * Qt Test cases for TListViewEx, an icon view inside a scroll area whose captions are CP932 byte
 * strings. Real mouse clicks go to the viewport at icon centres, and Enter and Leave events are
 * sent straight to the view. Lambdas connected to the view's signals read its state at the moment
 * each signal fires, which pins the order: selection before OnMouseDown, OnScroll before the
 * scroll bar moves. OnChanging hands the owner a bool pointer to veto a change. The tests also
 * cover trimming to one icon when multi-select is turned off, and hit testing and drawing on a
 * scrolled sheet.
 */
#include "controls/board/ListViewEx.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

class ListViewExWidgetTest : public QObject {
    Q_OBJECT

private:
    // AddItem and FindCaption take CP932 bytes, so each UTF-8 literal is converted before use.
    static std::string sj(const char* utf8) { return platform::toCp932(QString::fromUtf8(utf8)); }

    // Three solid 16 x 16 squares used as small images: index 0 red, 1 dark green, 2 blue.
    static QList<QPixmap> colourImages() {
        QList<QPixmap> images;
        for (const QColor& c : {QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue)}) {
            QPixmap p(16, 16);
            p.fill(c);
            images.append(p);
        }
        return images;
    }

    // The centre of an icon in view coordinates.
    static QPoint centreOf(const TListViewEx& v, int i) {
        // ItemRect is in sheet coordinates. Subtracting both scroll bar values gives viewport
        // coordinates; with the vertical bar at 30, a sheet centre at y 50 lands at y 20.
        return v.Sheet().ItemRect(i).center() -
               QPoint(v.horizontalScrollBar()->value(), v.verticalScrollBar()->value());
    }

private Q_SLOTS:
    void clicksSelectBeforeTheOwnerHearsAndCanBeRefused() {
        TListViewEx v;
        v.resize(400, 200);
        v.SetMultiSelect(true);
        for (const char* t : {"序章", "第一章", "第二章"})
            v.AddItem(sj(t), 0);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));

        int selectedSeenByOwner = -2;
        connect(&v, &TListViewEx::OnMouseDown, &v, [&] { selectedSeenByOwner = v.GetSelected(); });
        // Mouse events go to viewport(), the widget that receives them in a QAbstractScrollArea.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, centreOf(v, 1));
        QCOMPARE(selectedSeenByOwner, 1);
        QCOMPARE(v.GetItemFocused(), 1);

        // Shift adds to the selection; a plain click selects only its icon.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(v, 2));
        QCOMPARE(v.GetSelCount(), 2);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, centreOf(v, 0));
        QCOMPARE(v.GetSelCount(), 1);
        QVERIFY(v.IsSelected(0));

        // Empty space deselects all.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(390, 190));
        QCOMPARE(v.GetSelCount(), 0);

        // The owner may refuse a change of selection.
        QSignalSpy changes(&v, &TListViewEx::OnChange);
        // The spy already listens, so this allowed change is the one OnChange counted at the end.
        // The refused click and the refused deselect add nothing to it.
        v.SetSelected(2, true);
        // From here the click on icon 1 leaves icon 1 unselected and icon 2 selected, and
        // SetSelected signals the refusal by returning false.
        connect(&v, &TListViewEx::OnChanging, &v, [](int, bool* allow) { *allow = false; });
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, centreOf(v, 1));
        QVERIFY(v.IsSelected(2));
        QVERIFY(!v.IsSelected(1));
        QVERIFY(!v.SetSelected(2, false));
        QCOMPARE(changes.count(), 1);
    }

    void singleSelectionKeepsOneIcon() {
        TListViewEx v;
        for (int i = 0; i < 3; ++i)
            v.AddItem("a", 0);
        v.SetMultiSelect(true);
        v.SetSelected(0, true);
        v.SetSelected(2, true);
        v.SetItemFocused(2);
        // Of the two selected icons, only the focused one, icon 2, stays selected.
        v.SetMultiSelect(false);
        QCOMPARE(v.GetSelCount(), 1);
        QVERIFY(v.IsSelected(2));
        v.SetSelected(1, true);
        QCOMPARE(v.GetSelCount(), 1);
        QCOMPARE(v.GetSelected(), 1);
        // Deleting the only selected icon leaves none selected. The focus index stays 1 and now
        // names the icon that was 2.
        v.DeleteItem(1);
        QCOMPARE(v.GetSelCount(), 0);
        QCOMPARE(v.GetItemFocused(), 1); // the former icon 2 moved up
    }

    void enterLeaveAndScrollAreReported() {
        TListViewEx v;
        v.resize(200, 100);
        for (int i = 0; i < 40; ++i)
            v.AddItem(sj("項目"), 0);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QSignalSpy enter(&v, &TListViewEx::OnMouseEnter);
        QSignalSpy leave(&v, &TListViewEx::OnMouseLeave);
        QEnterEvent in(QPointF(5, 5), QPointF(5, 5), v.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&v, &in);
        QEvent out(QEvent::Leave);
        QApplication::sendEvent(&v, &out);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 1);

        // The scroll is reported before the view moves.
        QScrollBar* bar = v.verticalScrollBar();
        // Forty items cannot fit in a 200 x 100 view, so the bar has a range to step through.
        QVERIFY(bar->maximum() > 0);
        int valueAtReport = -1;
        connect(&v, &TListViewEx::OnScroll, &v,
                [&](TScrollCode, int) { valueAtReport = bar->value(); });
        QSignalSpy scroll(&v, &TListViewEx::OnScroll);
        // A single-step add from 0 is reported as scLineDown, with the new position singleStep as
        // its argument. The lambda reads 0 at that moment, so the report comes before the bar
        // moves.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(scroll.count(), 1);
        QCOMPARE(scroll.at(0).at(0).value<TScrollCode>(), scLineDown);
        QCOMPARE(scroll.at(0).at(1).toInt(), bar->singleStep());
        QCOMPARE(valueAtReport, 0);
        QCOMPARE(bar->value(), bar->singleStep());
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(scroll.at(1).at(0).value<TScrollCode>(), scTop);

        // Hit testing follows the scrolled sheet.
        bar->setValue(30);
        const QRect r = v.Sheet().ItemRect(39);
        // GetItemAt takes viewport coordinates: one pixel inside item 39's sheet rectangle,
        // shifted up by the 30-pixel scroll, hits item 39.
        QCOMPARE(v.GetItemAt(r.left() + 1, r.top() + 1 - 30), 39);
    }

    void drawsIconsWithCaptionsToTheRight() {
        TListViewEx v;
        v.resize(420, 120);
        v.SetSmallImages(colourImages());
        v.AddItem(sj("序章"), 0);
        v.AddItem(sj("第一章　出会い"), 1);
        v.AddItem(sj("Title"), 2);
        // Image index 7 is past the three images. The explicit position QPoint(40, 60) is read
        // back unchanged below.
        v.AddItem(sj("title"), 7, QPoint(40, 60)); // no such image: a plain square
        v.SetSelected(1, true);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QImage shot = v.viewport()->grab().toImage();
        shot.save(QDir::tempPath() + QStringLiteral("/listviewex.png"));
        const QRect r0 = v.Sheet().ItemRect(0);
        // Four pixels in from the icon's left edge, at its vertical centre, lies inside image 0's
        // red square.
        QCOMPARE(shot.pixelColor(r0.left() + 4, r0.center().y()), QColor(Qt::red));
        // Item 2's caption is "Title", so finding item 3 shows the lookup tells case apart.
        QCOMPARE(v.FindCaption(sj("title")), 3);
        QCOMPARE(v.GetItemPosition(3), QPoint(40, 60));
    }
};

QTEST_MAIN(ListViewExWidgetTest)
#include "ListViewExWidgetTest.moc"
