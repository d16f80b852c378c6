/*
 * Edits a working copy m_data of the settings, labels and toolbar flags, and keeps m_backup for
 * Cancel and for the per-list reset buttons. The left tree's eleven entries select one of ten
 * stacked pages, with the tree and icon entries sharing one, and buildPage builds each page the
 * first time it is shown. Bound controls write into m_data.Settings as they change unless
 * m_filling is set, and each queues a loader in m_shows that showValues runs for the page just
 * built. refreshPreviews then updates whichever previews exist. OK validates through checkAtOk
 * before accepting, Apply emits the copy, and reject restores the backup.
 */
#include "TPropertyDialog.h"

#include "CommandImages.h"
#include "ItemImages.h"
#include "OutlineTree.h"
#include "PropertyHints.h"
#include "ToolBarEntries.h"
#include "ViewLook.h"
#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "controls/edit/RubyStruct.h"
#include "core/QyFile.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"
#include "platform/ShortCut.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>

namespace mainwin {

using S = core::QyrethSettings;

namespace {

// Function-local statics shared by every dialog; while they are empty, chooseFont and chooseColor
// open the real font and colour dialogs.
TPropertyDialog::FontAnswerer& fontAnswerer() {
    static TPropertyDialog::FontAnswerer a;
    return a;
}

TPropertyDialog::ColorAnswerer& colorAnswerer() {
    static TPropertyDialog::ColorAnswerer a;
    return a;
}

// Returns the same widget after naming it. The names are the keys installHints looks hints up by,
// so a control's name decides its hint.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGroupBox* group(const QString& title, const char* name) {
    return named(new QGroupBox(title), name);
}

// The seven rows of the text colour page and the values they show.
struct SwatchRow {
    const char* caption;
    const char* sample;
    // A null pointer means the row has no background swatch: its sample is drawn on
    // DefaultBkColor, and swatchAt refuses clicks in that column.
    std::uint32_t S::*background; // nullptr: no swatch
    // A null pointer means the row has no font-colour swatch, and its sample is drawn in
    // DefaultFontColor.
    std::uint32_t S::*font;
};

// paintEvent, swatchAt and the click handler in buildTextColors share the row index r; the handler
// picks the background or the font member by column.
const SwatchRow kSwatchRows[7] = {
    {"通常文字", "通常入力文字", &S::DefaultBkColor, &S::DefaultFontColor},
    {"入力変換窓", "入力変換窓文字", &S::CompBkColor, &S::CompFontColor},
    {"変換対象窓", "変換対象文字", &S::CompClauseBkColor, &S::CompClauseFontColor},
    {"選択文字列", "選択文字", &S::SelBkColor, &S::SelColor},
    {"ルビ", "ルビ", nullptr, &S::RubyColor},
    {"改行記号", "↓[EOF]", nullptr, &S::EOFColor},
    {"タイトル行", "タイトルパラグラフ", &S::TitleColor, nullptr},
};

// Rows start 23 pixels apart and each swatch is 19 pixels high, which matches swatchAt's test from
// the top to top + 18.
constexpr int kRowTops[7] = {27, 50, 73, 96, 119, 142, 165};

// Joins face and size into one line: a face "X" at size 10 gives "X 10pt".
QString fontText(const std::string& face, int size) {
    return QStringLiteral("%1 %2pt").arg(platform::toUnicode(face)).arg(size);
}

} // namespace

/// The grid of colour swatches of the text colour page with the sample words
/// drawn in the chosen colours between the two columns.
class ColorSwatches : public QWidget {
public:
    // The fixed size keeps room for the hard-coded coordinates that paintEvent and swatchAt share.
    // The settings are read each time the widget paints and are not owned, so after a colour is
    // chosen, update() is enough to show it.
    ColorSwatches(const S* settings, std::function<void(int, int)> clicked)
        : m_settings(settings), m_clicked(std::move(clicked)) {
        setObjectName(QStringLiteral("ColorSwatches"));
        setFixedSize(260, 190);
    }
    void setSettings(const S* s) {
        m_settings = s;
        update();
    }

protected:
    // Columns by x: background swatch 5–23, font swatch 96–114, caption 26–93, sample 124–253.
    // Each row's sample is drawn on its own background in its own font colour, with the default
    // colours standing in for an absent member. So the selection sample shows the selection
    // colours, while the ruby sample lies on the normal background.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawText(QRect(0, 4, 60, 18), Qt::AlignLeft, QStringLiteral("背景色"));
        p.drawText(QRect(90, 4, 80, 18), Qt::AlignLeft, QStringLiteral("フォント色"));
        for (int r = 0; r < 7; ++r) {
            const SwatchRow& row = kSwatchRows[r];
            const int y = kRowTops[r];
            if (row.background)
                p.fillRect(QRect(5, y, 19, 19), platform::toQColor(m_settings->*row.background));
            if (row.font)
                p.fillRect(QRect(96, y, 19, 19), platform::toQColor(m_settings->*row.font));
            const std::uint32_t bg =
                row.background ? m_settings->*row.background : m_settings->DefaultBkColor;
            const std::uint32_t fg =
                row.font ? m_settings->*row.font : m_settings->DefaultFontColor;
            p.fillRect(QRect(124, y, 130, 19), platform::toQColor(bg));
            p.setPen(platform::toQColor(fg));
            p.drawText(QRect(126, y, 128, 19), Qt::AlignVCenter, QString::fromUtf8(row.sample));
            // The pen goes back to the palette's text colour so the caption is not drawn in the
            // sample's colour.
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(26, y, 68, 19), Qt::AlignVCenter, QString::fromUtf8(row.caption));
        }
    }
    // swatchAt drops clicks that fall between swatches or on a row's absent swatch.
    void mousePressEvent(QMouseEvent* e) override {
        int row = 0, column = 0;
        const QPoint at = e->position().toPoint();
        if (TPropertyDialog::swatchAt(at.x(), at.y(), &row, &column))
            m_clicked(row, column);
    }

private:
    const S* m_settings;
    std::function<void(int, int)> m_clicked;
};

/// A spin box that shows only its arrows: its value counts for nothing but
/// the direction of a step.
class ArrowSpin : public QSpinBox {
public:
    // Lays out a spin box 100 pixels wide to find where the style puts the up arrow, then keeps
    // only what lies right of that point plus four pixels. If the arrow starts at x 84, the box is
    // 20 pixels wide.
    ArrowSpin() {
        // As wide as the style's arrow buttons and a little frame.
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        option.rect = QRect(0, 0, 100, sizeHint().height());
        const QRect up =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        setFixedWidth(100 - up.left() + 4);
    }

protected:
    // Returns empty text for every value, so the box shows only its arrows.
    QString textFromValue(int) const override { return QString(); }
};

/// The progress bar as the editor draws it along its bottom edge: the
/// background strip and a bar filled part of the way, greyed when hidden.
class ProgressPreview : public QWidget {
public:
    explicit ProgressPreview(const S* settings) : m_settings(settings) {
        setObjectName(QStringLiteral("PanelProgress"));
        setFixedSize(120, 14);
    }

protected:
    // With the bar switched off, the whole strip is drawn in the disabled window colour. Otherwise
    // the background strip is drawn, then the bar in the chosen colours, with its rectangle
    // computed by TSEdit the same way the editor computes it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!m_settings->ProgressBar) {
            p.fillRect(rect(), palette().color(QPalette::Disabled, QPalette::Window));
            return;
        }
        p.fillRect(rect(), platform::toQColor(m_settings->ProgressBkColor));
        p.fillRect(TSEdit::ProgressBarRect(size(), height(), 60, 100),
                   platform::toQColor(m_settings->ProgressColor));
    }

private:
    const S* m_settings;
};

// Hit test in ColorSwatches coordinates. x 5–23 is the background column and 96–114 the font
// column, and a row matches when y lies from its top to top + 18. Trace: (10, 55) gives column 0,
// row 1, and (100, 125) gives the ruby row's font swatch. (10, 125) is refused because the ruby
// row has no background, and y 69–72 falls between rows and is refused too.
bool TPropertyDialog::swatchAt(int x, int y, int* row, int* column) {
    int c = -1;
    if (x >= 5 && x <= 23)
        c = 0;
    else if (x >= 96 && x <= 114)
        c = 1;
    if (c < 0)
        return false;
    for (int r = 0; r < 7; ++r) {
        if (y >= kRowTops[r] && y <= kRowTops[r] + 18) {
            const SwatchRow& s = kSwatchRows[r];
            if ((c == 0 && !s.background) || (c == 1 && !s.font))
                return false;
            *row = r;
            *column = c;
            return true;
        }
    }
    return false;
}

void TPropertyDialog::setFontAnswerer(FontAnswerer answerer) {
    fontAnswerer() = std::move(answerer);
}

void TPropertyDialog::setColorAnswerer(ColorAnswerer answerer) {
    colorAnswerer() = std::move(answerer);
}

