// The preview beside the tabs (zoom, page navigation, status panels) with the
// page decoration and reduced layout tabs.
#include "TFormFolioset.h"

#include "PageBody.h"
#include "PageList.h"
#include "PageListView.h"
#include "PreviewBox.h"
#include "TSPanelButton.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace print {
namespace {

// Pixel width of the tab panel: its minimum width, and its share whenever the panel is shown
// again.
constexpr int kSidePanelWidth = 260;
const std::string kDataTitle =
    "\x83\x66\x81\x5b\x83\x5e\x83\x5e\x83\x43\x83\x67\x83\x8b"; // データタイトル

} // namespace

// Puts a scroll area holding the preview box into the splitter beside the tabs. It then builds the
// view menu and tool bar, the status panels and the two tabs, and finally sets zoom to 100. The
// label and the panels must exist before that last call, because setZoom writes the label and
// updatePreview fills the panels.
void TFormFolioset::createPreview(QSplitter* split, QTabWidget* tabs) {
    m_tabsPanel = tabs;
    tabs->setMinimumWidth(kSidePanelWidth);
    auto* scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("ScrollBoxPreview"));
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignCenter);
    m_preview = new PreviewBox(scroll);
    // The box draws through paintPreview. A click becomes a captured point only while the capture
    // button is down.
    m_preview->paint = [this](QPainter& p) { paintPreview(p); };
    m_preview->capturing = [this] { return m_capture != nullptr && m_capture->GetDown(); };
    connect(m_preview, &PreviewBox::captured, this, &TFormFolioset::capturePreviewPoint);
    scroll->setWidget(m_preview);
    split->addWidget(scroll);
    // Index 1 is the scroll area, so extra width goes to the preview.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    // The view menu and its tool bar with the zoom label between the zoom buttons.
    QMenu* menu = menuTitled(QStringLiteral("表示(&V)"));
    auto* bar = new QToolBar(QStringLiteral("表示"), this);
    bar->setObjectName(QStringLiteral("ToolBarView"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    // menu is captured by reference; the lambda is used only within this function.
    auto add = [&](const char* name, const QString& caption, const QKeySequence& keys,
                   std::function<void()> run) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, std::move(run));
        menu->addAction(a);
        return a;
    };
    // These fixed zooms are the same steps zoomIn and zoomOut move between, inside setZoom's range
    // of 10 to 100.
    for (const int z : {10, 50, 100})
        add(qPrintable(QStringLiteral("Zoom%1").arg(z)), QStringLiteral("%1%").arg(z), {},
            [this, z] { setZoom(z); });
    menu->addSeparator();
    QAction* out = add("ZoomOut", QStringLiteral("縮小"), {}, [this] { zoomOut(); });
    QAction* in = add("ZoomIn", QStringLiteral("拡大"), {}, [this] { zoomIn(); });
    bar->addAction(out);
    m_zoomLabel = new QLabel(QStringLiteral("100%"), bar);
    m_zoomLabel->setObjectName(QStringLiteral("LabelZoom"));
    m_zoomLabel->setStyleSheet(
        QStringLiteral("QLabel { color: aqua; background: black; padding: 2px 6px; }"));
    bar->addWidget(m_zoomLabel);
    bar->addAction(in);
    menu->addSeparator();
    bar->addAction(add("PageNext", QStringLiteral("次のページへ→"),
                       QKeySequence(Qt::CTRL | Qt::Key_N), [this] { nextPage(); }));
    bar->addAction(add("PagePrev", QStringLiteral("前のページへ←"),
                       QKeySequence(Qt::CTRL | Qt::Key_P), [this] { previousPage(); }));
    add("TextReset", QStringLiteral("テキスト再設定"), QKeySequence(Qt::CTRL | Qt::Key_T),
        [this] { TextResetExecute(); });
    bar->addAction(add("PageRedraw", QStringLiteral("ページ再描画"),
                       QKeySequence(Qt::CTRL | Qt::Key_V), [this] { updatePreview(); }));
    QAction* info =
        add("ShowInfoTabs", QStringLiteral("情報タブの表示(&I)"),
            QKeySequence(Qt::CTRL | Qt::Key_I), [this, split] {
                // Example of reshowing: a splitter totalling 1000 pixels becomes 260 for the tabs
                // and 740 for the preview.
                const bool show = !m_tabsPanel->isVisible();
                m_tabsPanel->setVisible(show);
                if (show) {
                    QList<int> sizes = split->sizes();
                    const int total = sizes.value(0) + sizes.value(1);
                    split->setSizes({kSidePanelWidth, std::max(0, total - kSidePanelWidth)});
                }
                // The check mark follows the panel's visibility.
                action(QStringLiteral("ShowInfoTabs"))->setChecked(show);
            });
    info->setCheckable(true);
    info->setChecked(true);
    // Starting split, with the tabs first.
    split->setSizes({kSidePanelWidth, 800 - kSidePanelWidth});

    // The three status panels: title, page in document, page in all.
    const char* panelNames[] = {"StatusTitle", "StatusPage", "StatusTotal"};
    for (int k = 0; k < 3; ++k) {
        m_statusPanels[k] = new QLabel(this);
        m_statusPanels[k]->setObjectName(QString::fromLatin1(panelNames[k]));
        statusBar()->addPermanentWidget(m_statusPanels[k]);
    }
    createDecorationTab(tabs);
    createReducedGroup(tabs);
    setZoom(100);
}

