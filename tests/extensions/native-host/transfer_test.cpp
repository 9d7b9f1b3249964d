// Files sent in chunks through the host and saved into Downloads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "extensions/native-host/base64.h"
#include "extensions/native-host/file_name.h"
#include "failing_calls.h"
#include "host_process.h"
#include "host_tree.h"
#include "shared/json.h"
#include "small_tmpfs.h"
#include "temporary_home.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using nativehost::encodeBase64;
using nativehost::kMaxSanitizedNameBytes;

// Returns the whole file as raw bytes. A file that cannot be opened yields an empty string rather
// than an error.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const fs::path& path, const std::string& content) {
    // Creates missing parent folders first, so tests can plant files in the transfer folder or in
    // Downloads before the host has made them.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    // The output is the same for a given seed, so a failing case repeats exactly. Each byte is the
    // low eight bits of one generator output, so every byte value, zero included, can occur.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

Json parsed(const std::optional<std::string>& reply) {
    // A missing reply, or one that is not JSON, becomes a null Json, so the caller's comparisons
    // fail as mismatches instead of throwing.
    if (!reply) return Json();
    return parseJson(*reply).value_or(Json());
}

void makeOld(const fs::path& path) {
    // Sets both access and modification time two hours back without following a link, so the host
    // treats the file as stale. The ASSERT returns only from this helper.
    const timespec times[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class TransferTest : public ::testing::Test {
  protected:
    // With SIGPIPE ignored, a write to a host that has already exited fails with an error instead
    // of killing the test process.
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }

    // Both folders come from the test environment, which must set these variables. Wiping them
    // gives every test an empty Downloads and no leftover transfers, which the name-collision and
    // missing-Downloads tests depend on.
    void SetUp() override {
        downloads_ = std::getenv("XDG_DOWNLOAD_DIR");
        transfers_ = fs::path(std::getenv("XDG_CACHE_HOME")) / "velmora" / "vel-transfers";
        fs::remove_all(downloads_);
        fs::remove_all(transfers_);
    }

    // Begins a transfer and returns its token.
    std::string begin(HostProcess& host, const Json& filename) {
        Json message{{"action", "fileBegin"}};
        // A null filename leaves the field out of the message entirely. A reply without a token
        // makes this return an empty string.
        if (!filename.is_null()) message["filename"] = filename;
        host.send(*dumpJson(message));
        const Json reply = parsed(host.receive());
        EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
        return reply.value("token", "");
    }

    Json chunk(HostProcess& host, const std::string& token, std::string_view bytes) {
        // The bytes go base64-encoded in a single fileChunk message. An empty view sends empty
        // data.
        host.send(*dumpJson(
            Json{{"action", "fileChunk"}, {"token", token}, {"data", encodeBase64(bytes)}}));
        return parsed(host.receive());
    }

    Json end(HostProcess& host, const std::string& token) {
        host.send(*dumpJson(Json{{"action", "fileEnd"}, {"token", token}}));
        return parsed(host.receive());
    }

    // Sends `content` as a file named `filename` on its own connection; returns the end reply.
    Json sendFile(const Json& filename, const std::string& content,
                  const HostProcess::Options& options = {}) {
        // Each call runs its own host process, so every file also checks that the host exits with
        // status zero once its input is closed.
        HostProcess host(HostTree::shared().executable(), options);
        const std::string token = begin(host, filename);
        EXPECT_EQ(chunk(host, token, content), Json({{"ok", true}}));
        Json reply = end(host, token);
        host.closeInput();
        EXPECT_EQ(host.wait(), 0);
        return reply;
    }

    // Sorted so results compare the same whatever the directory order. A missing folder gives an
    // empty list.
    std::vector<std::string> transferFiles() const {
        std::vector<std::string> names;
        if (!fs::exists(transfers_)) return names;
        for (const auto& entry : fs::directory_iterator(transfers_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path downloads_;
    fs::path transfers_;
};

TEST_F(TransferTest, SavesSeveralMegabytesByteForByte) {
    // 5 MiB plus 1234 is 5,244,114 bytes. With 716,801-byte chunks that makes seven full chunks
    // and a last one of 226,507. The chunk size leaves a remainder of two when divided by three,
    // so every chunk's base64 ends in padding.
    const std::string content = randomBytes(5 * 1024 * 1024 + 1234, 1);
    HostProcess host(HostTree::shared().executable());
    const std::string token = begin(host, "photo.jpg");
    constexpr std::size_t kChunk = 700 * 1024 + 1;
    for (std::size_t offset = 0; offset < content.size(); offset += kChunk) {
        ASSERT_EQ(chunk(host, token, std::string_view(content).substr(offset, kChunk)),
                  Json({{"ok", true}}));
    }
    EXPECT_EQ(chunk(host, token, ""), Json({{"ok", true}})) << "an empty chunk appends nothing";
    const Json reply = end(host, token);
    const std::string expectedPath = (downloads_ / "photo.jpg").string();
    EXPECT_EQ(reply.dump(),
              Json({{"ok", true}, {"path", expectedPath}, {"name", "photo.jpg"}}).dump());
    // Compared with EXPECT_TRUE so that a mismatch does not print megabytes of both values.
    EXPECT_TRUE(readFile(expectedPath) == content);
    EXPECT_EQ(transferFiles(), std::vector<std::string>{}) << "both transfer files are gone";
    EXPECT_EQ(end(host, token).dump(), R"({"ok":false,"error":"Unknown or expired file token"})")
        << "a second end of the same token";
    host.closeInput();
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(TransferTest, KeepsTheTransferFolderPrivate) {
    // The first transfer creates the folder. Masking with 07777 keeps the setuid, setgid and
    // sticky bits too, so any of them set would also fail the 0700 check.
    sendFile("a.txt", "a");
    struct stat info {};
    ASSERT_EQ(::lstat(transfers_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A folder someone widened is narrowed again.
    fs::permissions(transfers_, fs::perms::all);
    // fs::perms::all left the folder at 0777, and the next transfer must tighten it back to 0700.
    sendFile("b.txt", "b");
    ASSERT_EQ(::lstat(transfers_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(TransferTest, RefusesATransferFolderThatIsALink) {
    const fs::path elsewhere = makeTemporaryFolder("elsewhere");
    fs::create_directories(transfers_.parent_path());
    // The link is in place before any transfer, so the host meets it the first time it needs the
    // folder.
    fs::create_directory_symlink(elsewhere, transfers_);
    const auto conversation =
        converse(HostTree::shared().executable(), {R"({"action":"fileBegin","filename":"a"})"});
    ASSERT_EQ(conversation.replies.size(), 1u);
    EXPECT_EQ(conversation.replies[0],
              R"({"ok":false,"error":"The transfer folder is not a private folder"})");
    // Nothing may be created through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Removes only the link, not the folder it points to.
    fs::remove(transfers_);
}

TEST_F(TransferTest, AnythingButAFilePlantedAsATransferIsAnUnknownToken) {
    // Each case rewrites this file to "untouched" and then checks that it still reads the same, so
    // a link that the host followed would show here.
    const fs::path victim = makeTemporaryFolder("victim") + "/precious.txt";
    struct Case {
        const char* fault;
        std::function<void(const fs::path& part)> plant;
    };
    const Case cases[] = {
        {"link followed to the file it names",
         [&](const fs::path& part) { fs::create_symlink(victim, part); }},
        {"link to a folder followed",
         [&](const fs::path& part) { fs::create_directory_symlink(victim.parent_path(), part); }},
        {"FIFO answered with a system error",
         [](const fs::path& part) { ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0); }},
        {"folder answered with a system error",
         [](const fs::path& part) { fs::create_directory(part); }},
    };
    const std::string unknown = R"({"ok":false,"error":"Unknown or expired file token"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        writeFile(victim, "untouched");
        HostProcess host(HostTree::shared().executable());
        const std::string token = begin(host, "planted.txt");
        // begin created the real part file under token plus ".part". It is removed so the planted
        // object takes its place under the same name.
        const fs::path part = transfers_ / (token + ".part");
        fs::remove(part);
        c.plant(part);
        // Every planted kind (a link to the victim, a link to a folder, a FIFO, a folder) must be
        // refused exactly like a token that was never issued.
        EXPECT_EQ(chunk(host, token, "appended").dump(), unknown);
        EXPECT_EQ(end(host, token).dump(), unknown);
        host.closeInput();
        EXPECT_EQ(host.wait(), 0);
        EXPECT_EQ(readFile(victim), "untouched");
        EXPECT_FALSE(fs::exists(downloads_ / "planted.txt"));
        // Leaves no FIFO or folder behind in the transfer folder.
        fs::remove(part);
    }
}

TEST_F(TransferTest, SanitisesHostileNames) {
    struct Case {
        const char* fault;
        Json requested;
        std::string saved;
    };
    // saved is the name expected in the reply, in the path and on disk. For example, 177 a's plus
    // ".pdf" (181 characters) comes back as 170 a's plus ".pdf" (174), while 176 b's plus ".pdf"
    // (180) is kept unchanged.
    const Case cases[] = {
        {"no name gives no file", nullptr, "Download"},
        {"name of another type read", 42, "Download"},
        {"separators kept, ends untrimmed", " ../a:b?.txt ", "-a-b-.txt"},
        {"path traversal leaves Downloads", "../../../../tmp/evil.sh", "-..-..-..-tmp-evil.sh"},
        {"absolute path honoured", "/etc/passwd", "-etc-passwd"},
        {"control characters kept",
         "a\x01"
         "b\nc\td.txt",
         "a-b-c-d.txt"},
        {"bidi override kept", "invoice\u202Efdp.exe", "invoice-fdp.exe"},
        {"line separator kept", "a\u2028b", "a-b"},
        {"only dots and spaces", " . .. . ", "Download"},
        {"181 characters kept whole", std::string(177, 'a') + ".pdf",
         std::string(170, 'a') + ".pdf"},
        {"180 characters cut", std::string(176, 'b') + ".pdf", std::string(176, 'b') + ".pdf"},
        {"300 bytes too long for the file system",
         [] {
             // 98 copies of one multi-byte character plus ".txt" are too long for the file system.
             // The saved name keeps 80 whole copies and the extension.
             std::string name;
             for (int i = 0; i < 98; ++i) name += "\u6F22";
             return name + ".txt";
         }(),
         [] {
             std::string name;
             for (int i = 0; i < 80; ++i) name += "\u6F22";
             return name + ".txt";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case runs on a fresh connection and deletes its saved file afterwards, so the next
        // case does not collide and come back with a number added.
        const Json reply = sendFile(c.requested, "content");
        EXPECT_EQ(reply.value("name", ""), c.saved);
        EXPECT_EQ(reply.value("path", ""), (downloads_ / c.saved).string());
        EXPECT_EQ(readFile(downloads_ / c.saved), "content");
        fs::remove(downloads_ / c.saved);
    }
}

TEST_F(TransferTest, AVeryLongNameCostsNoMoreMemoryThanItsMessage) {
    // Leading blanks, a long base and a longer extension: every stage of the sanitiser has
    // work to do on it.
    const std::string name =
        std::string(4 << 20, ' ') + std::string(8 << 20, 'n') + "." + std::string(12 << 20, 'e');
    // The name is 4 MiB of blanks, 8 MiB of base and 12 MiB of extension, 24 MiB plus one byte in
    // all, so messageKiB is 24,576.
    HostProcess host(HostTree::shared().executable());
    const std::string token = begin(host, name);
    const long messageKiB = static_cast<long>(name.size() / 1024);
    // The name is held a few times on its way (the message, the parsed string, the request's
    // copy); decoding and segmenting all of it took well over ten times its size.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kAllocatorSlack = 2;  // redzones, and freed blocks held in quarantine
#else
    constexpr long kAllocatorSlack = 1;
#endif
    // Without ASan the peak must stay under 147,456 KiB (six times the message), and under ASan
    // under twice that. Peak memory is read after begin has been answered, so the whole name has
    // already been handled.
    EXPECT_LT(host.peakMemoryKiB(), 6 * kAllocatorSlack * messageKiB);
    ASSERT_EQ(chunk(host, token, "x"), Json({{"ok", true}}));
    // The leading blanks are dropped, and the result is exactly kMaxSanitizedNameBytes bytes: 170
    // base characters, the dot, and the rest of the budget filled from the extension.
    EXPECT_EQ(end(host, token).value("name", ""),
              std::string(170, 'n') + "." + std::string(kMaxSanitizedNameBytes - 171, 'e'));
    host.closeInput();
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(TransferTest, NeverReplacesAFileInDownloads) {
    struct Case {
        const char* fault;
        std::string name;
        std::vector<std::string> expected;
    };
    // Each send of an already taken name gets the next free number, placed before the last
    // extension. So "a.txt" gives "a 2.txt" and then "a 3.txt", and "archive.tar.gz" gives
    // "archive.tar 2.gz".
    const Case cases[] = {
        {"existing file replaced", "a.txt", {"a 2.txt", "a 3.txt"}},
        {"name without extension", "notes", {"notes 2", "notes 3"}},
        {"only the last extension moves",
         "archive.tar.gz",
         {"archive.tar 2.gz", "archive.tar 3.gz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        writeFile(downloads_ / c.name, "original");
        for (const auto& expected : c.expected) {
            EXPECT_EQ(sendFile(c.name, "new").value("name", ""), expected);
        }
        // The original file keeps its content through both sends.
        EXPECT_EQ(readFile(downloads_ / c.name), "original");
    }
    // A link in the way, even a dangling one, is not followed or replaced.
    fs::create_symlink("/nonexistent/target", downloads_ / "link.txt");
    // The link's target does not exist, yet the name still counts as taken, so the new file
    // becomes "link 2.txt".
    EXPECT_EQ(sendFile("link.txt", "new").value("name", ""), "link 2.txt");
    EXPECT_TRUE(fs::is_symlink(downloads_ / "link.txt"));
}

TEST_F(TransferTest, FallsBackToDownloadsNames) {
    // Order matters here. The first send creates "Download", so the empty name and the all-dots
    // name, which fall back to the same name, get 2 and 3.
    EXPECT_EQ(sendFile(nullptr, "1").value("name", ""), "Download");
    EXPECT_EQ(sendFile("", "2").value("name", ""), "Download 2");
    EXPECT_EQ(sendFile("...", "3").value("name", ""), "Download 3");
}

TEST_F(TransferTest, CreatesAMissingDownloadsFolder) {
    // SetUp removed Downloads, so the host must create it before saving.
    ASSERT_FALSE(fs::exists(downloads_));
    EXPECT_EQ(sendFile("a.txt", "x").value("ok", false), true);
    EXPECT_EQ(readFile(downloads_ / "a.txt"), "x");
}

TEST_F(TransferTest, FindsDownloadsTheWayTheDesktopDoes) {
    // HOME and XDG_CONFIG_HOME must be set. Each case writes its own user-dirs.dirs under the
    // config folder.
    const std::string home = std::getenv("HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    struct Case {
        const char* fault;
        std::optional<std::string> variable;
        std::optional<std::string> userDirs;
        fs::path expected;
    };
    // With no variable, the user-dirs entry decides, with $HOME expanded and the escaped quotes
    // unescaped. A relative variable is passed over in favour of the entry's absolute path. With
    // neither set, Downloads in HOME is used.
    const Case cases[] = {
        {"user-dirs entry ignored", std::nullopt,
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/My "
         "\\\"Files\\\"\"\n",
         fs::path(home) / "My \"Files\""},
        {"relative variable taken", "relative/dir", "XDG_DOWNLOAD_DIR=\"" + home + "/abs\"\n",
         fs::path(home) / "abs"},
        {"no setting at all", std::nullopt, std::nullopt, fs::path(home) / "Downloads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The previous case's file is removed first, so a case without userDirs really has no
        // file.
        fs::remove(config / "user-dirs.dirs");
        if (c.userDirs) writeFile(config / "user-dirs.dirs", *c.userDirs);
        HostProcess::Options options;
        options.environment["XDG_DOWNLOAD_DIR"] = c.variable;
        const Json reply = sendFile("where.txt", "here", options);
        EXPECT_EQ(reply.value("path", ""), (c.expected / "where.txt").string());
        EXPECT_EQ(readFile(c.expected / "where.txt"), "here");
        // Removes the whole chosen folder so the next case starts without it.
        fs::remove_all(c.expected);
    }
    fs::remove(config / "user-dirs.dirs");
}

TEST_F(TransferTest, MovesAcrossFileSystems) {
    struct stat cache {};
    struct stat shm {};
    // Needs a writable /dev/shm on a different device from XDG_CACHE_HOME, so the finished file
    // has to be copied across file systems instead of renamed.
    if (::stat(std::getenv("XDG_CACHE_HOME"), &cache) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        cache.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to save into";
    }
    char pattern[] = "/dev/shm/velmora-downloads-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path other = pattern;
    // An existing big.bin must push the new file to "big 2.bin" on the other file system as well.
    writeFile(other / "big.bin", "taken");
    HostProcess::Options options;
    options.environment["XDG_DOWNLOAD_DIR"] = other.string();
    const std::string content = randomBytes(3 * 1024 * 1024, 2);
    const Json reply = sendFile("big.bin", content, options);
    EXPECT_EQ(reply.value("path", ""), (other / "big 2.bin").string());
    EXPECT_TRUE(readFile(other / "big 2.bin") == content);
    EXPECT_EQ(readFile(other / "big.bin"), "taken");
    // The transfer files must also be gone after a save that crosses file systems.
    EXPECT_EQ(transferFiles(), std::vector<std::string>{});
    fs::remove_all(other);
}

TEST_F(TransferTest, DownloadsWithoutRoomForTheFileGetNoPartOfIt) {
    const SmallTmpfs disk;
    // Where the small disk cannot be mounted, the test is skipped with the reason SmallTmpfs
    // gives.
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const fs::path downloads = fs::path(disk.path()) / "Downloads";
    HostProcess::Options options;
    options.environment["XDG_DOWNLOAD_DIR"] = downloads.string();
    // Downloads is on the small disk while the transfer folder is not. The end must fail and leave
    // Downloads with no file, not even a partial one.
    const Json reply = sendFile("big.bin", randomBytes(256 * 1024, 3), options);
    EXPECT_EQ(reply.value("ok", true), false) << reply.dump();
    EXPECT_TRUE(fs::is_empty(downloads));
}

// A transfer whose folder is on a small disk of its own, filled up to a few free pages while
// the transfer runs; Downloads stay where they are.
class FullDiskTransferTest : public TransferTest {
  protected:
    static constexpr std::size_t kPage = 4096;

    void SetUp() override {
        TransferTest::SetUp();
        if (!disk_.mounted()) GTEST_SKIP() << disk_.refusal();
        // Only the cache, and with it the transfer folder, moves onto the small disk. Downloads is
        // unchanged.
        options_.environment["XDG_CACHE_HOME"] = disk_.path() + "/cache";
    }

    fs::path partFile(const std::string& token) const {
        return fs::path(disk_.path()) / "cache/velmora/vel-transfers" / (token + ".part");
    }

    // Takes every free byte of the disk but `pages` pages.
    void fillLeaving(std::size_t pages) {
        // fill() takes all free space with the filler file. Shrinking the filler by pages times
        // 4096 frees exactly that many pages; ten pages leave 40,960 bytes.
        ASSERT_TRUE(disk_.fill());
        const fs::path filler = fs::path(disk_.path()) / "filler";
        fs::resize_file(filler, fs::file_size(filler) - pages * kPage);
    }
    void makeRoom() { fs::remove(fs::path(disk_.path()) / "filler"); }

    // 512 KiB, which holds both 100,000-byte chunks of the tests once the filler is removed.
    const SmallTmpfs disk_{512 * 1024};
    HostProcess::Options options_;
};

const Json kChunkTaken = Json({{"ok", true}});
// The exact reply when writing the part file hits ENOSPC.
constexpr char kFullDiskReply[] =
    R"({"ok":false,"error":"Could not write the transfer file: No space left on device"})";

// A chunk that meets a full disk after some of its bytes went in lands whole or not at all, so
// the file holds exactly the chunks acknowledged: sent again once there is room, the file is
// what was sent; ended at once, it is the chunks before.
TEST_F(FullDiskTransferTest, AFailedChunkLeavesNoPartOfItselfInTheFile) {
    const std::string first = randomBytes(100'000, 4);
    const std::string second = randomBytes(100'000, 5);
    for (const bool sentAgain : {true, false}) {
        SCOPED_TRACE(sentAgain ? "sent again" : "ended at once");
        // Frees the disk from the previous round before this round starts.
        makeRoom();
        HostProcess host(HostTree::shared().executable(), options_);
        const std::string token = begin(host, sentAgain ? "again.bin" : "at-once.bin");
        ASSERT_EQ(chunk(host, token, first), kChunkTaken);
        // Room for ten pages of the second chunk, and the end of the first one's last page.
        fillLeaving(10);
        // The first chunk used 24 pages and 1,696 bytes of a 25th. The second chunk can therefore
        // write about 2,400 bytes into that page plus 40,960 into the free pages before the disk
        // is full. Even so, the part file must still be exactly 100,000 bytes afterwards.
        EXPECT_EQ(chunk(host, token, second).dump(), kFullDiskReply);
        EXPECT_EQ(fs::file_size(partFile(token)), first.size());
        if (sentAgain) {
            makeRoom();
            // The same chunk sent again once there is room must be appended once, giving 200,000
            // bytes.
            ASSERT_EQ(chunk(host, token, second), kChunkTaken);
        }
        const Json reply = end(host, token);
        ASSERT_EQ(reply.value("ok", false), true) << reply.dump();
        const std::string saved = readFile(reply.value("path", ""));
        // The size is checked first so that a mismatch is reported as a count rather than as
        // bytes.
        EXPECT_EQ(saved.size(), sentAgain ? first.size() + second.size() : first.size());
        EXPECT_TRUE(saved == (sentAgain ? first + second : first)) << "not byte for byte";
        host.closeInput();
        EXPECT_EQ(host.wait(), 0);
    }
}

// Where the bytes of a failed chunk cannot be taken back out (the disk answers the truncation
// with an I/O error), the file is not what was acknowledged: the transfer is broken, and its
// later chunks and its end say so instead of saving it, even once there is room again.
TEST_F(FullDiskTransferTest, ATransferWhoseFailedChunkCannotBeUndoneIsRefused) {
    // Runs /bin/true under the failing-calls launcher. kNoFilterStatus means the launcher could
    // not install its filter, and without it none of these cases can be produced.
    if (runChild({VELMORA_TEST_FAILING_CALLS, "ftruncate=EIO", "--", "/bin/true"}) ==
        kNoFilterStatus) {
        GTEST_SKIP() << "the kernel takes no system call filter here";
    }
    const Json broken = {
        {"ok", false},
        {"error", "The file transfer is broken: a failed chunk could not be taken back out of it"}};
    const Json unknown = {{"ok", false}, {"error", "Unknown or expired file token"}};
    const struct {
        const char* name;
        std::vector<std::string> launcher;
        Json refusal;
    } cases[] = {
        {"the file cannot be cut back",
         {VELMORA_TEST_FAILING_CALLS, "ftruncate=EIO", "--"},
         broken},
        // Nor marked broken: then it is no transfer any more.
        {"nor marked broken",
         {VELMORA_TEST_FAILING_CALLS, "ftruncate=EIO", "renameat=EIO", "renameat2=EIO", "--"},
         unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options_.launcher = c.launcher;
        HostProcess host(HostTree::shared().executable(), options_);
        const std::string token = begin(host, "broken.bin");
        ASSERT_EQ(chunk(host, token, randomBytes(100'000, 6)), kChunkTaken);
        fillLeaving(10);
        EXPECT_EQ(chunk(host, token, randomBytes(100'000, 7)).dump(), kFullDiskReply);
        // Even with room again, the next chunk and the end both get the refusal, and nothing
        // reaches Downloads.
        makeRoom();
        EXPECT_EQ(chunk(host, token, "more").dump(), c.refusal.dump());
        EXPECT_EQ(end(host, token).dump(), c.refusal.dump());
        EXPECT_FALSE(fs::exists(downloads_ / "broken.bin"));
        host.closeInput();
        EXPECT_EQ(host.wait(), 0);
    }
}

TEST_F(TransferTest, PurgesStaleTransfersAsAWhole) {
    HostProcess host(HostTree::shared().executable());
    const std::string stale = begin(host, "stale.txt");
    const std::string longRunning = begin(host, "long.txt");
    ASSERT_EQ(chunk(host, longRunning, "first "), Json({{"ok", true}}));
    // The stale transfer got nothing for two hours; the long one only its name file is old.
    makeOld(transfers_ / (stale + ".part"));
    makeOld(transfers_ / (longRunning + ".name"));
    // Files that belong to no transfer are judged only by their own age: the old one goes and the
    // new one stays.
    writeFile(transfers_ / "stray-old", "x");
    makeOld(transfers_ / "stray-old");
    writeFile(transfers_ / "stray-new", "x");

    // This begin is the first request after the aging, and the listing right after it must already
    // reflect the purge.
    const std::string fresh = begin(host, "fresh.txt");
    std::vector<std::string> kept{fresh + ".name", fresh + ".part", longRunning + ".name",
                                  longRunning + ".part", "stray-new"};
    std::sort(kept.begin(), kept.end());
    // Both of stale's files are gone although its name file is new, and both of longRunning's stay
    // although its name file is old.
    EXPECT_EQ(transferFiles(), kept);
    EXPECT_EQ(chunk(host, stale, "late").dump(),
              R"({"ok":false,"error":"Unknown or expired file token"})");
    EXPECT_EQ(end(host, stale).dump(), R"({"ok":false,"error":"Unknown or expired file token"})");

    // The long transfer still accepts chunks and keeps the one sent before the purge.
    ASSERT_EQ(chunk(host, longRunning, "second"), Json({{"ok", true}}));
    EXPECT_EQ(end(host, longRunning).value("name", ""), "long.txt");
    EXPECT_EQ(readFile(downloads_ / "long.txt"), "first second");
    host.closeInput();
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(TransferTest, ReadsTokensOnlyAsUuids) {
    HostProcess host(HostTree::shared().executable());
    const std::string token = begin(host, "case.txt");
    std::string lower = token;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A lower-cased copy of the token still names the same transfer.
    EXPECT_EQ(chunk(host, lower, "same transfer"), Json({{"ok", true}}));
    // A name beside the transfer files is no token.
    writeFile(transfers_ / "evil.part", "x");
    // A planted evil.part does not make "evil" usable as a token; the end is refused as unknown.
    EXPECT_EQ(end(host, "evil").dump(), R"({"ok":false,"error":"Unknown or expired file token"})");
    EXPECT_EQ(end(host, token).value("name", ""), "case.txt");
    EXPECT_EQ(readFile(downloads_ / "case.txt"), "same transfer");
    host.closeInput();
    host.wait();
}

TEST_F(TransferTest, SanitisesTheStoredNameAgain) {
    HostProcess host(HostTree::shared().executable());
    const std::string token = begin(host, "fine.txt");
    // The stored name is overwritten after begin, and end sanitises it again, so the separators
    // and the newline come out as dashes.
    writeFile(transfers_ / (token + ".name"), "../../escaped\n.txt");
    ASSERT_EQ(chunk(host, token, "x"), Json({{"ok", true}}));
    EXPECT_EQ(end(host, token).value("name", ""), "-..-escaped-.txt");
    // An unreadable name gives the fallback.
    const std::string other = begin(host, "other.txt");
    fs::remove(transfers_ / (other + ".name"));
    // With the name file gone and no chunk sent, end still saves, under the fallback name.
    EXPECT_EQ(end(host, other).value("name", ""), "Download");
    host.closeInput();
    host.wait();
}

}  // namespace
}  // namespace velmora::testing
