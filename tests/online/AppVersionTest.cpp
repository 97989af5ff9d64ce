// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/AppVersion.h"

#include "online/BrowserUserAgent.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The build gave this test program file version 10.20.300.4000 and product version 1.1.0.0.
TEST(AppVersionTest, IsTheFileVersionOfTheRunningProgram)
{
    EXPECT_EQ(GetAppVersion(), QStringLiteral("10.20.300.4000"));
}

TEST(BrowserUserAgentTest, IsEmptyWithoutABrowserEngine)
{
    EXPECT_TRUE(GetBrowserUserAgent().isEmpty());
}

} // namespace
