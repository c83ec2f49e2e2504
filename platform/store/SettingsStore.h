#pragma once

// The settings store: a persistent map from case-sensitive keys to one int, float or string each.
//
// Every key lives in memory; reads and writes touch only memory and a write is seen by every later
// read at once. `save()` writes the keys changed since the last successful save to an SQLite file
// (WAL journal, synchronous=FULL) in one transaction, so after it returns true the values survive
// a killed process or a power cut. All calls belong to one thread (the frame thread).
//
// A key has the type of its last write. A getter of another type than the key's reads as if the
// key were absent and returns its own default; `hasKey` is true for a key of any type.

#include "platform/core/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ct {

class Scene;

class SettingsStore {
public:
    enum class Type { Int, Float, String };

    // The scene's store (see StoreService): memory-only until the app attaches a file store.
    static SettingsStore& of(Scene& scene);

    // In memory only: save() succeeds and writes nothing.
    SettingsStore();
    // Opens `file`, creating it and its folder when missing, and loads every key. Never throws and
    // never blocks; what it found is in openLog(), what the player must be told in startupNotice():
    //  - bytes that are not a store: the file is moved aside and the store starts empty;
    //  - single rows that cannot be read: the file is copied aside, those rows are left out (and
    //    removed from the file) and every other key is loaded;
    //  - a file that can be read but not written (read-only folder or mount, full disk, a folder
    //    that cannot be created): every saved key is loaded read-only, canSave() is false, and each
    //    save() tries again to open the file for writing;
    //  - a file that cannot be read at all (not a regular file, read errors): left untouched, the
    //    store stays in memory and every save() fails, so nothing of the file is overwritten.
    explicit SettingsStore(const std::filesystem::path& file);
    // Commits the dirty keys, as a normal quit does; a failure here is lost with the process.
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Writing the value a key already holds (same type, same bits) does not make it dirty.
    void setInt(std::string_view key, int value);
    // Floats come back bit for bit, -0.0 and infinities included; a NaN comes back as a quiet NaN.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    // Commits every dirty key (writes and deletes) in one transaction. On failure nothing of it
    // reaches the file, memory keeps the new values and the keys stay dirty for the next save.
    Result<> save();
    bool isDirty() const;
    std::vector<std::string> dirtyKeys() const; // sorted bytewise; deleted keys included
    // False while the file is open read-only or not at all: save() fails until a retry can write.
    bool canSave() const;

    // Text of the last failed open or commit; later successes do not clear it.
    const std::string& lastError() const;

    struct OpenNote {
        bool problem; // false: for information only (a fresh store in an empty file)
        std::string text;
    };
    // What the open found, one line each for the log, in the order found.
    const std::vector<OpenNote>& openLog() const;
    // Set when the player must hear about the open: the file was damaged and kept aside as
    // <name>.corrupt-<UTC time> (with its -wal and -shm), some rows were unreadable, or progress
    // cannot be saved. One short text for the screen.
    const std::optional<std::string>& startupNotice() const;

    // Every key as one JSON object, keys sorted bytewise: ints as integers, floats as the shortest
    // number that reads back as the same float (NaN and infinities as null), strings as strings.
    std::string toJson() const;
    std::vector<std::pair<std::string, Type>> keys() const; // sorted bytewise

private:
    using Value = std::variant<int, float, std::string>; // index order matches Type
    struct Database;

    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;
    void open();
    void note(bool problem, std::string text);
    bool reopenForWriting();

    enum class Backing {
        Memory,   // made so: nothing is ever written
        File,     // m_db is open for writing
        ReadOnly, // every key of the file is in memory but it cannot be written now: save() retries
        Unusable, // nothing of the file could be read: it is never written this run
    };

    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty; // written or deleted since the last good save
    std::unique_ptr<Database> m_db;             // set exactly when m_backing is File
    Backing m_backing = Backing::Memory;
    std::string m_lastError;
    std::vector<OpenNote> m_openLog;
    std::optional<std::string> m_startupNotice;
};

} // namespace ct
