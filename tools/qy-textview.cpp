// qy-textview: feeds a CP932 text file through the editor control,
// offscreen, and prints its display lines and/or writes a PNG of it.
//
//   qy-textview [--chars N | --width PX] [--font FACE] [--px SIZE] [--vertical]
//               [--ruby] [--top CHARS] [--bottom CHARS] [--png OUT.png] [--quiet] FILE
//
// Each display line is printed as "paragraph<TAB>line<TAB>text" (0-based
// paragraph index, 0-based display-line index, text in UTF-8). With --ruby
// the file's inline ruby notation becomes annotations, drawn beside the
// text, and each is printed as "ruby<TAB>paragraph<TAB>start<TAB>end<TAB>text".

#include "controls/TSEdit.h"
#include "platform/Cp932.h"
#include "platform/FontNames.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

#include <cstdio>

namespace {

// Every error in this tool, whether bad usage or a file that cannot be read or written, ends the
// run with exit 2 and one line on stderr in the local 8-bit encoding.
int fail(const QString& message) {
    std::fprintf(stderr, "qy-textview: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // The platform has to be chosen before QApplication is constructed, so the offscreen plugin
    // lets the control lay out and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qy-textview"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lays a CP932 text file out in the editor control and prints its display lines as\n"
        "paragraph<TAB>line<TAB>text (UTF-8), or writes a PNG of the control."));
    parser.addHelpOption();
    const QCommandLineOption chars(
        QStringLiteral("chars"), QStringLiteral("Line length of N full-width cells (default 40)."),
        QStringLiteral("N"));
    const QCommandLineOption width(QStringLiteral("width"),
                                   QStringLiteral("Line length in pixels."), QStringLiteral("PX"));
    const QCommandLineOption font(QStringLiteral("font"),
                                  QStringLiteral("Font face (default \"ＭＳ 明朝\")."),
                                  QStringLiteral("FACE"));
    const QCommandLineOption px(QStringLiteral("px"),
                                QStringLiteral("Font size in pixels (default 16)."),
                                QStringLiteral("SIZE"));
    const QCommandLineOption vertical(QStringLiteral("vertical"),
                                      QStringLiteral("Vertical writing (the line runs down)."));
    const QCommandLineOption top(QStringLiteral("top"),
                                 QStringLiteral("Characters that may not begin a line."),
                                 QStringLiteral("CHARS"));
    const QCommandLineOption bottom(QStringLiteral("bottom"),
                                    QStringLiteral("Characters that may not end a line."),
                                    QStringLiteral("CHARS"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Write a picture of the control."),
                                 QStringLiteral("OUT.png"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Print no display lines."));
    const QCommandLineOption ruby(
        QStringLiteral("ruby"),
        QStringLiteral("Read inline ruby notation as annotations and draw them."));
    parser.addOptions({chars, width, font, px, vertical, ruby, top, bottom, png, quiet});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("CP932 text file."));
    // process() handles --help itself and stops the program on unknown options or missing option
    // values.
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(QStringLiteral("exactly one FILE is needed (see --help)"));
    // Both options set the line length, so only one of them may be given.
    if (parser.isSet(chars) && parser.isSet(width))
        return fail(QStringLiteral("--chars and --width exclude each other"));
    const QString path = files.first();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("%1: no such file").arg(path));
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("%1: cannot be read").arg(path));

    // An option that is not given yields the fallback with ok left true; a given value must parse
    // as an integer no smaller than min, so "--px 0" or "--chars x" sets ok to false.
    auto number = [&](const QCommandLineOption& o, int fallback, int min, bool& ok) {
        ok = true;
        if (!parser.isSet(o))
            return fallback;
        const int v = parser.value(o).toInt(&ok);
        ok = ok && v >= min;
        return v;
    };
    bool ok1, ok2, ok3;
    const int pixelSize = number(px, 16, 1, ok1);
    const int charCount = number(chars, 40, 1, ok2);
    const int lineWidth = number(width, 0, 1, ok3);
    if (!ok1 || !ok2 || !ok3)
        return fail(QStringLiteral("--chars, --width and --px take positive numbers"));

