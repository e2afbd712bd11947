// The read-me rules over arbitrary bytes: the conversion to page text and the
// decoding to UTF-8 accept anything, never throw, and keep the promises their
// header makes (no NUL, CR LF line breaks only, at most twice as long, valid
// UTF-8 after decoding, nothing lost by the decoding).

#include "platform/system/SystemText.h"
#include "platform/vcl/components/MemoFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string page = vcl::ConvertMemoBytes(bytes);
    Require(page.size() <= 2 * bytes.size());
    Require(page.find('\0') == std::string::npos);
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Every line break is a CR LF pair; no lone CR or LF survives.
        if (page[i] == '\r') {
            Require(i + 1 < page.size() && page[i + 1] == '\n');
        } else if (page[i] == '\n') {
            Require(i > 0 && page[i - 1] == '\r');
        }
    }
    // Converting page text again changes nothing but the 0xEC line joins,
    // which the page may still hold only when no LF follows them.
    if (page.find('\xEC') == std::string::npos) {
        Require(vcl::ConvertMemoBytes(page) == page);
    }

    const std::string shown = sys::decode_system_text(page);
    Require(sys::is_valid_utf8(shown));
    if (sys::is_valid_utf8(page)) {
        Require(shown == page);
    }
    // Character counting walks the text without leaving it.
    std::size_t pos = 0;
    std::size_t chars = 0;
    while (pos < shown.size()) {
        const std::size_t n = sys::utf8_char_length(shown, pos);
        Require(n >= 1 && pos + n <= shown.size());
        pos += n;
        ++chars;
    }
    Require(sys::utf8_char_length(shown, shown.size()) == 0);
    Require(sys::utf8_prefix(shown, chars) == shown);
    const std::string half = sys::utf8_prefix(shown, chars / 2);
    Require(half.size() <= shown.size() && shown.compare(0, half.size(), half) == 0);
    Require(sys::is_valid_utf8(half));

    // The raw bytes straight to the decoder as well: a profile value or a
    // locale text takes that path without the conversion.
    const std::string raw = sys::decode_system_text(bytes);
    Require(sys::is_valid_utf8(raw));
    (void)sys::utf8_prefix(bytes, size / 3);
    return 0;
}
