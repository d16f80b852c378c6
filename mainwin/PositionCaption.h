#pragma once
// The editor's position text at the right end of the menu row. It paints
// its text itself at a fixed size, so a new position costs one repaint of
// this small widget and no layout of the menu bar.

#include <QWidget>

namespace mainwin {

class PositionCaption : public QWidget {
    Q_OBJECT
public:
    explicit PositionCaption(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace mainwin
