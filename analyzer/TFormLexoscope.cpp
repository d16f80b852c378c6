/*
 * Builds the analyzer window and connects its left tabs to the statistics and extraction code,
 * then shows the results in the right tabs. Each run reads the paragraphs of the text pane into an
 * AnalyzedText, whose byte ranges the results refer to. A statistic's result is kept in m_last,
 * shared with the unit table, and its graphed measure goes to the bar graph. A click on a bar or a
 * table row calls SelectUnit, which selects that unit's range in the text pane and marks the same
 * bar and row. An extraction fills only the extract pane and leaves m_last unchanged, so selection
 * still follows the last statistic.
 */
#include "TFormLexoscope.h"

#include "BatchFace.h"
#include "Extraction.h"
#include "LexoscopeHandOff.h"
#include "UnitTable.h"

#include "controls/TSEdit.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"
#include "platform/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace analyzer {
namespace {

// The size combo lists one item per point from kMinPoint to kMaxPoint (8 to 49, 42 items), so item
// index plus kMinPoint is the point size; kDefaultPoint 12 is index 4.
constexpr int kMinPoint = 8;
constexpr int kMaxPoint = 49;
constexpr int kDefaultPoint = 12;
const QString kDefaultPattern = QStringLiteral("//k");

// Each box gets an object name so the widget can be found by name.
QLineEdit* box(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

QPushButton* runButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("実行"), parent);
    b->setObjectName(name);
    return b;
}

// A spin box whose number is changed only by its arrows.
QSpinBox* arrowBox(const QString& name, int lo, int hi, int value, QWidget* parent) {
    // The spin box's inner line edit is made read-only, so typing is blocked and only the arrows
    // and keys step the value; with no inner edit found, the box stays editable.
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setValue(value);
    if (auto* edit = s->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    return s;
}

} // namespace

TFormMain::TFormMain(const QString& inputPath, QWidget* parent)
    : QMainWindow(parent), m_inputPath(inputPath) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("文章解析"));
    resize(900, 600);

    // The left tabs are built before m_text exists, so any slot they could fire during
    // construction must tolerate null panes.
    auto* left = new QTabWidget(this);
    left->setObjectName(QStringLiteral("PageControlLeft"));
    left->addTab(buildExtractTab(), QStringLiteral("抽出"));
    left->addTab(buildPageTab(), QStringLiteral("数／頁"));
    left->addTab(buildUnitTab(), QStringLiteral("数／＊"));
    left->addTab(buildFormatTab(), QStringLiteral("書式"));

    // The order of the right tabs matters: showResult switches to the graph by index 2.
    m_right = new QTabWidget(this);
    m_right->setObjectName(QStringLiteral("PageControlRight"));
    m_text = new TSEdit(m_right);
    m_text->setObjectName(QStringLiteral("TextMain"));
    m_extract = new TSEdit(m_right);
    m_extract->setObjectName(QStringLiteral("TextExtract"));
    m_extract->SetReadOnly(true);
    m_extract->SetColor(12246236); // light grey-blue
    auto* graphPage = new QSplitter(Qt::Horizontal, m_right);
    graphPage->setObjectName(QStringLiteral("GraphPage"));
    m_graph = new TBarGraph(graphPage);
    // The table model is parented to the window, not to the view, and is shared with the view
    // through setModel.
    m_table = new UnitTable(this);
    m_tableView = new QTableView(graphPage);
    m_tableView->setObjectName(QStringLiteral("UnitTable"));
    m_tableView->setModel(m_table);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->verticalHeader()->hide();
    // The row height is the font height plus 4 pixels.
    m_tableView->verticalHeader()->setDefaultSectionSize(m_tableView->fontMetrics().height() + 4);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    graphPage->addWidget(m_graph);
    graphPage->addWidget(m_tableView);
    graphPage->setStretchFactor(0, 1);
    graphPage->setStretchFactor(1, 1);
    m_right->addTab(m_text, QStringLiteral("原文"));
    m_right->addTab(m_extract, QStringLiteral("抽出"));
    m_right->addTab(graphPage, QStringLiteral("グラフ"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_right);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 640});
    setCentralWidget(split);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusText"));
    m_unitCount = new QLabel(this);
    m_unitCount->setObjectName(QStringLiteral("StatusUnits"));
    m_unitCount->setMinimumWidth(80);
    m_unitCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_unitCount);
    buildMenus();

    // Bar clicks and table clicks both go to SelectUnit, which then updates the text, bar and row
    // together.
    connect(m_graph, &TBarGraph::barClicked, this, &TFormMain::SelectUnit);
    connect(m_tableView, &QTableView::clicked, this,
            [this](const QModelIndex& i) { SelectUnit(i.row()); });

    // The text to analyse, when the file named on the command line is there.
    if (!m_inputPath.isEmpty() && QFileInfo::exists(m_inputPath)) {
        // On a read failure the reason goes to the status bar with a unit count of 0, and the text
        // pane stays empty.
        std::string bytes;
        QString reason;
        if (readTextFile(m_inputPath, &bytes, &reason)) {
            m_text->SetText(bytes);
            m_text->SetSelStart(0); // shown from its beginning
        } else
            setStatus(reason, 0);
        // The hand-off file is removed whether or not it was read.
        if (isHandOffFile(m_inputPath))
            QFile::remove(m_inputPath); // handed over by Qyreth for this start only
    }
    removeStaleHandOffs();
}

