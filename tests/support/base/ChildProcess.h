// A body run in a child process of the test, for what must not touch the test
// process itself (a resource limit, a user id). POSIX only.
//
//   ChildLimits limits;
//   limits.fileSizeLimit = 65536;
//   EXPECT_EQ(0, InChildProcess([&] { return SaveSomething() == E_FAIL ? 0 : 1; }, limits));
#pragma once

#ifndef _WIN32

#include <cstdint>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvx::test {

struct ChildLimits {
    // RLIMIT_FSIZE: a write beyond it fails with EFBIG, and SIGXFSZ is
    // ignored so that it does not end the child.
    std::optional<std::uint64_t> fileSizeLimit;
    // The user and group the child runs as (set only when the test is root).
    std::optional<uid_t> user;
    std::optional<gid_t> group;
};

// The body's result as the child's exit status (0 to 255); -1 when the child
// ended otherwise, 126 when a limit could not be set.
template <class Body>
int InChildProcess(Body body, const ChildLimits& limits = {})
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (limits.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        if (limits.group && ::setgid(*limits.group) != 0)
            ::_exit(126);
        if (limits.user && ::setuid(*limits.user) != 0)
            ::_exit(126);
        ::_exit(body());
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qvx::test

#endif
