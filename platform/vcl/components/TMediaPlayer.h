#pragma once
// The media-button strip: a row of buttons (play, pause, stop, next, prev,
// step, back, record, eject, as VisibleButtons says) over one device of the
// multimedia layer.
//
// A click on a button: the press counts only on a button that accepts
// clicks (the auto-enabled set while AutoEnable is True, else
// EnabledButtons); the strip's peer (MediaPlayerPeer.h) then holds the mouse,
// and draws the button pressed while the pointer is over it. Released over
// that button, OnClick runs with DoDefault True, then the button's own action
// if DoDefault is still True, then OnPostClick, and last, when AutoEnable is
// True, the last error is 0 and a device is open, the auto-enabled set
// follows the action. Released elsewhere, nothing happens.
//
// Errors: an action that needs a device while none is open raises
// EMCIDeviceError "No MCI device open"; a failed open raises EMCIDeviceError
// with the layer's text; every other failure of a device command is only
// recorded in Error(). Reading Position never raises.
//
// On the desktop: with BusName set, the strip is also a media player on the
// session bus from the first showing of its window on (MediaPlayersOnBus.h,
// which learns of the strip's changes as a listener), so that the desktop's
// media controls work it like its buttons.
//
// Lifetime: the device is closed when the strip is destroyed. A completion
// notification that arrives after that finds the strip gone and does nothing.

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/MediaPlayerButtons.h"
#include "platform/vcl/components/MediaPlayerListener.h"
#include "platform/vcl/components/MediaPlayerPeer.h"
#include "platform/vcl/components/TControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

// The multimedia layer always picks the device by the file's extension, so
// dtAutoSelect is the one device type there is.
enum class TMPDevTypes { dtAutoSelect };
enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum class TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };
using TMPPostEvent = std::function<void(TObject* Sender, TMPBtnType Button)>;

class TMediaPlayer;
// Made by the back end (qt/QtMediaPlayerPeer.cpp): the widget that paints a
// strip's buttons, and hands its clicks and keys to PressButton and MoveFocus.
std::unique_ptr<MediaPlayerPeer> MakeMediaPlayerPeer(TMediaPlayer& player);

class TMediaPlayer : public TControl {
public:
    explicit TMediaPlayer(TComponent* owner);
    ~TMediaPlayer() override;

    // The element to open: a file's path, any length, copied as is.
    std::string FileName;

    // Closes the strip's device first, if any; then opens FileName. On
    // failure no device is open and all buttons are disabled.
    void Open();
    // Closes the device, if one is open (nothing otherwise); a failure is
    // recorded and raised, but the strip lets go of the device regardless.
    void Close();

    // The buttons' own actions; each needs an open device.
    void Play();  // from the current position; rewinds first at the end
    void Pause(); // pauses a play, or goes on with a paused one
    void Resume();
    void Stop();
    void Next();     // to the end
    void Previous(); // to the start
    void Step();
    void Back();
    void StartRecording();
    void Eject();

    // In the device's time unit (milliseconds). Length needs an open device
    // and is 0 when the query fails. Position never raises: it is -1 when the
    // query fails (no device, a device fault), with the failure recorded.
    int Length();
    int Position();
    // Seeks there and leaves the device stopped; needs an open device.
    void SetPosition(int v);
    // Moves the sound to v (held within 0..Length) and keeps what it was
    // doing: a playing sound plays on from there, a stopped one stays
    // stopped there. A paused one stays put there too: the device is left
    // stopped at v, but the strip holds it as paused (Mode says mpPaused)
    // until the next command, so that play, or pause pressed again, goes on
    // from there. Needs an open device; a failure is only recorded.
    void Seek(int v);
    TMPModes Mode();
    // Mode, Position and Length as observers read them (the bus, the
    // tooltip): the same figures, but the query is not recorded as the last
    // error, which belongs to the buttons' commands.
    TMPModes ObservedMode() const;
    int ObservedPosition() const;
    int ObservedLength() const;
    // The sound's volume as the desktop's mixer shows it (1 the full level). A level set
    // here goes to the sound server and holds for the sounds opened later too; a change
    // in the mixer is announced on the bus.
    double Volume() const;
    void SetVolume(double level);

    std::uint16_t DeviceID() const { return device_; }
    // The last device command's result, 0 for success, and its text.
    std::uint32_t Error() const { return error_; }
    std::string ErrorMessage() const;
    TMPNotifyValues NotifyValue() const { return notifyValue_; }