void TFormMain::buildMenus() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // The edit actions act on the text pane only, never on the extract pane.
    QAction* cut = edit->addAction(QStringLiteral("切り取り"));
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(cut, &QAction::triggered, this, [this] { m_text->CutToClipboard(); });
    QAction* copy = edit->addAction(QStringLiteral("コピー"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, [this] { m_text->CopyToClipboard(); });
    QAction* paste = edit->addAction(QStringLiteral("貼り付け"));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(paste, &QAction::triggered, this, [this] { m_text->PasteFromClipboard(); });
    QMenu* version = menuBar()->addMenu(QStringLiteral("バージョン情報(&V)"));
    QAction* about = version->addAction(QStringLiteral("文章解析... ver 00.03"));
    connect(about, &QAction::triggered, this,
            [this] { platform::tell(this, QStringLiteral("文章解析 ver 00.03")); });
}

QWidget* TFormMain::buildExtractTab() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Both extraction boxes start with the same default pattern as the per-page pattern box.
    m_extractStart = box(QStringLiteral("ExtractStart"), kDefaultPattern, page);
    m_extractEnd = box(QStringLiteral("ExtractEnd"), kDefaultPattern, page);
    form->addRow(QStringLiteral("開始"), m_extractStart);
    form->addRow(QStringLiteral("終了"), m_extractEnd);
    QPushButton* run = runButton(QStringLiteral("ExtractRun"), page);
    form->addRow(run);
    connect(run, &QPushButton::clicked, this, &TFormMain::ExtractExecute);
    return page;
}

QWidget* TFormMain::buildPageTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // Both radio buttons share the page as parent, so they are exclusive; the word mode checked
    // means word counting, otherwise the pattern is counted.
    m_wordMode = new QRadioButton(QStringLiteral("特定単語出現頻度"), page);
    m_wordMode->setObjectName(QStringLiteral("PageWordMode"));
    m_wordMode->setChecked(true);
    m_word = box(QStringLiteral("PageWord"), QString(), page);
    auto* regexMode = new QRadioButton(QStringLiteral("正規表現を使った出現頻度"), page);
    regexMode->setObjectName(QStringLiteral("PageRegexMode"));
    m_pagePattern = box(QStringLiteral("PagePattern"), kDefaultPattern, page);
    v->addWidget(m_wordMode);
    v->addWidget(m_word);
    v->addWidget(regexMode);
    v->addWidget(m_pagePattern);
    QPushButton* run = runButton(QStringLiteral("PageRun"), page);
    v->addWidget(run);
    v->addStretch();
    connect(run, &QPushButton::clicked, this, &TFormMain::CountPageExecute);
    return page;
}

