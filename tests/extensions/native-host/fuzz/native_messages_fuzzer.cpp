// Feeds arbitrary input to the host's message loop and its handler, in process, and checks
// that every reply is one well-formed frame holding a JSON object with an "ok" boolean.
//
// It also checks the fast message reader against the shared JSON parser.
//
// The first input byte chooses the form: 0 hands the rest to the reader as it is (framing and
// all); any other value splits the rest at 0xFF bytes (never part of UTF-8 JSON) and frames each
// piece, so that the fuzzer reaches the actions quickly; an odd value also cuts the last frame.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/native-host/desktop.h"
#include "extensions/native-host/host_environment.h"
#include "extensions/native-host/message_channel.h"
#include "extensions/native-host/message_json.h"
#include "extensions/native-host/message_loop.h"
#include "extensions/native-host/native_message_handler.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/json.h"
#include "shared/send_queue.h"
#include "shared/shared_store.h"
#include "silent_notify_center.h"

namespace velmora::nativehost {
namespace {

using velmora::testing::SilentNotifyCenter;

class InertDesktop final : public Desktop {
  public:
    bool openUrl(const std::string& url) override { return url.size() % 2 == 0; }
    bool openInApp(const std::string& url) override { return url.size() % 3 == 0; }
    void launchApp(bool) override {}
    void revealFile(const std::string&) override {}
};

class FuzzEnvironment final : public HostEnvironment {
  public:
    FuzzEnvironment()
        : defaults_(platform::makeMemoryDefaultsStore()),
          store_(*defaults_, notifications_),
          queue_(*defaults_, notifications_) {}
    SharedStore& sharedStore() override { return store_; }
    SendQueue& sendQueue() override {
        // The queue would otherwise grow with every input.
        if (++enqueues_ % 64 == 0) queue_.save({});
        return queue_;
    }
    Desktop& desktop() override { return desktop_; }
    void logError(std::string_view) override {}

  private:
    std::unique_ptr<platform::DefaultsStore> defaults_;
    SilentNotifyCenter notifications_;
    SharedStore store_;
    SendQueue queue_;
    InertDesktop desktop_;
    unsigned enqueues_ = 0;
};

std::string g_home;

// The fast reader must give exactly what the parser gives, whenever it gives anything.
void checkFastReader(std::string_view text) {
    const auto read = readMessageObject(text);
    if (!read) return;
    const auto parsed = parseJson(text);
    if (!parsed || *parsed != *read || dumpJson(*parsed) != dumpJson(*read)) std::abort();
}

std::string framedInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] == 0) return std::string(rest);
    std::string input;
    std::size_t start = 0;
    for (;;) {
        const auto end = rest.find('\xFF', start);
        const auto piece = rest.substr(start, end == std::string_view::npos ? end : end - start);
        checkFastReader(piece);
        const auto length = static_cast<std::uint32_t>(piece.size());
        input.append(reinterpret_cast<const char*>(&length), sizeof length);
        input.append(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (data[0] % 2 == 1 && !input.empty()) input.pop_back();
    return input;
}

int memoryFile(const std::string& content) {
    const int fd = ::memfd_create("fuzz", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string readAll(int fd) {
    std::string content;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    return content;
}

// Aborts unless `output` is a sequence of whole frames of JSON objects with an "ok" boolean.
void checkReplies(std::string_view output) {
    while (!output.empty()) {
        std::uint32_t length = 0;
        if (output.size() < sizeof length) std::abort();
        std::memcpy(&length, output.data(), sizeof length);
        output.remove_prefix(sizeof length);
        if (length > kMaxReplyBytes || output.size() < length) std::abort();
        const auto reply = parseJson(output.substr(0, length));
        if (!reply || !reply->is_object() || !reply->contains("ok") ||
            !(*reply)["ok"].is_boolean()) {
            std::abort();
        }
        output.remove_prefix(length);
    }
}

void removeFilesBeneath(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace
}  // namespace velmora::nativehost

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace velmora::nativehost;
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    g_home = pattern;
    ::setenv("HOME", g_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (g_home + "/cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (g_home + "/data").c_str(), 1);
    ::setenv("XDG_DOWNLOAD_DIR", (g_home + "/Downloads").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_home, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::nativehost;
    static FuzzEnvironment environment;
    static NativeMessageHandler handler(environment);
    static unsigned runs = 0;

    const int input = memoryFile(framedInput(data, size));
    const int output = memoryFile({});
    runMessageLoop(input, output, handler);
    checkReplies(readAll(output));
    ::close(input);
    ::close(output);
    // Every "fileBegin" leaves files behind; keep the folders small.
    if (++runs % 256 == 0) {
        removeFilesBeneath(g_home + "/cache");
        removeFilesBeneath(g_home + "/Downloads");
    }
    return 0;
}
