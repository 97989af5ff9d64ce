// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateRun.h"

#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/updater/TestSigningKey.h"
#include "updater/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Server paths below the base address: the list, its detached signature, and the version file
// naming the release the list was signed for.
constexpr char ListPath[] = "/quillmaker/UpdateList.ini";
constexpr char ListSignaturePath[] = "/quillmaker/UpdateList.ini.sig";
constexpr char VersionPath[] = "/quillmaker/LastVer.ini";

// Records what the run shows instead of showing it.
class RecordingHost : public UpdateRunHost
{
public:
    // Each call is recorded in order, so tests can check the announced maxima and the positions
    // reached.
    void setFileProgressMaximum(qint64 maximum) override { fileMaxima.push_back(maximum); }
    void setFileProgress(qint64 position) override { filePositions.push_back(position); }
    void setTotalProgressMaximum(int maximum) override { totalMaxima.push_back(maximum); }
    void advanceTotalProgress() override { ++totalAdvances; }
    // Only counted. The run calls it while it works, and nothing here processes events.
    void processEvents() override { ++eventRounds; }
    void showMessage(const QString &text) override { messages.append(text); }

    std::vector<qint64> fileMaxima;
    std::vector<qint64> filePositions;
    std::vector<int> totalMaxima;
    int totalAdvances = 0;
    int eventRounds = 0;
    QStringList messages;
};

