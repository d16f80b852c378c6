#include "TFormQYSearch.h"

#include "ItemImages.h"
#include "platform/Colors.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mainwin {

namespace {

TFormQYSearch::Answerer& answerer() {
    static TFormQYSearch::Answerer a;
    return a;
}

struct NoteKind {
    const char* word; // the colour word a note line begins with
    std::uint32_t color;
    int image; // the colour's item image
};
constexpr NoteKind kNotes[3] = {
    {"赤付箋", 0x0000FF, 9},
    {"黄付箋", 0x00FFFF, 11},
    {"青付箋", 0xFF0000, 12},
};

QPixmap swatch(std::uint32_t bgr) {
    QPixmap p(24, 14);
    p.fill(platform::toQColor(bgr));
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return p;
}

} // namespace

void TFormQYSearch::setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

TFormQYSearch::TFormQYSearch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormQYSearch"));
    auto* layout = new QVBoxLayout(this);

    m_notePanel = new QWidget(this);
    auto* noteLayout = new QVBoxLayout(m_notePanel);
    noteLayout->setContentsMargins(0, 0, 0, 0);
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
    m_colors->button(0)->setChecked(true);
    auto* buttons = new QDialogButtonBox(m_notePanel);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    noteLayout->addWidget(buttons);
    layout->addWidget(m_notePanel);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView"));
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });
    layout->addWidget(m_list);
}

void TFormQYSearch::PrepareNotes(int count) {
    m_lines.clear();
    m_lines.reserve(std::max(0, count));
    m_list->clear();
}

void TFormQYSearch::addNoteLine(const QString& line) {
    m_lines << line;
    // The row shows the colour's image and the text without the colour word.
    int image = kNotes[2].image;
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

int TFormQYSearch::ShowIn(int mode) {
    m_mode = mode;
    if (mode == NoteColorMode) {
        setWindowTitle(QStringLiteral("付箋"));
        m_notePanel->show();
        m_list->hide();
        resize(200, 90);
    } else {
        setWindowTitle(QStringLiteral("付箋リスト"));
        m_notePanel->hide();
        m_list->show();
        resize(260, 170);
    }
    if (answerer())
        return answerer()(*this);
    return exec();
}

void TFormQYSearch::checkColor(int index) {
    if (QAbstractButton* b = m_colors->button(index))
        b->setChecked(true);
}

void TFormQYSearch::selectRow(int row) {
    if (row < 0 || row >= m_list->count())
        return;
    m_list->setCurrentRow(row);
    m_selIndex = row;
    if (OnSelect)
        OnSelect(*this);
}

void TFormQYSearch::accept() {
    if (m_mode == NoteColorMode)
        m_noteColor = kNotes[std::max(0, m_colors->checkedId())].color;
    QDialog::accept();
}

} // namespace mainwin
