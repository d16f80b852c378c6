/*
 * A Qt table model over a shared StatResult and the AnalyzedText it came from. setResult swaps
 * both inside a model reset. Rows are the result's units. The columns are number, position,
 * length, one per measure and then the unit's text, which data() cuts from the analyzed text and
 * decodes from CP932 only when a cell is asked for.
 */
#include "UnitTable.h"

#include "platform/Cp932.h"

namespace analyzer {
namespace {

// Only the display role is shortened; the tooltip carries the whole text.
constexpr int kShownBytes = 200; // of a unit's text in its cell

} // namespace

void UnitTable::setResult(std::shared_ptr<const StatResult> result,
                          std::shared_ptr<const AnalyzedText> text) {
    // The reset brackets the swap so that views drop their cached rows before the pointers change.
    beginResetModel();
    m_result = std::move(result);
    m_text = std::move(text);
    endResetModel();
}

int UnitTable::rowCount(const QModelIndex& parent) const {
    // The table is flat: any valid parent has no rows, and with no result the table is empty.
    return parent.isValid() || !m_result ? 0 : static_cast<int>(m_result->units.size());
}

int UnitTable::columnCount(const QModelIndex& parent) const {
    // Three fixed columns, one per measure and the text column. With 2 measures that makes 6
    // columns, and the text is column 5.
    return parent.isValid() || !m_result ? 0 : static_cast<int>(m_result->measures.size()) + 4;
}

QVariant UnitTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_result)
        return {};
    // The vertical header shows the 0-based row, as column 0 does.
    if (orientation == Qt::Vertical)
        return section;
    const int measures = static_cast<int>(m_result->measures.size());
    if (section == 0)
        return QStringLiteral("番号");
    if (section == 1)
        return QStringLiteral("位置");
    if (section == 2)
        return QStringLiteral("長さ");
    // Sections 3 to 3 + measures - 1 are measures, and every later section is the text column.
    if (section - 3 < measures)
        return QString::fromUtf8(measureName(m_result->measures[section - 3]));
    return QStringLiteral("本文");
}

QVariant UnitTable::data(const QModelIndex& index, int role) const {
    if (!m_result || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const Unit& u = m_result->units[row];
    const int measures = static_cast<int>(m_result->measures.size());
    const int c = index.column();
    if (c == 0)
        return index.row();
    if (c == 1)
        return static_cast<qlonglong>(u.position);
    if (c == 2)
        return static_cast<qlonglong>(u.length);
    // values is indexed measure first, then unit: values[measure][row].
    if (c - 3 < measures)
        return m_result->values[static_cast<std::size_t>(c - 3)][row];
    // The unit's byte range in the analyzed text; substr clips the length at the text's end.
    std::string_view s =
        std::string_view(m_text->text())
            .substr(static_cast<std::size_t>(u.position), static_cast<std::size_t>(u.length));
    // Cut through platform::floorBoundary at kShownBytes when the text is longer.
    if (role == Qt::DisplayRole && s.size() > kShownBytes)
        s = s.substr(0, platform::floorBoundary(s, kShownBytes));
    QString shown = platform::toUnicode(s);
    // CR LF paragraph ends become one symbol, so the cell stays on one line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    return shown;
}

} // namespace analyzer