QWidget* TFormMain::buildUnitTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    m_unitChoice = new QButtonGroup(page);
    // The order of these names must match Choice, because each button's id (0 to 7) is cast to
    // Choice in CountUnitExecute.
    const QString names[] = {
        QStringLiteral("１パラグラフの文数"),     QStringLiteral("１パラグラフの文字数"),
        QStringLiteral("１パラグラフの句点数"),   QStringLiteral("１文の文字数"),
        QStringLiteral("１文の句点数"),           QStringLiteral("指定条件における文数"),
        QStringLiteral("指定条件における文字数"), QStringLiteral("指定条件における句点数")};
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(names[i], page);
        r->setObjectName(QStringLiteral("UnitChoice%1").arg(i));
        // Checking the first button here means checkedId is never -1 when the run button is
        // pressed.
        r->setChecked(i == 0);
        m_unitChoice->addButton(r, i);
        v->addWidget(r);
    }
    auto* form = new QFormLayout;
    m_passageStart = box(QStringLiteral("PassageStart"), QStringLiteral("「"), page);
    m_passageEnd = box(QStringLiteral("PassageEnd"), QStringLiteral("」"), page);
    form->addRow(QStringLiteral("開始"), m_passageStart);
    form->addRow(QStringLiteral("終了"), m_passageEnd);
    v->addLayout(form);
    QPushButton* run = runButton(QStringLiteral("UnitRun"), page);
    v->addWidget(run);
    v->addStretch();
    connect(run, &QPushButton::clicked, this, &TFormMain::CountUnitExecute);
    return page;
}

QWidget* TFormMain::buildFormatTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // The panes start with the editor's default face, listed first by its
    // stored name; its 16 pixels are 12 points on a 96 dpi screen.
    m_fontName = new QComboBox(page);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    // The default face is added ahead of the installed families, so it can appear twice in the
    // list.
    m_fontName->addItem(platform::kDefaultMincho);
    m_fontName->addItems(QFontDatabase::families());
    m_fontName->setCurrentIndex(0);
    m_fontSize = new QComboBox(page);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    for (int pt = kMinPoint; pt <= kMaxPoint; ++pt)
        m_fontSize->addItem(QStringLiteral("%1pt").arg(pt));
    // The size is set before the connections below, so neither font combo fires applyFont during
    // construction; the panes take these settings only after a later change.
    m_fontSize->setCurrentIndex(kDefaultPoint - kMinPoint);
    auto* fontBox = new QGroupBox(QStringLiteral("フォント"), page);
    auto* fontLayout = new QVBoxLayout(fontBox);
    fontLayout->addWidget(m_fontName);
    fontLayout->addWidget(m_fontSize);
    v->addWidget(fontBox);

    auto* direction = new QGroupBox(QStringLiteral("可読方向"), page);
    auto* dirLayout = new QHBoxLayout(direction);
    auto* horizontal = new QRadioButton(QStringLiteral("横書き"), direction);
    horizontal->setObjectName(QStringLiteral("Horizontal"));
    horizontal->setChecked(true);
    m_vertical = new QRadioButton(QStringLiteral("縦書き"), direction);
    m_vertical->setObjectName(QStringLiteral("Vertical"));
    dirLayout->addWidget(horizontal);
    dirLayout->addWidget(m_vertical);
    v->addWidget(direction);

    auto* base = new QGroupBox(QStringLiteral("基準ページ"), page);
    auto* baseLayout = new QHBoxLayout(base);
    // The base-page boxes accept any text; CountPageExecute checks it and writes back the value it
    // used.
    m_baseChars = box(QStringLiteral("BaseChars"), QStringLiteral("20"), base);
    m_baseLines = box(QStringLiteral("BaseLines"), QStringLiteral("20"), base);
    baseLayout->addWidget(m_baseChars);
    baseLayout->addWidget(new QLabel(QStringLiteral("×"), base));
    baseLayout->addWidget(m_baseLines);
    v->addWidget(base);

    auto* graphBox = new QGroupBox(QStringLiteral("グラフ"), page);
    auto* graphLayout = new QFormLayout(graphBox);
    // Bar gap ranges 2 to 10 (default 5); bar scale ranges 1 to 100 (default 10).
    m_gap = arrowBox(QStringLiteral("BarGap"), 2, 10, 5, graphBox);
    m_scale = arrowBox(QStringLiteral("BarScale"), 1, 100, 10, graphBox);
    graphLayout->addRow(QStringLiteral("バーの間隔"), m_gap);
    graphLayout->addRow(QStringLiteral("バーの倍率"), m_scale);
    v->addWidget(graphBox);
    v->addStretch();

    connect(m_fontName, &QComboBox::currentIndexChanged, this, &TFormMain::applyFont);
    connect(m_fontSize, &QComboBox::currentIndexChanged, this, &TFormMain::applyFont);
    connect(m_vertical, &QRadioButton::toggled, this, &TFormMain::applyDirection);
    connect(m_gap, &QSpinBox::valueChanged, this, &TFormMain::applyGraphStyle);
    connect(m_scale, &QSpinBox::valueChanged, this, &TFormMain::applyGraphStyle);
    return page;
}

