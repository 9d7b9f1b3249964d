// Test helper: increments an integer under one key of a defaults database, COUNT times.
// Usage: defaults_incrementer DATABASE KEY COUNT. Exit code 0 when every update succeeded.
#include <cstdlib>
#include <string>

#include "platform/sqlite_defaults_store.h"

using namespace velmora::platform;

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    auto store = openDefaultsDatabase(argv[1]);
    if (!store) return 3;
    const std::string key = argv[2];
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const bool done = store->update(key, [](const std::optional<DefaultsValue>& current) {
            const auto* number = current ? std::get_if<std::int64_t>(&*current) : nullptr;
            return DefaultsStore::Change(std::optional<DefaultsValue>((number ? *number : 0) + 1));
        });
        if (!done) return 1;
    }
    return 0;
}
