#pragma once
// The properties dialog: eleven pages over a working copy of every setting
// (PropertyData). "適用" previews part of the copy in the main window, OK
// checks and keeps it, "キャンセル" puts the copy back as it was opened.

#include "core/TreeOutline.h"
#include "mainwin/PropertyData.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPoint>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TListViewEx;
class TSEdit;

namespace mainwin {

class ColorSwatches;
class OutlineTree;
class ProgressPreview;

class TPropertyDialog : public QDialog {
    Q_OBJECT
public:
    /// The pages in the order of the navigation tree.
    enum Entry {
        General,
        LabelView,
        TreeView,
        IconView,
        TextColors,
        TextLayout,
        TextForbidden,
        TextTools,
        ShortCuts,
        File,
        Print,
        EntryCount
    };

    /// data: the values to edit; editorWidth/Height: the editor's client
    /// size, which bounds the margin and spacing sliders; outline: the tree
    /// shown on the tree page; iconPlaces: where each item's icon stands on
    /// the icon sheet, in record order (missing ones go to free cells).
    TPropertyDialog(const PropertyData& data, int editorWidth, int editorHeight,
                    const core::TreeOutline& outline, QWidget* parent = nullptr,
                    const std::vector<QPoint>& iconPlaces = {});

    const PropertyData& data() const { return m_data; }
    const PropertyData& backup() const { return m_backup; }

    void showEntry(int entry);
    /// Makes every page now (a page is otherwise made when first shown).
    void buildAllPages();
    int currentEntry() const { return m_entry; }

    /// Replies in place of the font and colour dialogs (tests); empty
    /// functions restore the real dialogs. Nothing means cancelled.
    using FontAnswerer = std::function<std::optional<QFont>(const QFont& current)>;
    using ColorAnswerer = std::function<std::optional<QColor>(const QColor& current)>;
    static void setFontAnswerer(FontAnswerer answerer);
    static void setColorAnswerer(ColorAnswerer answerer);

    // The buttons.
    void ButtonOKClick();
    void ButtonSetModifiedClick();
    void ButtonCancelClick();

    /// Gives the key to the selected operation unless another holds it (then
    /// says which); true when given.
    bool assignKey(int operation, std::uint16_t code);
    /// Selects the label of record `index` on the label page.
    void selectLabel(int index);

