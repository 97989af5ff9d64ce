// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/RunInputs.h"

#include <QString>

// What the run controller needs from the front end that shows a run (the main window or the
// batch command). Every call comes on the main thread.
class RunView
{
public:
    virtual ~RunView() = default;
    // Called when the start button passes its first checks: the run's inputs as the controls hold them.
    virtual RunInputs runInputs() const = 0;
    // Called before each row starts: whether "滚动显示" asks to bring that row into view.
    virtual bool followCurrentRow() const = 0;
    // Called with true when a run starts and false when it ends: add and start buttons, stop
    // button, multiple selection and the list's pop-up menu.
    virtual void setRunControlsActive(bool running) = 0;
    // Called with true after the first job has started and false when the run ends: the watchdog timer.
    virtual void setWatchdogActive(bool active) = 0;
    // Called with the run texts of status panel 0.
    virtual void setStatusText(const QString &text) = 0;
    // Called before a row starts when followCurrentRow() holds: select the row, scroll it into
    // view and give the list the focus. Failures are to be swallowed.
    virtual void FocusListRow(int Index) = 0;
    // Called when a start check fails: an information box titled "提示"; an empty text shows nothing.
    virtual void ShowTip(const QString &Msg) = 0;
    // Called when the engine cannot be reached: a plain box without icon.
    virtual void showPlainMessage(const QString &text) = 0;
    // Called with an error that ends the start button's handling, as the default error box would.
    virtual void showError(const QString &text) = 0;
};
