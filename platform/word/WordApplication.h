// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordDocument.h"

#include <QString>
#include <memory>

// One connection to the office engine, with the automation operations a conversion job uses.
// Every call throws WordError on failure, also when the engine process was ended during the call.
// An instance is used only on the thread that obtained it.
class WordApplication
{
public:
    // Word's WdUnits value for the whole story, the one unit endKey takes.
    static constexpr int StoryUnit = 6;

    virtual ~WordApplication() = default;
    // Called first in a job: hides the engine's windows for the rest of the job.
    virtual void setVisible(bool visible) = 0;
    // Called once per job: adds an empty document and makes its selection the current one.
    virtual std::unique_ptr<WordDocument> addDocument() = 0;
    // Called to put an HTML file's content at the selection; the selection ends collapsed after it.
    virtual void insertFile(const QString &fileName) = 0;
    // Called before unlinkFields: selects the whole text of the document.
    virtual void wholeStory() = 0;
    // Called after wholeStory: every field of the selection becomes its shown text (Fields.Unlink).
    virtual void unlinkFields() = 0;
    // Called with (0, 0) to put the caret at the start of the document.
    virtual void setRange(int start, int end) = 0;
    // Called with StoryUnit to put the caret at the end of the document; any other unit fails.
    virtual void endKey(int unit) = 0;
    // Called to insert a paragraph break at the caret.
    virtual void typeParagraph() = 0;
    // Called last in a job: ends the engine instance.
    virtual void quit() = 0;
};
