/*
 * Builds the find-and-replace dialog's widgets and wires them to the FindRethModel it owns. Typed
 * text is converted to CP932 and pushed into the model. The model's Changed callback runs sync(),
 * which copies the model's state back into the widgets. The m_syncing flag stops widget signals
 * that sync itself raises from flowing back into the model. The history file is read on the first
 * show and written at destruction only if a show happened. A process-wide driver can stand in for
 * the modal loop.
 */
#include "TFindRethDialog.h"

#include "platform/Cp932.h"
#include "platform/Messages.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

namespace mainwin {

namespace {

// A function-local static is built on first use and shared by every dialog in the process. While
// it holds an empty function, ShowModal falls back to exec().
TFindRethDialog::Driver& driver() {
    static TFindRethDialog::Driver d;
    return d;
}

// These are pixel sizes. The width never changes, and the height switches between the two values
// as the result list is shown or hidden. readHistory also uses them to keep a restored position on
// screen.
constexpr int kWidth = 274;
constexpr int kHeightWithList = 400;
constexpr int kHeightWithoutList = 167;

// Every model string is CP932 bytes, and this turns one into a QString for display.
QString uni(const std::string& s) {
    return platform::toUnicode(s);
}

} // namespace

/// The result list: one line per hit, made only when the view asks for it,
/// so a list of many hits opens at once.
class FindResultList : public QAbstractListModel {
public:
    // Keeps a reference to the model, not a copy, so every row is read live from the model.
    explicit FindResultList(const FindRethModel& model, QObject* parent)
        : QAbstractListModel(parent), m_model(model) {}
    // The list is flat: only the invisible root has children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    // Only the display role returns data. The text for the 0-based row comes from the model's
    // ResultLine at the moment the view asks for it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return uni(m_model.ResultLine(index.row()));
    }
    // The row count is zero while the list is hidden, while the model's position is invalid or
    // during an external search. Otherwise it equals the hit count.
    void refresh(bool shown) {
        const int rows =
            shown && m_model.PosValid() && !m_model.ExternalSearch() ? m_model.HitCount() : 0;
        // The same table keeps its rows; a new one resets the list.
        if (rows == m_rows && m_table == m_model.Hits().data())
            return;
        // The whole hit set may have changed, so the model is reset instead of rows being inserted
        // or removed. Example: a new search that again finds 5 hits, but whose table now lives at
        // a different address, still resets the list.
        beginResetModel();
        m_rows = rows;
        m_table = m_model.Hits().data();
        endResetModel();
    }

private:
    const FindRethModel& m_model;
    int m_rows = 0;
    // Holds the address of the hit table the rows were built from. It is compared by identity only
    // and never dereferenced.
    const void* m_table = nullptr;
};

// Passing an empty Driver brings back the real modal loop.
void TFindRethDialog::setDriver(Driver d) {
    driver() = std::move(d);
}