// Both copies start as data. The editor's size is kept at least 1 by 1 because updateMarginRanges
// derives slider limits from it. Only the General page gets built here, through the showEntry call
// at the end.
TPropertyDialog::TPropertyDialog(const PropertyData& data, int editorWidth, int editorHeight,
                                 const core::TreeOutline& outline, QWidget* parent,
                                 const std::vector<QPoint>& iconPlaces)
    : QDialog(parent), m_data(data), m_backup(data), m_editorWidth(std::max(1, editorWidth)),
      m_editorHeight(std::max(1, editorHeight)), m_outline(outline), m_iconPlaces(iconPlaces) {
    setObjectName(QStringLiteral("PropertyDialog"));
    setWindowTitle(QStringLiteral("プロパティ設定"));
    setModal(true);

    // A row's index in this tree is the entry index that showEntry receives.
    m_nav = named(new QTreeWidget, "TreeView");
    m_nav->setHeaderHidden(true);
    m_nav->setRootIsDecorated(false); // one level: no room kept for branch marks
    m_nav->setFixedWidth(150);
    // The entries are listed in the order of the tree's rows. showEntry maps a row to a page, and
    // the page names below list one page fewer because the tree and icon rows share one.
    const char* entries[EntryCount] = {"一般",
                                       "ラベル構成",
                                       "ツリー構成",
                                       "アイコン構成",
                                       "テキスト（配色等）",
                                       "テキスト（配置等）",
                                       "テキスト（禁則）",
                                       "テキスト（ツール）",
                                       "ショートカット",
                                       "ファイル",
                                       "印刷"};
    for (const char* e : entries)
        m_nav->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(e)}));

    // The pages are filled when first shown: most uses of the dialog look
    // at one or two of them, and the controls of all eleven entries cost
    // more to make than OK costs to apply.
    m_pages = named(new QStackedWidget, "PageControlProperty");
    const char* pageNames[kPageCount] = {
        "TabSheetGeneral", "TabSheetScr",          "TabSheetTre",     "TabSheetTxtColor",
        "TabSheetTxtETC",  "TabSheetTxtForbidden", "TabSheetTxtTool", "TabSheetShortCut",
        "TabSheetFile",    "TabSheetPrint"};
    for (const char* name : pageNames) {
        auto* page = named(new QWidget, name);
        // Each page starts empty with a margin-free layout; buildPage later adds the page's
        // content into this layout.
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        m_pages->addWidget(page);
    }

    // Shows the long hint of the control the mouse entered last; eventFilter sets it and a page
    // change clears it.
    m_hint = named(new QLabel, "LabelHint");
    m_hint->setWordWrap(true);
    m_hint->setFixedWidth(150);
    m_hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_hint->setFrameShape(QFrame::StyledPanel);

    auto* ok = named(new QPushButton(QStringLiteral("OK")), "ButtonOK");
    auto* apply = named(new QPushButton(QStringLiteral("適用")), "ButtonSetModified");
    auto* cancel = named(new QPushButton(QStringLiteral("キャンセル")), "ButtonCancel");
    // OK is the default button, which is why eventFilter consumes Enter in the label memos.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TPropertyDialog::ButtonOKClick);
    connect(apply, &QPushButton::clicked, this, &TPropertyDialog::ButtonSetModifiedClick);
    connect(cancel, &QPushButton::clicked, this, &TPropertyDialog::ButtonCancelClick);

    auto* body = new QHBoxLayout;
    body->addWidget(m_nav);
    body->addWidget(m_pages, 1);
    body->addWidget(m_hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(buttons);
    // The size the largest pages need, so that the dialog keeps its size
    // while the pages are made one by one.
    resize(860, 600);

    // The null check covers the moment the tree has no current item; showEntry itself ignores rows
    // out of range.
    connect(m_nav, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            showEntry(m_nav->indexOfTopLevelItem(item));
    });
    showEntry(General);
}

// Returns at once for a page out of range or already built. firstShow marks where this page's
// loaders begin in m_shows, so showValues runs only those and not the loaders of pages built
// earlier. The content is attached first, hints are installed next, and values are shown last.
void TPropertyDialog::buildPage(int page) {
    if (page < 0 || page >= kPageCount || m_built[static_cast<std::size_t>(page)])
        return;
    m_built[static_cast<std::size_t>(page)] = true;
    const std::size_t firstShow = m_shows.size();
    QWidget* content = nullptr;
    switch (page) {
    case GeneralPage:
        content = buildGeneral();
        break;
    case LabelPage:
        content = buildLabelView();
        break;
    case TreeIconPage:
        content = buildTreeView(m_outline, m_iconPlaces);
        break;
    case TextColorsPage:
        content = buildTextColors();
        break;
    case TextLayoutPage:
        content = buildTextLayout();
        break;
    case TextForbiddenPage:
        content = buildTextForbidden();
        break;
    case TextToolsPage:
        content = buildTextTools();
        break;
    case ShortCutsPage:
        content = buildShortCuts();
        break;
    case FilePage:
        content = buildFile();
        break;
    default:
        content = buildPrint();
        break;
    }
    m_pages->widget(page)->layout()->addWidget(content);
    installHints(content);
    showValues(page, firstShow);
}

// Builds every page not yet built, in order; each loads its values as it would on first show.
void TPropertyDialog::buildAllPages() {
    for (int page = 0; page < kPageCount; ++page)
        buildPage(page);
}

// The hint table is built once per process from propertyHints(), keyed by control name. A control
// whose name has an entry gets the text as its "longHint" property, this dialog as its event
// filter and the same text as its tooltip. Several controls with one name, such as the three
// caret-place buttons, share one hint.
void TPropertyDialog::installHints(QWidget* page) {
    // One walk over the page's controls (not one per hint).
    static const QHash<QString, QString> hints = [] {
        QHash<QString, QString> h;
        for (const PropertyHint& p : propertyHints())
            h.insert(QString::fromLatin1(p.control), QString::fromUtf8(p.hint));
        return h;
    }();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const auto hint = hints.constFind(w->objectName());
        if (hint == hints.cend())
            continue;
        w->setProperty("longHint", *hint);
        w->installEventFilter(this);
        // Only the pop-up hint setting decides about tooltips; the panel
        // shows the long hint always.
        w->setToolTip(*hint);
    }
}

// Entering a control that has a long hint shows the hint in the panel. Return or Enter in one of
// the four label memos commits them through takeLabelMemos and is consumed, so it does not press
// the default OK button.
bool TPropertyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        const QVariant hint = watched->property("longHint");
        if (hint.isValid())
            m_hint->setText(hint.toString());
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Before the label page exists the memo pointers are null, and a null pointer never equals
        // the watched object.
        for (QLineEdit* memo : m_memos)
            if (enter && watched == memo) {
                takeLabelMemos();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Rows after the tree entry show the page one index lower, so the icon row opens the tree's page
// and the last row opens the last page. The page is built before the two halves of the shared page
// are toggled, because those halves exist only after building.
void TPropertyDialog::showEntry(int entry) {
    if (entry < 0 || entry >= EntryCount)
        return;
    m_entry = entry;
    // The tree and the icon entries share one page.
    const int page = entry <= TreeView ? entry : entry - 1;
    m_pages->setCurrentIndex(page);
    // The hint of a control on the page left behind no longer applies.
    m_hint->clear();
    buildPage(page);
    if (entry == TreeView || entry == IconView) {
        m_treeControls->setVisible(entry == TreeView);
        m_iconControls->setVisible(entry == IconView);
    }
    // Keeps the tree in step when code such as checkAutoSave or checkToolBoxes opens an entry.
    // When the change came from the tree itself, the item is already current and nothing is set.
    if (m_nav->currentItem() != m_nav->topLevelItem(entry))
        m_nav->setCurrentItem(m_nav->topLevelItem(entry));
}

// --- pages -------------------------------------------------------------------------------------

QWidget* TPropertyDialog::buildGeneral() {
    // Builds one row of buttons per toolbar. Both the first button of a row and each command
    // button read "pressed" as hidden, so their handlers store the negation, and showValues checks
    // them the same way round; m_filling keeps the loading from writing back.
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* bars = group(QStringLiteral("ツールバーのカスタマイズ"), "GroupBoxToolBar");
    auto* barsLayout = new QVBoxLayout(bars);
    for (int bar = 0; bar < core::kToolBarCount; ++bar) {
        auto* row = named(new QWidget, toolBarName(bar));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        // The first button stands in the grip's place: pressed hides the bar.
        auto* whole = new QToolButton;
        whole->setCheckable(true);
        whole->setText(QStringLiteral("表示"));
        whole->setToolTip(QStringLiteral("このツールバーの表示"));
        // The bar's name plus "Shown" gives this button a name, and so a hint key, of its own.
        whole->setObjectName(QStringLiteral("%1Shown").arg(QString::fromLatin1(toolBarName(bar))));
        connect(whole, &QToolButton::toggled, this, [this, bar](bool pressed) {
            if (!m_filling)
                m_data.ToolBarShown[static_cast<std::size_t>(bar)] = !pressed;
        });
        m_barButtons[static_cast<std::size_t>(bar)] = whole;
        h->addWidget(whole);
        // Grips are left out. Separators and the scroll yo-yo get disabled, uncheckable buttons,
        // which showValues skips by testing isCheckable. m_entryButtons is indexed by the entry's
        // own index, not by its place in the row.
        for (const ToolBarEntry& e : toolBarEntries(bar)) {
            if (e.kind == ToolBarEntryKind::Grip)
                continue;
            auto* b = new QToolButton;
            b->setObjectName(QStringLiteral("ToolButtonEntry%1").arg(e.index));
            if (e.kind == ToolBarEntryKind::Separator) {
                b->setEnabled(false);
                b->setFixedWidth(6);
            } else if (e.kind == ToolBarEntryKind::ScrollYoYo) {
                b->setEnabled(false);
                b->setText(QStringLiteral("↕"));
                b->setToolTip(QStringLiteral("スクロールヨーヨー／設定できません"));
            } else {
                b->setCheckable(true);
                // The image the real bar shows; the caption where there is none.
                const QIcon image = commandImage(QString::fromLatin1(e.command));
                // A command with no image shows the first two characters of its caption instead.
                if (image.isNull())
                    b->setText(QString::fromUtf8(e.caption).left(2));
                else
                    b->setIcon(image);
                b->setToolTip(QString::fromUtf8(e.hint));
                const int index = e.index;
                connect(b, &QToolButton::toggled, this, [this, index](bool pressed) {
                    if (!m_filling)
                        m_data.Settings.ToolButtonVisible[static_cast<std::size_t>(index)] =
                            !pressed;
                });
            }
            m_entryButtons[static_cast<std::size_t>(e.index)] = b;
            h->addWidget(b);
        }
        h->addStretch();
        barsLayout->addWidget(row);
    }
    v->addWidget(bars);

    QGroupBox* ui = group(QStringLiteral("ユーザーインターフェイス"), "GroupBoxUIDefault");
    // UIDefaultSize stores 1 for the first button and 0 for the second.
    boundRadios(new QHBoxLayout(ui),
                {{"標準", "RadioButtonUIStandard", 1}, {"小さめ", "RadioButtonUISmall", 0}},
                &S::UIDefaultSize);
    // The four small groups share a row of two columns.
    auto* small = new QGridLayout;
    small->addWidget(ui, 0, 0);
    small->addWidget(
        checkGroup(QStringLiteral("「無題」データの処理"), "GroupBoxCanNoTitleData",
                   {{"現在時刻をタイトルにする", "CheckBoxCanNoTitleData", &S::CanNoTitleData}}),
        0, 1);
    small->addWidget(checkGroup(QStringLiteral("初期設定ファイル種"), "GroupBoxConfig",
                                {{"Config（バイナリ）併用", "CheckBoxConfig", &S::Config}}),
                     1, 0);
    small->addWidget(checkGroup(QStringLiteral("ヒント"), "GroupBoxPopHint",
                                {{"ポップアップ表示する", "CheckBoxPopHint", &S::PopHint}}),
                     1, 1);
    v->addLayout(small);
    v->addStretch();
    return page;
}

// --- bound controls ----------------------------------------------------------------------------

QCheckBox* TPropertyDialog::boundCheck(const QString& caption, const char* name, bool S::*member) {
    // The handler writes the member only while m_filling is clear, and the queued loader checks
    // the box from the member. showValues runs the loader with m_filling set, so loading writes
    // nothing back.
    auto* box = named(new QCheckBox(caption), name);
    connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
        if (!m_filling)
            m_data.Settings.*member = on;
    });
    m_shows.push_back([this, box, member] { box->setChecked(m_data.Settings.*member); });
    return box;
}

