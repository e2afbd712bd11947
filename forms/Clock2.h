/*
 * Declares the window class of the second design, built like the first but with its player
 * controls at the side, so showing them changes the width instead of the height. The constructor
 * registers fields and handlers by name and must be kept in step with this list.
 */
#pragma once
// Clock design 2, "Paper Lanterns": a wide, low window filled by its
// photograph, the time on a bevelled panel and a player column at the right.

#include "forms/ClockWindow.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/components/TTimer.h"

class TDesign2 : public TClockWindow {
public:
    explicit TDesign2(vcl::TComponent* owner);

    vcl::TSpeedButton* SpeedButton2;
    vcl::TGauge* Gauge2;
    vcl::TImage* Image2;
    vcl::TMediaPlayer* MediaPlayer2;
    // Shows the time; Time2Timer sets its caption.
    vcl::TPanel* Panel1;
    vcl::TTimer* Time2;
    // Passed to the player functions; the time text has its own timer, Time2.
    vcl::TTimer* Timer2;
    vcl::TOpenDialog* OpenDialog2;
    vcl::TPopupMenu* PopupMenu2;
    vcl::TMenuItem* Player2;
    vcl::TMenuItem* TitleBar2;
    vcl::TMenuItem* Help2;
    vcl::TMenuItem* Exit2;

    void FormCreate(vcl::TObject* Sender);
    void FormDropFile(vcl::TObject* Sender, const std::string& FileName);
    void Time2Timer(vcl::TObject* Sender);
    // Changes the width by 98 pixels: from the start width of 302 to 400 and back.
    void Player2Click(vcl::TObject* Sender);
    // Changes the height by 21 and the width by 3, so removing the title bar at the start size of
    // 302 by 130 leaves 299 by 109.
    void TitleBar2Click(vcl::TObject* Sender);
    void Exit2Click(vcl::TObject* Sender);
    void SpeedButton2Click(vcl::TObject* Sender);
    void MediaPlayer2Click(vcl::TObject* Sender, vcl::TMPBtnType Button, bool& DoDefault);
    void Timer2Timer(vcl::TObject* Sender);
    void Gauge2Seek(vcl::TObject* Sender, int Value);
};

extern TDesign2* Design2;
