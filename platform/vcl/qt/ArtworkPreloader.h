#pragma once
// Artwork read ahead on threads of its own while the windows are created:
// the window icon, the button glyphs and the first window's pictures. The
// first image read loads Qt's image format plug-ins, which costs more than
// the decoding itself, so that work is kept off the user-interface thread.
//
// The application's Qt peer owns the program's one preloader
// (ProgramArtwork) and destroys it before Qt's own application object, and the preloader waits for
// every thread it started before it goes. The application starts its reading only when the program
// runs, so a program that ends through exit() before that (a test binary that only lists its
// functions) has no thread left reading while the libraries are unloaded. Nothing in the program
// calls exit() once it runs.

#include <QImage>
#include <QString>

#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vcl {

class ArtworkPreloader {
public:
    ArtworkPreloader() = default;
    ~ArtworkPreloader();
    ArtworkPreloader(const ArtworkPreloader&) = delete;
    ArtworkPreloader& operator=(const ArtworkPreloader&) = delete;

    // Starts reading the files, in order, on a thread of its own. Images
    // with an alpha channel are premultiplied, as drawing wants them.
    void Start(std::vector<QString> files);
    // The image read ahead from `file`, waiting for its thread if it is still
    // reading; a null image when none was read ahead for it (or it has been
    // taken already, or could not be read).
    QImage Take(const QString& file);
    // Waits for every thread started so far.
    void Wait();
    // Reads one file of the artwork (PNG) as the preloader does, on the
    // calling thread: a null image when it cannot be read.
    static QImage Read(const QString& file);

private:
    std::mutex lock_;
    std::map<QString, std::shared_future<QImage>> images_;
    std::vector<std::thread> threads_;
};

// The program's preloader, which the application's Qt peer owns
// (QtApplicationPeer.h); an application object exists.
ArtworkPreloader& ProgramArtwork();

} // namespace vcl
