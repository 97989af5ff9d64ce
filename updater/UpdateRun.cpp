// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateRun.h"

#include "online/HttpClient.h"
#include "online/UpdateServer.h"
#include "platform/CodePage.h"
#include "platform/SafeFile.h"
#include "platform/TrimLowCodes.h"
#include "platform/VersionRecord.h"
#include "updater/ReleaseVersion.h"
#include "updater/UpdateList.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdaterNames.h"

#include <QDir>
#include <QFileInfo>

using namespace std::chrono_literals;

namespace {

constexpr int ListAttempts = 5;
constexpr int FileAttempts = 3;
constexpr auto PauseAfterEntry = 300ms;
constexpr char ListUserAgent[] =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0;KX904/1.0.0.0.0)";
constexpr char ListAccept[] = "*.*";
constexpr char FileUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
constexpr char FileAccept[] = "text/html, */*";
constexpr char SignatureSuffix[] = ".sig";
// Per request, so that an endless or oversized answer cannot grow the updater's memory without limit.
constexpr qint64 MaxVersionSize = 64 * 1024;
constexpr qint64 MaxListSize = 1024 * 1024;
constexpr qint64 MaxSignatureSize = 1024;
constexpr qint64 MaxFileSize = qint64(512) * 1024 * 1024;
constexpr char NoVersion[] = "0.0.0.0";

void configureListClient(HttpClient &http, const UpdaterEnvironment &environment, UpdateRunHost &host)
{
    http.setFollowRedirects(true);
    http.setReadTimeout(environment.listReadTimeout);
    http.setUserAgent(QString::fromLatin1(ListUserAgent));
    http.setAccept(QString::fromLatin1(ListAccept));
    http.setIdleHandler([&host] { host.processEvents(); });
}

void configureFileClient(HttpClient &http, const UpdaterEnvironment &environment, UpdateRunHost &host)
{
    http.setFollowRedirects(true);
    http.setReadTimeout(environment.fileReadTimeout);
    http.setUserAgent(QString::fromLatin1(FileUserAgent));
    http.setAccept(QString::fromLatin1(FileAccept));
    http.setIdleHandler([&host] { host.processEvents(); });
}

// The version of the program the update replaces; a program without a version record (or none at all)
// counts as 0.0.0.0.
QString installedVersion(const QString &updaterDir, const QString &runFile)
{
    const QString name = trimLowCodes(runFile);
    if (!UpdaterNames::isAcceptedProgramName(name))
        return QString::fromLatin1(NoVersion);
    return readFileVersionText(updaterDir + name);
}

// The version of the release that the list belongs to: the server's version text, when the list carries
// the publisher's signature for that version and the release is newer than the program it replaces.
// Nothing otherwise, so that neither a foreign list nor an older signed release is installed.
std::optional<QString> verifiedReleaseVersion(const UpdaterEnvironment &environment,
                                              const QString &listAddress, const QByteArray &listBody,
                                              const QString &runFile, const QString &updaterDir,
                                              UpdateRunHost &host)
{
    const QByteArray publicKey = UpdateSignature::parsePublicKey(environment.publicKey);
    if (publicKey.isEmpty())
        return std::nullopt;
    HttpClient http;
    configureListClient(http, environment, host);
    http.setMaxBodySize(MaxSignatureSize);
    const HttpResult signature = http.get(listAddress + QLatin1String(SignatureSuffix), FileAttempts);
    if (!signature.completed)
        return std::nullopt;
    http.setMaxBodySize(MaxVersionSize);
    const HttpResult versionFile =
        http.get(UpdateServer::address(environment.server, UpdateServer::VersionFilePath), FileAttempts);
    if (!versionFile.completed)
        return std::nullopt;
    const QString version = trimLowCodes(CodePage::decode(versionFile.body, environment.codeSet));
    if (!UpdateSignature::verify(UpdateSignature::listMessage(version, listBody), signature.body,
                                 publicKey) ||
        !ReleaseVersion::isNewer(version, installedVersion(updaterDir, runFile)))
        return std::nullopt;
    return version;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// Replaces the target whole: the bytes go to a temporary file beside it, which is then renamed, and
// neither the target nor a folder on its way below the updater's folder may be a link. A replaced file
// keeps its permissions; the program the script will start must be executable even when it is new.
void writeWhole(const QString &updaterDir, const QString &name, const QByteArray &bytes,
                const QString &executablePath, bool isProgramToStart)
{
    const QString target = updaterDir + name;
    if (sameFile(target, executablePath))
        throw UpdateWriteError(
            QStringLiteral("Cannot create file \"%1\". The file is in use.").arg(target).toStdString());
    SafeFile::WriteOptions options;
    options.addedMode = isProgramToStart ? 0111 : 0;
    try {
        SafeFile::replace(updaterDir, name, bytes, options);
    } catch (const SafeFileError &error) {
        throw UpdateWriteError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(target, error.reason()).toStdString());
    }
}

} // namespace

