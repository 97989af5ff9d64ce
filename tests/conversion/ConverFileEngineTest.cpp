// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/ConverFile.h"
#include "conversion/JobReporter.h"
#include "platform/ProcessList.h"
#include "platform/word/UnoWordEngine.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Bad input and faults through the worker and the real engine: every job ends with a clear status, a
// source is deleted only when its document was saved, and the next job on the same engine still works.

namespace {

const QByteArray DocSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

class StatusReporter : public JobReporter
{
public:
    void setRowOutcome(int, JobOutcome outcome) override { status = statusText(outcome); }
    void jobSucceeded(int) override
    {
        status = statusText(JobOutcome::Converted);
        ++successes;
    }
    void jobFailed(int) override
    {
        status = statusText(JobOutcome::Failed);
        ++failures;
    }

    QString status = statusText(JobOutcome::Running);
    int successes = 0;
    int failures = 0;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct BadInputCase
{
    const char *name;
    // Puts the source into the folder and answers its path.
    std::function<QString(const QString &folder)> makeSource;
    // The output folder given to the job, relative to the scratch folder; built by prepareOutput.
    std::function<QString(const QString &scratch)> prepareOutput;
    QString expectedStatus;
    bool documentSaved;
};

QString existingOutput(const QString &scratch)
{
    QDir(scratch).mkpath(QStringLiteral("out"));
    return scratch + QStringLiteral("/out/");
}

QString copyFixture(const QString &folder, const QString &fixture)
{
    const QString path = folder + QLatin1Char('/') + fixture;
    QFile::copy(htmlFixture(fixture), path);
    return path;
}

const BadInputCase BadInputCases[] = {
    {"EmptyFile",
     [](const QString &folder) {
         const QString path = folder + QStringLiteral("/empty.html");
         writeFile(path, {});
         return path;
     },
     existingOutput, QStringLiteral("转换成功！"), true},
    {"BinaryFileNamedHtml",
     [](const QString &folder) {
         QByteArray bytes;
         for (int i = 0; i < 64 * 1024; ++i)
             bytes.append(static_cast<char>((i * 7919 + i / 13) & 0xFF));
         const QString path = folder + QStringLiteral("/binary.html");
         writeFile(path, bytes);
         return path;
     },
     existingOutput, QStringLiteral("转换成功！"), true},
    {"PageWhoseImageIsMissing",
     [](const QString &folder) { return copyFixture(folder, QStringLiteral("missing-image.html")); },
     existingOutput, QStringLiteral("转换成功！"), true},
    {"OutputFolderMissing",
     [](const QString &folder) { return copyFixture(folder, QStringLiteral("page-body.html")); },
     [](const QString &scratch) { return scratch + QStringLiteral("/no-such-folder/"); },
     QStringLiteral("转换失败！"), false},
    {"OutputFolderIsAFile",
     [](const QString &folder) { return copyFixture(folder, QStringLiteral("page-body.html")); },
     [](const QString &scratch) {
         // Root may write anywhere, so a folder that cannot be written is one that is not a folder.
         writeFile(scratch + QStringLiteral("/not-a-folder"), "x");
         return scratch + QStringLiteral("/not-a-folder/");
     },
     QStringLiteral("转换失败！"), false},
};

class ConverFileWithEngine : public ::testing::TestWithParam<BadInputCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_sandbox = new EngineSandbox;
        s_engine = new UnoWordEngine(s_sandbox->identity());
    }
    static void TearDownTestSuite()
    {
        delete s_engine;
        s_engine = nullptr;
        delete s_sandbox;
        s_sandbox = nullptr;
    }

    // Runs one job to its end, serving the worker's reports on this (the main) thread.
    StatusReporter runJob(const QString &source, const QString &outputFolder, bool deleteSource)
    {
        CvType job;
        job.FName = QFileInfo(source).fileName();
        job.FPath = source;
        job.FSavePath = outputFolder;
        job.FDelFile = deleteSource;
        job.SSPath = m_scratch.path() + QLatin1Char('/');
        StatusReporter reporter;
        auto *worker = new ConverFile(job, *s_engine, reporter);
        QEventLoop loop;
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return reporter;
    }

