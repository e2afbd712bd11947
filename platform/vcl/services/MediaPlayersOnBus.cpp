/*
 * Ties each followed strip to a bus player through a listener object. Following only registers the
 * listener; a showing of the strip publishes the player, and the strip's going withdraws it.
 * Either side may be destroyed first, because the follower forgets its strip when told it is
 * going.
 */
#include "platform/vcl/services/MediaPlayersOnBus.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/services/MprisPlayer.h"

namespace vcl {

// One strip: its player on the bus from the first showing of its window on.
class MediaPlayersOnBus::Follower : public MediaPlayerListener {
public:
    explicit Follower(TMediaPlayer& strip) : strip_(&strip) { strip.AddListener(this); }
    ~Follower() override {
        // The player's destructor takes its own listener off the strip, so it has to run while the
        // strip exists. After StripGoing both pointers are null and the strip is not touched.
        player_.reset();
        if (strip_)
            strip_->RemoveListener(this);
    }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    void StripShown(TMediaPlayer& strip) override {
        // A failed Publish leaves player_ null, so the next showing tries again; once published,
        // further showings change nothing.
        if (!player_ && !strip.BusName.empty())
            player_ = MprisPlayer::Publish(strip, strip.BusName);
    }
    void StripGoing(TMediaPlayer& strip) override {
        player_.reset();
        strip.RemoveListener(this);
        strip_ = nullptr;
    }

    const TMediaPlayer* Strip() const { return strip_; }
    std::string Service() const {
        return player_ ? player_->ServiceName().toStdString() : std::string();
    }

private:
    TMediaPlayer* strip_;
    std::unique_ptr<MprisPlayer> player_;
};

MediaPlayersOnBus::MediaPlayersOnBus() = default;

MediaPlayersOnBus::MediaPlayersOnBus(const TApplication& application) {
    for (TForm* form : application.Forms())
        for (TComponent* c : form->Components())
            if (auto* strip = dynamic_cast<TMediaPlayer*>(c))
                Follow(*strip);
}

MediaPlayersOnBus::~MediaPlayersOnBus() = default;

void MediaPlayersOnBus::Follow(TMediaPlayer& strip) {
    followers_.push_back(std::make_unique<Follower>(strip));
}

std::string MediaPlayersOnBus::ServiceOf(const TMediaPlayer& strip) const {
    // A follower whose strip has gone holds null and matches no strip.
    for (const auto& f : followers_)
        if (f->Strip() == &strip)
            return f->Service();
    return {};
}

} // namespace vcl
