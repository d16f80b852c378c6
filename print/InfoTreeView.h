#pragma once
// The information tree on the "情報一般" tab: silver text on black, one
// row per item of the print format, whole rows selected. A first click
// selects an item; a click on the selected item opens its editor (a list
// or a text box right of the bare label). Enter, leaving the editor or a
// choice in a list commits through the window's commit function; a
// refused value gives the item its former text back.

#include "InfoTree.h"

#include <QTreeWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace print {

class InfoTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit InfoTreeView(QWidget* parent = nullptr);

    /// Shows the items (built on the first call, texts updated after).
    void setItems(const std::vector<InfoItem>& items, unsigned rubyColour);
    const std::vector<InfoItem>& items() const { return m_items; }
    /// The tree item of an information item.
    QTreeWidgetItem* node(int index) const;

    /// Opens the editor of an item (as a click on the selected item does).
    void openEditor(int index);
    /// The open editor (a QComboBox or a QLineEdit), nullptr when none.
    QWidget* editor() const;
    int editedIndex() const { return m_edited; }
    /// Commits the open editor, if any.
    void commitEditor();

    /// Takes an editor's text and choice; false when refused.
    std::function<bool(int index, const QString& text, int choice)> commit;
    /// Asked before an editor opens; false leaves the item closed.
    std::function<bool(int index)> mayEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void closeEditor();
    int labelWidth(int index) const;

    std::vector<InfoItem> m_items;
    std::vector<QTreeWidgetItem*> m_nodes;
    QComboBox* m_list = nullptr;
    QLineEdit* m_box = nullptr;
    int m_edited = -1;
    bool m_committing = false;
};

} // namespace print
