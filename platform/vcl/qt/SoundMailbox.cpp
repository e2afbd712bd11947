#include "platform/vcl/qt/SoundMailbox.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <deque>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace vcl {

struct SoundMailbox::Impl {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    // Counts posts not yet seen by the UI thread; readable while above 0.
    int wake = -1;
};

SoundMailbox& SoundMailbox::Instance() {
    // Never destroyed: a sound thread may still post while the program ends.
    static SoundMailbox* const mailbox = new SoundMailbox;
    return *mailbox;
}

SoundMailbox::SoundMailbox() : impl_(new Impl) {
    impl_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl_->wake < 0)
        return;
    // Owned by the application object, so it goes with it, on its thread.
    auto* notifier =
        new QSocketNotifier(impl_->wake, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { RunPosted(); });
}

void SoundMailbox::Post(std::function<void()> f) {
    {
        std::lock_guard hold(impl_->mutex);
        impl_->queue.push_back(std::move(f));
    }
    if (impl_->wake >= 0) {
        const eventfd_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(impl_->wake, &one, sizeof one);
    }
}

void SoundMailbox::RunPosted() {
    eventfd_t seen = 0;
    [[maybe_unused]] const ssize_t n = ::read(impl_->wake, &seen, sizeof seen);
    for (;;) {
        std::function<void()> f;
        {
            std::lock_guard hold(impl_->mutex);
            if (impl_->queue.empty())
                return;
            f = std::move(impl_->queue.front());
            impl_->queue.pop_front();
        }
        f();
    }
}

} // namespace vcl
