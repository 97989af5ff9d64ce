// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/RunView.h"

#include <QList>
#include <QStringList>

// A run front end that holds its inputs in fields and records everything the controller shows.
class RecordingRunView : public RunView
{
public:
    RunInputs inputs;
    bool follow = false;

    QStringList tips;
    QStringList plainMessages;
    QStringList errors;
    QStringList statusTexts;
    QList<int> focusedRows;
    QList<bool> runControlChanges;
    QList<bool> watchdogChanges;
    bool runControlsActive = false;
    bool watchdogActive = false;

    RunInputs runInputs() const override { return inputs; }
    bool followCurrentRow() const override { return follow; }
    void setRunControlsActive(bool running) override
    {
        runControlsActive = running;
        runControlChanges << running;
    }
    void setWatchdogActive(bool active) override
    {
        watchdogActive = active;
        watchdogChanges << active;
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void FocusListRow(int Index) override { focusedRows << Index; }
    void ShowTip(const QString &Msg) override
    {
        if (!Msg.isEmpty())
            tips << Msg;
    }
    void showPlainMessage(const QString &text) override { plainMessages << text; }
    void showError(const QString &text) override { errors << text; }

    // Every message box the controller asked for, in one list.
    QStringList boxes() const { return tips + plainMessages + errors; }
};
