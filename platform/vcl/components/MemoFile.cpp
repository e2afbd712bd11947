/*
 * Finds a memo's text file in the current directory, reads it and turns its bytes into text with
 * CR LF line ends. LoadMemoFile chains the steps: name lookup ignoring ASCII case, a size-limited
 * read, line-end conversion, then decoding. A failed lookup or open, or a file over the limit,
 * comes back as a status with no text.
 */
#include "platform/vcl/components/MemoFile.h"

#include "platform/system/RegularFile.h"
#include "platform/system/SystemText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vcl {
namespace {

class DirectoryStream {
public:
    explicit DirectoryStream(const char* path) : dir_(::opendir(path)) {}
    ~DirectoryStream() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    // A copy would close the same stream twice.
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

} // namespace

std::optional<std::string> FindInCurrentDirectory(std::string_view name) {
    // A name with a slash, such as "../notes.txt", is turned away, and a NUL would cut the name
    // short in c_str().
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string exact(name);
    // The exact name first: it wins over case variants, and it is found even
    // in a directory that may be searched but not listed.
    struct stat st {};
    if (::fstatat(AT_FDCWD, exact.c_str(), &st, 0) == 0) {
        return exact;
    }
    DirectoryStream dir(".");
    if (dir.get() == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        // readdir promises no order, so the smallest name in byte order wins: for "readme.txt",
        // "README.TXT" beats "Readme.txt".
        if (sys::equals_ignoring_ascii_case(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    return best;
}

MemoFileResult LoadTextFile(const std::string& path) {
    MemoFileResult result;
    sys::regular_file file;
    if (file.open(path) != sys::regular_file::failure::none) {
        result.status = MemoFileResult::CannotOpen;
        return result;
    }
    if (file.size() > kMaxMemoFileBytes) {
        result.status = MemoFileResult::TooLarge;
        return result;
    }
    result.status = MemoFileResult::Loaded;
    // Never more than the length checked above, even if the file grows meanwhile.
    result.text = file.read(file.size());
    return result;
}

// CR LF, a lone CR and a lone LF each become CR LF. Byte 0xEC directly before LF vanishes with it
// and joins two lines, so "ab", 0xEC, LF, "cd" gives "abcd"; elsewhere 0xEC is kept. The first NUL
// ends the text.
std::string ConvertMemoBytes(std::string_view bytes) {
    constexpr char CR = '\r';
    constexpr char LF = '\n';
    constexpr char kJoin = static_cast<char>(0xEC);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool lfFollows = i + 1 < bytes.size() && bytes[i + 1] == LF;
        if (c == '\0') {
            break;
        }
        if (c == CR) {
            text += "\r\n";
            if (lfFollows) {
                ++i;
            }
        } else if (c == LF) {
            text += "\r\n";
        } else if (c == kJoin && lfFollows) {
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

MemoFileResult LoadMemoFile(std::string_view name) {
    const auto path = FindInCurrentDirectory(name);
    if (!path) {
        return MemoFileResult{MemoFileResult::CannotOpen, {}};
    }
    MemoFileResult result = LoadTextFile(*path);
    if (result.status == MemoFileResult::Loaded) {
        // Conversion looks for raw byte values, so it must come before decoding.
        result.text = sys::decode_system_text(ConvertMemoBytes(result.text));
    }
    return result;
}

} // namespace vcl
