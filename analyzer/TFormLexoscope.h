#pragma once
// The analyzer's window, captioned "文章解析". It is started by Qyreth with
// the path of the text to analyse.

#include <QMainWindow>
#include <QString>

class TSEdit;

namespace analyzer {

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    /// inputPath: the file named on the command line (may be empty or missing).
    explicit TFormMain(const QString& inputPath, QWidget* parent = nullptr);

    const QString& inputPath() const { return m_inputPath; }
    TSEdit* textPane() const { return m_text; }

private:
    QString m_inputPath;
    TSEdit* m_text = nullptr;
    TSEdit* m_extract = nullptr;
};

} // namespace analyzer
