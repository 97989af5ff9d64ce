// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/CheckForUpdate.h"

#include "online/HttpClient.h"
#include "online/TrimLowCodes.h"
#include "online/UpdateServer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int Attempts = 3;

QString fetchServerVersion(const UpdateCheckContext &context)
{
    HttpClient http;
    http.setFollowRedirects(true);
    http.setConnectTimeout(context.connectTimeout);
    http.setReadTimeout(context.readTimeout);
    http.setUserAgent(context.userAgent);
    const HttpResult result =
        http.get(UpdateServer::address(context.server, UpdateServer::VersionFilePath), Attempts);
    return CodePage::decode(result.body, context.codeSet);
}

// Replaces the file whole (temporary file beside it, then a rename), so a failed write never
// leaves a broken updater behind.
bool writeUpdater(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
}

} // namespace

UpdateCheckOutcome CheckForUpdate(const UpdateCheckContext &context)
{
    // The package manager updates an installed copy.
    if (context.server.isEmpty() || !context.mayWriteProgramFolder ||
        !context.mayWriteProgramFolder(context.programDir))
        return UpdateCheckOutcome::NoUpdate;
    // Every failure is silent and leaves the program running.
    QString text;
    try {
        text = fetchServerVersion(context);
    } catch (...) {
        return UpdateCheckOutcome::NoUpdate;
    }
    if (text.isEmpty() || trimLowCodes(text) == context.appVersion)
        return UpdateCheckOutcome::NoUpdate;

    // Without a way to ask, the user has not answered: the program goes on.
    if (!context.askYesNo)
        return UpdateCheckOutcome::NoUpdate;
    bool yes = false;
    try {
        yes = context.askYesNo(QString::fromUtf8(UpdateQuestionTitle), QString::fromUtf8(UpdateQuestionText));
    } catch (...) {
        return UpdateCheckOutcome::NoUpdate;
    }
    if (!yes) {
        context.exitProcess(0);
        return UpdateCheckOutcome::Declined;
    }

    const QString path = QDir(context.programDir).filePath(QString::fromLatin1(UpdaterFileName));
    try {
        const std::optional<QByteArray> bytes = context.updaterBytes ? context.updaterBytes() : std::nullopt;
        if (!bytes || !writeUpdater(path, *bytes) || !QFileInfo::exists(path))
            return UpdateCheckOutcome::HandOffFailed;
        context.startDetached(path);
    } catch (...) {
        return UpdateCheckOutcome::HandOffFailed;
    }
    if (context.beforeExit)
        context.beforeExit();
    context.exitProcess(0);
    return UpdateCheckOutcome::HandedOver;
}
