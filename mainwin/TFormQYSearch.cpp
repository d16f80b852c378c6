/*
 * Builds one modal dialog that serves three uses: data search, choosing a sticky-note colour and
 * listing sticky notes. The constructor makes every widget once, and ShowIn shows only the widgets
 * of the mode asked for. In data search the controls hand their values to m_model, and after each
 * change showModel copies the model's rows, kind, enabled flags, sort key and status back into the
 * widgets. Clicks and activations in both lists pass through selectRow, which records the choice
 * and then calls OnSelect. accept stores the checked colour when colour mode closes with OK, and
 * ShowIn runs exec() unless a process-wide answerer installed by setAnswerer takes its place.
 */
#include "TFormQYSearch.h"

#include "ItemImages.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mainwin {

namespace {

// A function-local static, so every dialog of this class shares one answerer; it stays empty until
// setAnswerer fills it, and while empty ShowIn falls back to exec().
TFormQYSearch::Answerer& answerer() {
    static TFormQYSearch::Answerer a;
    return a;
}

// Ties the word a note line begins with to the note's colour and to the item image shown in the
// note list; the colour is a BGR value, as swatch hands it to toQColor.
struct NoteKind {
    const char* word; // the colour word a note line begins with
    std::uint32_t color;
    int image; // the colour's item image
};
// The order is red, yellow, blue. Index i is the id of the i-th colour button, so accept turns
// checkedId straight into an entry here, and addNoteLine falls back to the last entry for a line
// with no known word.
constexpr NoteKind kNotes[3] = {
    {"赤付箋", 0x0000FF, 9},
    {"黄付箋", 0x00FFFF, 11},
    {"青付箋", 0xFF0000, 12},
};

// The entries of the kind list, in DataSearchModel::Kind order.
constexpr const char* kKinds[4] = {"色で検索", "タイトルで検索", "冒頭で検索", "検索の種類"};

// Draws a 24×14 colour sample with a one-pixel grey frame. The rectangle is shrunk by one pixel at
// the right and bottom because a stroked outline reaches one pixel past the rectangle's size,
// which would fall outside the pixmap.
QPixmap swatch(std::uint32_t bgr) {
    QPixmap p(24, 14);
    p.fill(platform::toQColor(bgr));
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return p;
}

} // namespace

// Passing an empty function restores the real modal loop for later ShowIn calls.
void TFormQYSearch::setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

// The widgets of all three modes exist at once and stay parented to the dialog; ShowIn decides
// which are visible, so the constructor sets no mode.
TFormQYSearch::TFormQYSearch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormQYSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);

    // Data search: the list beside its search panel, the status line below.
    auto* dataRow = new QHBoxLayout;
    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("ListViewData"));
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHeaderLabels(
        {QStringLiteral("色とタイトル"), QStringLiteral("分量"), QStringLiteral("本文")});
    // Right-aligned to match the amounts that fillDataList right-aligns in the same column.
    m_table->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_table->setColumnWidth(0, 120);
    m_table->setColumnWidth(1, 40);
    m_table->setToolTip(QStringLiteral("データ一覧."));
    // A click and an activation (Enter or a double-click, as the platform decides) both become a
    // row index and go through selectRow, so the mouse and the keyboard choose alike.
    connect(m_table, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { selectRow(m_table->indexOfTopLevelItem(item)); });
    connect(m_table, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { selectRow(m_table->indexOfTopLevelItem(item)); });
    dataRow->addWidget(m_table, 1);
    m_searchPanel = makeSearchPanel();
    dataRow->addWidget(m_searchPanel);
    layout->addLayout(dataRow, 1);

    // Sticky-note colours.
    m_notePanel = new QWidget(this);
    auto* noteLayout = new QVBoxLayout(m_notePanel);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    // Button ids 0 to 2 are the kNotes indexes; accept relies on this to turn checkedId into a
    // colour.
    m_colors = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* button = new QRadioButton(QString::fromUtf8(kNotes[i].word), m_notePanel);
        auto* sample = new QLabel(m_notePanel);
        sample->setPixmap(swatch(kNotes[i].color));
        row->addWidget(button);
        row->addWidget(sample);
        row->addStretch();
        noteLayout->addLayout(row);
        m_colors->addButton(button, i);
    }
    // Starting with the first button checked keeps checkedId at a real id, so pressing OK without
    // a choice gives the first colour.
    m_colors->button(0)->setChecked(true);
    auto* buttons = new QDialogButtonBox(m_notePanel);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection reaches the override below, and the chosen
    // note colour is stored before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    noteLayout->addWidget(buttons);
    layout->addWidget(m_notePanel);

    // Sticky-note list.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView"));
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });
    layout->addWidget(m_list);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
}

