#pragma once
// Clock design 2, "Paper Lanterns": a wide, low window filled by its
// photograph, the time on a bevelled panel and a player column at the right.

#include "forms/ClockWindow.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TMediaPlayer.h"
#include "platform/vcl/TMenuItem.h"
#include "platform/vcl/TOpenDialog.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTimer.h"

class TDesign2 : public TClockWindow {
public:
    explicit TDesign2(vcl::TComponent* owner);

    vcl::TSpeedButton* SpeedButton2;
    vcl::TGauge* Gauge2;
    vcl::TImage* Image2;
    vcl::TMediaPlayer* MediaPlayer2;
    vcl::TPanel* Panel1;
    vcl::TTimer* Time2;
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
    void Player2Click(vcl::TObject* Sender);
    void TitleBar2Click(vcl::TObject* Sender);
    void Exit2Click(vcl::TObject* Sender);
    void SpeedButton2Click(vcl::TObject* Sender);
    void MediaPlayer2Click(vcl::TObject* Sender, vcl::TMPBtnType Button, bool& DoDefault);
    void Timer2Timer(vcl::TObject* Sender);
    void Gauge2Seek(vcl::TObject* Sender, int Value);
};

extern TDesign2* Design2;
