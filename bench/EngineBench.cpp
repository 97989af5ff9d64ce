// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Timing driver for bench/engine_vs_convert_to.sh; never run as a test.
//   engine_bench starts <folder> <rounds>
//       engine start with a new and with a prepared profile
//   engine_bench compare <folder> <rounds> <soffice> <file>...
//       per file, alternately: one conversion job through the worker and our engine, and one run of
//       soffice --convert-to; both with a profile prepared the same way
//   engine_bench prepare <profile>
//       an engine profile prepared as our engine prepares its own (for soffice runs in the scripts)
//   engine_bench big-page <path> <megabytes>
//       a large page of text, links, tables and (every 20th block) an image from images/
#include "conversion/ConverFile.h"
#include "conversion/CvType.h"
#include "conversion/JobReporter.h"
#include "platform/word/EngineIdentity.h"
#include "platform/word/UnoWordEngine.h"
#include "platform/word/WordError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The name carries this process's id, for example qmbench-4242 for process 4242, and the profile
// folder travels with it, so the engine and every soffice run handed the same folder use that one
// profile.
EngineIdentity benchIdentity(const QString &profileDir)
{
    return EngineIdentity(QStringLiteral("qmbench-%1").arg(QCoreApplication::applicationPid()), profileDir);
}

// Seconds from obtain() until the engine answers; the engine is quit afterwards.
double timedStart(UnoWordEngine &engine)
{
    // Only obtain() falls between the clock's start and its reading; quit() runs after the
    // reading, so engine shutdown is never part of the seconds returned.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<WordApplication> app = engine.obtain();
    const double seconds = timer.nsecsElapsed() / 1e9;
    app->quit();
    return seconds;
}

// Removes the recorded last version from a profile, as the engine leaves a profile it only ran headless.
void forgetLastVersion(const QString &profile)
{
    // The profile's settings file sits under its user folder; a profile that was never started has
    // none, and then nothing is changed.
    QFile file(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!file.open(QIODevice::ReadWrite))
        return;
    QByteArray content = file.readAll();
    // The tempered part stops a match from starting at an earlier item and running on through its
    // closing tag into the item that holds the key; the lazy tail then ends at that item's own
    // closing tag, and trailing whitespace goes with it so no blank line is left behind.
    static const QRegularExpression item(
        QStringLiteral("<item[^>]*>(?:(?!</item>).)*ooSetupLastVersion.*?</item>\\s*"));
    content = QString::fromUtf8(content).remove(item).toUtf8();
    // The file was read through the same handle, so it is emptied and rewritten in place rather
    // than reopened.
    file.resize(0);
    file.write(content);
}

// Prints three mean start times: each round on a new profile folder, on one profile with its
// recorded version removed before each start, and on that profile left as the previous start left
// it.
int starts(const QString &folder, int rounds)
{
    double fresh = 0;
    for (int round = 0; round < rounds; ++round) {
        // A new folder per round, fresh-0, fresh-1 and so on, so every timed start meets a profile
        // no start has touched.
        UnoWordEngine engine(benchIdentity(folder + QStringLiteral("/fresh-%1").arg(round)));
        fresh += timedStart(engine);
    }
    const QString profile = folder + QStringLiteral("/prepared");
    UnoWordEngine engine(benchIdentity(profile));
    // An untimed first start sets up the shared profile, so the rounds below measure an existing
    // profile and not its creation.
    timedStart(engine);
    double unprepared = 0;
    for (int round = 0; round < rounds; ++round) {
        // Removed before each timed start, so every round of this group starts from a profile
        // without the recorded version.
        forgetLastVersion(profile);
        unprepared += timedStart(engine);
    }
    double prepared = 0;
    // Nothing is removed between these starts; each one measures the profile as the start before
    // it left it.
    for (int round = 0; round < rounds; ++round)
        prepared += timedStart(engine);
    // A negative field width left-aligns the label in 52 characters; the mean has three decimals,
    // so a total of 7.5 s over 3 rounds prints as 2.500.
    const auto line = [rounds](const char *what, double total) {
        out() << QStringLiteral("%1 %2 s (mean of %3)\n")
                     .arg(QLatin1String(what), -52)
                     .arg(total / rounds, 0, 'f', 3)
                     .arg(rounds);
    };
    line("engine start, new profile (set up, started again):", fresh);
    line("engine start, profile without the recorded version:", unprepared);
    line("engine start, prepared profile:", prepared);
    return 0;
}