TFindRethDialog::TFindRethDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindRethDialog"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The slider starts at range 1..1 and disabled, until sync sets its maximum and value from the
    // model. Inverted controls make the keys and wheel move the same way as the inverted look.
    m_track = new QSlider(Qt::Vertical, this);
    m_track->setObjectName(QStringLiteral("TrackBarFind"));
    m_track->setMinimum(1);
    m_track->setMaximum(1);
    m_track->setSingleStep(1);
    m_track->setPageStep(1);
    m_track->setInvertedAppearance(true); // hit 1 at the top
    m_track->setInvertedControls(true);
    m_track->setEnabled(false);

    m_top = new QWidget(this);
    auto* grid = new QGridLayout(m_top);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* labelFind = new QLabel(QStringLiteral("検索"), m_top);
    m_comboFind = new QComboBox(m_top);
    m_comboFind->setObjectName(QStringLiteral("ComboFind"));
    // NoInsert stops Enter from adding the typed text as an item. The items come only from the
    // model's history, through fillCombo.
    m_comboFind->setEditable(true);
    m_comboFind->setInsertPolicy(QComboBox::NoInsert);
    m_comboFind->setToolTip(QStringLiteral("検索文字"));
    m_labelReplace = new QLabel(QStringLiteral("置換"), m_top);
    m_comboReplace = new QComboBox(m_top);
    m_comboReplace->setObjectName(QStringLiteral("ComboReplace"));
    m_comboReplace->setEditable(true);
    m_comboReplace->setInsertPolicy(QComboBox::NoInsert);
    m_comboReplace->setToolTip(QStringLiteral("置換文字"));
    grid->addWidget(labelFind, 0, 0);
    grid->addWidget(m_comboFind, 0, 1, 1, 3);
    grid->addWidget(m_labelReplace, 1, 0);
    grid->addWidget(m_comboReplace, 1, 1, 1, 3);

    // Auto-default is off so that Enter never presses a button. Enter is handled in eventFilter
    // instead.
    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, m_top);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_buttonFind = button(QStringLiteral("ButtonFind"), QStringLiteral("検索(F3)"));
    m_buttonFind->setToolTip(QStringLiteral("検索"));
    m_buttonReplace = button(QStringLiteral("ButtonReplace"), QStringLiteral("置換(F5)"));
    m_buttonReplaceAll = button(QStringLiteral("ButtonReplaceAll"), QStringLiteral("すべて置換"));
    m_buttonClear = button(QStringLiteral("ButtonClear"), QStringLiteral("クリア"));
    m_buttonEnd = button(QStringLiteral("ButtonEnd"), QStringLiteral("終了"));
    m_buttonUp = button(QStringLiteral("ButtonFindUp"), QStringLiteral("戻る"));
    m_buttonDown = button(QStringLiteral("ButtonFindDown"), QStringLiteral("進む"));
    grid->addWidget(m_buttonFind, 2, 1);
    grid->addWidget(m_buttonUp, 2, 2);
    grid->addWidget(m_buttonDown, 2, 3);
    grid->addWidget(m_buttonReplace, 3, 1);
    grid->addWidget(m_buttonReplaceAll, 3, 2);
    grid->addWidget(m_buttonClear, 3, 3);
    m_checkReplace = new QCheckBox(QStringLiteral("置換モード"), m_top);
    m_checkRegex = new QCheckBox(QStringLiteral("正規表現検索"), m_top);
    m_checkDown = new QCheckBox(QStringLiteral("結果リスト表示"), m_top);
    grid->addWidget(m_checkReplace, 4, 1);
    grid->addWidget(m_checkRegex, 4, 2, 1, 2);
    grid->addWidget(m_checkDown, 5, 1, 1, 2);
    grid->addWidget(m_buttonEnd, 5, 3);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("ListBox"));
    // Uniform sizes let the view skip measuring each row, which keeps a long hit list fast.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listModel = new FindResultList(m_model, this);
    m_list->setModel(m_listModel);

    m_statusNumber = new QLabel(QStringLiteral("0"), this);
    m_statusNumber->setFixedWidth(30);
    m_statusNumber->setAlignment(Qt::AlignCenter);
    m_statusNumber->setFrameShape(QFrame::Panel);
    m_statusNumber->setFrameShadow(QFrame::Sunken);
    m_statusText = new QLabel(this);
    m_statusText->setFrameShape(QFrame::Panel);
    m_statusText->setFrameShadow(QFrame::Sunken);

    auto* right = new QVBoxLayout;
    right->addWidget(m_top);
    right->addWidget(m_list, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_track);
    body->addLayout(right, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(m_statusNumber);
    status->addWidget(m_statusText, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 2);
    outer->addLayout(body, 1);
    outer->addLayout(status);

    connect(m_buttonFind, &QPushButton::clicked, this, &TFindRethDialog::ButtonFindClick);
    connect(m_buttonReplace, &QPushButton::clicked, this, &TFindRethDialog::ButtonReplaceClick);
    connect(m_buttonReplaceAll, &QPushButton::clicked, this,
            &TFindRethDialog::ButtonReplaceAllClick);
    connect(m_buttonClear, &QPushButton::clicked, this, &TFindRethDialog::ButtonClearClick);
    // The End button only accepts the dialog. History is written later, by the destructor.
    connect(m_buttonEnd, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttonUp, &QPushButton::clicked, this, &TFindRethDialog::ButtonFindUpClick);
    connect(m_buttonDown, &QPushButton::clicked, this, &TFindRethDialog::ButtonFindDownClick);
    // The signal is clicked, not toggled, so the setChecked call inside sync does not reach here.
    // The handler flips the model's mode, and sync then sets the box to match.
    connect(m_checkReplace, &QCheckBox::clicked, this, &TFindRethDialog::CheckReplaceClick);
    connect(m_checkRegex, &QCheckBox::toggled, this, &TFindRethDialog::CheckBoxBRegexpClick);
    connect(m_checkDown, &QCheckBox::toggled, this, &TFindRethDialog::CheckBoxDownClick);
    // valueChanged also fires when sync calls setValue. TrackBarFindChange ignores those calls
    // through m_syncing.
    connect(m_track, &QSlider::valueChanged, this, &TFindRethDialog::TrackBarFindChange);
    // The view's rows are 0-based, and ListBoxClick turns a row into a 1-based hit number.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& i) { ListBoxClick(i.row()); });
    // setEditText inside sync raises editTextChanged as well, and the guard keeps that echo out of
    // the model.
    connect(m_comboFind, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!m_syncing)
            typeFind(t);
    });
    connect(m_comboReplace, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!m_syncing)
            m_model.SetReplaceInput(platform::toCp932(t));
    });
    // The filter goes on each combo and on its line edit, because key presses reach the line edit
    // first and it would otherwise consume Return and the function keys.
    m_comboFind->installEventFilter(this);
    m_comboReplace->installEventFilter(this);
    m_comboFind->lineEdit()->installEventFilter(this);
    m_comboReplace->lineEdit()->installEventFilter(this);

    m_model.Changed = [this] { sync(); };
    // The replace-all question, placed at the dialog's top-left.
    m_model.Confirm = [this](FindRethModel& m) {
        platform::Message msg{uni(m.GetReplaceText()) + QStringLiteral("で置換しますか？"),
                              QString(), platform::Buttons::YesNoCancelAll,
                              platform::Severity::Question};
        msg.left = x();
        msg.top = y();
        switch (platform::ask(this, msg)) {
        case platform::Answer::Yes:
            return ReplaceAnswer::Yes;
        case platform::Answer::No:
            return ReplaceAnswer::No;
        case platform::Answer::All:
            return ReplaceAnswer::All;
        default:
            return ReplaceAnswer::Cancel;
        }
    };
    // Starts at the short height with the list hidden. The first sync makes the controls match the
    // model's starting state.
    resize(kWidth, kHeightWithoutList);
    m_list->hide();
    sync();
}

