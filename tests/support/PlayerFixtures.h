#pragma once
// What the player's component tests, the shared handlers' tests and the
// soak and fault tests share: sound files written by the tests themselves, a
// small window holding one player row (open button, strip, gauge, dialog and
// progress timer, wired to the shared handlers as the clock windows wire
// them) and the set-up that makes it for each test, a timer source that
// counts its starts, and the recorded error boxes.

#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/components/TTimer.h"
#include "platform/vcl/components/TimerSource.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "player/SoundPlayer.h"
#include "tests/support/ManualTimers.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// A mono 16-bit PCM WAV file of `frames` frames of a quiet tone at 8000 Hz.
inline bool WriteWavFrames(const QString& path, int frames) {
    const int rate = 8000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<qint16>(3000 * std::sin(i * 2 * M_PI * 440 / rate));
        char b[2];
        qToLittleEndian(s, b);
        data.append(b, 2);
    }
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + data.size());
    out.append("WAVEfmt ");
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);     // frames a second
    u32(rate * 2); // bytes a second
    u16(2);        // bytes a frame
    u16(16);       // bits a sample
    out.append("data");
    u32(data.size());
    out.append(data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// The same, `ms` milliseconds long.
inline bool WriteWav(const QString& path, int ms) {
    return WriteWavFrames(path, 8000 * ms / 1000);
}

// A format-0 MIDI file with one note of `quarters` quarter notes at the
// default 120 beats a minute (500 ms each), 96 ticks a quarter.
inline bool WriteMidi(const QString& path, int quarters) {
    QByteArray track;
    auto delta = [&track](quint32 v) {
        // Variable-length quantity, most significant group first.
        QByteArray groups;
        groups.prepend(char(v & 0x7f));
        while (v >>= 7)
            groups.prepend(char(0x80 | (v & 0x7f)));
        track.append(groups);
    };
    delta(0);
    track.append("\xC0\x00", 2); // piano
    delta(0);
    track.append("\x90\x3C\x60", 3); // note on, middle C
    delta(96 * quarters);
    track.append("\x80\x3C\x40", 3); // note off
    delta(0);
    track.append("\xFF\x2F\x00", 3); // end of track
    QByteArray out("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    out.append("MTrk");
    char len[4];
    qToBigEndian(quint32(track.size()), len);
    out.append(len, 4);
    out.append(track);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

inline bool WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using testsupport::ManualTimers;

inline std::vector<std::pair<std::string, std::string>> boxes;

inline void RecordBoxes() {
    boxes.clear();
    vcl::Application->ErrorBoxHook = [](const std::string& caption, const std::string& text) {
        boxes.emplace_back(caption, text);
    };
}

// One player row, laid out as in the first clock window.
inline const char* kPlayerLayout = R"(object PlayerForm: TPlayerForm
  Left = 100
  Top = 100
  BorderStyle = bsSingle
  Caption = 'Player'
  ClientWidth = 219
  ClientHeight = 40
  OnDropFile = FormDropFile
  object SpeedButton1: TSpeedButton
    Left = 88
    Top = 0
    Width = 33
    Height = 33
    Caption = 'Open'
    OnClick = SpeedButton1Click
  end
  object Gauge1: TGauge
    Left = 128
    Top = 0
    Width = 89
    Height = 33
    Color = clBtnFace
    ForeColor = clYellow
    BackColor = clNavy
    Font.Name = 'System'
    Font.Height = 13
    Font.Color = clYellow
    Progress = 0
    LineSize = 5000
    OnSeek = Gauge1Seek
  end
  object MediaPlayer1: TMediaPlayer
    Left = 0
    Top = 0
    Width = 85
    Height = 33
    VisibleButtons = [btPlay, btPause, btStop]
    TabOrder = 0
    OnClick = MediaPlayer1Click
  end
  object OpenDialog1: TOpenDialog
    Title = 'Open Sound File'
    Filter = 'MIDI Files|*.mid|WAV Files|*.wav'
    FilterIndex = 1
    DefaultExt = 'MID'
    InitialDir = 'c:\'
    Options = [ofPathMustExist, ofFileMustExist]
  end
  object Timer: TTimer
    Enabled = False
    Interval = 100
    OnTimer = TimerTimer
  end
end
)";

class TPlayerForm : public vcl::TForm {
public:
    explicit TPlayerForm(vcl::TComponent* owner) : TForm(owner, "TPlayerForm", "PlayerForm") {
        Member("SpeedButton1", SpeedButton1);
        Member("Gauge1", Gauge1);
        Member("MediaPlayer1", MediaPlayer1);
        Member("OpenDialog1", OpenDialog1);
        Member("Timer", Timer);
        Handler("SpeedButton1Click", &TPlayerForm::SpeedButton1Click);
        Handler("MediaPlayer1Click", &TPlayerForm::MediaPlayer1Click);
        Handler("TimerTimer", &TPlayerForm::TimerTimer);
        Handler("Gauge1Seek", &TPlayerForm::Gauge1Seek);
        Handler("FormDropFile", &TPlayerForm::FormDropFile);
    }
    void SpeedButton1Click(vcl::TObject*) {
        player::OpenSoundFile(*OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
    }
    void MediaPlayer1Click(vcl::TObject*, vcl::TMPBtnType Button, bool&) {
        player::MediaButtonClicked(*MediaPlayer1, *Gauge1, Button);
    }
    void TimerTimer(vcl::TObject*) { player::ProgressTick(*MediaPlayer1, *Gauge1, *Timer); }
    void FormDropFile(vcl::TObject*, const std::string& FileName) {
        player::OpenDroppedFile(FileName, *OpenDialog1, *MediaPlayer1, *Gauge1, *Timer);
    }
    void Gauge1Seek(vcl::TObject*, int Value) { player::GaugeSeek(*MediaPlayer1, *Gauge1, Value); }

    vcl::TSpeedButton* SpeedButton1;
    vcl::TGauge* Gauge1;
    vcl::TMediaPlayer* MediaPlayer1;
    vcl::TOpenDialog* OpenDialog1;
    vcl::TTimer* Timer;
};

inline void InstallPlayerLayout() {
    vcl::SetLayoutSource([](const std::string& name) -> std::string {
        if (name == "PlayerForm")
            return kPlayerLayout;
        throw vcl::EReadError("layout " + name + " not found");
    });
}

// The three visible buttons' state as "play pause stop", on as 1, off as 0.
inline QString Buttons(const vcl::TMediaPlayer& s) {
    auto on = [&s](vcl::TMPBtnType b) { return s.ButtonEnabled(b) ? '1' : '0'; };
    return QString("%1%2%3")
        .arg(on(vcl::TMPBtnType::btPlay))
        .arg(on(vcl::TMPBtnType::btPause))
        .arg(on(vcl::TMPBtnType::btStop));
}

// A test's player window, made afresh for each test function: Start() resets
// the application, records its error boxes, installs the player row's layout
// and the manual timers, lets the open dialog answer with `chosen` (empty:
// the user cancels) and shows the window; Stop() destroys it and puts the
// hooks back. A test class derives from it beside QObject.
class PlayerWindow {
public:
    TPlayerForm* form = nullptr;
    ManualTimers timers;
    QString chosen; // what the user picks in the dialog; empty: cancel

    void Start() {
        vcl::Application->ResetForTesting();
        RecordBoxes();
        InstallPlayerLayout();
        timers = ManualTimers();
        vcl::SetTimerSource(&timers);
        chosen.clear();
        vcl::TOpenDialog::ExecuteHook = [this](vcl::TOpenDialog& d) {
            if (chosen.isEmpty())
                return false;
            d.FileName = chosen.toStdString();
            return true;
        };
        vcl::Application->CreateForm(form);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(form)->window()));
    }
    void Stop() {
        vcl::Application->DestroyForms();
        vcl::TOpenDialog::ExecuteHook = nullptr;
        vcl::SetTimerSource(nullptr);
    }

    vcl::TMediaPlayer& strip() { return *form->MediaPlayer1; }
    vcl::TGauge& gauge() { return *form->Gauge1; }
    // The user picks file in the dialog the open button shows.
    void ClickOpen(const QString& file) {
        chosen = file;
        QTest::mouseClick(vcl::WidgetOf(form->SpeedButton1), Qt::LeftButton);
    }
    void ClickMedia(vcl::TMPBtnType b) {
        const QPoint at(strip().ButtonLeft(b) + strip().ButtonWidth(b) / 2, strip().Height() / 2);
        QTest::mouseClick(vcl::WidgetOf(&strip()), Qt::LeftButton, {}, at);
    }
};

} // namespace fixtures
