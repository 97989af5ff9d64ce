// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/CheckForUpdate.h"

#include "online/HttpClient.h"
#include "online/UpdateServer.h"
#include "platform/SafeFile.h"
#include "platform/TrimLowCodes.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int Attempts = 3;
// The version file holds one short line.
constexpr qint64 MaxVersionFileSize = 64 * 1024;

QString fetchServerVersion(const UpdateCheckContext &context)
{
    HttpClient http;
    http.setFollowRedirects(true);
    http.setConnectTimeout(context.connectTimeout);
    http.setReadTimeout(context.readTimeout);
    http.setUserAgent(context.userAgent);
    http.setMaxBodySize(MaxVersionFileSize);
    const HttpResult result =
        http.get(UpdateServer::address(context.server, UpdateServer::VersionFilePath), Attempts);
    return CodePage::decode(result.body, context.codeSet);
}

// Replaces the file whole (temporary file beside it, then a rename), so a failed write never
// leaves a broken updater behind, and a link planted at its name is replaced, never followed.
bool writeUpdater(const QString &programDir, const QByteArray &bytes)
{
    SafeFile::WriteOptions options;
    options.newFileMode = 0755;
    options.addedMode = 0555;
    try {
        SafeFile::replace(programDir, QString::fromLatin1(UpdaterFileName), bytes, options);
    } catch (const SafeFileError &) {
        return false;
    }
    return true;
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
        if (!bytes || !writeUpdater(context.programDir, *bytes) || !QFileInfo::exists(path))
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
