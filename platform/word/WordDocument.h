// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>

// A document added to the engine by WordApplication::addDocument. Used on the creating thread only.
class WordDocument
{
public:
    virtual ~WordDocument() = default;
    // Called after the content is in place: writes the document in the format to the full path, replacing it.
    virtual void saveAs(const QString &fileName, DocumentFormat format) = 0;
};
