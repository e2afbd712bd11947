#pragma once
// The application's peer on Qt: Qt's application object with the program's
// style, the posted request to end the program, the artwork read ahead at
// start-up (ArtworkPreloader.h) and the window icon made from it, the boxes
// as dialogs of the window that was active, each window's icon name
// following its title, and the program's own read-only pages let go a while
// after a window is shown.
//
// Lifetime: made by the application object before any window and destroyed
// after the last; the preloader goes before Qt's application object. On
// Wayland the process ends once the last window is gone, before the peer is
// destroyed (Finished).

#include "platform/vcl/components/ApplicationPeer.h"
#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

namespace vcl {

class QtApplicationPeer : public QObject, public ApplicationPeer {
public:
    QtApplicationPeer(TApplication& application, int& argc, char** argv);

    void SetTitle(const std::string& title) override;
    std::string ModuleName() const override;
    void StartWarmUp() override;
    void FinishWarmUp() override;
    void PostQuit() override;
    void HandleMessage() override;
    void ProcessMessages() override;
    void ErrorBox(const std::string& caption, const std::string& text,
                  const BoxHook& instead) override;
    void LastResortBox(const std::string& caption, const std::string& text) override;
    // On Wayland the process ends here, before Qt's teardown (the .cpp says why).
    void Finished(int exitCode) override;

    ArtworkPreloader& Artwork() { return artwork_; }

protected:
    void customEvent(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QApplication qt_;
    TApplication& application_;
    // Declared after Qt's application object, so that its threads are
    // waited for before Qt's application object goes.
    ArtworkPreloader artwork_;
    bool warmUpStarted_ = false;
    bool iconSet_ = false;
    QTimer pagesLetGo_;
};

} // namespace vcl
