#pragma once
// A private PulseAudio daemon for one test program: a null sink and a native
// socket in the test's own folder, started and killed when the test says.
// The daemon is tied to the test by the parent-death signal, so a test that
// crashes leaves no daemon behind.
//
// The environment the sound output reads (PULSE_SERVER, the runtime folder)
// is set by Configure(), which must run before the first sound is opened.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTest>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

class PulseDaemon {
public:
    explicit PulseDaemon(const QString& folder)
        : folder_(folder), socket_(folder + "/pulse/native") {}
    ~PulseDaemon() { Kill(); }
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // Points this process's sound output at the daemon, whether or not it runs.
    void Configure() const {
        QDir().mkpath(folder_ + "/home");
        QDir().mkpath(folder_ + "/pulse");
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", (folder_ + "/home").toUtf8());
        qputenv("XDG_RUNTIME_DIR", folder_.toUtf8());
        qputenv("PULSE_RUNTIME_PATH", (folder_ + "/pulse").toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
        qputenv("PULSE_SINK", "dc_null");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DALVO_CLOCK_SOUND_OUTPUT");
    }

    // Starts the daemon and waits until its socket takes connections; false
    // with the daemon's own output in why when it does not come up in 60 s
    // (it comes up in well under a second; a busy machine can take longer).
    bool Start(QString& why) {
        Kill();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(
            "setpriv",
            {"--pdeathsig", "KILL", "--", "pulseaudio", "-n", "--daemonize=no",
             "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no", "--high-priority=no",
             "--log-target=stderr",
             "--load=module-null-sink sink_name=dc_null rate=44100 norewinds=1",
             "--load=module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"});
        const bool up = QTest::qWaitFor(
            [this] {
                if (process_.state() == QProcess::NotRunning)
                    return true;
                return Accepts();
            },
            60000);
        if (!up || process_.state() == QProcess::NotRunning) {
            why = "PulseAudio did not come up: " + QString::fromLocal8Bit(process_.readAll());
            Kill();
            return false;
        }
        return true;
    }

    // SIGKILL, as a crash or an out-of-memory kill would end it.
    void Kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        QFile::remove(socket_);
    }

    bool Running() const { return process_.state() == QProcess::Running; }

    // SIGSTOP and SIGCONT: a server that is there but does not answer for a while, as
    // one that is swapped out or busy is.
    void Hold() {
        if (process_.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
    }
    void Release() {
        if (process_.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    }

private:
    // Whether the daemon's socket takes a connection now.
    bool Accepts() const {
        const QByteArray path = socket_.toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    QString folder_;
    QString socket_;
    QProcess process_;
};
