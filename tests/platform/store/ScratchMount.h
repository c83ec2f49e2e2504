#pragma once
// A small tmpfs of the test's own, mounted over a fresh temporary folder inside a mount namespace
// private to this test process (and the programs it starts), so it can be made read-only or full
// for real. As root (as in CI) the process only needs a mount namespace of its own; otherwise it
// becomes root of a user namespace first. `unavailable()` says why neither works, for GTEST_SKIP.
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ct::test {

class ScratchMount {
public:
    // Null when mounts can be made; else the reason they cannot.
    static const std::optional<std::string>& unavailable() {
        static const std::optional<std::string> reason = enterPrivateNamespace();
        return reason;
    }

    explicit ScratchMount(std::size_t bytes) : m_options("size=" + std::to_string(bytes)) {
        m_mounted = !unavailable() && ::mount("tmpfs", path().c_str(), "tmpfs", 0, m_options.c_str()) == 0;
    }
    ~ScratchMount() {
        if (m_mounted) ::umount2(path().c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path operator/(std::string_view name) const { return m_dir / name; }

    // Fails (returns false) while a file on it is open for writing.
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", path().c_str(), "tmpfs", flags, m_options.c_str()) == 0;
    }

    // Writes a filler file until the filesystem has no block left.
    void fill() {
        const int fd = ::open((m_dir / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
    }
    void unfill() { std::filesystem::remove(m_dir / ".filler"); }

private:
    static std::optional<std::string> enterPrivateNamespace() {
        if (geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        } else {
            const auto uid = getuid();
            const auto gid = getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("not root, and unshare(CLONE_NEWUSER | CLONE_NEWNS): ") + std::strerror(errno);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Nothing mounted here may reach the rest of the machine.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making / private: ") + std::strerror(errno);
        TempDir probe;
        if (::mount("tmpfs", probe.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("mounting a tmpfs: ") + std::strerror(errno);
        ::umount2(probe.path().c_str(), MNT_DETACH);
        return std::nullopt;
    }

    TempDir m_dir{"countertop-mount"};
    std::string m_options;
    bool m_mounted = false;
};

} // namespace ct::test
