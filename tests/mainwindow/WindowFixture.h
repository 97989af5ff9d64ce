// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/FormEnvironment.h"
#include "mainwindow/TForm1.h"
#include "tests/mainwindow/RecordingDialogs.h"
#include "tests/mainwindow/RecordingShell.h"
#include "tests/support/FakeEngineSlots.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The main window over a temporary program folder and stand-ins for everything outside it: the
// fake engine of slot 0 with its recorded processes, dialogs answered in advance and a recording shell. The
// services of the first display start nothing and have no address; no link is set. A test changes
// env before its first form(); restart() stands for the next start of the program. Public, so that
// rows of a table can act on the window.
class WindowFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setAppDir(m_dir.path() + QStringLiteral("/"));
        env.engineSlots = &engineSlots;
        env.dialogs = &dialogs;
        env.shell = &shell;
        env.appVersion = [this] { return version; };
        env.browserUserAgent = [] { return QString(); };
        env.usagePing.scriptHost.clear();
        env.updateCheck.server.clear();
        env.startThread = [](const std::function<void()> &) {};
    }

    void setAppDir(const QString &appDir)
    {
        env.appDir = appDir;
        QDir().mkpath(appDir);
    }

    TForm1 &form()
    {
        if (!m_form)
            m_form = std::make_unique<TForm1>(env);
        return *m_form;
    }

    void restart()
    {
        m_form.reset();
        form();
    }

    template <typename T> T *child(const char *name)
    {
        T *widget = form().findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QTemporaryDir m_dir;
    FakeEngineSlots engineSlots; // the window claims slot 0
    FakeWordEngine &engine = engineSlots.engines[0];
    RecordingProcesses &processes = engineSlots.recorded[0];
    RecordingDialogs dialogs;
    RecordingShell shell;
    QString version = QStringLiteral("1.2.0.5");
    FormEnvironment env;
    std::unique_ptr<TForm1> m_form;
};