QGroupBox* TPropertyDialog::checkGroup(const QString& title, const char* groupName,
                                       std::initializer_list<CheckOption> checks) {
    QGroupBox* g = group(title, groupName);
    auto* l = new QVBoxLayout(g);
    for (const CheckOption& c : checks)
        l->addWidget(boundCheck(QString::fromUtf8(c.caption), c.name, c.member));
    return g;
}

// The range is set before the loader can run, so a stored value outside it shows clamped. The
// clamped value is not written back, because loading runs under m_filling, and the member keeps
// its value until the user moves the spin box.
QSpinBox* TPropertyDialog::boundSpin(const char* name, int min, int max, std::int32_t S::*member) {
    auto* spin = named(new QSpinBox, name);
    spin->setRange(min, max);
    connect(spin, &QSpinBox::valueChanged, this, [this, member](int n) {
        if (!m_filling)
            m_data.Settings.*member = n;
    });
    m_shows.push_back([this, spin, member] { spin->setValue(m_data.Settings.*member); });
    return spin;
}

// Each button writes its own value, cast to the member's type, when it turns on. The loader looks
// the stored value up among the values: with PosToStrNumMode's 0, 2, 1, a stored 1 checks the
// third button, and an unknown 5 checks the first while the member keeps 5.
template <class T>
QList<QRadioButton*> TPropertyDialog::boundRadios(QBoxLayout* into,
                                                  std::initializer_list<RadioOption> options,
                                                  T S::*member) {
    QList<QRadioButton*> buttons;
    QList<int> values;
    for (const RadioOption& o : options) {
        auto* r = named(new QRadioButton(QString::fromUtf8(o.caption)), o.name);
        into->addWidget(r);
        const int value = o.value;
        connect(r, &QRadioButton::toggled, this, [this, member, value](bool on) {
            if (on && !m_filling)
                m_data.Settings.*member = static_cast<T>(value);
        });
        buttons << r;
        values << value;
    }
    // A value none of the buttons stands for shows the first.
    m_shows.push_back([this, buttons, values, member] {
        const int k = values.indexOf(static_cast<int>(m_data.Settings.*member));
        buttons[std::max<qsizetype>(0, k)]->setChecked(true);
    });
    return buttons;
}

// Puts the two buttons side by side; callers add a preview or a stretch to the row it returns.
QBoxLayout* TPropertyDialog::fontAndColourRow(const char* fontName, const char* colourName,
                                              std::function<void()> font,
                                              std::function<void()> colour) {
    auto* row = new QHBoxLayout;
    auto* f = named(new QPushButton(QStringLiteral("フォント変更")), fontName);
    auto* c = named(new QPushButton(QStringLiteral("背景色変更")), colourName);
    row->addWidget(f);
    row->addWidget(c);
    connect(f, &QPushButton::clicked, this, std::move(font));
    connect(c, &QPushButton::clicked, this, std::move(colour));
    return row;
}

QWidget* TPropertyDialog::buildLabelView() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* each = group(QStringLiteral("各ラベルの設定"), "GroupBoxEachLabel");
    auto* f = new QFormLayout(each);
    // Thickness index i stands for i + 1 points, and the colour combo's index i stands for
    // IndexToColor(i).
    m_labelTitle = named(new QComboBox, "ComboBoxLTitle");
    m_labelThick = named(new QComboBox, "ComboBoxLThick");
    m_labelThick->addItems({QStringLiteral("1pt"), QStringLiteral("2pt"), QStringLiteral("3pt")});
    m_labelColor = named(new QComboBox, "ComboBoxLColor");
    for (int i = 0; i < kItemColorCount; ++i)
        m_labelColor->addItem(itemImage(i), QString::fromLatin1(colorName(i)));
    f->addRow(QStringLiteral("タイトル"), m_labelTitle);
    f->addRow(QStringLiteral("線の太さ"), m_labelThick);
    f->addRow(QStringLiteral("色"), m_labelColor);
    // The order X, Y, height, width matches the fields takeLabelMemos writes, Left, Top, Height
    // and Width; only the first two are parsed as coordinates.
    const char* memoNames[4] = {"MemoX", "MemoY", "MemoH", "MemoW"};
    const char* memoCaptions[4] = {"Ｘ座標", "Ｙ座標", "高さ", "幅"};
    for (int i = 0; i < 4; ++i) {
        m_memos[static_cast<std::size_t>(i)] = named(new QLineEdit, memoNames[i]);
        // The filter is how Enter in a memo commits the four values; see eventFilter.
        m_memos[static_cast<std::size_t>(i)]->installEventFilter(this);
        f->addRow(QString::fromUtf8(memoCaptions[i]), m_memos[static_cast<std::size_t>(i)]);
    }
    // The arrows: a spin box 0-200 that wraps; only the direction of a step
    // counts, so it shows no number and is no wider than its arrows.
    auto arrow = [this](const char* name, bool x) {
        auto* s = named(new ArrowSpin, name);
        s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        s->setRange(0, 200);
        s->setWrapping(true);
        s->setValue(100);
        // "last" keeps the previous value so that each change can be turned into a direction.
        s->setProperty("last", 100);
        connect(s, &QSpinBox::valueChanged, this, [this, s, x](int value) {
            const int last = s->property("last").toInt();
            // Updated before the filling check, so the next change is always measured from the
            // value the box shows.
            s->setProperty("last", value);
            if (m_filling)
                return;
            // A wrap from 200 to 0 is a step up, from 0 to 200 a step down.
            int step = value > last ? 1 : -1;
            // Trace: 100 to 101 is +1 and 101 to 100 is -1. The wrap from 200 to 0 would read as
            // -1 without this test; here it counts as +1.
            if (last == 200 && value == 0)
                step = 1;
            else if (last == 0 && value == 200)
                step = -1;
            // Up on the Y arrows moves the label up (towards 0).
            if (x)
                nudgeLabel(step, 0);
            else
                nudgeLabel(0, -step);
        });
        return s;
    };
    m_moveX = arrow("UpDownLMoveX", true);
    m_moveY = arrow("UpDownLMoveY", false);
    f->addRow(QStringLiteral("Ｘ軸移動"), m_moveX);
    f->addRow(QStringLiteral("Ｙ軸移動"), m_moveY);
    v->addWidget(each);

    // Choosing a new title shows that label's position, size, thickness and colour.
    connect(m_labelTitle, &QComboBox::currentIndexChanged, this, [this](int) { showLabelMemos(); });
    // Writes only for a real label and index; m_filling keeps the setCurrentIndex call inside
    // showLabelMemos from writing back.
    connect(m_labelThick, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int k = labelIndex();
        if (!m_filling && k >= 0 && i >= 0)
            m_data.Labels[static_cast<std::size_t>(k)].Thick = i + 1;
    });
    // A colour change also recolours the label's node and icon in the tree and icon previews, if
    // that page exists.
    connect(m_labelColor, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int k = labelIndex();
        if (m_filling || k < 0 || i < 0)
            return;
        m_data.Labels[static_cast<std::size_t>(k)].Color = IndexToColor(i);
        showItemImage(k);
    });

    QGroupBox* width = group(QStringLiteral("初期幅"), "GroupBoxScrDefaultWidth");
    auto* wl = new QHBoxLayout(width);
    wl->addWidget(named(new QLabel(QStringLiteral("幅")), "StaticTextScrDefaultWidth"));
    wl->addWidget(boundSpin("UpDownScrDefaultWidth", 1, 10000, &S::DefaultLabelWidth));
    wl->addStretch();
    v->addWidget(width);

    v->addWidget(checkGroup(
        QStringLiteral("その他"), "GroupBoxLabelOther",
        {{"ラベルの中を指定の色で塗りつぶす", "CheckBoxLabelFill", &S::LblLabelFill},
         {"換算をラベルの高さに反映させる", "CheckBoxLabelHeightByCount", &S::CountToHeight}}));

    // which 0 selects the label face for chooseFont's byte-limit check.
    QBoxLayout* look = fontAndColourRow(
        "ButtonLblFont", "ButtonLblBkColor",
        [this] { chooseFont(m_data.Settings.LblFontName, m_data.Settings.LblFontSize, 0); },
        [this] {
            if (chooseColor(m_data.Settings.LblBkColor))
                refreshPreviews();
        });
    m_labelPreview = named(new QLabel(QStringLiteral("ラベル構成画面")), "LabelScr");
    // The background is filled from the palette's Window colour, which refreshPreviews sets from
    // LblBkColor.
    m_labelPreview->setAutoFillBackground(true);
    m_labelPreview->setAlignment(Qt::AlignCenter);
    m_labelPreview->setMinimumHeight(40);
    look->addWidget(m_labelPreview, 1);
    v->addLayout(look);
    v->addStretch();
    return page;
}

