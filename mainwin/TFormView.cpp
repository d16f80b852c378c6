/*
 * Shows one picture in a top-level window. A row holds the open button, the path-insert button, a
 * zoom slider from 1 to 100 and its percent label, and below it a scroll area holds a label that
 * scales its pixmap. ShowPicture loads the file into m_picture and redraws through TrackBarChange,
 * which also runs on every slider change. The insert button emits InsertText with the path and
 * hides the window.
 */
#include "TFormView.h"

#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwin {

TFormView::TFormView(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormView"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    auto* open = new QToolButton(this);
    open->setText(QStringLiteral("新しく開く"));
    open->setObjectName(QStringLiteral("ToolButtonOpen"));
    connect(open, &QToolButton::clicked, this, &TFormView::ToolButtonOpenClick);
    auto* link = new QToolButton(this);
    link->setText(QStringLiteral("パス挿入"));
    link->setObjectName(QStringLiteral("ToolButtonLink"));
    connect(link, &QToolButton::clicked, this, &TFormView::ToolButtonLinkClick);
    m_trackBar = new QSlider(Qt::Horizontal, this);
    m_trackBar->setRange(1, 100);
    m_trackBar->setTickInterval(10);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setValue(100);
    connect(m_trackBar, &QSlider::valueChanged, this, &TFormView::TrackBarChange);
    m_labelZoom = new QLabel(QStringLiteral("100%"), this);
    bar->addWidget(open);
    bar->addWidget(link);
    bar->addWidget(m_trackBar, 1);
    bar->addWidget(m_labelZoom);
    layout->addLayout(bar);
    // The label gets no parent here because setWidget makes the scroll area its parent;
    // setScaledContents lets the label's size do the zooming.
    m_image = new QLabel;
    m_image->setScaledContents(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll, 1);
}

void TFormView::ShowPicture(const QString& path) {
    m_picture = QImage();
    m_path = path;
    setWindowTitle(path);
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    // On failure the picture stays null while the path and caption keep the unread file's name;
    // TrackBarChange then empties the label.
    if (!reader.read(&m_picture)) {
        m_picture = QImage();
        platform::tell(this,
                       QStringLiteral("画像を読み込めません.\r\n") + path + QStringLiteral("\r\n") +
                           reader.errorString(),
                       platform::Severity::Warning);
    }
    TrackBarChange(m_trackBar->value());
}

void TFormView::setZoom(int percent) {
    m_trackBar->setValue(percent);
}

int TFormView::zoom() const {
    return m_trackBar->value();
}

QSize TFormView::shownSize() const {
    return m_image->size();
}

// The shown size is scaled from the stored image with integer division: 801×600 at 50% gives
// 400×300.
void TFormView::TrackBarChange(int percent) {
    m_labelZoom->setText(QString::number(percent) + QStringLiteral("%"));
    if (m_picture.isNull()) {
        m_image->clear();
        m_image->resize(0, 0);
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(m_picture));
    m_image->resize(m_picture.width() * percent / 100, m_picture.height() * percent / 100);
}

// An empty result, as when the dialog is cancelled, keeps the current picture.
void TFormView::ToolButtonOpenClick() {
    const QString path = platform::askFileName(
        this, platform::FileDialogKind::Open,
        QStringLiteral("画像ファイル (*.jpg *.jpeg *.bmp "
                       "*.png)|*.jpg;*.jpeg;*.bmp;*.png|すべてのファイル(*.*)|*.*"),
        m_path);
    if (!path.isEmpty())
        ShowPicture(path);
}

void TFormView::ToolButtonLinkClick() {
    Q_EMIT InsertText(m_path);
    hide();
}

} // namespace mainwin