    static bool engineRunning()
    {
        return ProcessList().isRunning(QStringLiteral("soffice.bin"),
                                       QString::fromUtf8(s_sandbox->identity().commandLineMarker()));
    }

    QTemporaryDir m_scratch;
    static EngineSandbox *s_sandbox;
    static UnoWordEngine *s_engine;
};

EngineSandbox *ConverFileWithEngine::s_sandbox = nullptr;
UnoWordEngine *ConverFileWithEngine::s_engine = nullptr;

TEST_P(ConverFileWithEngine, EndsClearlyAndTheNextJobWorks)
{
    const BadInputCase &c = GetParam();
    ASSERT_TRUE(m_scratch.isValid());
    const QString source = c.makeSource(m_scratch.path());
    ASSERT_TRUE(QFileInfo::exists(source));
    const QString output = c.prepareOutput(m_scratch.path());
    const QString document = output + QFileInfo(source).completeBaseName() + QStringLiteral(".doc");

    const StatusReporter bad = runJob(source, output, true);

    EXPECT_EQ(bad.status, c.expectedStatus);
    EXPECT_EQ(bad.successes + bad.failures, 1);
    if (c.documentSaved) {
        EXPECT_TRUE(readAll(document).startsWith(DocSignature));
        EXPECT_FALSE(QFileInfo::exists(source)) << "a saved job deletes its source when asked";
    } else {
        EXPECT_TRUE(QFileInfo::exists(source)) << "an unsaved job must never delete its source";
    }
    EXPECT_FALSE(engineRunning()) << "the job quits its engine";

    const QString next = copyFixture(m_scratch.path(), QStringLiteral("page-body.html"));
    const QString nextOutput = existingOutput(m_scratch.path());
    const StatusReporter good = runJob(next, nextOutput, false);
    EXPECT_EQ(good.status, QStringLiteral("转换成功！"));
    EXPECT_TRUE(readAll(nextOutput + QStringLiteral("page-body.doc")).startsWith(DocSignature));
    EXPECT_TRUE(QFileInfo::exists(next));
    EXPECT_FALSE(engineRunning());
}

INSTANTIATE_TEST_SUITE_P(BadInput, ConverFileWithEngine, ::testing::ValuesIn(BadInputCases), CaseName());

// Root reads every file through the capabilities that pass over file modes. As root they are taken out
// of this thread's effective set for the scope, so the job's worker thread, started meanwhile, inherits
// the reduced set and reads like any user; the main thread gets them back afterwards.
class WithoutModeOverride
{
public:
    WithoutModeOverride()
    {
        m_saved = capabilities();
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        setCapabilities(reduced);
    }
    ~WithoutModeOverride() { setCapabilities(m_saved.data()); }
    WithoutModeOverride(const WithoutModeOverride &) = delete;
    WithoutModeOverride &operator=(const WithoutModeOverride &) = delete;

private:
    static std::array<__user_cap_data_struct, 2> capabilities()
    {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        std::array<__user_cap_data_struct, 2> data = {};
        EXPECT_EQ(::syscall(SYS_capget, &header, data.data()), 0);
        return data;
    }
    static void setCapabilities(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        EXPECT_EQ(::syscall(SYS_capset, &header, data), 0);
    }

    std::array<__user_cap_data_struct, 2> m_saved = {};
};

TEST_F(ConverFileWithEngine, UnreadableSourceFailsAndIsKept)
{
    ASSERT_TRUE(m_scratch.isValid());
    const QString source = copyFixture(m_scratch.path(), QStringLiteral("page-body.html"));
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::WriteOwner));

    StatusReporter reporter;
    {
        const WithoutModeOverride readsLikeAnyUser;
        QFile probe(source);
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the source can still be read";
        reporter = runJob(source, existingOutput(m_scratch.path()), true);
    }

    EXPECT_EQ(reporter.status, QStringLiteral("转换失败！"));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_FALSE(engineRunning());
}

} // namespace
