/*
 * Batch find and replace over a document's items. parse checks the arguments, and the pattern and
 * replacement are encoded to CP932, refusing characters it cannot hold. The document is loaded
 * into a temporary work folder. --ruby compares annotation texts with the pattern exactly;
 * otherwise the items are searched by a FindRethModel and each hit is printed with its paragraph
 * and offset. --replace then rewrites each hit item through a TextEditor that Annotations listens
 * to, rebuilds the item's text, saves into a staging folder beside OUT and moves the result onto
 * OUT only if no file is there.
 */
#include "FindCommand.h"

#include "controls/edit/Annotations.h"
#include "controls/edit/LineEnds.h"
#include "controls/edit/RubyStruct.h"
#include "controls/edit/TextEditor.h"
#include "core/DocumentPath.h"
#include "core/FileSet.h"
#include "core/RubyFiles.h"
#include "mainwin/AllDataTarget.h"
#include "mainwin/FindRethModel.h"
#include "platform/Cp932.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>

namespace app {
namespace {

// Printed after the reason of a usage error.
const char kFindUsage[] = "Usage: Qyreth --find PATTERN [--regex | --ruby] DOCUMENT\n"
                          "       Qyreth --replace PATTERN REPLACEMENT [--regex] DOCUMENT OUT\n";

struct FindOptions {
    bool replace = false;
    bool regex = false;
    bool ruby = false;
    // PATTERN DOCUMENT for --find; PATTERN REPLACEMENT DOCUMENT OUT for --replace.
    QStringList positional;
};

QString parse(const QStringList& arguments, FindOptions& o) {
    // Relies on isFindRequest having seen --find or --replace as arguments[1].
    o.replace = arguments[1] == QLatin1String("--replace");
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--regex"))
            o.regex = true;
        else if (a == QLatin1String("--ruby") && !o.replace)
            o.ruby = true;
        else if (a.startsWith(QLatin1String("--")))
            return QStringLiteral("unknown option '%1'").arg(a);
        else
            o.positional << a;
    }
    if (o.regex && o.ruby)
        return QStringLiteral("--regex and --ruby exclude each other");
    if (o.positional.size() != (o.replace ? 4 : 2))
        return QStringLiteral("wrong number of arguments");
    // Only the pattern must be non-empty; an empty REPLACEMENT deletes each hit.
    if (o.positional[0].isEmpty())
        return QStringLiteral("PATTERN is empty");
    return QString();
}

std::string oneLine(QString text) {
    // A CR LF pair becomes two spaces here.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed().toStdString();
}

std::string escaped(std::string_view cp932) {
    // Decoded before escaping, so that each hit stays one TAB-separated UTF-8 line; a tab in a
    // title is printed as \t.
    const std::string utf8 = platform::toUnicode(cp932).toStdString();
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The paragraph and offset of a 0-based offset in a text whose paragraphs
// end in CR LF.
std::pair<int, int> paragraphOf(std::string_view text, int offset) {
    int par = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t crlf = text.find("\r\n", start);
        // When the next CR LF starts at or after offset, offset lies in the current paragraph.
        if (crlf == std::string_view::npos || static_cast<int>(crlf) >= offset)
            break;
        // An offset on the LF of a pair stays in the earlier paragraph. For example, in "ab\r\ncd"
        // offset 3 gives {0, 3}, and offset 4 gives {1, 0}.
        if (static_cast<int>(crlf) + 2 > offset)
            break;
        start = crlf + 2;
        ++par;
    }
    // Bytes from the start of the paragraph.
    return {par, offset - static_cast<int>(start)};
}

// The annotations of an item as the editor holds them.
std::vector<TRubyStruct> annotationsOf(const core::DocumentState& doc, const core::Qyreth_Data& d,
                                       const std::string& shown, std::string_view div) {
    // In mode 1 the annotations live in a side file per item; otherwise they are inline in the
    // text, marked with div.
    if (doc.RubyFileMode == 1) {
        const QString path = core::itemRubyPath(doc.CurDirectory, d.Title);
        // An item without a side file has no annotations.
        if (!QFileInfo::exists(path))
            return {};
        const std::vector<std::string> paras = splitParagraphs(shown);
        return RubyLoadFromFile(path, &paras).records;
    }
    return RubyTextToRubyArr(d.Text, div).records;
}

void printHit(std::string& out, std::size_t index, const std::string& title, int paragraph,
              int offset, std::string_view match) {
    // Fields: item index from 0, title, paragraph, byte offset and matched text.
    out += std::to_string(index) + '\t' + escaped(title) + '\t' + std::to_string(paragraph) + '\t' +
           std::to_string(offset) + '\t' + escaped(match) + '\n';
}

} // namespace

