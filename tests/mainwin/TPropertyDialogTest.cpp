// The properties dialog through the main window: every value set in the
// dialog reaches the window at OK and survives a restart; Cancel after
// "適用" leaves everything as it was; the checks at OK; short-cut conflicts.
#include "mainwin/TPropertyDialog.h"
#include "ScriptedDialogs.h"
#include "controls/TSEdit.h"
#include "controls/board/LabelBox.h"
#include "controls/board/ListViewEx.h"
#include "mainwin/ItemImages.h"
#include "mainwin/OutlineTree.h"
#include "mainwin/PropertyHints.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/ShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace mainwin;

namespace {

/// A control of any page (the pages are made when first shown).
template <class W> W* child(TPropertyDialog& d, const char* name) {
    // Every page is built before the lookup, so controls of pages never shown can be found too; a
    // name that matches nothing gives a warning and a null pointer.
    d.buildAllPages();
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// setText alone does not emit textEdited, so both signals are emitted by hand and the dialog
// reacts as it would to typing that ends with leaving the box.
void typeInto(TPropertyDialog& d, const char* name, const QString& text) {
    QLineEdit* e = child<QLineEdit>(d, name);
    e->setText(text);
    Q_EMIT e->textEdited(text);
    Q_EMIT e->editingFinished();
}

} // namespace

// Each test makes its forms under one temporary home, and message boxes and input prompts are
// answered by the scripted dialogs instead of a user.
class TPropertyDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Records every message shown and hands out the queued answers and inputs. It is installed
    // before each test and removed after it.
    ScriptedDialogs m_dialogs;

    // The settings file is keyed only by the form's name, so a second form made with the same name
    // reads what the first one saved; that is how a restart is modelled.
    QString iniPath(const QString& name) const { return m_home.filePath(name + ".ini"); }

    // Every directory and file depends on the name, so forms of different tests never share state.
    std::unique_ptr<TFormMain> makeForm(const QString& name) {
        StartOptions o;
        o.workDir = m_home.path() + "/" + name + "-work/";
        o.handOffDir = m_home.path() + "/" + name + "-Temp/";
        o.autoSaveDir = m_home.path() + "/" + name + "-AutoSave/";
        o.settingsFile = iniPath(name);
        o.configFile = m_home.filePath(name + "-QYConfig");
        o.started = QDateTime::currentDateTime();
        return std::make_unique<TFormMain>(o);
    }

    /// Opens the dialog on form, lets `act` work on it and presses `button`.
    static void runDialog(TFormMain& form, const std::function<void(TPropertyDialog&)>& act,
                          const char* button = "ButtonOK") {
        // The runner is a static hook that PropertyExecute hands the open dialog to. It holds act
        // and button by reference, so it is cleared as soon as PropertyExecute returns, before
        // either goes out of scope.
        TFormMain::setPropertyRunner([&](TPropertyDialog& d) {
            act(d);
            // The button is pressed only after act has done its work, so act sees the dialog
            // before OK or Cancel.
            child<QPushButton>(d, button)->click();
        });
        form.PropertyExecute();
        TFormMain::setPropertyRunner({});
    }

    // Reads the raw bytes and converts them with platform::toUnicode. A missing file gives an
    // empty string, so a contains check then fails instead of the test crashing.
    QString iniText(const QString& name) const {
        QFile f(iniPath(name));
        return f.open(QIODevice::ReadOnly) ? platform::toUnicode(f.readAll().toStdString())
                                           : QString();
    }

private Q_SLOTS:
    // The font and colour answerers are static, so cleanup clears them; otherwise one test's fixed
    // answers would carry over into the next.
    void init() { m_dialogs.install(); }
    void cleanup() {
        ScriptedDialogs::uninstall();
        TPropertyDialog::setFontAnswerer({});
        TPropertyDialog::setColorAnswerer({});
    }

