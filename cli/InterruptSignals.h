// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QObject>
#include <QSocketNotifier>

// SIGINT (Ctrl-C) and SIGTERM delivered as a Qt signal on the main thread: the handler only writes the
// signal's number into a pipe that the event loop watches. One instance at a time; the default
// handling comes back when it goes.
class InterruptSignals : public QObject
{
    Q_OBJECT

public:
    explicit InterruptSignals(QObject *parent = nullptr);
    ~InterruptSignals() override;

signals:
    void received(int signal);

private:
    void readPending();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
