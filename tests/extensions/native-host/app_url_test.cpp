/*
 * Checks the URL helpers of the native host against fixed expectations: the app address built from
 * an optional section, file URLs of paths, the parent folder of a path, and making a relative path
 * absolute. Each row's first field names the fault that row would catch, so the label reads as the
 * opposite of the expected result.
 */
#include <gtest/gtest.h>

#include "extensions/native-host/app_url.h"

namespace velmora::nativehost {
namespace {

TEST(AppUrlTest, KeepsTheSectionAPath) {
    struct Case {
        const char* fault;
        std::optional<std::string> section;
        std::string url;
    };
    // The expectations are: a missing or empty section gives the bare address; '/' and the
    // sub-delimiters stay raw; '?', '#', '%', ';', space, control characters and non-ASCII bytes
    // are percent-encoded. So "100%25" becomes "100%2525", because its '%' turns into "%25".
    const Case cases[] = {
        {"no section gives a slash", std::nullopt, "velmora://open"},
        {"empty section gives a slash", "", "velmora://open"},
        {"section changed", "duskveil", "velmora://open/duskveil"},
        {"inner slash encoded", "tools/duskveil", "velmora://open/tools/duskveil"},
        {"query or fragment made", "a?b#c", "velmora://open/a%3Fb%23c"},
        {"percent taken as an escape", "100%25", "velmora://open/100%2525"},
        {"space or control kept", "a b\n", "velmora://open/a%20b%0A"},
        {"sub-delimiters encoded", "a=b&c+d:e@f!$'()*,~", "velmora://open/a=b&c+d:e@f!$'()*,~"},
        {"semicolon kept", "a;b", "velmora://open/a%3Bb"},
        {"UTF-8 kept raw", "\u00E9", "velmora://open/%C3%A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(appSectionUrl(c.section), c.url);
    }
}

TEST(AppUrlTest, MakesFileUrlsOfPaths) {
    // A space becomes %20, '#' becomes %23, '?' becomes %3F and an existing '%' becomes %25, so
    // "%41" is not read as an escape.
    EXPECT_EQ(fileUrl("/home/u/My File#1.txt"), "file:///home/u/My%20File%231.txt");
    EXPECT_EQ(fileUrl("/a/%41?"), "file:///a/%2541%3F");
}

TEST(AppUrlTest, FindsTheFolderOfAPath) {
    EXPECT_EQ(parentFolder("/home/u/a.txt"), "/home/u");
    // A trailing slash is dropped before the folder is taken, and the root has no parent other
    // than itself.
    EXPECT_EQ(parentFolder("/home/u/dir/"), "/home/u");
    EXPECT_EQ(parentFolder("/a.txt"), "/");
    EXPECT_EQ(parentFolder("/"), "/");
}

TEST(AppUrlTest, ResolvesRelativePathsAgainstTheWorkingFolder) {
    EXPECT_EQ(absolutePath("/x/y"), "/x/y");
    const std::string relative = absolutePath("x/y");
    // The working folder differs between machines, so only the leading slash and the kept suffix
    // are checked.
    EXPECT_TRUE(relative.starts_with("/"));
    EXPECT_TRUE(relative.ends_with("/x/y"));
}

}  // namespace
}  // namespace velmora::nativehost