// The history is written only if the dialog was shown at least once, so a dialog that was never
// shown leaves the stored file as it is.
TFindRethDialog::~TFindRethDialog() {
    if (m_shown)
        writeHistory();
}

QString TFindRethDialog::historyPath() const {
    return m_historyPath.isEmpty() ? FindHistory::defaultPath() : m_historyPath;
}

void TFindRethDialog::SetReplaceMode(bool on) {
    m_model.SetReplaceMode(on);
}

void TFindRethDialog::SetExternalSearch(bool on) {
    m_model.SetExternalSearch(on);
    sync();
}

// With a driver installed, show() still raises showEvent, so the history is read as in a real run.
// The return value is whatever result the driver left, for example through accept().
int TFindRethDialog::ShowModal() {
    if (driver()) {
        show();
        driver()(*this);
        hide();
        return result();
    }
    return exec();
}

// The typed text is saved and put back afterwards, because clear() wipes the edit text along with
// the items.
void TFindRethDialog::fillCombo(QComboBox* box, const std::vector<std::string>& list) {
    const QString text = box->currentText();
    box->clear();
    for (const std::string& s : list)
        box->addItem(uni(s));
    box->setEditText(text);
}

// A point counts as on screen if it lies in some screen's available area shrunk by 40 pixels on
// the right and bottom. Example: on a screen 0..1919 wide, x = 1900 fails the test.
void TFindRethDialog::readHistory() {
    m_model.History = FindHistory::read(historyPath());
    const FindHistory& h = m_model.History;
    // A stored place that is off every screen comes back onto the primary one.
    QPoint at(h.Left, h.Top);
    bool onScreen = false;
    for (QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->availableGeometry().adjusted(0, 0, -40, -40).contains(at);
    if (!onScreen) {
        // If no screen holds the point, it is clamped into the primary screen so that the
        // full-height dialog fits, with 800x600 used when there is no primary screen. Example: for
        // a screen 0..1919 wide, x = 2500 becomes 1919 - 274 = 1645. The max() keeps the clamp
        // range valid on a screen smaller than the dialog.
        const QRect r = QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->availableGeometry()
                            : QRect(0, 0, 800, 600);
        at = QPoint(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() - kWidth)),
                    std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() - kHeightWithList)));
    }
    move(at);
    // While the guard is set, the regex toggle handler returns early. Both boxes are forced off
    // during an external search. The model is then set from the final box states in one step.
    m_syncing = true;
    m_checkDown->setChecked(h.List && !m_model.ExternalSearch());
    m_checkRegex->setChecked(h.BregExp && !m_model.ExternalSearch());
    m_syncing = false;
    m_model.SetRegex(m_checkRegex->isChecked());
    m_model.SetListShown(m_checkDown->isChecked());
    fillCombo(m_comboFind, h.Find);
    fillCombo(m_comboReplace, h.Rple);
}

