// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/VersionRecord.h"

#include "tests/support/CaseName.h"
#include "tests/support/ReadAll.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row: a name for the test, the file to read and the version text expected from it.
struct VersionCase
{
    const char *name;
    const char *path;
    const char *expected;
};

// GoogleTest finds this printer by argument lookup, so a failing row is shown by its name only.
void PrintTo(const VersionCase &row, std::ostream *out)
{
    *out << row.name;
}

class VersionRecordTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionRecordTest, ReadsFileVersion)
{
    EXPECT_EQ(readFileVersionText(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().expected));
}

const VersionCase VersionCases[] = {
    {"ZeroPartsStay", QM_VERSION_FIXTURE_PLAIN, "1.1.0.0"},
    {"NoLeadingZerosAdded", QM_VERSION_FIXTURE_WIDE, "10.20.300.4000"},
    {"FileVersionNotProductVersion", QM_VERSION_FIXTURE_PRODUCT_DIFFERS, "2.3.4.5"},
    {"ShortVersionPadded", QM_VERSION_FIXTURE_SHORT, "3.4.0.0"},
    {"ProgramWithoutRecord", QM_VERSION_FIXTURE_NONE, "0.0.0.0"},
    {"TextFile", QM_TEST_DATA_DIR "/version/not-a-program.txt", "0.0.0.0"},
    {"EmptyFile", QM_TEST_DATA_DIR "/version/empty-file", "0.0.0.0"},
    {"MissingFile", QM_TEST_DATA_DIR "/version/no-such-program", "0.0.0.0"},
    {"Folder", QM_TEST_DATA_DIR "/version", "0.0.0.0"},
};

INSTANTIATE_TEST_SUITE_P(Programs, VersionRecordTest, ::testing::ValuesIn(VersionCases), CaseName());

TEST(VersionRecordFileTest, ProgramCutShortGivesZeros)
{
    const QByteArray program = readAll(QStringLiteral(QM_VERSION_FIXTURE_WIDE));
    QTemporaryDir dir;
    // Cut inside the section header table (at the end of the file), and right after the ELF header.
    for (const qsizetype length : {program.size() - 100, qsizetype(64), qsizetype(20)}) {
        // Each length gets its own file name, so no cut copy overwrites another.
        const QString path = dir.filePath(QStringLiteral("cut-%1").arg(length));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(program.left(length));
        file.close();
        // A truncated program must give zeros rather than fail; the failing length is printed with
        // the message.
        EXPECT_EQ(readFileVersionText(path), QStringLiteral("0.0.0.0")) << length;
    }
}

TEST(VersionRecordFileTest, StrippedProgramKeepsRecord)
{
    const QString strip = QStringLiteral(QM_STRIP_PROGRAM);
    // QM_STRIP_PROGRAM is empty when configuration found no strip tool, so the test is skipped
    // rather than failed.
    if (strip.isEmpty())
        GTEST_SKIP() << "no strip program found at configure time";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stripped"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_VERSION_FIXTURE_WIDE), path));
    ASSERT_EQ(QProcess::execute(strip, {QStringLiteral("--strip-all"), path}), 0);
    // The unchanged version after --strip-all shows the record is read from parts of the program
    // that stripping keeps.
    EXPECT_EQ(readFileVersionText(path), QStringLiteral("10.20.300.4000"));
}

} // namespace
