// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "run/SizeText.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// One row: a byte count and the size text expected from the chosen-file route and from the
// folder-entry route.
struct SizeCase
{
    const char *name;
    qint64 bytes;
    const char *chosenFile;
    const char *folderEntry;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(SizeTextTest, BothRoutes)
{
    const SizeCase &c = GetParam();
    // Sizes are kilobytes of 1000 bytes with two decimals, so 1536 bytes is 1.536, shown as
    // "1.54".
    EXPECT_EQ(SizeText::forChosenFile(c.bytes, QStringLiteral(".")), QString::fromLatin1(c.chosenFile));
    // At halves and for large values the folder-entry route can come out lower. 999995 bytes is
    // 999.995, shown as "999.99" here but "1000.00" by the chosen-file route, and 1234567890 gives
    // "1234567.88" against "1234567.89".
    EXPECT_EQ(SizeText::forFolderEntry(c.bytes, QStringLiteral(".")), QString::fromLatin1(c.folderEntry));
}

// 0.005 is a hair above a half in extended precision and a hair below it in single precision.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTextTest,
    ::testing::Values(SizeCase{"OneAndAHalfKilobytes", 1536, "1.54", "1.54"},
                      SizeCase{"ExactHalfRoundsUp", 125, "0.13", "0.13"},
                      SizeCase{"FiveBytesDifferByRoute", 5, "0.01", "0.00"},
                      SizeCase{"Empty", 0, "0.00", "0.00"}, SizeCase{"FourBytesRoundDown", 4, "0.00", "0.00"},
                      SizeCase{"CarryIntoWholePart", 999995, "1000.00", "999.99"},
                      SizeCase{"NoThousandsSeparator", 1234567890, "1234567.89", "1234567.88"}),
    CaseName());

TEST(SizeText, UsesTheGivenDecimalSeparator)
{
    // The given separator goes between the whole and fractional parts, so "," turns "1.54" into
    // "1,54".
    EXPECT_EQ(SizeText::forChosenFile(1536, QStringLiteral(",")), QStringLiteral("1,54"));
}

TEST(FileListFill, TrailingSeparatorRule)
{
    // A bare root already ends in a separator and is left as it is; a slash is added only when the
    // path lacks one.
    EXPECT_EQ(FileListFill::withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(FileListFill::withTrailingSeparator(QStringLiteral("/data")), QStringLiteral("/data/"));
    EXPECT_EQ(FileListFill::withTrailingSeparator(QStringLiteral("/data/")), QStringLiteral("/data/"));
}

// Writes `bytes` copies of 'x', giving a file of exactly that size for the size column.
void writeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray(bytes, 'x'));
}

// Collects the display text of one column, top to bottom.
QStringList column(const FileListModel &model, int which)
{
    QStringList values;
    for (int i = 0; i < model.rowCount(); ++i)
        values << model.index(i, which).data().toString();
    return values;
}

// Nested folders with every kind of name the listing rules care about, and a link back up.
class FolderTree : public ::testing::Test
{
protected:
    // The tree mixes .htm and .html files in any letter case with near misses: ".h", ".ht",
    // ".txt", no extension, and a name starting "~$". It also has a folder named "x.htm" with a
    // page inside and, made last, a link from sub/deeper back to the root, so a walk that followed
    // links would never end.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QStringLiteral("/tree");
        QDir(m_dir.path()).mkpath(QStringLiteral("tree/sub/deeper"));
        QDir(m_dir.path()).mkpath(QStringLiteral("tree/x.htm"));
        for (const auto &[name, size] : std::initializer_list<std::pair<const char *, qint64>>{
                 {"index.html", 1536},
                 {"Upper.HTM", 125},
                 {"Mixed.Html", 5},
                 {"header.h", 1},
                 {"short.ht", 1},
                 {"notes.txt", 1},
                 {"README", 1},
                 {"~$report.htm", 1},
                 {"a.htm.htm", 0},
                 {"sub/page.htm", 2000},
                 {"sub/deeper/last.html", 0},
                 {"x.htm/inside.html", 10},
             })
            writeFile(root + QLatin1Char('/') + QString::fromLatin1(name), size);
        ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/deeper/loop")));
    }

    QTemporaryDir m_dir;
    QString root;
};

TEST_F(FolderTree, ListsHtmlFilesOfTheWholeTreeOnce)
{
    FileListModel model;
    FileListFill::addFolderFiles(model, root, QStringLiteral("."));

    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const FileListRow &row = model.row(i);
        rows << QStringList{row.name, row.path.mid(root.size()), row.size, row.status()}.join(
            QLatin1Char('|'));
    }
    // Only .htm and .html files are listed, in any case. "~$report.htm" is left out, the folder
    // "x.htm" is entered but not listed, and the loop adds no second copy. Names lose a lowercase
    // extension ("a.htm.htm" becomes "a") but keep an upper or mixed case one. Sizes use the
    // folder-entry route (5 bytes gives "0.00"), and every status is "--".
    EXPECT_THAT(rows, ElementsAreArray({
                          "a|/a.htm.htm|0.00|--",
                          "index|/index.html|1.54|--",
                          "Mixed.Html|/Mixed.Html|0.00|--",
                          "last|/sub/deeper/last.html|0.00|--",
                          "page|/sub/page.htm|2.00|--",
                          "Upper.HTM|/Upper.HTM|0.13|--",
                          "inside|/x.htm/inside.html|0.01|--",
                      }));
    // Captions number the rows from 1 in the order they were added.
    EXPECT_THAT(column(model, FileListModel::CaptionColumn), ElementsAre("1", "2", "3", "4", "5", "6", "7"));
}

