// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ConfigFile.h"

#include "settings/ConfigKeys.h"
#include "settings/IniError.h"
#include "settings/IniFile.h"
#include "tests/support/ReadAll.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture INI files live in the ini folder under the test data directory.
const QString DataDir = QStringLiteral(QM_TEST_DATA_DIR "/ini/");

// A program folder (with the trailing separator AppDir has) holding a copy of one fixture as Config.ini.
class ConfigFileTest : public ::testing::Test
{
protected:
    // Ends with a separator, as AppDir does. Config.ini is placed directly inside this folder.
    QString appDir() const { return m_dir.path() + u'/'; }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    void useFixture(const char *name)
    {
        ASSERT_TRUE(QFile::copy(DataDir + QString::fromUtf8(name), iniPath()));
        // QFile::copy keeps the fixture's permissions, which may be read-only. Setting owner read
        // and write lets SaveConfigValue rewrite the copy.
        QFile(iniPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // readConfigValues gives nullopt only when there is no file. load records that as a failure
    // and returns defaults so later checks still run.
    ConfigValues load() const
    {
        const std::optional<ConfigValues> values = readConfigValues(appDir());
        EXPECT_TRUE(values.has_value());
        return values.value_or(ConfigValues{});
    }

    QTemporaryDir m_dir;
};

TEST_F(ConfigFileTest, PathIsConfigIniInProgramFolder)
{
    EXPECT_EQ(configFilePath(QStringLiteral("/opt/quill/")), QStringLiteral("/opt/quill/Config.ini"));
    // The file name is joined with or without a trailing separator, and the result is the same
    // path.
    EXPECT_EQ(configFilePath(QStringLiteral("/opt/quill")), QStringLiteral("/opt/quill/Config.ini"));
}

TEST_F(ConfigFileTest, AbsentFileLoadsNothing)
{
    EXPECT_EQ(readConfigValues(appDir()), std::nullopt);
}

TEST_F(ConfigFileTest, LoadsEveryKey)
{
    useFixture("full-config.ini");
    const ConfigValues values = load();
    EXPECT_EQ(values.rFolder.value, QStringLiteral("/data/输出/"));
    EXPECT_EQ(values.timeOut.value, QStringLiteral("60"));
    EXPECT_EQ(values.ads.value, QStringLiteral("<b>广告</b>\n<i>第二行</i>"));
    EXPECT_TRUE(values.gdShow.value);
    EXPECT_TRUE(values.addCode.value);
    EXPECT_FALSE(values.a1.value);
    EXPECT_TRUE(values.a2.value);
    EXPECT_FALSE(values.delHtml.value);
    for (const bool present :
         {values.rFolder.present, values.timeOut.present, values.ads.present, values.gdShow.present,
          values.addCode.present, values.a1.present, values.a2.present, values.delHtml.present})
        EXPECT_TRUE(present);
}

// An empty TimeOut stays present and empty. The default 180 applies only to an absent key.
TEST_F(ConfigFileTest, EmptyTimeOutIsPresentAndEmpty)
{
    useFixture("empty-timeout.ini");
    const ConfigValues values = load();
    EXPECT_TRUE(values.timeOut.present);
    EXPECT_EQ(values.timeOut.value, QString());
    EXPECT_EQ(values.rFolder.value, QStringLiteral("/data/out"));
}

// An absent key reports present as false and holds its default: 180 for TimeOut, empty text for
// the others, and false for the check boxes.
TEST_F(ConfigFileTest, AbsentKeysGetTheirDefaults)
{
    useFixture("other-section-only.ini");
    const ConfigValues values = load();
    EXPECT_FALSE(values.rFolder.present);
    EXPECT_EQ(values.rFolder.value, QString());
    EXPECT_FALSE(values.timeOut.present);
    EXPECT_EQ(values.timeOut.value, QStringLiteral("180"));
    EXPECT_FALSE(values.ads.present);
    EXPECT_EQ(values.ads.value, QString());
    EXPECT_FALSE(values.gdShow.present);
    EXPECT_FALSE(values.gdShow.value);
    EXPECT_FALSE(values.addCode.present);
    EXPECT_FALSE(values.addCode.value);
}

TEST_F(ConfigFileTest, CheckBoxesFollowIntegerRule)
{
    // A check box is true when its text reads as a nonzero integer in any of the fixture's
    // notations. Text that is not a number, or is empty, counts as false.
    useFixture("checkbox-values.ini");
    const ConfigValues values = load();
    EXPECT_TRUE(values.gdShow.value);   // 0x1
    EXPECT_TRUE(values.addCode.value);  // $1
    EXPECT_TRUE(values.a1.value);       // -1
    EXPECT_FALSE(values.a2.value);      // yes
    EXPECT_TRUE(values.a2.present);     // unreadable, yet present
    EXPECT_FALSE(values.delHtml.value); // empty
}

TEST_F(ConfigFileTest, HandWrittenAdsWithBackslashesReadsUnchanged)
{
    // Backslashes in hand-written ADS are not escape sequences on reading, including one at the
    // very end.
    useFixture("ads-hand-written-backslash.ini");
    EXPECT_EQ(load().ads.value, QStringLiteral("<img src=\"C:\\temp\\ad.png\"> \\d+ trailing\\"));
}

TEST_F(ConfigFileTest, UnreadableFileThrows)
{
    // A folder named Config.ini makes the read throw IniError, which differs from an absent file's
    // nullopt.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
    EXPECT_THROW(readConfigValues(appDir()), IniError);
}

TEST_F(ConfigFileTest, FirstWriteCreatesFileWithOneKey)
{
    // The first save creates the file with the section line and only this key. An empty value
    // still marks the key present.
    SaveConfigValue(appDir(), ConfigKeys::RFolder, QString());
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Config]\nRFolder=\n"));
    const ConfigValues values = load();
    EXPECT_TRUE(values.rFolder.present);
    EXPECT_FALSE(values.timeOut.present);
}

TEST_F(ConfigFileTest, EmptyKeyWritesNothing)
{
    // An empty key is ignored before the file is touched, so no file is created.
    SaveConfigValue(appDir(), QString(), QStringLiteral("value"));
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(ConfigFileTest, TextIsStoredTrimmed)
{
    // Leading and trailing whitespace, including line breaks, is trimmed before storing. Keys
    // appear in the order they were first saved.
    SaveConfigValue(appDir(), ConfigKeys::TimeOut, QStringLiteral(" \t60\r\n"));
    SaveConfigValue(appDir(), ConfigKeys::ADS, QStringLiteral("\r\n\r\n  <p>ad</p>\r\n  \r\n"));
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Config]\nTimeOut=60\nADS=<p>ad</p>\n"));
}

TEST_F(ConfigFileTest, ChineseAndMultiLineAdsRoundTrip)
{
    const QString folder = QStringLiteral("/home/用户/转换 结果/");
    // Carriage returns, line feeds and a literal backslash-n all survive the round trip. Each
    // value still takes exactly one line in the file.
    const QString ads = QStringLiteral("<div>欢迎\r\n<a href=\"x\">点击</a>\n\n</div>\\n\\");
    SaveConfigValue(appDir(), ConfigKeys::RFolder, folder);
    SaveConfigValue(appDir(), ConfigKeys::ADS, ads);
    SaveConfigValue(appDir(), ConfigKeys::GDShow, QStringLiteral("1"));

    const ConfigValues values = load();
    EXPECT_EQ(values.rFolder.value, folder);
    EXPECT_EQ(values.ads.value, ads);
    EXPECT_TRUE(values.gdShow.value);
    EXPECT_EQ(readAll(iniPath()).count('\n'), 4) << "one line per key plus the section";
}

TEST_F(ConfigFileTest, AdsCannotInjectKeysOrSections)
{
    useFixture("full-config.ini");
    // Each text holds line breaks that look like sections or key lines. All of it must come back
    // as ADS while the other keys keep their fixture values.
    for (const QString &attack :
         {QStringLiteral("x\n[Other]\nRFolder=/evil"),
          QStringLiteral("x\r[Config]\rRFolder=/evil\rTimeOut=0"), QStringLiteral("x\\\nRFolder=/evil"),
          QStringLiteral("x\r\nGDShow=0\r\n\r\nA2=0")}) {
        SaveConfigValue(appDir(), ConfigKeys::ADS, attack);
        const ConfigValues values = load();
        EXPECT_EQ(values.ads.value, attack);
        EXPECT_EQ(values.rFolder.value, QStringLiteral("/data/输出/"));
        EXPECT_EQ(values.timeOut.value, QStringLiteral("60"));
        EXPECT_TRUE(values.gdShow.value);
        EXPECT_TRUE(values.a2.value);
        // No section named Other may appear after the save.
        EXPECT_EQ(IniFile(iniPath()).value(QStringLiteral("Other"), ConfigKeys::RFolder), std::nullopt);
        EXPECT_EQ(readAll(iniPath()).count('\n'), 9) << "the file keeps its nine lines";
    }
}

TEST_F(ConfigFileTest, LongAdsIsReadBackCutTo2047Characters)
{
    // 1000 line breaks: the stored form is far longer than 2047, the text itself only just.
    const QString ads = QStringLiteral("广\n").repeated(1000) + QString(100, u'x');
    SaveConfigValue(appDir(), ConfigKeys::ADS, ads);
    EXPECT_EQ(load().ads.value, ads.left(2047));
}

TEST_F(ConfigFileTest, UnwritableFolderReportsThePath)
{
    // A plain file stands where the program folder should be, so the INI file cannot be created in
    // it.
    const QString blocker = m_dir.filePath(QStringLiteral("程序"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString appDir = blocker + u'/';

    try {
        SaveConfigValue(appDir, ConfigKeys::GDShow, QStringLiteral("1"));
        FAIL() << "the write reported success";
    } catch (const IniError &error) {
        // The message names the full Config.ini path, as configFilePath builds it.
        EXPECT_EQ(error.message(), QStringLiteral("Unable to write to ") + configFilePath(appDir));
    }
}

} // namespace
