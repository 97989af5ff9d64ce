// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/ConverFile.h"

#include "conversion/DocumentAside.h"
#include "conversion/JobReporter.h"
#include "conversion/OutputPath.h"
#include "platform/word/WordEngine.h"
#include "platform/word/WordError.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

const QString kSnippetFileName = QStringLiteral("ADSCode.html");
constexpr std::chrono::milliseconds kSettleBeforeSecondSave(100);

// An existing regular file, links followed; a folder does not count.
bool isExistingFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

ConverFile::ConverFile(const CvType &job, WordEngine &engine, JobReporter &reporter, QObject *parent)
    : QThread(parent), Cvs(job), m_engine(engine), m_reporter(reporter),
      m_pause([](std::chrono::milliseconds duration) { QThread::msleep(duration.count()); })
{
    // The thread posts finished to each receiver in turn, and the main thread may already be running
    // this one before the creator's handler is posted. Waiting for the thread's end first means the
    // whole emission is queued, so the deletion comes after the handler.
    connect(this, &QThread::finished, this, [this] {
        wait();
        deleteLater();
    });
}

void ConverFile::Terminate()
{
    m_terminated = true;
}

bool ConverFile::Terminated() const
{
    return m_terminated;
}

void ConverFile::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void ConverFile::run()
{
    // A failure that escapes the body ends the thread silently; finished (and the handler) still follow.
    try {
        Execute();
    } catch (...) {
    }
}

void ConverFile::Execute()
{
    if (m_terminated)
        return;
    if (Cvs.FName.isEmpty() || Cvs.FPath.isEmpty()) {
        XMsg(JobOutcome::BadParameter);
        return;
    }
    if (!isExistingFile(Cvs.FPath)) {
        XMsg(JobOutcome::MissingFile);
        return;
    }

    // The engine keeps one connection per thread; when none can be had the row keeps its text.
    std::unique_ptr<WordApplication> app = m_engine.obtain();
    if (!app)
        return;

    bool converted = false;
    try {
        const QString snippetPath = Cvs.SSPath + kSnippetFileName;
        app->setVisible(false);
        const std::unique_ptr<WordDocument> document = app->addDocument();
        app->insertFile(Cvs.FPath);
        const QString proposedPath = OutputPath::forListedName(Cvs.FSavePath, Cvs.FName, Cvs.FFormat);
        app->wholeStory();
        app->unlinkFields();
        const QString outputPath = claimOutputPath(proposedPath);
        DocumentAside aside(outputPath);
        document->saveAs(aside.path(), Cvs.FFormat);
        if (Cvs.FAddAds && !Cvs.FAdsStr.isEmpty()) {
            // The document saved above stands whatever happens here.
            try {
                insertSnippet(*app, *document, snippetPath, aside.path());
            } catch (...) {
            }
        }
        // The source goes only for a document this job's save really made and that now bears the final
        // name: an engine that claims a save it did not make, or an earlier document of that name, must
        // not cost the user the page.
        if (!aside.holdsSavedDocument(Cvs.FFormat))
            throw WordError("SaveAs reported success but no document was saved");
        aside.moveToFinalName();
        if (Cvs.FDelFile)
            QFile::remove(Cvs.FPath);
        postSuccess();
        converted = true;
    } catch (...) {
    }
    if (!converted)
        postFailure();

    // Quit also ends an engine the watchdog has already ended; that failure changes nothing.
    try {
        app->quit();
    } catch (...) {
    }
}

void ConverFile::insertSnippet(WordApplication &app, WordDocument &document, const QString &snippetPath,
                               const QString &savePath)
{
    // The file is looked for anew before each insertion; the paragraph marks are typed either way.
    if (Cvs.FAdsIn == 1) {
        app.setRange(0, 0);
        if (isExistingFile(snippetPath))
            app.insertFile(snippetPath);
        app.typeParagraph();
    }
    if (Cvs.FAdsTn == 1) {
        app.endKey(WordApplication::StoryUnit);
        app.typeParagraph();
        if (isExistingFile(snippetPath))
            app.insertFile(snippetPath);
        app.typeParagraph();
    }
    m_pause(kSettleBeforeSecondSave);
    document.saveAs(savePath, Cvs.FFormat);
}

void ConverFile::XMsg(JobOutcome outcome)
{
    Synchronize(
        [&reporter = m_reporter, row = Cvs.Findex, outcome] { reporter.setRowOutcome(row, outcome); });
}

void ConverFile::postSuccess()
{
    Synchronize([&reporter = m_reporter, row = Cvs.Findex] { reporter.jobSucceeded(row); });
}

void ConverFile::postFailure()
{
    Synchronize([&reporter = m_reporter, row = Cvs.Findex] { reporter.jobFailed(row); });
}

QString ConverFile::claimOutputPath(const QString &path)
{
    QString claimed;
    Synchronize([&reporter = m_reporter, &claimed, row = Cvs.Findex, path] {
        claimed = reporter.claimOutputPath(row, path);
    });
    return claimed;
}

void ConverFile::Synchronize(const std::function<void()> &action)
{
    {
        const std::lock_guard lock(m_handoff);
        m_pending = &action;
        m_pendingFailure = nullptr;
    }
    // This object lives on the main thread, so the call runs there while this thread waits for it.
    const bool ran = QMetaObject::invokeMethod(this, "runPending", Qt::BlockingQueuedConnection);
    const std::lock_guard lock(m_handoff);
    m_pending = nullptr;
    if (!ran)
        throw std::runtime_error("no main thread to report to");
    if (m_pendingFailure)
        std::rethrow_exception(std::exchange(m_pendingFailure, nullptr));
}

void ConverFile::runPending()
{
    // The blocking call already orders the two threads, but through futexes inside Qt that the thread
    // sanitizer cannot see; taking the hand-off lock states the same order in a form it checks.
    const std::lock_guard lock(m_handoff);
    // Nothing may escape into the main thread's event loop; the worker rethrows it instead.
    try {
        (*m_pending)();
    } catch (...) {
        m_pendingFailure = std::current_exception();
    }
}
