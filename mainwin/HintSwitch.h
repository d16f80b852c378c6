#pragma once
// Pop-up hints that can be switched off: the watched widgets (and their
// children) show their tooltips only while the switch is on.

#include <QObject>

class QWidget;

namespace mainwin {

class HintSwitch : public QObject {
    Q_OBJECT
public:
    explicit HintSwitch(QObject* parent = nullptr) : QObject(parent) {}

    /// Watches widget and every widget inside it now.
    void watch(QWidget* widget);
    bool hintsShown() const { return m_shown; }
    void setHintsShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = true;
};

} // namespace mainwin
