#include "platform/vcl/components/TMediaPlayer.h"

#include "platform/mci/Mci.h"
#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/layout/Exceptions.h"

#include <algorithm>
#include <climits>

namespace vcl {

namespace {

constexpr const char* kButtonNames[kMediaButtonCount] = {
    "btPlay", "btPause", "btStop", "btNext", "btPrev", "btStep", "btBack", "btRecord", "btEject"};

TButtonSet ButtonSet(const LayoutValue& v) {
    TButtonSet set;
    for (const std::string& s : v.AsSet()) {
        bool found = false;
        for (int i = 0; i < kMediaButtonCount; ++i)
            if (s == kButtonNames[i]) {
                set.Include(static_cast<TMPBtnType>(i));
                found = true;
            }
        if (!found)
            throw_unknown_value(s);
    }
    return set;
}

std::string TextOf(std::uint32_t code) {
    std::string text;
    if (!mci::error_text(code, text))
        text = "Unknown error code";
    return text;
}

int ToInt(std::uint32_t v) {
    return v > std::uint32_t(INT_MAX) ? INT_MAX : int(v);
}

TMPNotifyValues ToNotifyValue(mci::notify_result r) {
    switch (r) {
    case mci::notify_result::successful:
        return TMPNotifyValues::nvSuccessful;
    case mci::notify_result::superseded:
        return TMPNotifyValues::nvSuperseded;
    case mci::notify_result::aborted:
        return TMPNotifyValues::nvAborted;
    case mci::notify_result::failure:
        break;
    }
    return TMPNotifyValues::nvFailure;
}

} // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TControl(owner), alive_(std::make_shared<TMediaPlayer*>(this)) {
    std::unique_ptr<MediaPlayerPeer> peer = MakeMediaPlayerPeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetBounds(0, 0, 253, 30);
    RegisterProperty("VisibleButtons", [this](const LayoutValue& v, const LoadContext&) {
        SetVisibleButtons(ButtonSet(v));
    });
    RegisterProperty("ColoredButtons", [this](const LayoutValue& v, const LoadContext&) {
        SetColoredButtons(ButtonSet(v));
    });
    RegisterProperty("EnabledButtons", [this](const LayoutValue& v, const LoadContext&) {
        SetEnabledButtons(ButtonSet(v));
    });
    RegisterBool("AutoEnable", [this](bool v) {
        AutoEnable = v;
        Redraw();
    });
    RegisterBool("AutoOpen", [this](bool v) { AutoOpen = v; });
    RegisterBool("AutoRewind", [this](bool v) { AutoRewind = v; });
    RegisterBool("Shareable", [this](bool v) { Shareable = v; });
    RegisterProperty("DeviceType", [this](const LayoutValue& v, const LoadContext&) {
        DeviceType = LookupIdent<TMPDevTypes>({{"dtAutoSelect", TMPDevTypes::dtAutoSelect}}, v);
    });
    RegisterString("FileName", [this](const std::string& v) { FileName = v; });
    RegisterString("BusName", [this](const std::string& v) { BusName = v; });
    RegisterEvent("OnClick", OnClick);
    RegisterEvent("OnNotify", OnNotify);
}

TMediaPlayer::~TMediaPlayer() {
    // Off the bus first, so that no command from there finds a strip half gone.
    Tell(&MediaPlayerListener::StripGoing);
    listeners_.clear();
    // Pending notifications find the strip gone from here on.
    alive_.reset();
    if (device_)
        mci::close(device_);
}

void TMediaPlayer::Loaded() {
    TControl::Loaded();
    // An error here is the open's, not the layout's: it goes to the error box
    // and the window is built all the same.
    if (AutoOpen && !FileName.empty())
        Dispatch(this, EventSource::Program, [this] { Open(); });
}

void TMediaPlayer::BeforeFirstShow() {
    // On the bus once its window is first shown: no start-up waits for it.
    Tell(&MediaPlayerListener::StripShown);
}

void TMediaPlayer::AddListener(MediaPlayerListener* listener) {
    listeners_.push_back(listener);
}

