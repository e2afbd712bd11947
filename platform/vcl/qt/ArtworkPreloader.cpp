#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QImageReader>

namespace vcl {

QImage ArtworkPreloader::Read(const QString& file) {
    // The artwork is PNG, read by Qt's own PNG reader alone: left to find
    // the format itself, the image reader first loads every image format
    // plug-in (SVG with its library, JPEG, GIF ...), which then stay loaded
    // for as long as the program runs.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

ArtworkPreloader::~ArtworkPreloader() {
    Wait();
}

void ArtworkPreloader::Start(std::vector<QString> files) {
    std::vector<std::promise<QImage>> promises(files.size());
    {
        std::lock_guard lock(lock_);
        for (size_t i = 0; i < files.size(); ++i)
            images_[files[i]] = promises[i].get_future().share();
    }
    std::thread thread([files = std::move(files), promises = std::move(promises)]() mutable {
        for (size_t i = 0; i < files.size(); ++i) {
            try {
                promises[i].set_value(Read(files[i]));
            } catch (...) {
                promises[i].set_exception(std::current_exception());
            }
        }
    });
    std::lock_guard lock(lock_);
    threads_.push_back(std::move(thread));
}

QImage ArtworkPreloader::Take(const QString& file) {
    std::shared_future<QImage> image;
    {
        std::lock_guard lock(lock_);
        const auto it = images_.find(file);
        if (it == images_.end())
            return {};
        image = std::move(it->second);
        images_.erase(it);
    }
    try {
        return image.get();
    } catch (...) {
        // Read by the caller, as if nothing had been read ahead.
        return {};
    }
}

void ArtworkPreloader::Wait() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(lock_);
        threads.swap(threads_);
    }
    for (std::thread& t : threads)
        t.join();
}

} // namespace vcl