    // Each row pairs the exact ini line expected after saving with a case number that picks both
    // the action in the dialog and the check on the window.
    void everyValueReachesTheWindowAndSurvivesARestart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("which");
        QTest::newRow("fill") << "LblLabelFill=1" << 0;
        QTest::newRow("indent") << "NodeLength=25" << 1;
        QTest::newRow("wheel") << "WheelGap=7" << 2;
        QTest::newRow("nearer edge") << "PosToStrNumMode=2" << 3;
        QTest::newRow("progress") << "ProgressBar=0" << 4;
        QTest::newRow("flat") << "FlatScrollBars=0" << 5;
        // The answerer returns red 0x56, green 0x34, blue 0x12, and the colour is stored with red
        // in the low byte: 0x00 12 34 56, written as $00123456.
        QTest::newRow("composition colour") << "CompFontColor=$00123456" << 6;
        QTest::newRow("editor font") << "DefaultFontSize=12" << 7;
        QTest::newRow("page") << "DefinablePageStrs=30" << 8;
        QTest::newRow("caret") << "CaretWeight=5" << 9;
        QTest::newRow("auto-scroll 0") << "AutoScrollInterval=0" << 10;
        // The bars pack by their real widths, so only the hidden top is fixed
        // (no shown bar is above the control bar).
        QTest::newRow("find bar hidden") << "Top=-100" << 11;
        QTest::newRow("tool button") << "ToolButton1=0" << 12;
        // Only | is typed; the stored divider wraps it as <|0>.
        QTest::newRow("ruby divider") << "RubyDiv=<|0>" << 13;
        QTest::newRow("lv1") << "VirtualEditLv1Limit=9" << 14;
    }

    // Each row uses its own name, and so its own ini file. Both answerers are set before the form
    // is made, so the colour and font buttons return fixed values without any picker.
    void everyValueReachesTheWindowAndSurvivesARestart() {
        QFETCH(QString, line);
        QFETCH(int, which);
        const QString name = QStringLiteral("values%1").arg(which);
        TPropertyDialog::setColorAnswerer([](const QColor&) { return QColor(0x56, 0x34, 0x12); });
        // The answerer keeps the family and changes only the size, which is why case 7 also checks
        // that the default font name has not changed.
        TPropertyDialog::setFontAnswerer([](const QFont& f) {
            QFont g = f;
            g.setPointSize(12);
            return std::optional<QFont>(g);
        });
        auto form = makeForm(name);
        runDialog(*form, [which](TPropertyDialog& d) {
            switch (which) {
            case 0:
                child<QCheckBox>(d, "CheckBoxLabelFill")->setChecked(true);
                break;
            case 1:
                child<QSpinBox>(d, "UpDownTreNode")->setValue(25);
                break;
            case 2:
                typeInto(d, "EditWheel", "7");
                break;
            case 3:
                // findChildren does not build pages, so the text layout page is shown first to
                // create its radio buttons. The second of them gives mode 2.
                d.showEntry(TPropertyDialog::TextLayout);
                d.findChildren<QRadioButton*>("RadioButtonCaretPlace").at(1)->setChecked(true);
                break;
            case 4:
                child<QCheckBox>(d, "CheckBoxProgress")->setChecked(false);
                break;
            case 5:
                child<QCheckBox>(d, "CheckBoxFlatScrollBar")->setChecked(false);
                break;
            case 6: { // the composition's font colour swatch
                // All the swatches are one widget, so the point clicked picks the entry; this
                // point is the composition font colour's, and the colour answerer supplies the new
                // colour.
                QWidget* sw = child<QWidget>(d, "ColorSwatches");
                QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(100, 55));
                break;
            }
            case 7:
                child<QPushButton>(d, "ButtonTxtFont")->click();
                break;
            case 8:
                typeInto(d, "EditStrNum", "30");
                break;
            case 9:
                child<QSpinBox>(d, "UpDownCaret")->setValue(5);
                break;
            case 10:
                typeInto(d, "EditAutoScroll", "0");
                break;
            case 11:
                child<QToolButton>(d, "ToolBarFindShown")->setChecked(true);
                break;
            case 12:
                child<QToolButton>(d, "ToolButtonEntry1")->setChecked(true);
                break;
            case 13:
                typeInto(d, "EditRubyDiv", "|");
                break;
            case 14:
                child<QSpinBox>(d, "UpDownVirtualEditLv1")->setValue(9);
                break;
            }
        });
        // An empty list means OK passed all its checks without showing a message; on failure every
        // message is printed, joined by |.
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('|')));
        // The window shows the value at once.
        auto shows = [which](TFormMain& f) {
            switch (which) {
            case 0:
                return f.labelBox()->GetFillMode();
            case 1:
                return f.treeView()->indentation() == 25;
            case 2:
                return f.editor()->GetWheelGap() == 7;
            case 3:
                return f.editor()->GetPosToStrNumMode() == 2;
            case 4:
                return !f.editor()->GetProgressBar();
            case 5:
                // With flat scroll bars off, the list view's vertical bar carries no style sheet.
                return f.listView()->verticalScrollBar()->styleSheet().isEmpty();
            case 6:
                return f.editor()->GetCompositionFontColor() == 0x123456u;
            case 7:
                return f.editor()->font().pointSize() == 12 &&
                       f.editor()->GetCompositionFont().pointSize() == 12 &&
                       f.appSettings().DefaultFontName == core::kDefaultFontName;
            case 8:
                return f.specifiedCountUnit().chars == 30;
            case 9:
                return f.editor()->GetCaretWeight() == 5;
            case 10:
                return f.appSettings().AutoScrollInterval == 0;
            case 11:
                return f.appSettings().ToolBarPositions[3].Top == -100;
            case 12:
                return !f.appSettings().ToolButtonVisible[1];
            case 13:
                return f.editor()->GetRubyDiv() == "<|0>";
            case 14:
                return f.appSettings().VirtualEditLv1Limit == 9;
            }
            return false;
        };
        QVERIFY(shows(*form));
        // Applying settings at OK marks the document modified.
        QVERIFY(form->document().Modified);
        QVERIFY(form->SaveSettings());
        // The line break is part of the match, so a longer value that starts with the same text,
        // such as NodeLength=250 for NodeLength=25, cannot pass.
        QVERIFY2(iniText(name).contains(line + "\r\n"), qPrintable(iniText(name)));
        // The first window is destroyed before the second one is made, so the second one starts
        // from the saved file alone.
        form.reset();
        auto again = makeForm(name);
        QVERIFY(shows(*again));
    }

    void cancelAfterApplyAndNudgesLeavesEverythingAsBefore() {
        // Auto-save on, so a preview that started its timer would show.
        QFile ini(iniPath("cancel"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // An interval of 60000 ms is what the loop inside the dialog looks for among the window's
        // timers.
        ini.write("[Form]\r\nAutoSaveMode=1\r\nAutoSaveInterval=60000\r\n");
        ini.close();
        auto form = makeForm("cancel");
        // The queued input names the new label B, so there is a record whose position can be
        // nudged.
        m_dialogs.inputs = {"B"};
        form->LblNewExecute();
        // Modified is cleared so the last check shows that Cancel also undid the modified flag set
        // from inside the dialog.
        form->document().Modified = false;
        const core::QyrethSettings before = form->currentSettings();
        const std::vector<core::Qyreth_Data> records = form->document().Data;
        const QColor editorBk = form->editor()->palette().color(QPalette::Base);
        TPropertyDialog::setColorAnswerer([](const QColor&) { return QColor(Qt::red); });
        runDialog(
            *form,
            [&](TPropertyDialog& d) {
                child<QPushButton>(d, "ButtonLblBkColor")->click();
                // The two nudges move the labels; after Cancel, both the document records and the
                // board's labels must be back at the saved positions.
                child<QSpinBox>(d, "UpDownLMoveX")->stepUp();
                child<QSpinBox>(d, "UpDownLMoveY")->stepDown();
                child<QCheckBox>(d, "CheckBoxLabelFill")->setChecked(true);
                child<QSpinBox>(d, "UpDownTreNode")->setValue(40);
                child<QPushButton>(d, "ButtonSetModified")->click();
                // The preview and the nudge show at once.
                QVERIFY(form->labelBox()->GetFillMode());
                QCOMPARE(form->treeView()->indentation(), 40);
                // Auto-save is not previewed: it stays stopped while the dialog is open.
                for (const QTimer* t : form->findChildren<QTimer*>())
                    QVERIFY(!(t->isActive() && t->interval() >= 60000));
            },
            "ButtonCancel");
        // The whole settings value is compared at once, so any field the preview left changed
        // fails the test.
        QCOMPARE(form->currentSettings(), before);
        QVERIFY(!form->labelBox()->GetFillMode());
        QCOMPARE(form->treeView()->indentation(), before.NodeLength);
        QCOMPARE(form->editor()->palette().color(QPalette::Base), editorBk);
        QCOMPARE(form->document().Data.size(), records.size());
        // Each record is checked twice: once in the document and once on the label board.
        for (std::size_t i = 0; i < records.size(); ++i) {
            QCOMPARE(form->document().Data[i].LabelLeft, records[i].LabelLeft);
            QCOMPARE(form->document().Data[i].LabelTop, records[i].LabelTop);
            const Label_Data& l = form->labelBox()->Board().Label(static_cast<int>(i));
            QCOMPARE(l.left, records[i].LabelLeft);
            QCOMPARE(l.top, records[i].LabelTop);
        }
        QVERIFY(!form->document().Modified);
    }

    // The settings on the auto-save and text pages are not the defaults, so if OK wrote back
    // values from unbuilt pages, the comparison at the end would show it.
    void okKeepsTheValuesOfPagesNeverShown() {
        // Values other than the defaults on the pages that stay unmade.
        QFile ini(iniPath("unshown"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Form]\r\nAutoSaveMode=-2\r\nAutoSaveInterval=120000\r\n"
                  "[Txt]\r\nDefinablePageStrs=30\r\nWheelGap=5\r\nRubyDiv=<|0>\r\n");
        ini.close();
        auto form = makeForm("unshown");
        core::QyrethSettings expected = form->currentSettings();
        TPropertyDialog::setFontAnswerer([](const QFont& f) {
            QFont g = f;
            g.setPointSize(14);
            return std::optional<QFont>(g);
        });
        TFormMain::setPropertyRunner([](TPropertyDialog& d) {
            d.showEntry(TPropertyDialog::TextColors);
            // findChild is used directly, because child() builds every page and would hide the
            // case under test. OK is also called directly rather than clicked.
            d.findChild<QPushButton*>(QStringLiteral("ButtonTxtFont"))->click();
            d.ButtonOKClick();
        });
        form->PropertyExecute();
        TFormMain::setPropertyRunner({});
        QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('|')));
        QCOMPARE(form->editor()->font().pointSize(), 14);
        // The font answerer's size reaches three fields: the default font, the composition font
        // and the composition clause font.
        expected.DefaultFontSize = expected.CompFontSize = expected.CompClauseFontSize = 14;
        // Proves expected holds the values read from the file and not just the defaults.
        QCOMPARE(expected.WheelGap, 5); // the file was read
        QCOMPARE(form->currentSettings(), expected);
    }

    void checksAtOk() {
        auto form = makeForm("checks");
        // 30 seconds and No: 600 seconds.
        m_dialogs.answers = {platform::Answer::No};
        runDialog(*form, [](TPropertyDialog& d) {
            child<QCheckBox>(d, "CheckBoxAutoSave")->setChecked(true);
            // The text is set without typeInto because the interval is only checked at OK.
            child<QLineEdit>(d, "EditAutoSave")->setText("30");
        });
        // 600 seconds, stored in milliseconds.
        QCOMPARE(form->appSettings().AutoSaveInterval, 600000);
        QVERIFY(form->appSettings().AutoSaveMode != 0);
        QVERIFY(form->SaveSettings());
        QVERIFY(iniText("checks").contains("AutoSaveInterval=600000\r\n"));

        // A page size of 0 at OK keeps the dialog open and the old value.
        m_dialogs.messages.clear();
        bool stayed = false;
        runDialog(
            *form,
            [&](TPropertyDialog& d) {
                child<QLineEdit>(d, "EditLineNum")->setText("0");
                // OK is pressed inside act: a refused OK leaves the dialog open, not accepted, and
                // showing the page with the bad value; the Cancel click then closes it.
                d.ButtonOKClick();
                stayed = d.result() != QDialog::Accepted &&
                         d.currentEntry() == TPropertyDialog::TextTools;
            },
            "ButtonCancel");
        QVERIFY(stayed);
        QCOMPARE(m_dialogs.messages.value(0), QString::fromUtf8("指定できる範囲は1～999です."));
        // The value from before this run; the first run did not change it.
        QCOMPARE(form->appSettings().DefinablePageLines, 17);

        // A divider over 20 bytes is refused and the box shows the present one.
        m_dialogs.messages.clear();
        runDialog(*form, [](TPropertyDialog& d) {
            // Ten full-width characters already make the 20 bytes the message allows; the trailing
            // a makes 21.
            typeInto(d, "EditRubyDiv", QString::fromUtf8("あいうえおかきくけこa"));
            // The box falls back to the divider in use, whose stored form is <r"0>.
            QCOMPARE(child<QLineEdit>(d, "EditRubyDiv")->text(), QStringLiteral("r\""));
        });
        QCOMPARE(m_dialogs.messages.value(0),
                 QString::fromUtf8("20バイトまでです（半角20文字／全角10文字）"));
        QCOMPARE(form->editor()->GetRubyDiv(), std::string("<r\"0>"));

        // Sorting the line-start list.
        runDialog(*form, [](TPropertyDialog& d) {
            // Sorting ゃぁゃ gives ぁゃゃ, and the duplicate is dropped, leaving ぁゃ.
            typeInto(d, "MemoForbidden", QString::fromUtf8("ゃぁゃ"));
            child<QPushButton>(d, "ButtonForbiddenSort")->click();
            QCOMPARE(child<QLineEdit>(d, "MemoForbidden")->text(), QString::fromUtf8("ぁゃ"));
        });
        // The editor receives the list converted with platform::toCp932.
        QCOMPARE(form->editor()->GetForbiddenLineTop(),
                 platform::toCp932(QString::fromUtf8("ぁゃ")));
    }

    void shortCutsMoveAndHeldKeysAreRefused() {
        auto form = makeForm("keys");
        const QKeySequence ctrlAltN(Qt::CTRL | Qt::ALT | Qt::Key_N);
        QCOMPARE(form->action("MoveNext")->shortcut(), ctrlAltN);
        // The 16-bit short-cut code that assignKey takes and that the ini stores in decimal.
        const std::uint16_t code = platform::keySequenceToShortCut(ctrlAltN);
        runDialog(*form, [&](TPropertyDialog& d) {
            // Held by 次へ移動させる: refused with its name.
            QVERIFY(!d.assignKey(15, code));
            QCOMPARE(m_dialogs.messages.value(0),
                     QString::fromUtf8("「次へ移動させる」に割り当て済みのキーです."));
            // A code of 0 clears entry 28. Only after that is the same key accepted for entry 15.
            QVERIFY(d.assignKey(28, 0));
            QVERIFY(d.assignKey(15, code));
        });
        // At OK, Title has the key and MoveNext has none.
        QCOMPARE(form->action("Title")->shortcut(), ctrlAltN);
        QVERIFY(form->action("MoveNext")->shortcut().isEmpty());
        QVERIFY(form->SaveSettings());
        QVERIFY(iniText("keys").contains(QStringLiteral("Title=%1\r\n").arg(code)));
    }

    void aKeyTheFileGivesTwiceStaysWithTheFirst() {
        QFile f(iniPath("twice"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The same code is given to two commands.
        f.write("[ShortCut]\r\nFind=16454\r\nDataFind=16454\r\n");
        f.close();
        auto form = makeForm("twice");
        // The complaint comes while the window reads its settings, before any dialog is opened,
        // and it names the later command.
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages[0].contains("DataFind"));
        // The command read first keeps the key; the later one gets no short-cut.
        QCOMPARE(form->action("Find")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(form->action("DataFind")->shortcut().isEmpty());
    }

    void previewsShowTheChosenValues() {
        auto form = makeForm("previews");
        m_dialogs.inputs = {"B"};
        form->LblNewExecute();
        // Moves item 1 of the window's icon view, so the dialog's preview can be checked against
        // that position.
        form->listView()->SetItemPosition(1, QPoint(200, 90));
        TPropertyDialog::setColorAnswerer([](const QColor&) { return QColor(0x12, 0x34, 0x56); });
        TPropertyDialog::setFontAnswerer([](const QFont& f) {
            QFont g = f;
            g.setPointSize(15);
            return std::optional<QFont>(g);
        });
        runDialog(
            *form,
            [&](TPropertyDialog& d) {
                auto* tree = child<OutlineTree>(d, "TreeViewProperty");
                auto* icons = child<TListViewEx>(d, "ListViewIco");
                auto* ruby = child<TSEdit>(d, "RubyPreview");
                // The icons stand where the icon view has them.
                QCOMPARE(icons->GetItemPosition(icons->FindCaption("B")), QPoint(200, 90));
                // The sample: one ruby over the four characters.
                QCOMPARE(platform::toUnicode(ruby->GetText()), QStringLiteral("青天霹靂\r\n"));
                QCOMPARE(ruby->GetRubyCount(), 1);
                QCOMPARE(platform::toUnicode(ruby->GetRubyStr(0)),
                         QStringLiteral("せいてんへきれき"));

                // The tree page is shown first, so the font and colour buttons act on the tree
                // preview.
                d.showEntry(TPropertyDialog::TreeView);
                child<QPushButton>(d, "ButtonTreFont")->click();
                child<QPushButton>(d, "ButtonTreBkColor")->click();
                child<QSpinBox>(d, "UpDownTreNode")->setValue(33);
                QCOMPARE(tree->font().pointSize(), 15);
                QCOMPARE(tree->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
                QCOMPARE(tree->indentation(), 33);
                d.showEntry(TPropertyDialog::IconView);
                // The same button, pressed while the icon page is shown, colours the icon preview
                // instead.
                child<QPushButton>(d, "ButtonTreBkColor")->click();
                QCOMPARE(icons->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
                QVERIFY(icons->font().pointSize() != 15); // the tree's font stays with the tree

                // A label's colour shows on its node and its icon.
                d.selectLabel(1);
                // Choosing entry 9 for the selected label B changes both its icon's image index
                // and its node's icon.
                child<QComboBox>(d, "ComboBoxLColor")->setCurrentIndex(9);
                QCOMPARE(icons->GetImageIndex(icons->FindCaption("B")), 9);
                const QTreeWidgetItem* node =
                    tree->findItems(QStringLiteral("B"), Qt::MatchExactly | Qt::MatchRecursive)
                        .value(0);
                QVERIFY(node);
                // Icons are compared as 16×16 images of their pixmaps.
                QCOMPARE(node->icon(0).pixmap(16, 16).toImage(),
                         itemImage(9).pixmap(16, 16).toImage());

                // Ruby size, distance, colour and the editor font.
                child<QSlider>(d, "TrackBarRubyFont")->setValue(7);
                child<QSlider>(d, "TrackBarRubyMargin")->setValue(1);
                QCOMPARE(ruby->GetRubyFontHeight(), 7);
                QCOMPARE(ruby->GetRubyMargin(), 1);
                d.showEntry(TPropertyDialog::TextColors);
                auto* swatches = d.findChild<QWidget*>(QStringLiteral("ColorSwatches"));
                // This point is the ruby colour's swatch. Red 0x12, green 0x34 and blue 0x56 are
                // stored with red in the low byte, giving 0x563412.
                QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint(100, 125)); // ruby
                QCOMPARE(ruby->GetRubyColor(), 0x563412u);
                child<QPushButton>(d, "ButtonTxtFont")->click();
                QCOMPARE(ruby->font().pointSize(), 15);
            },
            "ButtonCancel");
    }

    void everyPageHasItsHintedControls() {
        auto form = makeForm("pages");
        runDialog(*form, [](TPropertyDialog& d) {
            // Every page index is shown in turn, and the current entry must follow each time.
            for (int e = 0; e < TPropertyDialog::EntryCount; ++e) {
                d.showEntry(e);
                QCOMPARE(d.currentEntry(), e);
            }
            // Every one of the 82 hints belongs to a control of the dialog.
            for (const PropertyHint& h : propertyHints()) {
                // Each hint's control must exist and carry the hint text in its longHint property.
                const QWidget* c = d.findChild<QWidget*>(QString::fromLatin1(h.control));
                QVERIFY2(c, h.control);
                QCOMPARE(c->property("longHint").toString(), QString::fromUtf8(h.hint));
            }
            const QLabel* hint = child<QLabel>(d, "LabelHint");
            QWidget* w = child<QWidget>(d, "CheckBoxProgress");
            // An Enter event on the progress box puts that control's long hint into the hint
            // label.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(w, &enter);
            QCOMPARE(
                hint->text(),
                QString::fromUtf8("プログレスバーを無くせば、わずかですが処理速度があがります"));
        });
    }
};

QTEST_MAIN(TPropertyDialogTest)
#include "TPropertyDialogTest.moc"
