// The label board inside the main window: cards moved or resized with the
// mouse are changes to the document, cards from a file are kept takeable,
// and the board's menu is enabled whatever menu was opened before.
#include "ScriptedDialogs.h"
#include "controls/board/LabelBox.h"
#include "core/FileSet.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mainwin;

class TFormMainBoardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

    // Returns the first menu child whose title matches exactly, or nullptr when none does.
    static QMenu* menuTitled(TFormMain& form, const QString& title) {
        for (QMenu* m : form.findChildren<QMenu*>())
            if (m->title() == title)
                return m;
        return nullptr;
    }

    // A change counts only when the document flag is set and the window title shows the changed
    // mark as well.
    static bool marked(TFormMain& form) {
        return form.document().Modified && form.windowTitle().endsWith(QStringLiteral("（更新）"));
    }

    // Drags with the left button from one board point to another.
    static void drag(TLabelBox* box, QPoint from, QPoint to) {
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        // The extra halfway move makes the press, move and release arrive as a real drag.
        QTest::mouseMove(box, (from + to) / 2);
        QTest::mouseMove(box, to);
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }

    void cleanup() { ScriptedDialogs::uninstall(); }

    void cardMovesAndResizesAreChangesToSave() {
        auto form = makeTestForm(m_home.path(), "drag");
        // View 0 is the label board, which gets the mouse events below.
        form->setActiveView(0);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TLabelBox* box = form->labelBox();
        const core::Qyreth_Data& d = form->document().Data[0];
        QCOMPARE(d.LabelWidth, 30);
        QCOMPARE(d.LabelHeight, 20);

        // A click without a move changes nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!form->document().Modified);
        QVERIFY(!form->windowTitle().contains(QStringLiteral("（更新）")));

        drag(box, QPoint(5, 5), QPoint(45, 65));
        QVERIFY(marked(*form));
        // The card starts at (0, 0), so a drag by (40, 60) puts it at (40, 60).
        QCOMPARE(d.LabelLeft, 40);
        QCOMPARE(d.LabelTop, 60);

        // The resize handle is the card's inner bottom-right corner.
        form->document().Modified = false;
        // At (40, 60) with size 30×20, the inner bottom-right corner is (69, 79). Dragging it by
        // (+20, -10) makes the card 50×10.
        drag(box, QPoint(69, 79), QPoint(89, 69));
        QVERIFY(marked(*form));
        QCOMPARE(d.LabelWidth, 50);
        QCOMPARE(d.LabelHeight, 10);

        // Dragged past the board's corner and shrunk inside out, the card
        // stays on the board and large enough to take again.
        drag(box, QPoint(45, 65), QPoint(-100, -100));
        // The move by (-145, -165) would leave the board, so the card is held at (0, 0).
        QCOMPARE(d.LabelLeft, 0);
        QCOMPARE(d.LabelTop, 0);
        // The corner of the 50×10 card at (0, 0) is (49, 9). Pulling it to (-20, -20) would make
        // both sizes negative, so each is raised to `kMinLabelSize`.
        drag(box, QPoint(49, 9), QPoint(-20, -20));
        QCOMPARE(d.LabelWidth, kMinLabelSize);
        QCOMPARE(d.LabelHeight, kMinLabelSize);
    }

    void cardsFromAFileAreKeptOnTheBoard() {
        QTemporaryDir work;
        core::DocumentState doc(work.path(), QDateTime::currentDateTime());
        // The saved item has a negative left edge, a negative width and a zero height.
        doc.Data[0].LabelLeft = -40;
        doc.Data[0].LabelTop = 7;
        doc.Data[0].LabelWidth = -10;
        doc.Data[0].LabelHeight = 0;
        const QString folder = m_home.path() + "/Damaged";
        QVERIFY(core::SaveDataAs(folder, doc, core::QyrethSettings{},
                                 core::flatOutline({doc.Data[0].Title}))
                    .ok);

        auto form = makeTestForm(m_home.path(), "load");
        QVERIFY(form->openDocument(folder));
        const core::Qyreth_Data& d = form->document().Data[0];
        const Label_Data& l = form->labelBox()->Board().Label(0);
        // On opening, left becomes 0, top 7 is kept and both sizes become `kMinLabelSize`. The
        // document and the board agree.
        QCOMPARE((QList<int>{d.LabelLeft, d.LabelTop, d.LabelWidth, d.LabelHeight}),
                 (QList<int>{0, 7, kMinLabelSize, kMinLabelSize}));
        QCOMPARE((QList<int>{l.left, l.top, l.width(), l.height()}),
                 (QList<int>{0, 7, kMinLabelSize, kMinLabelSize}));
    }

    void anOutlineNamingANodeTwiceIsRebuiltFlat() {
        QTemporaryDir work;
        core::DocumentState doc(work.path(), QDateTime::currentDateTime());
        doc.Data.push_back(doc.newItem("B"));
        const QString folder = m_home.path() + "/Twice";
        QVERIFY(core::SaveDataAs(folder, doc, core::QyrethSettings{},
                                 core::TreeOutline{{0, doc.Data[0].Title}, {0, "B"}})
                    .ok);
        QFile tre(folder + "/Twice.tre");
        QVERIFY(tre.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tre.write(QByteArray::fromStdString(doc.Data[0].Title) + "\r\n\tB\r\nB\r\n");
        tre.close();

        auto form = makeTestForm(m_home.path(), "twice");
        QVERIFY(form->openDocument(folder));
        // Opening shows one message naming the repeated line, and the tree is rebuilt flat from
        // the titles. That gives two roots, the first without children and the second B.
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages[0].contains(QStringLiteral("3行目「B」は2行目と同じ名前です")),
                 qPrintable(m_dialogs.messages[0]));
        QVERIFY(m_dialogs.messages[0].contains(QStringLiteral("ツリーをタイトルの一覧から作り直")));
        QTreeWidget* tree = form->treeView();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("B"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
    }

    void boardMenuIsEnabledAfterTheTreeMenu() {
        auto form = makeTestForm(m_home.path(), "menu");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QMenu* labelMenu = menuTitled(*form, QStringLiteral("ラベル編集(&L)"));
        QMenu* treeMenu = menuTitled(*form, QStringLiteral("ツリー編集(&H)"));
        QVERIFY(labelMenu && treeMenu);

        form->setActiveView(1);
        // Emitting the signal runs the tree's context menu code, as a right click on the tree
        // would.
        Q_EMIT form->treeView()->customContextMenuRequested(QPoint(5, 5));
        // The `QTRY_` forms poll until the popup opens or closes, because menus show through the
        // event loop.
        QTRY_COMPARE(QApplication::activePopupWidget(), treeMenu);
        treeMenu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        form->setActiveView(0);
        // After the tree menu has been used, a right press on the board must open the label menu
        // enabled.
        QTest::mousePress(form->labelBox(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_COMPARE(QApplication::activePopupWidget(), labelMenu);
        QVERIFY(labelMenu->isEnabled());
        labelMenu->close();
    }
};

QTEST_MAIN(TFormMainBoardTest)
#include "TFormMainBoardTest.moc"