QWidget* TFormQYSearch::makeSearchPanel() {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);

    m_comboMode = new QComboBox(panel);
    m_comboMode->setObjectName(QStringLiteral("ComboBoxMode"));
    // The combo's index equals the DataSearchModel kind because kKinds is kept in that order;
    // ComboBoxModeChange receives that index.
    for (const char* k : kKinds)
        m_comboMode->addItem(QString::fromUtf8(k));
    m_comboMode->setToolTip(QStringLiteral("検索モードを選択します."));
    // activated fires only for the user's choice and not for the setCurrentIndex call in
    // showModel, so redrawing from the model does not feed back into SetKind.
    connect(m_comboMode, &QComboBox::activated, this, &TFormQYSearch::ComboBoxModeChange);
    v->addWidget(m_comboMode);

    m_comboCol = new QComboBox(panel);
    m_comboCol->setObjectName(QStringLiteral("ComboBoxCol"));
    // Entry i stands for item colour i; ButtonSearchClick passes the combo's current index to the
    // model as the colour.
    for (int i = 0; i < kItemColorCount; ++i)
        m_comboCol->addItem(itemImage(i), DataSearchModel::ColorText(i));
    m_comboCol->setToolTip(QStringLiteral("データの色を選択します."));
    v->addWidget(m_comboCol);

    auto* words = new QHBoxLayout;
    words->addWidget(new QLabel(QStringLiteral("語句検索"), panel));
    m_memo = new QLineEdit(panel);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setToolTip(QStringLiteral("タイトル・冒頭検索での検索語句を入力します."));
    // Enter in the words box runs the same search as the button.
    connect(m_memo, &QLineEdit::returnPressed, this, &TFormQYSearch::ButtonSearchClick);
    words->addWidget(m_memo, 1);
    v->addLayout(words);

    auto* search = new QPushButton(QStringLiteral("検索"), panel);
    search->setObjectName(QStringLiteral("ButtonSearch"));
    // Like the other buttons of the panel, it must not become the dialog's automatic default, so
    // Enter in the words box does not also press a button.
    search->setAutoDefault(false);
    search->setToolTip(QStringLiteral("上の条件でデータ検索を実行します."));
    connect(search, &QPushButton::clicked, this, &TFormQYSearch::ButtonSearchClick);
    v->addWidget(search);

    auto* keys = new QGridLayout;
    keys->setContentsMargins(0, 2, 0, 0);
    keys->setVerticalSpacing(0);
    m_sortKeys = new QButtonGroup(this);
    // The radio id is the sort key, and the keys are laid out two per row: key 3, for one, goes to
    // row 1, column 1.
    for (int k = 0; k < DataSearchModel::kSortKeyCount; ++k) {
        auto* b = new QRadioButton(DataSearchModel::SortCaption(k), panel);
        b->setToolTip(DataSearchModel::SortHint(k));
        m_sortKeys->addButton(b, k);
        keys->addWidget(b, k / 2, k % 2);
    }
    v->addLayout(keys);

    auto* bottom = new QHBoxLayout;
    auto* sort = new QPushButton(QStringLiteral("並べ替え"), panel);
    sort->setObjectName(QStringLiteral("ButtonSort"));
    sort->setAutoDefault(false);
    sort->setToolTip(QStringLiteral("上の条件で並べ替えを実行します."));
    connect(sort, &QPushButton::clicked, this, &TFormQYSearch::ButtonSortClick);
    auto* close = new QPushButton(QStringLiteral("終了"), panel);
    close->setObjectName(QStringLiteral("ButtonClose"));
    close->setAutoDefault(false);
    close->setToolTip(QStringLiteral("データ検索を終了します."));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(sort);
    bottom->addWidget(close);
    v->addLayout(bottom);
    v->addStretch();
    return panel;
}

// --- data search ---------------------------------------------------------------------

void TFormQYSearch::Prepare(int count) {
    // Only sizes the model; the owner then fills each record through record(i) before calling
    // ShowIn.
    m_model.Prepare(count);
}

// The text is stored in the model as well as shown, because ShowIn and showModel take the status
// line from the model.
void TFormQYSearch::SetStatusText(const QString& text) {
    m_model.SetStatus(text);
    m_status->showMessage(text);
}

// Returns what the bar shows now, which after a search or sort is the model's status rather than
// the text set last.
QString TFormQYSearch::statusText() const {
    return m_status->currentMessage();
}

// Rebuilds the whole list from the model's current rows and adds them in one call. A colour index
// outside the item images is clamped, so -1 shows the first image and a too-large index the last;
// titles and heads are converted from CP932.
void TFormQYSearch::fillDataList() {
    m_table->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(m_model.Rows().size()));
    for (int r = 0; r < static_cast<int>(m_model.Rows().size()); ++r) {
        const SearchStruct& s = m_model.Row(r);
        auto* item = new QTreeWidgetItem;
        item->setIcon(0, itemImage(std::clamp(s.ColorIndex, 0, kItemColorCount - 1)));
        item->setText(0, platform::toUnicode(s.Title));
        item->setText(1, QString::number(s.Count));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, platform::toUnicode(s.Head));
        rows << item;
    }
    m_table->addTopLevelItems(rows);
}

