/*
 * Checks the fixed tool catalogue. Categories must split the tool list in order, and each tool
 * must carry complete texts and a unique raw value that parses back to it. Raw-value parsing must
 * be exact for both tools and extensions. Extensions must map onto their tools, with symbols and
 * titles shared as stated, and texts must follow the punctuation rules and name the host
 * constants. Every test reads only free functions and the constant arrays kAllModules,
 * kAllModuleCategories and kAllVelmoraExtensions, so the tests share no state and may run in any
 * order.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/catalogue/catalogue_hosts.h"
#include "app/core/catalogue/module.h"
#include "app/core/catalogue/velmora_extension.h"

namespace velmora {
namespace {

// The expected counts 6+4+4+5+2 add up to 21, the same total the next test checks against the
// number of distinct raw values.
TEST(CatalogueTest, CategoriesHoldEveryToolOnceInCaseOrder) {
    struct Case {
        ModuleCategory category;
        const char* title;
        std::size_t count;
    };
    const Case cases[] = {
        {ModuleCategory::reading, "Reading & Viewing", 6},
        {ModuleCategory::capture, "Capture & Save", 4},
        {ModuleCategory::tabs, "Tabs & Links", 4},
        {ModuleCategory::productivity, "Productivity", 5},
        {ModuleCategory::creators, "Designers & Developers", 2},
    };
    // Checked before the loop indexes kAllModuleCategories by i, so a category added to or dropped
    // from the catalogue fails here instead of reading past the array.
    ASSERT_EQ(std::size(cases), kAllModuleCategories.size());
    std::vector<Module> concatenated;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        // The sidebar order is the order of kAllModuleCategories, so each case must sit at the
        // same index.
        EXPECT_EQ(kAllModuleCategories[i], c.category) << "sidebar sections out of order";
        EXPECT_EQ(title(c.category), c.title);
        const std::vector<Module> members = modules(c.category);
        EXPECT_EQ(members.size(), c.count);
        for (Module m : members) EXPECT_EQ(category(m), c.category);
        concatenated.insert(concatenated.end(), members.begin(), members.end());
    }
    // Groups follow one another in case order, so joining them gives every tool exactly once.
    EXPECT_EQ(concatenated, std::vector<Module>(kAllModules.begin(), kAllModules.end()));
}

TEST(CatalogueTest, EveryToolIsComplete) {
    std::set<std::string_view> rawValues;
    for (Module m : kAllModules) {
        const std::string_view raw = rawValue(m);
        SCOPED_TRACE(std::string(raw));
        // insert returns false in second when the raw value is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE(rawValues.insert(raw).second) << "duplicate raw value";
        // Round trip: parsing a tool's raw value must give back that same tool.
        EXPECT_EQ(parseRawValue<Module>(raw), m);
        EXPECT_FALSE(title(m).empty());
        EXPECT_FALSE(summary(m).empty());
        EXPECT_FALSE(privacyNote(m).empty());
        EXPECT_FALSE(symbol(m).empty());
        std::set<std::string_view> steps;
        for (std::string_view step : howTo(m)) {
            EXPECT_FALSE(step.empty()) << "a missing how-to step";
            steps.insert(step);
        }
        // The set drops repeats, so this needs exactly three distinct steps; for example, three
        // steps with two alike leave a set of 2 and fail.
        EXPECT_EQ(steps.size(), 3u) << "a step repeated in place of another";
    }
    EXPECT_EQ(rawValues.size(), 21u);
}

TEST(CatalogueTest, RawValuesMatchExactly) {
    struct Case {
        const char* fault;
        std::string text;
        std::optional<Module> module;
        std::optional<VelmoraExtension> extension;
    };
    // parseRawValue returns an empty optional unless the text equals a raw value byte for byte,
    // with no case folding or trimming. For example, "Duskveil" parses only as an extension and "
    // duskveil" parses as nothing.
    const Case cases[] = {
        {"tool words are lower camel case", "duskveil", Module::duskveil, std::nullopt},
        {"an extension's capitalised value is no tool", "Duskveil", std::nullopt,
         VelmoraExtension::duskveil},
        {"the empty string is nothing", "", std::nullopt, std::nullopt},
        {"a tool whose extension carries two tools", "tabSuspender", Module::tabSuspender,
         std::nullopt},
        {"letter case matters for tools", "TabSuspender", std::nullopt, std::nullopt},
        {"letter case matters for extensions", "crumbgate", Module::crumbgate, std::nullopt},
        {"upper case is no extension", "CRUMBGATE", std::nullopt, std::nullopt},
        {"the content blocker's own value", "Crumbgate", std::nullopt, VelmoraExtension::crumbgate},
        {"surrounding space is not trimmed", " duskveil", std::nullopt, std::nullopt},
        {"an extension that no tool is named after", "Foliosnap", std::nullopt,
         VelmoraExtension::foliosnap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(parseRawValue<Module>(c.text), c.module);
        EXPECT_EQ(parseRawValue<VelmoraExtension>(c.text), c.extension);
    }
    // tabSuspender has its own tool raw value but belongs to the drawerly extension.
    EXPECT_EQ(velmoraExtension(Module::tabSuspender), VelmoraExtension::drawerly);
}

TEST(CatalogueTest, ExtensionsTakeTheSymbolOfTheirFirstTool) {
    std::map<VelmoraExtension, std::vector<Module>> tools;
    // Tools are grouped in kAllModules order, so front() is the first listed tool of each
    // extension.
    for (Module m : kAllModules) tools[velmoraExtension(m)].push_back(m);

    std::set<std::string_view> rawValues;
    for (VelmoraExtension e : kAllVelmoraExtensions) {
        SCOPED_TRACE(std::string(rawValue(e)));
        EXPECT_TRUE(rawValues.insert(rawValue(e)).second) << "duplicate raw value";
        // The identifier's last part keeps the raw value's letter case, as in
        // com.quornest.velmora.Crumbgate.
        EXPECT_EQ(bundleIdentifier(e), "com.quornest.velmora." + std::string(rawValue(e)));
        EXPECT_EQ(isContentBlocker(e), e == VelmoraExtension::crumbgate);
        ASSERT_FALSE(tools[e].empty()) << "an extension without a tool";
        EXPECT_EQ(symbol(e), symbol(tools[e].front()));
        // A tool's title is its extension's, but for the four tools that name themselves.
        for (Module m : tools[e]) {
            const bool ownTitle = m == Module::crumbgate || m == Module::fullPageScreenshot ||
                                  m == Module::savePage || m == Module::tabSuspender;
            // Comparing with !ownTitle checks both ways: every other tool must share its
            // extension's title, and the four listed tools must differ from it.
            EXPECT_EQ(title(m) == title(e), !ownTitle) << rawValue(m);
        }
    }

    struct TwoTools {
        VelmoraExtension extension;
        Module first;
        Module second;
        const char* symbol;
    };
    const TwoTools twoTools[] = {
        {VelmoraExtension::foliosnap, Module::fullPageScreenshot, Module::savePage,
         "camera.viewfinder"},
        {VelmoraExtension::drawerly, Module::drawerly, Module::tabSuspender, "tray.full.fill"},
    };
    std::size_t extensionsWithTwoTools = 0;
    // Adding the bool counts 1 for each extension with exactly two tools; with the check at 654,
    // this fixes both which tools pair up and their order.
    for (const auto& [extension, list] : tools) extensionsWithTwoTools += list.size() == 2;
    EXPECT_EQ(extensionsWithTwoTools, std::size(twoTools));
    for (const TwoTools& t : twoTools) {
        SCOPED_TRACE(t.symbol);
        EXPECT_EQ(tools[t.extension], (std::vector<Module>{t.first, t.second}));
        EXPECT_EQ(symbol(t.extension), t.symbol);
    }
    EXPECT_EQ(symbol(VelmoraExtension::annotations), "highlighter");
    EXPECT_EQ(symbol(VelmoraExtension::snippets), "text.bubble.fill");
    EXPECT_EQ(title(VelmoraExtension::loupella), "Image Zoom");
    EXPECT_EQ(title(VelmoraExtension::crumbgate), "Crumbgate");
    EXPECT_EQ(title(Module::crumbgate), "Hide Cookie Banners");
    EXPECT_EQ(bundleIdentifier(VelmoraExtension::crumbgate), "com.quornest.velmora.Crumbgate");
}

TEST(CatalogueTest, TextsUsePlainApostrophesAndTypographicQuotes) {
    std::vector<std::string_view> texts;
    for (Module m : kAllModules) {
        texts.insert(texts.end(), {title(m), summary(m), privacyNote(m)});
        texts.insert(texts.end(), howTo(m).begin(), howTo(m).end());
    }
    for (std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(text.find("\u2019"), std::string_view::npos) << "typographic apostrophe";
        EXPECT_EQ(text.find('"'), std::string_view::npos) << "straight quotation mark";
        // Every opening quotation mark is closed before the next one opens.
        bool open = false;
        // Scans every byte offset; the multi-byte quote sequences can only match where they begin.
        // An opening quote while one is open, a closing quote with none open, or one left open at
        // the end each fails.
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            if (text.substr(pos).starts_with("\u201C")) {
                EXPECT_FALSE(open);
                open = true;
            } else if (text.substr(pos).starts_with("\u201D")) {
                EXPECT_TRUE(open);
                open = false;
            }
        }
        EXPECT_FALSE(open);
    }
    // Pins one real step, so that typographic quotes are known to be present in the texts and not
    // merely absent.
    EXPECT_EQ(howTo(Module::veilpick)[0],
              "Click the Veilpick icon and choose \u201CPick Something to Hide\u201D.");
}

TEST(CatalogueTest, TextsNameTheChosenHosts) {
    // The expected texts are built from the host constants, so changing a constant changes the
    // expected wording and keeps the test valid.
    EXPECT_EQ(privacyNote(Module::reelsweep),
              "Works only on " + std::string(kVideoSiteDomain) +
                  " and only hides page sections. It doesn't block ads or change what YouTube "
                  "records.");
    EXPECT_EQ(privacyNote(Module::converter),
              "Reads only the text you select. If you turn on exchange rates, the app downloads "
              "them once a day from " +
                  std::string(kExchangeRateHost) + "; nothing about you is sent.");
    EXPECT_EQ(howTo(Module::quillrun)[1], "Use @match (for example https://" +
                                              std::string(kExampleScriptHost) +
                                              "/*) to pick sites, and @run-at to pick timing.");
}

}  // namespace
}  // namespace velmora
