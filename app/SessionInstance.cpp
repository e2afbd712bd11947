/*
 * Settles whether this start becomes the session's one program or hands its files to the one
 * already there. ClaimSession opens a bus connection, puts an object with an ApplicationAdaptor on
 * it and tries for the name; if another program holds it, the same connection carries the Open or
 * Activate call. On success the Impl, with the connection's name and the object, moves into the
 * returned SessionInstance; otherwise it is destroyed on return. On the receiving side the adaptor
 * checks the URIs and passes the paths to the handler from the event loop.
 */
#include "app/SessionInstance.h"

#include "platform/vcl/services/FileUri.h"
#include "platform/vcl/services/SessionBusAddress.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <optional>

namespace {

// Must match the adaptor's Q_CLASSINFO text: the caller sends to this interface, and the adaptor
// answers under that one.
const QString kInterface = QStringLiteral("org.freedesktop.Application");

// org.freedesktop.Application: what a later start asks of this one.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // The holder, as QObject parent, deletes the adaptor. The connection is kept by name and
    // looked up again when an error is sent.
    ApplicationAdaptor(QObject* holder, QString connection, SessionInstance::FilesHandler onFiles)
        : QDBusAbstractAdaptor(holder), connection_(std::move(connection)),
          onFiles_(std::move(onFiles)) {}

public slots:
    void Activate(const QVariantMap&) { Deliver({}); }
    // Qt fills in the trailing QDBusMessage with the call itself; it is not part of the D-Bus
    // signature. One bad URI refuses the whole call, since Deliver runs only after the loop.
    void Open(const QStringList& uris, const QVariantMap&, const QDBusMessage& message) {
        std::vector<std::string> files;
        for (const QString& uri : uris) {
            std::string problem;
            const std::optional<std::string> path = vcl::LocalPathOfUri(uri.toStdString(), problem);
            if (!path) {
                Refuse(message, QDBusError::InvalidArgs,
                       "Dalvo Clock cannot open '" + uri + "': " + QString::fromStdString(problem));
                return;
            }
            files.push_back(*path);
        }
        Deliver(std::move(files));
    }
    void ActivateAction(const QString& name, const QVariantList&, const QVariantMap&,
                        const QDBusMessage& message) {
        Refuse(message, QDBusError::NotSupported, "Dalvo Clock has no action '" + name + "'");
    }

private:
    void Refuse(const QDBusMessage& call, QDBusError::ErrorType type, const QString& text) {
        // Stops Qt from sending its own empty reply when the slot returns, so the error is the one
        // answer.
        call.setDelayedReply(true);
        QDBusConnection(connection_).send(call.createErrorReply(type, text));
    }
    // The holder is the timer's context, so a delivery still pending when the holder goes is
    // dropped and never touches a deleted adaptor.
    void Deliver(std::vector<std::string> files) {
        // After the answer: the files may bring a box, which runs a loop.
        QTimer::singleShot(0, parent(), [this, files = std::move(files)] { onFiles_(files); });
    }
    QString connection_;
    SessionInstance::FilesHandler onFiles_;
};

bool NameHasOwner(QDBusConnection& bus) {
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(SessionInstance::kBusName);
    return owned.isValid() && owned.value();
}

} // namespace

// The counter gives each Impl its own connection name, as connectToBus would hand back an existing
// connection for a name in use.
struct SessionInstance::Impl {
    // A connection of its own, apart from the players' and Qt's.
    QString connection = "dalvo-clock-session-" + QString::number(Made());
    QObject holder;
    bool registered = false;
    // Runs before the members are destroyed, so the object is off the bus before holder dies.
    ~Impl() {
        if (registered)
            QDBusConnection(connection).unregisterObject(SessionInstance::kObjectPath);
        // The bus lets go of the name with the connection.
        QDBusConnection::disconnectFromBus(connection);
    }
    static int Made() {
        static std::atomic<int> made{0};
        return ++made;
    }
};

SessionInstance::SessionInstance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
SessionInstance::~SessionInstance() = default;

SessionInstance::Claim SessionInstance::ClaimSession(const std::vector<std::string>& files,
                                                     FilesHandler onFiles, int answerTimeoutMs) {
    Claim claim;
    const QString address = vcl::SessionBusAddress();
    if (address.isEmpty())
        return claim;
    auto impl = std::make_unique<Impl>();
    QDBusConnection bus = QDBusConnection::connectToBus(address, impl->connection);
    if (!bus.isConnected())
        return claim;
    // The object is there before the name, so a start that finds the name
    // finds the object behind it.
    new ApplicationAdaptor(&impl->holder, impl->connection, std::move(onFiles));
    impl->registered = bus.registerObject(kObjectPath, &impl->holder);
    if (!impl->registered) {
        claim.note = "cannot answer on the session bus";
        return claim;
    }
    QStringList uris;
    for (const std::string& file : files)
        uris << QString::fromStdString(vcl::UriOfLocalPath(file));
    // A holder that ends while it is asked lets go of the name: then the
    // name is tried again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // DontQueueService makes a taken name fail at once instead of waiting in line;
        // DontAllowReplacement keeps a later start from taking it over.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
            bus.interface()->registerService(kBusName, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (taken.isValid() && taken.value() == QDBusConnectionInterface::ServiceRegistered) {
            claim.outcome = Outcome::First;
            claim.instance.reset(new SessionInstance(std::move(impl)));
            return claim;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, kInterface,
            uris.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
        if (uris.isEmpty())
            call << QVariantMap();
        else
            call << uris << QVariantMap();
        const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            claim.outcome = Outcome::HandedOver;
            return claim;
        }
        // Ownership is checked before the error name, because the bus also reports NoReply when
        // the holder disconnects without answering. A name without an owner leads to the next
        // attempt; one still owned ends the claim as Alone.
        if (NameHasOwner(bus)) {
            if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
                // Whole seconds by integer division: 10000 gives 10, 1500 gives 1.
                claim.note = "the Dalvo Clock already running did not answer within " +
                             std::to_string(answerTimeoutMs / 1000) + " s; starting another";
            } else {
                claim.note = "the Dalvo Clock already running refused the files (" +
                             reply.errorMessage().toStdString() + "); starting another";
            }
            return claim;
        }
    }
    // Reached after three rounds in which the name could not be taken, the call failed, and no
    // owner was found afterwards.
    claim.note =
        "the session bus name " + std::string(kBusName) + " came and went; starting without it";
    return claim;
}

#include "SessionInstance.moc"
