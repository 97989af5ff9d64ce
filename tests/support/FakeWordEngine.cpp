// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/FakeWordEngine.h"

#include "platform/word/WordError.h"

#include <QFile>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The first bytes of a compound file and of a zip package, so that a saved fake document looks like a
// .doc or a .docx to a reader.
constexpr char kDocSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// Both signatures are written without their terminating zero byte, because saveAs passes sizeof
// minus one.
constexpr char kDocxSignature[] = "PK\x03\x04";

// One scripted behaviour for a named operation. Rules are kept in the order they were added, and
// enter() applies only the first one that matches.
struct Rule
{
    enum class Kind { Fail, BlockUntilProcessEnds, Delay };
    Kind kind = Kind::Fail;
    QString operation;
    // 0 matches every call; n matches only the n-th call of the operation, counted since
    // construction or the last reset().
    int nthCall = 0;
    pid_t pid = 0;
    std::chrono::milliseconds safetyBound{0}; // for Delay: the delay

    bool matches(const QString &op, int callNumber) const
    {
        return operation == op && (nthCall == 0 || nthCall == callNumber);
    }
};

// True when the process has ended (or never existed); false when safetyBound passed first.
bool waitForProcessEnd(pid_t pid, std::chrono::milliseconds safetyBound)
{
    // The raw call: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // pidfd_open fails with ESRCH when no such process exists, which counts as ended. Any other
    // failure returns false, so the blocked call goes on normally.
    if (fd < 0)
        return errno == ESRCH;
    pollfd entry{fd, POLLIN, 0};
    int rc;
    do {
        // The pidfd becomes readable once the process ends, so rc is 1 then and 0 on timeout. An
        // interrupted poll starts over with the full bound.
        rc = poll(&entry, 1, static_cast<int>(safetyBound.count()));
    } while (rc < 0 && errno == EINTR);
    close(fd);
    return rc > 0;
}

} // namespace

QString FakeWordCall::text() const
{
    return operation + QLatin1Char('(') + argument + QLatin1Char(')');
}

// Shared by the engine and every application and document it hands out, so calls on all of them
// land in one record, and scripting done after obtain() still applies.
struct FakeWordEngine::State
{
    mutable std::mutex mutex;
    std::vector<FakeWordCall> calls;
    std::map<QString, int> counts;
    std::vector<Rule> rules;
    bool failObtain = false;
    FakeWordEngine::FalseSave falseSave = FakeWordEngine::FalseSave::None;
    QString sourcePage;

    // Records the call, then applies the first rule that matches it.
    void enter(const QString &operation, const QString &argument = {})
    {
        // The rule is copied out so it can be acted on after the lock is released. Blocking or
        // sleeping under the mutex would stall calls on other threads and count(), which tests
        // poll while a call blocks.
        std::optional<Rule> rule;
        {
            std::lock_guard lock(mutex);
            calls.push_back({operation, argument, std::this_thread::get_id()});
            // Counted before matching, so the first call is number 1; for example, failAt(op, 2)
            // matches when this yields 2.
            const int callNumber = ++counts[operation];
            for (const Rule &candidate : rules) {
                if (candidate.matches(operation, callNumber)) {
                    rule = candidate;
                    break;
                }
            }
        }
        if (!rule)
            return;
        if (rule->kind == Rule::Kind::Fail)
            throw WordError("fake engine: " + operation.toStdString() + " failed");
        if (rule->kind == Rule::Kind::Delay) {
            std::this_thread::sleep_for(rule->safetyBound);
            return;
        }
        // True means the process ended or never existed, so the call throws like an engine killed
        // mid-call. False means the bound passed first, and the call returns normally.
        if (waitForProcessEnd(rule->pid, rule->safetyBound))
            throw WordError("fake engine: the engine process ended during " + operation.toStdString());
    }
};

namespace {

using State = FakeWordEngine::State;

class FakeDocument : public WordDocument
{
public:
    FakeDocument(std::shared_ptr<State> state, std::shared_ptr<QStringList> content)
        : m_state(std::move(state)), m_content(std::move(content))
    {
    }

