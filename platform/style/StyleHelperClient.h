// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/style/PageStyler.h"

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <sys/types.h>

// The styler in a helper program of ours (quillmaker-style), started on first use and kept running
// across pages, one request line and one answer line over a socket on its standard input and output.
// The helper and everything it starts form a process group of their own: a helper that fails, or whose
// caller stops waiting, is ended with its whole group, so no browser process is left behind.
class StyleHelperClient : public PageStyler
{
public:
    // The helper beside the running program, else the one the build put into its program folder.
    static QString defaultProgram();

    explicit StyleHelperClient(QString program = defaultProgram(), QStringList arguments = {},
                               std::chrono::milliseconds pollInterval = std::chrono::milliseconds(100));
    ~StyleHelperClient() override;
    StyleHelperClient(const StyleHelperClient &) = delete;
    StyleHelperClient &operator=(const StyleHelperClient &) = delete;

    void style(const QString &page, const QByteArray &charset, const QString &outputFile,
               const StillWanted &stillWanted) override;

    // The running helper's process id (also its group's), 0 when none runs.
    pid_t processId() const;

private:
    void start();
    // Ends the helper's process group and reaps the helper.
    void stop();
    QByteArray readLine(const StillWanted &stillWanted);

    const QString m_program;
    const QStringList m_arguments;
    const std::chrono::milliseconds m_pollInterval;
    std::mutex m_mutex;
    // Read without the lock, which a pending request holds.
    std::atomic<pid_t> m_pid{0};
    int m_socket = -1;
    QByteArray m_pending;
    // The helper's runtime folder when our environment names none (a service, CI). Ours, not the
    // helper's: the helper is ended by a kill, which would leave a folder of its own behind.
    std::unique_ptr<QTemporaryDir> m_runtimeDir;
};