    /// The colour of a swatch of the text colour page; row 0-6, column 0
    /// background, 1 font colour (false when that cell has no swatch).
    static bool swatchAt(int x, int y, int* row, int* column);

Q_SIGNALS:
    /// "適用": the main window previews these values.
    void applyRequested(const mainwin::PropertyData& data);
    /// An arrow moved a label by one pixel: the main window shows it at once.
    void labelNudged(int index, const mainwin::PropertyLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QWidget* buildGeneral();
    QWidget* buildLabelView();
    QWidget* buildTreeView(const core::TreeOutline& outline, const std::vector<QPoint>& iconPlaces);
    QWidget* buildTextColors();
    QWidget* buildTextLayout();
    QWidget* buildTextForbidden();
    QWidget* buildTextTools();
    QWidget* buildShortCuts();
    QWidget* buildFile();
    QWidget* buildPrint();
    /// The pages of the stack, in the entries' order: the tree and icon
    /// entries share one.
    enum Page {
        GeneralPage,
        LabelPage,
        TreeIconPage,
        TextColorsPage,
        TextLayoutPage,
        TextForbiddenPage,
        TextToolsPage,
        ShortCutsPage,
        FilePage,
        PrintPage,
        kPageCount
    };
    static_assert(kPageCount == EntryCount - 1);
    void buildPage(int page);
    void installHints(QWidget* page);

    // Controls bound to one setting each: a change sets the working copy,
    // setControls shows the stored value again.
    using S = core::QyrethSettings;
    QCheckBox* boundCheck(const QString& caption, const char* name, bool S::*member);
    struct CheckOption {
        const char* caption;
        const char* name;
        bool S::*member;
    };
    /// A group box holding bound check boxes, one under the other.
    QGroupBox* checkGroup(const QString& title, const char* groupName,
                          std::initializer_list<CheckOption> checks);
    QSpinBox* boundSpin(const char* name, int min, int max, std::int32_t S::*member);
    struct RadioOption {
        const char* caption;
        const char* name;
        int value;
    };
    /// Radio buttons in a row of `into`, each setting member to its value.
    template <class T>
    QList<QRadioButton*> boundRadios(QBoxLayout* into, std::initializer_list<RadioOption> options,
                                     T S::*member);
    /// The "フォント変更" and "背景色変更" buttons of a view page.
    QBoxLayout* fontAndColourRow(const char* fontName, const char* colourName,
                                 std::function<void()> font, std::function<void()> colour);

    /// Sets the controls of a page just made from the working copy; the
    /// bound controls are those from m_shows[firstShow] on.
    void showValues(int page, std::size_t firstShow);
    /// Dresses the previews (label panel, tree, icons, ruby, caret,
    /// progress bar) with the working copy.
    void refreshPreviews();
    /// The tree node and icon of label `index` take its colour's image.
    void showItemImage(int index);
    void fillShortCutLists();
    void showLabelMemos();
    void nudgeLabel(int dx, int dy);
    void takeLabelMemos();
    void updateMarginRanges();
    void chooseFont(std::string& face, std::int32_t& size, int which);
    bool chooseColor(std::uint32_t& value);
    void fillPrintLists(const QString& folder);
    bool checkAtOk();
    /// The auto-save boxes of the file page.
    bool checkAutoSave();
    /// The page-size, ruby-divider and wheel boxes of the tools page.
    bool checkToolBoxes();
    int labelIndex() const;

    PropertyData m_data;
    PropertyData m_backup;
    int m_editorWidth = 0;
    int m_editorHeight = 0;
    int m_entry = 0;
    bool m_filling = false;
    core::TreeOutline m_outline;
    std::vector<QPoint> m_iconPlaces;
    std::array<bool, kPageCount> m_built{};
    /// The label the label page shows when it is made.
    int m_pendingLabel = 0;

    QTreeWidget* m_nav = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_hint = nullptr;

    // General.
    std::array<QToolButton*, core::kToolBarCount> m_barButtons{};
    std::array<QToolButton*, core::kToolButtonCount> m_entryButtons{};
    // Labels.
    QComboBox* m_labelTitle = nullptr;
    QComboBox* m_labelThick = nullptr;
    QComboBox* m_labelColor = nullptr;
    std::array<QLineEdit*, 4> m_memos{};
    QSpinBox* m_moveX = nullptr;
    QSpinBox* m_moveY = nullptr;
    QLabel* m_labelPreview = nullptr;
    // Tree and icons.
    QWidget* m_treeControls = nullptr;
    QWidget* m_iconControls = nullptr;
    OutlineTree* m_previewTree = nullptr;
    QListWidget* m_iconColors = nullptr;
    TListViewEx* m_previewIcons = nullptr;
    // Text colours.
    ColorSwatches* m_swatches = nullptr;
    QCheckBox* m_progress = nullptr;
    ProgressPreview* m_progressPreview = nullptr;
    QLabel* m_textFontName = nullptr;
    // Text layout.
    QSpinBox* m_caret = nullptr;
    QLabel* m_caretPreview = nullptr;
    std::array<QSlider*, 4> m_sliders{}; // margin, end margin, line gap, spacing
    std::array<QLineEdit*, 4> m_sliderBoxes{};
    // Line breaking.
    QLineEdit* m_forbiddenTop = nullptr;
    QLineEdit* m_forbiddenBottom = nullptr;
    // Tools.
    QSlider* m_rubySize = nullptr;
    QSlider* m_rubyDistance = nullptr;
    TSEdit* m_rubyPreview = nullptr;
    QLineEdit* m_rubyDiv = nullptr;
    QCheckBox* m_countBy = nullptr;
    QRadioButton* m_countSheet = nullptr;
    QRadioButton* m_countPage = nullptr;
    QLineEdit* m_pageChars = nullptr;
    QLineEdit* m_pageLines = nullptr;
    QLineEdit* m_autoScroll = nullptr;
    QLineEdit* m_wheel = nullptr;
    // Short-cuts.
    QTreeWidget* m_actions = nullptr;
    QListWidget* m_freeKeys = nullptr;
    QKeySequenceEdit* m_keyEdit = nullptr;
    // File.
    QCheckBox* m_autoSave = nullptr;
    QLineEdit* m_autoSaveSeconds = nullptr;
    QRadioButton* m_autoSaveAppDir = nullptr;
    QRadioButton* m_autoSaveCurDir = nullptr;
    QCheckBox* m_autoSaveDelete = nullptr;
    QCheckBox* m_autoSaveAsk = nullptr;
    // Print.
    QListWidget* m_folders = nullptr;
    QListWidget* m_programs = nullptr;
    QLineEdit* m_printPath = nullptr;
    QString m_folder;

    /// What setControls runs for the bound controls.
    std::vector<std::function<void()>> m_shows;
};

} // namespace mainwin