QWidget* TFormFolioset::previewBox() const {
    return m_preview;
}

// Values outside 10 to 100 are ignored, and the zoom and label keep their old values.
void TFormFolioset::setZoom(int percent) {
    if (percent < 10 || percent > 100)
        return;
    m_percentage = percent;
    m_zoomLabel->setText(QStringLiteral("%1%").arg(percent));
    updatePreview();
}

void TFormFolioset::zoomIn() {
    // Steps: 10 goes to 50, 50 goes to 100, and 100 stays at 100.
    setZoom(m_percentage < 50 ? 50 : 100);
}

void TFormFolioset::zoomOut() {
    // Steps: 100 goes to 50, 50 goes to 10, and 10 stays at 10.
    setZoom(m_percentage > 50 ? 50 : 10);
}

void TFormFolioset::nextPage() {
    QTreeWidgetItem* node = m_pageList->currentItem();
    if (m_docs.empty() || node == nullptr)
        return;
    const int global = m_pageList->globalIndex(node);
    // A negative index means the current node is a document, which moves to its first page. A page
    // moves to the next global page, which may be in the next document. When no node exists there,
    // the selection stays.
    QTreeWidgetItem* next = global < 0 ? node->child(0) : m_pageList->pageNode(global + 1);
    if (next != nullptr)
        m_pageList->setCurrentItem(next);
}

void TFormFolioset::previousPage() {
    QTreeWidgetItem* node = m_pageList->currentItem();
    if (m_docs.empty() || node == nullptr)
        return;
    int global = m_pageList->globalIndex(node);
    // From a document node, the target is the page before that document's first page. When the
    // first page is global page 0, or there is no first page, nothing moves.
    if (global < 0) {
        // A document: the node before it is the previous document's last page.
        QTreeWidgetItem* firstPage = node->child(0);
        global = firstPage != nullptr ? m_pageList->globalIndex(firstPage) : -1;
        if (global <= 0)
            return;
    }
    if (QTreeWidgetItem* previous = m_pageList->pageNode(global - 1))
        m_pageList->setCurrentItem(previous);
}

// Reads the number shown in the page tree, so the preview prints the list's numbering, whether per
// document or continuous. With no node, or text that is not a number, the result is "1".
QString TFormFolioset::pageNumberText(int global) const {
    const QTreeWidgetItem* node = m_pageList->pageNode(global);
    bool ok = false;
    const int n = node != nullptr ? node->text(0).trimmed().toInt(&ok) : 0;
    return QString::number(ok ? n : 1);
}

