#pragma once
// The real program's windows, created as the program creates them, in a
// folder of the test's own that holds the three read-me files; error boxes
// are recorded instead of shown.

#include "clock/ClockText.h"
#include "forms/WindowSet.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

struct ProgramFixture {
    std::vector<std::pair<std::string, std::string>> boxes;
    QTemporaryDir dir;

    ProgramFixture() {
        for (const char* name : {"Intro.Txt", "Instruct.Txt", "Contact.Txt"}) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(name) + " text\r\n");
        }
        QDir::setCurrent(dir.path());
    }

    void Start() {
        boxes.clear();
        vcl::Application->ResetForTesting();
        vcl::Application->ErrorBoxHook = [this](const std::string& c, const std::string& t) {
            boxes.emplace_back(c, t);
        };
        clk::LoadProgramTimeSettings();
        CreateWindowSet(*vcl::Application);
        // What the loop does first: the main window becomes visible.
        vcl::Application->MainForm()->Show();
        // The pictures the windows read ahead, each on a thread of its own,
        // are read before the test goes on: on a busy machine those threads
        // may still be reading long after the windows are made, and a test
        // that counts the process's threads would count them.
        vcl::ProgramArtwork().Wait();
    }

    void Stop() { vcl::Application->DestroyForms(); }
};

#define PROGRAM_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char** argv) {                                                              \
        vcl::TApplication app(argc, argv);                                                         \
        app.SetTitle("Dalvo Clock");                                                               \
        TestClass t;                                                                               \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
