/*
 * Turns one decoded message into a reply object. handle treats a non-object as the empty object
 * and calls dispatch. It turns an error result, or any std::exception, into failureReply, which
 * also writes a log line. dispatch reads the "action" string and calls the matching member through
 * a fixed table of member pointers. Each action reads its fields with the local helpers, where a
 * field of the wrong type counts as missing, and reaches the store, send queue and desktop only
 * through the environment held since construction.
 */
#include "extensions/native-host/native_message_handler.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "extensions/native-host/app_url.h"
#include "extensions/native-host/base64.h"
#include "extensions/native-host/desktop.h"
#include "extensions/native-host/file_transfer.h"
#include "extensions/native-host/host_environment.h"
#include "extensions/native-host/message_channel.h"
#include "shared/send_queue.h"
#include "shared/send_request.h"
#include "shared/settings_key.h"
#include "shared/shared_store.h"

namespace velmora::nativehost {
namespace {

// The string under `name`; a value of any other type counts as missing.
const std::string* stringValue(const Json& message, const char* name) {
    // The result points into `message` rather than copying it, so it is valid only while `message`
    // lives unchanged; fileChunk relies on this to avoid copying a large Base64 string.
    const auto found = message.find(name);
    if (found == message.end() || !found->is_string()) return nullptr;
    return found->get_ptr<const std::string*>();
}

// Copies the string, for fields that are small or must outlive the message.
std::optional<std::string> stringField(const Json& message, const char* name) {
    const std::string* value = stringValue(message, name);
    if (!value) return std::nullopt;
    return *value;
}

// A missing or non-string key, and a word that settingsKeyFromWord does not know, give the same
// "key" bad request.
Expected<SettingsKey> requireKey(const Json& message) {
    const std::string* word = stringValue(message, "key");
    if (!word) return HandlerError::badRequest("key");
    const auto key = settingsKeyFromWord(*word);
    if (!key) return HandlerError::badRequest("key");
    return *key;
}

// An array or object whose numbers are all finite: what can be stored as a record.
bool isStorableJson(const Json& value) {
    // A scalar at the top level is refused, so "value": 5 or "value": "x" fail; an empty [] or {}
    // is storable.
    if (!value.is_structured()) return false;
    // An explicit stack of pointers replaces recursion, so deep nesting cannot exhaust the call
    // stack; only float numbers need the finiteness check.
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* current = pending.back();
        pending.pop_back();
        if (current->is_number_float() && !std::isfinite(current->get<double>())) return false;
        if (current->is_structured()) {
            for (const auto& child : *current) pending.push_back(&child);
        }
    }
    return true;
}

Json okReply() { return Json{{"ok", true}}; }

// The successful "get" reply for the stored bytes of a record; none when they are no JSON array
// or object. "set" builds it too, to know before storing that the value can be read back.
std::optional<Json> storedValueReply(std::string_view stored) {
    // Bytes that parse to a scalar are refused like unparsable bytes, matching the rule
    // isStorableJson applies on the way in.
    auto parsed = parseJson(stored);
    if (!parsed || !parsed->is_structured()) return std::nullopt;
    Json reply = okReply();
    reply["value"] = std::move(*parsed);
    return reply;
}

std::string lastPathComponent(const std::string& path) {
    // A path without '/' is returned whole; one ending in '/' gives the empty string.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The environment is held by reference, so it must outlive the handler.
NativeMessageHandler::NativeMessageHandler(HostEnvironment& environment)
    : environment_(environment) {}

Json NativeMessageHandler::handle(const Json& message) {
    // A function-local static, so replacing a non-object costs no allocation per message and the
    // reference passed to dispatch stays valid.
    static const Json kEmptyMessage = Json::object();
    try {
        auto reply = dispatch(message.is_object() ? message : kEmptyMessage);
        if (reply) return std::move(reply.value());
        // An error result and a thrown exception both end in failureReply, so every failure is
        // logged once.
        return failureReply(reply.error().message());
    } catch (const std::exception& error) {
        return failureReply(error.what());
    }
}

Json NativeMessageHandler::failureReply(const std::string& error) {
    environment_.logError("Native message failed: " + error);
    return Json{{"ok", false}, {"error", error}};
}

Expected<Json> NativeMessageHandler::dispatch(const Json& message) {
    using Action = Expected<Json> (NativeMessageHandler::*)(const Json&);
    // An action word not in this table, and a missing or non-string action, both give the "action"
    // bad request; the comparison is exact and case-sensitive.
    static constexpr std::pair<std::string_view, Action> kActions[] = {
        {"get", &NativeMessageHandler::get},
        {"set", &NativeMessageHandler::set},
        {"fileBegin", &NativeMessageHandler::fileBegin},
        {"fileChunk", &NativeMessageHandler::fileChunk},
        {"fileEnd", &NativeMessageHandler::fileEnd},
        {"reveal", &NativeMessageHandler::reveal},
        {"openApp", &NativeMessageHandler::openApp},
        {"sendToApp", &NativeMessageHandler::sendToApp},
    };
    const auto action = stringField(message, "action");
    if (!action) return HandlerError::badRequest("action");
    for (const auto& [word, run] : kActions) {
        // Calls the chosen member on this handler with the whole message, so each action reads its
        // own fields.
        if (word == *action) return (this->*run)(message);
    }
    return HandlerError::badRequest("action");
}

Expected<Json> NativeMessageHandler::get(const Json& message) {
    const auto key = requireKey(message);
    if (!key) return key.error();
    const auto stored = environment_.sharedStore().data(key.value());
    // Nothing stored is a success with "value": null, not an error.
    if (!stored) {
        Json reply = okReply();
        reply["value"] = nullptr;
        return reply;
    }
    auto read = storedValueReply(*stored);
    // Bytes that are present but are not a JSON array or object give a system error naming the
    // key's word, rather than null.
    if (!read) {
        return HandlerError::system("The stored value of \"" + std::string(word(key.value())) +
                                    "\" is not valid JSON");
    }
    return std::move(*read);
}

Expected<Json> NativeMessageHandler::set(const Json& message) {
    const auto key = requireKey(message);
    if (!key) return key.error();
    const auto value = message.find("value");
    // A missing value and one that isStorableJson rejects (a scalar, or a float that is not
    // finite) share one bad request.
    if (value == message.end() || !isStorableJson(*value)) return HandlerError::badRequest("value");
    const auto bytes = dumpJson(*value);
    if (!bytes) return HandlerError::system("The value could not be written as JSON");
    // Stored, it could never be read again: every "get" of the key would be refused as too large.
    const auto readBack = storedValueReply(*bytes);
    // The limit applies to the whole dumped "get" reply, {"ok":true,"value":...}, not just the
    // stored bytes, so a value a few bytes under kMaxReplyBytes can still be refused.
    const auto readBackText = readBack ? dumpJson(*readBack) : std::nullopt;
    if (!readBackText) return HandlerError::system("The value could not be written as JSON");
    if (readBackText->size() > kMaxReplyBytes) return HandlerError::valueTooLarge();
    // Saving comes after every check, so a refused set leaves the stored record as it was.
    if (!environment_.sharedStore().save(*bytes, key.value())) {
        return HandlerError::system("The settings could not be stored");
    }
    return okReply();
}

Expected<Json> NativeMessageHandler::fileBegin(const Json& message) {
    // A missing or non-string filename is passed on as the empty string; beginTransfer decides
    // what that means.
    auto token = beginTransfer(stringField(message, "filename").value_or(""));
    if (!token) return token.error();
    Json reply = okReply();
    reply["token"] = std::move(token.value());
    return reply;
}

Expected<Json> NativeMessageHandler::fileChunk(const Json& message) {
    // Chunks are large: read them where they are.
    const std::string* token = stringValue(message, "token");
    const std::string* data = stringValue(message, "data");
    // Either field missing, or data that is not valid Base64, gives the same "chunk" bad request.
    if (!token || !data) return HandlerError::badRequest("chunk");
    const auto bytes = decodeBase64(*data);
    if (!bytes) return HandlerError::badRequest("chunk");
    // The token goes to appendChunk as received, and its error, if any, is returned unchanged.
    auto appended = appendChunk(*token, *bytes);
    if (!appended) return appended.error();
    return okReply();
}

Expected<Json> NativeMessageHandler::fileEnd(const Json& message) {
    const auto token = stringField(message, "token");
    if (!token) return HandlerError::badRequest("token");
    auto saved = finishTransfer(*token);
    if (!saved) return saved.error();
    Json reply = okReply();
    // Example: a saved path "/x/Downloads/a.pdf" gives "path" as that string and "name" "a.pdf".
    reply["path"] = saved.value();
    reply["name"] = lastPathComponent(saved.value());
    return reply;
}

Expected<Json> NativeMessageHandler::reveal(const Json& message) {
    const auto path = stringField(message, "path");
    if (!path) return HandlerError::badRequest("path");
    // The reply does not depend on revealFile, so any path string present gets {"ok": true}.
    environment_.desktop().revealFile(absolutePath(*path));
    return okReply();
}

Expected<Json> NativeMessageHandler::openApp(const Json& message) {
    // The opener's start says nothing about the address being handled (it fails for want of an
    // installed desktop entry, for one), so the app beside this helper is asked first.
    Desktop& desktop = environment_.desktop();
    // A missing or non-string section reaches appSectionUrl as an empty optional.
    const std::string url = appSectionUrl(stringField(message, "section"));
    if (desktop.openInApp(url)) return okReply();
    // The order is the app, then the URL opener, then launching the app without the address; the
    // reply is ok in every case.
    if (!desktop.openUrl(url)) desktop.launchApp(true);
    return okReply();
}

Expected<Json> NativeMessageHandler::sendToApp(const Json& message) {
    const auto targetWord = stringField(message, "target");
    if (!targetWord) return HandlerError::badRequest("target");
    // An unknown target word is a bad request, the same as a missing one.
    const auto target = parseRawValue<SendRequest::Target>(*targetWord);
    if (!target) return HandlerError::badRequest("target");
    SendRequest request;
    request.target = *target;
    // Missing text, title and url become empty strings rather than errors.
    request.text = stringField(message, "text").value_or("");
    request.title = stringField(message, "title").value_or("");
    request.url = stringField(message, "url").value_or("");
    request.createdAt = secondsSince2001Now();
    if (!environment_.sendQueue().enqueue(request)) {
        return HandlerError::system("The request could not be queued");
    }
    // The app is launched only after a successful enqueue; a failed enqueue returns before
    // launching anything.
    environment_.desktop().launchApp(*target != SendRequest::Target::reminders);
    return okReply();
}

}  // namespace velmora::nativehost
