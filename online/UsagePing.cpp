// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/UsagePing.h"

#include "online/HttpClient.h"
#include "platform/RegexPattern.h"

namespace {

// Each of the three requests gets up to this many attempts.
constexpr int Attempts = 3;
// Used as the beacon's rnd value when the script holds no floor value.
constexpr char FloorFallback[] = "2147483648";
// The counter's script is a few kilobytes; anything near this is not it.
constexpr qint64 MaxScriptSize = 1024 * 1024;

// Compiles the pattern on every call, letters compared without case; a pattern that does not
// compile throws, which SendUsagePing catches.
QString firstGroup(const char *pattern, const QString &script)
{
    return RegexPattern(QString::fromLatin1(pattern), RegexPattern::Case::Insensitive).firstGroup(script);
}

// The script text: the completed body, or the part of a body that broke off on the last attempt.
QString fetchScript(HttpClient &http, const QString &address)
{
    const HttpResult result = http.get(address, Attempts);
    // A script that broke off may still hold the values, so its partial body is used; if neither
    // body has bytes the text is empty and the ping stops.
    return QString::fromUtf8(result.completed ? result.body : result.partialBody);
}

} // namespace

UsagePingValues extractUsagePingValues(const QString &script)
{
    UsagePingValues values;
    // The lazy group stops at the first `";`, so `this.M="a";this.P="b";` gives "a" for M, not the
    // text up to the last quote.
    values.M = firstGroup(R"re(this\.M="(.*?)";)re", script);
    values.P = firstGroup(R"re(this\.P="(.*?)";)re", script);
    // c and o take digits only; a quoted value with any other character leaves them empty.
    values.c = firstGroup(R"re(this\.c="(\d+)";)re", script);
    values.o = firstGroup(R"re(this\.o="(\d+)";)re", script);
    values.floor = firstGroup(R"re(Math\.floor\((\d+)\*)re", script);
    return values;
}

QString usagePingScriptAddress(const QString &scriptHost, const QString &siteId)
{
    return QStringLiteral("http://") + scriptHost + QStringLiteral("/stat.php?id=") + siteId +
           QStringLiteral("&web_id=") + siteId;
}

QString usagePingBeaconAddress(const UsagePingValues &values)
{
    // An empty M falls back to P; when both are empty the host part of the address stays empty.
    const QString host = values.M.isEmpty() ? values.P : values.M;
    const QString floor = values.floor.isEmpty() ? QString::fromLatin1(FloorFallback) : values.floor;
    // c is used both as the id and as the first part of cnzz_eid, which joins c and o with dashes.
    return QStringLiteral("http://") + host + QStringLiteral("/stat.htm?id=") + values.c +
           QStringLiteral("&r=&lg=zh-cn&ntime=none&cnzz_eid=") + values.c + QLatin1Char('-') + values.o +
           QStringLiteral("-&showp=1920x1080&t=&h=1&rnd=") + floor;
}

QString usagePingCoreAddress(const QString &coreHost, const QString &c)
{
    return QStringLiteral("http://") + coreHost + QStringLiteral("/core.php?web_id=") + c +
           QStringLiteral("&t=z");
}

void SendUsagePing(const UsagePingSettings &settings)
{
    // Without any one of these three nothing can be sent, so no request is made at all.
    if (settings.scriptHost.isEmpty() || settings.siteId.isEmpty() || settings.coreHost.isEmpty())
        return;
    try {
        HttpClient http;
        http.setFollowRedirects(true);
        http.setConnectTimeout(settings.connectTimeout);
        http.setReadTimeout(settings.readTimeout);
        http.setUserAgent(settings.userAgent);
        http.setReferer(settings.productPage);
        // Bounds every body of the three requests, not only the script's.
        http.setMaxBodySize(MaxScriptSize);

        const QString script =
            fetchScript(http, usagePingScriptAddress(settings.scriptHost, settings.siteId));
        if (script.isEmpty())
            return;
        const UsagePingValues values = extractUsagePingValues(script);
        // The beacon and the core request both need c, so without it neither is sent.
        if (values.c.isEmpty())
            return;
        // Results are ignored: the core request is sent even when every beacon attempt failed.
        http.get(usagePingBeaconAddress(values), Attempts);
        http.get(usagePingCoreAddress(settings.coreHost, values.c), Attempts);
    } catch (...) {
        // Nothing of the ping ever reaches the user.
    }
}
