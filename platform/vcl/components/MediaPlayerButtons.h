#pragma once
// A set of media-button kinds, as the media player's VisibleButtons,
// ColoredButtons, EnabledButtons and its auto-enabled buttons hold them.

#include "platform/vcl/components/Types.h"

#include <initializer_list>

namespace vcl {

constexpr int kMediaButtonCount = 9;

class TButtonSet {
public:
    constexpr TButtonSet() = default;
    constexpr TButtonSet(std::initializer_list<TMPBtnType> buttons) {
        for (TMPBtnType b : buttons)
            Include(b);
    }
    static constexpr TButtonSet All() {
        TButtonSet s;
        s.bits_ = (1u << kMediaButtonCount) - 1;
        return s;
    }
    constexpr bool Has(TMPBtnType b) const { return bits_ & Bit(b); }
    constexpr void Include(TMPBtnType b) { bits_ |= Bit(b); }
    constexpr void Exclude(TMPBtnType b) { bits_ &= ~Bit(b); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TButtonSet&) const = default;

private:
    static constexpr unsigned Bit(TMPBtnType b) { return 1u << static_cast<unsigned>(b); }
    unsigned bits_ = 0;
};

} // namespace vcl
