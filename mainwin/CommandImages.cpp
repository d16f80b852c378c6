/*
 * Draws and caches the 16 x 16 command images used by menus and tool bars. kImages pairs each
 * command name with a one-character sign and one of nine category colours, all fully opaque ARGB.
 * commandImage looks in a function-local cache first. On a miss it scans kImages in order, draws
 * the tile, caches the icon and returns it. Only names that are found are cached, so an unknown
 * name is scanned again on each call and gives a null icon. IconSort and IconSortMenu share a sign
 * and colour but are drawn and cached separately.
 */
#include "CommandImages.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace mainwin {
namespace {

struct CommandImage {
    const char* name;
    const char* sign; ///< UTF-8, one character
    QRgb tile;
};

constexpr QRgb kFile = 0xFF2F5FA8, kEdit = 0xFF6A6A6A, kData = 0xFF2E8B57, kTree = 0xFF1F7F7F,
               kIcon = 0xFF8A7A1A, kFind = 0xFF7B3F9E, kView = 0xFF203A78, kTool = 0xFFA0522D,
               kHelp = 0xFFC0392B;

const CommandImage kImages[] = {
    {"New", "新", kFile},
    {"Open", "開", kFile},
    {"Save", "保", kFile},
    {"SaveAs", "名", kFile},
    {"Import", "入", kFile},
    {"Export", "出", kFile},
    {"Print", "印", kFile},
    {"End", "終", kFile},
    {"Undo", "戻", kEdit},
    {"Redo", "進", kEdit},
    {"Cut", "切", kEdit},
    {"Copy", "写", kEdit},
    {"Paste", "貼", kEdit},
    {"SelAll", "全", kEdit},
    {"LblNew", "＋", kData},
    {"Title", "題", kData},
    {"DataCopy", "複", kData},
    {"DataPaste", "納", kData},
    {"DataDelete", "削", kData},
    {"SortLeft", "左", kData},
    {"SortSeq", "連", kData},
    {"SortTre", "樹", kData},
    {"LabelColor", "色", kData},
    {"LabelThick", "線", kData},
    {"LabelSort", "整", kData},
    {"LinkData", "繋", kData},
    {"TreAdd", "追", kTree},
    {"TreAddFirst", "先", kTree},
    {"TreInsert", "挿", kTree},
    {"TreAddChild", "下", kTree},
    {"TreAddChildFirst", "頭", kTree},
    {"TreAddFolder", "夾", kTree},
    {"MoveNext", "次", kTree},
    {"MovePrev", "前", kTree},
    {"IconSort", "並", kIcon},
    {"IconSortMenu", "並", kIcon},
    {"IconSortReset", "元", kIcon},
    {"Find", "検", kFind},
    {"Replace", "置", kFind},
    {"FindAll", "探", kFind},
    {"ReplaceAll", "換", kFind},
    {"DataFind", "索", kFind},
    {"RubyFind", "ル", kFind},
    {"Lexoscope", "析", kFind},
    {"vToolBar", "具", kView},
    {"vLbl", "札", kView},
    {"vTre", "木", kView},
    {"vIco", "絵", kView},
    {"VELv1", "1", kView},
    {"VELv2", "2", kView},
    {"VELv3", "3", kView},
    {"VELv4", "4", kView},
    {"HorzText", "横", kView},
    {"VertText", "縦", kView},
    {"CountG", "稿", kTool},
    {"CountP", "頁", kTool},
    {"menuToolCountReset", "再", kTool},
    {"RubyMode", "モ", kTool},
    {"RubyOn", "振", kTool},
    {"RubyOff", "外", kTool},
    {"PostItList", "箋", kTool},
    {"PostItOn", "付", kTool},
    {"PostItOff", "剥", kTool},
    {"AutoScrollUp", "▲", kTool},
    {"AutoScrollDown", "▼", kTool},
    {"Property", "設", kTool},
    {"ConfigOpen", "読", kTool},
    {"ConfigSave", "書", kTool},
    {"Help", "？", kHelp},
};

QPixmap drawTile(const CommandImage& image) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(image.tile));
    // The rectangle spans 0.5 to 15.5, so the antialiased edge of the 3-pixel-radius tile stays
    // inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // If this family is not installed, Qt substitutes another font; the 12-pixel bold size is set
    // either way.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(image.sign));
    return pm;
}

} // namespace

QIcon commandImage(const QString& name) {
    // The cache is keyed by the exact name string, so names differing in case are separate entries
    // and are looked up separately.
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    for (const CommandImage& image : kImages)
        if (name == QLatin1String(image.name)) {
            const QIcon icon(drawTile(image));
            cache.insert(name, icon);
            return icon;
        }
    return {};
}

} // namespace mainwin
