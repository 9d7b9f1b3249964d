// The README names each extension's build-setting word with the tools the sidebar shows for it,
// so that a user can tell which identifier setting belongs to which tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <string>

#include "app/core/catalogue/module.h"
#include "app/core/catalogue/velmora_extension.h"

namespace velmora {
namespace {

// The README with every run of white space made one space, as a reader sees wrapped text.
std::string readme() {
    std::ifstream file(VELMORA_README, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::string upperCase(std::string_view word) {
    std::string upper(word);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

TEST(ReadmeExtensionWordsTest, EveryExtensionsWordComesOnceWithItsToolsSidebarNames) {
    const std::string text = readme();
    ASSERT_FALSE(text.empty());
    for (VelmoraExtension extension : kAllVelmoraExtensions) {
        const std::string word = "`" + upperCase(rawValue(extension)) + "`";
        std::string tools;
        for (Module module : kAllModules) {
            if (velmoraExtension(module) != extension) continue;
            if (!tools.empty()) tools += ", ";
            tools += title(module);
        }
        SCOPED_TRACE(word);
        EXPECT_NE(text.find(word + " (" + tools + ")"), std::string::npos);
        EXPECT_EQ(text.find(word), text.rfind(word)) << "named more than once";
    }
}

}  // namespace
}  // namespace velmora