// Rebuilds the preview tree from the outline each time this page is built, taking each node's
// image from the label with the same title.
QWidget* TPropertyDialog::buildTreeView(const core::TreeOutline& outline,
                                        const std::vector<QPoint>& iconPlaces) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    m_treeControls = new QWidget;
    auto* tv = new QVBoxLayout(m_treeControls);
    tv->setContentsMargins(0, 0, 0, 0);
    // The outline as the tree view shows it: fully expanded, each node
    // with its item's colour image, folders with the folder image.
    m_previewTree = named(new OutlineTree, "TreeViewProperty");
    m_previewTree->setHeaderHidden(true);
    m_previewTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // emplace keeps the first label of a title, so with duplicate titles the first label's colour
    // decides the image; a colour with no index gives image 0.
    std::unordered_map<std::string, int> images;
    for (const PropertyLabel& l : m_data.Labels)
        images.emplace(l.Title, std::max(0, ColorToIndex(l.Color)));
    QList<QTreeWidgetItem*> stack;
    for (const core::OutlineNode& n : outline) {
        // Node texts are CP932 and converted for display; showItemImage and the handlers below
        // match titles through the same conversions.
        auto* node = new QTreeWidgetItem(QStringList{platform::toUnicode(n.Text)});
        const auto image = images.find(n.Text);
        // A node whose text matches no label, a folder, gets the folder image.
        node->setIcon(0, itemImage(image == images.end() ? kFolderImage : image->second));
        // Nodes are placed using a stack of the last node at each level. Trace with levels 0, 1,
        // 1, 2, 0: A is top-level, B and C go under A, D goes under C, and E is top-level again. A
        // level deeper than the stack allows is cut to the stack's size, so a 3 that follows a 0
        // nests as 1.
        const int level = std::clamp(n.Level, 0, static_cast<int>(stack.size()));
        stack.resize(level);
        if (level == 0)
            m_previewTree->addTopLevelItem(node);
        else
            stack.last()->addChild(node);
        stack << node;
    }
    m_previewTree->expandAll();
    tv->addWidget(m_previewTree, 1);
    // Row i is colour index i; the row handler below turns it into a colour with IndexToColor.
    m_iconColors = named(new QListWidget, "ListViewProperty");
    for (int i = 0; i < kItemColorCount; ++i)
        m_iconColors->addItem(new QListWidgetItem(itemImage(i), QString::fromLatin1(colorName(i))));
    m_iconColors->setFixedHeight(64);
    // Lays the colours left to right and wraps them in a 78×20 grid, so they sit in rows within
    // the fixed 64-pixel height.
    m_iconColors->setFlow(QListView::LeftToRight);
    m_iconColors->setWrapping(true);
    m_iconColors->setGridSize(QSize(78, 20));
    tv->addWidget(new QLabel(QStringLiteral("アイコン")));
    tv->addWidget(m_iconColors);
    auto* nodeRow = new QHBoxLayout;
    nodeRow->addWidget(named(new QLabel(QStringLiteral("ノード長")), "StaticTextTreNodeLength"));
    QSpinBox* nodeLength = boundSpin("UpDownTreNode", 0, 100, &S::NodeLength);
    nodeRow->addWidget(nodeLength);
    nodeRow->addStretch();
    tv->addLayout(nodeRow);
    tv->addWidget(
        checkGroup(QStringLiteral("その他"), "GroupBoxTreOther",
                   {{"ファイルを開くとき展開して表示する", "CheckBoxTreExpand", &S::NodeExpand},
                    {"下位を持つ場合の換算枚数は合計値", "CheckBoxTreCountAdd", &S::CountSum}}));
    v->addWidget(m_treeControls, 1);

    // The icon sheet as the icon view shows it, icons at their places.
    m_iconControls = new QWidget;
    auto* iv = new QVBoxLayout(m_iconControls);
    iv->setContentsMargins(0, 0, 0, 0);
    // Icons follow the labels' order; a label past the end of iconPlaces gets AddItem's default
    // placement.
    m_previewIcons = named(new TListViewEx, "ListViewIco");
    m_previewIcons->SetSmallImages(itemImagePixmaps());
    for (std::size_t i = 0; i < m_data.Labels.size(); ++i) {
        const PropertyLabel& l = m_data.Labels[i];
        const int image = std::max(0, ColorToIndex(l.Color));
        if (i < iconPlaces.size())
            m_previewIcons->AddItem(l.Title, image, iconPlaces[i]);
        else
            m_previewIcons->AddItem(l.Title, image);
    }
    iv->addWidget(m_previewIcons, 1);
    QCheckBox* flat = boundCheck(QStringLiteral("フラットなスクロールバーを使用する"),
                                 "CheckBoxFlatScrollBar", &S::FlatScrollBars);
    iv->addWidget(flat);
    v->addWidget(m_iconControls, 1);

    // These two act on the tree or on the icons by the entry chosen.
    QBoxLayout* look = fontAndColourRow(
        "ButtonTreFont", "ButtonTreBkColor",
        [this] {
            if (m_entry == IconView)
                chooseFont(m_data.Settings.IcoFontName, m_data.Settings.IcoFontSize, 2);
            else
                chooseFont(m_data.Settings.TreFontName, m_data.Settings.TreFontSize, 1);
        },
        [this] {
            if (chooseColor(m_entry == IconView ? m_data.Settings.IcoBkColor
                                                : m_data.Settings.TreBkColor))
                refreshPreviews();
        });
    look->addStretch();
    v->addLayout(look);

    // Choosing a node selects the label with the same title; if several match, each is selected in
    // turn and the last one stays. Folders match no label and change nothing.
    connect(m_previewTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!node || m_filling)
            return;
        const std::string title = platform::toCp932(node->text(0));
        for (std::size_t i = 0; i < m_data.Labels.size(); ++i)
            if (m_data.Labels[i].Title == title)
                selectLabel(static_cast<int>(i));
    });
    // Gives every label titled like the current node the colour of the chosen row, then shows the
    // memos again so the colour combo agrees.
    connect(m_iconColors, &QListWidget::currentRowChanged, this, [this](int row) {
        QTreeWidgetItem* node = m_previewTree->currentItem();
        if (m_filling || row < 0 || !node)
            return;
        const std::string title = platform::toCp932(node->text(0));
        for (std::size_t i = 0; i < m_data.Labels.size(); ++i)
            if (m_data.Labels[i].Title == title) { // folders have no label and keep their image
                m_data.Labels[i].Color = IndexToColor(row);
                showItemImage(static_cast<int>(i));
            }
        showLabelMemos();
    });
    // The indent and the flat bars show at once.
    // setControls shows them once at its end.
    connect(nodeLength, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            refreshPreviews();
    });
    connect(flat, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            refreshPreviews();
    });
    return page;
}

// Updates the label's image in both previews: every tree node with its title, and the first icon
// with its caption. A null tree preview means the tree page is not built yet, and the icon sheet
// is built together with it.
void TPropertyDialog::showItemImage(int index) {
    if (index < 0 || index >= static_cast<int>(m_data.Labels.size()))
        return;
    if (!m_previewTree)
        return;
    const PropertyLabel& l = m_data.Labels[static_cast<std::size_t>(index)];
    const int image = std::max(0, ColorToIndex(l.Color));
    const QString title = platform::toUnicode(l.Title);
    for (QTreeWidgetItemIterator it(m_previewTree); *it; ++it)
        if ((*it)->text(0) == title)
            (*it)->setIcon(0, itemImage(image));
    const int icon = m_previewIcons->FindCaption(l.Title);
    if (icon >= 0)
        m_previewIcons->SetImageIndex(icon, image);
}

QWidget* TPropertyDialog::buildTextColors() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // The swatches read m_data.Settings through a pointer, so they always paint the current
    // values. A click picks the background or font member by column, and the previews are
    // repainted after a colour is taken.
    m_swatches = new ColorSwatches(&m_data.Settings, [this](int row, int column) {
        const SwatchRow& r = kSwatchRows[row];
        std::uint32_t S::*member = column == 0 ? r.background : r.font;
        if (member && chooseColor(m_data.Settings.*member))
            refreshPreviews();
    });
    v->addWidget(m_swatches);
    auto* fontRow = new QHBoxLayout;
    auto* font = named(new QPushButton(QStringLiteral("フォント変更")), "ButtonTxtFont");
    m_textFontName = new QLabel;
    fontRow->addWidget(font);
    fontRow->addWidget(m_textFontName, 1);
    v->addLayout(fontRow);
    // which 3 selects the editor face, which chooseFont also copies to the composition fonts.
    connect(font, &QPushButton::clicked, this, [this] {
        chooseFont(m_data.Settings.DefaultFontName, m_data.Settings.DefaultFontSize, 3);
    });

    QGroupBox* progress = group(QStringLiteral("プログレスバー"), "GroupBoxProgress");
    auto* pl = new QHBoxLayout(progress);
    m_progress = boundCheck(QStringLiteral("表示する"), "CheckBoxProgress", &S::ProgressBar);
    auto* line = named(new QPushButton(QStringLiteral("線色")), "ButtonProgColor");
    auto* bk = named(new QPushButton(QStringLiteral("背景色")), "ButtonProgBkColor");
    m_progressPreview = new ProgressPreview(&m_data.Settings);
    pl->addWidget(m_progress);
    pl->addWidget(line);
    pl->addWidget(bk);
    pl->addWidget(m_progressPreview);
    pl->addStretch();
    // update only schedules a repaint, so the preview paints after the bound handler has stored
    // the new ProgressBar flag.
    connect(m_progress, &QCheckBox::toggled, m_progressPreview, qOverload<>(&QWidget::update));
    connect(line, &QPushButton::clicked, this, [this] {
        if (chooseColor(m_data.Settings.ProgressColor))
            m_progressPreview->update();
    });
    connect(bk, &QPushButton::clicked, this, [this] {
        if (chooseColor(m_data.Settings.ProgressBkColor))
            m_progressPreview->update();
    });
    v->addWidget(progress);
    v->addStretch();
    return page;
}

