/*
 * Keeps the format record (Sheet), the layout engine and the printer metrics in step, and re-lays
 * out the shared documents when the geometry changes. GetPrintProperty fills the record from
 * PrinterMetrics and sets CvsDpiGap. Most later conversions between dots and layout pixels divide
 * or multiply by CvsDpiGap, so it must run first. Each setter checks its range and changes the
 * engine. Geometry changes go through geometryFits, which resizes the engine to one column and
 * undoes itself when fewer than two characters or lines fit. SetAreas then copies the engine's
 * counts back into Sheet and lays out every document. ApplyFormat and ManuscriptSheet clear Ready
 * while they rebuild the record.
 */
#include "SheetLayout.h"

#include "PrintChecks.h"

#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QFontMetrics>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace print {
namespace {

// The face of the start-up sheet: IPA明朝.
const std::string kIpaMincho = "IPA\x96\xbe\x92\xa9";

// The inclusive font-size range, in points, shared by body, ruby and decoration fonts.
constexpr int kMinFontSize = 7;
constexpr int kMaxFontSize = 99;

bool fontSizeOk(int size) {
    return size >= kMinFontSize && size <= kMaxFontSize;
}

// Sort key of a kinsoku character: its CP932 code, ASCII capitals folded.
unsigned sortKey(std::string_view c) {
    // A one-byte character keys on its own byte, with capitals folded, so 'B' keys as 0x62 like
    // 'b'. A two-byte character keys as lead<<8|trail, for example 0x81,0x41 gives 0x8141, which
    // sorts after every one-byte key.
    if (c.size() == 1) {
        unsigned char b = static_cast<unsigned char>(c[0]);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        return b;
    }
    return (static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8) |
           static_cast<unsigned char>(c[1]);
}

} // namespace

// Splits by platform::charLength, so a two-byte character is never cut. The sort is stable, so 'A'
// and 'a', which share a key, keep their input order. Duplicates are then dropped by exact bytes,
// which keeps both of those.
std::string normalizeForbidden(std::string_view chars) {
    std::vector<std::string_view> items;
    for (std::size_t p = 0; p < chars.size(); p = platform::nextChar(chars, p))
        items.push_back(chars.substr(p, static_cast<std::size_t>(platform::charLength(chars, p))));
    std::stable_sort(items.begin(), items.end(), [](std::string_view a, std::string_view b) {
        return sortKey(a) < sortKey(b);
    });
    std::string out;
    std::vector<std::string_view> kept;
    // Linear search over the kept characters: quadratic, but these strings are short character
    // sets.
    for (std::string_view c : items) {
        if (std::find(kept.begin(), kept.end(), c) != kept.end())
            continue;
        kept.push_back(c);
        out += c;
    }
    return out;
}

SheetLayout::SheetLayout() {
    // The engine starts from the record's default font and line pitch, so the two agree before any
    // printer is read.
    Eng.SetFont(Sheet.FontName, Sheet.FontSize);
    Eng.SetLineGap(Sheet.LineGap);
}

void SheetLayout::tell(const QString& message) const {
    if (tell_)
        tell_(message);
}

// The four band and printable-area helpers turn printer dots into layout pixels by dividing by
// CvsDpiGap, truncating.
int SheetLayout::BandLeft() const {
    return static_cast<int>(Printer.left / CvsDpiGap);
}
int SheetLayout::BandTop() const {
    return static_cast<int>(Printer.top / CvsDpiGap);
}
int SheetLayout::PrintableW() const {
    return static_cast<int>(Printer.printW / CvsDpiGap);
}
int SheetLayout::PrintableH() const {
    return static_cast<int>(Printer.printH / CvsDpiGap);
}

int SheetLayout::PToM(double dots, bool xAxis) const {
    // Dots per millimetre = (dpi × 100 / scale) / 25.4. For example, 600 dpi at scale 100 gives
    // 23.62, so 236 dots → 236 / 23.62 + 0.5 = 10.49 → 10 mm. At scale 50 the dpi counts as 1200.
    // The option flag, or a non-positive scale, forces 100.
    const int dpi = xAxis ? Printer.dpiX : Printer.dpiY;
    const int scale = OptionX || Printer.scale <= 0 ? 100 : Printer.scale;
    const double dpmm = (dpi * 100 / scale) / 25.4;
    // A zero dpi would give a zero divisor; the result is then 0 mm.
    return dpmm > 0 ? static_cast<int>(dots / dpmm + 0.5) : 0;
}