void TMediaPlayer::RemoveListener(MediaPlayerListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TMediaPlayer::Tell(void (MediaPlayerListener::*what)(TMediaPlayer&)) {
    // A listener told may remove itself or another: each is told only while
    // it still listens.
    const std::vector<MediaPlayerListener*> told = listeners_;
    for (MediaPlayerListener* l : told)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            (l->*what)(*this);
}

// --- The device -------------------------------------------------------------

void TMediaPlayer::CheckIfOpen() const {
    if (!device_)
        throw EMCIDeviceError("No MCI device open");
}

void TMediaPlayer::CloseDevice() {
    Record(mci::close(device_));
    // Even when the close fails the strip lets go of the device: it cannot be
    // used for anything once the strip has moved on to another file.
    device_ = 0;
    held_ = false;
    autoEnabled_ = TButtonSet();
    canPlay_ = canRecord_ = canEject_ = canStep_ = false;
    Redraw();
}

void TMediaPlayer::Open() {
    // The previous device goes first, which ends its sound, so that a failed
    // open leaves no device behind.
    if (device_)
        CloseDevice();
    mci::device_id id = 0;
    const std::uint32_t code = mci::open(FileName, id);
    Record(code);
    if (code != 0)
        throw EMCIDeviceError(TextOf(code));
    device_ = id;
    mci::watch_volume(device_, [weak = std::weak_ptr<TMediaPlayer*>(alive_)] {
        if (const auto alive = weak.lock()) {
            TMediaPlayer* self = *alive;
            Dispatch(self, EventSource::Program, [self] { self->VolumeChanged(); });
        }
    });
    if (volumeSet_)
        mci::set_volume(device_, volume_);
    pausedForServer_ = false;
    mci::watch_pause_requests(device_, [weak = std::weak_ptr<TMediaPlayer*>(alive_)](bool pause) {
        if (const auto alive = weak.lock()) {
            TMediaPlayer* self = *alive;
            Dispatch(self, EventSource::Program, [self, pause] { self->PauseRequested(pause); });
        }
    });
    QueryCapabilities();
    autoEnabled_ = TButtonSet{TMPBtnType::btNext, TMPBtnType::btPrev};
    if (canStep_) {
        autoEnabled_.Include(TMPBtnType::btStep);
        autoEnabled_.Include(TMPBtnType::btBack);
    }
    if (canPlay_)
        autoEnabled_.Include(TMPBtnType::btPlay);
    if (canRecord_)
        autoEnabled_.Include(TMPBtnType::btRecord);
    if (canEject_)
        autoEnabled_.Include(TMPBtnType::btEject);
    if (Mode() == TMPModes::mpPlaying)
        UpdateAfter(TMPBtnType::btPlay);
    Redraw();
}

void TMediaPlayer::QueryCapabilities() {
    mci::device_capabilities caps;
    Record(mci::capabilities(device_, caps));
    canPlay_ = caps.can_play;
    canRecord_ = caps.can_record;
    canEject_ = caps.can_eject;
    // Only frame-based devices (animation, digital video, overlay, VCR) step;
    // the layer has none of those.
    canStep_ = false;
}

void TMediaPlayer::Close() {
    if (!device_)
        return;
    CloseDevice();
    if (error_ != 0)
        throw EMCIDeviceError(errorText_);
}

int TMediaPlayer::Length() {
    CheckIfOpen();
    std::uint32_t ms = 0;
    const std::uint32_t code = mci::length(device_, ms);
    Record(code);
    return code ? 0 : ToInt(ms);
}

int TMediaPlayer::Position() {
    // No check for an open device: the progress tick reads this whether or
    // not a sound is open, and must never raise.
    std::uint32_t ms = 0;
    const std::uint32_t code = mci::position(device_, ms);
    Record(code);
    return code ? -1 : ToInt(ms);
}

void TMediaPlayer::SetPosition(int v) {
    CheckIfOpen();
    held_ = false;
    // A negative position lies past any length and is refused by the layer.
    Record(mci::seek(device_, static_cast<std::uint32_t>(v)));
    if (OnChange)
        OnChange();
}

void TMediaPlayer::Seek(int v) {
    CheckIfOpen();
    const TMPModes before = Mode();
    std::uint32_t len = 0;
    if (const std::uint32_t code = mci::length(device_, len)) {
        Record(code);
        return;
    }
    const auto to = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, len));
    // The layer's seek leaves the device stopped (a play it cuts short is
    // reported as aborted); a play going on before goes on from the new place.
    held_ = false;
    Record(mci::seek(device_, to));
    if (error_ != 0)
        return;
    if (before == TMPModes::mpPlaying)
        Record(mci::play(device_,
                         [h = NotifyHandler()](mci::notify_result r) { h(ToNotifyValue(r)); }));
    else if (before == TMPModes::mpPaused)
        held_ = true;
    Tell(&MediaPlayerListener::StripSeeked);
    Tell(&MediaPlayerListener::StripChanged);
    if (OnChange)
        OnChange();
}

