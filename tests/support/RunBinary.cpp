/*
 * Runs the binary in a forked child whose two output streams come back through pipes. The parent
 * polls both pipes together until each reaches its end or the deadline passes, then reaps the
 * child and turns its wait status into one number. Draining both at once matters: a child blocked
 * on a full stderr pipe would never finish its stdout.
 */
#include "tests/support/RunBinary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace ct::test {

std::string RunResult::lastLine() const {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    auto nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

RunResult runCountertop(const std::vector<std::string>& args, int timeoutSeconds) {
    RunResult r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        std::vector<char*> argv;
        std::string bin = COUNTERTOP_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(bin.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        int ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (ms <= 0) {
            kill(pid, SIGKILL);
            r.err += "\n[test: killed after timeout]";
            break;
        }
        if (poll(fds, 2, ms) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too, since a closed pipe may report it without POLLIN and must still
            // be read to its end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll() ignores negative descriptors, so the finished pipe drops out while the
                // other goes on.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int st = 0;
    waitpid(pid, &st, 0);
    // A signal is reported the shell's way: SIGKILL after a timeout gives 128 + 9 = 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return r;
}

} // namespace ct::test
