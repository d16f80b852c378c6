#pragma once
// The linked picture viewer: shows a JPEG or bitmap file named in the text,
// zoomed from 1 to 100 per cent, opens another, and hands its path back to
// the editor. Made hidden at start-up; closing it hides it.

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

namespace mainwin {

class TFormView : public QWidget {
    Q_OBJECT

public:
    explicit TFormView(QWidget* parent = nullptr);

    /// Shows the picture of a file; the path becomes the caption. A file
    /// that cannot be read leaves an empty picture and says so.
    void ShowPicture(const QString& path);
    const QString& picturePath() const { return m_path; }
    /// The zoom in per cent (1 to 100).
    void setZoom(int percent);
    int zoom() const;
    /// The size the picture is shown at.
    QSize shownSize() const;

    /// "新しく開く": another picture from the file dialog.
    void ToolButtonOpenClick();
    /// "パス挿入": the path goes into the editor and the viewer hides.
    void ToolButtonLinkClick();

Q_SIGNALS:
    /// The path to insert at the editor's caret.
    void InsertText(const QString& text);

private:
    void TrackBarChange(int percent);

    QString m_path;
    QImage m_picture;
    QSlider* m_trackBar = nullptr;
    QLabel* m_labelZoom = nullptr;
    QLabel* m_image = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace mainwin