std::optional<QString> runUpdate(const UpdaterEnvironment &environment, const QString &updaterDir,
                                 const QString &executablePath, UpdateRunHost &host)
{
    HttpClient listClient;
    configureListClient(listClient, environment, host);
    listClient.setMaxBodySize(MaxListSize);
    const QString listAddress = UpdateServer::address(environment.server, UpdateServer::ListPath);
    const HttpResult listResult = listClient.get(listAddress, ListAttempts);
    if (!listResult.completed) {
        host.showMessage(QString::fromUtf8(ListFailedMessage));
        return std::nullopt;
    }
    if (listResult.body.isEmpty())
        return std::nullopt;

    // No valid signature, no update: a list from anyone but the publisher, or of an older release, would
    // choose what is written into the program folder.
    const UpdateList list = parseUpdateList(listResult.body, environment.codeSet);
    const std::optional<QString> version =
        verifiedReleaseVersion(environment, listAddress, listResult.body, list.runFile, updaterDir, host);
    if (!version) {
        host.showMessage(QString::fromUtf8(ListFailedMessage));
        return std::nullopt;
    }
    const QByteArray publicKey = UpdateSignature::parsePublicKey(environment.publicKey);
    if (list.entries.isEmpty())
        return std::nullopt;

    host.setTotalProgressMaximum(static_cast<int>(list.entries.size()));
    HttpClient fileClient;
    configureFileClient(fileClient, environment, host);
    fileClient.setMaxBodySize(MaxFileSize);
    fileClient.setWorkHandlers([&host](qint64 maximum) { host.setFileProgressMaximum(maximum); },
                               [&host](qint64 count) { host.setFileProgress(count); });
    HttpClient signatureClient;
    configureFileClient(signatureClient, environment, host);
    signatureClient.setMaxBodySize(MaxSignatureSize);

    for (const QString &entryText : list.entries) {
        host.setFileProgress(0);
        const UpdateEntry entry = readUpdateEntry(entryText);
        if (!entry.name.isEmpty() && !entry.path.isEmpty() &&
            UpdaterNames::isAcceptableFileName(entry.name)) {
            const HttpResult file = fileClient.get(entry.path, FileAttempts);
            if (file.completed) {
                const HttpResult signature =
                    signatureClient.get(entry.path + QLatin1String(SignatureSuffix), FileAttempts);
                if (signature.completed &&
                    UpdateSignature::verify(UpdateSignature::fileMessage(*version, entry.name, file.body),
                                            signature.body, publicKey))
                    writeWhole(updaterDir, entry.name, file.body, executablePath,
                               entry.name == trimLowCodes(list.runFile));
            }
        }
        host.advanceTotalProgress();
        host.processEvents();
        environment.pause(PauseAfterEntry);
    }

    host.showMessage(QString::fromUtf8(CompletedMessage));
    return list.runFile;
}