QWidget* TPropertyDialog::buildTextLayout() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* dir = group(QStringLiteral("文字方向"), "GroupBoxDirection");
    // direction[1] is the vertical button. Its toggled signal fires both when it is checked and
    // when it is unchecked, so the connection below recomputes the margin ranges, which swap width
    // and height, on any change of direction.
    const QList<QRadioButton*> direction =
        boundRadios(new QHBoxLayout(dir),
                    {{"横書き", "RadioButtonDefault", 0}, {"縦書き", "RadioButtonVertical", 1}},
                    &S::VerticalWriting);
    // The margin ranges follow the direction.
    connect(direction[1], &QRadioButton::toggled, this, [this] {
        if (!m_filling)
            updateMarginRanges();
    });
    QGroupBox* upright = group(QStringLiteral("縦中横"), "GroupBoxTateNakaYoko");
    // TateNakaYoko stores 0 for the first button and 2 for the second.
    boundRadios(new QHBoxLayout(upright),
                {{"0", "RadioButtonTateNakaYoko0", 0}, {"2", "RadioButtonTateNakaYoko2", 2}},
                &S::TateNakaYoko);
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(dir, 1);
    firstRow->addWidget(upright, 1);
    v->addLayout(firstRow);

    QGroupBox* caret = group(QStringLiteral("キャレット"), "GroupBoxCaret");
    auto* cl = new QVBoxLayout(caret);
    auto* widthRow = new QHBoxLayout;
    m_caret = boundSpin("UpDownCaret", 1, 10, &S::CaretWeight);
    m_caretPreview = named(new QLabel, "PanelCaret");
    m_caretPreview->setFixedSize(30, 24);
    widthRow->addWidget(new QLabel(QStringLiteral("幅")));
    widthRow->addWidget(m_caret);
    widthRow->addWidget(m_caretPreview);
    widthRow->addStretch();
    cl->addLayout(widthRow);
    // Stored as 0 (before), 2 (nearer), 1 (after).
    auto* placeRow = new QHBoxLayout;
    boundRadios(placeRow,
                {{"常に前位置へ", "RadioButtonCaretPlace", 0},
                 {"より近い方", "RadioButtonCaretPlace", 2},
                 {"常に後位置へ", "RadioButtonCaretPlace", 1}},
                &S::PosToStrNumMode);
    placeRow->addStretch();
    cl->addLayout(placeRow);
    connect(m_caret, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            refreshPreviews();
    });
    v->addWidget(caret);

    QGroupBox* gaps = group(QStringLiteral("行間・マージン"), "GroupBoxGaps");
    auto* gl = new QFormLayout(gaps);
    // Four rows are built from four parallel arrays, and index i of each array belongs to the same
    // row.
    const char* sliderNames[4] = {"TrackBarMargin", "TrackBarEndMargin", "TrackBarLineGap",
                                  "TrackBarCharEx"};
    const char* boxNames[4] = {"EditMargin", "EditEndMargin", "EditLineGap", "EditCharEx"};
    const char* captions[4] = {"左（上）マージン", "右（下）マージン", "行間", "字間"};
    std::int32_t S::*members[4] = {&S::Margin, &S::EndMargin, &S::LineGap, &S::CharacterExtra};
    for (int i = 0; i < 4; ++i) {
        auto* slider = named(new QSlider(Qt::Horizontal), sliderNames[i]);
        auto* box = named(new QLineEdit, boxNames[i]);
        box->setFixedWidth(60);
        m_sliders[static_cast<std::size_t>(i)] = slider;
        m_sliderBoxes[static_cast<std::size_t>(i)] = box;
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(box);
        gl->addRow(QString::fromUtf8(captions[i]), row);
        std::int32_t S::*member = members[i];
        // Dragging stores the member and mirrors it in the box. The two margins bound each other,
        // so moving either one recomputes all four ranges.
        connect(slider, &QSlider::valueChanged, this, [this, box, member, i](int value) {
            if (m_filling)
                return;
            m_data.Settings.*member = value;
            box->setText(QString::number(value));
            if (i < 2)
                updateMarginRanges();
        });
        // A typed number moves the slider when it lies within its range.
        connect(box, &QLineEdit::textEdited, this, [slider](const QString& text) {
            bool ok = false;
            const int n = text.toInt(&ok);
            if (ok && n >= slider->minimum() && n <= slider->maximum())
                slider->setValue(n);
        });
    }
    v->addWidget(gaps);

    QGroupBox* lv1 = group(QStringLiteral("仮想一括表示Lv1"), "GroupBoxVirtualEditLv1");
    auto* ll = new QHBoxLayout(lv1);
    ll->addWidget(new QLabel(QStringLiteral("カーソル押下回数")));
    ll->addWidget(boundSpin("UpDownVirtualEditLv1", 0, 100, &S::VirtualEditLv1Limit));
    ll->addStretch();
    v->addWidget(lv1);
    v->addStretch();
    return page;
}

// Returns early when the text layout page is not built yet. along is the editor's extent in the
// writing direction and across is the other extent. Trace for horizontal writing in a 600×400
// editor with margins 20 and 30 and a 16-pixel font: the maxima are 570, 580, 384 and 300.
// m_filling is saved and set so the setValue calls write nothing back, then restored, because
// callers run both inside and outside filling.
void TPropertyDialog::updateMarginRanges() {
    if (!m_sliders[0])
        return;
    const S& s = m_data.Settings;
    const int along = s.VerticalWriting ? m_editorHeight : m_editorWidth;
    const int across = s.VerticalWriting ? m_editorWidth : m_editorHeight;
    const int fontHeight =
        QFontMetrics(
            platform::fontForFace(platform::toUnicode(s.DefaultFontName), s.DefaultFontSize))
            .height();
    const int maxima[4] = {std::max(0, along - s.EndMargin), std::max(0, along - s.Margin),
                           std::max(0, across - fontHeight), std::max(0, along / 2)};
    const std::int32_t values[4] = {s.Margin, s.EndMargin, s.LineGap, s.CharacterExtra};
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < 4; ++i) {
        QSlider* slider = m_sliders[static_cast<std::size_t>(i)];
        // A stored value beyond the present extent widens the range rather than
        // being cut by merely opening the dialog.
        slider->setRange(0, std::max(maxima[i], values[i]));
        slider->setValue(values[i]);
        m_sliderBoxes[static_cast<std::size_t>(i)]->setText(QString::number(values[i]));
    }
    m_filling = filling;
}

QWidget* TPropertyDialog::buildTextForbidden() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // The lambda takes this and the page layout by reference and is called only while
    // buildTextForbidden runs. Both groups share one name, and so one hint.
    auto memo = [&](const QString& caption, const char* memoName, const char* sortName,
                    const char* resetName, std::string S::*member, QLineEdit** out) {
        QGroupBox* g = group(caption, "GroupBoxForbidden");
        auto* l = new QHBoxLayout(g);
        auto* edit = named(new QLineEdit, memoName);
        auto* sort = named(new QPushButton(QStringLiteral("並べ替え")), sortName);
        auto* reset = named(new QPushButton(QStringLiteral("元に戻す")), resetName);
        l->addWidget(edit, 1);
        l->addWidget(sort);
        l->addWidget(reset);
        *out = edit;
        // The memo text is kept as CP932; a character CP932 cannot hold is refused.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, member](const QString& text) {
            const platform::EncodeResult r =
                platform::fromUnicode(text, platform::Unmappable::Refuse);
            if (!r.ok) {
                platform::tell(
                    this,
                    QStringLiteral("「%1」はShift-JISで表せない文字です.").arg(r.firstUnmappable),
                    platform::Severity::Warning);
                edit->setText(platform::toUnicode(m_data.Settings.*member));
                return;
            }
            // Only text that encodes fully reaches the setting; a refused character brings back
            // the stored text.
            m_data.Settings.*member = r.bytes;
        });
        // Sorts the stored bytes and shows the result; checkAtOk sorts both lists again at OK.
        connect(sort, &QPushButton::clicked, this, [this, edit, member] {
            m_data.Settings.*member = sortForbidden(m_data.Settings.*member);
            edit->setText(platform::toUnicode(m_data.Settings.*member));
        });
        // Brings back the list as it was when the dialog opened.
        connect(reset, &QPushButton::clicked, this, [this, edit, member] {
            m_data.Settings.*member = m_backup.Settings.*member;
            edit->setText(platform::toUnicode(m_data.Settings.*member));
        });
        v->addWidget(g);
    };
    memo(QStringLiteral("現在の行頭禁則文字"), "MemoForbidden", "ButtonForbiddenSort",
         "ButtonForbiddenReset", &S::ForbiddenLineTop, &m_forbiddenTop);
    memo(QStringLiteral("現在の行末禁則文字"), "MemoForbiddenLB", "ButtonForbiddenLBSort",
         "ButtonForbiddenLBReset", &S::ForbiddenLineBottom, &m_forbiddenBottom);
    v->addStretch();
    return page;
}

