// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "tests/support/FakeEngineSlots.h"
#include "tests/support/RecordingRunView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A run without a window over fake engine slots: a temporary folder with the program folder app/ and
// the output folder out/, the file list, and a front end whose inputs name out/ and the default timeout.
class RunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        appDir = m_dir.path() + QStringLiteral("/app/");
        outDir = m_dir.path() + QStringLiteral("/out/");
        ASSERT_TRUE(QDir().mkpath(appDir));
        ASSERT_TRUE(QDir().mkpath(outDir));
        view.inputs.outputFolder = outDir;
        view.inputs.timeoutText = QStringLiteral("180");
    }

    // Writes a source under in/ of the temporary folder and returns its path.
    QString source(const QString &relativePath, const QByteArray &content)
    {
        const QString path = m_dir.path() + QStringLiteral("/in/") + relativePath;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    void addRow(const QString &path) { FileListFill::addChosenFile(model, path, QStringLiteral(".")); }

    QTemporaryDir m_dir;
    QString appDir;
    QString outDir;
    FileListModel model;
    FakeEngineSlots engineSlots;
    RecordingRunView view;
};
