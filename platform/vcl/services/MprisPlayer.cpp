#include "platform/vcl/services/MprisPlayer.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "platform/vcl/services/FileUri.h"
#include "platform/vcl/services/SessionBusAddress.h"
#include "platform/vcl/services/SoundMimeTypes.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace vcl {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// org.mpris.MediaPlayer2: the program itself.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    RootAdaptor(QObject* holder, MprisPlayer& player)
        : QDBusAbstractAdaptor(holder), player_(player) {}
    // The program ends only through its own windows.
    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const {
        return Application ? Q(Application->Title()) : QStringLiteral("Dalvo Clock");
    }
    QString DesktopEntry() const { return QStringLiteral("org.dalvoclock.DalvoClock"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const {
        QStringList types;
        for (const std::string& type : SoundMimeTypes())
            types << Q(type);
        return types;
    }

public slots:
    void Raise() { player_.Raise(); }
    void Quit() {}

private:
    MprisPlayer& player_;
};

// org.mpris.MediaPlayer2.Player: the media buttons and the sound.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    PlayerAdaptor(QObject* holder, MprisPlayer& player)
        : QDBusAbstractAdaptor(holder), player_(player) {
        connect(&player, &MprisPlayer::SeekedTo, this, &PlayerAdaptor::Seeked);
    }
    QString PlaybackStatus() const { return player_.PlaybackStatus(); }
    // One speed. The volume is the sound's on the sound server, as the mixer shows it.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    double Volume() const { return player_.Strip().Volume(); }
    void SetVolume(double level) { player_.Strip().SetVolume(level); }
    QVariantMap Metadata() const { return player_.Metadata(); }
    qlonglong Position() const { return player_.PositionUs(); }
    bool No() const { return false; }
    bool Yes() const { return true; }
    bool CanPlay() const { return player_.CanPlay(); }
    bool CanPause() const { return player_.CanPause(); }
    bool CanSeek() const { return player_.CanSeek(); }

public slots:
    void Next() {}
    void Previous() {}
    void Pause() { player_.Pause(); }
    void PlayPause() { player_.PlayPause(); }
    void Stop() { player_.Press(int(TMPBtnType::btStop)); }
    void Play() { player_.Press(int(TMPBtnType::btPlay)); }
    void Seek(qlonglong Offset) { player_.SeekBy(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        player_.SetPositionUs(TrackId.path(), Position);
    }
    void OpenUri(const QString& Uri, const QDBusMessage& message) {
        const QString problem = player_.OpenUri(Uri);
        if (problem.isEmpty())
            return;
        message.setDelayedReply(true);
        player_.Reply(message.createErrorReply(QDBusError::InvalidArgs, problem));
    }

signals:
    void Seeked(qlonglong Position);

private:
    MprisPlayer& player_;
};

} // namespace

std::unique_ptr<MprisPlayer> MprisPlayer::Publish(TMediaPlayer& strip, const std::string& name) {
    const QString address = SessionBusAddress();
    if (address.isEmpty())
        return nullptr;
    // A connection of its own, whatever other players the process has.
    static int made = 0;
    const QString connectionName = "dalvo-clock-mpris-" + QString::number(++made);
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        return nullptr;
    }
    std::unique_ptr<MprisPlayer> player(new MprisPlayer(strip, connectionName));
    new RootAdaptor(player.get(), *player);
    new PlayerAdaptor(player.get(), *player);
    if (!bus.registerObject(kObjectPath, player.get()))
        return nullptr;
    const QString wanted = "org.mpris.MediaPlayer2." + Q(name);
    for (const QString& service :
         {wanted, wanted + ".instance" + QString::number(QCoreApplication::applicationPid())}) {
        if (bus.registerService(service)) {
            player->service_ = service;
            break;
        }
    }
    if (player->service_.isEmpty())
        return nullptr;
    player->announced_ = player->PlayerProperties();
    strip.AddListener(player.get());
    return player;
}

MprisPlayer::MprisPlayer(TMediaPlayer& strip, QString connection)
    : strip_(strip), connection_(std::move(connection)) {}

MprisPlayer::~MprisPlayer() {
    strip_.RemoveListener(this);
    // The bus lets go of the name with the connection; nothing is asked of it.
    QDBusConnection(connection_).unregisterObject(kObjectPath);
    QDBusConnection::disconnectFromBus(connection_);
}

QString MprisPlayer::PlaybackStatus() const {
    if (!strip_.DeviceID())
        return QStringLiteral("Stopped");
    switch (strip_.ObservedMode()) {
    case TMPModes::mpPlaying:
        return QStringLiteral("Playing");
    case TMPModes::mpPaused:
        return QStringLiteral("Paused");
    case TMPModes::mpStopped:
        // The desktop shows a stopped player at the start of its track, where
        // a play after the protocol's stop begins. Stopped elsewhere (moved
        // there by a seek), the next play starts there: that is a pause, and
        // only so does the desktop show the place.
        return PositionUs() > 0 ? QStringLiteral("Paused") : QStringLiteral("Stopped");
    default:
        return QStringLiteral("Stopped");
    }
}

QString MprisPlayer::TrackId() const {
    if (!strip_.DeviceID())
        return kNoTrack;
    return QStringLiteral("/org/dalvoclock/DalvoClock/track/") + QString::number(track_);
}