// Counts the jobs that succeeded and gathers the status text of every row outcome, together with a
// line for each failed job; compare() prints the gathered texts to stderr.
class CountingReporter : public JobReporter
{
public:
    void setRowOutcome(int, JobOutcome outcome) override { m_failures.append(statusText(outcome)); }
    void jobSucceeded(int) override { ++m_succeeded; }
    void jobFailed(int row) override { m_failures.append(QStringLiteral("job %1 failed").arg(row)); }

    int succeeded() const { return m_succeeded; }
    QStringList failures() const { return m_failures; }

private:
    // Checked by compare() against rounds times files to pick the exit code.
    int m_succeeded = 0;
    QStringList m_failures;
};

// Seconds for one job of the worker: obtain, add, insert, whole story, unlink, save, quit.
double timedJob(UnoWordEngine &engine, CountingReporter &reporter, const QString &file,
                const QString &outFolder, int row)
{
    CvType job;
    job.FName = QFileInfo(file).fileName();
    job.FPath = file;
    // The save folder gets its trailing slash here, so it must be passed without one.
    job.FSavePath = outFolder + QLatin1Char('/');
    job.Findex = row;
    QElapsedTimer timer;
    timer.start();
    // The worker is a thread: its finished signal ends the wait below, and the job runs on that
    // thread.
    auto *worker = new ConverFile(job, engine, reporter);
    // A local event loop waits for the finished signal, so this thread keeps handling events while
    // the job runs; the measured time covers thread start through finish.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

// Seconds for one soffice --convert-to of the file; false in ok when no document came out.
double timedConvertTo(const QString &soffice, const QString &profile, const QString &file,
                      const QString &outFolder, bool &ok)
{
    // The document path soffice is expected to write: completeBaseName drops only the last suffix,
    // so page.v2.html in the folder out-theirs becomes out-theirs/page.v2.doc.
    const QString output =
        outFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".doc");
    // Removed first, so a document left by an earlier round can never count as this run's output.
    QFile::remove(output);
    QProcess process;
    process.setProgram(soffice);
    // The identity's marker points soffice at the given profile folder; the HTML (StarWriter)
    // import filter and the MS Word 97 export filter are named explicitly.
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"),
                          QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                          QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                          QString::fromUtf8(benchIdentity(profile).commandLineMarker()),
                          QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
                          QStringLiteral("doc:MS Word 97"), QStringLiteral("--outdir"), outFolder, file});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    // No time limit; a program that cannot start returns at once, and that failure shows only in
    // the missing document.
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The flag only ever goes from true to false, so one flag shared by all calls reports whether
    // any run gave no document.
    ok = ok && QFile::exists(output);
    return seconds;
}

int compare(const QString &folder, int rounds, const QString &soffice, const QStringList &files)
{
    const QString ourProfile = folder + QStringLiteral("/ours");
    const QString theirProfile = folder + QStringLiteral("/theirs");
    // Both profiles get one untimed start before timing begins; our engine object then serves
    // every job, while the object for the soffice profile exists only for that preparation.
    UnoWordEngine engine(benchIdentity(ourProfile));
    engine.obtain()->quit();
    UnoWordEngine(benchIdentity(theirProfile)).obtain()->quit();

    CountingReporter reporter;
    QDir().mkpath(folder + QStringLiteral("/out-ours"));
    QDir().mkpath(folder + QStringLiteral("/out-theirs"));
    std::vector<double> ours(files.size(), 0.0);
    std::vector<double> theirs(files.size(), 0.0);
    bool theirsOk = true;
    // Within each round every file is run through our engine and then through soffice, so both
    // sides meet the machine in the same state.
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < files.size(); ++i) {
            ours[i] += timedJob(engine, reporter, files.at(i), folder + QStringLiteral("/out-ours"), i);
            theirs[i] += timedConvertTo(soffice, theirProfile, files.at(i),
                                        folder + QStringLiteral("/out-theirs"), theirsOk);
        }
    }
    double ourTotal = 0;
    double theirTotal = 0;
    // The header uses the same field widths as the rows: file names left-aligned in 36 characters,
    // the two times right-aligned in 9 and 13.
    out() << QStringLiteral("%1 %2 %3\n")
                 .arg(QStringLiteral("file"), -36)
                 .arg(QStringLiteral("ours s"), 9)
                 .arg(QStringLiteral("convert-to s"), 13);
    for (int i = 0; i < files.size(); ++i) {
        out() << QStringLiteral("%1 %2 %3\n")
                     .arg(QFileInfo(files.at(i)).fileName(), -36)
                     .arg(ours[i] / rounds, 9, 'f', 3)
                     .arg(theirs[i] / rounds, 13, 'f', 3);
        // The totals add up per-file means, so the row for all files is the mean time of one pass
        // over the list.
        ourTotal += ours[i] / rounds;
        theirTotal += theirs[i] / rounds;
    }
    out() << QStringLiteral("%1 %2 %3\n")
                 .arg(QStringLiteral("all files"), -36)
                 .arg(ourTotal, 9, 'f', 3)
                 .arg(theirTotal, 13, 'f', 3);
    std::vector<double> ratios;
    for (int i = 0; i < files.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    // Sorted so the middle element is the median; with an even count the upper of the two middle
    // ratios is taken, for example index 2 of 0.8, 0.9, 1.1, 1.3 gives 1.1.
    std::sort(ratios.begin(), ratios.end());
    out() << QStringLiteral("ratio ours / convert-to: %1x over all files, median per file %2x (%3 rounds)\n")
                 .arg(ourTotal / theirTotal, 0, 'f', 2)
                 .arg(ratios.at(ratios.size() / 2), 0, 'f', 2)
                 .arg(rounds);
    for (const QString &failure : reporter.failures())
        std::fprintf(stderr, "ours: %s\n", qPrintable(failure));
    if (!theirsOk)
        std::fprintf(stderr, "convert-to: some files gave no document\n");
    out().flush();
    // Exit 0 needs one success per job, for example 12 for 3 rounds of 4 files, and a document
    // from every soffice run; anything else gives 1.
    return reporter.succeeded() == rounds * files.size() && theirsOk ? 0 : 1;
}