QWidget* TPropertyDialog::buildTextTools() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* ruby = group(QStringLiteral("ルビ"), "GroupBoxRuby");
    auto* rf = new QFormLayout(ruby);
    m_rubySize = named(new QSlider(Qt::Horizontal), "TrackBarRubyFont");
    m_rubyDistance = named(new QSlider(Qt::Horizontal), "TrackBarRubyMargin");
    // The sample as the editor draws it: a small read-only editor over
    // "青天霹靂" with its ruby, in the chosen font, colours, size and distance.
    m_rubyPreview = named(new TSEdit, "RubyPreview");
    m_rubyPreview->setFixedSize(220, 64);
    m_rubyPreview->setFocusPolicy(Qt::NoFocus);
    m_rubyPreview->SetRuby(true);
    // The sample ruby spans bytes 0 to 8 of paragraph 0, the four base characters at two CP932
    // bytes each.
    TRubyStruct sample;
    sample.ParIndex = 0;
    sample.BaseStart = 0;
    sample.BaseEnd = 8;
    sample.setText(platform::toCp932(QStringLiteral("せいてんへきれき")));
    std::vector<std::string> sampleText{platform::toCp932(QStringLiteral("青天霹靂"))};
    RubyArrToRubyList(sampleText, {sample}, m_rubyPreview->GetRubyDiv());
    m_rubyPreview->SetRubyList({{sampleText[0], false}}, false);
    m_rubyPreview->SetReadOnly(true);
    auto* sliders = new QFormLayout;
    sliders->addRow(QStringLiteral("大きさ"), m_rubySize);
    sliders->addRow(QStringLiteral("距離"), m_rubyDistance);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addLayout(sliders, 1);
    sizeRow->addWidget(m_rubyPreview);
    rf->addRow(sizeRow);
    // The slider's range is set in showValues, and again in chooseFont after the editor font
    // changes.
    connect(m_rubySize, &QSlider::valueChanged, this, [this](int n) {
        if (m_filling)
            return;
        m_data.Settings.RubyFontHeight = n;
        refreshPreviews();
    });
    connect(m_rubyDistance, &QSlider::valueChanged, this, [this](int n) {
        if (m_filling)
            return;
        m_data.Settings.RubyMargin = n;
        refreshPreviews();
    });
    QGroupBox* file = group(QStringLiteral("ファイル処理"), "GroupBoxRubyFile");
    boundRadios(new QHBoxLayout(file),
                {{"別ファイルで保存", "RadioButtonRubyOtherFile", 1},
                 {"テキストにして保存", "RadioButtonRubyTxtFile", 0}},
                &S::RubyFileMode);
    QGroupBox* div = group(QStringLiteral("ルビ区切り文字"), "GroupBoxRubyDiv");
    auto* fileAndDiv = new QHBoxLayout;
    fileAndDiv->addWidget(file);
    fileAndDiv->addWidget(div, 1);
    rf->addRow(fileAndDiv);
    auto* dl = new QHBoxLayout(div);
    m_rubyDiv = named(new QLineEdit, "EditRubyDiv");
    dl->addWidget(new QLabel(QStringLiteral("<")));
    dl->addWidget(m_rubyDiv, 1);
    dl->addWidget(new QLabel(QStringLiteral("0>")));
    // Checked when focus leaves the box: an unusable divider brings back the stored one, and
    // checkToolBoxes checks the box again at OK.
    connect(m_rubyDiv, &QLineEdit::editingFinished, this, [this] {
        const std::optional<std::string> d = rubyDivFromBox(m_rubyDiv->text());
        if (!d) {
            platform::tell(this, rubyDivTooLongText(), platform::Severity::Warning);
            m_rubyDiv->setText(rubyDivBoxText(m_data.Settings.RubyDiv));
            return;
        }
        m_data.Settings.RubyDiv = *d;
    });
    v->addWidget(ruby);

    QGroupBox* count = group(QStringLiteral("換算"), "GroupBoxCount");
    auto* cf = new QFormLayout(count);
    // Not only bound: its toggled signal also enables the two kind buttons below.
    m_countBy =
        boundCheck(QStringLiteral("改行ごとに換算を行う"), "CheckBoxCountBy", &S::CountByCrLfMode);
    m_pageChars = named(new QLineEdit, "EditStrNum");
    m_pageLines = named(new QLineEdit, "EditLineNum");
    cf->addRow(m_countBy);
    auto* kind = new QHBoxLayout;
    const QList<QRadioButton*> kinds = boundRadios(
        kind,
        {{"原稿用紙20*20", "RadioButtonCountModeG", 1}, {"指定頁", "RadioButtonCountModeP", 0}},
        &S::FlagCountDefault);
    // kinds[0] is the 20×20 sheet (value 1) and kinds[1] the defined page (value 0).
    m_countSheet = kinds[0];
    m_countPage = kinds[1];
    cf->addRow(QStringLiteral("標準換算の種類"), kind);
    auto* pageRow = new QHBoxLayout;
    for (QLineEdit* box : {m_pageChars, m_pageLines})
        box->setFixedWidth(60);
    pageRow->addWidget(m_pageChars);
    pageRow->addWidget(new QLabel(QStringLiteral("字")));
    pageRow->addWidget(m_pageLines);
    pageRow->addWidget(new QLabel(QStringLiteral("行/頁")));
    pageRow->addStretch();
    cf->addRow(QStringLiteral("換算指定頁の設定"), pageRow);
    // Without counting at Enter the unit cannot be chosen.
    connect(m_countBy, &QCheckBox::toggled, this, [this](bool on) {
        m_countSheet->setEnabled(on);
        m_countPage->setEnabled(on);
    });
    // Checked when the box is left and again at OK.
    for (auto [box, member] : {std::pair{m_pageChars, &S::DefinablePageStrs},
                               std::pair{m_pageLines, &S::DefinablePageLines}}) {
        // A refused size brings back the stored number and puts the focus back in the box.
        connect(box, &QLineEdit::editingFinished, this, [this, box, member] {
            const std::optional<int> n = pageSizeFromText(box->text());
            if (!n) {
                platform::tell(this, pageSizeRangeText(), platform::Severity::Warning);
                box->setText(QString::number(m_data.Settings.*member));
                box->setFocus();
                return;
            }
            m_data.Settings.*member = *n;
        });
    }
    v->addWidget(count);

    QGroupBox* scroll = group(QStringLiteral("自動スクロール"), "GroupBoxTxtAutoScroll");
    auto* sl = new QHBoxLayout(scroll);
    m_autoScroll = named(new QLineEdit, "EditAutoScroll");
    m_autoScroll->setFixedWidth(80);
    sl->addWidget(m_autoScroll);
    sl->addWidget(new QLabel(QStringLiteral("ミリ秒ごとに１行")));
    sl->addStretch();
    // Checked at every keystroke, so any text that does not parse brings back the stored interval
    // at once.
    connect(m_autoScroll, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::optional<std::int32_t> n = autoScrollFromText(text);
        if (!n) {
            platform::tell(this, autoScrollRangeText(), platform::Severity::Warning);
            m_autoScroll->setText(QString::number(m_data.Settings.AutoScrollInterval));
            return;
        }
        m_data.Settings.AutoScrollInterval = *n;
    });
    v->addWidget(scroll);

    QGroupBox* wheel = group(QStringLiteral("マウスホイール"), "GroupBoxWheel");
    auto* wl = new QHBoxLayout(wheel);
    m_wheel = named(new QLineEdit, "EditWheel");
    m_wheel->setFixedWidth(80);
    wl->addWidget(m_wheel);
    wl->addWidget(new QLabel(QStringLiteral("行単位で移動")));
    wl->addStretch();
    // The box is always rewritten from the setting: a valid entry shows as the stored number, and
    // an invalid one as the previous gap.
    connect(m_wheel, &QLineEdit::editingFinished, this, [this] {
        const std::optional<std::int32_t> n = wheelGapFromText(m_wheel->text());
        if (!n)
            platform::tell(this, wheelGapRangeText(), platform::Severity::Warning);
        else
            m_data.Settings.WheelGap = *n;
        m_wheel->setText(QString::number(m_data.Settings.WheelGap));
    });
    v->addWidget(wheel);
    v->addStretch();
    return page;
}

// Row i of the operations list is operation i. fillShortCutLists fills its key column and the list
// of free keys, and each free key carries its code in UserRole.
QWidget* TPropertyDialog::buildShortCuts() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("設定できる操作")));
    m_actions = named(new QTreeWidget, "ListViewAction");
    m_actions->setColumnCount(3);
    m_actions->setHeaderLabels(
        {QStringLiteral("種類"), QStringLiteral("操作"), QStringLiteral("キー")});
    m_actions->setRootIsDecorated(false);
    m_actions->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const auto& names = shortCutOperationNames();
    for (int i = 0; i < core::kShortCutCount; ++i)
        m_actions->addTopLevelItem(new QTreeWidgetItem(
            QStringList{shortCutGroupName(i), QString::fromUtf8(names[static_cast<std::size_t>(i)]),
                        QString()}));
    v->addWidget(m_actions, 2);
    v->addWidget(new QLabel(QStringLiteral("使えるキー")));
    m_freeKeys = named(new QListWidget, "ListBoxShortCut");
    v->addWidget(m_freeKeys, 1);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("キー入力")));
    m_keyEdit = named(new QKeySequenceEdit, "KeySequenceEditShortCut");
    keyRow->addWidget(m_keyEdit, 1);
    auto* give = named(new QPushButton(QStringLiteral("割り当て")), "ButtonShortCutAssign");
    keyRow->addWidget(give);
    v->addLayout(keyRow);

    // Double-clicking a free key gives it to the operation chosen in the list above.
    connect(m_freeKeys, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int op = m_actions->indexOfTopLevelItem(m_actions->currentItem());
        if (op < 0) {
            platform::tell(this,
                           QStringLiteral("ショートカットを設定する操作を「設定できる操作」より選択"
                                          "してください."));
            return;
        }
        if (!item) {
            platform::tell(this,
                           QStringLiteral("設定するキーを「使えるキー」より選択してください."));
            return;
        }
        assignKey(op, static_cast<std::uint16_t>(item->data(Qt::UserRole).toUInt()));
    });
    // Double-clicking an operation assigns code 0, which removes its key.
    connect(m_actions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int op = m_actions->indexOfTopLevelItem(item);
        if (op < 0) {
            platform::tell(this,
                           QStringLiteral("ショートカットを削除する操作を「設定できる操作」より選択"
                                          "してください."));
            return;
        }
        assignKey(op, 0);
    });
    connect(give, &QPushButton::clicked, this, [this] {
        const int op = m_actions->indexOfTopLevelItem(m_actions->currentItem());
        if (op < 0) {
            platform::tell(this,
                           QStringLiteral("ショートカットを設定する操作を「設定できる操作」より選択"
                                          "してください."));
            return;
        }
        // An empty key sequence gives 0 and clears the key, while 0 from a non-empty sequence
        // means the key cannot be a shortcut.
        const std::uint16_t code = platform::keySequenceToShortCut(m_keyEdit->keySequence());
        if (code == 0 && !m_keyEdit->keySequence().isEmpty()) {
            platform::tell(this, QStringLiteral("このキーはショートカットに使えません."),
                           platform::Severity::Warning);
            return;
        }
        assignKey(op, code);
    });
    return page;
}

// assignShortCut returns the index of an operation that already holds the key, or a negative
// number. In the first case the warning names the holder and false is returned; otherwise both
// lists are refreshed.
bool TPropertyDialog::assignKey(int operation, std::uint16_t code) {
    const int holder = assignShortCut(m_data.Settings.ShortCuts, operation, code);
    if (holder >= 0) {
        platform::tell(this,
                       shortCutHeldText(QString::fromUtf8(
                           shortCutOperationNames()[static_cast<std::size_t>(holder)])),
                       platform::Severity::Warning);
        return false;
    }
    fillShortCutLists();
    return true;
}

// Rewrites the key column for every operation and rebuilds the free-key list from the current
// table.
void TPropertyDialog::fillShortCutLists() {
    if (!m_actions)
        return; // the page is not made yet; it shows the table when it is
    for (int i = 0; i < core::kShortCutCount; ++i)
        m_actions->topLevelItem(i)->setText(
            2, platform::shortCutText(m_data.Settings.ShortCuts[static_cast<std::size_t>(i)]));
    m_freeKeys->clear();
    for (std::uint16_t k : freeShortCuts(m_data.Settings.ShortCuts)) {
        auto* item = new QListWidgetItem(platform::shortCutText(k));
        item->setData(Qt::UserRole, k);
        m_freeKeys->addItem(item);
    }
}

