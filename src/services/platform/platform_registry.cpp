#include "services/platform/platform_registry.h"

#include <cstdio>
#include <exception>

namespace pacelark {

int registerPlatformServices(const std::vector<PlatformRegistration>& registrations)
{
    int failures = 0;
    for (const auto& r : registrations) {
        try {
            r.registerService();
        } catch (const std::exception& e) {
            ++failures;
            std::fprintf(stderr, "pacelark: could not register %s: %s\n", r.service.c_str(), e.what());
        } catch (...) {
            ++failures;
            std::fprintf(stderr, "pacelark: could not register %s: unknown error\n", r.service.c_str());
        }
    }
    return failures;
}

std::vector<PlatformRegistration> defaultPlatformRegistrations()
{
    // The desktop implementations need no set-up before the toolkit starts; each entry keeps
    // its slot so a platform that needs one adds it here.
    return {
        {"application information", [] {}},
        {"file-system path lookup", [] {}},
        {"preferences store", [] {}},
        {"URL launcher", [] {}},
        {"screen wake lock", [] {}},
    };
}

}  // namespace pacelark