bool SheetLayout::GetPrintProperty(const PrinterMetrics& m, bool withMargins) {
    Printer = m;
    Sheet.Printer = platform::toCp932(m.printer);
    Sheet.PaperSize = m.paperCode;
    // Set before the lookup so that a failed lookup leaves this placeholder name rather than the
    // previous paper's name.
    Sheet.Name = "\x95\x73\x96\xbe"; // 不明
    const auto at = std::find(m.paperCodes.begin(), m.paperCodes.end(), m.paperCode);
    if (at == m.paperCodes.end()) {
        tell(QStringLiteral("用紙インデックスを取得できません."));
        return false;
    }
    // The index into the printer's own paper order; paperNames shares that order, so the same
    // index gives the name.
    Sheet.SizeIndex = static_cast<std::int32_t>(at - m.paperCodes.begin());
    Sheet.Name = m.paperNames[static_cast<std::size_t>(Sheet.SizeIndex)];
    Sheet.Orientation = m.landscape ? kLandscape : kPortrait;
    Sheet.Copies = m.copies;
    Sheet.wm = m.widthTenthsMm / 10;
    Sheet.hm = m.heightTenthsMm / 10;
    // The dot-to-pixel ratio kept to hundredths with integer math. For example, dpiY 600 against a
    // kLayoutDpi of 96 gives 625, so CvsDpiGap becomes 6.25. gap is 0 when dpiY × 100 is below
    // kLayoutDpi, and every later division by CvsDpiGap would then fail.
    const int gap = m.dpiY * 100 / LayoutEngine::kLayoutDpi;
    if (gap == 0) {
        tell(QStringLiteral(
            "GetPrintProperty : CvsDpiGap\r\n０除算警告.↑のメッセージを作者に知らせてください."));
        return false;
    }
    CvsDpiGap = gap * 0.01;
    Sheet.wp = static_cast<int>(m.paperW / CvsDpiGap);
    Sheet.hp = static_cast<int>(m.paperH / CvsDpiGap);
    // Without margins the record keeps its own text area; only the paper size in pixels is
    // refreshed.
    if (withMargins) {
        Sheet.LeftMargin = BandLeft();
        Sheet.TopMargin = BandTop();
        Sheet.AreaWp = PrintableW();
        Sheet.AreaHp = PrintableH();
        // Right and bottom margins take what is left of the paper after the left or top band and
        // the printable area.
        Sheet.RightMargin = Sheet.wp - Sheet.AreaWp - Sheet.LeftMargin;
        Sheet.BottomMargin = Sheet.hp - Sheet.AreaHp - Sheet.TopMargin;
        SetAreas(Sheet.AreaWp, Sheet.AreaHp);
    }
    return true;
}

// The column's size for a text area: columns side by side in horizontal
// writing, stacked in vertical writing.
int SheetLayout::columnExtent(int w, int h, int* across) const {
    // max guards against a zero column count. For example, a horizontal area 600 wide with 2
    // columns and gap 40 gives along = (600 − 40) / 2 = 280 and across = the full height.
    const int c = std::max(1, Sheet.ColumnNum);
    if (Sheet.VerticalEdit) {
        *across = w;
        return (h - (c - 1) * Sheet.ColumnGap) / c;
    }
    *across = h;
    return (w - (c - 1) * Sheet.ColumnGap) / c;
}

// A hanging character after a line's end needs one cell of room before the
// printable area ends; without it the engine keeps that cell free itself.
void SheetLayout::updateHangRoom() {
    // room is the distance from the text area's far edge to the end of the printable area on the
    // writing axis. Printer.printW > 0 keeps the flag off until metrics have been read.
    const int room = Sheet.VerticalEdit
                         ? BandTop() + PrintableH() - (Sheet.TopMargin + Sheet.AreaHp)
                         : BandLeft() + PrintableW() - (Sheet.LeftMargin + Sheet.AreaWp);
    Eng.SetHangRoom(Printer.printW > 0 && room < Eng.Cell());
}

