// Whether each extension bundle is turned on in the browser, as last reported.
#pragma once

#include <QObject>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "app/core/catalogue/velmora_extension.h"

namespace velmora::app {

class ExtensionStateSource;

// Confined to the main thread. The app never turns a bundle on or off itself; it only asks.
class ExtensionStatusModel : public QObject {
    Q_OBJECT
  public:
    enum class State { unknown, enabled, disabled };
    Q_ENUM(State)

    using States = std::map<VelmoraExtension, State>;

    // How long a query waits for the browser before it counts the bundle as unknown, so that a
    // refresh always ends.
    static constexpr std::chrono::milliseconds kQueryTimeout{std::chrono::seconds(5)};

    // `source` must outlive the model.
    explicit ExtensionStatusModel(ExtensionStateSource& source,
                                  std::chrono::milliseconds queryTimeout = kQueryTimeout,
                                  QObject* parent = nullptr);

    // Starts empty; a bundle without an entry is unknown.
    const States& states() const { return states_; }
    // Replaces every entry; tells observers only when the new entries differ.
    void setStates(States states);

    State state(VelmoraExtension extension) const;
    // The browser where the last answer for `extension` found it, by its own name ("Chromium");
    // empty when it was found in none or there is no answer yet.
    std::string browser(VelmoraExtension extension) const;
    // The number of entries that are enabled.
    int enabledCount() const;

    // Asks for every bundle in case order, one question at a time, and stores each answer as it
    // comes (telling observers every time, even when the state did not change). Emits
    // refreshFinished() once all nineteen are stored. Overlapping refreshes each write every
    // entry; the answer stored last wins.
    void refresh();

    // Asks the browser for one bundle: the content blocker through the content-blocker question,
    // every other bundle through the web-extension one. `answer` runs exactly once, later, on the
    // main thread: unknown when there is no state or no answer within the time-out. It never
    // runs after the model is gone.
    void query(VelmoraExtension extension, std::function<void(State)> answer);

  signals:
    void statesChanged();
    void refreshFinished();

  private:
    void refreshFrom(std::size_t index);

    // Where each answer came from; set with the answer, before observers are told.
    std::map<VelmoraExtension, std::string> browsers_;
    ExtensionStateSource& source_;
    std::chrono::milliseconds queryTimeout_;
    States states_;
};

}  // namespace velmora::app
