/*
 * Asks the password database for the real user's home folder; a failed lookup or missing entry
 * gives an empty string.
 */
#include "platform/system/AccountHome.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace sys {

std::string account_home_folder() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace sys