int bigPage(const QString &path, int megabytes)
{
    QFile file(path);
    // A page that cannot be created gives exit code 1 and no output.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The charset is declared because every block holds non-ASCII text.
    file.write("<html><head><meta charset=\"utf-8\"><title>Large page</title></head><body>\n");
    const QByteArray block =
        "<h2>Section</h2>\n<p>Ordinary text with <a href=\"http://example.invalid/a\">a link</a>, some "
        "<b>bold</b> and <i>italic</i> words. 中文文字也在这里，和英文混在一起。</p>\n"
        "<ul><li>first point</li><li>second point with <a href=\"#top\">an anchor link</a></li></ul>\n"
        "<table border=\"1\"><tr><td>cell one</td><td><a href=\"http://example.invalid/b\">cell "
        "link</a></td></tr>"
        "</table>\n";
    // A relative source, so the images folder must lie beside the written page.
    const QByteArray image = "<p><img src=\"images/red-square.png\" alt=\"picture\"></p>\n";
    // Megabytes are decimal here, and the product is formed in 64 bits: 3000 MB is 3,000,000,000
    // bytes, more than an int holds.
    const qint64 target = qint64(megabytes) * 1000 * 1000;
    // Writing stops once the file has reached the target, so the page ends at most one block, one
    // image line and the closing tags past it.
    for (int blocks = 0; file.size() < target; ++blocks) {
        file.write(block);
        // The counter starts at 0, so an image follows blocks 0, 20, 40 and so on: the first block
        // already has one.
        if (blocks % 20 == 0)
            file.write(image);
    }
    file.write("</body></html>\n");
    return 0;
}

} // namespace

// Each subcommand needs its exact argument count; compare needs at least one file after folder,
// rounds and soffice. A WordError from any engine step ends the run with 1, and anything unmatched
// prints the usage and returns 2.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    try {
        if (args.size() == 3 && args.at(0) == QLatin1String("starts"))
            return starts(args.at(1), args.at(2).toInt());
        if (args.size() >= 5 && args.at(0) == QLatin1String("compare"))
            return compare(args.at(1), args.at(2).toInt(), args.at(3), args.mid(4));
        if (args.size() == 3 && args.at(0) == QLatin1String("big-page"))
            return bigPage(args.at(1), args.at(2).toInt());
        if (args.size() == 2 && args.at(0) == QLatin1String("prepare")) {
            // One start and quit leaves the folder as a profile prepared the way the engine
            // prepares its own, ready for soffice runs in the scripts.
            UnoWordEngine(benchIdentity(args.at(1))).obtain()->quit();
            return 0;
        }
    } catch (const WordError &error) {
        std::fprintf(stderr, "engine_bench: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: engine_bench starts|compare|prepare|big-page ... (see the source)\n");
    return 2;
}