// Starts from the model's history and overwrites it with the current position and the two check
// box states.
void TFindRethDialog::writeHistory() {
    FindHistory h = m_model.History;
    h.Left = x();
    h.Top = y();
    h.List = m_checkDown->isChecked();
    h.BregExp = m_checkRegex->isChecked();
    if (!h.write(historyPath())) {
        // One message per run at most: the folder stays unwritable.
        static bool told = false;
        if (!told) {
            told = true;
            platform::tell(parentWidget(), QStringLiteral("検索履歴を保存できませんでした."),
                           platform::Severity::Warning);
        }
    }
}

// The history is read only on the first show, and later shows keep the state they had. The status
// line is set after sync, so each show replaces the model's status with the closing hint.
void TFindRethDialog::showEvent(QShowEvent* event) {
    if (!m_shown)
        readHistory();
    m_shown = true;
    if (m_model.ExternalSearch()) {
        m_checkReplace->setEnabled(false);
        m_checkRegex->setEnabled(false);
        m_checkDown->setEnabled(false);
    }
    CheckBoxDownClick(m_checkDown->isChecked());
    sync();
    m_statusNumber->setText(QStringLiteral("0"));
    m_statusText->setText(QStringLiteral("Ctrl + Eキーでも終了できます."));
    m_comboFind->setFocus();
    QDialog::showEvent(event);
}

// The guard stops a re-entry caused by signals from the widgets being updated here.
void TFindRethDialog::sync() {
    if (m_syncing)
        return;
    m_syncing = true;
    const FindRethModel& m = m_model;
    const bool replace = m.ReplaceMode();
    m_checkReplace->setChecked(replace);
    m_comboReplace->setEnabled(replace);
    m_labelReplace->setEnabled(replace);
    m_buttonReplace->setEnabled(replace && m.ReplaceEnabled());
    m_buttonReplaceAll->setEnabled(replace);
    m_buttonClear->setEnabled(m.ClearEnabled());
    // Texts are compared in CP932, and the edit text is replaced only when the bytes really
    // differ, so the caret stays where it is when nothing changed.
    if (platform::toCp932(m_comboFind->currentText()) != m.FindInput())
        m_comboFind->setEditText(uni(m.FindInput()));
    if (platform::toCp932(m_comboReplace->currentText()) != m.ReplaceInput())
        m_comboReplace->setEditText(uni(m.ReplaceInput()));
    // The items are refilled when the count changes or the first item differs, which catches a new
    // entry added at the front even if the list length stayed the same.
    if (m_comboFind->count() != static_cast<int>(m.History.Find.size()) ||
        (m_comboFind->count() > 0 && m_comboFind->itemText(0) != uni(m.History.Find.front())))
        fillCombo(m_comboFind, m.History.Find);
    if (m_comboReplace->count() != static_cast<int>(m.History.Rple.size()) ||
        (m_comboReplace->count() > 0 && m_comboReplace->itemText(0) != uni(m.History.Rple.front())))
        fillCombo(m_comboReplace, m.History.Rple);
    // The maximum is set before the value, so that a new hit number above the old maximum is not
    // clamped.
    m_track->setMaximum(m.TrackMax());
    m_track->setValue(m.TrackPos());
    m_track->setEnabled(m.TrackEnabled());
    m_statusNumber->setText(QString::number(m.StatusNumber()));
    m_statusText->setText(m.Status());
    m_listModel->refresh(m_checkDown->isChecked());
    // The model's 1-based hit number becomes the 0-based list row.
    if (m.HitNumber() > 0 && m.PosValid() && m_list->isVisible())
        m_list->setCurrentIndex(m_listModel->index(m.HitNumber() - 1));
    m_syncing = false;
}

