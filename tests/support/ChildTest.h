#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace support
{
/** The output and exit status of a test run in a child process. */
struct ChildRun
{
    bool started = false; /**< the child test itself ran (printed childStartedMarker) */
    int exitCode = -1;    /**< -1 when it did not exit normally */
    std::string output;
};

inline constexpr const char* childStartedMarker = "T318-CHILD-TEST-STARTED";

/** Runs one test of this executable in a child process (prefix, when given, runs first: a wrapper such as
    unshare), with extra environment variables and, when fileSizeLimit >= 0, RLIMIT_FSIZE set to that many
    bytes with SIGXFSZ ignored, so that writes past it fail with EFBIG as on a full disk. Waits at most
    timeoutSeconds. The child test prints childStartedMarker first (see childTestEnvironment). */
inline ChildRun runChildTest (const std::string& filter, const std::vector<std::pair<std::string, std::string>>& environment,
                              long fileSizeLimit = -1, const std::vector<std::string>& prefix = {}, int timeoutSeconds = 120)
{
    char self[4096] = {};
    const auto length = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    if (length <= 0)
        return {};

    std::vector<std::string> args = prefix;
    args.push_back (std::string (self, (size_t) length));
    args.push_back ("--gtest_filter=" + filter);
    args.push_back ("--gtest_also_run_disabled_tests"); // child tests are DISABLED_ so that ctest never runs them alone
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // A sharded parent's shard would leave the child's one test out.
        const std::string entry (*e);
        if (entry.rfind ("GTEST_TOTAL_SHARDS=", 0) != 0 && entry.rfind ("GTEST_SHARD_INDEX=", 0) != 0
            && entry.rfind ("GTEST_SHARD_STATUS_FILE=", 0) != 0)
            env.push_back (entry);
    }
    for (const auto& [name, value] : environment)
        env.push_back (name + "=" + value);

    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    int pipeFds[2];
    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return {};

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        ::dup2 (pipeFds[1], 1);
        ::dup2 (pipeFds[1], 2);
        if (fileSizeLimit >= 0)
        {
            ::signal (SIGXFSZ, SIG_IGN);
            const rlimit limit { (rlim_t) fileSizeLimit, (rlim_t) fileSizeLimit };
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }
        const char* program = argv[0];
        if (prefix.empty())
            ::execve (program, argv.data(), envp.data());
        else
            ::execvpe (program, argv.data(), envp.data());
        ::_exit (127);
    }
    ::close (pipeFds[1]);

    ChildRun run;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;
    char buffer[4096];
    for (;;)
    {
        pollfd readable { pipeFds[0], POLLIN, 0 };
        const auto left = (int) (deadline - juce::Time::getMillisecondCounterHiRes());
        if (left <= 0)
        {
            ::kill (pid, SIGKILL);
            run.output += "\n(child killed after " + std::to_string (timeoutSeconds) + " s)";
            break;
        }
        if (::poll (&readable, 1, left) <= 0)
            continue;
        const auto n = ::read (pipeFds[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        run.output.append (buffer, (size_t) n);
    }
    ::close (pipeFds[0]);

    int status = 0;
    ::waitpid (pid, &status, 0);
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.started = run.output.find (childStartedMarker) != std::string::npos;
    return run;
}

/** In a child test (named DISABLED_..., so that it runs only when a parent asks for it): the value of the
    variable its parent set, or empty when it was run by hand. Prints childStartedMarker when set. */
inline std::string childTestEnvironment (const char* name)
{
    const char* value = std::getenv (name);
    if (value == nullptr || *value == 0)
        return {};
    std::printf ("%s\n", childStartedMarker);
    std::fflush (stdout);
    return value;
}
} // namespace support
