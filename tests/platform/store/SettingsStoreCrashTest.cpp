#include "platform/store/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ct {
namespace {

constexpr int kIterations = 200;
constexpr int kKeysPerType = 8;

std::string intKey(int j) { return "int" + std::to_string(j); }
std::string floatKey(int j) { return "float" + std::to_string(j); }
std::string textKey(int j) { return "text" + std::to_string(j); }
float floatValue(int iteration, int j) { return static_cast<float>(iteration) + static_cast<float>(j) / 8.0f + 0.1f; }
std::string textValue(int iteration, int j) { return std::to_string(iteration) + "/" + std::to_string(j); }

enum class AfterSave {
    WritesWithoutSaving, // the saved keys change in memory only
    KeepsCommitting,     // other keys are committed over and over, so the kill lands mid-commit
};

// Runs in the forked child and never returns: writes batch `iteration`, saves, reports 'S' on
// `report`, then keeps working until it is killed.
[[noreturn]] void child(const std::filesystem::path& file, int iteration, AfterSave after, int report) {
    SettingsStore store(file);
    for (int j = 0; j < kKeysPerType; ++j) {
        store.setInt(intKey(j), iteration * 1000 + j);
        store.setFloat(floatKey(j), floatValue(iteration, j));
        store.setString(textKey(j), textValue(iteration, j));
    }
    const char status = store.startupNotice() ? 'N' : store.save() ? 'S' : 'F';
    if (write(report, &status, 1) != 1 || status != 'S') _exit(1);
    for (int n = 0;; ++n) {
        if (after == AfterSave::WritesWithoutSaving) {
            store.setInt(intKey(n % kKeysPerType), -n);
            store.setString(textKey(n % kKeysPerType), "unsaved");
        } else {
            store.setInt("noise" + std::to_string(n % 50), n);
            store.setString("noiseText", std::string(static_cast<std::size_t>(n % 3000), 'x'));
            (void)store.save();
        }
    }
}

// Forks a child per iteration that saves batch `iteration` and is killed as soon as it says so;
// the next open must hold that batch exactly.
void killRepeatedly(AfterSave after) {
    TempDir dir;
    const auto file = dir / "settings.db";
    for (int iteration = 1; iteration <= kIterations; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            child(file, iteration, after, pipeFds[1]);
        }
        close(pipeFds[1]);
        char status = 0;
        const auto got = read(pipeFds[0], &status, 1);
        kill(pid, SIGKILL);
        int waitStatus = 0;
        waitpid(pid, &waitStatus, 0);
        close(pipeFds[0]);
        ASSERT_EQ(got, 1) << "child died before reporting";
        ASSERT_EQ(status, 'S') << "child could not open or save";
        ASSERT_TRUE(WIFSIGNALED(waitStatus));

        SettingsStore reopened(file);
        ASSERT_FALSE(reopened.startupNotice().has_value()) << *reopened.startupNotice();
        for (int j = 0; j < kKeysPerType; ++j) {
            ASSERT_EQ(reopened.getInt(intKey(j), -1), iteration * 1000 + j) << intKey(j);
            ASSERT_EQ(reopened.getFloat(floatKey(j), -1.0f), floatValue(iteration, j)) << floatKey(j);
            ASSERT_EQ(reopened.getString(textKey(j)), textValue(iteration, j)) << textKey(j);
        }
    }
}

TEST(SettingsStoreCrashTest, KillRightAfterSaveKeepsEverySavedKey) {
    for (const AfterSave after : {AfterSave::WritesWithoutSaving, AfterSave::KeepsCommitting}) {
        SCOPED_TRACE(after == AfterSave::WritesWithoutSaving ? "writes without saving" : "keeps committing");
        killRepeatedly(after);
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace ct
