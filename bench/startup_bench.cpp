// Time from starting the desktop program to the first paint of its main
// window, and its resident set size at that moment. Starts the start-up probe
// a number of times (default 10, or the first argument) on the current
// display and prints each figure and the median.
//
//   quintrel_startup_bench [runs]
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Sample {
    double milliseconds = 0;
    long rss_kb = 0;
};

// Starts the probe once; false with a message on failure.
bool RunProbe(Sample& sample) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        std::perror("pipe");
        return false;
    }
    const long long started = MonotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        execl(QUINTREL_STARTUP_PROBE, QUINTREL_STARTUP_PROBE, static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot start %s: %s\n", QUINTREL_STARTUP_PROBE, std::strerror(errno));
        _exit(127);
    }
    close(pipe_fds[1]);
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    long long painted = 0;
    long rss = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lld %ld", &painted, &rss) != 2) {
        std::fprintf(stderr, "the start-up probe failed (is a display available?)\n");
        return false;
    }
    sample.milliseconds = static_cast<double>(painted - started) / 1e6;
    sample.rss_kb = rss;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    if (argc > 1) {
        char* end = nullptr;
        const long value = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || value < 1 || value > 1000) {
            std::fprintf(stderr, "usage: quintrel_startup_bench [runs 1..1000]\n");
            return 2;
        }
        runs = static_cast<int>(value);
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "quintrel_startup_bench: no display (set DISPLAY, e.g. under Xvfb)\n");
        return 1;
    }
    std::vector<Sample> samples;
    for (int i = 0; i < runs; ++i) {
        Sample sample;
        if (!RunProbe(sample)) {
            return 1;
        }
        std::printf("run %2d: first paint %7.1f ms, RSS %6.1f MB\n", i + 1, sample.milliseconds,
                    static_cast<double>(sample.rss_kb) / 1024.0);
        samples.push_back(sample);
    }
    std::vector<double> times;
    std::vector<long> sizes;
    for (const Sample& s : samples) {
        times.push_back(s.milliseconds);
        sizes.push_back(s.rss_kb);
    }
    std::sort(times.begin(), times.end());
    std::sort(sizes.begin(), sizes.end());
    std::printf("median: first paint %.1f ms (goal < 150 ms), RSS %.1f MB (goal < 50 MB)\n",
                times[times.size() / 2], static_cast<double>(sizes[sizes.size() / 2]) / 1024.0);
    return 0;
}