bool SheetLayout::geometryFits(int w, int h) {
    int across = 0;
    const int along = columnExtent(w, h, &across);
    // The old size is saved so a failed fit leaves the engine exactly as it was.
    const int oldW = Eng.Width(), oldH = Eng.Height();
    // Vertical writing runs along the height, so the engine's width is the across size; horizontal
    // writing is the reverse.
    if (Sheet.VerticalEdit)
        Eng.SetSize(across, along);
    else
        Eng.SetSize(along, across);
    if (along > 0 && across > 0 && Eng.GetCharacterNumber() >= 2 && Eng.GetLineNumber() >= 2)
        return true;
    Eng.SetSize(oldW, oldH);
    return false;
}

void SheetLayout::readBack() {
    // Copies the engine's possibly adjusted counts and gaps into the record, so Sheet shows what
    // the engine actually uses.
    Sheet.CharNum = Eng.GetCharacterNumber();
    Sheet.CharGap = Eng.GetCharacterExtra();
    Sheet.LineNum = Eng.GetLineNumber();
    Sheet.LineGap = Eng.GetLineGap();
}

bool SheetLayout::SetAreas(int w, int h) {
    // While not ready (start-up, loading a format) it reports success without touching the engine,
    // so the partially built record is never laid out.
    if (!Ready)
        return true;
    if (Sheet.ColumnNum == 0) {
        tell(QStringLiteral(
            "SetAreas : Sheet.ColumnNum\r\n０除算警告.↑のメッセージを作者に知らせてください."));
        return false;
    }
    // The hang flag is refreshed first, so the fit test runs with the flag that matches the new
    // area.
    updateHangRoom();
    if (!geometryFits(w, h)) {
        tell(kRangeMessage);
        return false;
    }
    readBack();
    // TotalPages is also set inside RelayoutAll; both hold the same total.
    TotalPages = RelayoutAll();
    return true;
}

int SheetLayout::SetTexts(int document) {
    PrintData& doc = (*docs_)[static_cast<std::size_t>(document)];
    // Lays out the whole document into pages of ColumnNum columns; doc.PageCount is its result.
    Eng.Layout(doc, Sheet.ColumnNum);
    // An annotation whose base begins at a line's very end would hang
    // below the column: it goes to the next line's start.
    moveLineEndRubies(doc);
    return doc.PageCount;
}

int SheetLayout::RelayoutAll() {
    if (docs_ == nullptr)
        return 0;
    // The progress total is n + 1, so the final (n + 1, n + 1) call marks completion; with no
    // documents it reports (1, 1) and 0 pages.
    const int n = static_cast<int>(docs_->size());
    int total = 0;
    for (int d = 0; d < n; ++d) {
        if (progress_)
            progress_(d, n + 1);
        total += SetTexts(d);
    }
    if (progress_)
        progress_(n + 1, n + 1);
    TotalPages = total;
    return total;
}

bool SheetLayout::SetSheetMargins(Side side, int value) {
    // lb, tb, rb and bb are the printer's bands in layout pixels on each side; rb and bb are what
    // remains of the paper outside the printable area.
    const int lb = BandLeft(), tb = BandTop(), w = PrintableW(), h = PrintableH();
    const int rb = Sheet.wp - w - lb, bb = Sheet.hp - h - tb;
    std::int32_t* margin = nullptr;
    int low = 0, high = 0;
    // Each margin must reach at least its own band and at most the printable extent minus the
    // opposite margin. For example, left band 20, printable width 900 and right margin 100 allow
    // left margins 20 to 800.
    switch (side) {
    case Side::Left:
        margin = &Sheet.LeftMargin, low = lb, high = w - Sheet.RightMargin;
        break;
    case Side::Top:
        margin = &Sheet.TopMargin, low = tb, high = h - Sheet.BottomMargin;
        break;
    case Side::Right:
        margin = &Sheet.RightMargin, low = rb, high = w - Sheet.LeftMargin;
        break;
    case Side::Bottom:
        margin = &Sheet.BottomMargin, low = bb, high = h - Sheet.TopMargin;
        break;
    }
    if (value < low || value > high) {
        tell(kRangeMessage);
        return false;
    }
    // The whole record is saved because SetAreas may fail after the area fields below are already
    // changed.
    const SheetProperty before = Sheet;
    *margin = value;
    Sheet.AreaWp = Sheet.wp - Sheet.LeftMargin - Sheet.RightMargin;
    Sheet.AreaHp = Sheet.hp - Sheet.TopMargin - Sheet.BottomMargin;
    if (!SetAreas(Sheet.AreaWp, Sheet.AreaHp)) {
        Sheet = before;
        // The hang flag was recomputed for the refused area; it is recomputed again for the
        // restored one. geometryFits has already restored the engine size.
        updateHangRoom();
        return false;
    }
    return true;
}