// The combo is written only when its text differs, under the guard, so no second call comes back
// through editTextChanged.
void TFindRethDialog::typeFind(const QString& text) {
    if (m_comboFind->currentText() != text) {
        m_syncing = true;
        m_comboFind->setEditText(text);
        m_syncing = false;
    }
    m_model.SetFindInput(platform::toCp932(text));
}

void TFindRethDialog::typeReplace(const QString& text) {
    m_syncing = true;
    m_comboReplace->setEditText(text);
    m_syncing = false;
    m_model.SetReplaceInput(platform::toCp932(text));
}

// Pushes the current edit text first, so the search always uses exactly what the box shows.
void TFindRethDialog::ButtonFindClick() {
    typeFind(m_comboFind->currentText());
    m_model.ButtonFind();
}

void TFindRethDialog::ButtonFindUpClick() {
    typeFind(m_comboFind->currentText());
    m_model.ButtonFindUp();
}

void TFindRethDialog::ButtonFindDownClick() {
    typeFind(m_comboFind->currentText());
    m_model.ButtonFindDown();
}

// F5 arrives here whatever the button's state, so the method checks the button first and does
// nothing while it is disabled.
void TFindRethDialog::ButtonReplaceClick() {
    if (!m_buttonReplace->isEnabled())
        return;
    m_model.SetReplaceInput(platform::toCp932(m_comboReplace->currentText()));
    m_model.ButtonReplace();
}

void TFindRethDialog::ButtonReplaceAllClick() {
    if (!m_buttonReplaceAll->isEnabled())
        return;
    typeFind(m_comboFind->currentText());
    m_model.SetReplaceInput(platform::toCp932(m_comboReplace->currentText()));
    m_model.ButtonReplaceAll();
}

void TFindRethDialog::ButtonClearClick() {
    m_model.ButtonClear();
}

// Flips the model's mode and ignores the check box's own state. sync then brings the box into line
// with the model.
void TFindRethDialog::CheckReplaceClick() {
    m_model.SetReplaceMode(!m_model.ReplaceMode());
}

void TFindRethDialog::CheckBoxBRegexpClick(bool on) {
    if (m_syncing)
        return;
    m_model.SetRegex(on);
}

// Runs during readHistory as well, so the list visibility and window height follow the box even
// while the guard is set. Only the sync step is skipped then.
void TFindRethDialog::CheckBoxDownClick(bool on) {
    m_model.SetListShown(on);
    m_list->setVisible(on);
    resize(kWidth, on ? kHeightWithList : kHeightWithoutList);
    if (!m_syncing)
        sync();
}

// sync setting the slider's value, or a value equal to the current hit, does nothing. This avoids
// showing the same hit twice.
void TFindRethDialog::TrackBarFindChange(int position) {
    if (m_syncing || position == m_model.HitNumber())
        return;
    m_model.ShowHit(position);
}

void TFindRethDialog::ListBoxClick(int row) {
    m_model.ShowHit(row + 1);
}

QString TFindRethDialog::statusText() const {
    return m_statusText->text();
}

QString TFindRethDialog::statusNumber() const {
    return m_statusNumber->text();
}

// Return in the find box starts a search and in the replace box runs replace-all. It is consumed
// in both boxes, even when the button is disabled, so the combo does not act on it and the dialog
// does not close. F3, F5 and Ctrl+E (Ctrl alone, with no other modifier) are sent to
// keyPressEvent, so they work while an edit box has focus.
bool TFindRethDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool inFind = watched == m_comboFind || watched == m_comboFind->lineEdit();
            const bool inReplace =
                watched == m_comboReplace || watched == m_comboReplace->lineEdit();
            if (inFind) {
                if (m_buttonFind->isEnabled())
                    ButtonFindClick();
                return true;
            }
            if (inReplace) {
                if (m_buttonReplaceAll->isEnabled())
                    ButtonReplaceAllClick();
                return true;
            }
        }
        if (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F5 ||
            (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFindRethDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        ButtonFindClick();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        ButtonReplaceClick(); // acts only while its button is enabled
        return;
    }
    if (event->key() == Qt::Key_E && event->modifiers() == Qt::ControlModifier) {
        accept();
        return;
    }
    // QDialog would otherwise treat Return as a press of the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // no default button closes the dialog
    QDialog::keyPressEvent(event);
}

} // namespace mainwin
