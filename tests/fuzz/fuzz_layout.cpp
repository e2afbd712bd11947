// The stored-layout reader over arbitrary text: it either gives a tree or
// throws EReadError naming the place; nothing else may come out of it. Every
// value read back through the property readers must behave the same way.

#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/layout/LayoutReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Walk(const vcl::LayoutNode& node, int depth) {
    // The reader keeps line numbers from 1 on; anything else is a bookkeeping fault.
    if (node.line < 1) {
        std::abort();
    }
    for (const vcl::LayoutProperty& p : node.properties) {
        if (p.line < node.line || p.key.empty()) {
            std::abort();
        }
        // Each reader either returns or raises EReadError, as a property setter expects.
        try {
            (void)p.value.AsInt();
        } catch (const vcl::EReadError&) {
        }
        try {
            (void)p.value.AsBool();
        } catch (const vcl::EReadError&) {
        }
        (void)p.value.Describe();
    }
    for (const auto& child : node.children) {
        if (!child || child->line <= node.line) {
            std::abort();
        }
        Walk(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto root = vcl::ReadLayout(text, "fuzz.layout");
        if (root) {
            Walk(*root, 0);
        }
    } catch (const vcl::EReadError& e) {
        // A read error names the layout it was reading.
        if (std::string_view(e.what()).find("fuzz.layout") == std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