void TFormMain::applyFont() {
    // This guard covers a call made before the constructor has created the panes.
    if (!m_text)
        return;
    // The point size comes from the index, e.g. index 4 + 8 = 12 pt; the same font is used for the
    // text, the composition and its clause in both panes.
    const QFont f =
        platform::fontForFace(m_fontName->currentText(), m_fontSize->currentIndex() + kMinPoint);
    for (TSEdit* pane : {m_text, m_extract}) {
        pane->setFont(f);
        pane->SetCompositionFont(f);
        pane->SetCompositionClauseFont(f);
    }
}

void TFormMain::applyDirection() {
    const bool vertical = m_vertical->isChecked();
    m_text->SetVerticalEdit(vertical);
    m_extract->SetVerticalEdit(vertical);
    // The graph style carries the direction flag too, so the graph is restyled with it.
    applyGraphStyle();
}

void TFormMain::applyGraphStyle() {
    m_graph->setStyle({m_gap->value(), m_scale->value(), m_vertical->isChecked()});
}

AnalyzedText TFormMain::currentText() const {
    // The views point into the local paragraph list, which outlives the AnalyzedText constructor;
    // that constructor joins the paragraphs, each followed by CR LF, into its own text.
    const PListView list = m_text->GetPList();
    std::vector<std::string_view> paragraphs;
    paragraphs.reserve(static_cast<std::size_t>(list.Count()));
    for (int p = 0; p < list.Count(); ++p)
        paragraphs.emplace_back(list[p]);
    return AnalyzedText(paragraphs);
}

// The message and the unit-count panel are always set together, so a message never shows beside a
// stale count.
void TFormMain::setStatus(const QString& text, qsizetype units) {
    m_status->setText(text);
    m_unitCount->setText(QString::number(units));
}

QString TFormMain::statusText() const {
    return m_status->text();
}

QString TFormMain::unitCountText() const {
    return m_unitCount->text();
}

// The kit's message is decoded as local 8-bit text and appended under a fixed heading about an
// invalid regular expression.
void TFormMain::refuse(const std::string& message) {
    platform::tell(this,
                   QStringLiteral("正規表現が正しくありません。\n%1")
                       .arg(QString::fromLocal8Bit(message.c_str())),
                   platform::Severity::Warning);
}

void TFormMain::ExtractExecute() {
    const AnalyzedText text = currentText();
    // The start and end strings are converted to CP932 to match the bytes of the text.
    const ExtractResult r = extractPassages(text.text(), platform::toCp932(m_extractStart->text()),
                                            platform::toCp932(m_extractEnd->text()));
    if (!r.ok) {
        refuse(r.message); // the last result stays
        return;
    }
    std::string shown;
    // Each passage is a byte range of the joined text, copied and followed by CR LF; passages
    // (10,4) and (30,6) give 4 bytes, CR LF, 6 bytes, CR LF.
    for (const Unit& u : r.passages) {
        shown.append(text.text(), static_cast<std::size_t>(u.position),
                     static_cast<std::size_t>(u.length));
        shown += "\r\n";
    }
    m_extract->SetText(shown);
    // m_last is left as it was, so table and bar clicks still select units of the last statistic.
    setStatus(QString::fromUtf8(extractText(r.passages.size())),
              static_cast<qsizetype>(r.passages.size()));
    m_right->setCurrentWidget(m_extract);
}

