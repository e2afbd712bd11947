#pragma once
// What the process holds right now, read from /proc/self: resident memory,
// open file descriptors and threads. The soak tests take these after a
// warm-up and again at the end; anything that grows with the number of
// cycles is a leak of that resource.

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

struct ProcessFigures {
    long long rssKb = -1;
    int fds = -1;
    int threads = -1;

    static ProcessFigures Now() {
        ProcessFigures f;
        QFile status("/proc/self/status");
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:")) {
                    f.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
                }
            }
        }
        // The listing itself opens a descriptor for the folder; count it out.
        f.fds =
            static_cast<int>(
                QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) -
            1;
        f.threads = static_cast<int>(
            QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        return f;
    }

    std::string Describe() const {
        return "RSS " + std::to_string(rssKb) + " KiB, " + std::to_string(fds) + " fds, " +
               std::to_string(threads) + " threads";
    }
};
