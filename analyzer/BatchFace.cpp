/*
 * Runs the analyzer without a window: runBatch dispatches on the second argument to an extraction
 * or a statistic. Each loads the file through readTextFile and the editor's text model into one
 * AnalyzedText. Words and patterns are converted to CP932 to match the text's bytes. Results print
 * as tab-separated UTF-8 rows of index, byte position, length, measure values and the unit's text
 * on one line, then a summary line. A refusal writes one line to err, plus the usage for bad
 * options, and gives exit status 2.
 */
#include "BatchFace.h"

#include "BarGraph.h"
#include "Extraction.h"
#include "Statistics.h"

#include "controls/edit/TextModel.h"
#include "platform/Cp932.h"
#include "platform/FileRead.h"

#include <QFile>
#include <QFileInfo>

namespace analyzer {
namespace {

// 64 MiB, the cap on an input file, checked both before and while reading.
constexpr qint64 kMaxInput = 64LL * 1024 * 1024;

const char* kUsage = "usage: Lexoscope --stat [--by page|paragraph|sentence|passage] "
                     "[--chars N --lines M] [--word W | --regex CMD] [--start S --end E] "
                     "[--graph OUT.png|OUT.svg] FILE\n"
                     "       Lexoscope --extract START END FILE\n";

// Returns 2 so callers can return its result directly as the exit status.
int refuse(std::FILE* err, const QString& reason, bool usage = false) {
    const QByteArray line = (reason + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), err);
    if (usage)
        std::fputs(kUsage, err);
    return 2;
}

// 本文 on one line: backslash, TAB and line ends escaped.
std::string escaped(std::string_view sjis) {
    // The text is decoded from CP932 first; CR LF, a lone CR and a lone LF each become one
    // backslash-n, so a CR LF b printed this way is a, backslash, n, b.
    const QString text = platform::toUnicode(sjis);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out.toStdString();
}

void write(std::FILE* out, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), out);
}

// Ends with a tab, so the measure columns or the text follow directly.
std::string unitRow(std::size_t index, const Unit& u) {
    return std::to_string(index) + '\t' + std::to_string(u.position) + '\t' +
           std::to_string(u.length) + '\t';
}

// Position and length are byte offsets into the CP932 text, so the cut is made before decoding.
std::string unitText(const Unit& u, const std::string& text) {
    return escaped(std::string_view(text).substr(static_cast<std::size_t>(u.position),
                                                 static_cast<std::size_t>(u.length)));
}

// Loads FILE as the text pane does: the editor's text model splits it into
// paragraphs.
bool loadText(const QString& path, AnalyzedText* text, QString* reason) {
    std::string bytes;
    if (!readTextFile(path, &bytes, reason))
        return false;
    TextModel model;
    model.SetText(bytes);
    std::vector<std::string_view> paragraphs;
    const PListView list = model.GetPList();
    paragraphs.reserve(static_cast<std::size_t>(list.Count()));
    for (int p = 0; p < list.Count(); ++p)
        paragraphs.emplace_back(list[p]);
    *text = AnalyzedText(paragraphs);
    return true;
}

int runExtract(const QStringList& a, std::FILE* out, std::FILE* err) {
    // Exactly the program, --extract, START, END and FILE.
    if (a.size() != 5)
        return refuse(err, QStringLiteral("--extract takes START END FILE"), true);
    AnalyzedText text;
    QString reason;
    if (!loadText(a[4], &text, &reason))
        return refuse(err, reason);
    const ExtractResult r =
        extractPassages(text.text(), platform::toCp932(a[2]), platform::toCp932(a[3]));
    if (!r.ok)
        return refuse(
            err,
            QStringLiteral("invalid pattern: %1").arg(QString::fromLocal8Bit(r.message.c_str())));
    std::string s = "番号\t位置\t長さ\t本文\n";
    for (std::size_t i = 0; i < r.passages.size(); ++i)
        s += unitRow(i, r.passages[i]) + unitText(r.passages[i], text.text()) + '\n';
    s += extractText(r.passages.size()) + '\n';
    write(out, s);
    return 0;
}

