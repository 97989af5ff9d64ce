// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <stdexcept>

// A settings file that cannot be read or written. message() keeps the path's characters intact;
// what() carries the same text in UTF-8.
class IniError : public std::runtime_error
{
public:
    explicit IniError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    // "Unable to write to <path>": the text the window shows in its error box.
    static IniError writeFailed(const QString &path)
    {
        return IniError(QStringLiteral("Unable to write to %1").arg(path));
    }
    static IniError readFailed(const QString &path)
    {
        return IniError(QStringLiteral("Unable to read %1").arg(path));
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