bool SheetLayout::SetCopies(int copies) {
    if (copies <= 0) {
        tell(kRangeMessage);
        return false;
    }
    Sheet.Copies = copies;
    return true;
}

bool SheetLayout::SetFontAndDirection(bool vertical, const std::string& face, int size) {
    if (!fontSizeOk(size) || face.empty()) {
        tell(kRangeMessage);
        return false;
    }
    const SheetProperty before = Sheet;
    // Font and direction are tried on the engine first; the record keeps the old values until the
    // fit succeeds.
    Eng.SetFont(face, size);
    Eng.SetVerticalEdit(vertical);
    Sheet.VerticalEdit = vertical;
    updateHangRoom();
    if (!geometryFits(Sheet.AreaWp, Sheet.AreaHp)) {
        Sheet = before;
        Eng.SetFont(before.FontName, before.FontSize);
        Eng.SetVerticalEdit(before.VerticalEdit);
        updateHangRoom();
        // Re-fits the engine to the unchanged area under the restored font and direction.
        geometryFits(Sheet.AreaWp, Sheet.AreaHp);
        tell(kRangeMessage);
        return false;
    }
    Sheet.FontName = face;
    Sheet.FontSize = size;
    // A direction change swaps which side is along, so the area is re-fitted and every document is
    // laid out again; a font change alone only reads back the engine's counts.
    if (vertical != before.VerticalEdit)
        SetAreas(Sheet.AreaWp, Sheet.AreaHp);
    readBack();
    return true;
}

bool SheetLayout::SetCharNum(int n) {
    if (n < 2) {
        tell(kRangeMessage);
        return false;
    }
    // The engine may adjust the gap to fit n characters; if fewer than two then fit, the engine
    // gets the record's previous gap back.
    Eng.SetCharacterNumber(n);
    if (Eng.GetCharacterNumber() < 2)
        Eng.SetCharacterExtra(Sheet.CharGap);
    readBack();
    return true;
}

bool SheetLayout::SetCharGap(int gap) {
    if (gap < 0) {
        tell(kRangeMessage);
        return false;
    }
    Eng.SetCharacterExtra(gap);
    if (Eng.GetCharacterNumber() < 2) {
        Eng.SetCharacterExtra(Sheet.CharGap);
        tell(kRangeMessage);
        return false;
    }
    readBack();
    return true;
}

bool SheetLayout::SetLineNum(int n) {
    // The engine refuses a count it cannot fit by returning false; the record is then left as it
    // was.
    if (n < 2 || !Eng.SetLineNumber(n)) {
        tell(kRangeMessage);
        return false;
    }
    readBack();
    return true;
}

bool SheetLayout::SetLineGap(int pitch) {
    if (pitch <= 0) {
        tell(kRangeMessage);
        return false;
    }
    // A wider pitch may leave fewer than two lines; in that case the old pitch is put back on the
    // engine before refusing.
    Eng.SetLineGap(pitch);
    if (Eng.GetLineNumber() < 2) {
        Eng.SetLineGap(Sheet.LineGap);
        tell(kRangeMessage);
        return false;
    }
    readBack();
    return true;
}

bool SheetLayout::SetColumnNumAndGap(int count, int gap) {
    // At most three columns, with the gap limited by the smaller area side divided by the count.
    // For example, an area of 600 × 800 with 2 columns allows a gap of up to 300.
    if (count < 1 || count > 3 || gap < 0 || gap > std::min(Sheet.AreaWp, Sheet.AreaHp) / count) {
        tell(kRangeMessage);
        return false;
    }
    const int oldCount = Sheet.ColumnNum, oldGap = Sheet.ColumnGap;
    Sheet.ColumnNum = count;
    Sheet.ColumnGap = gap;
    // SetAreas re-fits and lays out with the new columns; on refusal only these two fields need
    // restoring.
    if (!SetAreas(Sheet.AreaWp, Sheet.AreaHp)) {
        Sheet.ColumnNum = oldCount;
        Sheet.ColumnGap = oldGap;
        return false;
    }
    return true;
}

