/*
 * Connects the first clock design's controls to the code that does the work. The constructor
 * registers controls and handlers by name; after that the handlers pass this window's controls to
 * the shared player functions or to the toggles of TClockWindow. Two timers run separate paths:
 * TimeTimer refreshes the time in Label3, while TimerTimer passes the player and gauge to
 * ProgressTick.
 */
#include "forms/Clock1.h"

#include "clock/ClockText.h"
#include "player/SoundPlayer.h"

namespace {
// The player row along the bottom edge: the open button, the strip and the
// gauge.
constexpr int kPlayerRowHeight = 34;
} // namespace

// Handed to CreateForm by CreateWindowSet, which must run before the chooser shows this window
// through the pointer.
TDesign1* Design1 = nullptr;

// The base constructor has already registered the menu items and handlers that both designs share,
// so only this design's own names are listed.
TDesign1::TDesign1(vcl::TComponent* owner) : TClockWindow(owner, "TDesign1", "Clock1") {
    Member("Image1", Image1);
    Member("Label1", Label1);
    Member("Label2", Label2);
    Member("Label3", Label3);
    Member("SpeedButton1", SpeedButton1);
    Member("Gauge1", Gauge1);
    Member("MediaPlayer1", MediaPlayer1);
    Member("Time", Time);
    Member("OpenDialog1", OpenDialog1);
    Member("Timer", Timer);
    Member("PopupMenu1", PopupMenu1);
    Member("Player1", Player1);
    Member("TitleBar1", TitleBar1);
    Member("Help1", Help1);
    Member("Exit1", Exit1);
    Handler("FormCreate", &TDesign1::FormCreate);
    Handler("FormDropFile", &TDesign1::FormDropFile);
    Handler("TimeTimer", &TDesign1::TimeTimer);
    Handler("Player1Click", &TDesign1::Player1Click);
    Handler("TitleBar1Click", &TDesign1::TitleBar1Click);
    Handler("Exit1Click", &TDesign1::Exit1Click);
    Handler("SpeedButton1Click", &TDesign1::SpeedButton1Click);
    Handler("MediaPlayer1Click", &TDesign1::MediaPlayer1Click);
    Handler("TimerTimer", &TDesign1::TimerTimer);
    Handler("Gauge1Seek", &TDesign1::Gauge1Seek);
}

// Taking the row's height off here matches an unchecked Player1 item: the first Player1Click then
// adds the same 34 pixels back.
void TDesign1::FormCreate(vcl::TObject*) {
    // The player row starts hidden, just below the client area.
    SetHeight(Height() - kPlayerRowHeight);
    // Called directly so that the label has the current time before the timer's first tick.
    TimeTimer(Time);
}

void TDesign1::TimeTimer(vcl::TObject*) {
    // The time in the nearest form the display shows whole.
    const auto display = [this](const std::vector<std::string>& texts) {
        return Label3->SizeCaptionFor(texts);
    };
    Label3->SetCaption(clk::CurrentTimeText(display));
}

void TDesign1::Player1Click(vcl::TObject*) {
    // The width step of 0 leaves the width untouched; checking the item adds 34 pixels of height
    // and unchecking it removes them.
    ToggleSize(*Player1, 0, kPlayerRowHeight);
}

void TDesign1::TitleBar1Click(vcl::TObject*) {
    // Only the height changes: without its frame the client area is 2 pixels
    // wider.
    ToggleTitleBar(*TitleBar1, 0);
}

void TDesign1::Exit1Click(vcl::TObject*) {
    Close();
}

void TDesign1::SpeedButton1Click(vcl::TObject*) {
    player::OpenSoundFile(*OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
}

// The last parameter stays unnamed and unchanged, so the caller keeps the value it passed in.
void TDesign1::MediaPlayer1Click(vcl::TObject*, vcl::TMPBtnType Button, bool&) {
    player::MediaButtonClicked(*MediaPlayer1, *Gauge1, Button);
}

void TDesign1::TimerTimer(vcl::TObject*) {
    player::ProgressTick(*MediaPlayer1, *Gauge1, *Timer);
}

void TDesign1::Gauge1Seek(vcl::TObject*, int Value) {
    player::GaugeSeek(*MediaPlayer1, *Gauge1, Value);
}

void TDesign1::FormDropFile(vcl::TObject*, const std::string& FileName) {
    // Works on the same dialog, player, gauge and timer as SpeedButton1Click, so a dropped file
    // and a chosen one share their controls.
    player::OpenDroppedFile(FileName, *OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
}
