// Arranging labels and icons through the main window: typed coordinates,
// the label arrangements, icon drags and the icon sorts, all as saved.
#include "ScriptedDialogs.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "core/FileSet.h"
#include "mainwin/TFormMain.h"
#include "platform/Cp932.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace mainwin;

class TFormMainArrangeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ScriptedDialogs m_dialogs;

    // Each title is queued as the answer to the input box `LblNewExecute` opens, giving one new
    // label per title in order.
    std::unique_ptr<TFormMain> makeForm(const QString& name, const QStringList& titles) {
        auto form = makeTestForm(m_home.path(), name);
        for (const QString& t : titles) {
            m_dialogs.inputs = {t};
            form->LblNewExecute();
        }
        return form;
    }

    /// Saves the form's document and reads it back.
    core::LoadResult saveAndLoad(TFormMain& form, const QString& name) {
        // The path is queued for the Save As file dialog. A failed save returns a default
        // `LoadResult`, whose `ok` the tests check.
        m_dialogs.fileNames = {m_home.path() + "/" + name};
        if (!form.SaveAsExecute())
            return {};
        return core::LoadData(form.document().DocFileName, form.document());
    }

    // Finds a coordinate box by its object name.
    static QLineEdit* memo(TFormMain& form, const char* name) {
        return form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    static const core::Qyreth_Data& item(const core::DocumentState& doc, const char* title) {
        // `indexOfTitle` gives -1 for an unknown title, which becomes the largest `size_t`, so
        // `at()` throws instead of reading out of range.
        return doc.Data.at(static_cast<std::size_t>(doc.indexOfTitle(title)));
    }

private Q_SLOTS:
    void init() { m_dialogs.install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }

    // One Return in MemoX applies all four boxes. 50 is taken, while -5 for the top and "x" for
    // the width are refused and leave the stored values. A height of 0 is raised to 4. The width
    // box is rewritten with the stored width, and both the document and the board change.
    void typedCoordinatesApplyOnEnterOnly() {
        auto form = makeForm("memos", {});
        core::Qyreth_Data& d = form->document().Data[0];
        const int top = d.LabelTop;
        const int width = d.LabelWidth;
        memo(*form, "MemoX")->setText("50");
        memo(*form, "MemoY")->setText("-5");
        memo(*form, "MemoH")->setText("0");
        memo(*form, "MemoW")->setText("x");
        QTest::keyClick(memo(*form, "MemoX"), Qt::Key_Return);
        QCOMPARE(d.LabelLeft, 50);
        QCOMPARE(d.LabelTop, top);
        QCOMPARE(d.LabelHeight, 4); // never an invisible label
        QCOMPARE(d.LabelWidth, width);
        const Label_Data& label = form->labelBox()->Board().Label(0);
        QCOMPARE(label.left, 50);
        QCOMPARE(label.height(), 4);
        QCOMPARE(memo(*form, "MemoW")->text(), QString::number(width));
        QVERIFY(form->document().Modified);

        memo(*form, "MemoY")->setText("77");
        // Losing focus without Enter throws away the typed 77 and puts the stored top back in the
        // box.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(memo(*form, "MemoY"), &out);
        QCOMPARE(memo(*form, "MemoY")->text(), QString::number(top));
        QCOMPARE(d.LabelTop, top);
    }

    void labelsFollowTheOutlineAndStack() {
        auto form = makeForm("sorttre", {"A", "B", "C"});
        const std::string untitled = core::kUntitledTitle;
        // The outline nests A under F, which is not a document title. After the sort, F is left
        // out and A follows C.
        form->treeFromOutline({{0, "C"}, {0, "F"}, {1, "A"}, {0, "B"}, {0, untitled}});
        const int left = form->labelBox()->GetSelData_X();
        const std::string current = form->document().current().Title;
        form->SortTreExecute();
        core::DocumentState& doc = form->document();
        const std::vector<std::string> order = {"C", "A", "B", untitled};
        for (std::size_t k = 0; k < order.size(); ++k) {
            QCOMPARE(doc.Data[k].Title, order[k]);
            // Labels are placed 10 apart from the top in outline order: 0, 10, 20, 30. All share
            // the left edge of the label that was selected.
            QCOMPARE(doc.Data[k].LabelTop, static_cast<int>(10 * k));
            QCOMPARE(doc.Data[k].LabelLeft, left);
        }
        // The current item and the board's selection both stay on the same data item after
        // reordering.
        QCOMPARE(doc.current().Title, current);
        QCOMPARE(form->labelBox()->GetSelIndex(), static_cast<int>(doc.CurIndex));

        form->SortSeqExecute();
        // Stacking puts each label one pixel below the previous one's bottom edge: top = previous
        // top + previous height + 1.
        for (std::size_t k = 1; k < doc.Data.size(); ++k)
            QCOMPARE(doc.Data[k].LabelTop,
                     doc.Data[k - 1].LabelTop + doc.Data[k - 1].LabelHeight + 1);
        const core::LoadResult saved = saveAndLoad(*form, "Stacked");
        QVERIFY(saved.ok);
        for (std::size_t k = 0; k < doc.Data.size(); ++k) {
            QCOMPARE(saved.state->Data[k].Title, doc.Data[k].Title);
            QCOMPARE(saved.state->Data[k].LabelTop, doc.Data[k].LabelTop);
            QCOMPARE(saved.state->Data[k].LabelLeft, left);
        }
    }

    void iconDragsAreKeptAndSortsComeBack() {
        auto form = makeForm("icons", {"Zeta", "Alpha", "Mid"});
        TListViewEx* view = form->listView();
        core::DocumentState& doc = form->document();
        // The press lands 4 pixels inside the icon, which must be a hit and makes that item
        // current. The release comes after a halfway move, and the stored position should grow by
        // the full offset.
        auto drag = [&](const char* title, QPoint by) {
            const int icon = view->FindCaption(title);
            const QPoint at = view->GetItemPosition(icon) + QPoint(4, 4);
            QCOMPARE(view->GetItemAt(at.x(), at.y()), icon);
            form->ListViewMouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
            QCOMPARE(doc.current().Title, std::string(title));
            form->ListViewMouseMove(at.x() + by.x() / 2, at.y() + by.y() / 2);
            form->ListViewMouseUp(at.x() + by.x(), at.y() + by.y());
        };
        const core::Qyreth_Data before = item(doc, "Mid");
        // Clearing the flag first shows that the drag itself marks the document changed.
        doc.Modified = false;
        drag("Mid", QPoint(40, 30));
        QCOMPARE(item(doc, "Mid").IconX, before.IconX + 40);
        QCOMPARE(item(doc, "Mid").IconY, before.IconY + 30);
        QVERIFY(doc.Modified);

        // The sort moves icons only on the sheet; the reset brings them back.
        std::vector<QPoint> stored;
        for (const core::Qyreth_Data& d : doc.Data)
            stored.emplace_back(d.IconX, d.IconY);
        // Sorting rearranges the icon view without writing positions back to the data, so Alpha's
        // shown place differs from its stored one.
        form->IconSortExecute();
        const QPoint sortedAlpha = view->GetItemPosition(view->FindCaption("Alpha"));
        QVERIFY(sortedAlpha != QPoint(item(doc, "Alpha").IconX, item(doc, "Alpha").IconY));
        // The reset puts each icon back at its stored position.
        form->IconSortResetExecute();
        for (std::size_t i = 0; i < doc.Data.size(); ++i)
            QCOMPARE(view->GetItemPosition(view->FindCaption(doc.Data[i].Title)), stored[i]);

        // A drag after the sort stores the dragged icon alone.
        form->IconSortExecute();
        const QPoint sortedZeta = view->GetItemPosition(view->FindCaption("Zeta"));
        drag("Zeta", QPoint(10, 5));
        // The dragged icon is stored at its sorted place plus the drag offset. Every other item
        // keeps the position it had before the sort.
        QCOMPARE(QPoint(item(doc, "Zeta").IconX, item(doc, "Zeta").IconY),
                 sortedZeta + QPoint(10, 5));
        for (std::size_t i = 0; i < doc.Data.size(); ++i)
            if (doc.Data[i].Title != "Zeta")
                QCOMPARE(QPoint(doc.Data[i].IconX, doc.Data[i].IconY), stored[i]);

        // The dragged position of Mid survives saving and loading.
        const core::LoadResult saved = saveAndLoad(*form, "Icons");
        QVERIFY(saved.ok);
        QCOMPARE(item(*saved.state, "Mid").IconX, before.IconX + 40);
        QCOMPARE(item(*saved.state, "Mid").IconY, before.IconY + 30);
    }

    void aClickOnEmptySpaceKeepsTheCurrentIconSelected() {
        auto form = makeForm("empty", {"One"});
        TListViewEx* view = form->listView();
        view->ClearSelection();
        // The press at (1000, 1000) hits no icon. The selection comes back to exactly one icon,
        // the current item.
        form->ListViewMouseDown(Qt::LeftButton, Qt::NoModifier, 1000, 1000);
        QCOMPARE(view->GetSelCount(), 1);
        QCOMPARE(view->GetCaption(view->GetSelected()), form->document().current().Title);
    }
};

QTEST_MAIN(TFormMainArrangeTest)
#include "TFormMainArrangeTest.moc"
