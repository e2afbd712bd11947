#pragma once
// Records the program's standard error boxes instead of showing them.

#include "platform/vcl/components/TApplication.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ErrorBoxRecorder {
    using Box = std::pair<std::string, std::string>; // caption, text
    std::vector<Box> boxes;

    // Forgets the boxes recorded so far and records the next ones.
    void Install() {
        boxes.clear();
        vcl::Application->ErrorBoxHook = [this](const std::string& caption,
                                                const std::string& text) {
            boxes.emplace_back(caption, text);
        };
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes)
            texts.push_back(b.second);
        return texts;
    }
};

} // namespace testsupport