void TFormFolioset::updatePreview() {
    if (m_preview == nullptr)
        return;
    const SheetProperty& sheet = m_layout.Sheet;
    // Example: a sheet 2000 pixels wide at 50 % gives a box 1000 wide; neither side goes below 1.
    int w = sheet.wp, h = sheet.hp;
    if (m_reducedPreview && m_sheetPlan.pagesPerSheet == 2)
        std::swap(w, h); // the two-up sheet is the turned paper
    m_preview->setFixedSize(std::max(1, w * m_percentage / 100),
                            std::max(1, h * m_percentage / 100));
    // Another page or zoom opens where its text begins: the top right in
    // vertical writing, the top left in horizontal.
    const std::tuple shown{m_current, m_page, m_percentage, m_reducedPreview};
    // The scroll position is reset only when the document, page, zoom or reduced mode changes, so
    // a plain redraw keeps it.
    if (shown != m_previewShown) {
        m_previewShown = shown;
        // Deferred to the event loop, so the scroll bars have taken the box's new size and their
        // maximum is current.
        QTimer::singleShot(0, this, [this] {
            if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("ScrollBoxPreview"))) {
                QScrollBar* across = scroll->horizontalScrollBar();
                across->setValue(m_layout.Sheet.VerticalEdit ? across->maximum()
                                                             : across->minimum());
                scroll->verticalScrollBar()->setValue(0);
            }
        });
    }
    m_preview->update();
    updateStatusPanels();
}

void TFormFolioset::paintPreview(QPainter& painter) {
    // With no valid current document nothing is drawn, and the box shows only its background.
    if (m_docs.empty() || m_current < 0 || m_current >= int(m_docs.size()))
        return; // black: nothing to show
    PageView view;
    view.preview = true;
    view.zoom = m_percentage;
    const auto numberOf = [this](int global) { return pageNumberText(global); };
    // In reduced mode with two or four pages per sheet, the sheet holding m_page is drawn, and
    // each page's number comes from the list through numberOf.
    if (m_reducedPreview && m_sheetPlan.pagesPerSheet > 1) {
        TextViewSheet(painter, m_layout, m_docs,
                      sheetPages(m_docs, m_current, m_page, m_sheetPlan.pagesPerSheet,
                                 m_sheetPlan.perDocument),
                      m_sheetPlan.pagesPerSheet, view, numberOf);
        return;
    }
    view.pageNumber = numberOf(m_page);
    // pageInDocument turns the global m_page into the page within the current document.
    TextView(painter, m_layout, m_docs[size_t(m_current)],
             pageInDocument(m_docs, m_current, m_page), view);
}

void TFormFolioset::updateStatusPanels() {
    // Does nothing until createPreview has made the panels.
    if (m_statusPanels[0] == nullptr)
        return;
    if (m_docs.empty() || m_current < 0 || m_current >= int(m_docs.size())) {
        for (QLabel* panel : m_statusPanels)
            panel->clear();
        return;
    }
    const PrintData& doc = m_docs[size_t(m_current)];
    const int page = pageInDocument(m_docs, m_current, m_page);
    m_statusPanels[0]->setText(platform::toUnicode(doc.Title));
    // Both counters are 1-based: index 2 in a 10-page document shows "3 / 10 枚".
    m_statusPanels[1]->setText(QStringLiteral("%1 / %2 枚").arg(page + 1).arg(doc.PageCount));
    m_statusPanels[2]->setText(QStringLiteral("全 %1 / %2 枚").arg(m_page + 1).arg(m_totalPages));
}

// Called by the reduced preview button when it is pressed and when it is released.
void TFormFolioset::setReducedPreview(bool on) {
    m_reducedPreview = on;
    updatePreview();
}

void TFormFolioset::setReducedLayout(int pagesPerSheet, bool perDocument) {
    // Any count other than 2 or 4 becomes 1. vertical copies the writing direction at the time of
    // the call.
    m_sheetPlan.pagesPerSheet = pagesPerSheet == 2 || pagesPerSheet == 4 ? pagesPerSheet : 1;
    m_sheetPlan.perDocument = perDocument;
    m_sheetPlan.vertical = m_layout.Sheet.VerticalEdit;
    // The preview is redrawn only while the reduced preview is on.
    if (m_reducedPreview)
        updatePreview();
}

// --- page decoration ----------------------------------------------------------

