// The queue of send requests under "sendQueue.v1": extensions append, the app drains.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/send_request.h"

namespace velmora::platform {
class DefaultsStore;
class NotifyCenter;
}  // namespace velmora::platform

namespace velmora {

inline constexpr const char kSendQueueKey[] = "sendQueue.v1";

// The stored value is a data object holding the JSON array of the requests, oldest first.
// Appending and draining each run as one transaction of the store, so requests are neither
// lost nor handled twice when processes race.
class SendQueue {
  public:
    SendQueue(platform::DefaultsStore& defaults, platform::NotifyCenter& notifyCenter);

    // The queued requests. Empty when nothing is stored, the value is not a data object, or it
    // does not decode (one bad element empties the whole result). Never writes.
    std::vector<SendRequest> load() const;

    // Replaces the whole stored queue (an empty list is stored as []). False, with the stored
    // queue untouched, when the list cannot be encoded (a non-finite time) or the write failed.
    bool save(const std::vector<SendRequest>& requests);

    // Appends `request` in one transaction (an undecodable stored queue is replaced by a
    // one-element array), then posts send-request. False, nothing stored and nothing posted,
    // when it cannot be encoded or written.
    bool enqueue(const SendRequest& request);

    // Takes every queued request in one transaction: writes [] only when it found a non-empty
    // queue, and leaves an empty or undecodable one untouched. Returns what it took; empty when
    // the store could not be changed, in which case the requests stay queued.
    std::vector<SendRequest> takeAll();

    // Puts requests taken earlier but never handled back at the head of the queue, in their
    // order, before whatever was appended since, in one transaction (an undecodable stored queue
    // is replaced). Posts nothing: they wait for the app's next drain. False, nothing stored,
    // when they cannot be encoded or written; an empty list writes nothing.
    bool putBack(const std::vector<SendRequest>& requests);

    // The queue of the process-wide shared suite and notify centre.
    static SendQueue shared();

  private:
    platform::DefaultsStore& defaults_;
    platform::NotifyCenter& notifyCenter_;
};

// The queue that `bytes` holds; none when it is not a JSON array of valid requests.
std::optional<std::vector<SendRequest>> decodeSendQueue(const std::string& bytes);

// The compact JSON array of `requests`; none when one cannot be encoded.
std::optional<std::string> encodeSendQueue(const std::vector<SendRequest>& requests);

}  // namespace velmora
