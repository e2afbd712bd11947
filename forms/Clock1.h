/*
 * Declares the window class of the first design, whose handlers mostly forward to shared code. The
 * constructor registers the fields and handlers by name, so a control or handler added here also
 * needs its entry there. The window is reached from other forms through the global pointer at the
 * end.
 */
#pragma once
// Clock design 1, "Night Carousel": a small black window with its photograph,
// the time in large red letters and a player row along its bottom edge.

#include "forms/ClockWindow.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/components/TTimer.h"

class TDesign1 : public TClockWindow {
public:
    explicit TDesign1(vcl::TComponent* owner);

    // These pointers have no initial value of their own; the constructor hands each of them to
    // Member.
    vcl::TImage* Image1;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    // Shows the time; TimeTimer sets its caption.
    vcl::TLabel* Label3;
    vcl::TSpeedButton* SpeedButton1;
    vcl::TGauge* Gauge1;
    vcl::TMediaPlayer* MediaPlayer1;
    // Belongs to the time text, unlike Timer below, which is passed to the player functions.
    vcl::TTimer* Time;
    vcl::TOpenDialog* OpenDialog1;
    vcl::TTimer* Timer;
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* Player1;
    vcl::TMenuItem* TitleBar1;
    vcl::TMenuItem* Help1;
    vcl::TMenuItem* Exit1;

    void FormCreate(vcl::TObject* Sender);
    void FormDropFile(vcl::TObject* Sender, const std::string& FileName);
    void TimeTimer(vcl::TObject* Sender);
    // Changes the height, as the player row lies along the bottom edge.
    void Player1Click(vcl::TObject* Sender);
    void TitleBar1Click(vcl::TObject* Sender);
    void Exit1Click(vcl::TObject* Sender);
    void SpeedButton1Click(vcl::TObject* Sender);
    void MediaPlayer1Click(vcl::TObject* Sender, vcl::TMPBtnType Button, bool& DoDefault);
    void TimerTimer(vcl::TObject* Sender);
    void Gauge1Seek(vcl::TObject* Sender, int Value);
};

extern TDesign1* Design1;