DotPos& TFormFolioset::targetPos() {
    // Target 1 is the header and 2 is the footer; any other value, 0 included, is the page number.
    SheetProperty& s = m_layout.Sheet;
    return m_decorationTarget == 1   ? s.HedderPos
           : m_decorationTarget == 2 ? s.FooterPos
                                     : s.PageNumPos;
}

DecorationFont& TFormFolioset::targetFont() {
    SheetProperty& s = m_layout.Sheet;
    return m_decorationTarget == 1   ? s.HedderFont
           : m_decorationTarget == 2 ? s.FooterFont
                                     : s.PageNumFont;
}

void TFormFolioset::showDecorationTarget() {
    // Signals are blocked while the fields are refilled, so listeners do not treat the refill as
    // an edit.
    const QSignalBlocker bx(m_posX), by(m_posY);
    m_posX->setText(QString::number(targetPos().x));
    m_posY->setText(QString::number(targetPos().y));
}

void TFormFolioset::setDecorationTarget(int target) {
    // Clamped to 0 to 2, so targetPos and targetFont always find a field.
    m_decorationTarget = std::clamp(target, 0, 2);
    // The quick positions are for the page number only.
    m_quickGroup->setEnabled(m_decorationTarget == 0);
    showDecorationTarget();
}

void TFormFolioset::applyQuickPosition(int kind) {
    // Only the page number has quick positions. kind is the combo index, with 0 for left, 1 for
    // centre and 2 for right.
    if (m_decorationTarget != 0)
        return;
    m_layout.Sheet.PageNumPos = m_layout.GetPageNumPos(kind);
    showDecorationTarget();
    updatePreview();
}

void TFormFolioset::capturePreviewPoint(QPoint at) {
    int x = 0, y = 0;
    // Both axes are converted with the zoom and CvsDpiGap. If either conversion fails, nothing is
    // stored.
    if (!capturePosition(at.x(), m_percentage, m_layout.CvsDpiGap, &x) ||
        !capturePosition(at.y(), m_percentage, m_layout.CvsDpiGap, &y)) {
        platform::tell(this, QStringLiteral("PaintBoxMouseDown : FPercentage"),
                       platform::Severity::Error);
        return;
    }
    // The point goes to whichever target is selected.
    targetPos() = {x, y};
    showDecorationTarget();
    updatePreview();
}

namespace {

// Only the family and the four styles come from the dialog. Size and colour stay as in old, and
// the caller sets the size separately.
DecorationFont fromQFont(const QFont& f, const DecorationFont& old) {
    DecorationFont d = old;
    d.FontName = platform::toCp932(f.family());
    d.Bold = f.bold();
    d.Italic = f.italic();
    d.Underline = f.underline();
    d.StrikeOut = f.strikeOut();
    return d;
}

// Builds the dialog's starting font from the stored face, size and styles.
QFont toQFont(const DecorationFont& d) {
    QFont f = platform::fontForFace(platform::toUnicode(d.FontName), d.FontSize);
    f.setBold(d.Bold);
    f.setItalic(d.Italic);
    f.setUnderline(d.Underline);
    f.setStrikeOut(d.StrikeOut);
    return f;
}

} // namespace