int runStat(const QStringList& a, std::FILE* out, std::FILE* err) {
    StatOptions o;
    QString file, graph;
    bool haveWord = false;
    // Index 0 is the program and index 1 is --stat.
    for (qsizetype i = 2; i < a.size(); ++i) {
        const QString& opt = a[i];
        const bool takesValue = opt == QLatin1String("--by") || opt == QLatin1String("--chars") ||
                                opt == QLatin1String("--lines") || opt == QLatin1String("--word") ||
                                opt == QLatin1String("--regex") ||
                                opt == QLatin1String("--start") || opt == QLatin1String("--end") ||
                                opt == QLatin1String("--graph");
        if (!takesValue) {
            // A bare word is FILE; a second one, or any unknown --option, is refused.
            if (opt.startsWith(QLatin1String("--")) || !file.isEmpty())
                return refuse(err, QStringLiteral("unknown argument: %1").arg(opt), true);
            file = opt;
            continue;
        }
        if (i + 1 >= a.size())
            return refuse(err, QStringLiteral("%1 needs a value").arg(opt), true);
        // The value is taken as it is, so a value beginning with -- is not read as an option.
        const QString v = a[++i];
        if (opt == QLatin1String("--by")) {
            if (v == QLatin1String("page"))
                o.by = UnitKind::Page;
            else if (v == QLatin1String("paragraph"))
                o.by = UnitKind::Paragraph;
            else if (v == QLatin1String("sentence"))
                o.by = UnitKind::Sentence;
            else if (v == QLatin1String("passage"))
                o.by = UnitKind::Passage;
            else
                return refuse(err, QStringLiteral("--by: unknown unit %1").arg(v), true);
        } else if (opt == QLatin1String("--chars") || opt == QLatin1String("--lines")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 1 || n > 999)
                return refuse(err, QStringLiteral("%1 takes a number from 1 to 999").arg(opt),
                              true);
            (opt == QLatin1String("--chars") ? o.charsPerLine : o.linesPerPage) = n;
        } else if (opt == QLatin1String("--word")) {
            o.word = platform::toCp932(v);
            haveWord = true;
        } else if (opt == QLatin1String("--regex")) {
            o.pattern = platform::toCp932(v);
            o.useRegex = true;
        } else if (opt == QLatin1String("--start")) {
            o.start = platform::toCp932(v);
        } else if (opt == QLatin1String("--end")) {
            o.end = platform::toCp932(v);
        } else {
            graph = v;
        }
    }
    if (file.isEmpty())
        return refuse(err, QStringLiteral("no FILE given"), true);
    // Checked after all options, so their order on the command line does not matter.
    if (haveWord && o.useRegex)
        return refuse(err, QStringLiteral("--word and --regex exclude each other"), true);
    const bool png = graph.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    const bool svg = graph.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // The graph name is checked before the file is read, so a wrong extension costs no analysis.
    if (!graph.isEmpty() && !png && !svg)
        return refuse(err, QStringLiteral("--graph writes a .png or .svg file"), true);
    AnalyzedText text;
    QString reason;
    if (!loadText(file, &text, &reason))
        return refuse(err, reason);
    const StatResult r = runStatistic(text, o);
    if (!r.ok)
        return refuse(
            err,
            QStringLiteral("invalid pattern: %1").arg(QString::fromLocal8Bit(r.message.c_str())));

    std::string s = "番号\t位置\t長さ";
    for (Measure m : r.measures)
        s += std::string("\t") + measureName(m);
    s += "\t本文\n";
    for (std::size_t u = 0; u < r.units.size(); ++u) {
        s += unitRow(u, r.units[u]);
        // Each measure column holds one value per unit, at the unit's index.
        for (const auto& column : r.values)
            s += std::to_string(column[u]) + '\t';
        s += unitText(r.units[u], text.text()) + '\n';
    }
    // The average row leaves the position and length columns empty and ends with an empty text
    // column, so it lines up with the header.
    s += "平均値\t\t";
    for (const auto& column : r.values)
        s += '\t' + std::to_string(average(column));
    s += "\t\n";
    // For pages this is the occurrence column; otherwise it is the first one.
    const std::vector<std::int32_t>& shown = r.values[graphedMeasureIndex(r.by)];
    s += averageText(r.by, average(shown)) + '\n';
    write(out, s);
    // The table is flushed before the graph is drawn, so it is out even when saving the graph
    // fails and the status is 2.
    std::fflush(out);
    if (!graph.isEmpty()) {
        // The default style: gap 5, scale 10, horizontal.
        GraphStyle style;
        QString why;
        if (!saveGraph(graph, shown, style, &why))
            return refuse(err, why);
    }
    return 0;
}

} // namespace

bool isBatchRequest(const QStringList& arguments) {
    // Argument 0 is the program name, so the mode must come second.
    return arguments.size() > 1 &&
           (arguments[1] == QLatin1String("--stat") || arguments[1] == QLatin1String("--extract"));
}

bool batchNeedsGraphics(const QStringList& arguments) {
    // Looks for --graph as any whole argument.
    return isBatchRequest(arguments) && arguments.contains(QStringLiteral("--graph"));
}

int runBatch(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    if (!isBatchRequest(arguments))
        return refuse(err, QStringLiteral("--stat or --extract expected"), true);
    if (arguments[1] == QLatin1String("--extract"))
        return runExtract(arguments, out, err);
    return runStat(arguments, out, err);
}

bool readTextFile(const QString& path, std::string* bytes, QString* reason) {
    const QFileInfo info(path);
    // Existence, kind and size are checked in that order, each with its own reason.
    if (!info.exists()) {
        *reason = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *reason = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    // The measured size refuses large files before any byte is read.
    if (info.size() > kMaxInput) {
        *reason = QStringLiteral("%1: larger than 64 MB").arg(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("%1: cannot be read").arg(path);
        return false;
    }
    // The file may have grown since it was measured.
    QByteArray data;
    if (!platform::ReadAtMost(f, kMaxInput, &data)) {
        *reason = QStringLiteral("%1: cannot be read").arg(path);
        return false;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

} // namespace analyzer
