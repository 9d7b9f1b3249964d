/*
 * Builds large Chromium Preferences and Firefox extensions.json text for tests and benchmarks.
 * Each writer streams a fixed head and one entry per given extension, built by the string helpers
 * from the extension and its index. It then adds filler entries until the CountingWriter has
 * passed the byte target, and closes the JSON. The target is a lower bound: the last filler and
 * the closing text go past it. Entry text depends only on the extension and its index, so the same
 * inputs give the same text.
 */
#include "large_profiles.h"

#include <random>

namespace velmora::testing {
namespace {

// Counts what it writes, so that the generators know when the file is big enough.
class CountingWriter {
  public:
    // Holds a reference, so the stream must outlive the writer.
    explicit CountingWriter(std::ostream& out) : out_(out) {}
    // Counts text.size() characters handed to the stream; it does not check what the stream
    // accepted.
    CountingWriter& operator<<(const std::string& text) {
        out_ << text;
        written_ += text.size();
        return *this;
    }
    std::size_t written() const { return written_; }

  private:
    std::ostream& out_;
    std::size_t written_ = 0;
};

std::string quoted(const std::string& text) { return '"' + text + '"'; }

// Only the explicit host varies with n, so each entry's permission text differs a little.
std::string permissions(int n) {
    return R"({"api":["alarms","contextMenus","nativeMessaging","scripting","storage","tabs"],)"
           R"("explicit_host":["https://*.example.com/*","https://site)" +
           std::to_string(n) +
           R"(.example.org/*"],"manifest_permissions":[],"scriptable_host":["<all_urls>"]})";
}

// One value for the "settings" object; the caller writes the key. The index is appended to digit
// strings, so n=12 turns the first install time into "134419717201355812".
std::string chromiumEntry(const HeldExtension& extension, int n) {
    const std::string number = std::to_string(n);
    std::string entry = R"({"account_extension_type":0,"active_permissions":)" + permissions(n) +
                        R"(,"commands":{},"content_settings":[],"creation_flags":9,)";
    // An off extension carries reason [1]. An on one gets an empty list for even n and no key at
    // all for odd n, so n=0 gives [] and n=1 omits it.
    if (!extension.on) {
        entry += R"("disable_reasons":[1],)";
    } else if (n % 2 == 0) {
        entry += R"("disable_reasons":[],)";
    }
    entry +=
        R"("first_install_time":"1344197172013558)" + number +
        R"(","from_webstore":true,"granted_permissions":)" + permissions(n) +
        R"(,"incognito_content_settings":[],"incognito_preferences":{},)"
        R"("last_update_time":"1344197176315311)" +
        number +
        R"(","location":1,"manifest":{"action":{"default_popup":"popup.html",)"
        R"("default_title":"Extension )" +
        number +
        R"("},"background":{"service_worker":"background.js"},"content_scripts":[{"all_frames":)"
        R"(true,"js":["content.js"],"matches":["<all_urls>"],"run_at":"document_idle"}],)"
        R"("description":"Does one thing well on every page, \u00e9t\u00e9 comme hiver.",)"
        R"("icons":{"128":"icons/128.png","16":"icons/16.png","48":"icons/48.png"},)"
        R"("key":"MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA)" +
        std::string(300, 'Q') + R"(IDAQAB","manifest_version":3,"name":"Extension )" + number +
        R"(","permissions":["alarms","contextMenus","nativeMessaging","scripting","storage",)"
        R"("tabs"],"update_url":"https://clients2.google.com/service/update2/crx",)"
        R"("version":"4.)" +
        number + R"(.1"},"path":")" + extension.id +
        R"(_0","preferences":{},)"
        R"("regular_only_preferences":{},"serviceworkerevents":["runtime.onInstalled",)"
        R"("tabs.onUpdated"],"state":1,"was_installed_by_default":false,)"
        R"("was_installed_by_oem":false,"withholding_permissions":false})";
    return entry;
}

// Starts with a comma because the caller always writes site0 first, so each call adds one member
// to that object.
std::string siteSetting(int n) {
    return R"(,"https://www.site)" + std::to_string(n) +
           R"(.example:443,*":{"last_modified":"13441971720135588","setting":)"
           R"({"lastEngagementTime":1.3441971720135588e+16,"lastShortcutLaunchTime":0.0,)"
           R"("pointsAddedToday":4.5,"rawScore":12.830000000000002}})";
}

// The raw string with delimiter j is needed because its text starts with )", which would end a
// plain raw string. The \" and \n are kept as JSON escapes.
std::string firefoxLocale(int addon, int locale) {
    const std::string a = std::to_string(addon);
    const std::string l = std::to_string(locale);
    return R"({"name":"Add-on )" + a + R"( (locale )" + l +
           R"j()","description":"A longer text that says what the add-on does, in language )j" + l +
           R"(, with \"quotes\" and a line\nbreak.","creator":"Someone","developers":null,)"
           R"("translators":["Translator )" +
           l + R"("],"contributors":null,"locales":["l)" + l + R"("]})";
}

