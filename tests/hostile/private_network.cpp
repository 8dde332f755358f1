#include "private_network.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace pacelark::hostile {
namespace {

bool writeFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    return static_cast<bool>(file);
}

// Runs `ip` with `args`; returns its failure as text, or nothing.
std::optional<std::string> ip(std::vector<std::string> args)
{
    args.insert(args.begin(), "ip");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDOUT_FILENO);
        execvp("ip", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string line;
    for (const auto& a : args)
        line += a + " ";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "`ip` (iproute2) is not installed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "`" + line + "` failed";
    return std::nullopt;
}

}  // namespace

PrivateNetwork enterPrivateNetwork()
{
    PrivateNetwork network;
    if (unshare(CLONE_NEWNET) != 0) {
        // Without the privilege, a user namespace may still give it (as `unshare -rn` does).
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            network.unavailable = std::string("no private network namespace can be made here (unshare: ") + std::strerror(errno) + ")";
            return network;
        }
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            network.unavailable = "the user namespace's id maps cannot be written";
            return network;
        }
    }
    if ((network.unavailable = ip({"link", "set", "lo", "up"})))
        return network;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-6", "route", "add", "local", "fd00::/64", "dev", "lo"},
             {"-6", "route", "add", "local", "fd00:0:0:1::/64", "dev", "lo"},
         }) {
        if ((network.noIpv6 = ip(args)))
            return network;
    }
    return network;
}

void raiseOpenFilesLimit()
{
    rlimit limit{};
    // Enough for every flood with room to spare; not the millions some systems allow, which
    // processes that close every descriptor before an exec would pay for.
    constexpr rlim_t kEnough = 65536;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < std::min(limit.rlim_max, kEnough)) {
        limit.rlim_cur = std::min(limit.rlim_max, kEnough);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace pacelark::hostile