QVariantMap MprisPlayer::Metadata() const {
    QVariantMap m;
    m["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(TrackId()));
    if (!strip_.DeviceID())
        return m;
    const QString path = Q(strip_.FileName);
    m["mpris:length"] = qlonglong(std::max(strip_.ObservedLength(), 0)) * 1000;
    m["xesam:title"] = QFileInfo(path).fileName();
    m["xesam:url"] = Q(UriOfLocalPath(strip_.FileName));
    return m;
}

qlonglong MprisPlayer::PositionUs() const {
    if (!strip_.DeviceID())
        return 0;
    // The place the next play starts from: a play from the very end of a
    // stopped sound (where it ran out) starts again at the beginning.
    const int at = std::max(strip_.ObservedPosition(), 0);
    if (strip_.AutoRewind && at > 0 && strip_.ObservedMode() == TMPModes::mpStopped &&
        at == strip_.ObservedLength())
        return 0;
    return qlonglong(at) * 1000;
}

// The protocol makes both a property of the sound, not of the moment: play
// stays possible while a sound plays (its button is off, pause stands in for
// it). So both are on while any media button takes clicks, and off with
// them, as before the first open or after a failed one.
bool MprisPlayer::CanPlay() const {
    return strip_.ButtonEnabled(TMPBtnType::btPlay) || strip_.ButtonEnabled(TMPBtnType::btPause) ||
           strip_.ButtonEnabled(TMPBtnType::btStop);
}

bool MprisPlayer::CanPause() const {
    return CanPlay();
}

bool MprisPlayer::CanSeek() const {
    return strip_.DeviceID() != 0 && strip_.ObservedLength() > 0;
}

QVariantMap MprisPlayer::PlayerProperties() const {
    return {{"PlaybackStatus", PlaybackStatus()},
            {"Metadata", Metadata()},
            {"CanPlay", CanPlay()},
            {"CanPause", CanPause()},
            {"CanSeek", CanSeek()},
            {"Volume", strip_.Volume()}};
}

void MprisPlayer::Changed() {
    // A new sound is a new track; every open closes the sound before it, so
    // a new one always follows a moment without a device.
    const std::uint16_t device = strip_.DeviceID();
    if (device && device != device_)
        ++track_;
    device_ = device;
    const QVariantMap now = PlayerProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    announced_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection(connection_).send(signal);
}

void MprisPlayer::Reply(const QDBusMessage& reply) {
    QDBusConnection(connection_).send(reply);
}

void MprisPlayer::Seeked() {
    emit SeekedTo(PositionUs());
}

void MprisPlayer::Press(int button) {
    const auto b = static_cast<TMPBtnType>(button);
    // As with the mouse, a button that takes no clicks ignores the press.
    if (!strip_.ButtonEnabled(b))
        return;
    strip_.PressButton(b);
}

void MprisPlayer::Pause() {
    // Pausing a paused sound does nothing here, where the button would go on.
    if (strip_.DeviceID() && strip_.ObservedMode() == TMPModes::mpPlaying)
        Press(int(TMPBtnType::btPause));
}

void MprisPlayer::PlayPause() {
    if (strip_.DeviceID() && strip_.ObservedMode() == TMPModes::mpPlaying)
        Press(int(TMPBtnType::btPause));
    else
        Press(int(TMPBtnType::btPlay));
}

void MprisPlayer::SeekBy(qlonglong offsetUs) {
    if (!CanSeek())
        return;
    const qlonglong to = std::clamp<qlonglong>(strip_.ObservedPosition() + offsetUs / 1000, 0,
                                               strip_.ObservedLength());
    Dispatch(&strip_, EventSource::User, [this, to] { strip_.Seek(int(to)); });
}

void MprisPlayer::SetPositionUs(const QString& trackId, qlonglong positionUs) {
    // A position for another track, or outside this one, is ignored.
    if (!CanSeek() || trackId != TrackId() || positionUs < 0 ||
        positionUs / 1000 > strip_.ObservedLength())
        return;
    Dispatch(&strip_, EventSource::User,
             [this, positionUs] { strip_.Seek(int(positionUs / 1000)); });
}

QString MprisPlayer::OpenUri(const QString& uri) {
    std::string problem;
    const std::optional<std::string> path = LocalPathOfUri(uri.toStdString(), problem);
    if (!path)
        return "Dalvo Clock cannot open '" + uri + "': " + Q(problem);
    TForm* form = strip_.ParentForm();
    if (!form || !form->OnDropFile)
        return QStringLiteral("This player opens no files");
    // The dispatch point's rule, asked now so that the caller hears of it.
    if (!form->Enabled() || !WidgetOf(form) || !WidgetOf(form)->window()->isEnabled())
        return QStringLiteral("Dalvo Clock takes no file while a dialog or a box is open");
    // After the answer: a file that cannot be played brings a box, whose
    // loop would keep the caller waiting.
    QTimer::singleShot(0, this, [form, file = *path] {
        if (form->OnDropFile)
            Dispatch(form, EventSource::User, [form, &file] { form->OnDropFile(form, file); });
    });
    return {};
}

void MprisPlayer::Raise() {
    TForm* form = strip_.ParentForm();
    if (!form || !form->Visible() || !WidgetOf(form))
        return;
    QWidget* window = WidgetOf(form)->window();
    window->raise();
    window->activateWindow();
}

} // namespace vcl

#include "MprisPlayer.moc"