// "active" and "userDisabled" are always opposite. defaultLocale uses locale 0, and the locales
// list holds locales 1 to `locales`.
std::string firefoxAddon(const std::string& id, bool active, int n, int locales) {
    const std::string number = std::to_string(n);
    std::string addon = R"({"id":")" + id + R"(","syncGUID":"{0f7b)" + number +
                        R"(-guid}","version":"2.)" + number +
                        R"(","type":"extension","loader":null,"updateURL":null,)"
                        R"("installOrigins":null,"manifestVersion":2,"optionsURL":null,)"
                        R"("optionsType":null,"optionsBrowserStyle":true,"aboutURL":null,)"
                        R"("defaultLocale":)" +
                        firefoxLocale(n, 0) + R"(,"visible":true,"active":)" +
                        (active ? "true" : "false") + R"(,"userDisabled":)" +
                        (active ? "false" : "true") +
                        R"(,"appDisabled":false,"embedderDisabled":false,"installDate":)"
                        R"(1797498120000,"updateDate":1797498120000,"applyBackgroundUpdates":1,)"
                        R"("path":"/home/user/.mozilla/firefox/abcd1234.default-esr/extensions/)" +
                        id +
                        R"(.xpi","skinnable":false,"sourceURI":null,"releaseNotesURI":null,)"
                        R"("softDisabled":false,"foreignInstall":false,"strictCompatibility":true,)"
                        R"("locales":[)";
    // A comma goes before every locale but the first, so locales = 0 gives an empty list.
    for (int locale = 1; locale <= locales; ++locale) {
        if (locale > 1) addon += ',';
        addon += firefoxLocale(n, locale);
    }
    addon += R"(],"targetApplications":[{"id":"toolkit@mozilla.org","minVersion":"58.0",)"
             R"("maxVersion":null}],"targetPlatforms":[],"signedState":2,"signedTypes":[2,1],)"
             R"("seen":true,"dependencies":[],"incognito":"spanning","userPermissions":)"
             R"({"permissions":["nativeMessaging","storage","tabs"],"origins":["<all_urls>"]},)"
             R"("optionalPermissions":{"permissions":[],"origins":[]},"icons":{"48":"icon.svg"},)"
             R"("iconURL":null,"blocklistAttentionDismissed":false,"blocklistState":0,)"
             R"("blocklistURL":null,"startupData":null,"hidden":false,"installTelemetryInfo":)"
             R"({"source":"amo","method":"amWebAPI"},"recommendationState":null,)"
             R"("rootURI":"jar:file:///home/user/.mozilla/firefox/abcd1234.default-esr/)"
             R"(extensions/)" +
             id + R"(.xpi!/","location":"app-profile"})";
    return addon;
}

}  // namespace

// Each ID is 32 letters, each 'a' plus 0 to 15, so from a to p. The same seed gives the same IDs
// with the same standard library.
std::vector<std::string> madeUpChromiumIds(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> letter(0, 15);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        std::string id;
        for (int j = 0; j < 32; ++j) id.push_back(static_cast<char>('a' + letter(random)));
        ids.push_back(id);
    }
    return ids;
}

void writeLargeChromiumPreferences(std::ostream& out, const std::vector<HeldExtension>& extensions,
                                   std::size_t bytes) {
    CountingWriter file(out);
    file << R"({"accessibility":{"captions":{"headless_caption_enabled":false}},)"
            R"("autofill":{"last_version_deduped":156},"browser":{"has_seen_welcome_page":true,)"
            R"("window_placement":{"bottom":1040,"left":10,"maximized":true,"right":1910,)"
            R"("top":10,"work_area_bottom":1080,"work_area_left":0,"work_area_right":1920,)"
            R"("work_area_top":0}},"extensions":{"alerts":{"initialized":true},)"
            R"("chrome_url_overrides":{},"last_chrome_version":"156.0.8078.149","settings":{)";
    // Entries are keyed by ID and numbered by position, so the index decides which off/on shape
    // each entry takes.
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) file << ",";
        file << quoted(extensions[i].id) << ":"
             << chromiumEntry(extensions[i], static_cast<int>(i));
    }
    file << R"(}},"profile":{"content_settings":{"exceptions":{"site_engagement":{)"
            R"("https://www.site0.example:443,*":{"last_modified":"13441971720135588",)"
            R"("setting":{"rawScore":1.0}})";
    // The loop checks the size only between sites. If the head and extensions already reach
    // `bytes`, no site past site0 is added.
    for (int site = 1; file.written() < bytes; ++site) file << siteSetting(site);
    file << R"(}}},"exit_type":"Normal","name":"Person 1"}})";
}

void writeLargeFirefoxExtensions(std::ostream& out, const std::vector<HeldExtension>& addons,
                                 std::size_t bytes) {
    CountingWriter file(out);
    file << R"({"schemaVersion":37,"addons":[)";
    // n numbers the add-ons and then continues through the language packs, so every generated
    // entry has a distinct number and ID.
    int n = 0;
    for (const auto& addon : addons) {
        // n is above 0 after the first add-on, so the comma lands between entries and never before
        // the first.
        if (n > 0) file << ",";
        file << firefoxAddon(addon.id, addon.on, n++, 20);
    }
    // Language packs, each with 20 locales, are added until the count passes `bytes`. The last one
    // can overshoot by a whole entry.
    while (file.written() < bytes) {
        if (n > 0) file << ",";
        file << firefoxAddon("langpack-l" + std::to_string(n) + "@firefox.mozilla.org", true, n,
                             20);
        ++n;
    }
    file << "]}";
}

}  // namespace velmora::testing