QWidget* TPropertyDialog::buildFile() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* save = group(QStringLiteral("自動保存"), "GroupBoxAutoSave");
    auto* sl = new QVBoxLayout(save);
    // The auto-save controls are not bound: showValues loads them from AutoSaveMode and
    // AutoSaveInterval, and checkAutoSave writes them back only at OK.
    m_autoSave = named(new QCheckBox(QStringLiteral("自動保存を行う")), "CheckBoxAutoSave");
    sl->addWidget(m_autoSave);
    auto* row = new QHBoxLayout;
    m_autoSaveSeconds = named(new QLineEdit, "EditAutoSave");
    m_autoSaveSeconds->setFixedWidth(80);
    row->addWidget(m_autoSaveSeconds);
    row->addWidget(new QLabel(QStringLiteral("秒ごと（有効範囲：60～3600秒）")));
    row->addStretch();
    sl->addLayout(row);
    sl->addWidget(new QLabel(QStringLiteral("保存先")));
    // The delete option belongs to the program-folder choice and the ask option to the overwrite
    // choice; checkAutoSave builds the mode from whichever option pairs with the checked button.
    m_autoSaveAppDir =
        named(new QRadioButton(QStringLiteral("exeファイルの場所")), "RadioButtonAutoSaveAppDir");
    m_autoSaveDelete =
        named(new QCheckBox(QStringLiteral("終了時に削除する")), "CheckBoxAutoSaveDelete");
    m_autoSaveCurDir =
        named(new QRadioButton(QStringLiteral("上書きを許す")), "RadioButtonAutoSaveCurDir");
    m_autoSaveAsk =
        named(new QCheckBox(QStringLiteral("保存時に許可を得る")), "CheckBoxAutoSaveQues");
    sl->addWidget(m_autoSaveAppDir);
    sl->addWidget(m_autoSaveDelete);
    sl->addWidget(m_autoSaveCurDir);
    sl->addWidget(m_autoSaveAsk);
    auto enable = [this](bool on) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_autoSaveSeconds, m_autoSaveAppDir, m_autoSaveDelete,
                                             m_autoSaveCurDir, m_autoSaveAsk})
            w->setEnabled(on);
    };
    // Everything below the check box follows its state, and showValues sets the same state on
    // load.
    connect(m_autoSave, &QCheckBox::toggled, this, enable);
    v->addWidget(save);

    QGroupBox* import = group(QStringLiteral("インポート"), "GroupBoxImportRuby");
    // Both import buttons share one object name, and so one hint, as do the three export buttons.
    boundRadios(
        new QHBoxLayout(import),
        {{"Qyreth形式", "RadioButtonImportRuby", 1}, {"青空文庫形式", "RadioButtonImportRuby", 2}},
        &S::ImportRubyType);
    QGroupBox* exportBox = group(QStringLiteral("エクスポート"), "GroupBoxExportRuby");
    boundRadios(new QHBoxLayout(exportBox),
                {{"無視", "RadioButtonExportRuby", 0},
                 {"Qyreth形式", "RadioButtonExportRuby", 1},
                 {"青空文庫形式", "RadioButtonExportRuby", 2}},
                &S::ExportRubyType);
    QGroupBox* conversion = group(QStringLiteral("ルビの変換"), "GroupBoxRubyConversion");
    auto* cl = new QVBoxLayout(conversion);
    cl->addWidget(import);
    cl->addWidget(exportBox);
    v->addWidget(conversion);
    v->addStretch();
    return page;
}

QWidget* TPropertyDialog::buildPrint() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGroupBox* pos = group(QStringLiteral("Folioset.exeのパス"), "GroupBoxFoliosetPos");
    auto* pl = new QVBoxLayout(pos);
    auto* lists = new QHBoxLayout;
    m_folders = named(new QListWidget, "DirectoryListBox");
    m_programs = named(new QListWidget, "FileListBox");
    lists->addWidget(m_folders);
    lists->addWidget(m_programs);
    pl->addLayout(lists);
    m_printPath = named(new QLineEdit, "EditFoliosetPath");
    pl->addWidget(m_printPath);
    v->addWidget(pos);
    // The ".." row leads to the parent folder, since it is resolved against m_folder like any
    // other name.
    connect(m_folders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        fillPrintLists(QDir(m_folder).absoluteFilePath(item->text()));
    });
    // Folder + "/" + file name; typed paths are taken as they stand.
    connect(m_programs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_data.Settings.PrintPath = QDir(m_folder).absolutePath() + QLatin1Char('/') + item->text();
        m_printPath->setText(m_data.Settings.PrintPath);
    });
    // A typed path is stored on each keystroke, exactly as typed.
    connect(m_printPath, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_data.Settings.PrintPath = text; });

    v->addWidget(checkGroup(
        QStringLiteral("オプション"), "GroupBoxPrintOptions",
        {{"Qyreth終了後、印刷用Tempフォルダを削除する", "CheckBoxTempDelete", &S::TempDlete}}));
    v->addStretch();
    return page;
}

// A folder that does not exist falls back to the home folder. m_folder keeps the absolute path
// that both double-click handlers resolve names against. The folder list starts with "..",
// followed by the subfolders sorted by name.
void TPropertyDialog::fillPrintLists(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        dir = QDir::home();
    m_folder = dir.absolutePath();
    m_folders->clear();
    m_folders->addItem(QStringLiteral(".."));
    for (const QString& d : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        m_folders->addItem(d);
    // Programs: files that can be run, and Windows-style ".exe" names.
    m_programs->clear();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        if (f.isExecutable() || f.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0)
            m_programs->addItem(f.fileName());
}

// --- values ------------------------------------------------------------------------------------

void TPropertyDialog::showValues(int page, std::size_t firstShow) {
    // m_filling stays set while the new loaders and the page's own loading run, so nothing loaded
    // writes back. It is cleared before updateMarginRanges and showLabelMemos, which set it
    // themselves, and the previews are refreshed last.
    m_filling = true;
    const S& s = m_data.Settings;
    for (std::size_t i = firstShow; i < m_shows.size(); ++i)
        m_shows[i]();
    switch (page) {
    case GeneralPage:
        // Checked means hidden, the same way the handlers in buildGeneral read it.
        for (int bar = 0; bar < core::kToolBarCount; ++bar)
            m_barButtons[static_cast<std::size_t>(bar)]->setChecked(
                !m_data.ToolBarShown[static_cast<std::size_t>(bar)]);
        for (int i = 0; i < core::kToolButtonCount; ++i)
            if (QToolButton* b = m_entryButtons[static_cast<std::size_t>(i)]; b && b->isCheckable())
                b->setChecked(!s.ToolButtonVisible[static_cast<std::size_t>(i)]);
        break;
    case LabelPage:
        m_labelTitle->clear();
        for (const PropertyLabel& l : m_data.Labels)
            m_labelTitle->addItem(platform::toUnicode(l.Title));
        // A label chosen before this page existed, through the tree preview, becomes the current
        // title.
        if (m_pendingLabel >= 0 && m_pendingLabel < m_labelTitle->count())
            m_labelTitle->setCurrentIndex(m_pendingLabel);
        break;
    case TextColorsPage:
        m_textFontName->setText(fontText(s.DefaultFontName, s.DefaultFontSize));
        break;
    case TextForbiddenPage:
        m_forbiddenTop->setText(platform::toUnicode(s.ForbiddenLineTop));
        m_forbiddenBottom->setText(platform::toUnicode(s.ForbiddenLineBottom));
        break;
    case TextToolsPage: {
        const int fontHeight =
            QFontMetrics(storedFont(s.DefaultFontName, s.DefaultFontSize)).height();
        // The ruby size runs from 2 up to at least the editor font's height, and never below the
        // stored value: with an 18-pixel font and a stored 9 the range is 2–18. The distance range
        // reaches the line gap or the stored margin, whichever is larger.
        m_rubySize->setRange(2, std::max({2, fontHeight, s.RubyFontHeight}));
        m_rubySize->setValue(s.RubyFontHeight);
        m_rubyDistance->setRange(0, std::max(s.LineGap, s.RubyMargin));
        m_rubyDistance->setValue(s.RubyMargin);
        m_rubyDiv->setText(rubyDivBoxText(s.RubyDiv));
        m_countSheet->setEnabled(s.CountByCrLfMode);
        m_countPage->setEnabled(s.CountByCrLfMode);
        m_pageChars->setText(QString::number(s.DefinablePageStrs));
        m_pageLines->setText(QString::number(s.DefinablePageLines));
        m_autoScroll->setText(QString::number(s.AutoScrollInterval));
        m_wheel->setText(QString::number(s.WheelGap));
        break;
    }
    case ShortCutsPage:
        fillShortCutLists();
        break;
    case FilePage: {
        const AutoSaveChoice a = decomposeAutoSaveMode(s.AutoSaveMode);
        m_autoSave->setChecked(a.on);
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_autoSaveSeconds, m_autoSaveAppDir, m_autoSaveDelete,
                                             m_autoSaveCurDir, m_autoSaveAsk})
            w->setEnabled(a.on);
        // The interval is kept in milliseconds and shown in seconds: 300000 shows as 300.
        m_autoSaveSeconds->setText(QString::number(s.AutoSaveInterval / 1000));
        (a.programFolder ? m_autoSaveAppDir : m_autoSaveCurDir)->setChecked(true);
        // The single option bit shows on the delete box under the program folder and on the ask
        // box otherwise.
        m_autoSaveDelete->setChecked(a.programFolder && a.option);
        m_autoSaveAsk->setChecked(!a.programFolder && a.option);
        break;
    }
    case PrintPage:
        m_printPath->setText(s.PrintPath);
        // The lists open at the folder of the stored path.
        fillPrintLists(QFileInfo(s.PrintPath).absolutePath());
        break;
    default:
        break;
    }
    m_filling = false;
    if (page == TextLayoutPage)
        updateMarginRanges();
    if (page == LabelPage)
        showLabelMemos();
    refreshPreviews();
}

void TPropertyDialog::refreshPreviews() {
    // Only the pages made so far have previews to dress.
    const S& s = m_data.Settings;
    // Each preview is updated only if its page has been built; previews of unbuilt pages are null.
    // The tree and icon previews are made together, so one test covers both.
    if (m_labelPreview) {
        QPalette pal = m_labelPreview->palette();
        pal.setColor(QPalette::Window, platform::toQColor(s.LblBkColor));
        pal.setColor(QPalette::WindowText, platform::toQColor(s.LblFontColor));
        m_labelPreview->setPalette(pal);
        m_labelPreview->setFont(storedFont(s.LblFontName, s.LblFontSize));
    }

    // The tree and the icon sheet dressed as the main window dresses them.
    if (m_previewTree) {
        setTreeLook(*m_previewTree, s);
        setIconLook(*m_previewIcons, s);
    }

    // The ruby sample in the editor's font and colours.
    if (m_rubyPreview) {
        if (const QFont f = storedFont(s.DefaultFontName, s.DefaultFontSize);
            f != m_rubyPreview->font())
            m_rubyPreview->setFont(f);
        m_rubyPreview->SetColor(s.DefaultBkColor);
        m_rubyPreview->SetFontColor(s.DefaultFontColor);
        setRubyLook(*m_rubyPreview, s);
    }

    if (m_caretPreview) {
        QPixmap caret(30, 24);
        caret.fill(platform::toQColor(s.DefaultBkColor));
        // Draws a bar CaretWeight pixels wide, clamped to 1–10, in the text colour on the text
        // background.
        QPainter(&caret).fillRect(QRect(14, 2, std::clamp(s.CaretWeight, 1, 10), 20),
                                  platform::toQColor(s.DefaultFontColor));
        m_caretPreview->setPixmap(caret);
    }
    if (m_progressPreview)
        m_progressPreview->update();
    if (m_swatches)
        m_swatches->update();
}