void SheetLayout::SetForbidden(bool lineTop, std::string_view chars) {
    // Record and engine receive the same normalised string, so a saved format and the layout
    // agree.
    const std::string normal = normalizeForbidden(chars);
    if (lineTop) {
        Sheet.ForbiddenLT = normal;
        Eng.SetForbiddenLineTop(normal);
    } else {
        Sheet.ForbiddenLB = normal;
        Eng.SetForbiddenLineBottom(normal);
    }
}

bool SheetLayout::SetTateNakaYoko(int length) {
    if (length < 0) {
        tell(kRangeMessage);
        return false;
    }
    Sheet.TateNakaYoko = length;
    Eng.SetTateNakaYoko(length);
    return true;
}

bool SheetLayout::SetRubyMargin(int margin) {
    // The ruby distance may not exceed the line pitch, so ruby stays within the space between two
    // lines.
    if (margin < 0 || margin > Sheet.LineGap) {
        tell(kRubyRangeMessage);
        return false;
    }
    Sheet.RubyMargin = margin;
    return true;
}

bool SheetLayout::SetRubyFontSize(int size) {
    if (!fontSizeOk(size)) {
        tell(kRangeMessage);
        return false;
    }
    Sheet.RubyFontSize = size;
    return true;
}

bool SheetLayout::SetDecorationFontSize(DecorationFont& font, int size) {
    if (!fontSizeOk(size)) {
        tell(kRangeMessage);
        return false;
    }
    font.FontSize = size;
    return true;
}

void SheetLayout::ApplyTitlePrinting(bool on) {
    Sheet.TitlePrint = on;
    if (docs_ == nullptr)
        return;
    for (PrintData& doc : *docs_) {
        // TitleBytes of 0 means no title is present, so repeated calls never add it twice. Title
        // "X" gives the prefix "X\r\n\r\n" (5 bytes), and the two line breaks push every ruby two
        // paragraphs later.
        if (on && doc.TitleBytes == 0) {
            const std::string prefix = doc.Title + "\r\n\r\n";
            doc.Text.insert(0, prefix);
            doc.TitleBytes = static_cast<std::int32_t>(prefix.size());
            for (TRubyStruct& r : doc.SourceRubies)
                r.ParIndex += 2;
        } else if (!on && doc.TitleBytes > 0) {
            // Removes exactly the bytes recorded when the title was added, then shifts the rubies
            // back by the same two paragraphs.
            doc.Text.erase(0, static_cast<std::size_t>(doc.TitleBytes));
            doc.TitleBytes = 0;
            for (TRubyStruct& r : doc.SourceRubies)
                r.ParIndex -= 2;
        }
    }
}

DotPos SheetLayout::GetPageNumPos(int kind) const {
    QFont f = platform::fontForFace(platform::toUnicode(Sheet.PageNumFont.FontName), 10);
    // Points to layout pixels (size × kLayoutDpi / 72), at least 1, so a tiny size still yields a
    // usable font.
    f.setPixelSize(std::max(1, Sheet.PageNumFont.FontSize * LayoutEngine::kLayoutDpi / 72));
    const QFontMetrics fm(f);
    // A single "0" between the dividers stands for the width of a page number.
    const QString text = platform::toUnicode(Sheet.PageNumDiv1 + "0" + Sheet.PageNumDiv2);
    const int w = fm.horizontalAdvance(text), h = fm.height();
    // kind 0 is flush left, 1 is centred on the paper, and any other value is flush right; the
    // pixel result is multiplied by CvsDpiGap to give dots.
    const int x = kind == 0 ? 0 : kind == 1 ? (Sheet.wp - w) / 2 : Sheet.wp - w;
    const int y = PrintableH() - h;
    return {static_cast<std::int32_t>(x * CvsDpiGap), static_cast<std::int32_t>(y * CvsDpiGap)};
}

