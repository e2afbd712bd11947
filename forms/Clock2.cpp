#include "forms/Clock2.h"

#include "clock/ClockText.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/TApplication.h"
#include "player/SoundPlayer.h"

TDesign2* Design2 = nullptr;

TDesign2::TDesign2(vcl::TComponent* owner) : TForm(owner, "TDesign2", "Clock2") {
    Member("SpeedButton2", SpeedButton2);
    Member("Gauge2", Gauge2);
    Member("Image2", Image2);
    Member("MediaPlayer2", MediaPlayer2);
    Member("Panel1", Panel1);
    Member("Time2", Time2);
    Member("Timer2", Timer2);
    Member("OpenDialog2", OpenDialog2);
    Member("PopupMenu2", PopupMenu2);
    Member("Options1", Options1);
    Member("Options2", Options2);
    Member("Player2", Player2);
    Member("TitleBar2", TitleBar2);
    Member("Help2", Help2);
    Member("About1", About1);
    Member("ReadMe1", ReadMe1);
    Member("N1", N1);
    Member("Exit2", Exit2);
    Handler("FormCreate", &TDesign2::FormCreate);
    Handler("FormClose", &TDesign2::FormClose);
    Handler("FormDropFile", &TDesign2::FormDropFile);
    Handler("Time2Timer", &TDesign2::Time2Timer);
    Handler("Options1Click", &TDesign2::Options1Click);
    Handler("Player2Click", &TDesign2::Player2Click);
    Handler("TitleBar2Click", &TDesign2::TitleBar2Click);
    Handler("About1Click", &TDesign2::About1Click);
    Handler("ReadMe1Click", &TDesign2::ReadMe1Click);
    Handler("Exit2Click", &TDesign2::Exit2Click);
    Handler("SpeedButton2Click", &TDesign2::SpeedButton2Click);
    Handler("MediaPlayer2Click", &TDesign2::MediaPlayer2Click);
    Handler("Timer2Timer", &TDesign2::Timer2Timer);
    Handler("Gauge2Seek", &TDesign2::Gauge2Seek);
}

void TDesign2::FormCreate(vcl::TObject*) {
    Time2Timer(Time2);
    // The start size shows the whole photograph; the player column, which
    // begins at 301, lies just outside the client area.
    SetHeight(130);
    SetWidth(302);
}

void TDesign2::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    vcl::Application->Terminate();
}

void TDesign2::Time2Timer(vcl::TObject*) {
    Design2->Panel1->SetCaption(clk::CurrentTimeText());
}

void TDesign2::Options1Click(vcl::TObject*) {
    Design2->Hide();
    FrmOpts->Show();
}

void TDesign2::Player2Click(vcl::TObject*) {
    if (Player2->Checked()) {
        Player2->SetChecked(false);
        SetWidth(Width() - 98);
    } else {
        Player2->SetChecked(true);
        SetWidth(Width() + 98);
    }
}

void TDesign2::TitleBar2Click(vcl::TObject*) {
    if (TitleBar2->Checked()) {
        TitleBar2->SetChecked(false);
        SetBorderStyle(vcl::TBorderStyle::bsNone);
        SetHeight(Height() - 21);
        SetWidth(Width() - 3);
    } else {
        TitleBar2->SetChecked(true);
        SetBorderStyle(vcl::TBorderStyle::bsSingle);
        SetHeight(Height() + 21);
        SetWidth(Width() + 3);
    }
}

void TDesign2::About1Click(vcl::TObject*) {
    AboutBox->ShowModal();
}

void TDesign2::ReadMe1Click(vcl::TObject*) {
    ReadMe->Show();
}

void TDesign2::Exit2Click(vcl::TObject*) {
    Design2->Close();
}

void TDesign2::SpeedButton2Click(vcl::TObject*) {
    player::OpenSoundFile(*OpenDialog2, *MediaPlayer2, *Gauge2, *Timer2);
}

void TDesign2::MediaPlayer2Click(vcl::TObject*, vcl::TMPBtnType Button, bool&) {
    player::MediaButtonClicked(*MediaPlayer2, *Gauge2, Button);
}

void TDesign2::Timer2Timer(vcl::TObject*) {
    player::ProgressTick(*MediaPlayer2, *Gauge2, *Timer2);
}

void TDesign2::Gauge2Seek(vcl::TObject*, int Value) {
    player::GaugeSeek(*MediaPlayer2, *Gauge2, Value);
}

void TDesign2::FormDropFile(vcl::TObject*, const std::string& FileName) {
    player::OpenDroppedFile(FileName, *OpenDialog2, *MediaPlayer2, *Gauge2, *Timer2);
}
