// The desktop's calendar server, reached from a thread of its own: connecting to it and saving
// into it may take a while, and the app's main thread must never wait for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace velmora::app {

// What one save into the server came to: an empty error when it was saved, else a sentence
// for the user (the server's own words go to the log).
struct EdsSaveResult {
    std::string error;
};

// Which of the user's default collections an item goes to.
enum class EdsCollection { taskList, calendar };

// One item for the server: a VCALENDAR text holding one VTODO or VEVENT, and the location name
// of the time zone its times are written in ("Europe/Berlin"; empty: none), whose definition
// the calendar is given first.
struct EdsItem {
    EdsCollection collection = EdsCollection::taskList;
    std::string calendarText;
    std::string timeZoneLocation;
};

class EdsConnection {
  public:
    // Runs on the connection's thread; it must hand its result to the thread that wants it.
    using Done = std::function<void(EdsSaveResult)>;

    // Starts the thread. Nothing is asked of the server until the first save.
    EdsConnection();
    // Cancels what is under way and waits for the thread to end; `done` of a save that had not
    // finished is not called.
    ~EdsConnection();
    EdsConnection(const EdsConnection&) = delete;
    EdsConnection& operator=(const EdsConnection&) = delete;

    // Saves `item` into the default collection, connecting first when needed, and then calls
    // `done` on the connection's thread. Saves run one after another, in order. When the
    // server went away meanwhile (a restart), the save is tried once more on a fresh
    // connection before it counts as failed.
    void save(EdsItem item, Done done);

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace velmora::app
