#pragma once
// A private X server for window tests: starts Xvfb on a free display number, points DISPLAY at it
// and picks the software GL and the silent audio driver. Skips the test when Xvfb is not installed.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ct::test {

class Xvfb {
public:
    // True when the server runs; false with `why` set when it could not start.
    bool start(std::string& why) {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        std::string bin;
        for (const char* c : candidates)
            if (::access(c, X_OK) == 0) bin = c;
        if (bin.empty()) {
            why = "Xvfb is not installed";
            return false;
        }
        for (int n = 90 + static_cast<int>(::getpid() % 50); n < 400; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(lock) || std::filesystem::exists(sock)) continue;
            std::string disp = ":" + std::to_string(n);
            pid_t pid = ::fork();
            if (pid == 0) {
                ::execl(bin.c_str(), "Xvfb", disp.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                        "-noreset", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid < 0) break;
            for (int i = 0; i < 100; ++i) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) break; // it died: the number was taken
                // Ours only when the lock names our server: a test started at the same moment may
                // have taken this number, and its socket must not be mistaken for ours.
                if (std::filesystem::exists(sock) && lockOwner(lock) == pid) {
                    m_pid = pid;
                    ::setenv("DISPLAY", disp.c_str(), 1);
                    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
                    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        why = "Xvfb did not start";
        return false;
    }

    ~Xvfb() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    // The process id an X server writes into its lock file, or -1.
    static pid_t lockOwner(const std::string& lock) {
        std::ifstream in(lock);
        long owner = -1;
        if (!(in >> owner)) return -1;
        return static_cast<pid_t>(owner);
    }

    pid_t m_pid = -1;
};

// A suite whose tests draw in a real 1280 x 720 window: one X server for the whole suite; every
// test skips when it could not start.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_xvfb = std::make_unique<Xvfb>();
        if (!s_xvfb->start(s_why)) s_xvfb.reset();
    }
    static void TearDownTestSuite() { s_xvfb.reset(); }
    static bool displayUp() { return s_xvfb != nullptr; }
    static const std::string& whyNoDisplay() { return s_why; }
    // The window the tests draw in; it remembers nothing in the settings store.
    // The colour at (x, y) of a 1280 x 720 RGBA frame read back from the window.
    static Color pixelAt(const std::vector<uint8_t>& px, float x, float y) {
        size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
        return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1};
    }
    static WindowConfig windowConfig() {
        WindowConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        cfg.fullscreen = false;
        cfg.remember = false;
        return cfg;
    }

private:
    static inline std::unique_ptr<Xvfb> s_xvfb;
    static inline std::string s_why;
};

} // namespace ct::test
