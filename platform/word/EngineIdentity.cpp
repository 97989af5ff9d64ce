// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineIdentity.h"

#include "platform/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// 96 bits as 24 hex digits: unguessable, and short enough that the socket's whole path stays within the
// 108 bytes a local socket address holds.
constexpr int SecretBytes = 12;
constexpr char SecretFileName[] = "pipe-secret";
constexpr char OwnSocketName[] = "/engine";

QString randomSecret()
{
    QByteArray bytes(SecretBytes, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

bool isSecret(const QByteArray &text)
{
    if (text.size() != 2 * SecretBytes)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The root folder, made private: a folder of ours, reached without a link at its own name.
bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    return (status.st_mode & 0777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

// Reads the kept secret, or makes it when there is none yet; exclusively, so that of two programs
// starting at once both end up with the one that was written first.
QString keptSecret(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[2 * SecretBytes + 2] = {};
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            const QByteArray text = QByteArray(buffer, length > 0 ? length : 0).trimmed();
            return isSecret(text) ? QString::fromLatin1(text) : QString();
        }
        if (errno != ENOENT)
            return QString();
        const QString secret = randomSecret();
        try {
            const QFileInfo info(path);
            SafeFile::createNew(info.absolutePath(), info.fileName(), secret.toLatin1() + '\n', 0600);
            return secret;
        } catch (const SafeFileError &) {
            // Made by someone else meanwhile: read theirs.
        }
    }
    return QString();
}

} // namespace

EngineIdentity::EngineIdentity(const QString &pipeFolder, QString profileDir)
    : EngineIdentity(pipeFolder + QLatin1Char('-'), QString(), QLatin1String(OwnSocketName),
                     std::move(profileDir), QString())
{
    m_pipeName = pipeFolder + QLatin1String(OwnSocketName);
}

EngineIdentity::EngineIdentity(QString pipePrefix, QString secret, QString pipeSuffix, QString profileDir,
                               QString secretFile)
    : m_pipePrefix(std::move(pipePrefix)), m_pipeSuffix(std::move(pipeSuffix)),
      m_pipeName(m_pipePrefix + secret + m_pipeSuffix),
      m_profileDir(QDir::cleanPath(QDir(profileDir).absolutePath())), m_secretFile(std::move(secretFile))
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
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                         QStringLiteral("/quillmaker/") + key;
    const QString secretFile = root + QLatin1Char('/') + QLatin1String(SecretFileName);
    QString secret = makePrivateFolder(root) ? keptSecret(secretFile) : QString();
    if (secret.isEmpty())
        secret = randomSecret();
    return EngineIdentity(QStringLiteral("quillmaker-%1-%2-").arg(::getuid()).arg(key), secret,
                          QStringLiteral("-%1").arg(slot) + QLatin1String(OwnSocketName),
                          root + QStringLiteral("/slot-%1").arg(slot), secretFile);
}

EngineIdentity EngineIdentity::withFreshPipeName() const
{
    const QString secret = randomSecret();
    if (!m_secretFile.isEmpty()) {
        SafeFile::WriteOptions options;
        options.newFileMode = 0600;
        try {
            SafeFile::replaceFile(m_secretFile, secret.toLatin1() + '\n', options);
        } catch (const SafeFileError &) {
            // Then only this process knows the new name; a later one draws its own again.
        }
    }
    EngineIdentity fresh(*this);
    fresh.m_pipeName = m_pipePrefix + secret + m_pipeSuffix;
    return fresh;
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
