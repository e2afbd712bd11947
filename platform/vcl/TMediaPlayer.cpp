/*
 * Registers the button strip's layout properties and keeps the button names they list as bit
 * masks.
 */
#include "platform/vcl/TMediaPlayer.h"

#include "platform/vcl/PaintBox.h"

namespace vcl {

namespace {
// Bit i stands for names[i], so the table's order fixes the masks: btPlay with btStop gives 1 | 4
// = 5. An empty set gives 0, and a repeated name changes nothing.
unsigned ButtonSet(const LayoutValue& v) {
    static const char* names[] = {"btPlay", "btPause", "btStop",   "btNext", "btPrev",
                                  "btStep", "btBack",  "btRecord", "btEject"};
    unsigned set = 0;
    for (const std::string& s : v.AsSet()) {
        bool found = false;
        // The bound must equal the number of names.
        for (unsigned i = 0; i < 9; ++i)
            if (s == names[i]) {
                set |= 1u << i;
                found = true;
            }
        if (!found)
            throw_unknown_value(s);
    }
    return set;
}
} // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintBox);
    SetBounds(0, 0, 253, 30);
    RegisterProperty("VisibleButtons", [this](const LayoutValue& v, const LoadContext&) {
        // Replaces the default mask of all nine buttons.
        visible_ = ButtonSet(v);
    });
    RegisterProperty("ColoredButtons", [this](const LayoutValue& v, const LoadContext&) {
        colored_ = ButtonSet(v);
    });
    RegisterEvent("OnClick", OnClick);
}

TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::Open() {}
void TMediaPlayer::Close() {}
int TMediaPlayer::Length() { return 0; }
int TMediaPlayer::Position() { return 0; }
void TMediaPlayer::SetPosition(int) {}
void TMediaPlayer::Stop() {}

} // namespace vcl
