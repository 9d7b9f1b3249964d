#include "private_session_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "temporary_home.h"

namespace velmora::testing {

PrivateSessionBus::PrivateSessionBus(const std::vector<std::string>& serviceDirs) {
    const std::string folder = makeTemporaryFolder("bus");
    const std::string config = folder + "/session.conf";
    {
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type>"
            << "<listen>unix:dir=" << folder << "</listen>";
        for (const std::string& dir : serviceDirs) out << "<servicedir>" << dir << "</servicedir>";
        out << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    daemon_ = ::fork();
    if (daemon_ == 0) {
        // A session of its own: the services it starts signal their own process group when
        // they end, which must not be the test's.
        ::setsid();
        // The address comes on descriptor 3. The services the daemon starts inherit its
        // output: none of it may hold the test's own output open, which the test runner waits
        // on, after the test has ended.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(pipeFds[1], 3);
        if (nothing >= 0) {
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
        }
        const std::string configArgument = "--config-file=" + config;
        ::execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork",
                 "--print-address=3", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (daemon_ < 0) {
        ::close(pipeFds[0]);
        return;
    }
    // The daemon prints its address, one line, once it listens.
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(pipeFds[0]);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_ <= 0) return;
    ::kill(daemon_, SIGTERM);
    int status = 0;
    ::waitpid(daemon_, &status, 0);
}

void PrivateSessionBus::makeSessionBus() const {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace velmora::testing
