/*
 * Parses INI text into an ordered list of sections and answers lookups by searching that list from
 * the front. from_file reads a capped amount and hands it to from_text, which does the parsing;
 * the lookups go through find_section and compare names just as the parser did when it dropped
 * repeats. The result is a copy with no tie to the file, so later edits show only after another
 * from_file. The path is worked out from the environment at each call.
 */
#include "platform/system/Profile.h"

#include "platform/system/AccountHome.h"
#include "platform/system/RegularFile.h"
#include "platform/system/SystemText.h"

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The order matters: the cut at NUL comes first, then the outer blanks go, then one pair of
// quotes. Blanks inside the quotes therefore survive, and a lone quote character stays as the
// value.
std::string clean_value(std::string_view raw) {
    // The original's strings end at NUL, so a binary file cannot smuggle one in.
    const auto nul = raw.find('\0');
    if (nul != std::string_view::npos)
        raw = raw.substr(0, nul);
    std::string_view v = trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

profile profile::from_text(std::string_view text) {
    profile result;
    if (text.size() > kMaxBytes) {
        text = text.substr(0, kMaxBytes);
        // The last line may have been cut in two; drop the half.
        const auto last_break = text.find_last_of("\r\n");
        // A line that ends exactly at the cap is dropped too, since its line break lies beyond the
        // cut.
        text = last_break == std::string_view::npos ? std::string_view{}
                                                    : text.substr(0, last_break + 1);
    }
    // A byte-order mark written by some editors is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    named_section* current = nullptr;
    bool current_is_duplicate = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        // With CRLF endings the LF starts an empty line of its own, which is skipped below.
        pos = end + 1;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // Without a closing bracket the rest of the line is the name, so "[intl" opens "intl";
            // text after a closing bracket is ignored.
            const std::string_view name =
                trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            current = nullptr;
            current_is_duplicate = false;
            for (named_section& s : result.sections_) {
                if (equals_ignoring_ascii_case(s.name, name)) {
                    current = &s;
                    current_is_duplicate = true;
                    break;
                }
            }
            if (current == nullptr) {
                result.sections_.push_back(named_section{std::string(name), {}});
                // push_back may move the sections, so the pointer is taken afresh from the new
                // last element.
                current = &result.sections_.back();
            }
            continue;
        }
        // Only the first section of a name counts, so the lines of a repeated
        // one are skipped rather than merged.
        if (current == nullptr || current_is_duplicate)
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty())
            continue;
        bool seen = false;
        for (const auto& entry : current->entries) {
            if (equals_ignoring_ascii_case(entry.first, key)) {
                seen = true;
                break;
            }
        }
        if (!seen)
            current->entries.emplace_back(std::string(key), clean_value(line.substr(eq + 1)));
    }
    return result;
}

profile profile::from_file(const std::string& path) {
    regular_file file;
    if (file.open(path) != regular_file::failure::none)
        return profile{};
    // One byte more than the cap tells from_text that the file went on.
    return from_text(file.read(kMaxBytes + 1));
}

const profile::named_section* profile::find_section(std::string_view section) const {
    for (const named_section& s : sections_)
        if (equals_ignoring_ascii_case(s.name, section))
            return &s;
    return nullptr;
}

// The pointer leads into this profile's own storage and must not outlive it. A key with an empty
// value gives a pointer to an empty string, not nullptr, so get_string returns empty instead of
// the fallback.
const std::string* profile::find(std::string_view section, std::string_view key) const {
    const named_section* s = find_section(section);
    if (s == nullptr)
        return nullptr;
    for (const auto& entry : s->entries)
        if (equals_ignoring_ascii_case(entry.first, key))
            return &entry.second;
    return nullptr;
}

std::string profile::get_string(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const std::string* value = find(section, key);
    return value != nullptr ? *value : std::string(fallback);
}

// The fallback covers an absent key only; a value that is present but has no leading digits gives
// 0.
int profile::get_int(std::string_view section, std::string_view key, int fallback) const {
    const std::string* value = find(section, key);
    return value != nullptr ? parse_profile_int(*value) : fallback;
}

std::vector<std::pair<std::string, std::string>> profile::keys(std::string_view section) const {
    const named_section* s = find_section(section);
    return s != nullptr ? s->entries : std::vector<std::pair<std::string, std::string>>{};
}

int parse_profile_int(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && is_blank(value[i]))
        ++i;
    std::uint16_t result = 0;
    // Cutting to 16 bits at each digit gives the same result as cutting once at the end, and the
    // intermediate stays small however long the number: "70000" reaches 7000, then 70000 - 65536 =
    // 4464.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = static_cast<std::uint16_t>(result * 10u + static_cast<unsigned>(value[i] - '0'));
    return result;
}

std::string profile_path() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string home_dir = (home != nullptr && home[0] != '\0') ? home : "";
        // No HOME in the environment (a service, a bare env -i): ask the
        // password database, as the XDG rules allow.
        if (home_dir.empty())
            home_dir = account_home_folder();
        if (home_dir.empty())
            return {};
        base = home_dir + "/.config";
    }
    return base + "/dalvo-clock/profile.ini";
}

bool profile_file_exists() {
    const std::string path = profile_path();
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace sys
