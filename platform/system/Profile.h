#pragma once
// The user profile: an INI file of sections ("[intl]") and "key=value" lines,
// read with the string and integer rules of the original platform's profile
// functions.
//
// The file is $XDG_CONFIG_HOME/dalvo-clock/profile.ini; when XDG_CONFIG_HOME
// is unset, empty or not an absolute path, $HOME/.config takes its place.
//
// Reading rules:
// - Section and key names are matched without regard to ASCII letter case.
// - A value is the text after the first "=", with blanks (spaces, tabs) at
//   both ends removed; a value wrapped in a matching pair of double or single
//   quotes loses them. A value stops at a NUL byte, as the original's
//   strings did. There are no end-of-line comments: "; ..." after a value
//   belongs to it.
// - Lines whose first non-blank character is ";" are comments. Lines before
//   the first section, and lines without "=", hold no key.
// - When a section or a key appears twice, the first one counts.
// - Only the first 64 KiB of the file are read (a profile is a few lines;
//   the cap keeps a huge or runaway file from costing memory or time). A
//   line cut by the cap is dropped whole.
// - A file that cannot be opened or is not a regular file (a folder, a
//   FIFO) gives no keys; the open never waits on a FIFO.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

class profile {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // An empty profile: every key absent.
    profile() = default;
    // Parses profile text (at most kMaxBytes of it, as when read from a file).
    static profile from_text(std::string_view text);
    // Reads the file at path once; an unreadable file gives an empty profile.
    static profile from_file(const std::string& path);

    // The value of key in section, or nullptr when either is absent.
    const std::string* find(std::string_view section, std::string_view key) const;
    // GetProfileString's rule: the value, or fallback when the key is absent.
    std::string get_string(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // GetProfileInt's rule (see parse_profile_int), or fallback when absent.
    int get_int(std::string_view section, std::string_view key, int fallback) const;

    // Every key of section, in file order, first occurrences only.
    std::vector<std::pair<std::string, std::string>> keys(std::string_view section) const;

private:
    struct named_section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const named_section* find_section(std::string_view section) const;

    std::vector<named_section> sections_;
};

// The integer rule of the original 16-bit GetProfileInt: leading blanks are
// skipped, then the decimal digits that follow are read and anything after
// them is ignored ("102abc" gives 102). No digits there gives 0, so a
// non-numeric value, an empty one, and a negative one ("-5": the sign is not
// a digit) all give 0, which matches the documented "less than zero gives
// zero". Digits are gathered in 16-bit unsigned arithmetic as the original
// did, so a number beyond 65535 wraps around ("65536" gives 0, "65537"
// gives 1); the result is always 0 to 65535. There is no hexadecimal form.
int parse_profile_int(std::string_view value);

// Where the user profile lives (see above); empty when no home folder is known.
std::string profile_path();
// True when profile_path() names a regular file (it may still be unreadable).
bool profile_file_exists();

} // namespace sys