// Before the label page exists, the pending label stands in for the combo; any index outside the
// labels gives -1.
int TPropertyDialog::labelIndex() const {
    // Before the label page is made, the label chosen for it.
    const int k = m_labelTitle ? m_labelTitle->currentIndex() : m_pendingLabel;
    return k >= 0 && k < static_cast<int>(m_data.Labels.size()) ? k : -1;
}

// The index is kept as pending so that a label page built later opens on this label.
void TPropertyDialog::selectLabel(int index) {
    if (index < 0 || index >= static_cast<int>(m_data.Labels.size()))
        return;
    m_pendingLabel = index;
    if (m_labelTitle)
        m_labelTitle->setCurrentIndex(index);
    showLabelMemos();
}

// Does nothing before the label page exists. Filling is set so that setting the combos does not
// write the label back. A thickness outside 1–3 shows clamped (0 as 1pt, 5 as 3pt), and an unknown
// colour shows as the first.
void TPropertyDialog::showLabelMemos() {
    const int k = labelIndex();
    if (k < 0 || !m_labelTitle)
        return;
    const PropertyLabel& l = m_data.Labels[static_cast<std::size_t>(k)];
    const bool filling = m_filling;
    m_filling = true;
    m_memos[0]->setText(QString::number(l.Left));
    m_memos[1]->setText(QString::number(l.Top));
    m_memos[2]->setText(QString::number(l.Height));
    m_memos[3]->setText(QString::number(l.Width));
    m_labelThick->setCurrentIndex(std::clamp(l.Thick, 1, 3) - 1);
    m_labelColor->setCurrentIndex(std::max(0, ColorToIndex(l.Color)));
    m_filling = filling;
}

// Each memo is parsed on its own, the first two as coordinates. A field whose text is refused
// keeps its value, and showing the memos again puts that value back in the box.
void TPropertyDialog::takeLabelMemos() {
    const int k = labelIndex();
    if (k < 0)
        return;
    PropertyLabel& l = m_data.Labels[static_cast<std::size_t>(k)];
    std::int32_t* fields[4] = {&l.Left, &l.Top, &l.Height, &l.Width};
    for (int i = 0; i < 4; ++i)
        // Text that is not an allowed number keeps the value.
        if (auto n = labelMemoFromText(m_memos[static_cast<std::size_t>(i)]->text(), i < 2))
            *fields[i] = *n;
    showLabelMemos();
}

// Both coordinates stay between 0 and kBoardLimit - 1, so a step left from Left 0 stays at 0. The
// label's new state is then emitted for the owner.
void TPropertyDialog::nudgeLabel(int dx, int dy) {
    const int k = labelIndex();
    if (k < 0)
        return;
    PropertyLabel& l = m_data.Labels[static_cast<std::size_t>(k)];
    l.Left = std::clamp(l.Left + dx, 0, kBoardLimit - 1);
    l.Top = std::clamp(l.Top + dy, 0, kBoardLimit - 1);
    showLabelMemos();
    Q_EMIT labelNudged(k, l);
}

// which picks the header face whose byte limit applies: 0 label, 1 tree, 2 icon, 3 editor. A font
// without a point size, sized in pixels, keeps the old size. A refused family changes neither the
// face nor the size, and the size is clamped to the core limits.
void TPropertyDialog::chooseFont(std::string& face, std::int32_t& size, int which) {
    const QFont current = platform::fontForFace(platform::toUnicode(face), size);
    std::optional<QFont> chosen;
    if (fontAnswerer()) {
        chosen = fontAnswerer()(current);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this);
        if (ok)
            chosen = f;
    }
    if (!chosen)
        return;
    const core::HeaderFace faces[4] = {core::HeaderFace::Label, core::HeaderFace::Tree,
                                       core::HeaderFace::Icon, core::HeaderFace::Editor};
    const int points = chosen->pointSize() > 0 ? chosen->pointSize() : size;
    // An unchanged face keeps its stored name (a substitute family stands
    // for it on this system).
    if (chosen->family() != current.family()) {
        const QString refusal =
            faceRefusal(chosen->family(), core::maxHeaderFaceBytes(faces[which]));
        if (!refusal.isEmpty()) {
            platform::tell(this, refusal, platform::Severity::Warning);
            return;
        }
        face = platform::toCp932(chosen->family());
    }
    size = std::clamp<std::int32_t>(points, core::kMinFontSize, core::kMaxFontSize);
    // Only the editor face (which 3) affects other settings and the ranges of other controls.
    if (which == 3) {
        // The two composition fonts follow the editor font.
        m_data.Settings.CompFontName = m_data.Settings.CompClauseFontName = face;
        m_data.Settings.CompFontSize = m_data.Settings.CompClauseFontSize = size;
        // The ruby size and the line gap are bounded by the editor font.
        const S& st = m_data.Settings;
        if (m_textFontName)
            m_textFontName->setText(fontText(st.DefaultFontName, st.DefaultFontSize));
        if (m_rubySize) {
            const int fontHeight =
                QFontMetrics(storedFont(st.DefaultFontName, st.DefaultFontSize)).height();
            m_rubySize->setRange(2, std::max({2, fontHeight, st.RubyFontHeight}));
        }
        updateMarginRanges();
    }
    refreshPreviews();
}

// Writes value and returns true only when a valid colour comes back; a cancelled dialog or an
// answerer that returns nothing leaves value as it was.
bool TPropertyDialog::chooseColor(std::uint32_t& value) {
    const QColor current = platform::toQColor(value);
    std::optional<QColor> chosen;
    if (colorAnswerer()) {
        chosen = colorAnswerer()(current);
    } else {
        const QColor c = QColorDialog::getColor(current, this);
        if (c.isValid())
            chosen = c;
    }
    if (!chosen || !chosen->isValid())
        return false;
    value = platform::fromQColor(*chosen);
    return true;
}

// --- buttons -----------------------------------------------------------------------------------

bool TPropertyDialog::checkAtOk() {
    // The boxes of a page never shown hold the values as they were.
    if (m_autoSave && !checkAutoSave())
        return false;
    // The tool boxes are checked only if their page was built, and a failed check keeps the dialog
    // open.
    if (m_pageChars && !checkToolBoxes())
        return false;
    // The line-breaking lists are kept sorted.
    S& s = m_data.Settings;
    s.ForbiddenLineTop = sortForbidden(s.ForbiddenLineTop);
    s.ForbiddenLineBottom = sortForbidden(s.ForbiddenLineBottom);
    return true;
}

// With auto-save on, an interval that does not parse leads to a question. A yes returns to the
// File page with the box focused and cancels OK; a no stores the fallback interval. With auto-save
// off, a valid interval is still kept and an invalid one ignored. Only the option box paired with
// the checked folder choice counts.
bool TPropertyDialog::checkAutoSave() {
    S& s = m_data.Settings;
    if (m_autoSave->isChecked()) {
        const std::optional<std::int32_t> ms = autoSaveIntervalFromText(m_autoSaveSeconds->text());
        if (!ms) {
            if (platform::confirm(this, autoSaveRangeQuestion())) {
                showEntry(File);
                m_autoSaveSeconds->setFocus();
                return false;
            }
            s.AutoSaveInterval = kAutoSaveFallbackMs;
        } else {
            s.AutoSaveInterval = *ms;
        }
    } else if (const auto ms = autoSaveIntervalFromText(m_autoSaveSeconds->text())) {
        s.AutoSaveInterval = *ms;
    }
    s.AutoSaveMode = composeAutoSaveMode(
        m_autoSave->isChecked(), m_autoSaveAppDir->isChecked(),
        m_autoSaveAppDir->isChecked() ? m_autoSaveDelete->isChecked() : m_autoSaveAsk->isChecked());
    return true;
}

// Checks each page-size box in turn; the first bad one stops OK on the text tools page with its
// old value back. An invalid wheel gap is passed over silently here, and the stored gap is kept.
bool TPropertyDialog::checkToolBoxes() {
    S& s = m_data.Settings;
    // The page size: a value of 0 would divide every count by zero.
    for (auto [box, member] : {std::pair{m_pageChars, &S::DefinablePageStrs},
                               std::pair{m_pageLines, &S::DefinablePageLines}}) {
        const std::optional<int> n = pageSizeFromText(box->text());
        if (!n) {
            platform::tell(this, pageSizeRangeText(), platform::Severity::Warning);
            showEntry(TextTools);
            box->setText(QString::number(s.*member));
            box->setFocus();
            return false;
        }
        s.*member = *n;
    }
    // The ruby divider as the box stands.
    if (const std::optional<std::string> d = rubyDivFromBox(m_rubyDiv->text())) {
        s.RubyDiv = *d;
    } else {
        platform::tell(this, rubyDivTooLongText(), platform::Severity::Warning);
        m_rubyDiv->setText(rubyDivBoxText(s.RubyDiv));
        showEntry(TextTools);
        return false;
    }
    if (const auto w = wheelGapFromText(m_wheel->text()))
        s.WheelGap = *w;
    return true;
}

// Accepts only when every check passes; a failed check has already shown its message and its page.
void TPropertyDialog::ButtonOKClick() {
    if (!checkAtOk())
        return;
    accept();
}

// The dialog stays open and m_backup is left as it is, so a later Cancel still restores the values
// the dialog opened with.
void TPropertyDialog::ButtonSetModifiedClick() {
    Q_EMIT applyRequested(m_data);
}

void TPropertyDialog::ButtonCancelClick() {
    reject();
}

// Cancelling by the button or by Escape both end here, since reject is virtual; m_data goes back
// to the backup before the dialog closes.
void TPropertyDialog::reject() {
    m_data = m_backup;
    QDialog::reject();
}

} // namespace mainwin
