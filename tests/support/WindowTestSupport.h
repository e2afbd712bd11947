#pragma once
// What the window tests share: a folder of the test's own made current, with
// read-me files written by the test; error boxes recorded instead of shown; a
// plain stand-in for the window that opens a dialog; and a modal wait driven
// from inside.

#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/ErrorBoxRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {

using Box = std::pair<std::string, std::string>; // caption, text

using BoxRecorder = testsupport::ErrorBoxRecorder;
using testsupport::CurrentFolder;

// The window that opens the dialogs in the program: any visible window that a
// modal showing must disable. Its layout is the test's; the program's own
// windows still read theirs from the resources.
class TCaller : public vcl::TForm {
public:
    explicit TCaller(vcl::TComponent* owner) : TForm(owner, "TCaller", "Caller") {}
};
inline TCaller* Caller = nullptr;

inline void InstallCallerLayout() {
    vcl::SetLayoutSource([](const std::string& name) -> std::string {
        if (name == "Caller")
            return "object Caller: TCaller\n  Left = 300\n  Top = 300\n"
                   "  BorderStyle = bsSingle\n  Caption = 'Caller'\n"
                   "  ClientWidth = 200\n  ClientHeight = 100\nend\n";
        QFile f(QString::fromStdString(":/layouts/" + name + ".layout"));
        if (!f.open(QIODevice::ReadOnly))
            throw vcl::EReadError("layout " + name + " not found");
        return f.readAll().toStdString();
    });
}

// Shows `form` modally and runs `inside` once the modal wait has started.
// `inside` must end the wait; should it not, a last resort cancels the wait
// after a few seconds so that a broken window fails the test instead of
// hanging it. Returns the modal result.
inline int ShowModalAndRun(vcl::TForm* form, const std::function<void()>& inside) {
    bool ended = false;
    QTimer::singleShot(0, [&] { inside(); });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (!ended)
            form->SetModalResult(vcl::mrCancel);
    });
    rescue.start(5000);
    int result = vcl::mrNone;
    vcl::Application->Guard([&] { result = form->ShowModal(); });
    ended = true;
    return result;
}

} // namespace windowtest

#define WINDOW_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char** argv) {                                                              \
        vcl::TApplication app(argc, argv);                                                         \
        app.SetTitle("Dalvo Clock");                                                               \
        TestClass t;                                                                               \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
