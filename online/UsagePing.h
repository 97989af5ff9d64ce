// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "BuildSettings.h"

#include <QString>
#include <chrono>

// Where the ping goes. The defaults are the build's; StartupServices fills in the user agent.
struct UsagePingSettings
{
    // Host (and port) of the counter script. Empty: nothing is sent.
    QString scriptHost = QString::fromUtf8(BuildSettings::CounterScriptHost);
    // The program's site identifier at the counter. Empty: nothing is sent.
    QString siteId = QString::fromUtf8(BuildSettings::CounterSiteId);
    // Host (and port) of the core request. Empty: nothing is sent.
    QString coreHost = QString::fromUtf8(BuildSettings::CounterCoreHost);
    // Sent as the Referer of all three requests; empty sends no Referer.
    QString productPage = QString::fromUtf8(BuildSettings::ProductPage);
    QString userAgent;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds readTimeout{15000};
};

// The five values the ping takes out of the counter script, each the first group of the first
// match of its pattern (letter case ignored, "." matching line breaks), empty without a match.
struct UsagePingValues
{
    QString M;
    QString P;
    QString c;
    QString o;
    QString floor;
};

UsagePingValues extractUsagePingValues(const QString &script);

// Request 1: the counter script.
QString usagePingScriptAddress(const QString &scriptHost, const QString &siteId);
// Request 2: the visit beacon. M falls back to P and floor to "2147483648" here.
QString usagePingBeaconAddress(const UsagePingValues &values);
// Request 3: the core request.
QString usagePingCoreAddress(const QString &coreHost, const QString &c);

// Reports one visit: the script, then the beacon and the core request built from it, 3 attempts
// each. Every failure is silent and it never throws. StartupServices runs it at the window's first
// activation, before the update check, on a thread of its own that nobody waits for.
void SendUsagePing(const UsagePingSettings &settings);
