// All fourteen settings records, and ways for generic code to walk them in key order.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "shared/records/converter_settings.h"
#include "shared/records/cookie_settings.h"
#include "shared/records/duskveil_settings.h"
#include "shared/records/lassoly_settings.h"
#include "shared/records/loupella_settings.h"
#include "shared/records/pryward_settings.h"
#include "shared/records/quillrun_settings.h"
#include "shared/records/sinistrel_settings.h"
#include "shared/records/snippet_settings.h"
#include "shared/records/stillhour_settings.h"
#include "shared/records/tab_suspender_settings.h"
#include "shared/records/veilpick_settings.h"
#include "shared/records/vigilon_settings.h"
#include "shared/records/youtube_settings.h"
#include "shared/settings_key.h"

namespace velmora {

using AllSettingsRecords =
    std::tuple<DuskveilSettings, CookieSettings, LoupellaSettings, SnippetSettings,
               QuillrunSettings, SinistrelSettings, PrywardSettings, TabSuspenderSettings,
               StillhourSettings, VeilpickSettings, YouTubeSettings, LassolySettings,
               ConverterSettings, VigilonSettings>;

// Picks the record type by the key's position in the enum. SettingsKey::youtube is case 10, so it
// picks YouTubeSettings, the tuple's eleventh type. The static_asserts below keep the two orders
// matched.
template <SettingsKey K>
using SettingsRecordFor = std::tuple_element_t<static_cast<std::size_t>(K), AllSettingsRecords>;

// Calls `f.template operator()<T>()` once per record type, in key order.
template <class F>
void forEachSettingsRecordType(F&& f) {
    // An immediately called template lambda expands the index pack, and the comma fold calls f
    // left to right, so types come in tuple order.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f.template operator()<std::tuple_element_t<I, AllSettingsRecords>>(), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<AllSettingsRecords>>{});
}

namespace settings_records_detail {
template <std::size_t... I>
constexpr bool keysInOrder(std::index_sequence<I...>) {
    // A fold over && that requires each record's own key to equal the key at the same index in
    // kAllSettingsKeys.
    return ((std::tuple_element_t<I, AllSettingsRecords>::key == kAllSettingsKeys[I]) && ...);
}
}  // namespace settings_records_detail

// Equal counts, so a record cannot be added without its key or a key without its record.
static_assert(std::tuple_size_v<AllSettingsRecords> == kAllSettingsKeys.size());
// Swapping two records in the tuple, or two keys in the list, stops the build here, before
// SettingsRecordFor can pick the wrong type.
static_assert(settings_records_detail::keysInOrder(
                  std::make_index_sequence<std::tuple_size_v<AllSettingsRecords>>{}),
              "AllSettingsRecords must follow the order of SettingsKey");

}  // namespace velmora
