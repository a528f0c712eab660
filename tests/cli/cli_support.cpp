/*
 * Helpers for the CLI tests, in two ways of running the program. One calls RunCli in this process,
 * capturing both streams, with QuietEnvironment supplying fixed clocks, a logged priority, no
 * terminal and no interruption. The other, RunProgram, spawns the built program with its three
 * standard streams on pipes. It can feed standard input, send a signal once given text appears on
 * standard error, and then reaps the child. TempDir, ReadFile, WriteFile and Lines handle files
 * and split output.
 */
#include "cli_support.h"

#include "platform/clock.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace quintrel::test {

// The log sits behind a shared_ptr, so the lambda stored in the environment and the test reading
// *priorities see the same vector, even after the environment is copied.
QuietEnvironment::QuietEnvironment() : priorities(std::make_shared<std::vector<PriorityClass>>()) {
    environment.run.set_priority = [log = priorities](PriorityClass cls) { log->push_back(cls); };
    // 2,400,000,000 ticks per second is what makes the counter show as 2400.0 MHz.
    environment.run.measure_tsc_per_second = [] { return std::int64_t{2'400'000'000}; };
    // The fake priority classes change nothing: the run counts as raised.
    environment.run.priority_raised = [] { return true; };
    environment.run.use_cycle_counter = false;
    // The thread has the processor all the time: a loaded test machine does
    // not make the run busy.
    environment.run.thread_time = [] { return QueryPerformanceCounter(); };
    environment.measure_clock = [](std::int32_t) { return 2400.5f; };
    environment.error_is_terminal = [] { return false; };
    // 0 means no signal has come; a test replaces this with one returning the signal number.
    environment.interruption = [] { return 0; };
    environment.today = [] { return std::string("2026-01-02"); };
}

// RunCli writes only to the two string streams, so the status and the full text of both outputs
// are all the result holds.
CliResult Cli(const std::vector<std::string>& args, const CliEnvironment& environment) {
    std::ostringstream out, err;
    CliResult result;
    result.status = RunCli(args, out, err, environment);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::filesystem::path CliProgram() { return std::filesystem::path(QUINTREL_BINARY_DIR) / "cli" / "quintrel-cli"; }

ProgramResult RunProgram(const std::vector<std::string>& args, std::optional<std::string> signal_when, int signal,
                         std::optional<std::string> input) {
    // O_CLOEXEC keeps the child from holding the unused ends; only the copies dup2'd onto 0, 1 and
    // 2 survive exec. in_pipe stays {-1, -1} without input.
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0 ||
        (input && pipe2(in_pipe, O_CLOEXEC) != 0)) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    } else {
        // Without input the child reads /dev/null and sees end of file at once, rather than
        // sharing the test's own standard input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // The program gets SIGINT and SIGTERM at their defaults, whatever this
    // test process inherited (a background job starts with SIGINT ignored).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string program = CliProgram().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops its write ends straight away: while it held them, reads below would never
    // see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (input) close(in_pipe[0]);
    if (spawned != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        if (input) close(in_pipe[1]);
        throw std::system_error(spawned, std::generic_category(), "posix_spawn " + program);
    }
    // The input goes in on a thread of its own while the output is read. A
    // program that stops reading early closes the pipe: the thread holds
    // SIGPIPE back and simply stops.
    std::thread feeder;
    if (input) {
        feeder = std::thread([fd = in_pipe[1], text = std::move(*input)] {
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = write(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                // A return of 0, or an error other than EINTR (EPIPE once the child has closed its
                // input), ends the feeding; SIGPIPE is blocked, so it cannot kill the test.
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            close(fd);
        });
    }

    ProgramResult result;
    bool signalled = false;
    // Past two minutes the child is killed and reading stops; waitpid then reaps it and
    // result.signal reports SIGKILL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_streams = 2;
    while (open_streams > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        // The one-second timeout makes the deadline get checked even while the child prints
        // nothing.
        if (poll(fds, 2, 1000) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR lead to a read too: only a read returning 0 closes the stream
            // and lowers open_streams.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
        // The whole of err is searched, so text split across two reads still matches; the signal
        // is sent at most once.
        if (signal_when && !signalled && result.err.find(*signal_when) != std::string::npos) {
            kill(pid, signal);
            signalled = true;
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The feeder is joined only after the child is reaped, when its writes can no longer block.
    if (feeder.joinable()) feeder.join();
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("quintrel_cli_test_" + std::to_string(getpid()) + "_" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', so a trailing newline adds no empty line and empty text gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace quintrel::test