// Permission bits including setuid, setgid and sticky (07777), or -1 when stat fails.
int unixMode(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

class UpdateRunTest : public ::testing::Test
{
public:
    // The short read timeouts make stalled replies end quickly. The pause function records each
    // duration instead of sleeping, so tests check the pauses without waiting for them.
    UpdateRunTest()
    {
        // The updater's folder is the temporary folder itself, so folderEntries() lists exactly
        // what the run left.
        updaterDir = folder.path() + QLatin1Char('/');
        executablePath = updaterDir + QStringLiteral("Update");
        environment.server = server.baseUrl();
        // The fixture's own fresh key, which every served signature is made with unless a case
        // uses another.
        environment.publicKey = key.publicKeyHex();
        environment.codeSet = "UTF-8";
        environment.listReadTimeout = 300ms;
        environment.fileReadTimeout = 300ms;
        environment.pause = [this](std::chrono::milliseconds duration) { pauses.push_back(duration); };
    }

    // The publisher's signature of a file listed as listName in the release `version`.
    std::string fileSignature(const std::string &listName, const QByteArray &bytes,
                              const TestSigningKey &signer) const
    {
        // The signed message binds the release version and the file's list name together with its
        // bytes.
        return signer.sign(UpdateSignature::fileMessage(version, QString::fromStdString(listName), bytes))
            .toStdString();
    }

    // Serves `bytes` at /files/<name> with a valid signature beside it for the list name listName
    // (empty: the same name).
    std::string serveSigned(const std::string &name, const QByteArray &bytes,
                            const std::string &listName = {})
    {
        // Every file is served under /files/. The returned absolute address goes into a list
        // entry.
        const std::string path = "/files/" + name;
        server.setReply(path, ScriptedReply::ok(bytes.toStdString()));
        server.setReply(path + ".sig",
                        ScriptedReply::ok(fileSignature(listName.empty() ? name : listName, bytes, key)));
        return server.url(path).toStdString();
    }

    // The list, its signature for the release `version`, and the version file.
    void serveList(const std::string &text)
    {
        // Serves the list, its signature over exactly this text and the current version, and the
        // version file.
        server.setReply(ListPath, ScriptedReply::ok(text));
        signList(text);
    }

    // Signs text without serving it, for cases that script the list's replies themselves.
    void signList(const std::string &text)
    {
        server.setReply(
            ListSignaturePath,
            ScriptedReply::ok(key.sign(UpdateSignature::listMessage(version, QByteArray::fromStdString(text)))
                                  .toStdString()));
        // The version file ends with CRLF, and the valid cases show the run accepts this.
        server.setReply(VersionPath, ScriptedReply::ok(version.toStdString() + "\r\n"));
    }

    // nullopt when no usable list was obtained. Otherwise it is the list's program name as
    // written, which may be empty.
    std::optional<QString> run() { return runUpdate(environment, updaterDir, executablePath, host); }

    // "<missing>" can be told apart from any content, empty content included.
    QByteArray written(const QString &name) const
    {
        QFile file(updaterDir + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Hidden entries included and sorted by name, so a leftover partial or temporary file would
    // show.
    QStringList folderEntries() const
    {
        return QDir(folder.path())
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
    }

    // One list element in the format parseUpdateList reads, ending with CRLF.
    static std::string entry(const std::string &name, const std::string &address)
    {
        return "[file name=\"" + name + "\" path=\"" + address + "\"][/file]\r\n";
    }

    LoopbackHttpServer server;
    TestSigningKey key;
    QTemporaryDir folder;
    QString updaterDir;
    QString executablePath;
    UpdaterEnvironment environment;
    RecordingHost host;
    std::vector<std::chrono::milliseconds> pauses;
    // The release every signature and the version file name. A test that changes it must do so
    // before serving.
    QString version = QStringLiteral("2.0.0.0");
    // The list as served, for cases that change it.
    std::string listText;
};

TEST_F(UpdateRunTest, DownloadsEveryEntryAndHandsOverTheProgramName)
{
    // 150000 bytes, so the program arrives in several progress steps.
    const QByteArray program(150000, 'p');
    const QByteArray readme = "read me";
    serveList("[RunFile name=\" Quillmaker \"][/RunFile]\r\n" +
              entry("Quillmaker", serveSigned("Quillmaker", program)) +
              entry("readme.txt", serveSigned("readme.txt", readme)));

    // The name is handed over untrimmed. Trimming happens when SelfRemovalScript builds the start
    // line.
    EXPECT_EQ(run(), QStringLiteral(" Quillmaker "));
    EXPECT_EQ(written(QStringLiteral("Quillmaker")), program);
    EXPECT_EQ(written(QStringLiteral("readme.txt")), readme);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Quillmaker"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("程序更新完成！请重新启动程序！")});
    // The total bar's maximum is the number of entries, and it advances once per entry.
    EXPECT_EQ(host.totalMaxima, std::vector<int>{2});
    EXPECT_EQ(host.totalAdvances, 2);
    // One recorded pause of 300 ms for each entry.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{300ms, 300ms}));
    // pb1 counts each file's own bytes and reaches the announced length with the last byte.
    EXPECT_EQ(host.fileMaxima, (std::vector<qint64>{150000, 7}));
    // Each file's bar starts at 0, so the last value is the last file's full length (7).
    EXPECT_EQ(host.filePositions.front(), 0);
    EXPECT_EQ(host.filePositions.back(), 7);
    EXPECT_NE(std::find(host.filePositions.begin(), host.filePositions.end(), 150000),
              host.filePositions.end());
}

TEST_F(UpdateRunTest, NewProgramToStartIsExecutableOtherNewFilesAreNot)
{
    serveList("[RunFile name=\"Quillmaker\"][/RunFile]\r\n" +
              entry("Quillmaker", serveSigned("Quillmaker", "P")) +
              entry("readme.txt", serveSigned("readme.txt", "R")));

    run();

    // All three execute bits are set on the program the list names as RunFile.
    EXPECT_EQ(unixMode(updaterDir + QStringLiteral("Quillmaker")) & 0111, 0111);
    // Other new files get no execute bit at all.
    EXPECT_EQ(unixMode(updaterDir + QStringLiteral("readme.txt")) & 0111, 0);
}

// The run makes exactly five requests, in this order: list, list signature, version, file, file
// signature.
TEST_F(UpdateRunTest, RequestsCarryTheirClientsHeaders)
{
    serveList(entry("a", serveSigned("a", "A")));
    run();
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    const std::string paths[] = {ListPath, ListSignaturePath, VersionPath, "/files/a", "/files/a.sig"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(requests[i].path, paths[i]);
    for (size_t i = 0; i < 3; ++i) {
        // The three list-phase requests share one User-Agent and Accept pair.
        EXPECT_EQ(requests[i].header("User-Agent"),
                  "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0;KX904/1.0.0.0.0)");
        EXPECT_EQ(requests[i].header("Accept"), "*.*");
    }
    // The file download sends a different pair. The signature request's headers are not checked.
    EXPECT_EQ(requests[3].header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(requests[3].header("Accept"), "text/html, */*");
}

// One way the list download goes and what the run should then do.
struct ListFetchCase
{
    const char *name;
    // Served in turn. The cases show that the last reply keeps being served after the others are
    // used up.
    std::vector<ScriptedReply> replies;
    // How many times the list itself is requested.
    int requests;
    // Whether the list failure message is shown.
    bool failureMessage;
    // The list's signature and the version file, fetched once a non-empty list has arrived.
    int verificationRequests = 0;
};

class ListFetchTest : public UpdateRunTest, public ::testing::WithParamInterface<ListFetchCase>
{
};

TEST_P(ListFetchTest, MakesUpToFiveAttempts)
{
    // The replies replace the list reply that a plain serveList would set.
    server.setReplies(ListPath, GetParam().replies);
    // Signs the last reply's body, so any list that arrives whole has a valid signature and
    // failures come only from fetching.
    signList(GetParam().replies.back().body);
    // An empty list, or one without usable entries, also ends without a program name, even when a
    // RunFile is present.
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(server.requestCount(ListPath), GetParam().requests);
    // The message is shown only when every attempt failed. An empty list ends quietly.
    EXPECT_EQ(host.messages,
              GetParam().failureMessage ? QStringList{QStringLiteral("获取下载列表失败！")} : QStringList{});
    // The signature and version requests follow only a non-empty list, which adds 0 or 2 requests.
    EXPECT_EQ(server.requests().size(), size_t(GetParam().requests + GetParam().verificationRequests));
    EXPECT_TRUE(folderEntries().isEmpty());
}

// FifthAttemptEmpty has four 500s and then an empty 200, so the fifth attempt still counts.
// NotUtf8 is verified but not decodable, so its entry's address is never requested.
INSTANTIATE_TEST_SUITE_P(
    UpdateRun, ListFetchTest,
    ::testing::Values(
        ListFetchCase{"BrokenEveryTime", {ScriptedReply::breakOff("[file", 100)}, 5, true},
        ListFetchCase{"StalledEveryTime", {ScriptedReply::stall("[file", 100)}, 5, true},
        ListFetchCase{"FifthAttemptEmpty",
                      {ScriptedReply::error(500), ScriptedReply::error(500), ScriptedReply::error(500),
                       ScriptedReply::error(500), ScriptedReply::ok("")},
                      5,
                      false},
        ListFetchCase{"EmptyList", {ScriptedReply::ok("")}, 1, false},
        ListFetchCase{"NoEntries",
                      {ScriptedReply::ok("[RunFile name=\"App\"][/RunFile]\r\n[file name=\"a\"][/file]")},
                      1,
                      false,
                      2},
        ListFetchCase{"NotUtf8",
                      {ScriptedReply::ok("[file name=\"\xb3\xcc\" path=\"http://127.0.0.1:1/x\"][/file]")},
                      1,
                      false,
                      2}),
    CaseName());

TEST_F(UpdateRunTest, UnreachableServerShowsTheFailure)
{
    // Nothing accepts connections there, which counts as a failed list with the same message.
    environment.server = LoopbackHttpServer::refusingUrl("");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("获取下载列表失败！")});
}

// One way a single file's download goes.
struct FileFetchCase
{
    const char *name;
    std::vector<ScriptedReply> replies;
    int requests;
    // Whether the file ends up written with the full bytes.
    bool written;
};

class FileFetchTest : public UpdateRunTest, public ::testing::WithParamInterface<FileFetchCase>
{
};

// Up to three attempts; only the bytes of a completed attempt are ever written.
TEST_P(FileFetchTest, WritesOnlyACompletedDownload)
{
    const QByteArray bytes = "the whole file";
    // Serves the file's valid signature. The line after then replaces only the file's own replies.
    serveSigned("f", bytes);
    server.setReplies("/files/f", GetParam().replies);
    // g follows f, so the test also shows the run goes on after f fails.
    serveList(entry("f", server.url("/files/f").toStdString()) + entry("g", serveSigned("g", "G")));

    // The list has no RunFile, so the run gives an empty name and not nullopt.
    EXPECT_EQ(run(), QString());
    // At most three attempts. A 404 is retried like any other failure.
    EXPECT_EQ(server.requestCount("/files/f"), GetParam().requests);
    // A download cut off or stalled partway never leaves its partial bytes in the folder.
    EXPECT_EQ(written(QStringLiteral("f")), GetParam().written ? bytes : QByteArray("<missing>"));
    // The run goes on to the next entry and to its end all the same.
    EXPECT_EQ(written(QStringLiteral("g")), QByteArray("G"));
    EXPECT_EQ(host.totalAdvances, 2);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("程序更新完成！请重新启动程序！")});
}

// A broken or stalled first attempt followed by a whole one writes the whole file.
INSTANTIATE_TEST_SUITE_P(
    UpdateRun, FileFetchTest,
    ::testing::Values(
        FileFetchCase{"FirstAttempt", {ScriptedReply::ok("the whole file")}, 1, true},
        FileFetchCase{
            "ThirdAttempt",
            {ScriptedReply::error(500), ScriptedReply::error(503), ScriptedReply::ok("the whole file")},
            3,
            true},
        FileFetchCase{"BrokenThenWhole",
                      {ScriptedReply::breakOff("the who", 14), ScriptedReply::ok("the whole file")},
                      2,
                      true},
        FileFetchCase{"StalledThenWhole",
                      {ScriptedReply::stall("the who", 14), ScriptedReply::ok("the whole file")},
                      2,
                      true},
        FileFetchCase{"ErrorStatusEveryTime", {ScriptedReply::error(404)}, 3, false},
        FileFetchCase{"BrokenEveryTime", {ScriptedReply::breakOff("the who", 14)}, 3, false}),
    CaseName());

TEST_F(UpdateRunTest, RedirectedFileIsWrittenWhenItsSignatureMatches)
{
    const QByteArray bytes = "moved file";
    // The file lives at /files/moved but is signed for the list name "f".
    serveSigned("moved", bytes, "f");
    // Both the file and its signature are redirected. The signature still has to match the list
    // name "f".
    server.setReply("/files/f", ScriptedReply::redirect("/files/moved"));
    server.setReply("/files/f.sig", ScriptedReply::redirect("/files/moved.sig"));
    serveList(entry("f", server.url("/files/f").toStdString()));
    run();
    EXPECT_EQ(written(QStringLiteral("f")), bytes);
}

// A kind of signature reply, and whether the key is set.
struct SignatureCase
{
    const char *name;
    // What the server gives at the .sig address: 0 valid, 1 none, 2 another key's, 3 over other bytes.
    int signature;
    // When false, the fixture's public key is cleared before the run.
    bool keyBuiltIn;
    // Whether the new bytes replace the old file.
    bool written;
};

class SignatureCheckTest : public UpdateRunTest, public ::testing::WithParamInterface<SignatureCase>
{
};

TEST_P(SignatureCheckTest, WritesOnlyAuthenticFiles)
{
    // Serves the valid signature. The signature cases below overwrite it.
    const QByteArray bytes = "program bytes";
    serveSigned("f", bytes);
    // A second key pair, unknown to the run.
    const TestSigningKey stranger;
    if (GetParam().signature == 1)
        server.setReply("/files/f.sig", ScriptedReply::error(404));
    if (GetParam().signature == 2)
        server.setReply("/files/f.sig", ScriptedReply::ok(fileSignature("f", bytes, stranger)));
    // A valid key's signature over other bytes, so only the bytes fail to match.
    if (GetParam().signature == 3)
        server.setReply("/files/f.sig", ScriptedReply::ok(fileSignature("f", "other bytes", key)));
    if (!GetParam().keyBuiltIn)
        environment.publicKey.clear();
    // An old version is present, so a refused download must leave it untouched and not remove or
    // empty it.
    QFile old(updaterDir + QStringLiteral("f"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old version");
    old.close();
    serveList(entry("f", server.url("/files/f").toStdString()));

    run();
    // A rejected file leaves the old bytes in place.
    EXPECT_EQ(written(QStringLiteral("f")), GetParam().written ? bytes : QByteArray("old version"));
    // Without a key not even the list can be trusted.
    EXPECT_EQ(host.messages,
              QStringList{GetParam().keyBuiltIn ? QStringLiteral("程序更新完成！请重新启动程序！")
                                                : QStringLiteral("获取下载列表失败！")});
}

// Without a key the list cannot be verified, so the file is never fetched and the list failure
// message appears.
INSTANTIATE_TEST_SUITE_P(UpdateRun, SignatureCheckTest,
                         ::testing::Values(SignatureCase{"Valid", 0, true, true},
                                           SignatureCase{"Missing", 1, true, false},
                                           SignatureCase{"AnotherKey", 2, true, false},
                                           SignatureCase{"OtherBytes", 3, true, false},
                                           SignatureCase{"NoKeyBuiltIn", 0, false, false}),
                         CaseName());

TEST_F(UpdateRunTest, SignatureIsTriedThreeTimes)
{
    serveSigned("f", "bytes");
    // Two 500s and then the valid signature.
    server.setReplies("/files/f.sig", {ScriptedReply::error(500), ScriptedReply::error(500),
                                       ScriptedReply::ok(fileSignature("f", "bytes", key))});
    serveList(entry("f", server.url("/files/f").toStdString()));
    run();
    // The signature gets its own three attempts, apart from the file's.
    EXPECT_EQ(server.requestCount("/files/f.sig"), 3);
    EXPECT_EQ(written(QStringLiteral("f")), QByteArray("bytes"));
}

// A list element that must be passed over.
struct PassedOverCase
{
    const char *name;
    // Holds the marker {URL}, which is replaced by the address of a served, signed file x, so any
    // fetch would show in its request count.
    std::string element;
};

class PassedOverEntryTest : public UpdateRunTest, public ::testing::WithParamInterface<PassedOverCase>
{
};

// An entry without usable values, or naming a place outside the folder, fetches and writes nothing,
// yet counts on pb2; the next entry uses its own values.
TEST_P(PassedOverEntryTest, FetchesNothingAndTheRunGoesOn)
{
    const std::string address = serveSigned("x", "X");
    std::string element = GetParam().element;
    // 5 is the length of "{URL}". Every case must hold the marker, because an unfound position
    // makes replace throw std::out_of_range.
    element.replace(element.find("{URL}"), 5, address);
    serveList(element + entry("next", serveSigned("next", "N")));

    EXPECT_EQ(run(), QString());
    // x is never requested, even though its address is valid and signed.
    EXPECT_EQ(server.requestCount("/files/x"), 0);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("next")});
    // The passed-over entry still counts in the total maximum, gets its advance and gets its
    // pause.
    EXPECT_EQ(host.totalMaxima, std::vector<int>{2});
    EXPECT_EQ(host.totalAdvances, 2);
    EXPECT_EQ(pauses.size(), 2u);
}

// In EmptyAddress the address sits outside the element in angle brackets, as bare text in the list
// that no element uses.
INSTANTIATE_TEST_SUITE_P(
    UpdateRun, PassedOverEntryTest,
    ::testing::Values(PassedOverCase{"ParentFolder", "[file name=\"../x\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"Absolute", "[file name=\"/etc/x\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"ParentInTheMiddle", "[file name=\"a/../../b\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"Drive", "[file name=\"C:x\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"LeadingBackslash", "[file name=\"\\x\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"EmptyName", "[file name=\"\" path=\"{URL}\"][/file]"},
                      PassedOverCase{"NameWithoutQuotes", "[file name=x path=\"{URL}\"][/file]"},
                      PassedOverCase{"EmptyAddress", "[file name=\"x\" path=\"\"][/file]<{URL}>"}),
    CaseName());

TEST_F(UpdateRunTest, ShorterFileAfterALongerOneHasExactlyItsOwnLength)
{
    // The old short file is 5000 bytes long, longer than its new content.
    QFile old(updaterDir + QStringLiteral("short"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'o'));
    old.close();
    // A 4000-byte file first, then the one-byte one, so a buffer or file left from the earlier
    // write would leave surplus bytes.
    serveList(entry("long", serveSigned("long", QByteArray(4000, 'l'))) +
              entry("short", serveSigned("short", "s")));
    run();
    EXPECT_EQ(written(QStringLiteral("long")), QByteArray(4000, 'l'));
    // The file holds only "s", not "s" followed by the rest of the old 5000 bytes.
    EXPECT_EQ(written(QStringLiteral("short")), QByteArray("s"));
}

TEST_F(UpdateRunTest, ReplacedFileKeepsItsPermissions)
{
    QFile old(updaterDir + QStringLiteral("Quillmaker"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0755);
    serveList(entry("Quillmaker", serveSigned("Quillmaker", "new program")));
    run();
    EXPECT_EQ(written(QStringLiteral("Quillmaker")), QByteArray("new program"));
    // Exactly 0755, with no bits added or lost.
    EXPECT_EQ(unixMode(updaterDir + QStringLiteral("Quillmaker")), 0755);
}

TEST_F(UpdateRunTest, FileThatCannotBeWrittenEndsTheRunAtThatEntry)
{
    // The middle entry names a folder that does not exist, and its file is signed for that list
    // name so only the write can fail.
    serveList(entry("first", serveSigned("first", "1")) +
              entry("missing/folder/file", serveSigned("file", "2", "missing/folder/file")) +
              entry("third", serveSigned("third", "3")));
    // A write failure is thrown out of the run, not passed over like a bad entry.
    EXPECT_THROW(run(), UpdateWriteError);
    // The first file stays and nothing of the second is left behind.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("first")});
    // The run stops at the failing entry, so the third is never requested.
    EXPECT_EQ(server.requestCount("/files/third"), 0);
    // No message is shown, and the exception is left to the caller.
    EXPECT_TRUE(host.messages.isEmpty());
}

// An entry whose name is the running updater's own file ends the run with UpdateWriteError.
TEST_F(UpdateRunTest, EntryNamingTheRunningUpdaterEndsTheRun)
{
    QFile self(executablePath);
    ASSERT_TRUE(self.open(QIODevice::WriteOnly));
    self.write("running updater");
    self.close();
    serveList(entry("Update", serveSigned("Update", "new updater")) +
              entry("after", serveSigned("after", "a")));
    EXPECT_THROW(run(), UpdateWriteError);
    // The updater's file keeps its bytes.
    EXPECT_EQ(written(QStringLiteral("Update")), QByteArray("running updater"));
    // Entries after it are not written.
    EXPECT_FALSE(QFileInfo::exists(updaterDir + QStringLiteral("after")));
}

TEST_F(UpdateRunTest, OnlyHttpAddressesAreFetched)
{
    QFile secret(QDir(folder.path()).filePath(QStringLiteral("secret")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("local bytes");
    secret.close();
    serveList(entry("copy", "file://" + secret.fileName().toStdString()));
    run();
    // Nothing is written: only http addresses are fetched.
    EXPECT_FALSE(QFileInfo::exists(updaterDir + QStringLiteral("copy")));
}

// ---- Authenticity of the list and of the release --------------------------------------------------

struct ListAuthenticityCase
{
    // Each case changes the served state after a valid list has been served.
    const char *name;
    // Receives the fixture, so a case can reach the server, the key and the list text.
    std::function<void(UpdateRunTest &)> tamper;
};

class ListAuthenticityTest : public UpdateRunTest, public ::testing::WithParamInterface<ListAuthenticityCase>
{
};

// Whoever can answer in the server's place chooses no file: without the publisher's signature of this
// very list for this very version nothing is fetched or written.
TEST_P(ListAuthenticityTest, WritesNothing)
{
    // Kept in listText, so a case can sign or extend exactly this text.
    listText =
        "[RunFile name=\"Quillmaker\"][/RunFile]\r\n" + entry("Quillmaker", serveSigned("Quillmaker", "P"));
    serveList(listText);
    GetParam().tamper(*this);

    // Every case ends as a failed list: nullopt, the failure message, no file request, an empty
    // folder.
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("获取下载列表失败！")});
    EXPECT_EQ(server.requestCount("/files/Quillmaker"), 0);
    EXPECT_TRUE(folderEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    UpdateRun, ListAuthenticityTest,
    ::testing::Values(
        ListAuthenticityCase{
            "Unsigned",
            [](UpdateRunTest &f) { f.server.setReply(ListSignaturePath, ScriptedReply::error(404)); }},
        ListAuthenticityCase{"EntryAdded",
                             [](UpdateRunTest &f) {
                                 // The list gains an entry whose file is validly signed, but the
                                 // list's signature still covers the old text.
                                 f.server.setReply(
                                     ListPath,
                                     ScriptedReply::ok(f.listText + UpdateRunTest::entry(
                                                                        "evil", f.serveSigned("evil", "E"))));
                             }},
        ListAuthenticityCase{
            "AnotherKey",
            [](UpdateRunTest &f) {
                // A correct message, signed with a key the run does not have.
                const TestSigningKey stranger;
                f.server.setReply(ListSignaturePath,
                                  ScriptedReply::ok(stranger
                                                        .sign(UpdateSignature::listMessage(
                                                            f.version, QByteArray::fromStdString(f.listText)))
                                                        .toStdString()));
            }},
        ListAuthenticityCase{
            "SignedForAnotherVersion",
            [](UpdateRunTest &f) { f.server.setReply(VersionPath, ScriptedReply::ok("2.0.0.1")); }},
        ListAuthenticityCase{
            "NoVersionFile",
            [](UpdateRunTest &f) { f.server.setReply(VersionPath, ScriptedReply::error(404)); }},
        ListAuthenticityCase{"FileSignatureServedAsListSignature",
                             [](UpdateRunTest &f) {
                                 // A file signature over the same bytes under the name
                                 // UpdateList.ini is still rejected, so file and list messages are
                                 // never taken for one another.
                                 f.server.setReply(
                                     ListSignaturePath,
                                     ScriptedReply::ok(f.fileSignature(
                                         "UpdateList.ini", QByteArray::fromStdString(f.listText), f.key)));
                             }},
        ListAuthenticityCase{"NoKeyBuiltIn", [](UpdateRunTest &f) { f.environment.publicKey.clear(); }}),
    CaseName());

// A release served in place of the current one, and whether it is installed.
struct ReleaseVersionCase
{
    // Test name suffix, turned into the case name by CaseName().
    const char *name;
    // The version both the list and the file are signed for.
    const char *release;
    // Whether the new bytes replace the installed program.
    bool installed;
};

class ReleaseVersionTest : public UpdateRunTest, public ::testing::WithParamInterface<ReleaseVersionCase>
{
};

// A whole older release, signed by the publisher in its day, served again in place of the new one:
// only a release above the installed program (2.0.0.0) is installed.
TEST_P(ReleaseVersionTest, InstallsOnlyANewerRelease)
{
    const QString program = updaterDir + QStringLiteral("Quillmaker");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_INSTALLED_PROGRAM_2_0), program));
    const QByteArray installed = written(QStringLiteral("Quillmaker"));
    // Set before serving, so the list, the file signature and the version file all agree on this
    // release.
    version = QString::fromLatin1(GetParam().release);
    // The served program's bytes name the release, so the check below can tell what was written.
    serveList("[RunFile name=\"Quillmaker\"][/RunFile]\r\n" +
              entry("Quillmaker", serveSigned("Quillmaker", "release " + QByteArray(GetParam().release))));

    run();
    // A refused release leaves the installed program's bytes as they were.
    EXPECT_EQ(written(QStringLiteral("Quillmaker")),
              GetParam().installed ? "release " + QByteArray(GetParam().release) : installed);
    // A refused release shows the list failure message, not the message of a finished run.
    EXPECT_EQ(host.messages,
              QStringList{GetParam().installed ? QStringLiteral("程序更新完成！请重新启动程序！")
                                               : QStringLiteral("获取下载列表失败！")});
}

// Older, same and non-version strings are refused. "3" counts as newer than 2.0.0.0.
INSTANTIATE_TEST_SUITE_P(UpdateRun, ReleaseVersionTest,
                         ::testing::Values(ReleaseVersionCase{"Older", "1.9.9.9", false},
                                           ReleaseVersionCase{"Same", "2.0.0.0", false},
                                           ReleaseVersionCase{"NotAVersion", "latest", false},
                                           ReleaseVersionCase{"NextBuild", "2.0.0.1", true},
                                           ReleaseVersionCase{"NextMajorShort", "3", true}),
                         CaseName());

// The publisher signed readme.txt as readme.txt; listed as the program, it would be written with the
// program's name, made executable and started.
TEST_F(UpdateRunTest, SignedFileListedUnderAnotherNameIsNotWritten)
{
    // The file is signed under the list name readme.txt, and the same address is listed twice.
    const std::string readme = serveSigned("readme.txt", "#!/bin/sh\necho not the program\n");
    serveList("[RunFile name=\"Quillmaker\"][/RunFile]\r\n" + entry("Quillmaker", readme) +
              entry("readme.txt", readme));
    run();
    // Listed as Quillmaker, its signature names another list name, so it is not written.
    EXPECT_FALSE(QFileInfo::exists(updaterDir + QStringLiteral("Quillmaker")));
    // Listed under its own name, the same file is written.
    EXPECT_EQ(written(QStringLiteral("readme.txt")), QByteArray("#!/bin/sh\necho not the program\n"));
}

TEST_F(UpdateRunTest, FileOfAnotherReleaseIsNotWritten)
{
    // The file is signed while the release is still 2.0.0.0.
    const std::string address = serveSigned("f", "old release bytes");
    version = QStringLiteral("2.0.0.1");
    serveList(entry("f", address));
    run();
    EXPECT_FALSE(QFileInfo::exists(updaterDir + QStringLiteral("f")));
}

// ---- Writes that follow no link -----------------------------------------------------------------

struct PlantedLinkCase
{
    // Test name suffix, turned into the case name by CaseName().
    const char *name;
    // The list name the file is signed and written under.
    const char *entryName;
    // Where the link goes, relative to the updater's folder, and whether it points at the folder
    // outside rather than at the file in it.
    const char *linkAt;
    // True when the link points at the outside folder rather than at the file inside it.
    bool linkToFolder;
};

class PlantedLinkTest : public UpdateRunTest, public ::testing::WithParamInterface<PlantedLinkCase>
{
};

TEST_P(PlantedLinkTest, LeavesTheLinksTargetUntouched)
{
    // A folder outside the updater's, holding the file the link points at.
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    // The link is either the file itself or the folder "sub" that the entry's path goes through.
    ASSERT_TRUE(QFile::link(GetParam().linkToFolder ? outside.path() : victim,
                            updaterDir + QLatin1String(GetParam().linkAt)));
    // Signed for the entry's own name, so only the link can stop the write.
    serveList(entry(GetParam().entryName, serveSigned("x", "attacker's bytes", GetParam().entryName)));

    // The write is refused as an UpdateWriteError and not passed over.
    EXPECT_THROW(run(), UpdateWriteError);
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // Nothing new appeared in the outside folder through the folder link.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("victim")});
}

// AtTheTarget links the program's own name to the file. FolderOnTheWay links "sub" to the outside
// folder.
INSTANTIATE_TEST_SUITE_P(UpdateRun, PlantedLinkTest,
                         ::testing::Values(PlantedLinkCase{"AtTheTarget", "Quillmaker", "Quillmaker", false},
                                           PlantedLinkCase{"FolderOnTheWay", "sub/victim", "sub", true}),
                         CaseName());

TEST_F(UpdateRunTest, EndlessListStopsAtItsBound)
{
    // The list body never ends, so each read has to stop at a size bound.
    server.setReply(ListPath,
                    ScriptedReply::endless("[file name=\"a\" path=\"http://127.0.0.1:1/a\"][/file]\r\n"));
    // The list counts as failed, with the same message as any other failed download.
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("获取下载列表失败！")});
    // Five attempts, the same as for the other list failures.
    EXPECT_EQ(server.requestCount(ListPath), 5);
}

TEST_F(UpdateRunTest, NoServerAddressSendsNothing)
{
    // An empty server address.
    environment.server.clear();
    EXPECT_EQ(run(), std::nullopt);
    // With no address, no request is sent at all, and the run ends without a program name.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
