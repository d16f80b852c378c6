/*
 * Builds the 37 rows of the information tree from a SheetLayout, and turns an edited row's text or
 * list choice back into calls on that layout. infoItems reads the SheetProperty fields and formats
 * each one as a label, a shown value and, for list rows, the choices and the chosen index. Lengths
 * are shown in millimetres and in device dots, using CvsDpiGap and PToM. commitInfoItem parses the
 * text once into an optional integer and then dispatches on the row index. Those indices must
 * match the ones infoItems assigns; any row it does not handle returns false.
 */
#include "InfoTree.h"

#include "SheetLayout.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"

namespace print {
namespace {

// Converts the layout's CP932 byte strings into the text the tree shows.
QString u(const std::string& cp932) {
    return platform::toUnicode(cp932);
}

// The two marks are in the same order as the `marks` list built in infoItems (index 0 is ×, index
// 1 is ○), so a flag's shown text and its chosen index agree.
QString mark(bool on) {
    return on ? QStringLiteral("○") : QStringLiteral("×");
}

// Builds 93 entries, "7" through "99". Entry i stands for size i + 7, which is why the font-size
// rows pass FontSize - 7 as the chosen index.
QStringList sizes() {
    QStringList s;
    for (int i = 7; i <= 99; ++i)
        s << QString::number(i);
    return s;
}

// Device dots per millimetre along one axis. The dpi is scaled by 100 / scale in integer
// arithmetic and then divided by 25.4. For example, 600 dpi at scale 100 gives about 23.6. When
// OptionX is set, or the printer's scale is zero or negative, a scale of 100 is used, so the
// division never sees zero.
double dotsPerMm(const SheetLayout& l, bool xAxis) {
    const int dpi = xAxis ? l.Printer.dpiX : l.Printer.dpiY;
    const int scale = l.OptionX || l.Printer.scale <= 0 ? 100 : l.Printer.scale;
    return (dpi * 100 / scale) / 25.4;
}

// "12㎜ / 567px": a layout length in millimetres and device dots.
QString length(const SheetLayout& l, int layoutPx, bool xAxis) {
    // Layout pixels become device dots by multiplying by CvsDpiGap and truncating. PToM then turns
    // those dots into millimetres for the given axis.
    const int dots = static_cast<int>(layoutPx * l.CvsDpiGap);
    return QStringLiteral("%1㎜ / %2px").arg(l.PToM(dots, xAxis)).arg(dots);
}

// Trims the text and parses a whole number. Empty text, "12.5" or any other unparsable text gives
// nullopt, and each commit case decides what nullopt means.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// The vector is sized to kInfoItemCount up front and `set` writes by index. Every index must
// therefore be filled, and each parent index must name a row built as InfoEditor::Group.
std::vector<InfoItem> infoItems(const SheetLayout& l, const QStringList& printers,
                                const QStringList& fonts) {
    const SheetProperty& s = l.Sheet;
    std::vector<InfoItem> items(kInfoItemCount);
    auto set = [&](int i, const char* label, QString value, int parent, InfoEditor editor,
                   QStringList choices = {}, int chosen = -1) {
        items[static_cast<std::size_t>(i)] = {
            QString::fromUtf8(label), std::move(value), parent, editor, std::move(choices), chosen};
    };
    // The paper list comes from the printer's paper names. Its chosen index is SizeIndex, so both
    // must follow the same order.
    QStringList papers;
    for (const std::string& n : l.Printer.paperNames)
        papers << u(n);
    // Index 1 is landscape, matching the kLandscape test in the orientation row.
    const QStringList orientations = {QStringLiteral("縦置き"), QStringLiteral("横置き")};
    // Rows 28 to 32 pass the stored flag itself as the chosen index, which works because false is
    // 0 (×) and true is 1 (○).
    const QStringList marks = {QStringLiteral("×"), QStringLiteral("○")};
    set(0, "プリンタ : ", u(s.Printer), -1, InfoEditor::List, printers,
        printers.indexOf(u(s.Printer)));
    set(1, "用紙名 : ", u(s.Name), -1, InfoEditor::List, papers, s.SizeIndex);
    set(2, "用紙方向 : ", u(s.Orientation), -1, InfoEditor::List, orientations,
        s.Orientation == kLandscape ? 1 : 0);
    set(3, "印刷部数 : ", QString::number(s.Copies), -1, InfoEditor::TextBox);
    set(4, "紙サイズ", {}, -1, InfoEditor::Group);
    set(5, "横幅 : ", length(l, s.wp, true), 4, InfoEditor::None);
    set(6, "縦幅 : ", length(l, s.hp, false), 4, InfoEditor::None);
    set(7, "用紙余白", {}, -1, InfoEditor::Group);
    set(8, "左余白 : ", length(l, s.LeftMargin, true), 7, InfoEditor::TextBox);
    set(9, "上余白 : ", length(l, s.TopMargin, false), 7, InfoEditor::TextBox);
    set(10, "右余白 : ", length(l, s.RightMargin, true), 7, InfoEditor::TextBox);
    set(11, "下余白 : ", length(l, s.BottomMargin, false), 7, InfoEditor::TextBox);
    // Index 1 is vertical writing. Row 12 commits through choice == 1.
    const QStringList directions = {QStringLiteral("横書き"), QStringLiteral("縦書き")};
    set(12, "可読方向 : ", directions[s.VerticalEdit ? 1 : 0], -1, InfoEditor::List, directions,
        s.VerticalEdit ? 1 : 0);
    set(13, "フォント種", {}, -1, InfoEditor::Group);
    set(14, "フォント名 : ", u(s.FontName), 13, InfoEditor::List, fonts,
        fonts.indexOf(u(s.FontName)));
    set(15, "フォントサイズ : ", QString::number(s.FontSize), 13, InfoEditor::List, sizes(),
        s.FontSize - 7);
    set(16, "字x行x段", {}, -1, InfoEditor::Group);
    set(17, "字数 : ", QString::number(s.CharNum), 16, InfoEditor::TextBox);
    set(18, "字間 : ", QString::number(s.CharGap), 16, InfoEditor::TextBox);
    set(19, "行数 : ", QString::number(s.LineNum), 16, InfoEditor::TextBox);
    set(20, "行間 : ", QString::number(s.LineGap), 16, InfoEditor::TextBox);
    // The column counts 1 to 3 map to list indices 0 to 2 through ColumnNum - 1. Commit case 21
    // adds 1 back.
    const QStringList columns = {QStringLiteral("１段"), QStringLiteral("２段"),
                                 QStringLiteral("３段")};
    set(21, "段数 : ", QString::number(s.ColumnNum), 16, InfoEditor::List, columns,
        s.ColumnNum - 1);
    set(22, "段間 : ", QString::number(s.ColumnGap), 16, InfoEditor::TextBox);
    set(23, "禁則文字", {}, -1, InfoEditor::Group);
    set(24, "行頭禁則 : ", u(s.ForbiddenLT), 23, InfoEditor::TextBox);
    set(25, "行末禁則 : ", u(s.ForbiddenLB), 23, InfoEditor::TextBox);
    set(26, "縦中横", {}, -1, InfoEditor::Group);
    set(27, "対象字数 : ", mark(s.TateNakaYoko != 0), 26, InfoEditor::List, marks,
        s.TateNakaYoko != 0 ? 1 : 0);
    set(28, "!! / !? : ", mark(s.TateNakaYokoEx), 26, InfoEditor::List, marks, s.TateNakaYokoEx);
    set(29, "数字 : ", mark(s.TateNakaYokoNum), 26, InfoEditor::List, marks, s.TateNakaYokoNum);
    set(30, "abc : ", mark(s.TateNakaYokoAlpha), 26, InfoEditor::List, marks, s.TateNakaYokoAlpha);
    set(31, "ルビ", {}, -1, InfoEditor::Group);
    set(32, "ルビ・傍点を印刷 : ", mark(s.PrintRuby), 31, InfoEditor::List, marks, s.PrintRuby);
    set(33, "フォント名 : ", u(s.RubyFontName), 31, InfoEditor::List, fonts,
        fonts.indexOf(u(s.RubyFontName)));
    set(34, "フォントサイズ : ", QString::number(s.RubyFontSize), 31, InfoEditor::List, sizes(),
        s.RubyFontSize - 7);
    set(35, "本文との距離 : ", QString::number(s.RubyMargin), 31, InfoEditor::TextBox);
    set(36, "ルビの色 : ", {}, 31, InfoEditor::Colour);
    // A row with no value, such as a group or the colour row, keeps an empty value, so its text is
    // just its label.
    return items;
}

// The return value tells the caller whether the edit was taken. List rows mostly read `choice`,
// while text-box rows read `text` or the parsed number.
bool commitInfoItem(SheetLayout& l, int index, const QString& text, int choice) {
    SheetProperty& s = l.Sheet;
    const auto n = number(text);
    switch (index) {
    case 3:
        // Unparsable copies text is passed on as 1 rather than refused.
        return l.SetCopies(n.value_or(1));
    case 8:
    case 9:
    case 10:
    // The margin text is a decimal millimetre value. It is converted to device dots, rounded to
    // nearest, and then back to layout pixels, reversing length(). Example: 10 mm at 23.62 dots/mm
    // gives 236.2 + 0.5, truncated to 236 dots; with CvsDpiGap 2 that stores 118.
    case 11: {
        // The left and right margins (rows 8 and 10) are measured along the x axis; top and bottom
        // use y.
        const bool x = index == 8 || index == 10;
        bool ok = false;
        const double mm = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        const int dots = static_cast<int>(mm * dotsPerMm(l, x) + 0.5);
        const Side side = index == 8    ? Side::Left
                          : index == 9  ? Side::Top
                          : index == 10 ? Side::Right
                                        : Side::Bottom;
        return l.SetSheetMargins(side, static_cast<int>(dots / l.CvsDpiGap));
    }
    case 12:
        // A list choice of 1 selects vertical writing; the font face and size stay as they are.
        return l.SetFontAndDirection(choice == 1, s.FontName, s.FontSize);
    case 14:
        return l.SetFontAndDirection(s.VerticalEdit, platform::toCp932(text), s.FontSize);
    case 15:
        // An unparsable size changes nothing and still counts as taken. Rows 17 to 20 behave the
        // same way.
        return n ? l.SetFontAndDirection(s.VerticalEdit, s.FontName, *n) : true;
    case 17:
        return n ? l.SetCharNum(*n) : true;
    case 18:
        return n ? l.SetCharGap(*n) : true;
    case 19:
        return n ? l.SetLineNum(*n) : true;
    case 20:
        return n ? l.SetLineGap(*n) : true;
    case 21:
        // The list index 0 to 2 becomes a column count of 1 to 3, and the gap is kept.
        return l.SetColumnNumAndGap(choice + 1, s.ColumnGap);
    case 22:
        // Unlike rows 17 to 20, an unparsable column gap is refused.
        return n && l.SetColumnNumAndGap(s.ColumnNum, *n);
    case 24:
    case 25:
        // Row 24 sets the line-start characters and row 25 the line-end ones. Either text is
        // always accepted.
        l.SetForbidden(index == 24, platform::toCp932(text));
        return true;
    case 27:
        // Switching this on sets an upright run of 2 characters; switching it off sets 0.
        return l.SetTateNakaYoko(choice == 1 ? 2 : 0);
    case 28:
        // Rows 28 to 32 write their flags straight into the sheet, with no setter involved.
        s.TateNakaYokoEx = choice == 1;
        return true;
    case 29:
        s.TateNakaYokoNum = choice == 1;
        return true;
    case 30:
        s.TateNakaYokoAlpha = choice == 1;
        return true;
    case 32:
        s.PrintRuby = choice == 1;
        return true;
    case 33:
        s.RubyFontName = platform::toCp932(text);
        // An empty ruby font name returns false.
        return !s.RubyFontName.empty();
    case 34:
        // An unparsable ruby font size is passed on as 7, the smallest size in the list.
        return l.SetRubyFontSize(n.value_or(7));
    case 35:
        // An unparsable ruby margin is passed on as 8.
        return l.SetRubyMargin(n.value_or(8));
    case 36: {
        // When the text does not parse as a colour, the stored colour stays as it is and the row
        // reports false.
        const auto c = platform::colorFromString(text);
        if (c)
            s.RubyColor = *c;
        return c.has_value();
    }
    default:
        // This covers the group rows, the display-only rows and rows 0 to 2.
        return false;
    }
}

} // namespace print
