#include "platform/system/Profile.h"

#include "platform/system/SystemText.h"

#include "platform/system/RegularFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string CleanValue(std::string_view raw) {
    // The original's strings end at NUL, so a binary file cannot smuggle one in.
    const auto nul = raw.find('\0');
    if (nul != std::string_view::npos) {
        raw = raw.substr(0, nul);
    }
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

std::unique_ptr<Profile>& Cached() {
    static std::unique_ptr<Profile> profile;
    return profile;
}

} // namespace

Profile Profile::FromText(std::string_view text) {
    Profile profile;
    if (text.size() > kMaxBytes) {
        text = text.substr(0, kMaxBytes);
        // The last line may have been cut in two; drop the half.
        const auto lastBreak = text.find_last_of("\r\n");
        text = lastBreak == std::string_view::npos ? std::string_view{}
                                                   : text.substr(0, lastBreak + 1);
    }
    // A byte-order mark written by some editors is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }

    Section* current = nullptr;
    bool currentIsDuplicate = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;

        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            current = nullptr;
            currentIsDuplicate = false;
            for (Section& s : profile.sections_) {
                if (EqualsIgnoringAsciiCase(s.name, name)) {
                    current = &s;
                    currentIsDuplicate = true;
                    break;
                }
            }
            if (current == nullptr) {
                profile.sections_.push_back(Section{std::string(name), {}});
                current = &profile.sections_.back();
            }
            continue;
        }
        // Only the first section of a name counts, so the lines of a repeated
        // one are skipped rather than merged.
        if (current == nullptr || currentIsDuplicate) {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) {
            continue;
        }
        bool seen = false;
        for (const auto& entry : current->entries) {
            if (EqualsIgnoringAsciiCase(entry.first, key)) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            current->entries.emplace_back(std::string(key), CleanValue(line.substr(eq + 1)));
        }
    }
    return profile;
}

Profile Profile::FromFile(const std::string& path) {
    RegularFile file;
    if (!file.open(path)) {
        return Profile{};
    }
    // One byte more than the cap tells FromText that the file went on.
    return FromText(file.read(kMaxBytes + 1));
}

const Profile::Section* Profile::findSection(std::string_view section) const {
    for (const Section& s : sections_) {
        if (EqualsIgnoringAsciiCase(s.name, section)) {
            return &s;
        }
    }
    return nullptr;
}

const std::string* Profile::find(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    for (const auto& entry : s->entries) {
        if (EqualsIgnoringAsciiCase(entry.first, key)) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::string Profile::getString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    const std::string* value = find(section, key);
    return value != nullptr ? *value : std::string(fallback);
}

int Profile::getInt(std::string_view section, std::string_view key, int fallback) const {
    const std::string* value = find(section, key);
    return value != nullptr ? ParseProfileInt(*value) : fallback;
}

std::vector<std::pair<std::string, std::string>> Profile::keys(std::string_view section) const {
    const Section* s = findSection(section);
    return s != nullptr ? s->entries : std::vector<std::pair<std::string, std::string>>{};
}

int ParseProfileInt(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) {
        ++i;
    }
    std::uint16_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        result = static_cast<std::uint16_t>(result * 10u + static_cast<unsigned>(value[i] - '0'));
    }
    return result;
}

std::string ProfilePath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = (home != nullptr && home[0] != '\0') ? home : "";
        if (homeDir.empty()) {
            // No HOME in the environment (a service, a bare env -i): ask the
            // password database, as the XDG rules allow.
            struct passwd pw {};
            struct passwd* found = nullptr;
            char buffer[4096];
            if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 &&
                found != nullptr && found->pw_dir != nullptr) {
                homeDir = found->pw_dir;
            }
        }
        if (homeDir.empty()) {
            return {};
        }
        base = homeDir + "/.config";
    }
    return base + "/dalvo-clock/profile.ini";
}

bool ProfileFileExists() {
    const std::string path = ProfilePath();
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const Profile& UserProfile() {
    auto& cached = Cached();
    if (!cached) {
        cached = std::make_unique<Profile>(Profile::FromFile(ProfilePath()));
    }
    return *cached;
}

void ReloadUserProfile() {
    Cached().reset();
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view fallback) {
    return UserProfile().getString(section, key, fallback);
}

int GetProfileInt(std::string_view section, std::string_view key, int fallback) {
    return UserProfile().getInt(section, key, fallback);
}

} // namespace sys
