/*
 * Breaks a settings database on disk, or blocks its commits, and checks that SettingsStore neither
 * loses the old bytes nor forgets unsaved values. The damage tests write a bad file first, then
 * open a store on it and look for a kept-aside copy, a startup notice and a working empty
 * replacement. The commit test opens the store first and then uses a second raw SQLite connection
 * to make its save fail and later succeed. Each case works in its own temporary folder, and
 * results are read back through a newly opened store wherever the disk content matters.
 */
#include "platform/store/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ct {
namespace {

namespace fs = std::filesystem;

// A second, raw connection to the store's file, the way another process would hold it.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &m_db), SQLITE_OK);
        // Waits up to two seconds for a lock held by the store's connection instead of failing at
        // once with a busy error.
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RawDb() { sqlite3_close(m_db); }
    // A copy would close the same handle twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        // The message is streamed only on failure. On success `error` stays null, which
        // sqlite3_free accepts.
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
        sqlite3_free(error);
    }

private:
    sqlite3* m_db = nullptr;
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixed seed gives the same bytes on every run, so a failing case can be repeated. A shorter
// result is a prefix of a longer one.
std::string garbage(std::size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A real store big enough to span many pages, closed cleanly (its log folded into the main file).
void writeRealStore(const fs::path& file) {
    SettingsStore store(file);
    // 400 values of 100 bytes are 40,000 bytes before keys and overhead, so the file is long
    // enough for the cuts below to remove real content.
    for (int i = 0; i < 400; ++i)
        store.setString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store.save()) << store.lastError();
}

// A kept "-wal" file matches the prefix too. Sorting puts a main file before its own "-wal",
// because its name is the shorter prefix, so front() is a database file and not a log.
std::vector<fs::path> keptAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("settings.db.corrupt-")) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};

const DamageCase kDamage[] = {
    {"garbage bytes with a garbage -wal",
     [](const fs::path& file) {
         writeBytes(file, garbage(8192));
         // `+=` appends to the file name without a separator, and the temporary path leaves `file`
         // unchanged.
         writeBytes(fs::path(file) += "-wal", garbage(5000));
     }},
    {"short text file", [](const fs::path& file) { writeBytes(file, "my settings\n"); }},
    {"real store cut inside its header",
     [](const fs::path& file) {
         writeRealStore(file);
         // An SQLite header is 100 bytes long, so 60 bytes end inside it.
         fs::resize_file(file, 60);
     }},
    {"real store cut in half",
     [](const fs::path& file) {
         writeRealStore(file);
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"real store missing its last page",
     [](const fs::path& file) {
         writeRealStore(file);
         // 4096 is SQLite's default page size. At that size the cut falls on a page boundary, and
         // the header still counts the page that is gone.
         fs::resize_file(file, fs::file_size(file) - 4096);
     }},
    {"real store with a live -wal, main file overwritten in the middle",
     [](const fs::path& file) {
         writeRealStore(file);
         const auto copy = fs::path(file) += ".copy";
         {
             // Snapshot the pair while the connection is open, as a killed process leaves it.
             SettingsStore store(file);
             store.setInt("PlayerMoney", 77);
             ASSERT_TRUE(store.save());
             fs::copy_file(file, copy);
             fs::copy_file(fs::path(file) += "-wal", fs::path(copy) += "-wal");
         }
         // Done only after the store has closed: closing the last connection folds the log in and
         // removes it, so the copies bring back the unfolded pair.
         fs::rename(copy, file);
         fs::rename(fs::path(copy) += "-wal", fs::path(file) += "-wal");
         std::string bytes = readBytes(file);
         const std::string noise = garbage(bytes.size() / 2);
         // Overwrites the middle half and keeps the length: in a 40,960-byte file, bytes 10,240 to
         // 30,719 change. The header survives, so the file still looks like a database at its
         // start.
         bytes.replace(bytes.size() / 4, noise.size(), noise);
         writeBytes(file, bytes);
     }},
    {"settings table of the wrong shape",
     [](const fs::path& file) { RawDb(file).exec("CREATE TABLE settings(key TEXT, value TEXT)"); }},
    {"a database of something else", [](const fs::path& file) { RawDb(file).exec("CREATE TABLE scores(x)"); }},
};

TEST(SettingsStoreFailureTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    for (const auto& row : kDamage) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const auto file = dir / "settings.db";
        row.damage(file);
        // Taken before any store opens the file, as the reference for the kept copies.
        const std::string damagedBytes = readBytes(file);
        const bool hadWal = fs::exists(fs::path(file) += "-wal");
        const std::string damagedWal = hadWal ? readBytes(fs::path(file) += "-wal") : "";

        fs::path kept;
        {
            SettingsStore store(file);
            ASSERT_TRUE(store.startupNotice().has_value());
            EXPECT_TRUE(store.keys().empty());
            const auto found = keptAside(dir.path());
            ASSERT_FALSE(found.empty());
            kept = found.front();
            EXPECT_NE(store.startupNotice()->find(kept.string()), std::string::npos) << *store.startupNotice();
            if (hadWal) {
                // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary
                // data.
                EXPECT_TRUE(readBytes(fs::path(kept) += "-wal") == damagedWal) << "kept-aside -wal changed";
            }

            store.setInt("settingsDone2938455", 24179);
            EXPECT_TRUE(store.save()) << store.lastError();
        }
        // The first store is closed by now, so this reads what reached the disk. The damage must
        // be reported once, not on every later open.
        SettingsStore fresh(file);
        EXPECT_FALSE(fresh.startupNotice().has_value()) << *fresh.startupNotice();
        EXPECT_EQ(fresh.getInt("settingsDone2938455"), 24179);
        EXPECT_TRUE(readBytes(kept) == damagedBytes) << "kept-aside file changed";
    }
}

