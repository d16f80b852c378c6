/*
 * Turns the --print command line into a printing run. parsePrintCommand fills PrintCommandOptions,
 * and printCommand hands the hand-off and format to the injected BatchLoader. It then builds page
 * marks (all pages, or by the parity of the list's page numbers through parityMarks) and runs a
 * PrintRun whose between-sheets hook does nothing. Results go to the out and err strings as single
 * lines, and the exit codes are 0 when sent, 1 on a load or print failure and 2 on bad arguments.
 */
#include "print/PrintCommand.h"

#include "print/PrintChecks.h"

namespace print {

QString printCommandUsage() {
    return QStringLiteral("Usage: Folioset --print QUEUE [--format FILE.pcf] [--nup 2|4] "
                          "[--across] [--pages odd|even] HANDOFF");
}

bool parsePrintCommand(const QStringList& args, PrintCommandOptions& options, QString* error) {
    // Resetting first means the PrintCommandOptions defaults hold for every option not given,
    // whatever the caller passed in.
    options = {};
    bool sawPrint = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as this option's value and moves i past it; a missing or empty
        // next argument is an error. A next argument beginning with "--" is still taken as the
        // value, so "--print --nup" sets the queue to "--nup".
        auto value = [&](QString* into) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            *into = args[++i];
            return true;
        };
        QString v;
        // Options may repeat, and the last value given wins.
        if (a == QLatin1String("--print")) {
            if (!value(&options.queue))
                return false;
            sawPrint = true;
        } else if (a == QLatin1String("--format")) {
            if (!value(&options.format))
                return false;
        } else if (a == QLatin1String("--nup")) {
            if (!value(&v))
                return false;
            if (v != QLatin1String("2") && v != QLatin1String("4")) {
                *error = QStringLiteral("--nup takes 2 or 4, not %1").arg(v);
                return false;
            }
            // Only "2" or "4" reach this line, so toInt always gets a number.
            options.pagesPerSheet = v.toInt();
        } else if (a == QLatin1String("--across")) {
            options.perDocument = false;
        } else if (a == QLatin1String("--pages")) {
            if (!value(&v))
                return false;
            if (v == QLatin1String("odd"))
                options.pages = PrintCommandOptions::Pages::Odd;
            else if (v == QLatin1String("even"))
                options.pages = PrintCommandOptions::Pages::Even;
            else {
                *error = QStringLiteral("--pages takes odd or even, not %1").arg(v);
                return false;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else if (options.handoff.isEmpty()) {
            options.handoff = a;
        } else {
            *error = QStringLiteral("one HANDOFF only");
            return false;
        }
    }
    // An empty argument list fails here, since neither --print nor HANDOFF was seen.
    if (!sawPrint) {
        *error = QStringLiteral("--print QUEUE is missing");
        return false;
    }
    if (options.handoff.isEmpty()) {
        *error = QStringLiteral("HANDOFF is missing");
        return false;
    }
    return true;
}

namespace {

std::string line(const QString& text) {
    // A message box text may hold CR LF; the batch face writes one line.
    QString one = text;
    // CR LF is replaced before lone LF so that "a\r\nb" becomes "a b"; in the other order it would
    // become "a\r b".
    one.replace(QLatin1String("\r\n"), QLatin1String(" "));
    one.replace(u'\n', u' ');
    // toStdString yields UTF-8, as out and err are meant to hold.
    return one.toStdString() + "\n";
}

} // namespace

int printCommand(const QStringList& args, const BatchLoader& load, std::string& out,
                 std::string& err) {
    PrintCommandOptions options;
    QString why;
    if (!parsePrintCommand(args, options, &why)) {
        // The reason comes before the usage line, each on its own line.
        err += line(why);
        err += line(printCommandUsage());
        return 2;
    }
    BatchPages pages;
    // An empty loader, a failing loader and one that succeeds without a source all end here; when
    // no reason was given, the message names the hand-off.
    if (!load || !load(options.handoff, options.format, pages, &why) || !pages.source) {
        err += line(why.isEmpty() ? QStringLiteral("%1 cannot be read").arg(options.handoff) : why);
        return 1;
    }
    const int count = pages.source->pageCount();
    // Every page is marked by default, and a count of zero or less gives no marks.
    std::vector<bool> marks(size_t(count > 0 ? count : 0), true);
    if (options.pages != PrintCommandOptions::Pages::All) {
        std::vector<QString> numbers = pages.pageNumbers;
        // The list's page numbers are used only when there is exactly one per global page;
        // otherwise the pages are numbered 1, 2, 3 and so on. For example, three pages give "1",
        // "2", "3", and --pages odd then marks global pages 0 and 2.
        if (int(numbers.size()) != count) {
            numbers.clear();
            for (int g = 0; g < count; ++g)
                numbers.push_back(QString::number(g + 1));
        }
        marks = parityMarks(numbers, options.pages == PrintCommandOptions::Pages::Odd);
    }
    PrintSettings settings;
    settings.queue = options.queue;
    settings.layout = pages.layout;
    settings.copies = pages.copies;
    settings.plan = SheetPlan{options.pagesPerSheet, options.perDocument, pages.vertical};
    PrintRun run;
    run.setBetweenSheets([] {}); // nothing to answer to in a batch
    const PrintOutcome outcome = run.run(*pages.source, marks, settings);
    // sent() also needs a positive job id, so a Sent outcome with id 0 ends here with exit code 1.
    if (!outcome.sent()) {
        err += line(outcome.message);
        return 1;
    }
    out += std::to_string(outcome.jobId) + "\n";
    return 0;
}

} // namespace print
