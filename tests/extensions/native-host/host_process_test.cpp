// The test driver that talks to hosts over their pipes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host_process.h"
#include "temporary_home.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// A "host" that answers with `output` and then neither writes nor ends.
std::string stalledHost(const std::string& output) {
    // Each call makes its own temporary folder, so the cases never share a script.
    const std::string path = makeTemporaryFolder("stalled-host") + "/host";
    // The doubled backslashes reach printf as octal escapes and so come out as raw bytes. The
    // script then sleeps without ending, which leaves the deadline as the only way out of
    // receive().
    std::ofstream(path) << "#!/bin/sh\nprintf '" << output << "'\nexec sleep 600\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(HostProcessTest, AReplyThatNeverCompletesFailsTheTestInsteadOfHangingIt) {
    struct Case {
        const char* fault;
        std::string output;
    };
    const Case cases[] = {
        {"length promising more bytes than come", "\\020\\000\\000\\000ab"},
        {"length cut short", "\\020\\000"},
        {"nothing at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        HostProcess::Options options;
        // A short deadline keeps each case to a fraction of a second while still taking the
        // failure path.
        options.replyDeadline = std::chrono::milliseconds(200);
        HostProcess host(stalledHost(c.output), options);
        std::optional<std::string> reply = "not read";
        // EXPECT_NONFATAL_FAILURE runs receive() and requires one non-fatal failure whose message
        // contains the text, so the deadline failure is caught here instead of failing this test.
        EXPECT_NONFATAL_FAILURE(reply = host.receive(), "no whole reply");
        EXPECT_EQ(reply, std::nullopt);
    }
}

}  // namespace
}  // namespace velmora::testing
