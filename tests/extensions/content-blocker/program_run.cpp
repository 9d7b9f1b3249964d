/*
 * Starts a program with posix_spawn, standard input from /dev/null and standard output into a
 * pipe, optionally collects everything written there, then waits and keeps the status of a normal
 * exit. A failure to create the pipe or to spawn returns with exitStatus still -1.
 */
#include "program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "child_process.h"

namespace velmora::testing {

ProgramRun runProgram(const std::string& path,
                      const std::map<std::string, std::string>& environment, OutputReader reader) {
    ChildEnvironment changes;
    for (const auto& [name, value] : environment) changes.set.push_back(name + "=" + value);
    std::vector<std::string> variables = childEnvironment(changes);
    std::vector<char*> envp;
    // envp points into the buffers of variables, which must stay alive and unchanged until
    // posix_spawn returns.
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    ProgramRun result;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 action leaves it only the stdout
    // copy.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (reader == OutputReader::goesAway) ::close(pipeFds[0]);

    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's write end is already closed, so read sees end of file once the child's copy is
    // closed, such as when it exits.
    if (reader == OutputReader::reads) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
            if (count > 0) {
                result.output.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(pipeFds[0]);
    }
    if (spawned != 0) return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

}  // namespace velmora::testing
