/*
 * Makes a random UUID and returns its upper-case text form.
 */
#include "shared/uuid.h"

#include <uuid/uuid.h>

namespace velmora {

std::string newUuidString() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_upper(uuid, text);
    return std::string(text, 36);
}

}  // namespace velmora
