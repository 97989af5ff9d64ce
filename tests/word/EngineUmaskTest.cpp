// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The engine runs with the user's umask: what it creates in shared places (the office's own shared cache
// under /var/spool on its first start as root) must stay usable by every other user, and the documents
// it saves are as open as the user's other files. Its pipe stays private through its folder instead.
#include "platform/word/EngineProcess.h"
#include "platform/word/PipeSocket.h"
#include "platform/word/UnoWordEngine.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/EngineSandbox.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The umask as /proc/<pid>/status shows it; -1 when it cannot be read.
int umaskOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Umask:\\s*([0-7]+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(status.readAll()));
    bool ok = false;
    const int mask = match.captured(1).toInt(&ok, 8);
    return ok ? mask : -1;
}

int modeOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Sets this process's umask for the scope (the engine inherits it when it starts).
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t m_previous;
};

struct UmaskCase
{
    const char *name;
    mode_t umask;
    int documentMode;
};

void PrintTo(const UmaskCase &row, std::ostream *os)
{
    *os << row.name;
}

class EngineUmaskTest : public ::testing::TestWithParam<UmaskCase>
{
};

TEST_P(EngineUmaskTest, TheEngineRunsWithOursAndItsDocumentsFollowIt)
{
    const UmaskScope scope(GetParam().umask);
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    std::unique_ptr<WordApplication> app = engine.obtain();
    const QList<pid_t> pids = EngineProcess::find(sandbox.identity());
    ASSERT_EQ(pids.size(), 1);
    EXPECT_EQ(umaskOf(pids.first()), umaskOf(::getpid()));
    EXPECT_EQ(umaskOf(pids.first()), int(GetParam().umask));

    const QString pipe = sandbox.identity().pipeName();
    EXPECT_EQ(PipeSocket::check(pipe), PipeSocket::State::Ours);
    EXPECT_EQ(modeOf(PipeSocket::folder(pipe)), 0700);

    std::unique_ptr<WordDocument> document = app->addDocument();
    app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    const QString saved = sandbox.outputPath(QStringLiteral("mode.doc"));
    document->saveAs(saved, DocumentFormat::Word97);
    EXPECT_EQ(modeOf(saved), GetParam().documentMode);
    app->quit();
}

INSTANTIATE_TEST_SUITE_P(Masks, EngineUmaskTest,
                         ::testing::Values(UmaskCase{"Shared022", 022, 0644},
                                           UmaskCase{"Private077", 077, 0600}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