bool isFindRequest(const QStringList& arguments) {
    return arguments.size() > 1 &&
           (arguments[1] == QLatin1String("--find") || arguments[1] == QLatin1String("--replace"));
}

int runFindCommand(const QStringList& arguments, std::string& out, std::string& err) {
    FindOptions o;
    const QString reason = parse(arguments, o);
    if (!reason.isEmpty()) {
        err = "Qyreth: " + reason.toStdString() + "\n" + kFindUsage;
        // Usage errors exit with 2.
        return 2;
    }
    const platform::EncodeResult pattern =
        platform::fromUnicode(o.positional[0], platform::Unmappable::Refuse);
    // For a find the replacement is empty, and encoding it cannot fail on a character.
    const platform::EncodeResult replacement = platform::fromUnicode(
        o.replace ? o.positional[1] : QString(), platform::Unmappable::Refuse);
    if (!pattern.ok || !replacement.ok) {
        // One message covers both the pattern and the replacement.
        err = "Qyreth: the pattern holds a character Shift-JIS cannot hold\n";
        return 2;
    }
    const QString document = o.positional[o.replace ? 2 : 1];
    const QString outPath = o.replace ? o.positional[3] : QString();
    if (o.replace) {
        // OUT is checked before anything is loaded.
        const core::SaveAsTarget target = core::saveAsTarget(outPath);
        if (!target.ok) {
            err = "Qyreth: " + oneLine(target.error) + "\n";
            return 2;
        }
    }
    // A work folder of our own outside the program folder: side files of
    // changed items are written there before the save copies them.
    QTemporaryDir work;
    if (!work.isValid()) {
        err = "Qyreth: no temporary folder\n";
        return 2;
    }
    // The work path gets a trailing slash.
    const core::DocumentState start(work.path() + QLatin1Char('/'), QDateTime::currentDateTime());
    core::LoadResult r = core::LoadData(core::documentFile(document), start);
    if (!r.ok) {
        err = "Qyreth: " + oneLine(r.error) + "\n";
        // An unreadable document exits with 2 here, whereas --count gives 1.
        return 2;
    }
    core::DocumentState& doc = *r.state;
    const std::string& div = r.settings.RubyDiv;
    out.clear();

    if (o.ruby) {
        // A byte-for-byte comparison of each annotation's text with the pattern; --regex was
        // excluded earlier.
        int hits = 0;
        for (std::size_t i = 0; i < doc.Data.size(); ++i) {
            const core::Qyreth_Data& d = doc.Data[i];
            const std::string shown = mainwin::shownText(d.Text, doc.RubyFileMode, div, nullptr);
            const std::vector<std::string> paras = splitParagraphs(shown);
            for (const TRubyStruct& a : annotationsOf(doc, d, shown, div)) {
                // Annotations whose paragraph index falls outside the shown text are skipped.
                if (a.text() != pattern.bytes || a.ParIndex < 0 ||
                    a.ParIndex >= static_cast<int>(paras.size()))
                    continue;
                const std::string& p = paras[static_cast<std::size_t>(a.ParIndex)];
                // The base range is clamped into the paragraph so that substr stays in range; the
                // printed offset is BaseStart as stored.
                const auto b = static_cast<std::size_t>(
                    std::clamp<int>(a.BaseStart, 0, static_cast<int>(p.size())));
                const auto e = static_cast<std::size_t>(
                    std::clamp<int>(a.BaseEnd, 0, static_cast<int>(p.size())));
                printHit(out, i, d.Title, a.ParIndex, a.BaseStart,
                         std::string_view(p).substr(b, e - b));
                ++hits;
            }
        }
        // 0 when any annotation matched, otherwise 1.
        return hits > 0 ? 0 : 1;
    }

    // A hit's piece index k also indexes doc.Data below, so there is one piece per item.
    mainwin::AllDataTarget target = mainwin::buildAllDataTarget(doc, -1, std::string(), div);
    mainwin::FindRethModel model;
    model.SetTargets(target.pieces);
    model.SetRegex(o.regex);
    model.SetFindInput(pattern.bytes);
    model.SetFindPosArray();
    // A status beginning with the error prefix means the pattern failed, which exits with 2.
    if (model.Status().startsWith(QStringLiteral("エラー発生."))) {
        err = "Qyreth: " + model.Status().toStdString() + "\n";
        return 2;
    }
    const std::vector<regex::Hit> hits = model.Hits();
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const int k = model.HitPiece(static_cast<int>(i));
        // Hit positions are 1-based over all the pieces; subtracting 1 and the piece's start gives
        // a byte offset in the piece. For example, position 11 with PieceStart 5 gives offset 5.
        const int offset = hits[i].position - 1 - model.PieceStart(k);
        const std::string& piece = target.pieces[static_cast<std::size_t>(k)];
        const auto [par, parOffset] = paragraphOf(piece, offset);
        printHit(out, static_cast<std::size_t>(k), doc.Data[static_cast<std::size_t>(k)].Title, par,
                 parOffset,
                 std::string_view(piece).substr(static_cast<std::size_t>(offset),
                                                static_cast<std::size_t>(hits[i].length)));
    }
    if (!o.replace)
        return hits.empty() ? 1 : 0;
    if (hits.empty())
        return 1;

    // Replace every hit through the editing layer, item by item, so that
    // annotations follow the text as they do in the editor.
    if (doc.RubyFileMode == 1)
        core::RubyCopyToExeDir(doc);
    std::size_t i = 0;
    // The inner loop takes every consecutive hit of the same item, so each item is edited once
    // with all its ranges.
    while (i < hits.size()) {
        const int k = model.HitPiece(static_cast<int>(i));
        core::Qyreth_Data& d = doc.Data[static_cast<std::size_t>(k)];
        const std::string shown = mainwin::shownText(d.Text, doc.RubyFileMode, div, nullptr);
        TextModel m;
        std::vector<ParagraphEntry> list;
        // Each paragraph enters the model with the flag false.
        for (std::string& p : splitParagraphs(shown))
            list.push_back({std::move(p), false});
        m.SetParagraphList(list);
        TextEditor editor(m);
        Annotations annotations(editor);
        // The listener is attached before Assign and the replacement, so the annotations move with
        // each edit.
        editor.SetListener(&annotations);
        annotations.Assign(annotationsOf(doc, d, shown, div));
        std::vector<TextEditor::Range> ranges;
        for (; i < hits.size() && model.HitPiece(static_cast<int>(i)) == k; ++i) {
            const int offset = hits[i].position - 1 - model.PieceStart(k);
            const auto [p1, o1] = paragraphOf(shown, offset);
            // The end comes from offset + length and may fall in a later paragraph when a hit
            // spans CR LF.
            const auto [p2, o2] = paragraphOf(shown, offset + hits[i].length);
            ranges.push_back({{p1, o1}, {p2, o2}});
        }
        // All of the item's ranges are replaced in one call.
        editor.ReplaceRanges(ranges, replacement.bytes);
        std::vector<std::string> paras;
        for (int p = 0; p < m.ParagraphCount(); ++p)
            paras.push_back(m.Paragraph(p));
        if (doc.RubyFileMode == 1) {
            std::string text;
            // In side-file mode the text is rebuilt with every paragraph ending in CR LF; a single
            // empty paragraph becomes empty text.
            for (const std::string& p : paras)
                text += p + "\r\n";
            d.Text = text == "\r\n" ? std::string() : text;
            // The side file is written when there are annotations or one already exists, so
            // removing the last annotation still overwrites the old file.
            if (!annotations.Records().empty() || QFileInfo::exists(doc.workingRubyPath(d.Title))) {
                QString error;
                if (!RubySaveToFile(doc.workingRubyPath(d.Title), annotations.Records(), &error)) {
                    err = "Qyreth: " + oneLine(error) + "\n";
                    return 2;
                }
            }
        } else {
            // Inline mode embeds the annotations again with div.
            d.Text = RubyArrToRubyText(paras, annotations.Records(), div);
            if (d.Text == "\r\n")
                d.Text.clear();
        }
    }
    // Saved into a folder of its own beside OUT, then moved to OUT whole:
    // OUT is either absent or complete.
    const QFileInfo outInfo(outPath);
    const QString parent = outInfo.absolutePath();
    // The staging folder sits in OUT's own folder, so the final rename stays in one directory
    // tree; QTemporaryDir deletes it when staging goes out of scope.
    QTemporaryDir staging(parent + QStringLiteral("/.qyreplace-XXXXXX"));
    if (!staging.isValid()) {
        err = "Qyreth: cannot write beside " + oneLine(outPath) + "\n";
        return 2;
    }
    const QString built = staging.path() + QLatin1Char('/') + outInfo.fileName();
    // The save gets OUT's file name inside the staging folder.
    const core::SaveResult saved = core::SaveDataAs(built, doc, r.settings, r.tree);
    if (!saved.ok) {
        err = "Qyreth: " + oneLine(saved.error) + "\n";
        return 2;
    }
    const QByteArray from = QFile::encodeName(built);
    const QByteArray to = QFile::encodeName(outInfo.absoluteFilePath());
    // RENAME_NOREPLACE makes the move fail when OUT already exists, so an existing file is never
    // overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        err = "Qyreth: cannot create " + oneLine(outPath) + "\n";
        return 2;
    }
    return 0;
}

} // namespace app
