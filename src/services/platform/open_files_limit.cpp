/*
 * Lifts the soft RLIMIT_NOFILE as far as an unprivileged process may; if a call fails, the limit
 * stays unchanged.
 */
#include "services/platform/open_files_limit.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace pacelark {

void raiseOpenFilesLimit()
{
#if !defined(_WIN32)
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
#endif
}

}  // namespace pacelark
