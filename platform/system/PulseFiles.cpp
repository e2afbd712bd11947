#include "platform/system/PulseFiles.h"

#include "platform/system/AccountHome.h"
#include "platform/system/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace sys {

namespace {

// libpulse's cookies are 256 bytes; a shorter file is one it would rewrite.
constexpr std::size_t kCookieLength = 256;
// Neither a folder nor anything in it can be made under a device node, not
// even by root, so a runtime folder named here fails at once.
constexpr const char* kUnmakeableFolder = "/dev/null/dalvo-clock";
constexpr const char* kZeroCookie = "/dev/zero";

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// HOME, else the password database's entry, as libpulse finds it.
std::string home_folder() {
    if (const char* home = std::getenv("HOME"))
        return home;
    return account_home_folder();
}

// libpulse's own folder in the configuration: $XDG_CONFIG_HOME/pulse, else
// ~/.config/pulse.
std::string config_folder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/pulse";
    return home_folder() + "/.config/pulse";
}

// Whether libpulse, opening path read-only, gets a whole cookie from it. The
// open does not wait, so a FIFO there is no cookie rather than a hang.
bool holds_a_cookie(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    char buffer[kCookieLength];
    std::size_t got = 0;
    while (got < kCookieLength) {
        const ssize_t n = ::read(fd, buffer + got, kCookieLength - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == kCookieLength;
}

// The client.conf libpulse reads: PULSE_CLIENTCONFIG when set; else the
// user's ($PULSE_CONFIG_PATH/client.conf, or ~/.pulse/client.conf, or
// ~/.config/pulse/client.conf, the first there); else the system's. Then
// every *.conf in the folder of its name with ".d" added, in name order.
std::vector<std::string> client_conf_files() {
    std::vector<std::string> candidates;
    if (const char* named = std::getenv("PULSE_CLIENTCONFIG")) {
        candidates.push_back(named);
    } else {
        if (const char* path = std::getenv("PULSE_CONFIG_PATH"))
            candidates.push_back(std::string(path) + "/client.conf");
        else
            for (const char* local : {"/.pulse/client.conf", "/.config/pulse/client.conf"})
                candidates.push_back(home_folder() + local);
        candidates.push_back("/etc/pulse/client.conf");
    }
    const auto readable = [](const std::string& path) { return ::access(path.c_str(), R_OK) == 0; };
    const auto main = std::find_if(candidates.begin(), candidates.end(), readable);
    if (main == candidates.end())
        return {};
    std::vector<std::string> files{*main};
    const std::string dot_d = *main + ".d";
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(dot_d.c_str())) {
        while (const dirent* entry = ::readdir(folder))
            if (ends_with(entry->d_name, ".conf"))
                names.emplace_back(entry->d_name);
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        files.push_back(dot_d + "/" + name);
    return files;
}

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Whether a line "cookie-file = PATH" that is not a comment is in the file.
bool names_a_cookie_file(const std::string& path) {
    regular_file file;
    if (file.open(path) != regular_file::failure::none)
        return false;
    const std::string text = file.read(1 << 20);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = trimmed(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == "cookie-file" &&
            !trimmed(line.substr(equals + 1)).empty())
            return true;
    }
    return false;
}

// Whether a folder holds an entry whose name ends in "-runtime".
bool holds_a_runtime_link(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        if ((found = ends_with(entry->d_name, "-runtime")))
            break;
    ::closedir(dir);
    return found;
}

} // namespace

std::string pulse_stand_in_cookie() {
    if (holds_a_cookie(config_folder() + "/cookie") ||
        holds_a_cookie(home_folder() + "/.pulse-cookie"))
        return {};
    for (const std::string& file : client_conf_files())
        if (names_a_cookie_file(file))
            return {};
    return kZeroCookie;
}

std::string pulse_stand_in_runtime_path() {
    if (std::getenv("PULSE_RUNTIME_PATH") || std::getenv("XDG_RUNTIME_DIR"))
        return {};
    const std::string legacy = home_folder() + "/.pulse";
    const bool has_legacy = ::access(legacy.c_str(), F_OK) == 0;
    if (holds_a_runtime_link(has_legacy ? legacy : config_folder()))
        return {};
    return kUnmakeableFolder;
}

void keep_pulse_runtime_out_of_the_user_folders() {
    if (const std::string path = pulse_stand_in_runtime_path(); !path.empty())
        ::setenv("PULSE_RUNTIME_PATH", path.c_str(), 1);
}

} // namespace sys
