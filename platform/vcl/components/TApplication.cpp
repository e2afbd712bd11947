#include "platform/vcl/components/TApplication.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/Accessibility.h"
#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

#include <cstdio>
#include <new>
#include <vector>

namespace vcl {

TApplication* Application = nullptr;

namespace {

const QEvent::Type kQuitEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Cuts UTF-8 text to at most `n` bytes without splitting a character.
std::string Utf8Prefix(const std::string& s, size_t n) {
    if (s.size() <= n)
        return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// The window icon in the sizes a window manager, a task switcher or a dock
// draws, up to the largest the artwork has; all are read ahead with the
// glyphs.
constexpr const char* kIconFiles[] = {":/art/icon-16.png",  ":/art/icon.png",
                                      ":/art/icon-48.png",  ":/art/icon-64.png",
                                      ":/art/icon-128.png", ":/art/icon-256.png"};

} // namespace

struct TApplication::Impl : QObject {
    explicit Impl(TApplication* app, int& argc, char** argv) : qt(argc, argv), app_(app) {
        InstallAccessibility();
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // The program's own windows and menus take the classic scheme
        // (ClassicPalette); the boxes and the file dialog, which are the
        // desktop's, follow its theme as other programs' do.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setDesktopFileName("org.dalvoclock.DalvoClock");
        qt.installEventFilter(this);
    }

    // The first image read loads Qt's image format plug-ins, which costs more
    // than the decoding itself; the window icon and the button glyphs are
    // read on a thread of their own while the windows are created. It starts
    // when the program runs, not when the application object is made, so a
    // program that ends before it runs (a test binary listing its functions)
    // has no thread to wait for.
    void StartWarmUp() {
        if (warmUpStarted)
            return;
        warmUpStarted = true;
        std::vector<QString> files(std::begin(kIconFiles), std::end(kIconFiles));
        for (const std::string& glyph : TBitBtn::GlyphFiles())
            files.push_back(Q(glyph));
        artwork.Start(std::move(files));
    }

    // Sets the window icon from the images read ahead; runs before any window
    // is shown, and once.
    void ApplyWindowIcon() {
        if (iconSet)
            return;
        iconSet = true;
        StartWarmUp();
        QIcon icon;
        // Qt's own reading adds the @2x files on a screen that wants them.
        const bool plain = qApp->devicePixelRatio() <= 1.0;
        for (const char* file : kIconFiles) {
            const QImage image = artwork.Take(file);
            if (plain && !image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
            else if (QFileInfo::exists(file))
                icon.addFile(file);
        }
        QApplication::setWindowIcon(icon);
    }

    void customEvent(QEvent* e) override {
        if (e->type() == kQuitEvent)
            app_->terminated_ = true;
    }

    // A window's icon name (what a window manager shows for it when it is
    // minimised) follows its title, for every window of the program, boxes
    // and dialogs included; Qt would give each an empty one.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            if (w->isWindow() && w->windowIconText() != w->windowTitle())
                w->setWindowIconText(w->windowTitle());
        }
        return false;
    }

