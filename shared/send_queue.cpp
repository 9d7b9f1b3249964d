/*
 * Keeps a list of send requests as one JSON-array data value under a single store key. queueIn
 * turns whatever is stored into a list and treats anything unreadable as empty. enqueue, takeAll
 * and putBack each read and rewrite that value inside one update() call of the store, so the read
 * and the write see the same value. load and save are plain reads and writes outside any
 * transaction. Only enqueue posts a notice, and only after its write succeeded.
 */
#include "shared/send_queue.h"

#include <utility>
#include <variant>

#include "platform/defaults_store.h"
#include "platform/notify_center.h"
#include "shared/app_group.h"
#include "shared/json.h"
#include "shared/notification_names.h"
#include "shared/record_codec.h"

namespace velmora {
namespace {

using platform::DefaultsStore;
using platform::DefaultsValue;

// What a stored value holds as a queue: absent, not a data object, or undecodable is empty.
std::vector<SendRequest> queueIn(const std::optional<DefaultsValue>& stored) {
    if (!stored) return {};
    const auto* bytes = std::get_if<platform::Bytes>(&*stored);
    if (!bytes) return {};
    // decodeSendQueue is all-or-nothing, so one bad element drops the whole stored list here.
    auto queue = decodeSendQueue(bytes->bytes);
    if (!queue) return {};
    return std::move(*queue);
}

DefaultsStore::Change replaceWith(std::string bytes) {
    return std::optional<DefaultsValue>(platform::Bytes{std::move(bytes)});
}

}  // namespace

std::optional<std::vector<SendRequest>> decodeSendQueue(const std::string& bytes) {
    auto json = parseJson(bytes);
    if (!json) return std::nullopt;
    std::vector<SendRequest> queue;
    if (!decodeJsonValue(*json, queue)) return std::nullopt;
    return queue;
}

std::optional<std::string> encodeSendQueue(const std::vector<SendRequest>& requests) {
    Json json;
    if (!encodeJsonValue(requests, json)) return std::nullopt;
    return dumpJson(json);
}

SendQueue::SendQueue(platform::DefaultsStore& defaults, platform::NotifyCenter& notifyCenter)
    : defaults_(defaults), notifyCenter_(notifyCenter) {}

std::vector<SendRequest> SendQueue::load() const { return queueIn(defaults_.value(kSendQueueKey)); }

bool SendQueue::save(const std::vector<SendRequest>& requests) {
    auto bytes = encodeSendQueue(requests);
    if (!bytes) return false;
    return defaults_.setValue(kSendQueueKey, platform::Bytes{std::move(*bytes)});
}

bool SendQueue::enqueue(const SendRequest& request) {
    // Refuse before touching the store, so that the transaction below only fails on the store.
    if (!encodeSendQueue({request})) return false;
    // Set by the closure: written covers the store and this flag covers the re-encoding of the
    // grown list, and both must hold before the notice is posted.
    bool encoded = true;
    const bool written = defaults_.update(
        kSendQueueKey, [&](const std::optional<DefaultsValue>& current) -> DefaultsStore::Change {
            // An unreadable stored value counts as empty, so a corrupt value becomes the
            // one-element array holding just this request.
            auto queue = queueIn(current);
            queue.push_back(request);
            auto bytes = encodeSendQueue(queue);
            encoded = bytes.has_value();
            if (!bytes) return DefaultsStore::Keep{};
            return replaceWith(std::move(*bytes));
        });
    if (!written || !encoded) return false;
    notifyCenter_.post(kSendRequestNotification);
    return true;
}

std::vector<SendRequest> SendQueue::takeAll() {
    std::vector<SendRequest> taken;
    const bool written = defaults_.update(
        kSendQueueKey, [&](const std::optional<DefaultsValue>& current) -> DefaultsStore::Change {
            taken = queueIn(current);
            if (taken.empty()) return DefaultsStore::Keep{};
            return replaceWith("[]");
        });
    // The closure has already filled taken by now; it is dropped on a failed write because the
    // store still holds those same requests.
    if (!written) return {};
    return taken;
}

bool SendQueue::putBack(const std::vector<SendRequest>& requests) {
    if (requests.empty()) return true;
    if (!encodeSendQueue(requests)) return false;
    bool encoded = true;
    const bool written = defaults_.update(
        kSendQueueKey, [&](const std::optional<DefaultsValue>& current) -> DefaultsStore::Change {
            // The requests given come first, then whatever is stored now: putting back [a, b] onto
            // a stored [c] gives [a, b, c].
            std::vector<SendRequest> queue = requests;
            const auto appended = queueIn(current);
            queue.insert(queue.end(), appended.begin(), appended.end());
            auto bytes = encodeSendQueue(queue);
            encoded = bytes.has_value();
            if (!bytes) return DefaultsStore::Keep{};
            return replaceWith(std::move(*bytes));
        });
    return written && encoded;
}

SendQueue SendQueue::shared() {
    return SendQueue(sharedDefaults(), platform::processNotifyCenter());
}

}  // namespace velmora
