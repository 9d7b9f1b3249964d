// crumbgate: prints the content-blocking rule list, the bundled list plus a rule that leaves the
// user's cookie allow-list alone, and keeps a copy in $XDG_CACHE_HOME/velmora/blockerList.json.
// It takes no arguments and reads no input; exit_status.h lists what its status means. The app
// also runs it, detached and unheard, whenever the user changes the allow-list.
#include "extensions/content-blocker/exit_status.h"
#include "extensions/content-blocker/own_location.h"
#include "extensions/content-blocker/rule_list_provider.h"
#include "extensions/content-blocker/standard_output.h"
#include "platform/system_log.h"
#include "platform/xdg_paths.h"
#include "shared/records/cookie_settings.h"
#include "shared/settings_load.h"
#include "shared/shared_store.h"

namespace cb = velmora::content_blocker;

int main() {
    cb::StandardOutput output;

    const auto bundledList = cb::bundledRuleListPath();
    if (!bundledList) return cb::kExitNoBundledList;
    const std::string cacheHome = velmora::platform::cacheHome();

    cb::RuleListSources sources{
        .bundledListPath = *bundledList,
        // No cache folder at all (no HOME either): building fails and the bundled list serves.
        .generatedFolder = cacheHome.empty() ? std::string() : cacheHome + "/velmora",
        .readAllowlist =
            [] {
                auto& store = velmora::SharedStore::shared();
                return velmora::loadSettings<velmora::CookieSettings>(store).allowlist;
            },
        .logError = velmora::platform::logError,
    };
    const auto reply = cb::provideRuleList(sources);
    if (reply.source == cb::RuleListReply::Source::none) return cb::kExitNoBundledList;
    return output.writeAll(reply.list) ? cb::kExitListWritten : cb::kExitOutputFailed;
}