    QApplication qt;
    TApplication* app_;
    // Declared after Qt's application object, so that its threads are
    // waited for before Qt's application object goes.
    ArtworkPreloader artwork;
    bool warmUpStarted = false;
    bool iconSet = false;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    Application = this;
    // The font configuration is not read ahead on a thread of its own: the
    // chooser first needs fonts at its first paint, after it has been handed
    // to the window manager, and reading them ahead put that work, and its
    // contention with the building of the application object, before the
    // window could be mapped.
    // The windows' pictures go to the X server over the connection itself, not
    // through shared memory: with shared memory each paint of a place painted
    // before first waits for a round trip to the server, and a playing sound's
    // gauge is repainted up to ten times a second for a few kilobytes each,
    // which cost far less to send than to wait for. Set before Qt connects to
    // the display, which reads it; a user's own setting is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    impl_ = std::make_unique<Impl>(this, argc, argv);
}

TApplication::~TApplication() {
    DestroyForms();
    Application = nullptr;
}

ArtworkPreloader& TApplication::Artwork() {
    return impl_->artwork;
}

void TApplication::FinishWarmUp() {
    impl_->ApplyWindowIcon();
}

void TApplication::SetTitle(const std::string& t) {
    title_ = t;
    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName(Q(t));
}

int TApplication::Run(const std::function<void()>& createForms) {
    impl_->StartWarmUp();
    try {
        createForms();
    } catch (...) {
        const std::string module =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
        const std::string text = LastResortText(std::current_exception(), module);
        FinishWarmUp();
        if (LastResortHook) {
            LastResortHook("Application Error", text);
        } else {
            std::fputs(text.c_str(), stderr);
            // Shown while a window of the program is on the screen, the box
            // belongs to it, as the standard box does; with none shown it is
            // the program's only window, with its own task-list entry.
            QMessageBox box(QMessageBox::Critical, "Application Error", Q(text), QMessageBox::Ok);
            ModalBox().Run(box);
        }
        DestroyForms();
        return 1;
    }
    if (mainForm_)
        Dispatch(mainForm_, EventSource::Program, [this] { mainForm_->Show(); });
    while (!terminated_)
        HandleMessage();
    DestroyForms();
    return 0;
}

void TApplication::Terminate() {
    // A second request before the loop has ended changes nothing.
    if (quitPosted_)
        return;
    quitPosted_ = true;
    QCoreApplication::postEvent(impl_.get(), new QEvent(kQuitEvent));
}

void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleException(std::exception_ptr e) noexcept {
    try {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& ex) {
            ShowException(ex.Message());
        } catch (const std::bad_alloc&) {
            ShowException("Out of memory");
        } catch (const std::exception& ex) {
            ShowException(ex.what());
        } catch (...) {
            ShowException("Unknown error");
        }
    } catch (...) {
        // Showing the box failed as well; nothing more can be told.
    }
}

void TApplication::ShowException(const std::string& message) {
    const std::string text = Utf8Prefix(message, 255) + ".";
    const std::string caption = Utf8Prefix(title_, 63);
    FinishWarmUp();
    // The box belongs to the window that was active and disables them all.
    ModalBox modal;
    if (ErrorBoxHook) {
        ErrorBoxHook(caption, text);
    } else {
        QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok);
        modal.Run(box);
    }
}

std::vector<TForm*> TApplication::Forms() const {
    std::vector<TForm*> forms;
    for (TComponent* c : Components())
        if (auto* f = dynamic_cast<TForm*>(c))
            forms.push_back(f);
    return forms;
}

std::vector<TForm*> TApplication::DisableVisibleWindows(const TForm* except) {
    std::vector<TForm*> disabled;
    for (TForm* f : Forms()) {
        if (f != except && f->Visible() && f->Enabled()) {
            f->SetEnabled(false);
            disabled.push_back(f);
        }
    }
    return disabled;
}

void TApplication::EnableWindows(const std::vector<TForm*>& forms) {
    for (TForm* f : forms)
        f->SetEnabled(true);
}

void TApplication::DestroyForms() {
    for (TForm* f : Forms())
        f->Hide();
    while (!Components().empty())
        delete Components().back();
    mainForm_ = nullptr;
}

std::string LastResortText(const std::exception_ptr& e, const std::string& module) {
    std::string cls = "Exception", message = "Unknown error";
    const void* address = nullptr;
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        cls = ex.ClassName();
        message = ex.Message();
        address = &ex;
    } catch (const std::exception& ex) {
        message = ex.what();
        address = &ex;
    } catch (...) {
    }
    char addr[32];
    std::snprintf(addr, sizeof addr, "%p", address);
    const bool stop = !message.empty() && message.back() == '.';
    return "Exception " + cls + " in\nmodule " + module + " at " + addr + ".\n" + message +
           (stop ? "" : ".") + "\n";
}

} // namespace vcl
