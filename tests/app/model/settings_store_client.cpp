// Saves one record's JSON through the shared store, as an extension's "set" does:
//   settings_store_client <key word> <json>
// Exit status 0 when it was stored (and posted), 1 when the write failed, 2 on bad arguments.
#include <optional>

#include "shared/settings_key.h"
#include "shared/shared_store.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::optional<velmora::SettingsKey> key = velmora::settingsKeyFromWord(argv[1]);
    if (!key) return 2;
    return velmora::SharedStore::shared().save(argv[2], *key) ? 0 : 1;
}
