// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateRun.h"

#include "online/HttpClient.h"
#include "online/UpdateServer.h"
#include "platform/TrimLowCodes.h"
#include "updater/UpdateList.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdaterNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

void configureFileClient(HttpClient &http, const UpdaterEnvironment &environment, UpdateRunHost &host)
{
    http.setFollowRedirects(true);
    http.setReadTimeout(environment.fileReadTimeout);
    http.setUserAgent(QString::fromLatin1(FileUserAgent));
    http.setAccept(QString::fromLatin1(FileAccept));
    http.setIdleHandler([&host] { host.processEvents(); });
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// Replaces the target whole: the bytes go to a temporary file beside it, which is then renamed. A replaced
// file keeps its permissions; the program the script will start must be executable even when it is new.
void writeWhole(const QString &target, const QByteArray &bytes, const QString &executablePath,
                bool isProgramToStart)
{
    if (sameFile(target, executablePath))
        throw UpdateWriteError(
            QStringLiteral("Cannot create file \"%1\". The file is in use.").arg(target).toStdString());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UpdateWriteError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(target, file.errorString()).toStdString());
    if (isProgramToStart)
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace

std::optional<QString> runUpdate(const UpdaterEnvironment &environment, const QString &updaterDir,
                                 const QString &executablePath, UpdateRunHost &host)
{
    HttpClient listClient;
    listClient.setFollowRedirects(true);
    listClient.setReadTimeout(environment.listReadTimeout);
    listClient.setUserAgent(QString::fromLatin1(ListUserAgent));
    listClient.setAccept(QString::fromLatin1(ListAccept));
    listClient.setIdleHandler([&host] { host.processEvents(); });
    const HttpResult listResult =
        listClient.get(UpdateServer::address(environment.server, UpdateServer::ListPath), ListAttempts);
    if (!listResult.completed) {
        host.showMessage(QString::fromUtf8(ListFailedMessage));
        return std::nullopt;
    }
    if (listResult.body.isEmpty())
        return std::nullopt;

    const UpdateList list = parseUpdateList(listResult.body, environment.codeSet);
    if (list.entries.isEmpty())
        return std::nullopt;

    host.setTotalProgressMaximum(static_cast<int>(list.entries.size()));
    HttpClient fileClient;
    configureFileClient(fileClient, environment, host);
    fileClient.setWorkHandlers([&host](qint64 maximum) { host.setFileProgressMaximum(maximum); },
                               [&host](qint64 count) { host.setFileProgress(count); });
    HttpClient signatureClient;
    configureFileClient(signatureClient, environment, host);
    const QByteArray publicKey = UpdateSignature::parsePublicKey(environment.publicKey);

    for (const QString &entryText : list.entries) {
        host.setFileProgress(0);
        const UpdateEntry entry = readUpdateEntry(entryText);
        if (!entry.name.isEmpty() && !entry.path.isEmpty() &&
            UpdaterNames::isAcceptableFileName(entry.name)) {
            const HttpResult file = fileClient.get(entry.path, FileAttempts);
            if (file.completed && !publicKey.isEmpty()) {
                const HttpResult signature =
                    signatureClient.get(entry.path + QLatin1String(SignatureSuffix), FileAttempts);
                if (signature.completed && UpdateSignature::verify(file.body, signature.body, publicKey))
                    writeWhole(updaterDir + entry.name, file.body, executablePath,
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
