/*
 * Keeps the last answer for each extension bundle and the browser it came from, asking the browser
 * source one bundle at a time. Each query joins a one-shot timer and the source's completion
 * through a shared PendingQuery. Whichever of the two reaches the main thread first fixes the
 * state and the browser name, and the other then changes nothing. refresh chains the queries,
 * starting the next bundle only from inside the previous bundle's answer.
 */
#include "app/core/extensions/extension_status_model.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

#include "app/platform/browsers/extension_state_source.h"
#include "app/platform/main_thread/main_thread_executor.h"

namespace velmora::app {
namespace {

// Touched on the main thread only: the browser's answer and the time-out both land there.
struct PendingQuery {
    std::function<void(ExtensionStatusModel::State)> answer;
    bool answered = false;

    void finish(ExtensionStatusModel::State state) {
        if (answered) return;
        answered = true;
        // The callback is moved out before it is called, so it and whatever it captures are
        // released once it has run.
        auto call = std::move(answer);
        call(state);
    }
};

ExtensionStatusModel::State stateFrom(const std::optional<ExtensionState>& reported) {
    if (!reported) return ExtensionStatusModel::State::unknown;
    return reported->isEnabled ? ExtensionStatusModel::State::enabled
                               : ExtensionStatusModel::State::disabled;
}

}  // namespace

ExtensionStatusModel::ExtensionStatusModel(ExtensionStateSource& source,
                                           std::chrono::milliseconds queryTimeout, QObject* parent)
    : QObject(parent), source_(source), queryTimeout_(queryTimeout) {}

void ExtensionStatusModel::setStates(States states) {
    // Equal maps change nothing and emit no signal; browsers_ is never touched here.
    if (states == states_) return;
    states_ = std::move(states);
    emit statesChanged();
}

ExtensionStatusModel::State ExtensionStatusModel::state(VelmoraExtension extension) const {
    const auto found = states_.find(extension);
    return found == states_.end() ? State::unknown : found->second;
}

std::string ExtensionStatusModel::browser(VelmoraExtension extension) const {
    const auto found = browsers_.find(extension);
    return found == browsers_.end() ? std::string() : found->second;
}

int ExtensionStatusModel::enabledCount() const {
    int count = 0;
    for (const auto& [extension, state] : states_) count += state == State::enabled ? 1 : 0;
    return count;
}

void ExtensionStatusModel::refresh() { refreshFrom(0); }

void ExtensionStatusModel::refreshFrom(std::size_t index) {
    // This branch is reached from inside the last bundle's answer, so refreshFinished comes after
    // every answer is stored.
    if (index == kAllVelmoraExtensions.size()) {
        emit refreshFinished();
        return;
    }
    const VelmoraExtension extension = kAllVelmoraExtensions[index];
    query(extension, [this, extension, index](State answer) {
        states_[extension] = answer;
        emit statesChanged();
        refreshFrom(index + 1);
    });
}

void ExtensionStatusModel::query(VelmoraExtension extension, std::function<void(State)> answer) {
    auto pending = std::make_shared<PendingQuery>(PendingQuery{std::move(answer)});
    // The model is the timer's context, so a time-out never fires after the model is gone.
    QTimer::singleShot(queryTimeout_, this, [this, pending, extension] {
        // Only a time-out that wins clears the browser name. A late answer then finds `answered`
        // set and stores no name beside the unknown state.
        if (!pending->answered) browsers_.erase(extension);
        pending->finish(State::unknown);
    });

    ExtensionStateSource::Completion completion =
        [model = QPointer<ExtensionStatusModel>(this), pending, extension,
         executor = mainThreadExecutor()](std::optional<ExtensionState> reported) {
            const State state = stateFrom(reported);
            std::string browser = reported ? reported->browser : std::string();
            executor([model, pending, state, extension, browser = std::move(browser)] {
                if (!model) return;
                // The name is stored before finish, so it is already in place when `answer` runs
                // and emits statesChanged.
                if (!pending->answered) model->browsers_[extension] = browser;
                pending->finish(state);
            });
        };
    const std::string identifier = bundleIdentifier(extension);
    if (isContentBlocker(extension)) {
        source_.stateOfContentBlocker(identifier, std::move(completion));
    } else {
        source_.stateOfExtension(identifier, std::move(completion));
    }
}

}  // namespace velmora::app
