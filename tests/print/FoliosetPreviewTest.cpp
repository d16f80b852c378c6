// Folioset's preview as a user meets it: zoom steps, page navigation across
// documents, the status panels, position capture and the reduced preview.
#include "TestText.h"
#include "platform/Messages.h"
#include "print/PageListView.h"
#include "print/TFormFolioset.h"
#include "print/TSPanelButton.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace print;

// Each test uses a window built with an empty job path and adds texts through AddTextFile.
// Messages are recorded for the whole run, and only the last test checks them.
class FoliosetPreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_messages;

    // A failed open writes nothing but still returns the path.
    QString put(const QString& name, const std::string& bytes) {
        const QString path = m_home.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Documents A (pages) and B (one page) in a fresh window.
    static void addDocuments(TFormFolioset& f, const QString& a, const QString& b) {
        QVERIFY(f.AddTextFile(a, 0));
        QVERIFY(f.AddTextFile(b, 0));
        // Both documents are laid out before page 0 is selected, so the page counts and status
        // panels include both.
        f.relayoutAll();
        f.selectPage(0);
    }

    QString panel(const TFormFolioset& f, const char* name) {
        return f.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before any window exists, so settings go to the temporary home.
        qputenv("QYRETH_HOME", m_home.path().toLocal8Bit());
        // The answerer is installed once for the whole run and m_messages is never cleared, so the
        // final isEmpty check covers every earlier test too.
        platform::setAnswerer([this](const platform::Message& m) {
            m_messages << m.text;
            return platform::Answer::Ok;
        });
    }

    void zoomStepsAndSizesThePreview() {
        TFormFolioset f(QString{});
        const SheetProperty& s = f.sheetLayout().Sheet;
        struct Step {
            const char* action;
            int zoom;
        };
        // Zoom out goes 100, 50, 10 and stays at 10; zoom in goes 10, 50, 100 and stays at 100.
        // The box is wp and hp times zoom, integer-divided by 100.
        const Step steps[] = {{"ZoomOut", 50}, {"ZoomOut", 10}, {"ZoomOut", 10}, {"ZoomIn", 50},
                              {"ZoomIn", 100}, {"ZoomIn", 100}, {"Zoom10", 10},  {"Zoom100", 100}};
        for (const Step& step : steps) {
            f.action(QString::fromLatin1(step.action))->trigger();
            QCOMPARE(f.zoom(), step.zoom);
            QCOMPARE(f.findChild<QLabel*>("LabelZoom")->text(),
                     QStringLiteral("%1%").arg(step.zoom));
            QCOMPARE(f.previewBox()->size(), QSize(s.wp * step.zoom / 100, s.hp * step.zoom / 100));
        }
        // After these values outside the steps, the zoom reads 100.
        f.setZoom(5);
        f.setZoom(101);
        QCOMPARE(f.zoom(), 100);
    }

    void navigationAndStatusPanels() {
        std::string a;
        for (int i = 0; i < 30; ++i)
            a += sj("あいうえおかきくけこさしすせそたちつてとなにぬねの") + "\r\n";
        TFormFolioset f(QString{});
        addDocuments(f, put("A.txt", a), put("B.txt", sj("一") + "\r\n"));
        const int aPages = f.documents()[0].PageCount;
        QVERIFY(aPages >= 2);
        QCOMPARE(panel(f, "StatusTitle"), QStringLiteral("A"));
        // The page panel counts within the document. The total panel counts across documents, and
        // B adds one page.
        QCOMPARE(panel(f, "StatusPage"), QStringLiteral("1 / %1 枚").arg(aPages));
        QCOMPARE(panel(f, "StatusTotal"), QStringLiteral("全 1 / %1 枚").arg(aPages + 1));
        for (int k = 1; k < aPages; ++k)
            f.action("PageNext")->trigger();
        QCOMPARE(f.currentPage(), aPages - 1);
        f.action("PageNext")->trigger(); // to the next document's first page
        QCOMPARE(f.currentDocument(), 1);
        QCOMPARE(panel(f, "StatusTitle"), QStringLiteral("B"));
        QCOMPARE(panel(f, "StatusTotal"), QStringLiteral("全 %1 / %1 枚").arg(aPages + 1));
        f.action("PageNext")->trigger(); // the last page stays
        QCOMPARE(f.currentPage(), aPages);
        f.action("PagePrev")->trigger();
        QCOMPARE(f.currentPage(), aPages - 1);
        QCOMPARE(f.currentDocument(), 0);
        // A selected document: next goes to its first page, previous to the
        // page just before it.
        f.pageList()->setCurrentItem(f.pageList()->topLevelItem(1));
        f.action("PagePrev")->trigger();
        QCOMPARE(f.currentPage(), aPages - 1);
        f.pageList()->setCurrentItem(f.pageList()->topLevelItem(0));
        f.action("PageNext")->trigger();
        // With document A selected, next goes to A's first page, page 0.
        QCOMPARE(f.currentPage(), 0);

        // The side panel hides and comes back at its width.
        QAction* info = f.action("ShowInfoTabs");
        // The window is shown so the panel has a real laid-out width to check.
        f.show();
        info->trigger();
        QVERIFY(!info->isChecked());
        info->trigger();
        QVERIFY(info->isChecked());
        // 260 is the least width the panel must come back at.
        QVERIFY(f.findChild<QWidget*>("PageControl")->width() >= 260);
    }

    // Capture at 50 %: trunc(X × 2 × CvsDpiGap) goes to the chosen target.
    void captureStoresThePositionOfTheTarget() {
        TFormFolioset f(QString{});
        f.setZoom(50);
        auto* capture = f.findChild<TSPanelButton*>("PanelCapture");
        QTest::mouseClick(f.previewBox(), Qt::LeftButton, {}, QPoint(30, 40));
        const DotPos before = f.sheetLayout().Sheet.PageNumPos;
        QCOMPARE(before, f.sheetLayout().GetPageNumPos(1)); // dragging stores nothing
        QTest::mouseClick(capture, Qt::LeftButton);
        QCOMPARE(capture->GetCap(), QStringLiteral("キャプチャ中"));
        const double gap = f.sheetLayout().CvsDpiGap;
        QTest::mouseClick(f.previewBox(), Qt::LeftButton, {}, QPoint(30, 40));
        // At 50 % each preview pixel is two layout pixels, scaled by CvsDpiGap and truncated by
        // int: (30, 40) becomes (int(60·gap), int(80·gap)).
        QCOMPARE(f.sheetLayout().Sheet.PageNumPos, (DotPos{int(30 * 2 * gap), int(40 * 2 * gap)}));
        f.findChild<QRadioButton*>("RadioTarget2")->click(); // the footer
        QTest::mouseClick(f.previewBox(), Qt::LeftButton, {}, QPoint(7, 9));
        QCOMPARE(f.sheetLayout().Sheet.FooterPos, (DotPos{int(7 * 2 * gap), int(9 * 2 * gap)}));
        // The X edit box shows the stored footer X.
        QCOMPARE(f.findChild<QLineEdit*>("EditPosX")->text(), QString::number(int(7 * 2 * gap)));
        // The quick positions are for the page number only.
        f.applyQuickPosition(0);
        // With the footer as target, quick position 0 leaves FooterPos unchanged.
        QCOMPARE(f.sheetLayout().Sheet.FooterPos, (DotPos{int(7 * 2 * gap), int(9 * 2 * gap)}));
    }

    // "二面" held down turns the preview for the sheet; released, the page is back.
    void reducedPreviewWhileHeld() {
        TFormFolioset f(QString{});
        addDocuments(f, put("C.txt", sj("本文") + "\r\n"), put("D.txt", sj("二") + "\r\n"));
        const SheetProperty& s = f.sheetLayout().Sheet;
        f.findChild<QRadioButton*>("RadioReduced2")->click();
        // Choosing two-up sets pagesPerSheet to 2 in the sheet plan.
        QCOMPARE(f.sheetPlan().pagesPerSheet, 2);
        auto* show = f.findChild<QPushButton*>("ButtonReducedPreview");
        QTest::mousePress(show, Qt::LeftButton);
        QVERIFY(f.reducedPreview());
        // While held, the preview swaps its sides: wp by hp becomes hp by wp.
        QCOMPARE(f.previewBox()->size(), QSize(s.hp, s.wp));
        QTest::mouseRelease(show, Qt::LeftButton);
        QVERIFY(!f.reducedPreview());
        QCOMPARE(f.previewBox()->size(), QSize(s.wp, s.hp));
        f.findChild<QRadioButton*>("RadioReduced4")->click();
        QCOMPARE(f.sheetPlan().pagesPerSheet, 4);
        f.findChild<QCheckBox*>("CheckReducedPerData")->click();
        // One click turns perDocument off, so it starts on.
        QVERIFY(!f.sheetPlan().perDocument);
        // The sheet paints without fault.
        f.setReducedPreview(true);
        // grab forces a paint of the reduced sheet; it must raise no message.
        f.previewBox()->grab();
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(FoliosetPreviewTest)
#include "FoliosetPreviewTest.moc"
