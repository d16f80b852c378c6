#pragma once
// The analyzer's window, captioned "文章解析". It is started by Qyreth with
// the path of the text to analyse. Left tabs choose and run a statistic or
// an extraction; right tabs show the text, the extracted passages and the
// graph with the table of units.

#include "BarGraph.h"
#include "Statistics.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TSEdit;

namespace analyzer {

class UnitTable;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    /// inputPath: the file named on the command line (may be empty or missing).
    explicit TFormMain(const QString& inputPath, QWidget* parent = nullptr);

    const QString& inputPath() const { return m_inputPath; }
    TSEdit* textPane() const { return m_text; }
    TSEdit* extractPane() const { return m_extract; }
    TBarGraph* graph() const { return m_graph; }
    QTableView* table() const { return m_tableView; }
    /// The status bar's text and its unit-count panel.
    QString statusText() const;
    QString unitCountText() const;

    /// The statistics of the "数／＊" tab, in the order of its choices.
    enum class Choice {
        SentencesPerParagraph,
        CharactersPerParagraph,
        CommasPerParagraph,
        CharactersPerSentence,
        CommasPerSentence,
        SentencesPerPassage,
        CharactersPerPassage,
        CommasPerPassage
    };

public Q_SLOTS:
    void ExtractExecute();      ///< "抽出" tab
    void CountPageExecute();    ///< "数／頁" tab
    void CountUnitExecute();    ///< "数／＊" tab
    void SelectUnit(int index); ///< selects a unit of the last statistic in 原文

private:
    void buildMenus();
    QWidget* buildExtractTab();
    QWidget* buildPageTab();
    QWidget* buildUnitTab();
    QWidget* buildFormatTab();
    void applyFont();
    void applyDirection();
    void applyGraphStyle();
    AnalyzedText currentText() const;
    void showResult(StatResult result, Measure graphed, std::shared_ptr<const AnalyzedText> text);
    void setStatus(const QString& text, qsizetype units);
    void refuse(const std::string& message);

    QString m_inputPath;
    TSEdit* m_text = nullptr;
    TSEdit* m_extract = nullptr;
    QTabWidget* m_right = nullptr;
    TBarGraph* m_graph = nullptr;
    UnitTable* m_table = nullptr;
    QTableView* m_tableView = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_unitCount = nullptr;

    QLineEdit* m_extractStart = nullptr;
    QLineEdit* m_extractEnd = nullptr;
    QRadioButton* m_wordMode = nullptr;
    QLineEdit* m_word = nullptr;
    QLineEdit* m_pagePattern = nullptr;
    QButtonGroup* m_unitChoice = nullptr;
    QLineEdit* m_passageStart = nullptr;
    QLineEdit* m_passageEnd = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QRadioButton* m_vertical = nullptr;
    QLineEdit* m_baseChars = nullptr;
    QLineEdit* m_baseLines = nullptr;
    QSpinBox* m_gap = nullptr;
    QSpinBox* m_scale = nullptr;

    std::shared_ptr<const StatResult> m_last;
};

} // namespace analyzer