void TFormMain::CountPageExecute() {
    // A base-page box that is not a number from 1 to 999 counts as 20 and shows it.
    const int chars = basePageValue(m_baseChars->text().toStdString());
    const int lines = basePageValue(m_baseLines->text().toStdString());
    m_baseChars->setText(QString::number(chars));
    m_baseLines->setText(QString::number(lines));
    StatOptions o;
    o.by = UnitKind::Page;
    o.charsPerLine = chars;
    o.linesPerPage = lines;
    o.useRegex = !m_wordMode->isChecked();
    // Both the word and the pattern are passed; useRegex decides which one runStatistic counts.
    o.word = platform::toCp932(m_word->text());
    o.pattern = platform::toCp932(m_pagePattern->text());
    // The text is shared with the unit table, so the table keeps the text the ranges were measured
    // on even after the pane is edited.
    auto text = std::make_shared<const AnalyzedText>(currentText());
    StatResult r = runStatistic(*text, o);
    if (!r.ok) {
        refuse(r.message);
        return;
    }
    // Page statistics are always graphed and averaged by their occurrence count.
    showResult(std::move(r), Measure::Occurrences, std::move(text));
}

void TFormMain::CountUnitExecute() {
    const auto choice = static_cast<Choice>(m_unitChoice->checkedId());
    StatOptions o;
    Measure graphed = Measure::Sentences;
    // The first switch picks the unit kind and the second the graphed measure; e.g.
    // CharactersPerSentence (id 3) gives sentence units graphed by Characters.
    switch (choice) {
    case Choice::SentencesPerParagraph:
    case Choice::CharactersPerParagraph:
    case Choice::CommasPerParagraph:
        o.by = UnitKind::Paragraph;
        break;
    case Choice::CharactersPerSentence:
    case Choice::CommasPerSentence:
        o.by = UnitKind::Sentence;
        break;
    case Choice::SentencesPerPassage:
    case Choice::CharactersPerPassage:
    case Choice::CommasPerPassage:
        o.by = UnitKind::Passage;
        break;
    }
    switch (choice) {
    case Choice::CharactersPerParagraph:
    case Choice::CharactersPerSentence:
    case Choice::CharactersPerPassage:
        graphed = Measure::Characters;
        break;
    case Choice::CommasPerParagraph:
    case Choice::CommasPerSentence:
    case Choice::CommasPerPassage:
        graphed = Measure::Commas;
        break;
    // SentencesPerParagraph and SentencesPerPassage keep the Sentences default.
    default:
        break;
    }
    // The passage strings are always passed, though only passage units use them.
    o.start = platform::toCp932(m_passageStart->text());
    o.end = platform::toCp932(m_passageEnd->text());
    auto text = std::make_shared<const AnalyzedText>(currentText());
    StatResult r = runStatistic(*text, o);
    showResult(std::move(r), graphed, std::move(text));
}

void TFormMain::showResult(StatResult result, Measure graphed,
                           std::shared_ptr<const AnalyzedText> text) {
    // The result is frozen into a shared const object, so the table and m_last hold the same data;
    // the previous result is released once nothing else holds it.
    auto shared = std::make_shared<const StatResult>(std::move(result));
    m_last = shared;
    const std::vector<std::int32_t>& values = shared->valuesOf(graphed);
    m_graph->setValues(values);
    m_table->setResult(shared, std::move(text));
    // The average uses only the graphed measure, by integer division: values {3, 4, 6} give 13 / 3
    // = 4.
    setStatus(QString::fromUtf8(averageText(shared->by, average(values))),
              static_cast<qsizetype>(shared->units.size()));
    m_right->setCurrentIndex(2);
}

void TFormMain::SelectUnit(int index) {
    // An index outside the last result, or no result yet, leaves everything unchanged.
    if (!m_last || index < 0 || index >= static_cast<int>(m_last->units.size()))
        return;
    const Unit& u = m_last->units[static_cast<std::size_t>(index)];
    // The unit's offset and length are byte values of the joined text, in which each paragraph is
    // followed by CR LF.
    m_text->SetSelStart(u.position);
    m_text->SetSelLength(u.length);
    m_graph->showBar(index);
    // selectRow does not emit clicked, so this does not call SelectUnit again.
    m_tableView->selectRow(index);
}

} // namespace analyzer
