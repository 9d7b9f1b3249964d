// Reads the user's default task list or calendar through the calendar server's client library,
// as the desktop's applications do. Kept apart from Qt, whose keywords its headers use.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velmora::testing {

// The session bus this process's client library talks on closes with the test's private bus
// when the program ends; by default the library would then end the process with SIGTERM.
void keepRunningWhenTheSessionBusCloses();

class ServerReader {
  public:
    // Connects to the default task list (tasks) or calendar; a test failure when it cannot.
    explicit ServerReader(bool tasks);
    ~ServerReader();
    ServerReader(const ServerReader&) = delete;
    ServerReader& operator=(const ServerReader&) = delete;

    // Every item as the server hands it out (one VTODO or VEVENT each), by UID.
    std::map<std::string, std::string> items() const;
    // The instant a local time "YYYYMMDDTHHMMSS" of the zone `tzid` names, the zone's
    // definition read from the calendar; none when the calendar does not hold it.
    std::optional<std::time_t> instantIn(const std::string& localTime,
                                         const std::string& tzid) const;

  private:
    struct Client;
    std::unique_ptr<Client> client_;
};

}  // namespace velmora::testing
