#include "services/platform/app_restart.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pacelark {
namespace {
std::atomic<bool> g_restartRequested{false};
}  // namespace

void ProcessRestart::restart()
{
    g_restartRequested = true;
    QCoreApplication::exit(0);
}

bool restartWasRequested()
{
    return g_restartRequested;
}

void startAgainInPlace(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    // The running program itself, even when it was started through a relative path or a link.
    ::execv("/proc/self/exe", argv.data());
    if (!arguments.empty())
        ::execv(arguments.front().c_str(), argv.data());
    std::fprintf(stderr, "pacelark: could not start again: %s\n", std::strerror(errno));
}

const std::shared_ptr<const state::Provider<std::shared_ptr<AppRestart>>> appRestartProvider =
    state::Provider<std::shared_ptr<AppRestart>>::create(
        "appRestartProvider", [](state::Ref) -> std::shared_ptr<AppRestart> { return std::make_shared<ProcessRestart>(); },
        state::Lifetime::KeepAlive);

}  // namespace pacelark
