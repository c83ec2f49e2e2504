// The store against real faults: a read-only mount, a full filesystem (at start and during play),
// rows that cannot be read, and things named settings.db that are not files. In each: which values
// survive, what the player is told, and that nothing already stored is lost.
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "tests/platform/store/ScratchMount.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ct {
namespace {

namespace fs = std::filesystem;

// A macro and not a function because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper alone and the test would run on without a mount.
#define SKIP_WITHOUT_MOUNTS()                                                                                          \
    if (const auto& why = test::ScratchMount::unavailable()) {                                                         \
        GTEST_SKIP() << "a read-only or full filesystem cannot be made here: " << *why;                                \
    }

// A player's progress, every value unlike its first-run default.
void writeProgress(SettingsStore& s) {
    s.setInt("LevelStatus", 1);
    s.setInt("settingsDone2938455", 24179);
    s.setFloat("musicvolume", 0.25f);
    s.setInt("PlayerMoney", 345);
    // Zero is also what getInt gives for an absent key by default, so a reader of this one passes
    // 1 as its default to tell a stored 0 from a lost row.
    s.setInt("level3", 0);
    s.setString("gameMode", "CAREER");
}

// Each getter's default differs from the saved value, so a lost key fails here instead of passing
// by luck. Pass withMoney = false where the test has changed or damaged PlayerMoney.
void expectProgress(const SettingsStore& s, bool withMoney = true) {
    EXPECT_EQ(s.getFloat("musicvolume", 1.0f), 0.25f);
    EXPECT_EQ(s.getInt("level3", 1), 0);
    EXPECT_EQ(s.getString("gameMode"), "CAREER");
    EXPECT_EQ(s.getInt("settingsDone2938455"), 24179);
    if (withMoney) {
        EXPECT_EQ(s.getInt("PlayerMoney"), 345);
    }
}

void saveProgress(const fs::path& file) {
    SettingsStore store(file);
    writeProgress(store);
    ASSERT_TRUE(store.save()) << store.lastError();
}

// Saves the progress and dies without closing, as a killed game leaves its -wal and -shm.
void saveProgressAndDie(const fs::path& file) {
    // The store is opened in a child process, whose end closes the file without SQLite's own
    // shutdown; a normal close would fold the -wal into the database and delete it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Allocated and never deleted so that the store's destructor does not run; _exit also
        // skips exit handlers and static destructors. Its status, 0 or 1, carries the result of
        // save() back to the parent.
        auto* store = new SettingsStore(file);
        writeProgress(*store);
        _exit(store->save() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without a -wal left behind, this case would be no different from a clean close. += adds the
    // suffix to a copy of the path, where / would start a new path component.
    ASSERT_TRUE(fs::exists(fs::path(file) += "-wal"));
}

bool logHas(const SettingsStore& s, std::string_view text) {
    return std::any_of(s.openLog().begin(), s.openLog().end(),
                       [&](const SettingsStore::OpenNote& n) { return n.problem && n.text.find(text) != n.text.npos; });
}

std::string allLog(const SettingsStore& s) {
    std::string text;
    for (const auto& n : s.openLog()) text += n.text + "\n";
    return text;
}

std::vector<fs::path> keptAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (const auto name = entry.path().filename().string();
            name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    return found;
}

// A raw connection to a store file: runs SQL and counts rows, the way another program would.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.string().c_str(), &m_db), SQLITE_OK); }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
        // SQLite allocates the message, so it must go back through sqlite3_free, which accepts the
        // null left by a success.
        sqlite3_free(error);
    }
    // Gives -1 when the query cannot be prepared or stepped, so a broken file does not read as
    // zero rows. The condition is pasted into the SQL as it stands: "1" counts the whole table.
    int count(const std::string& where) {
        sqlite3_stmt* stmt = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(m_db, ("SELECT count(*) FROM settings WHERE " + where).c_str(), -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        // Must come before sqlite3_close, which refuses to close a connection with open
        // statements; finalizing null does nothing.
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

struct ReadOnlyCase {
    const char* name;
    void (*prepare)(const fs::path& file);
};

// Shared by the read-only and the full-disk tests. After a killed game, saved values may still be
// in the -wal alone, so finding them takes more than reading the main file.
const ReadOnlyCase kReadOnly[] = {
    {"closed cleanly", saveProgress},
    {"left by a killed game with its -wal and -shm", saveProgressAndDie},
    {"left with a -wal but no -shm",
     [](const fs::path& file) {
         saveProgressAndDie(file);
         // The -shm is an index that SQLite rebuilds from the -wal, normally by creating the file
         // again, which a read-only mount does not allow.
         fs::remove(fs::path(file) += "-shm");
     }},
};

TEST(SettingsStoreFaultTest, ReadOnlyMountKeepsEverySavedValueAndSavesOnceWritable) {
    SKIP_WITHOUT_MOUNTS();
    for (const auto& row : kReadOnly) {
        SCOPED_TRACE(row.name);
        test::ScratchMount mount(1 << 20);
        ASSERT_TRUE(mount.mounted());
        const auto file = mount / "settings.db";
        row.prepare(file);
        ASSERT_TRUE(mount.setReadOnly(true));

        SettingsStore store(file);
        expectProgress(store);
        EXPECT_FALSE(store.canSave());
        ASSERT_TRUE(store.startupNotice().has_value());
        EXPECT_NE(store.startupNotice()->find("Progress cannot be saved right now"), std::string::npos)
            << *store.startupNotice();
        EXPECT_TRUE(logHas(store, "progress cannot be saved right now")) << allLog(store);
        EXPECT_FALSE(logHas(store, "may be missing")) << "every saved value was read: " << allLog(store);

        // A failed save keeps the new value in memory and the store dirty, so the later save()
        // still has something to write.
        store.setInt("PlayerMoney", 400);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(store.isDirty());
        EXPECT_EQ(store.getInt("PlayerMoney"), 400);

        ASSERT_TRUE(mount.setReadOnly(false));
        EXPECT_TRUE(store.save()) << store.lastError();
        EXPECT_TRUE(store.canSave());
        SettingsStore reopened(file);
        EXPECT_FALSE(reopened.startupNotice().has_value()) << *reopened.startupNotice();
        EXPECT_EQ(reopened.getInt("PlayerMoney"), 400);
        expectProgress(reopened, false);
    }
}

TEST(SettingsStoreFaultTest, ReadOnlyMountWithoutAStoreStartsInMemoryAndSavesOnceWritable) {
    SKIP_WITHOUT_MOUNTS();
    test::ScratchMount mount(1 << 20);
    ASSERT_TRUE(mount.mounted() && mount.setReadOnly(true));
    const auto file = mount / "Countertop" / "settings.db"; // the folder cannot be made either
    SettingsStore store(file);
    EXPECT_TRUE(store.keys().empty());
    EXPECT_FALSE(store.canSave());
    ASSERT_TRUE(store.startupNotice().has_value());
    EXPECT_TRUE(logHas(store, "cannot create the folder")) << allLog(store);
    // The values wait in memory through the failed save; once the mount is writable, the next
    // save() has to make the folder, the file and the rows.
    writeProgress(store);
    EXPECT_FALSE(store.save());

    ASSERT_TRUE(mount.setReadOnly(false));
    EXPECT_TRUE(store.save()) << store.lastError();
    expectProgress(SettingsStore(file));
}

TEST(SettingsStoreFaultTest, FullDiskAtStartKeepsEverySavedValueAndSavesOnceThereIsRoom) {
    SKIP_WITHOUT_MOUNTS();
    for (const auto& row : kReadOnly) {
        SCOPED_TRACE(row.name);
        test::ScratchMount mount(256 << 10);
        ASSERT_TRUE(mount.mounted());
        const auto file = mount / "settings.db";
        row.prepare(file);
        mount.fill();

        SettingsStore store(file);
        expectProgress(store);
        // 65536 characters cannot fit in space the small file already has, so this save needs new
        // blocks and must fail on the full mount.
        store.setString("bigKey", std::string(64 << 10, 'b'));
        EXPECT_FALSE(store.save());
        // On a full disk the opening may or may not leave the store able to save, so both are
        // accepted; when it cannot, the player must have been told.
        if (!store.canSave()) {
            ASSERT_TRUE(store.startupNotice().has_value()) << allLog(store);
            EXPECT_NE(store.startupNotice()->find("Progress cannot be saved right now"), std::string::npos);
        }

        mount.unfill();
        EXPECT_TRUE(store.save()) << store.lastError();
        SettingsStore reopened(file);
        expectProgress(reopened);
        EXPECT_EQ(reopened.getString("bigKey").size(), std::size_t{64 << 10});
    }
}

// The app's own path: the store service commits at the end of the frame, tells the player once
// per spell of failures, retries after a wait and names the keys it could not save at quit.
TEST(SettingsStoreFaultTest, FullDiskDuringPlayIsToldOnceRetriedWithAWaitAndNamedAtQuit) {
    SKIP_WITHOUT_MOUNTS();
    test::ScratchMount mount(1 << 20);
    ASSERT_TRUE(mount.mounted());
    const auto file = mount / "settings.db";
    SettingsStore store(file);
    writeProgress(store);
    ASSERT_TRUE(store.save());

    test::TestScene t;
    std::vector<std::string> notices;
    t.scene().service<StoreService>().attach(&store, [&](const std::string& text) { notices.push_back(text); });
    const auto failures = [&] { return t.log().count("progress cannot be saved right now"); };
    // Opens a fresh store on each call to see what is committed in the file; -1 stands for a
    // missing key.
    const auto onDisk = [&](const char* key) { return SettingsStore(file).getInt(key, -1); };

    mount.fill();
    store.setInt("PlayerMoney", 500);
    // This 32768-character value makes the commit need room that the full mount does not have; the
    // new PlayerMoney alone might fit in a page already there.
    store.setString("bigKey", std::string(32 << 10, 'b'));
    t.step();
    EXPECT_EQ(failures(), 1u) << "the first failure is logged at once";
    EXPECT_EQ(notices.size(), 1u);
    t.stepSeconds(1.0);
    EXPECT_EQ(failures(), 1u) << "told once, not every frame";
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(store.isDirty());

    mount.unfill();
    t.step();
    // Still 345 although there is room again: one frame is shorter than the wait, and the failed
    // commit did not write the money on its own.
    EXPECT_EQ(onDisk("PlayerMoney"), 345) << "the retry waits";
    t.stepSeconds(1.5);
    EXPECT_EQ(onDisk("PlayerMoney"), 500);
    EXPECT_FALSE(store.isDirty());
    EXPECT_EQ(t.log().count("progress is saved again"), 1u);

    mount.fill();
    store.setInt("PlayerMoney", 600);
    // A key not stored before, so it needs new room as bigKey did. bigKey itself was written by
    // the retry and is therefore absent from the names listed at quit.
    store.setString("level3time", std::string(32 << 10, 't'));
    t.step();
    EXPECT_EQ(failures(), 2u) << "a new spell of failures is told again";
    EXPECT_EQ(notices.size(), 2u);
    t.scene().notifyApplicationQuit();
    EXPECT_EQ(t.log().count("could not save at quit"), 1u);
    EXPECT_TRUE(t.log().contains("not saved: PlayerMoney, level3time")) << t.log().lastLine();
    // The callback refers to notices, which is declared after t and so destroyed before it; the
    // store is detached while both still exist.
    t.scene().service<StoreService>().attach(nullptr);

    mount.unfill();
    SettingsStore reopened(file);
    // The first store is still open with 600 in memory, so this reads the file as the failed
    // commits left it.
    EXPECT_EQ(reopened.getInt("PlayerMoney"), 500) << "what was saved before stays";
    expectProgress(reopened, false);
}

struct BadRowCase {
    const char* name;
    const char* sql;
    const char* lost; // the key that cannot be read, or null when it is not text
    const char* logged;
};

// Each statement damages the table behind the store's back, and logged is part of the note
// expected for it. SQLite computes 1 << 40 in 64 bits, giving 1099511627776, far above the int
// limit of 2147483647.
const BadRowCase kBadRows[] = {
    {"text where an int belongs", "UPDATE settings SET value = 'abc' WHERE key = 'PlayerMoney'", "PlayerMoney",
     "\"PlayerMoney\" is unreadable (an int holding text)"},
    {"an int stored as a real", "UPDATE settings SET value = 345.0 WHERE key = 'PlayerMoney'", "PlayerMoney",
     "\"PlayerMoney\" is unreadable (an int holding a real)"},
    {"an int beyond 32 bits", "UPDATE settings SET value = 1 << 40 WHERE key = 'PlayerMoney'", "PlayerMoney",
     "\"PlayerMoney\" is unreadable (int 1099511627776 is out of range)"},
    {"an unknown type code", "UPDATE settings SET type = 9 WHERE key = 'PlayerMoney'", "PlayerMoney",
     "\"PlayerMoney\" is unreadable (unknown type code 9)"},
    {"a type code of text", "UPDATE settings SET type = 'int' WHERE key = 'PlayerMoney'", "PlayerMoney",
     "\"PlayerMoney\" is unreadable (its type code is text)"},
    {"a blob key", "INSERT INTO settings VALUES(x'506c61796572', 0, 1)", nullptr,
     "row with a blob key is unreadable (its key is a blob, not text)"},
};

TEST(SettingsStoreFaultTest, ABadRowIsSetAsideAndEveryOtherValueIsKept) {
    for (const auto& row : kBadRows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const auto file = dir / "settings.db";
        saveProgress(file);
        RawDb(file).exec(row.sql);
        // Counted after the damage, so the added blob row is included and the copy set aside has
        // to hold it too.
        const int rowsBefore = RawDb(file).count("1");

        {
            SettingsStore store(file);
            expectProgress(store, row.lost == nullptr);
            if (row.lost) {
                EXPECT_FALSE(store.hasKey(row.lost));
            }
            EXPECT_TRUE(store.canSave());
            EXPECT_TRUE(logHas(store, row.logged)) << allLog(store);
            ASSERT_TRUE(store.startupNotice().has_value());
            EXPECT_NE(store.startupNotice()->find("1 saved value could not be read"), std::string::npos)
                << *store.startupNotice();
            const auto kept = keptAside(dir.path());
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(RawDb(kept[0]).count("1"), rowsBefore) << "the copy aside holds the bad row";
            EXPECT_TRUE(logHas(store, kept[0].string())) << allLog(store);
            store.setInt("PlayerMoney", 12); // as a first-run default or the game would
        }
        // The notice belongs to the opening that found the damage: the bad row is gone from the
        // store by now, so this opening has nothing to report.
        SettingsStore reopened(file);
        EXPECT_FALSE(reopened.startupNotice().has_value()) << *reopened.startupNotice();
        EXPECT_EQ(reopened.getInt("PlayerMoney"), 12);
        expectProgress(reopened, false);
        EXPECT_EQ(RawDb(file).count("typeof(key) != 'text'"), 0) << "the bad row left the store";
    }
}

struct NotAFileCase {
    const char* name;
    bool (*make)(const fs::path& file);
    bool (*stillThere)(const fs::path& file);
};

// Opening a FIFO can block until its other end is opened, which is why the test opens the store
// under an alarm. Making a device node needs privileges, so make can fail there.
const NotAFileCase kNotAFile[] = {
    {"a FIFO", [](const fs::path& f) { return mkfifo(f.c_str(), 0600) == 0; },
     [](const fs::path& f) { return fs::is_fifo(f); }},
    {"a folder", [](const fs::path& f) { return fs::create_directory(f); },
     [](const fs::path& f) { return fs::is_directory(f); }},
    {"a device", [](const fs::path& f) { return mknod(f.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
     [](const fs::path& f) { return fs::is_character_file(f); }},
};

TEST(SettingsStoreFaultTest, SomethingNamedSettingsDbThatIsNotAFileIsLeftAloneAndOpenDoesNotHang) {
    for (const auto& row : kNotAFile) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const auto file = dir / "settings.db";
        if (!row.make(file)) {
            ADD_FAILURE() << "cannot make " << row.name << " here";
            continue;
        }
        alarm(30); // a blocked open ends the test program instead of hanging it
        SettingsStore store(file);
        alarm(0);
        EXPECT_TRUE(store.keys().empty());
        EXPECT_FALSE(store.canSave());
        EXPECT_TRUE(logHas(store, "not a regular file")) << allLog(store);
        ASSERT_TRUE(store.startupNotice().has_value());
        // Unlike a read-only or full mount, this is told as lasting for the whole run, and save()
        // must fail without replacing or moving what is there.
        EXPECT_NE(store.startupNotice()->find("saves nothing this time"), std::string::npos);
        store.setInt("PlayerMoney", 1);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(row.stillThere(file));
        EXPECT_TRUE(keptAside(dir.path()).empty()) << "never moved aside";
        EXPECT_FALSE(fs::exists(fs::path(file) += "-wal"));
    }
}

struct BinaryCase {
    const char* name;
    void (*fault)(test::ScratchMount& mount);
};

const BinaryCase kBinary[] = {
    {"read-only", [](test::ScratchMount& m) { ASSERT_TRUE(m.setReadOnly(true)); }},
    {"full", [](test::ScratchMount& m) { m.fill(); }},
};

TEST(SettingsStoreFaultTest, TheGameRunsOnTheSavedValuesOfAReadOnlyOrFullDataFolder) {
    SKIP_WITHOUT_MOUNTS();
    for (const auto& row : kBinary) {
        SCOPED_TRACE(row.name);
        test::ScratchMount mount(1 << 20);
        ASSERT_TRUE(mount.mounted());
        saveProgress(mount / "data" / "settings.db");
        row.fault(mount);
        // The real program runs as its own process, so its output is the evidence. With
        // --dump-store the last line holds the store's values as JSON.
        const auto run = test::runCountertop(
            {"--headless", "--frames", "20", "--data-dir", (mount / "data").string(), "--dump-store"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("progress cannot be saved right now"), std::string::npos) << run.out;
        EXPECT_NE(run.lastLine().find("\"musicvolume\":0.25"), std::string::npos) << run.lastLine();
        EXPECT_NE(run.lastLine().find("\"PlayerMoney\":345"), std::string::npos) << run.lastLine();
        // Both faults are lifted for either row, then the file is read directly to show that the
        // run did not harm it.
        ASSERT_TRUE(mount.setReadOnly(false));
        mount.unfill();
        expectProgress(SettingsStore(mount / "data" / "settings.db"));
    }
}

TEST(SettingsStoreFaultTest, AnEmptyDataFolderNameIsAnError) {
    const auto run = test::runCountertop({"--headless", "--frames", "1", "--data-dir", ""});
    // Status 2 with the option named on stderr tells a refused argument apart from a normal run,
    // which ends with 0.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
}

} // namespace
} // namespace ct