TEST(SettingsStoreFailureTest, EmptyFileIsAFreshStoreNotDamage) {
    TempDir dir;
    writeBytes(dir / "settings.db", "");
    SettingsStore store(dir / "settings.db");
    EXPECT_FALSE(store.startupNotice().has_value());
    EXPECT_EQ(store.lastError(), "");
    // Fatal, because the next checks index the first entry.
    ASSERT_EQ(store.openLog().size(), 1u);
    EXPECT_FALSE(store.openLog()[0].problem);
    EXPECT_NE(store.openLog()[0].text.find("is empty: starting a fresh store"), std::string::npos)
        << store.openLog()[0].text;
    EXPECT_TRUE(keptAside(dir.path()).empty());
    store.setInt("LevelStatus", 1);
    EXPECT_TRUE(store.save()) << store.lastError();
}

TEST(SettingsStoreFailureTest, SecondDamageInOneSecondKeepsBothCopies) {
    TempDir dir;
    const auto file = dir / "settings.db";
    for (const char* bytes : {"first broken file", "second broken file"}) {
        // Replaces the database that the previous round's store left behind, which was closed at
        // the end of that round.
        writeBytes(file, bytes);
        SettingsStore store(file);
        ASSERT_TRUE(store.startupNotice().has_value());
    }
    std::vector<std::string> contents;
    for (const auto& kept : keptAside(dir.path())) contents.push_back(readBytes(kept));
    std::sort(contents.begin(), contents.end());
    // Exactly two entries: neither copy overwrote the other, and no side file was kept with them.
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

// Both statements must run on one connection, since a ROLLBACK ends only its own connection's
// transaction.
struct Blocker {
    const char* name;
    const char* block;
    const char* unblock;
};

// Each blocker makes a commit fail the way a full disk or a busy file would.
const Blocker kBlockers[] = {
    {"another connection holds the write lock", "BEGIN EXCLUSIVE", "ROLLBACK"},
    {"a row write fails inside the transaction",
     "CREATE TRIGGER poison BEFORE INSERT ON settings WHEN NEW.key = 'poison'"
     " BEGIN SELECT RAISE(ABORT, 'disk full'); END",
     "DROP TRIGGER poison"},
};

TEST(SettingsStoreFailureTest, FailedCommitWritesNothingAndALaterSaveRetries) {
    for (const auto& blocker : kBlockers) {
        SCOPED_TRACE(blocker.name);
        TempDir dir;
        const auto file = dir / "settings.db";
        SettingsStore store(file);
        store.setInt("PlayerMoney", 10);
        store.setInt("level2", 1);
        ASSERT_TRUE(store.save()) << store.lastError();

        RawDb other(file);
        other.exec(blocker.block);
        // Sorted, so the keys before "poison" are written before the failing one.
        store.setInt("PlayerMoney", 99);
        store.setInt("level2", 0);
        // In byte order the keys run PlayerMoney, level2, poison, zzz. The trigger case therefore
        // fails after two writes, which must be rolled back.
        store.setInt("poison", 1);
        store.setString("zzz", "late");
        EXPECT_FALSE(store.save());
        EXPECT_NE(store.lastError(), "");
        EXPECT_TRUE(store.isDirty());
        // The failed save leaves the new values in memory, still marked as unsaved.
        EXPECT_EQ(store.getInt("PlayerMoney"), 99);
        {
            // Opened while the blocker is still in place. With a write-ahead log, readers can go
            // on beside an exclusive transaction and see the last committed values.
            SettingsStore onDisk(file);
            EXPECT_EQ(onDisk.getInt("PlayerMoney"), 10);
            EXPECT_EQ(onDisk.getInt("level2"), 1);
            EXPECT_FALSE(onDisk.hasKey("poison"));
            EXPECT_FALSE(onDisk.hasKey("zzz"));
        }

        other.exec(blocker.unblock);
        // No value is set again, so this save must write the changes kept from the failed one.
        EXPECT_TRUE(store.save()) << store.lastError();
        EXPECT_FALSE(store.isDirty());
        SettingsStore onDisk(file);
        EXPECT_EQ(onDisk.getInt("PlayerMoney"), 99);
        EXPECT_EQ(onDisk.getInt("level2"), 0);
        EXPECT_EQ(onDisk.getInt("poison"), 1);
        EXPECT_EQ(onDisk.getString("zzz"), "late");
    }
}

} // namespace
} // namespace ct
