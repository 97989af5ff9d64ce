// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>
#include <utility>

EngineIdentity::EngineIdentity(QString pipeName, QString profileDir)
    : m_pipeName(std::move(pipeName)), m_profileDir(QDir::cleanPath(QDir(profileDir).absolutePath()))
{
}

EngineIdentity EngineIdentity::forProgramFolder(const QString &programDir, int slot)
{
    const QFileInfo info(programDir);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString key = QString::fromLatin1(digest);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return EngineIdentity(QStringLiteral("quillmaker-%1-%2-%3").arg(getuid()).arg(key).arg(slot),
                          cache + QStringLiteral("/quillmaker/%1/slot-%2").arg(key).arg(slot));
}

QString EngineIdentity::lockPath() const
{
    return m_profileDir + QStringLiteral(".lock");
}

QByteArray EngineIdentity::profileUrl() const
{
    return QUrl::fromLocalFile(m_profileDir).toEncoded();
}

QByteArray EngineIdentity::commandLineMarker() const
{
    return "-env:UserInstallation=" + profileUrl();
}
