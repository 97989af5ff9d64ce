// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/WarmWordEngine.h"

#include "platform/word/WordError.h"

#include <utility>

namespace {

// Wraps one job's connection, and every call goes through live() to the real application until
// quit() lets go of it.
class WarmApplication : public WordApplication
{
public:
    WarmApplication(std::unique_ptr<WordApplication> application, std::shared_ptr<std::atomic_bool> quit)
        : m_application(std::move(application)), m_quit(std::move(quit))
    {
    }

    void setVisible(bool visible) override { live().setVisible(visible); }
    std::unique_ptr<WordDocument> addDocument() override { return live().addDocument(); }
    void insertFile(const QString &fileName) override { live().insertFile(fileName); }
    void wholeStory() override { live().wholeStory(); }
    void unlinkFields() override { live().unlinkFields(); }
    void setRange(int start, int end) override { live().setRange(start, end); }
    void endKey(int unit) override { live().endKey(unit); }
    void typeParagraph() override { live().typeParagraph(); }

    // A second quit() does nothing. After the first, any other call throws WordError from live().
    void quit() override
    {
        if (!m_application)
            return;
        // The shared flag is read at quit time, so a setQuitAfterJob() made after obtain() still
        // decides whether the engine ends. Otherwise only the connection is dropped.
        if (*m_quit)
            m_application->quit();
        m_application.reset();
    }

private:
    WordApplication &live()
    {
        if (!m_application)
            throw WordError("The office engine has quit");
        return *m_application;
    }

    std::unique_ptr<WordApplication> m_application;
    std::shared_ptr<std::atomic_bool> m_quit;
};

} // namespace

// A new slot starts with the flag false, so the engine stays warm until startJob() or
// setQuitAfterJob() says otherwise.
WarmWordEngine::WarmWordEngine(WordEngine &engine)
    : m_engine(engine), m_quitAfterJob(std::make_shared<std::atomic_bool>(false))
{
}

std::unique_ptr<WordApplication> WarmWordEngine::obtain()
{
    // This is set before asking the engine, so an obtain() that throws still counts as obtained.
    m_obtained = true;
    return std::make_unique<WarmApplication>(m_engine.obtain(), m_quitAfterJob);
}

void WarmWordEngine::startJob(bool quitAfterJob)
{
    // The flag is reset for each job, so obtainedDuringJob() speaks only of the job just started.
    m_obtained = false;
    *m_quitAfterJob = quitAfterJob;
}

void WarmWordEngine::setQuitAfterJob(bool quit)
{
    *m_quitAfterJob = quit;
}

bool WarmWordEngine::quitsAfterJob() const
{
    return *m_quitAfterJob;
}
