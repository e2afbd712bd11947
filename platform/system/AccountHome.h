#pragma once

#include <string>

namespace sys {

// The home folder the password database gives the running user, for when the
// environment names none; empty when it has no entry.
std::string account_home_folder();

} // namespace sys
