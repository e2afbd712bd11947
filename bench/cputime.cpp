// dc-cputime PID: the CPU time of a whole process so far, in nanoseconds,
// threads that have already ended included. The kernel keeps this per
// process and lets any process read it through the process's CPU-time
// clock; summing /proc/PID/task/*/schedstat instead misses every thread
// that ended during the measurement (the sound output's thread ends two
// seconds after the last sound), and races with threads ending while the
// files are read.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/types.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dc-cputime PID\n");
        return 2;
    }
    char* end = nullptr;
    const long pid = std::strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || pid <= 0) {
        std::fprintf(stderr, "dc-cputime: not a process id: %s\n", argv[1]);
        return 2;
    }
    clockid_t clock;
    if (const int error = clock_getcpuclockid(static_cast<pid_t>(pid), &clock); error != 0) {
        std::fprintf(stderr, "dc-cputime: process %ld: %s\n", pid, std::strerror(error));
        return 1;
    }
    timespec t{};
    if (clock_gettime(clock, &t) != 0) {
        std::fprintf(stderr, "dc-cputime: process %ld: %s\n", pid, std::strerror(errno));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    return 0;
}