TEST_F(FolderTree, SubfolderRowsFollowEachOtherDepthFirst)
{
    FileListModel model;
    // The trailing slash must not change the paths, or the prefix checks below would find no rows
    // at all.
    FileListFill::addFolderFiles(model, root + QStringLiteral("/"), QStringLiteral("."));

    // The rows of a folder's subtree form one unbroken block.
    const QStringList paths = column(model, FileListModel::PathColumn);
    for (const QString &folder : {root + "/sub/", root + "/sub/deeper/", root + "/x.htm/"}) {
        QList<int> positions;
        for (int i = 0; i < paths.size(); ++i) {
            if (paths[i].startsWith(folder))
                positions << i;
        }
        ASSERT_FALSE(positions.isEmpty()) << folder.toStdString();
        // A block is unbroken when its span equals its count: positions 3 and 4 give 4 - 3 + 1 =
        // 2.
        EXPECT_EQ(positions.last() - positions.first() + 1, positions.size()) << folder.toStdString();
    }
}

TEST_F(FolderTree, ScanAppendsAndLeavesEarlierRows)
{
    FileListModel model;
    model.appendRow(QStringLiteral("kept"), QStringLiteral("/kept.html"), QStringLiteral("0.00"));
    // Spaces around the folder text are trimmed. The new rows go after "kept", and their captions
    // carry on from 2.
    FileListFill::addFolderFiles(model, QStringLiteral("  ") + root + QStringLiteral("/x.htm  "),
                                 QStringLiteral("."));
    EXPECT_THAT(column(model, FileListModel::NameColumn), ElementsAre("kept", "inside"));
    EXPECT_THAT(column(model, FileListModel::PathColumn),
                ElementsAre("/kept.html", root + "/x.htm/inside.html"));
    EXPECT_THAT(column(model, FileListModel::CaptionColumn), ElementsAre("1", "2"));
}

// On disk these come in hash order; in byte order Chapter1 would lead and chapter10 precede chapter2.
TEST(FileListFill, FolderEntriesComeInTheOrderAFileManagerShows)
{
    const QString folder = QStringLiteral(QM_TEST_DATA_DIR "/run/name-order");
    FileListModel model;
    FileListFill::addFolderFiles(model, folder, QStringLiteral("."));

    QStringList paths;
    for (const QString &path : column(model, FileListModel::PathColumn))
        paths << path.mid(folder.size());
    // Entries sort without regard to case, and numbers sort by value ("chapter2" before
    // "chapter10"). Folders and files interleave by name ("appendix" before "Chapter1", "figures"
    // before "glossary").
    EXPECT_THAT(paths, ElementsAre("/appendix/Index.html", "/appendix/notes.html", "/Chapter1.html",
                                   "/chapter2.html", "/chapter10.html", "/figures/fig2.html",
                                   "/figures/fig10.html", "/glossary.htm"));
}

TEST(FileListFill, MissingFolderAddsNothing)
{
    QTemporaryDir dir;
    FileListModel model;
    FileListFill::addFolderFiles(model, dir.path() + QStringLiteral("/absent"), QStringLiteral("."));
    // A folder that does not exist adds no rows and raises nothing.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(FileListFill, ChosenFileKeepsItsNameWhateverTheExtension)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(text, 5);
    FileListModel model;
    // A chosen file is added whatever its extension, keeping its full name. A file that no longer
    // exists still gets a row, sized "0.00", with the next caption.
    FileListFill::addChosenFile(model, text, QStringLiteral("."));
    FileListFill::addChosenFile(model, dir.filePath(QStringLiteral("gone.html")), QStringLiteral("."));

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.row(0).name, QStringLiteral("notes.txt"));
    EXPECT_EQ(model.row(0).path, text);
    // Five bytes by the chosen-file route round up to "0.01".
    EXPECT_EQ(model.row(0).size, QStringLiteral("0.01"));
    EXPECT_EQ(model.row(1).name, QStringLiteral("gone.html"));
    EXPECT_EQ(model.row(1).size, QStringLiteral("0.00"));
    EXPECT_EQ(model.row(1).caption, QStringLiteral("2"));
}

TEST(FileListModel, RemovingARowKeepsTheOtherCaptions)
{
    FileListModel model;
    for (const char *name : {"a", "b", "c"})
        model.appendRow(QString::fromLatin1(name), QString(), QStringLiteral("0.00"));
    // Captions are not renumbered on removal: "b" and "c" keep "2" and "3".
    model.removeRowAt(0);
    model.setOutcome(1, JobOutcome::Converted);
    // Row 7 does not exist, and the checks below show that the model gains no row and no other
    // status changes.
    model.setOutcome(7, JobOutcome::Failed);

    EXPECT_THAT(column(model, FileListModel::CaptionColumn), ElementsAre("2", "3"));
    EXPECT_THAT(column(model, FileListModel::StatusColumn), ElementsAre("--", "转换成功！"));
    // Cells are not editable, and header column 3 carries the size title.
    EXPECT_EQ(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("文件大小(K)"));
}

} // namespace