TMPModes TMediaPlayer::Mode() {
    mci::device_mode m = mci::device_mode::stopped;
    const std::uint32_t code = mci::mode(device_, m);
    Record(code);
    return code ? TMPModes::mpNotReady : ModeOf(int(m));
}

int TMediaPlayer::ObservedPosition() const {
    std::uint32_t ms = 0;
    return mci::position(device_, ms) ? -1 : ToInt(ms);
}

double TMediaPlayer::Volume() const {
    double level = volume_;
    if (device_ && mci::volume(device_, level) != 0)
        level = volume_;
    return level;
}

void TMediaPlayer::SetVolume(double level) {
    volume_ = std::clamp(level, 0.0, 1.5);
    volumeSet_ = true;
    if (device_)
        mci::set_volume(device_, volume_);
    Tell(&MediaPlayerListener::StripChanged);
}

void TMediaPlayer::VolumeChanged() {
    if (device_ && mci::volume(device_, volume_) == 0)
        volumeSet_ = true;
    Tell(&MediaPlayerListener::StripChanged);
}

int TMediaPlayer::ObservedLength() const {
    std::uint32_t ms = 0;
    return mci::length(device_, ms) ? 0 : ToInt(ms);
}

TMPModes TMediaPlayer::ObservedMode() const {
    mci::device_mode m = mci::device_mode::stopped;
    return mci::mode(device_, m) ? TMPModes::mpNotReady : ModeOf(int(m));
}

TMPModes TMediaPlayer::ModeOf(int deviceMode) const {
    const auto m = static_cast<mci::device_mode>(deviceMode);
    if (held_ && m == mci::device_mode::stopped)
        return TMPModes::mpPaused;
    switch (m) {
    case mci::device_mode::stopped:
        return TMPModes::mpStopped;
    case mci::device_mode::playing:
        return TMPModes::mpPlaying;
    case mci::device_mode::paused:
        return TMPModes::mpPaused;
    }
    return TMPModes::mpNotReady;
}

std::string TMediaPlayer::ErrorMessage() const {
    if (error_ == 0)
        return "The command was carried out";
    return errorText_;
}

void TMediaPlayer::Record(std::uint32_t code) {
    error_ = code;
    if (code == 0)
        errorText_.clear();
    else
        errorText_ = TextOf(code);
}

// --- The buttons' own actions -------------------------------------------------

void TMediaPlayer::Play() {
    CheckIfOpen();
    held_ = false;
    if (AutoRewind) {
        // At the very end a play would finish at once; start again instead.
        std::uint32_t pos = 0, len = 0;
        if (mci::position(device_, pos) == 0 && mci::length(device_, len) == 0 && pos == len)
            Record(mci::seek_to_start(device_));
    }
    Record(
        mci::play(device_, [h = NotifyHandler()](mci::notify_result r) { h(ToNotifyValue(r)); }));
}

void TMediaPlayer::Pause() {
    CheckIfOpen();
    switch (Mode()) {
    case TMPModes::mpPlaying:
        Record(mci::pause(device_));
        break;
    case TMPModes::mpPaused:
        Resume();
        // A device that cannot go on from a pause plays from where it stands.
        if (error_ != 0)
            Play();
        break;
    default:
        break;
    }
}

void TMediaPlayer::Resume() {
    CheckIfOpen();
    // Held after a seek, the device is stopped and the resume fails, so the
    // pause button plays on from the new place instead.
    held_ = false;
    Record(
        mci::resume(device_, [h = NotifyHandler()](mci::notify_result r) { h(ToNotifyValue(r)); }));
}

void TMediaPlayer::Stop() {
    CheckIfOpen();
    held_ = false;
    Record(mci::stop(device_));
}

void TMediaPlayer::Next() {
    CheckIfOpen();
    held_ = false;
    std::uint32_t len = 0;
    const std::uint32_t code = mci::length(device_, len);
    Record(code ? code : mci::seek(device_, len));
}

