#include "forms/Clock2.h"

#include "clock/ClockText.h"
#include "player/SoundPlayer.h"

namespace {
// The player column at the right: the strip, the open button and the gauge,
// from 301 pixels on.
constexpr int kPlayerColumnWidth = 98;
// The title bar takes 3 pixels of width where the frame takes 2, so without
// it the client area is the photograph's 299 pixels wide.
constexpr int kTitleBarWidth = 3;
} // namespace

TDesign2* Design2 = nullptr;

TDesign2::TDesign2(vcl::TComponent* owner) : TClockWindow(owner, "TDesign2", "Clock2") {
    Member("SpeedButton2", SpeedButton2);
    Member("Gauge2", Gauge2);
    Member("Image2", Image2);
    Member("MediaPlayer2", MediaPlayer2);
    Member("Panel1", Panel1);
    Member("Time2", Time2);
    Member("Timer2", Timer2);
    Member("OpenDialog2", OpenDialog2);
    Member("PopupMenu2", PopupMenu2);
    Member("Player2", Player2);
    Member("TitleBar2", TitleBar2);
    Member("Help2", Help2);
    Member("Exit2", Exit2);
    Handler("FormCreate", &TDesign2::FormCreate);
    Handler("FormDropFile", &TDesign2::FormDropFile);
    Handler("Time2Timer", &TDesign2::Time2Timer);
    Handler("Player2Click", &TDesign2::Player2Click);
    Handler("TitleBar2Click", &TDesign2::TitleBar2Click);
    Handler("Exit2Click", &TDesign2::Exit2Click);
    Handler("SpeedButton2Click", &TDesign2::SpeedButton2Click);
    Handler("MediaPlayer2Click", &TDesign2::MediaPlayer2Click);
    Handler("Timer2Timer", &TDesign2::Timer2Timer);
    Handler("Gauge2Seek", &TDesign2::Gauge2Seek);
}

void TDesign2::FormCreate(vcl::TObject*) {
    // Fills the panel at once instead of waiting for the first tick; Design2 must already be set,
    // as Time2Timer goes through it.
    Time2Timer(Time2);
    // The start size shows the whole photograph; the player column, which
    // begins at 301, lies just outside the client area.
    SetHeight(130);
    // Absolute sizes, unlike the relative steps of the toggles, which count from here: showing the
    // player column gives 302 + 98 = 400.
    SetWidth(302);
}

void TDesign2::Time2Timer(vcl::TObject*) {
    // The time in the nearest form the display shows whole.
    const auto display = [this](const std::vector<std::string>& texts) {
        return Panel1->SizeCaptionFor(texts);
    };
    Panel1->SetCaption(clk::CurrentTimeText(display));
}

void TDesign2::Player2Click(vcl::TObject*) {
    ToggleSize(*Player2, kPlayerColumnWidth, 0);
}

void TDesign2::TitleBar2Click(vcl::TObject*) {
    ToggleTitleBar(*TitleBar2, kTitleBarWidth);
}

void TDesign2::Exit2Click(vcl::TObject*) {
    Close();
}

// Timer2 is passed here and in FormDropFile, the two ways to open a sound; the other player calls
// do without it.
void TDesign2::SpeedButton2Click(vcl::TObject*) {
    player::OpenSoundFile(*OpenDialog2, *MediaPlayer2, *Gauge2, *Timer2);
}

void TDesign2::MediaPlayer2Click(vcl::TObject*, vcl::TMPBtnType Button, bool&) {
    player::MediaButtonClicked(*MediaPlayer2, *Gauge2, Button);
}

void TDesign2::Timer2Timer(vcl::TObject*) {
    player::ProgressTick(*MediaPlayer2, *Gauge2, *Timer2);
}

// Value comes from the gauge's seek event and is passed on unchanged, so any range check or
// conversion belongs to the player function.
void TDesign2::Gauge2Seek(vcl::TObject*, int Value) {
    player::GaugeSeek(*MediaPlayer2, *Gauge2, Value);
}

void TDesign2::FormDropFile(vcl::TObject*, const std::string& FileName) {
    player::OpenDroppedFile(FileName, *OpenDialog2, *MediaPlayer2, *Gauge2, *Timer2);
}