    bool CanPlay() const { return canPlay_; }

    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet s);
    TButtonSet ColoredButtons() const { return colored_; }
    void SetColoredButtons(TButtonSet s);
    TButtonSet EnabledButtons() const { return enabled_; }
    void SetEnabledButtons(TButtonSet s);
    // Kept by the strip itself while AutoEnable is True: empty until an open
    // succeeds, then following the actions and the end of a play.
    TButtonSet AutoEnabledButtons() const { return autoEnabled_; }
    // Whether the button is drawn enabled and takes a press.
    bool ButtonEnabled(TMPBtnType b) const;
    bool IsButtonDown(TMPBtnType b) const;
    // Where a visible button lies in the strip; -1 and 0 when it is hidden.
    int ButtonLeft(TMPBtnType b) const;
    int ButtonWidth(TMPBtnType b) const;
    struct Slot {
        TMPBtnType button;
        int left, width;
    };
    // The visible buttons, left to right, and where each lies.
    std::vector<Slot> Layout() const;
    // The visible button at x, y in the strip, or -1.
    int ButtonAt(int x, int y) const;

    bool AutoEnable = true;
    bool AutoOpen = false;
    bool AutoRewind = true;
    TMPDevTypes DeviceType = TMPDevTypes::dtAutoSelect;
    // The multimedia layer never shares a device; kept for the layouts.
    bool Shareable = false;
    // The strip's name on the session bus after "org.mpris.MediaPlayer2."
    // ("dalvoclock.design1"); empty: not on the bus.
    std::string BusName;
    // Tells `listener` of the strip's changes from now on (not owned).
    void AddListener(MediaPlayerListener* listener);
    void RemoveListener(MediaPlayerListener* listener);

    // A completed click on a button, as the mouse makes it, by the strip's
    // widget, a key, the desktop (its accessibility action, the media keys)
    // or a test: it reaches OnClick and the button's action through the
    // dispatch point, so a press from the user does nothing while the window
    // is disabled, and the errors go to the error box. The program's own
    // press (a dropped file played at once) comes from EventSource::Program.
    // False when the window refused it.
    bool PressButton(TMPBtnType b, EventSource source = EventSource::User);
    // The button that carries the keyboard's focus mark, -1 with none shown.
    int FocusedButton() const;
    // Moves the focus mark `by` buttons to the right (to the left when
    // negative), round the row; false when the strip shows no button.
    bool MoveFocus(int by);
    bool CanFocus() const override { return Visible() && Enabled() && !Layout().empty(); }

    TMPBtnEvent OnClick;
    TMPPostEvent OnPostClick;
    TNotifyEvent OnNotify;
    // Not a layout event: runs at each change of what the strip plays, of
    // its mode or its buttons, and after each seek (what the bus hears of
    // too), so that a progress timer asleep while nothing plays wakes.
    std::function<void()> OnChange;

    void Loaded() override;
    void BeforeFirstShow() override;

private:
    // The click itself: OnClick, the button's action unless OnClick declines
    // it, OnPostClick; only inside the dispatch point.
    void ClickButton(TMPBtnType b);
    void CheckIfOpen() const;
    // The strip's mode for the device's (an mci::Mode), a seek's hold included.
    TMPModes ModeOf(int deviceMode) const;
    void CloseDevice();
    void QueryCapabilities();
    void UpdateAfter(TMPBtnType b);
    void Notified(TMPNotifyValues result);
    // The mixer changed the device's volume.
    void VolumeChanged();
    // The sound server asks the sound to pause while a call plays, or to go on after it.
    void PauseRequested(bool pause);
    // What a play or resume hands the layer for its completion: runs
    // Notified inside the application's guard, or nothing once the strip is
    // gone.
    std::function<void(TMPNotifyValues)> NotifyHandler() const;
    // Keeps the command's result and, on failure, its text at once: the text is
    // this strip's own, whatever fails elsewhere later.
    void Record(std::uint32_t code);
    void Redraw();

    TButtonSet visible_ = TButtonSet::All();
    TButtonSet colored_ = TButtonSet::All();
    TButtonSet enabled_ = TButtonSet::All();
    TButtonSet autoEnabled_;
    std::uint16_t device_ = 0;
    std::uint32_t error_ = 0;
    std::string errorText_;
    TMPNotifyValues notifyValue_ = TMPNotifyValues::nvSuccessful;
    bool canPlay_ = false, canRecord_ = false, canEject_ = false, canStep_ = false;
    MediaPlayerPeer* peer_;
    // The button with the keyboard's focus mark.
    int focused_ = 0;
    // The enabled buttons as last told to assistive technology, one bit each.
    unsigned announcedEnabled_ = 0;
    double volume_ = 1.0;
    bool volumeSet_ = false;
    // The sound was paused at the server's request and nobody pressed a button since:
    // the server's word to go on resumes it.
    bool pausedForServer_ = false;
    // A seek while paused left the device stopped where the pause is now.
    bool held_ = false;
    // Shared with every pending completion notification; reset when the
    // strip is destroyed, so a late notification finds nothing to act on.
    std::shared_ptr<TMediaPlayer*> alive_;
    std::vector<MediaPlayerListener*> listeners_;
    // Tells each listener still listening, `what` the call to make.
    void Tell(void (MediaPlayerListener::*what)(TMediaPlayer&));
};

} // namespace vcl