void TFormFolioset::createDecorationTab(QTabWidget* tabs) {
    SheetProperty& s = m_layout.Sheet;
    auto* tab = new QWidget(tabs);
    tab->setObjectName(QStringLiteral("TabDecoration"));
    auto* layout = new QVBoxLayout(tab);

    // The page number with the texts before and after it.
    auto* number = new QCheckBox(QStringLiteral("ページ番号印刷"), tab);
    number->setObjectName(QStringLiteral("CheckPageNum"));
    number->setChecked(s.PageNumPrint);
    auto* row = new QHBoxLayout;
    auto* div1 = new QLineEdit(platform::toUnicode(s.PageNumDiv1), tab);
    div1->setObjectName(QStringLiteral("EditPageNumDiv1"));
    div1->setAlignment(Qt::AlignRight);
    auto* div2 = new QLineEdit(platform::toUnicode(s.PageNumDiv2), tab);
    div2->setObjectName(QStringLiteral("EditPageNumDiv2"));
    row->addWidget(div1);
    row->addWidget(new QLabel(QStringLiteral("00"), tab));
    row->addWidget(div2);
    layout->addWidget(number);
    layout->addLayout(row);
    // The two text fields are enabled only while the page number is printed.
    connect(number, &QCheckBox::toggled, this, [this, div1, div2](bool on) {
        m_layout.Sheet.PageNumPrint = on;
        div1->setEnabled(on);
        div2->setEnabled(on);
        updatePreview();
    });
    connect(div1, &QLineEdit::textChanged, this, [this](const QString& t) {
        // textChanged also fires when text is set in code. Before loadStartJob sets m_ready, such
        // changes are not written to the sheet.
        if (m_ready) {
            m_layout.Sheet.PageNumDiv1 = platform::toCp932(t);
            updatePreview();
        }
    });
    connect(div2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_ready) {
            m_layout.Sheet.PageNumDiv2 = platform::toCp932(t);
            updatePreview();
        }
    });
    // A loaded format brings its own values to the controls.
    connect(this, &TFormFolioset::formatChanged, this, [this, number, div1, div2] {
        const SheetProperty& now = m_layout.Sheet;
        const QSignalBlocker quiet1(number), quiet2(div1), quiet3(div2);
        number->setChecked(now.PageNumPrint);
        div1->setText(platform::toUnicode(now.PageNumDiv1));
        div2->setText(platform::toUnicode(now.PageNumDiv2));
        div1->setEnabled(now.PageNumPrint);
        div2->setEnabled(now.PageNumPrint);
        showDecorationTarget();
    });

    // Header and footer: a check box and an editable combo each.
    auto addText = [&](const char* name, const QString& caption, bool& print, std::string& text) {
        auto* check = new QCheckBox(caption, tab);
        check->setObjectName(QStringLiteral("Check%1").arg(QLatin1String(name)));
        check->setChecked(print);
        auto* combo = new QComboBox(tab);
        combo->setObjectName(QStringLiteral("Combo%1").arg(QLatin1String(name)));
        combo->setEditable(true);
        combo->addItem(platform::toUnicode(kDataTitle));
        combo->setEditText(text.empty() ? platform::toUnicode(kDataTitle)
                                        : platform::toUnicode(text));
        if (text.empty())
            text = kDataTitle;
        layout->addWidget(check);
        layout->addWidget(combo);
        connect(check, &QCheckBox::toggled, this, [this, &print](bool on) {
            print = on;
            updatePreview();
        });
        connect(combo, &QComboBox::editTextChanged, this, [this, &text](const QString& t) {
            text = platform::toCp932(t);
            updatePreview();
        });
        // A freshly loaded empty text gets the same default again.
        connect(this, &TFormFolioset::formatChanged, this, [check, combo, &print, &text] {
            const QSignalBlocker quiet1(check), quiet2(combo);
            check->setChecked(print);
            if (text.empty())
                text = kDataTitle;
            combo->setEditText(platform::toUnicode(text));
        });
    };
    addText("Hedder", QStringLiteral("ヘッダ印刷"), s.HedderPrint, s.Hedder);
    addText("Footer", QStringLiteral("フッタ印刷"), s.FooterPrint, s.Footer);

    // Each setting: the target, its position, font and colour.
    auto* each = new QGroupBox(QStringLiteral("各設定"), tab);
    auto* grid = new QGridLayout(each);
    auto* targetRow = new QHBoxLayout;
    grid->addLayout(targetRow, 0, 0, 1, 3);
    auto* targets = new QButtonGroup(each);
    const QString targetNames[] = {QStringLiteral("ページ番号"), QStringLiteral("ヘッダ"),
                                   QStringLiteral("フッタ")};
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton(targetNames[k], each);
        radio->setObjectName(QStringLiteral("RadioTarget%1").arg(k));
        radio->setChecked(k == 0);
        targets->addButton(radio, k);
        targetRow->addWidget(radio);
    }
    connect(targets, &QButtonGroup::idClicked, this, &TFormFolioset::setDecorationTarget);
    m_posX = new QLineEdit(each);
    m_posX->setObjectName(QStringLiteral("EditPosX"));
    m_posY = new QLineEdit(each);
    m_posY->setObjectName(QStringLiteral("EditPosY"));
    grid->addWidget(new QLabel(QStringLiteral("X"), each), 1, 0);
    grid->addWidget(m_posX, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Y"), each), 2, 0);
    grid->addWidget(m_posY, 2, 1, 1, 2);
    // textEdited fires only on user typing, so refilling the fields in showDecorationTarget never
    // stores a value.
    auto storePos = [this](bool xAxis, const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            return; // a non-number keeps the old value
        (xAxis ? targetPos().x : targetPos().y) = v;
        updatePreview();
    };
    connect(m_posX, &QLineEdit::textEdited, this,
            [storePos](const QString& t) { storePos(true, t); });
    connect(m_posY, &QLineEdit::textEdited, this,
            [storePos](const QString& t) { storePos(false, t); });
    auto* font = new QPushButton(QStringLiteral("フォント"), each);
    font->setObjectName(QStringLiteral("ButtonFont"));
    auto* colour = new QPushButton(QStringLiteral("フォント色"), each);
    colour->setObjectName(QStringLiteral("ButtonFontColor"));
    grid->addWidget(font, 3, 0);
    grid->addWidget(colour, 3, 1, 1, 2);
    m_capture = new TSPanelButton(each);
    m_capture->setObjectName(QStringLiteral("PanelCapture"));
    m_capture->SetCap(QStringLiteral("位置キャプチャ"));
    // The button stays down after a click; while it is down, clicks on the preview set the
    // target's position.
    m_capture->SetCanDown(true);
    m_capture->SetFocusTarget(true);
    m_capture->SetDownCaption(QStringLiteral("キャプチャ中"));
    m_capture->SetDownColor(Qt::gray);
    m_capture->setMinimumHeight(24);
    grid->addWidget(m_capture, 4, 0, 1, 3);
    // The caption is white while the button is down and the pointer is over it, and black once the
    // pointer leaves.
    connect(m_capture, &TSPanelButton::OnMouseEnter, this, [](TSPanelButton* b) {
        if (b->GetDown())
            b->SetFontColor(Qt::white);
    });
    connect(m_capture, &TSPanelButton::OnMouseLeave, this,
            [](TSPanelButton* b) { b->SetFontColor(Qt::black); });
    connect(m_capture, &TSPanelButton::OnChange, this,
            [](TSPanelButton* b) { b->SetFontColor(b->GetDown() ? Qt::white : Qt::black); });
    // A cancelled dialog changes nothing. A font sized in pixels reports a point size of -1, so
    // the old size is kept. When SetDecorationFontSize refuses the size, the target stays
    // unchanged.
    auto chooseFont = [this](DecorationFont& target) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, toQFont(target), this);
        if (!ok)
            return;
        DecorationFont d = fromQFont(f, target);
        const int size = f.pointSize() > 0 ? f.pointSize() : target.FontSize;
        if (!m_layout.SetDecorationFontSize(d, size))
            return;
        target = d;
        updatePreview();
    };
    // targetFont is looked up at click time, so the button follows the selected target.
    connect(font, &QPushButton::clicked, this, [this, chooseFont] { chooseFont(targetFont()); });
    connect(colour, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(platform::toQColor(targetFont().FontColor), this);
        if (!c.isValid())
            return;
        targetFont().FontColor = platform::fromQColor(c);
        updatePreview();
    });
    layout->addWidget(each);

    auto* quick = new QGroupBox(QStringLiteral("簡易設定"), tab);
    m_quickGroup = quick;
    auto* quickLayout = new QHBoxLayout(quick);
    auto* quickPos = new QComboBox(quick);
    quickPos->setObjectName(QStringLiteral("ComboQuickPos"));
    // The list order gives the kind that applyQuickPosition passes on. The preselected centre
    // entry only shows; nothing is applied until an entry is activated.
    quickPos->addItems({QStringLiteral("左下"), QStringLiteral("中央下"), QStringLiteral("右下")});
    quickPos->setCurrentIndex(1);
    quickLayout->addWidget(quickPos);
    connect(quickPos, &QComboBox::activated, this, &TFormFolioset::applyQuickPosition);
    layout->addWidget(quick);

    auto* title = new QGroupBox(QStringLiteral("タイトル印刷"), tab);
    auto* titleLayout = new QHBoxLayout(title);
    auto* titleFont = new QPushButton(QStringLiteral("フォント"), title);
    titleFont->setObjectName(QStringLiteral("ButtonTitleFont"));
    titleLayout->addWidget(titleFont);
    connect(titleFont, &QPushButton::clicked, this,
            [this, chooseFont] { chooseFont(m_layout.Sheet.TitleFont); });
    layout->addWidget(title);

    // The manuscript grid under the text.
    auto* gridCheck = new QCheckBox(QStringLiteral("原稿用紙の升目を引く"), tab);
    gridCheck->setObjectName(QStringLiteral("CheckManuscriptGrid"));
    gridCheck->setChecked(s.ManuscriptGrid);
    connect(gridCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_layout.Sheet.ManuscriptGrid = on;
        updatePreview();
    });
    connect(this, &TFormFolioset::formatChanged, this, [this, gridCheck] {
        const QSignalBlocker quiet(gridCheck);
        gridCheck->setChecked(m_layout.Sheet.ManuscriptGrid);
    });
    layout->addWidget(gridCheck);
    layout->addStretch();
    tabs->addTab(tab, QStringLiteral("ページ修飾"));
    showDecorationTarget();
}