void TMediaPlayer::Previous() {
    CheckIfOpen();
    held_ = false;
    Record(mci::seek_to_start(device_));
}

// The layer's devices neither step, record nor eject (their capabilities say
// so, and the auto-enabled set never holds these buttons); the actions only
// insist on a device, like all others.
void TMediaPlayer::Step() {
    CheckIfOpen();
}

void TMediaPlayer::Back() {
    CheckIfOpen();
}

void TMediaPlayer::StartRecording() {
    CheckIfOpen();
}

void TMediaPlayer::Eject() {
    CheckIfOpen();
}

// --- Clicks and the auto-enabled set --------------------------------------------

void TMediaPlayer::PauseRequested(bool pause) {
    if (!device_)
        return;
    const TMPModes mode = ObservedMode();
    if (pause && mode == TMPModes::mpPlaying && ButtonEnabled(TMPBtnType::btPause)) {
        ClickButton(TMPBtnType::btPause);
        pausedForServer_ = ObservedMode() == TMPModes::mpPaused;
    } else if (!pause && pausedForServer_ && mode == TMPModes::mpPaused &&
               ButtonEnabled(TMPBtnType::btPlay)) {
        // Play goes on from the paused place and leaves the buttons as for any play.
        ClickButton(TMPBtnType::btPlay);
        pausedForServer_ = false;
    }
}

bool TMediaPlayer::PressButton(TMPBtnType b, EventSource source) {
    return Dispatch(this, source, [this, b] { ClickButton(b); });
}

void TMediaPlayer::ClickButton(TMPBtnType b) {
    // Any press of a button, by the user or the desktop, overrides the server's pause.
    pausedForServer_ = false;
    bool doDefault = true;
    if (OnClick)
        OnClick(this, b, doDefault);
    if (doDefault) {
        switch (b) {
        case TMPBtnType::btPlay:
            Play();
            break;
        case TMPBtnType::btPause:
            Pause();
            break;
        case TMPBtnType::btStop:
            Stop();
            break;
        case TMPBtnType::btNext:
            Next();
            break;
        case TMPBtnType::btPrev:
            Previous();
            break;
        case TMPBtnType::btStep:
            Step();
            break;
        case TMPBtnType::btBack:
            Back();
            break;
        case TMPBtnType::btRecord:
            StartRecording();
            break;
        case TMPBtnType::btEject:
            Eject();
            break;
        }
    }
    if (OnPostClick)
        OnPostClick(this, b);
    // A failed command leaves the buttons as they were.
    if (AutoEnable && error_ == 0 && device_) {
        UpdateAfter(b);
        Redraw();
    }
}

void TMediaPlayer::UpdateAfter(TMPBtnType b) {
    TButtonSet& s = autoEnabled_;
    switch (b) {
    case TMPBtnType::btPlay:
    case TMPBtnType::btRecord:
        s.Exclude(TMPBtnType::btPlay);
        s.Exclude(TMPBtnType::btRecord);
        s.Include(TMPBtnType::btPause);
        s.Include(TMPBtnType::btStop);
        break;
    case TMPBtnType::btPause:
        if (canPlay_)
            s.Include(TMPBtnType::btPlay);
        if (canRecord_)
            s.Include(TMPBtnType::btRecord);
        break;
    case TMPBtnType::btStop:
    case TMPBtnType::btNext:
    case TMPBtnType::btPrev:
    case TMPBtnType::btStep:
    case TMPBtnType::btBack:
    case TMPBtnType::btEject:
        if (canPlay_)
            s.Include(TMPBtnType::btPlay);
        if (canRecord_)
            s.Include(TMPBtnType::btRecord);
        s.Exclude(TMPBtnType::btPause);
        s.Exclude(TMPBtnType::btStop);
        break;
    }
}

std::function<void(TMPNotifyValues)> TMediaPlayer::NotifyHandler() const {
    return [weak = std::weak_ptr<TMediaPlayer*>(alive_)](TMPNotifyValues result) {
        const auto alive = weak.lock();
        if (!alive)
            return;
        TMediaPlayer* self = *alive;
        Dispatch(self, EventSource::Program, [self, result] { self->Notified(result); });
    };
}

