#include "forms/Clock1.h"

#include "clock/ClockText.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/TApplication.h"
#include "player/SoundPlayer.h"

TDesign1* Design1 = nullptr;

TDesign1::TDesign1(vcl::TComponent* owner) : TForm(owner, "TDesign1", "Clock1") {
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
    Member("Options1", Options1);
    Member("Options2", Options2);
    Member("Player1", Player1);
    Member("TitleBar1", TitleBar1);
    Member("Help1", Help1);
    Member("About1", About1);
    Member("ReadMe1", ReadMe1);
    Member("N1", N1);
    Member("Exit1", Exit1);
    Handler("FormCreate", &TDesign1::FormCreate);
    Handler("FormClose", &TDesign1::FormClose);
    Handler("FormDropFile", &TDesign1::FormDropFile);
    Handler("TimeTimer", &TDesign1::TimeTimer);
    Handler("Options1Click", &TDesign1::Options1Click);
    Handler("Player1Click", &TDesign1::Player1Click);
    Handler("TitleBar1Click", &TDesign1::TitleBar1Click);
    Handler("About1Click", &TDesign1::About1Click);
    Handler("ReadMe1Click", &TDesign1::ReadMe1Click);
    Handler("Exit1Click", &TDesign1::Exit1Click);
    Handler("SpeedButton1Click", &TDesign1::SpeedButton1Click);
    Handler("MediaPlayer1Click", &TDesign1::MediaPlayer1Click);
    Handler("TimerTimer", &TDesign1::TimerTimer);
    Handler("Gauge1Seek", &TDesign1::Gauge1Seek);
}

void TDesign1::FormCreate(vcl::TObject*) {
    // The player row starts hidden, just below the client area.
    SetHeight(Height() - 34);
    TimeTimer(Time);
}

void TDesign1::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    vcl::Application->Terminate();
}

void TDesign1::TimeTimer(vcl::TObject*) {
    Design1->Label3->SetCaption(clk::CurrentTimeText());
}

void TDesign1::Options1Click(vcl::TObject*) {
    Design1->Hide();
    FrmOpts->Show();
}

void TDesign1::Player1Click(vcl::TObject*) {
    if (Player1->Checked()) {
        Player1->SetChecked(false);
        SetHeight(Height() - 34);
    } else {
        Player1->SetChecked(true);
        SetHeight(Height() + 34);
    }
}

void TDesign1::TitleBar1Click(vcl::TObject*) {
    if (TitleBar1->Checked()) {
        TitleBar1->SetChecked(false);
        SetBorderStyle(vcl::TBorderStyle::bsNone);
        SetHeight(Height() - 21);
    } else {
        TitleBar1->SetChecked(true);
        SetBorderStyle(vcl::TBorderStyle::bsSingle);
        SetHeight(Height() + 21);
    }
}

void TDesign1::About1Click(vcl::TObject*) {
    AboutBox->ShowModal();
}

void TDesign1::ReadMe1Click(vcl::TObject*) {
    ReadMe->Show();
}

void TDesign1::Exit1Click(vcl::TObject*) {
    Design1->Close();
}

void TDesign1::SpeedButton1Click(vcl::TObject*) {
    player::OpenSoundFile(*OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
}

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
    player::OpenDroppedFile(FileName, *OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
}