void TFormFolioset::createReducedGroup(QTabWidget* tabs) {
    // The reduced layout goes on the "そのほか" tab, under what it holds.
    QWidget* other = nullptr;
    // The tab is found by its caption, and it is made when missing.
    for (int k = 0; k < tabs->count(); ++k)
        if (tabs->tabText(k) == QStringLiteral("そのほか"))
            other = tabs->widget(k);
    if (other == nullptr) {
        other = new QWidget(tabs);
        new QVBoxLayout(other);
        tabs->addTab(other, QStringLiteral("そのほか"));
    }
    auto* group = new QGroupBox(QStringLiteral("縮小割付"), other);
    group->setObjectName(QStringLiteral("GroupReduced"));
    m_reducedButtons = group;
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    auto* choice = new QButtonGroup(group);
    const QString names[] = {QStringLiteral("なし"), QStringLiteral("二面"),
                             QStringLiteral("四面")};
    // The button ids are the page counts, so idClicked passes the count straight to
    // setReducedLayout.
    const int perSheet[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton(names[k], group);
        radio->setObjectName(QStringLiteral("RadioReduced%1").arg(perSheet[k]));
        radio->setChecked(k == 0);
        choice->addButton(radio, perSheet[k]);
        row->addWidget(radio);
    }
    layout->addLayout(row);
    auto* perData = new QCheckBox(QStringLiteral("データ単位で割り付ける"), group);
    perData->setObjectName(QStringLiteral("CheckReducedPerData"));
    perData->setChecked(true);
    layout->addWidget(perData);
    auto* show = new QPushButton(QStringLiteral("プレビュー"), group);
    show->setObjectName(QStringLiteral("ButtonReducedPreview"));
    layout->addWidget(show);
    connect(choice, &QButtonGroup::idClicked, this,
            [this, perData](int n) { setReducedLayout(n, perData->isChecked()); });
    connect(perData, &QCheckBox::toggled, this,
            [this](bool on) { setReducedLayout(m_sheetPlan.pagesPerSheet, on); });
    // Shown only while the button is held down.
    connect(show, &QPushButton::pressed, this, [this] { setReducedPreview(true); });
    connect(show, &QPushButton::released, this, [this] { setReducedPreview(false); });
    auto* box = qobject_cast<QVBoxLayout*>(other->layout());
    if (box != nullptr)
        box->insertWidget(std::max(0, box->count() - 1), group);
    else
        group->setParent(other);
    // Sets the starting state to match the checked buttons: one page per sheet, laid out per
    // document.
    setReducedLayout(1, true);
}

} // namespace print
