/*
 * Applies stored settings to views through small helpers: fonts come from CP932 face names,
 * colours from 0x00BBGGRR values through the platform helpers, and the tree and icon setters each
 * combine font, colours and one setting of their own.
 */
#include "ViewLook.h"

#include "ItemImages.h"
#include "controls/TSEdit.h"
#include "controls/board/ListViewEx.h"
#include "core/Settings.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>

namespace mainwin {

QFont storedFont(const std::string& face, int size) {
    return platform::fontForFace(platform::toUnicode(face), size);
}

void setViewColours(QWidget* w, std::uint32_t text, std::uint32_t background) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, platform::toQColor(text));
    // Text and WindowText both get the text colour, so the view shows it whichever role it draws
    // with; Base is the background behind items.
    pal.setColor(QPalette::WindowText, platform::toQColor(text));
    pal.setColor(QPalette::Base, platform::toQColor(background));
    w->setPalette(pal);
}

// Flat applies the fixed sheet and not flat the empty sheet, which returns the bar to the
// application style; a bar already holding the wanted sheet is left alone.
void setFlatScrollBars(QAbstractScrollArea* area, bool flat) {
    static const QString kFlat =
        QStringLiteral("QScrollBar{border:none;background:#ececec;margin:0}"
                       "QScrollBar:vertical{width:12px}QScrollBar:horizontal{height:12px}"
                       "QScrollBar::handle{background:#b4b4b4;min-height:16px;min-width:16px}"
                       "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none}"
                       "QScrollBar::add-page,QScrollBar::sub-page{background:none}");
    // Setting a style sheet, even the same one again, re-styles the bar.
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        if (const QString& sheet = flat ? kFlat : QString(); bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
}

void setTreeLook(QTreeWidget& tree, const core::QyrethSettings& s) {
    tree.setFont(storedFont(s.TreFontName, s.TreFontSize));
    setViewColours(&tree, s.TreFontColor, s.TreBkColor);
    // The indent is clamped to 0 to 200 pixels, so a stored 250 gives 200 and a negative value
    // gives 0.
    tree.setIndentation(std::clamp(s.NodeLength, 0, 200));
}

void setIconLook(TListViewEx& icons, const core::QyrethSettings& s) {
    icons.setFont(storedFont(s.IcoFontName, s.IcoFontSize));
    setViewColours(&icons, s.IcoFontColor, s.IcoBkColor);
    setFlatScrollBars(&icons, s.FlatScrollBars);
}

void setRubyLook(TSEdit& editor, const core::QyrethSettings& s) {
    editor.SetRubyColor(s.RubyColor);
    if (editor.GetRubyFontHeight() != s.RubyFontHeight)
        editor.SetRubyFontHeight(s.RubyFontHeight);
    if (editor.GetRubyMargin() != s.RubyMargin)
        editor.SetRubyMargin(s.RubyMargin);
}

QList<QPixmap> itemImagePixmaps() {
    QList<QPixmap> images;
    // The loop includes kFolderImage itself, so each pixmap's position in the list equals its
    // image number.
    for (int i = 0; i <= kFolderImage; ++i)
        images << itemImage(i).pixmap(16, 16);
    return images;
}

} // namespace mainwin