void TMediaPlayer::Notified(TMPNotifyValues result) {
    // A play that ran to its end, or was cut short, leaves the device stopped:
    // play is offered again. A play superseded by a resume is still playing
    // and changes nothing.
    if (AutoEnable && device_ && Mode() == TMPModes::mpStopped) {
        if (canPlay_)
            autoEnabled_.Include(TMPBtnType::btPlay);
        if (canRecord_)
            autoEnabled_.Include(TMPBtnType::btRecord);
        autoEnabled_.Exclude(TMPBtnType::btPause);
        autoEnabled_.Exclude(TMPBtnType::btStop);
        Redraw();
    }
    notifyValue_ = result;
    if (OnNotify)
        OnNotify(this);
    // A play that failed (its sound server went away) says so once, in the error box.
    if (result == TMPNotifyValues::nvFailure)
        throw EMCIDeviceError(TextOf(mci::error::output_lost));
}

// --- Looks ------------------------------------------------------------------

void TMediaPlayer::SetVisibleButtons(TButtonSet s) {
    visible_ = s;
    Redraw();
}

void TMediaPlayer::SetColoredButtons(TButtonSet s) {
    colored_ = s;
    Redraw();
}

void TMediaPlayer::SetEnabledButtons(TButtonSet s) {
    enabled_ = s;
    Redraw();
}

bool TMediaPlayer::ButtonEnabled(TMPBtnType b) const {
    return Enabled() && (AutoEnable ? autoEnabled_.Has(b) : enabled_.Has(b));
}

bool TMediaPlayer::IsButtonDown(TMPBtnType b) const {
    return peer_->DownButton() == int(b);
}

std::vector<TMediaPlayer::Slot> TMediaPlayer::Layout() const {
    std::vector<Slot> row;
    for (int i = 0; i < kMediaButtonCount; ++i)
        if (visible_.Has(static_cast<TMPBtnType>(i)))
            row.push_back({static_cast<TMPBtnType>(i), 0, 0});
    if (row.empty())
        return row;
    // Neighbours share their one-pixel border: three buttons of 29 pixels
    // fill 85. The last one takes what rounding leaves over.
    const int n = int(row.size());
    const int w = std::max(2, (Width() - 1) / n + 1);
    for (int i = 0; i < n; ++i) {
        row[i].left = i * (w - 1);
        row[i].width = i + 1 == n ? std::max(0, Width() - row[i].left) : w;
    }
    return row;
}

int TMediaPlayer::ButtonAt(int x, int y) const {
    if (y < 0 || y >= Height())
        return -1;
    for (const Slot& s : Layout())
        if (x >= s.left && x < s.left + s.width)
            return int(s.button);
    return -1;
}

int TMediaPlayer::ButtonLeft(TMPBtnType b) const {
    for (const Slot& s : Layout())
        if (s.button == b)
            return s.left;
    return -1;
}

int TMediaPlayer::ButtonWidth(TMPBtnType b) const {
    for (const Slot& s : Layout())
        if (s.button == b)
            return s.width;
    return 0;
}

int TMediaPlayer::FocusedButton() const {
    // The focus mark stays on a button the strip still shows, else it goes
    // to the first one.
    const std::vector<Slot> row = Layout();
    if (row.empty())
        return -1;
    for (const Slot& s : row)
        if (int(s.button) == focused_)
            return focused_;
    return int(row.front().button);
}

bool TMediaPlayer::MoveFocus(int by) {
    const std::vector<Slot> row = Layout();
    const int current = FocusedButton();
    if (current < 0)
        return false;
    const int n = int(row.size());
    int at = 0;
    while (at < n && int(row[size_t(at)].button) != current)
        ++at;
    focused_ = int(row[size_t(((at + by) % n + n) % n)].button);
    Redraw();
    return true;
}

void TMediaPlayer::Redraw() {
    Repaint();
    // A screen reader hears of a button that becomes enabled or disabled.
    unsigned enabled = 0;
    for (int i = 0; i < kMediaButtonCount; ++i)
        if (ButtonEnabled(static_cast<TMPBtnType>(i)))
            enabled |= 1u << i;
    if (enabled != announcedEnabled_) {
        announcedEnabled_ = enabled;
        peer_->ButtonsEnabledChanged();
    }
    // Whatever the buttons show, the bus shows too.
    Tell(&MediaPlayerListener::StripChanged);
    if (OnChange)
        OnChange();
}

} // namespace vcl
