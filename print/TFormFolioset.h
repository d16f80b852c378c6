#pragma once
// The print program's main window. It is started by Qyreth with the path of
// a prepared print job (ZPreData.dat) or by the user with no job.

#include <QMainWindow>
#include <QString>

class QLabel;

namespace print {

class TFormFolioset : public QMainWindow {
    Q_OBJECT
public:
    /// handOff is the hand-off argument of the command line; empty: no job.
    explicit TFormFolioset(const QString& handOff, QWidget* parent = nullptr);

    const QString& handOffArgument() const { return m_handOff; }

private:
    QString m_handOff;
};

/// The hand-off argument from the program's arguments: everything after
/// the program name, joined by single blanks (the rest of the command line).
QString handOffArgument(const QStringList& arguments);

} // namespace print