void SheetLayout::ManuscriptSheet() {
    constexpr int kChars = 20, kLines = 20, kPitch = 42, kCharGap = 2, kFontSize = 21;
    // Not ready while the record is rebuilt, so nothing is laid out with half-set values; the
    // SetAreas call after Ready is set does the single layout.
    Ready = false;
    Sheet.VerticalEdit = true;
    Sheet.FontName = kIpaMincho;
    Sheet.FontSize = kFontSize;
    Sheet.RubyFontName = kIpaMincho;
    Sheet.RubyFontSize = 7;
    Sheet.ColumnNum = 1;
    Sheet.TateNakaYoko = 2;
    Sheet.ManuscriptGrid = true;
    Eng.SetFont(Sheet.FontName, Sheet.FontSize);
    Eng.SetVerticalEdit(true);
    Eng.SetCharacterExtra(kCharGap);
    Eng.SetLineGap(kPitch);
    Eng.SetTateNakaYoko(Sheet.TateNakaYoko);
    const int cell = Eng.Cell();
    // Twenty cells along the column. Across, twenty lines take nineteen pitches plus one cell
    // width for the last line.
    Sheet.AreaHp = kChars * cell;
    Sheet.AreaWp = (kLines - 1) * kPitch + Eng.CellAcross();
    const int rubyPx = Sheet.RubyFontSize * LayoutEngine::kLayoutDpi / 72;
    // Room for a ruby line: its pixel height plus 2, but never beyond one line pitch.
    Sheet.RubyMargin = std::min(kPitch, rubyPx + 2);
    // The block centred in the printable area: the text area, the ruby of
    // its first line at the right and one cell below for a hanging character.
    const int blockW = Sheet.AreaWp + Sheet.RubyMargin;
    const int blockH = Sheet.AreaHp + cell;
    // Centring: for example, a printable width of 1000 and a block width of 800 give left margin =
    // band + 100.
    Sheet.LeftMargin = BandLeft() + (PrintableW() - blockW) / 2;
    Sheet.TopMargin = BandTop() + (PrintableH() - blockH) / 2;
    Sheet.RightMargin = Sheet.wp - Sheet.LeftMargin - Sheet.AreaWp;
    Sheet.BottomMargin = Sheet.hp - Sheet.TopMargin - Sheet.AreaHp;
    Sheet.ForbiddenLT = normalizeForbidden(TextModel::kDefaultForbiddenLineTop);
    Sheet.ForbiddenLB = normalizeForbidden(TextModel::kDefaultForbiddenLineBottom);
    Eng.SetForbiddenLineTop(Sheet.ForbiddenLT);
    Eng.SetForbiddenLineBottom(Sheet.ForbiddenLB);
    Ready = true;
    // Lays out the documents and reads the engine's counts back for the new sheet.
    SetAreas(Sheet.AreaWp, Sheet.AreaHp);
    // Depends on PrintableH and CvsDpiGap, so GetPrintProperty must already have run.
    Sheet.PageNumPos = GetPageNumPos(1);
    Sheet.HedderPos = {Printer.left, Printer.top};
    Sheet.FooterPos = {Printer.left, Sheet.PageNumPos.y};
}

QStringList SheetLayout::LoadFormat(const PcfContents& pcf, QPrinter& printer) {
    QStringList refused;
    auto has = [&](const char* key) {
        return std::find(pcf.present.begin(), pcf.present.end(), key) != pcf.present.end();
    };
    // Only what the file holds goes to the printer: a file without a
    // paper keeps the printer's paper.
    if (!OptionX) {
        // The printer values go to the printer first, so readPrinter below reads the paper
        // actually in effect.
        const std::string& o = pcf.sheet.Orientation;
        if (has("Printer/Orientation") && (o == kPortrait || o == kLandscape))
            setLandscape(printer, o == kLandscape);
        if (has("Printer/PaperSize") && !setPaper(printer, pcf.sheet.PaperSize))
            refused << QStringLiteral("Printer/PaperSize");
        if (has("Printer/Copies") && pcf.sheet.Copies > 0)
            printer.setCopyCount(pcf.sheet.Copies);
    }
    // Without margins, so the record keeps its own margins and area for ApplyFormat to check
    // against the new bands.
    GetPrintProperty(readPrinter(printer), false);
    const QStringList rest = ApplyFormat(pcf);
    // Merges ApplyFormat's refusals, skipping keys already refused here.
    for (const QString& key : rest)
        if (!refused.contains(key))
            refused << key;
    return refused;
}

