#include "platform/vcl/qt/QtApplicationPeer.h"

#include "platform/system/ProgramPages.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/qt/Accessibility.h"
#include "platform/vcl/qt/BitBtnPeer.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/WindowIconEngine.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vcl {

namespace {

const QEvent::Type kQuitEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How long after a window is shown the program's own read-only pages are let
// go: by then the window has been made and painted, its pictures decoded.
constexpr int kPagesLetGoAfterMs = 2000;

// The window icon in the sizes a window manager, a task switcher or a dock
// draws, up to the largest the artwork has; all are read ahead with the
// glyphs.
constexpr const char* kIconFiles[] = {":/art/icon-16.png",  ":/art/icon.png",
                                      ":/art/icon-48.png",  ":/art/icon-64.png",
                                      ":/art/icon-128.png", ":/art/icon-256.png"};

// The windows' pictures go to the X server over the connection itself, not
// through shared memory: with shared memory each paint of a place painted
// before first waits for a round trip to the server, and a playing sound's
// gauge is repainted up to ten times a second for a few kilobytes each,
// which cost far less to send than to wait for. Set before Qt connects to
// the display, which reads it; a user's own setting is kept.
int& WithoutSharedMemory(int& argc) {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

} // namespace

QtApplicationPeer::QtApplicationPeer(TApplication& application, int& argc, char** argv)
    : qt_(WithoutSharedMemory(argc), argv), application_(application) {
    InstallAccessibility();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The program's own windows and menus take the classic scheme
    // (ClassicPalette); the boxes and the file dialog, which are the
    // desktop's, follow its theme as other programs' do.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDesktopFileName("org.dalvoclock.DalvoClock");
    qt_.installEventFilter(this);
    pagesLetGo_.setSingleShot(true);
    pagesLetGo_.setInterval(kPagesLetGoAfterMs);
    QObject::connect(&pagesLetGo_, &QTimer::timeout, this,
                     [] { sys::let_go_of_read_only_program_pages(); });
}

std::unique_ptr<ApplicationPeer> MakeApplicationPeer(TApplication& application, int& argc,
                                                     char** argv) {
    return std::make_unique<QtApplicationPeer>(application, argc, argv);
}

ArtworkPreloader& ProgramArtwork() {
    return static_cast<QtApplicationPeer&>(Application->Peer()).Artwork();
}

void QtApplicationPeer::SetTitle(const std::string& title) {
    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName(Q(title));
}

std::string QtApplicationPeer::ModuleName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// The first image read loads Qt's image format plug-ins, which costs more
// than the decoding itself; the window icon and the button glyphs are read on
// a thread of their own while the windows are created. It starts when the
// program runs, not when the application object is made, so a program that
// ends before it runs (a test binary listing its functions) has no thread to
// wait for.
void QtApplicationPeer::StartWarmUp() {
    if (warmUpStarted_)
        return;
    warmUpStarted_ = true;
    std::vector<QString> files(std::begin(kIconFiles), std::end(kIconFiles));
    for (const QString& glyph : BitBtnGlyphFiles())
        files.push_back(glyph);
    artwork_.Start(std::move(files));
}

// Sets the window icon from the images read ahead; runs before any window is
// shown, and once.
void QtApplicationPeer::FinishWarmUp() {
    if (iconSet_)
        return;
    iconSet_ = true;
    StartWarmUp();
    // Qt's own reading adds the @2x files on a screen that wants them.
    if (qApp->devicePixelRatio() > 1.0) {
        QIcon icon;
        for (const char* file : kIconFiles)
            if (QFileInfo::exists(file))
                icon.addFile(file);
        QApplication::setWindowIcon(icon);
        return;
    }
    std::vector<WindowIconEngine::Picture> pictures;
    for (const char* file : kIconFiles) {
        QImage image = artwork_.Take(file);
        const QSize size = image.isNull() ? QImageReader(file, "png").size() : image.size();
        pictures.push_back({file, size, std::move(image)});
    }
    const QIcon icon(new WindowIconEngine(std::move(pictures)));
    QApplication::setWindowIcon(icon);
}

void QtApplicationPeer::PostQuit() {
    QCoreApplication::postEvent(this, new QEvent(kQuitEvent));
}

void QtApplicationPeer::customEvent(QEvent* e) {
    if (e->type() == kQuitEvent)
        application_.EndRequested();
}

void QtApplicationPeer::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtApplicationPeer::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtApplicationPeer::ErrorBox(const std::string& caption, const std::string& text,
                                 const BoxHook& instead) {
    // The box belongs to the window that was active and disables them all.
    ModalBox modal;
    if (instead) {
        instead(caption, text);
    } else {
        QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok);
        modal.Run(box);
    }
}

void QtApplicationPeer::LastResortBox(const std::string& caption, const std::string& text) {
    // Shown while a window of the program is on the screen, the box belongs
    // to it, as the standard box does; with none shown it is the program's
    // only window, with its own task-list entry.
    QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok);
    ModalBox().Run(box);
}

// Qt 6.4 tears its Wayland connection down by waiting for its event thread,
// which can be left waiting in libwayland for a read of the main thread's
// that never comes (more often on a busy machine): every window is closed and
// the program never ends. By now the windows are gone and nothing of the
// program's is left to write or let go that the end of the process does not
// take care of (the bus name was given back before), so on Wayland the
// process ends here, ahead of Qt's teardown; the compositor drops what the
// connection held when it closes.
void QtApplicationPeer::Finished(int exitCode) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// A window's icon name (what a window manager shows for it when it is
// minimised) follows its title, for every window of the program, boxes and
// dialogs included; Qt would give each an empty one.
//
// A window made and shown has read its layout and its pictures from the
// program's own file; a while after the last window shown, those pages are
// let go again (ProgramPages.h), so that what a window read once is not kept
// for as long as the program runs.
bool QtApplicationPeer::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::Show && obj->isWidgetType() && static_cast<QWidget*>(obj)->isWindow())
        pagesLetGo_.start();
    if (e->type() == QEvent::WindowTitleChange && obj->isWidgetType()) {
        auto* w = static_cast<QWidget*>(obj);
        if (w->isWindow() && w->windowIconText() != w->windowTitle())
            w->setWindowIconText(w->windowTitle());
    }
    return false;
}

} // namespace vcl
