#pragma once
// The find and replace dialog: a thin modal window over FindRethModel. It
// draws the model's state (status line, track bar, result list, enabled
// buttons) and forwards its controls' events; the owner sets the target,
// the caret and the callbacks on the model before showing it.

#include "mainwin/FindRethModel.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QSlider;

namespace mainwin {

class FindResultList;

class TFindRethDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindRethDialog(QWidget* parent = nullptr);
    ~TFindRethDialog() override;

    FindRethModel& model() { return m_model; }

    /// Where "FindReth.ini" is read at showing and written at closing;
    /// empty: the program folder.
    void setHistoryPath(const QString& path) { m_historyPath = path; }

    // Accessors the owner uses, as the model's.
    void SetTarget(std::string target) { m_model.SetTarget(std::move(target)); }
    void SetReplaceMode(bool on);
    void SetExternalSearch(bool on);
    void SetCurPos(int zeroBased) { m_model.SetCurPos(zeroBased); }

    /// Shows the dialog modally (or hands it to the installed driver).
    int ShowModal();

    /// Replaces the modal loop (tests): called with the dialog shown.
    using Driver = std::function<void(TFindRethDialog&)>;
    static void setDriver(Driver driver);

    // The controls' events, as the user gives them.
    void typeFind(const QString& text);
    void typeReplace(const QString& text);
    void ButtonFindClick();
    void ButtonReplaceClick();
    void ButtonReplaceAllClick();
    void ButtonClearClick();
    void ButtonFindUpClick();
    void ButtonFindDownClick();
    void CheckReplaceClick();
    void CheckBoxBRegexpClick(bool on);
    void CheckBoxDownClick(bool on);
    void TrackBarFindChange(int position);
    void ListBoxClick(int row);

    QString statusText() const;
    QString statusNumber() const;
    QComboBox* comboFind() const { return m_comboFind; }
    QComboBox* comboReplace() const { return m_comboReplace; }
    QPushButton* buttonReplace() const { return m_buttonReplace; }
    QPushButton* buttonReplaceAll() const { return m_buttonReplaceAll; }
    QSlider* trackBar() const { return m_track; }
    QListView* listBox() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sync();
    void readHistory();
    void writeHistory();
    void fillCombo(QComboBox* box, const std::vector<std::string>& list);
    QString historyPath() const;

    FindRethModel m_model;
    QString m_historyPath;
    bool m_syncing = false;
    bool m_shown = false;
    QComboBox* m_comboFind = nullptr;
    QComboBox* m_comboReplace = nullptr;
    QLabel* m_labelReplace = nullptr;
    QPushButton* m_buttonFind = nullptr;
    QPushButton* m_buttonReplace = nullptr;
    QPushButton* m_buttonReplaceAll = nullptr;
    QPushButton* m_buttonClear = nullptr;
    QPushButton* m_buttonEnd = nullptr;
    QPushButton* m_buttonUp = nullptr;
    QPushButton* m_buttonDown = nullptr;
    QCheckBox* m_checkReplace = nullptr;
    QCheckBox* m_checkRegex = nullptr;
    QCheckBox* m_checkDown = nullptr;
    QSlider* m_track = nullptr;
    QListView* m_list = nullptr;
    FindResultList* m_listModel = nullptr;
    QLabel* m_statusNumber = nullptr;
    QLabel* m_statusText = nullptr;
    QWidget* m_top = nullptr;
};

} // namespace mainwin