// The list is refilled first, then each control is made to agree with the model. A sort key with
// no matching button leaves the radio buttons as they are.
void TFormQYSearch::showModel() {
    fillDataList();
    m_comboMode->setCurrentIndex(m_model.GetKind());
    m_comboCol->setEnabled(m_model.ColorEnabled());
    m_memo->setEnabled(m_model.MemoEnabled());
    if (QAbstractButton* b = m_sortKeys->button(m_model.GetSortKey()))
        b->setChecked(true);
    m_status->showMessage(m_model.Status());
}

// kind is the combo index, which kKinds keeps equal to the model's kind.
void TFormQYSearch::ComboBoxModeChange(int kind) {
    m_model.SetKind(kind);
    showModel();
}

// Sets the colour as the user would; it takes effect only at the next ButtonSearchClick.
void TFormQYSearch::setColor(int index) {
    m_comboCol->setCurrentIndex(index);
}

void TFormQYSearch::setWords(const QString& text) {
    m_memo->setText(text);
}

// The words reach the model as CP932 bytes, the same encoding fillDataList reads the records'
// titles from.
void TFormQYSearch::ButtonSearchClick() {
    m_model.Search(m_comboCol->currentIndex(), platform::toCp932(m_memo->text()));
    showModel();
}

void TFormQYSearch::checkSortKey(int key) {
    if (QAbstractButton* b = m_sortKeys->button(key))
        b->setChecked(true);
}

// With no sort button checked, checkedId is -1 and the sort uses key 0.
void TFormQYSearch::ButtonSortClick() {
    m_model.Sort(std::max(0, m_sortKeys->checkedId()));
    showModel();
}

// --- sticky notes --------------------------------------------------------------------

void TFormQYSearch::PrepareNotes(int count) {
    // count only reserves room, and a negative count reserves none; the lines themselves come from
    // addNoteLine.
    m_lines.clear();
    m_lines.reserve(std::max(0, count));
    m_list->clear();
}

void TFormQYSearch::addNoteLine(const QString& line) {
    m_lines << line;
    // The row shows the colour's image and the text without the colour word.
    int image = kNotes[2].image;
    // Trace: "黄付箋memo" matches the second word, so its row shows "memo" with that entry's image. A
    // line that matches no word keeps its whole text and the blue image set above.
    QString caption = line;
    for (const NoteKind& k : kNotes) {
        const QString word = QString::fromUtf8(k.word);
        if (line.startsWith(word)) {
            image = k.image;
            caption = line.mid(word.size());
            break;
        }
    }
    m_list->addItem(new QListWidgetItem(itemImage(image), caption));
}

// Shows the widgets of one mode and hides the rest, then sets the title and size. Any mode other
// than data search and colour takes the list title and size.
int TFormQYSearch::ShowIn(int mode) {
    m_mode = mode;
    m_searchPanel->setVisible(mode == DataSearch);
    m_table->setVisible(mode == DataSearch);
    m_notePanel->setVisible(mode == NoteColorMode);
    m_list->setVisible(mode == NoteList);
    m_status->setVisible(mode == DataSearch);
    if (mode == DataSearch) {
        setWindowTitle(QStringLiteral("データ検索"));
        // The owner's status text is read before Reset and shown again after showModel, which
        // shows the model's status, so the first line reads as the owner set it.
        const QString first = m_model.Status();
        m_model.Reset();
        showModel();
        m_status->showMessage(first);
        resize(500, 259);
    } else if (mode == NoteColorMode) {
        setWindowTitle(QStringLiteral("付箋"));
        resize(200, 90);
    } else {
        setWindowTitle(QStringLiteral("付箋リスト"));
        resize(260, 170);
    }
    // A set answerer replaces the modal loop, and its return value stands for exec()'s result.
    if (answerer())
        return answerer()(*this);
    return exec();
}

void TFormQYSearch::checkColor(int index) {
    if (QAbstractButton* b = m_colors->button(index))
        b->setChecked(true);
}

// In data search the model judges the row, and a row it refuses changes nothing. In list mode a
// row outside the list is ignored. OnSelect is called only after a row has been taken.
void TFormQYSearch::selectRow(int row) {
    if (m_mode == DataSearch) {
        if (!m_model.Select(row))
            return;
        m_table->setCurrentItem(m_table->topLevelItem(row));
    } else {
        if (row < 0 || row >= m_list->count())
            return;
        m_list->setCurrentRow(row);
        m_selIndex = row;
    }
    if (OnSelect)
        OnSelect(*this);
}

// Only colour mode records a colour, so the close button of data search, which also reaches here,
// leaves NoteColor as it was. A checkedId of -1 falls back to the first colour.
void TFormQYSearch::accept() {
    if (m_mode == NoteColorMode)
        m_noteColor = kNotes[std::max(0, m_colors->checkedId())].color;
    QDialog::accept();
}

} // namespace mainwin
