#pragma once
// The table beside the graph: one row per unit with the batch face's
// columns. Texts are decoded when a row is shown, so a statistic of tens of
// thousands of units costs nothing until its rows are looked at.

#include "Statistics.h"

#include <QAbstractTableModel>
#include <memory>

namespace analyzer {

class UnitTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// Shows a result over text (both kept by the table).
    void setResult(std::shared_ptr<const StatResult> result,
                   std::shared_ptr<const AnalyzedText> text);
    const StatResult* result() const { return m_result.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const StatResult> m_result;
    std::shared_ptr<const AnalyzedText> m_text;
};

} // namespace analyzer