    void saveAs(const QString &fileName, DocumentFormat format) override
    {
        // Recorded and rules applied first, so a scripted failure or block happens before any file
        // is touched.
        m_state->enter(QStringLiteral("saveAs"), fileName);
        FakeWordEngine::FalseSave falseSave;
        QString sourcePage;
        {
            // Both settings are read together under the lock, so a concurrent falseSaves() cannot
            // give this save one old value and one new one.
            std::lock_guard lock(m_state->mutex);
            falseSave = m_state->falseSave;
            sourcePage = m_state->sourcePage;
        }
        if (falseSave == FakeWordEngine::FalseSave::WritesNothing)
            return;
        if (falseSave == FakeWordEngine::FalseSave::WritesTheSourcePage) {
            // QFile::copy does not overwrite an existing file, so any old one is removed first.
            QFile::remove(fileName);
            if (!QFile::copy(sourcePage, fileName))
                throw WordError("fake engine: cannot copy " + sourcePage.toStdString());
            return;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw WordError("fake engine: cannot write " + fileName.toStdString());
        QByteArray bytes;
        // For WritesEmptyFile, bytes stays empty, so the truncated file is left with zero length.
        if (falseSave == FakeWordEngine::FalseSave::None) {
            bytes = format == DocumentFormat::Word2007 ? QByteArray(kDocxSignature, sizeof kDocxSignature - 1)
                                                       : QByteArray(kDocSignature, sizeof kDocSignature - 1);
            // For example, after insertFile(/in/a.html) a Word97 save writes the signature, a
            // newline, the line "insertFile /in/a.html" and a newline.
            bytes += '\n' + m_content->join(QLatin1Char('\n')).toUtf8() + '\n';
        }
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw WordError("fake engine: cannot write " + fileName.toStdString());
    }

private:
    std::shared_ptr<State> m_state;
    std::shared_ptr<QStringList> m_content;
};

class FakeApplication : public WordApplication
{
public:
    explicit FakeApplication(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    void setVisible(bool visible) override
    {
        m_state->enter(QStringLiteral("setVisible"),
                       visible ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // Each new document gets a fresh content list. Later insertFile and typeParagraph calls note
    // into it, while earlier documents keep their own lists.
    std::unique_ptr<WordDocument> addDocument() override
    {
        m_state->enter(QStringLiteral("addDocument"));
        m_content = std::make_shared<QStringList>();
        return std::make_unique<FakeDocument>(m_state, m_content);
    }

    void insertFile(const QString &fileName) override
    {
        m_state->enter(QStringLiteral("insertFile"), fileName);
        note(QStringLiteral("insertFile ") + fileName);
    }

    void wholeStory() override { m_state->enter(QStringLiteral("wholeStory")); }
    void unlinkFields() override { m_state->enter(QStringLiteral("unlinkFields")); }

    void setRange(int start, int end) override
    {
        m_state->enter(QStringLiteral("setRange"), QStringLiteral("%1,%2").arg(start).arg(end));
    }

    // Only the story unit, as the real engine.
    void endKey(int unit) override
    {
        // Recorded before the check, so a rejected call still appears in the record and the
        // counts.
        m_state->enter(QStringLiteral("endKey"), QString::number(unit));
        if (unit != StoryUnit)
            throw WordError("fake engine: endKey takes only the story unit");
    }

    void typeParagraph() override
    {
        m_state->enter(QStringLiteral("typeParagraph"));
        note(QStringLiteral("typeParagraph"));
    }

    void quit() override { m_state->enter(QStringLiteral("quit")); }

private:
    // What the current document holds, written into it when it is saved.
    void note(const QString &line)
    {
        // Before the first addDocument there is no list, and the note is dropped.
        if (m_content)
            m_content->append(line);
    }

    std::shared_ptr<State> m_state;
    std::shared_ptr<QStringList> m_content;
};

} // namespace

FakeWordEngine::FakeWordEngine() : m_state(std::make_shared<State>()) {}

FakeWordEngine::~FakeWordEngine() = default;

std::unique_ptr<WordApplication> FakeWordEngine::obtain()
{
    // Recorded and rules applied before the failObtain check, so a failing obtain still counts.
    m_state->enter(QStringLiteral("obtain"));
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->failObtain)
            throw WordError("fake engine: no engine can be reached");
    }
    return std::make_unique<FakeApplication>(m_state);
}

void FakeWordEngine::failObtain(bool fail)
{
    std::lock_guard lock(m_state->mutex);
    m_state->failObtain = fail;
}

void FakeWordEngine::failAt(const QString &operation, int nthCall)
{
    std::lock_guard lock(m_state->mutex);
    // Aggregate order: kind, operation, nthCall, pid, safetyBound.
    m_state->rules.push_back({Rule::Kind::Fail, operation, nthCall, 0, {}});
}

void FakeWordEngine::blockUntilProcessEnds(const QString &operation, pid_t pid, int nthCall,
                                           std::chrono::milliseconds safetyBound)
{
    std::lock_guard lock(m_state->mutex);
    m_state->rules.push_back({Rule::Kind::BlockUntilProcessEnds, operation, nthCall, pid, safetyBound});
}

void FakeWordEngine::delayAt(const QString &operation, std::chrono::milliseconds duration, int nthCall)
{
    std::lock_guard lock(m_state->mutex);
    // The delay is kept in safetyBound, which enter() sleeps for.
    m_state->rules.push_back({Rule::Kind::Delay, operation, nthCall, 0, duration});
}

void FakeWordEngine::falseSaves(FalseSave kind, QString sourcePage)
{
    std::lock_guard lock(m_state->mutex);
    m_state->falseSave = kind;
    m_state->sourcePage = std::move(sourcePage);
}

// Records and counts without applying any rule, so a recorded name shares the call numbering of an
// engine operation with the same name.
void FakeWordEngine::record(const QString &operation, const QString &argument)
{
    std::lock_guard lock(m_state->mutex);
    m_state->calls.push_back({operation, argument, std::this_thread::get_id()});
    ++m_state->counts[operation];
}

std::vector<FakeWordCall> FakeWordEngine::calls() const
{
    std::lock_guard lock(m_state->mutex);
    // A copy, so callers can iterate over it while other threads keep recording.
    return m_state->calls;
}

QStringList FakeWordEngine::callTexts() const
{
    QStringList texts;
    for (const FakeWordCall &call : calls())
        texts.append(call.text());
    return texts;
}

int FakeWordEngine::count(const QString &operation) const
{
    std::lock_guard lock(m_state->mutex);
    const auto it = m_state->counts.find(operation);
    return it == m_state->counts.end() ? 0 : it->second;
}

void FakeWordEngine::reset()
{
    std::lock_guard lock(m_state->mutex);
    m_state->calls.clear();
    // Counts restart, so nthCall numbering begins again at 1 after a reset.
    m_state->counts.clear();
    m_state->rules.clear();
    m_state->failObtain = false;
    m_state->falseSave = FalseSave::None;
}