QStringList SheetLayout::ApplyFormat(const PcfContents& pcf) {
    QStringList refused;
    auto has = [&](const char* key) {
        return std::find(pcf.present.begin(), pcf.present.end(), key) != pcf.present.end();
    };
    const SheetProperty cur = Sheet;
    SheetProperty next = pcf.sheet;
    // A checked value that fails keeps the current one and is named once.
    auto check = [&](const char* key, bool ok, auto member) {
        if (ok)
            return;
        next.*member = cur.*member;
        if (has(key) && !refused.contains(QString::fromLatin1(key)))
            refused << QString::fromLatin1(key);
    };
    using S = SheetProperty;
    check("Printer/Orientation", next.Orientation == kPortrait || next.Orientation == kLandscape,
          &S::Orientation);
    check("Printer/Copies", next.Copies > 0, &S::Copies);
    // Margins reach at least the printer's bands, so nothing is set where
    // the printer cannot print.
    const int rightBand = cur.wp - PrintableW() - BandLeft();
    const int bottomBand = cur.hp - PrintableH() - BandTop();
    check("Paper/LeftMargin", next.LeftMargin >= std::max(0, BandLeft()), &S::LeftMargin);
    check("Paper/TopMargin", next.TopMargin >= std::max(0, BandTop()), &S::TopMargin);
    check("Paper/RightMargin", next.RightMargin >= std::max(0, rightBand), &S::RightMargin);
    check("Paper/BottomMargin", next.BottomMargin >= std::max(0, bottomBand), &S::BottomMargin);
    check("Paper/AreaWp", next.AreaWp > 0, &S::AreaWp);
    check("Paper/AreaHp", next.AreaHp > 0, &S::AreaHp);
    // Page number, header and footer start inside the printable area.
    auto printable = [&](DotPos p) {
        // Half-open on both axes: a position exactly at the far edge of the printable area is
        // refused.
        return p.x >= Printer.left && p.y >= Printer.top && p.x < Printer.left + Printer.printW &&
               p.y < Printer.top + Printer.printH;
    };
    // The whole position is checked and restored, but it is reported under the .x key only.
    check("PageNum/PageNumPos.x", printable(next.PageNumPos), &S::PageNumPos);
    check("Hedder/HedderPos.x", printable(next.HedderPos), &S::HedderPos);
    check("Footer/FooterPos.x", printable(next.FooterPos), &S::FooterPos);
    check("Format/FontName", !next.FontName.empty(), &S::FontName);
    check("Format/FontSize", fontSizeOk(next.FontSize), &S::FontSize);
    check("Format/CharNum", next.CharNum >= 2, &S::CharNum);
    check("Format/CharGap", next.CharGap >= 0, &S::CharGap);
    check("Format/LineNum", next.LineNum >= 2, &S::LineNum);
    check("Format/LineGap", next.LineGap > 0, &S::LineGap);
    check("Format/ColumnNum", next.ColumnNum >= 1 && next.ColumnNum <= 3, &S::ColumnNum);
    check("Format/ColumnGap", next.ColumnGap >= 0, &S::ColumnGap);
    check("TateNakaYoko/TateNakaYoko", next.TateNakaYoko >= 0, &S::TateNakaYoko);
    check("Ruby/RubyFontName", !next.RubyFontName.empty(), &S::RubyFontName);
    check("Ruby/RubyFontSize", fontSizeOk(next.RubyFontSize), &S::RubyFontSize);
    check("Ruby/RubyMargin", next.RubyMargin >= 0 && next.RubyMargin <= next.LineGap,
          &S::RubyMargin);
    check("OpenFile/RubyType", next.RubyType == 1 || next.RubyType == 2, &S::RubyType);
    struct FontKeys {
        const char* size;
        const char* style;
        DecorationFont S::*font;
    };
    const FontKeys fonts[] = {
        {"PageNum/PageNumFontSize", "PageNum/Style", &S::PageNumFont},
        {"Hedder/FontSize", "Hedder/Style", &S::HedderFont},
        {"Footer/FontSize", "Footer/Style", &S::FooterFont},
        {"Title/FontSize", "Title/Style", &S::TitleFont},
    };
    for (const FontKeys& f : fonts) {
        // Each decoration font's size and style are checked separately. A refused style restores
        // all four style flags together.
        DecorationFont& font = next.*f.font;
        if (!fontSizeOk(font.FontSize)) {
            font.FontSize = (cur.*f.font).FontSize;
            if (has(f.size))
                refused << QString::fromLatin1(f.size);
        }
        if (std::find(pcf.badStyles.begin(), pcf.badStyles.end(), f.style) != pcf.badStyles.end()) {
            const DecorationFont& old = cur.*f.font;
            font.Bold = old.Bold, font.Italic = old.Italic, font.Underline = old.Underline,
            font.StrikeOut = old.StrikeOut;
            refused << QString::fromLatin1(f.style);
        }
    }
    // The printer values are the printer's; its own are kept when the
    // option flag is set.
    if (OptionX) {
        // With the option flag the printer's orientation and copies stay as they are; the other
        // printer fields are overwritten below in either case.
        next.Printer = cur.Printer, next.PaperSize = cur.PaperSize, next.Name = cur.Name;
        next.Orientation = cur.Orientation, next.Copies = cur.Copies,
        next.SizeIndex = cur.SizeIndex;
    }
    next.ForbiddenLT = normalizeForbidden(next.ForbiddenLT);
    next.ForbiddenLB = normalizeForbidden(next.ForbiddenLB);

    Ready = false;
    const bool titleBefore = cur.TitlePrint;
    // The paper geometry is the printer's; the file's paper values are
    // only what the printer was set to.
    next.Printer = cur.Printer, next.PaperSize = cur.PaperSize, next.Name = cur.Name;
    next.SizeIndex = cur.SizeIndex, next.wp = cur.wp, next.hp = cur.hp;
    next.wm = cur.wm, next.hm = cur.hm;
    // A text area running past the paper's width or height puts back all four margins and the
    // area.
    if (next.LeftMargin + next.AreaWp > next.wp || next.TopMargin + next.AreaHp > next.hp) {
        refused << QStringLiteral("Paper/AreaWp") << QStringLiteral("Paper/AreaHp");
        next.LeftMargin = cur.LeftMargin, next.TopMargin = cur.TopMargin;
        next.RightMargin = cur.RightMargin, next.BottomMargin = cur.BottomMargin;
        next.AreaWp = cur.AreaWp, next.AreaHp = cur.AreaHp;
    }
    // TitlePrint keeps the old value until ApplyTitlePrinting below both changes it and edits the
    // documents to match.
    next.TitlePrint = titleBefore;
    Sheet = next;
    // The engine is loaded with every layout value before Ready is set, so the fit test below sees
    // the full new format.
    Eng.SetFont(Sheet.FontName, Sheet.FontSize);
    Eng.SetVerticalEdit(Sheet.VerticalEdit);
    Eng.SetCharacterExtra(Sheet.CharGap);
    Eng.SetLineGap(Sheet.LineGap);
    Eng.SetForbiddenLineTop(Sheet.ForbiddenLT);
    Eng.SetForbiddenLineBottom(Sheet.ForbiddenLB);
    Eng.SetTateNakaYoko(Sheet.TateNakaYoko);
    Ready = true;
    updateHangRoom();
    if (!geometryFits(Sheet.AreaWp, Sheet.AreaHp)) {
        // The file's geometry leaves no room for two characters or lines:
        // the current geometry stays.
        for (const char* key : {"Paper/AreaWp", "Paper/AreaHp", "Format/FontSize", "Format/CharGap",
                                "Format/LineGap", "Format/ColumnNum"})
            if (has(key) && !refused.contains(QString::fromLatin1(key)))
                refused << QString::fromLatin1(key);
        // Only the geometry fields are rolled back; the remaining values from the file stay in the
        // record.
        Sheet.LeftMargin = cur.LeftMargin, Sheet.TopMargin = cur.TopMargin;
        Sheet.RightMargin = cur.RightMargin, Sheet.BottomMargin = cur.BottomMargin;
        Sheet.AreaWp = cur.AreaWp, Sheet.AreaHp = cur.AreaHp;
        Sheet.VerticalEdit = cur.VerticalEdit, Sheet.FontName = cur.FontName;
        Sheet.FontSize = cur.FontSize, Sheet.CharGap = cur.CharGap, Sheet.LineGap = cur.LineGap;
        Sheet.ColumnNum = cur.ColumnNum, Sheet.ColumnGap = cur.ColumnGap;
        Eng.SetFont(Sheet.FontName, Sheet.FontSize);
        Eng.SetVerticalEdit(Sheet.VerticalEdit);
        Eng.SetCharacterExtra(Sheet.CharGap);
        Eng.SetLineGap(Sheet.LineGap);
        updateHangRoom();
    }
    if (pcf.sheet.TitlePrint != titleBefore)
        ApplyTitlePrinting(pcf.sheet.TitlePrint);
    // If the area is refused, the record still takes the engine's current counts and gaps.
    if (!SetAreas(Sheet.AreaWp, Sheet.AreaHp))
        readBack();
    return refused;
}

} // namespace print