    platform::installFontSubstitutions();
    TSEdit edit;
    QFont f = platform::fontForFace(
        parser.isSet(font) ? parser.value(font) : platform::kDefaultMincho, 0);
    f.setPixelSize(pixelSize);
    edit.setFont(f);
    // Room between lines; annotations stand in it.
    edit.SetLineGap(std::max(edit.GetLineGap(),
                             pixelSize + (parser.isSet(ruby) ? pixelSize * 3 / 4 : pixelSize / 4)));
    // With ruby the line gap is at least the pixel size plus three quarters of it, otherwise plus
    // a quarter; at 16 px that is 28 or 20.
    if (parser.isSet(ruby)) {
        edit.SetRuby(true);
        // The ruby font is half the text size but never below 6 px, and the margin is one pixel
        // less: 16 px text gives 8 and 7, 10 px text gives 6 and 5.
        edit.SetRubyFontHeight(std::max(6, pixelSize / 2));
        edit.SetRubyMargin(std::max(6, pixelSize / 2) - 1);
    }
    // The forbidden-character lists are converted to CP932 before they reach the control.
    if (parser.isSet(top))
        edit.SetForbiddenLineTop(platform::toCp932(parser.value(top)));
    if (parser.isSet(bottom))
        edit.SetForbiddenLineBottom(platform::toCp932(parser.value(bottom)));

    // Size the control so that its line length is what was asked for,
    // measured in the direction of writing.
    edit.SetVerticalEdit(parser.isSet(vertical));
    // The cell is the measured width of one full-width character, so --chars 40 at a 16 px cell
    // asks for a 640 px line.
    const int cell = edit.GetTextHW("\x82\xA0", 2).width(); // "あ"
    const int length = parser.isSet(width) ? lineWidth : charCount * cell;
    // The frame adds the scroll bar's thickness and both margins to the asked length, so that the
    // text itself gets the full length.
    const int frame = edit.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &edit) +
                      edit.GetMargin() + edit.GetEndMargin();
    // Across the writing direction the control gets room for 30 line gaps; in vertical mode that
    // is its width and the line length is its height.
    const int across = 30 * edit.GetLineGap();
    if (parser.isSet(vertical)) {
        edit.resize(across, length + frame);
    } else {
        edit.resize(length + frame, across);
    }

    // The file is loaded only after the font, gap, ruby, forbidden characters and size have been
    // set.
    if (!edit.LoadFromFile(path))
        return fail(QStringLiteral("%1: cannot be read").arg(path));

    if (!parser.isSet(quiet)) {
        const TextModel& m = edit.Model();
        std::string out;
        // i counts display lines across the whole text, while Paragraph names the source paragraph
        // that each line comes from.
        for (int i = 0; i < m.LineCount(); ++i) {
            const DisplayLine l = m.Line(i);
            out += std::to_string(l.Paragraph);
            out += '\t';
            out += std::to_string(i);
            out += '\t';
            // Each line's CP932 text is converted to Unicode, and toStdString yields UTF-8.
            out += platform::toUnicode(l.Text).toStdString();
            out += '\n';
        }
        // Annotation records are printed after all display lines, each as its paragraph index,
        // base start, base end and ruby text.
        for (const TRubyStruct& r : edit.GetAnnotations().Records()) {
            out += "ruby\t" + std::to_string(r.ParIndex) + '\t' + std::to_string(r.BaseStart) +
                   '\t' + std::to_string(r.BaseEnd) + '\t' +
                   platform::toUnicode(r.text()).toStdString() + '\n';
        }
        // All output is collected in one string and written in a single call.
        std::fwrite(out.data(), 1, out.size(), stdout);
    }

    if (parser.isSet(png)) {
        // The view is scrolled back to the first line and shown before grab(), so the picture
        // starts at the top of the text.
        edit.SetFirstLine(0);
        edit.show();
        const QPixmap picture = edit.grab();
        // A picture that cannot be saved ends the run with exit 2, the same as every other failure
        // here.
        if (!picture.save(parser.value(png), "PNG"))
            return fail(QStringLiteral("%1: cannot be written").arg(parser.value(png)));
    }
    return 0;
}
