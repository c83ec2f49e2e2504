#include "platform/store/SettingsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

// On disk: one table, settings(key TEXT PRIMARY KEY, type INTEGER, value), type 0 = int (value
// INTEGER), 1 = float (value REAL widened from the float, NULL for NaN since SQLite stores NaN as
// NULL), 2 = string (value TEXT). The value column has no declared type, so SQLite keeps each
// value in the storage class it was bound with.

namespace ct {

namespace {

constexpr int kBusyTimeoutMs = 200; // a commit runs on the frame thread: fail fast, retry later
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID";

// Codes that say the bytes of the file are not a readable store, as opposed to a lock held by
// someone else, a folder we may not write or a read that failed this time (SQLITE_IOERR_READ):
// only these move the file aside. A short read is a file cut short, so it counts as damage.
bool isDamage(int extendedCode) {
    switch (extendedCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return true;
    default: return extendedCode == SQLITE_IOERR_SHORT_READ;
    }
}

const char* storageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
    }
}

// An SQLite URI for `file` with `query`; every byte but plain letters, digits and /-._~ is
// percent-encoded, so '?', '#' and '%' in a folder name stay part of the path.
std::string fileUri(const std::filesystem::path& file, std::string_view query) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    std::string uri = "file:";
    for (const unsigned char c : (ec ? file : absolute).string()) {
        if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos)
            uri += static_cast<char>(c);
        else uri += fmt::format("%{:02X}", c);
    }
    return uri + "?" + std::string(query);
}

bool hasContent(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return !ec && size > 0;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_rc(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// quick_check answers "ok" or a list of problems, the first often a "*** in database main ***" heading.
std::string firstProblem(std::string text) {
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (text.starts_with(kHeading)) text.erase(0, kHeading.size());
    if (auto end = text.find('\n'); end != std::string::npos) text.resize(end);
    return text;
}

std::string utcStamp() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    auto result = file;
    result += std::string(suffix);
    return result;
}

// A free name <file>.corrupt-<stamp>[-n] for a copy of `file` (and its -wal) kept aside.
std::filesystem::path asideName(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string stamp = utcStamp();
    auto kept = withSuffix(file, ".corrupt-" + stamp);
    for (int n = 2; std::filesystem::exists(kept, ec) || std::filesystem::exists(withSuffix(kept, "-wal"), ec); ++n)
        kept = withSuffix(file, fmt::format(".corrupt-{}-{}", stamp, n));
    return kept;
}

// Moves `file` and its -wal/-shm companions to <file>.corrupt-<stamp>[-n]; returns the new name
// of the main file, or an error text when any of them could not be moved.
std::variant<std::filesystem::path, std::string> moveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path kept = asideName(file);
    fs::rename(file, kept, ec);
    if (ec) return fmt::format("cannot rename {} to {}: {}", file.string(), kept.string(), ec.message());
    // A -wal left beside the fresh file would be replayed into it, so it must go along.
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = withSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(kept, companion), ec);
        if (ec) return fmt::format("cannot rename {}: {}", from.string(), ec.message());
    }
    return kept;
}

// Copies `file` and its -wal to <file>.corrupt-<stamp>[-n] while the caller's connection holds it
// still (nothing writes it meanwhile); returns the copy's name or an error text.
std::variant<std::filesystem::path, std::string> copyAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path kept = asideName(file);
    for (const char* companion : {"", "-wal"}) {
        const auto from = withSuffix(file, companion);
        if (*companion && !fs::exists(from, ec)) continue;
        if (!fs::copy_file(from, withSuffix(kept, companion), ec)) {
            fs::remove(kept, ec);
            return fmt::format("cannot copy {} aside: {}", from.string(), ec.message());
        }
    }
    return kept;
}

// Binds the type code (?2) and the value (?3) of the upsert.
int bindValue(sqlite3_stmt* stmt, const std::variant<int, float, std::string>& value) {
    if (const int rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.index())); rc != SQLITE_OK) return rc;
    if (const auto* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, 3, *i);
    if (const auto* f = std::get_if<float>(&value))
        return std::isnan(*f) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    const auto& text = std::get<std::string>(value);
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool sameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

} // namespace

struct SettingsStore::Database {
    enum class Status { Ok, Damaged, Failed };
    // Write opens for commits; the others only read, each a way to read a file we may not write.
    enum class Access {
        Write,
        ReadOnly,  // SQLite's read-only mode: sees a -wal, but needs its -shm to exist
        ReadCopy,  // a private copy of the file and its -wal, opened normally so the -wal is replayed
        Immutable, // the main file alone, as if nothing else could change it (ignores any -wal)
    };
    struct ValueFree {
        void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
    };
    struct BadRow {
        std::string label; // the key as text, or a description when it is not text
        std::string why;
        std::unique_ptr<sqlite3_value, ValueFree> key; // the key exactly as stored, to delete it
    };
    struct Opened {
        std::unique_ptr<Database> db; // set for a Write open that succeeded
        std::map<std::string, Value, std::less<>> values;
        std::vector<BadRow> badRows;
        Status status = Status::Failed;
        std::string reason;
    };

    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_close_v2(handle);
    }

    std::string error() const { return sqlite3_errmsg(handle); }

    // Reads and checks everything before writing anything, so a damaged file is left byte for
    // byte as it was found (no journal-mode switch, no checkpoint on close). A Write open with bad
    // rows copies the file aside (to `aside`, set on return) before it removes those rows.
    static Opened open(const std::filesystem::path& file, Access access, std::optional<std::filesystem::path>* aside) {
        Opened result;
        auto db = std::make_unique<Database>();
        const auto fail = [&](Status status, std::string reason) {
            result.status = status;
            result.reason = std::move(reason);
            result.values.clear();
            return std::move(result);
        };
        const auto sqlFail = [&](const char* what) {
            const int code = sqlite3_extended_errcode(db->handle);
            return fail(isDamage(code) ? Status::Damaged : Status::Failed, fmt::format("{}: {}", what, db->error()));
        };

        const bool writing = access == Access::Write || access == Access::ReadCopy;
        const std::string name =
            writing ? file.string() : fileUri(file, access == Access::ReadOnly ? "mode=ro" : "immutable=1");
        const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr) != SQLITE_OK) {
            if (!db->handle) return fail(Status::Failed, "out of memory");
            return sqlFail("open");
        }
        sqlite3_extended_result_codes(db->handle, 1);
        // SQLite opens a file it may not write read-only without a word; every commit would fail.
        if (access == Access::Write && sqlite3_db_readonly(db->handle, "main") == 1)
            return fail(Status::Failed, "attempt to write a readonly database");
        sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);

        {
            Statement check(db->handle, "PRAGMA quick_check");
            if (!check.ok()) return sqlFail("integrity check");
            const int rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) return sqlFail("integrity check");
            if (auto verdict = columnText(check.get(), 0); verdict != "ok")
                return fail(Status::Damaged, "integrity check: " + firstProblem(verdict));
        }

        bool fresh = false;
        {
            Statement objects(db->handle, "SELECT count(*), count(name = 'settings' AND type = 'table' OR NULL)"
                                          " FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'");
            if (!objects.ok() || sqlite3_step(objects.get()) != SQLITE_ROW) return sqlFail("schema");
            const int count = sqlite3_column_int(objects.get(), 0);
            const bool hasTable = sqlite3_column_int(objects.get(), 1) == 1;
            fresh = count == 0;
            if (!fresh && !hasTable) return fail(Status::Damaged, "the file holds no settings table");
        }
        if (!fresh) {
            Statement columns(db->handle, "PRAGMA table_info(settings)");
            if (!columns.ok()) return sqlFail("schema");
            std::string shape;
            int rc;
            while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
                shape += fmt::format("{} {} {};", columnText(columns.get(), 1), columnText(columns.get(), 2),
                                     sqlite3_column_int(columns.get(), 5));
            if (rc != SQLITE_DONE) return sqlFail("schema");
            if (shape != "key TEXT 1;type INTEGER 0;value  0;")
                return fail(Status::Damaged, "the settings table has the wrong columns");

            Statement rows(db->handle, "SELECT key, type, value FROM settings");
            if (!rows.ok()) return sqlFail("read");
            while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
                if (auto bad = readRow(rows.get(), result.values)) result.badRows.push_back(std::move(*bad));
            }
            if (rc != SQLITE_DONE) return sqlFail("read");
        }
        if (access != Access::Write) {
            result.status = Status::Ok;
            return result;
        }

        // Bad rows are removed below, so the file as it was is kept first; if it cannot be, the
        // rows stay in the file for a later run to try again.
        if (!result.badRows.empty() && aside) {
            auto copied = copyAside(file);
            if (const auto* kept = std::get_if<std::filesystem::path>(&copied)) *aside = *kept;
            else result.reason = std::get<std::string>(copied);
        }

        // The file is sound: from here on writes are allowed.
        {
            Statement mode(db->handle, "PRAGMA journal_mode=WAL");
            if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) return sqlFail("journal mode");
            if (auto journal = columnText(mode.get(), 0); journal != "wal")
                return fail(Status::Failed, "journal mode: WAL refused, got " + journal);
        }
        if (sqlite3_exec(db->handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqlFail("synchronous");
        if (fresh && sqlite3_exec(db->handle, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqlFail("create");
        if (sqlite3_prepare_v2(db->handle,
                               "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3)"
                               " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               -1, &db->upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db->handle, "DELETE FROM settings WHERE key = ?1", -1, &db->remove, nullptr) !=
                SQLITE_OK)
            return sqlFail("prepare");
        if (aside && *aside && !db->removeRows(result.badRows)) return sqlFail("removing unreadable rows");
        sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        result.db = std::move(db);
        result.status = Status::Ok;
        return result;
    }

    // Reads a copy of the file and its -wal made in a private temporary folder, where SQLite may
    // write the -shm it needs to replay the -wal; the copy is removed at once.
    static Opened readCopy(const std::filesystem::path& file) {
        namespace fs = std::filesystem;
        std::error_code ec;
        Opened result;
        std::string folder = (fs::temp_directory_path(ec) / "countertop-store-XXXXXX").string();
        if (ec || !mkdtemp(folder.data())) {
            result.reason = "no private folder for a copy";
            return result;
        }
        const fs::path copy = fs::path(folder) / "settings.db";
        if (fs::copy_file(file, copy, ec) && fs::copy_file(withSuffix(file, "-wal"), withSuffix(copy, "-wal"), ec))
            result = open(copy, Access::ReadCopy, nullptr);
        else result.reason = "copy: " + ec.message();
        fs::remove_all(folder, ec);
        return result;
    }

    // Adds the row to `values`, or tells why it cannot be read.
    static std::optional<BadRow> readRow(sqlite3_stmt* row, std::map<std::string, Value, std::less<>>& values) {
        const int keyStorage = sqlite3_column_type(row, 0);
        const int typeStorage = sqlite3_column_type(row, 1);
        const int storage = sqlite3_column_type(row, 2);
        const sqlite3_int64 type = sqlite3_column_int64(row, 1);
        std::optional<Value> value;
        std::string why;
        if (keyStorage != SQLITE_TEXT) {
            why = fmt::format("its key is {}, not text", storageName(keyStorage));
        } else if (typeStorage != SQLITE_INTEGER || type < 0 || type > 2) {
            why = typeStorage == SQLITE_INTEGER ? fmt::format("unknown type code {}", type)
                                                : fmt::format("its type code is {}", storageName(typeStorage));
        } else if (type == 0 && storage == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (number >= INT_MIN && number <= INT_MAX) value = static_cast<int>(number);
            else why = fmt::format("int {} is out of range", number);
        } else if (type == 1 && storage == SQLITE_FLOAT) {
            // A REAL beyond the float range (1e300) would be undefined to convert: it reads as
            // the infinity of its sign.
            const double d = sqlite3_column_double(row, 2);
            constexpr float kInf = std::numeric_limits<float>::infinity();
            if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max()) value = d > 0 ? kInf : -kInf;
            else value = static_cast<float>(d);
        } else if (type == 1 && storage == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        } else if (type == 2 && storage == SQLITE_TEXT) {
            value = columnText(row, 2);
        } else {
            constexpr const char* kTypes[] = {"an int", "a float", "a string"};
            why = fmt::format("{} holding {}", kTypes[type], storageName(storage));
        }
        if (value) {
            values.emplace(columnText(row, 0), std::move(*value));
            return std::nullopt;
        }
        BadRow bad;
        bad.label = keyStorage == SQLITE_TEXT ? "\"" + columnText(row, 0) + "\""
                                              : fmt::format("with {} key", storageName(keyStorage));
        bad.why = std::move(why);
        bad.key.reset(sqlite3_value_dup(sqlite3_column_value(row, 0)));
        return bad;
    }

    bool removeRows(const std::vector<BadRow>& rows) {
        if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (const auto& row : rows) {
            sqlite3_reset(remove);
            if (!row.key || sqlite3_bind_value(remove, 1, row.key.get()) != SQLITE_OK ||
                sqlite3_step(remove) != SQLITE_DONE) {
                sqlite3_reset(remove);
                rollback();
                return false;
            }
        }
        sqlite3_reset(remove);
        if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        rollback();
        return false;
    }

    // One transaction for every dirty key; on any failure it is rolled back and the error returned.
    std::optional<std::string> commit(const std::map<std::string, Value, std::less<>>& values,
                                      const std::set<std::string, std::less<>>& dirty) {
        if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return error();
        for (const auto& key : dirty) {
            const auto it = values.find(key);
            sqlite3_stmt* stmt = it == values.end() ? remove : upsert;
            sqlite3_reset(stmt);
            int rc = key.size() > static_cast<std::size_t>(INT_MAX)
                         ? SQLITE_TOOBIG
                         : sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (rc == SQLITE_OK && it != values.end()) rc = bindValue(stmt, it->second);
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                std::string message = rc == SQLITE_TOOBIG ? "key or value too big" : error();
                sqlite3_reset(stmt);
                rollback();
                return fmt::format("writing \"{}\": {}", key, message);
            }
            sqlite3_reset(stmt);
        }
        if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string message = error();
            rollback();
            return message;
        }
        return std::nullopt;
    }

    void rollback() {
        if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& file) : m_file(file), m_backing(Backing::Unusable) { open(); }

SettingsStore::~SettingsStore() {
    if (isDirty()) (void)save();
}

void SettingsStore::note(bool problem, std::string text) { m_openLog.push_back({problem, std::move(text)}); }

void SettingsStore::open() {
    namespace fs = std::filesystem;
    using Access = Database::Access;
    using Status = Database::Status;
    const std::string name = m_file.string();
    const auto cannotSave = [&](const std::string& reason) {
        m_lastError = fmt::format("cannot write settings file {}: {}", name, reason);
        m_startupNotice = fmt::format("Progress cannot be saved right now ({}). Your saved progress is used; the game "
                                      "keeps new progress and tries again to save it.",
                                      reason);
    };
    const auto unusable = [&](const std::string& reason) {
        m_backing = Backing::Unusable;
        m_lastError = fmt::format("cannot read settings file {}: {}", name, reason);
        note(true, "Settings store: " + m_lastError + "; the file is left as it is and nothing is saved this run");
        m_startupNotice = fmt::format("Saved progress could not be read ({}). The file was left as it is; the game "
                                      "starts on first-run settings and saves nothing this time.",
                                      reason);
    };
    if (m_file.empty()) return unusable("no path given");

    std::error_code ec;
    if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path(), ec);
    const auto folderProblem = ec ? std::optional<std::string>(ec.message()) : std::nullopt;
    const auto kind = fs::status(m_file, ec);
    if (fs::exists(kind) && !fs::is_regular_file(kind)) return unusable("it is not a regular file");
    if (fs::exists(kind) && fs::file_size(m_file, ec) == 0 && !ec)
        note(false, fmt::format("Settings store: {} is empty: starting a fresh store", name));

    std::optional<fs::path> keptAside;
    auto opened = Database::open(m_file, Access::Write, &keptAside);
    if (opened.status == Status::Damaged) {
        const std::string reason = opened.reason;
        auto moved = moveAside(m_file);
        if (const auto* problem = std::get_if<std::string>(&moved)) {
            m_lastError = fmt::format("settings file {} is damaged ({}) and could not be moved aside: {}", name, reason,
                                      *problem);
            note(true, "Settings store: " + m_lastError);
            m_startupNotice = fmt::format("Saved progress could not be read: the settings file {} is damaged ({}) "
                                          "and could not be moved aside ({}). It was left as it is; the game runs "
                                          "on first-run settings and saves nothing this time.",
                                          name, reason, *problem);
            return;
        }
        const auto& kept = std::get<fs::path>(moved);
        m_lastError = fmt::format("settings file {} is damaged: {}", name, reason);
        note(true, fmt::format("Settings store: {}; it was kept as {}", m_lastError, kept.string()));
        m_startupNotice = fmt::format("Saved progress could not be read: the settings file was damaged ({}). It was "
                                      "kept as {} and the game starts with first-run settings.",
                                      reason, kept.string());
        opened = Database::open(m_file, Access::Write, nullptr);
    }
    if (opened.status == Status::Ok) {
        m_db = std::move(opened.db);
        m_backing = Backing::File;
    } else if (!fs::exists(m_file, ec)) {
        // Nothing is stored there, so nothing can be lost: start empty and keep trying to write.
        const std::string reason = folderProblem ? "cannot create the folder: " + *folderProblem : opened.reason;
        m_backing = Backing::ReadOnly;
        cannotSave(reason);
        note(true, "Settings store: " + m_lastError + "; starting in memory, saves are tried again now and then");
        return;
    } else if (opened.status == Status::Failed) {
        // Readable perhaps, writable not: read every key another way and keep trying to write.
        const std::string writeProblem = opened.reason;
        std::string how = "read-only";
        opened = Database::open(m_file, Access::ReadOnly, nullptr);
        if (opened.status == Status::Failed && hasContent(withSuffix(m_file, "-wal"))) {
            how = "from a private copy";
            opened = Database::readCopy(m_file);
        }
        if (opened.status == Status::Failed) {
            how = "read-only";
            opened = Database::open(m_file, Access::Immutable, nullptr);
            if (opened.status == Status::Ok && hasContent(withSuffix(m_file, "-wal")))
                how += ", without its -wal (the latest saves may be missing)";
        }
        if (opened.status != Status::Ok) return unusable(opened.reason);
        m_backing = Backing::ReadOnly;
        cannotSave(writeProblem);
        note(true, fmt::format("Settings store: {}; its {} keys were read {}; progress cannot be saved right now, "
                               "the game keeps it in memory and tries again",
                               m_lastError, opened.values.size(), how));
    } else {
        return unusable(opened.reason);
    }
    m_values = std::move(opened.values);

    if (opened.badRows.empty()) return;
    for (const auto& row : opened.badRows)
        note(true, fmt::format("Settings store: the row {} is unreadable ({}): set aside, the game starts without it",
                               row.label, row.why));
    if (keptAside) {
        note(true, fmt::format("Settings store: the file as it was is kept as {}", keptAside->string()));
    } else {
        note(true, fmt::format("Settings store: the unreadable rows stay in {}{}", name,
                               opened.reason.empty() ? std::string() : " (" + opened.reason + ")"));
    }
    if (!m_startupNotice)
        m_startupNotice =
            fmt::format("{} saved {} could not be read and {} reset{}.", opened.badRows.size(),
                        opened.badRows.size() == 1 ? "value" : "values", opened.badRows.size() == 1 ? "was" : "were",
                        keptAside ? "; the file as it was is kept as " + keptAside->string() : "");
}

bool SettingsStore::reopenForWriting() {
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    const auto kind = std::filesystem::status(m_file, ec);
    if (std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind)) return false;
    auto opened = Database::open(m_file, Database::Access::Write, nullptr);
    if (opened.status != Database::Status::Ok) {
        m_lastError = fmt::format("cannot write settings file {}: {}", m_file.string(), opened.reason);
        return false;
    }
    m_db = std::move(opened.db);
    m_backing = Backing::File;
    return true;
}

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const auto* value = find(key);
    const int* result = value ? std::get_if<int>(value) : nullptr;
    return result ? *result : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const auto* value = find(key);
    const float* result = value ? std::get_if<float>(value) : nullptr;
    return result ? *result : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = find(key);
    const std::string* result = value ? std::get_if<std::string>(value) : nullptr;
    return result ? *result : std::string(defaultValue);
}

void SettingsStore::set(std::string_view key, Value value) {
    if (auto it = m_values.find(key); it != m_values.end()) {
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    m_dirty.emplace(key);
}

void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, value); }
void SettingsStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void SettingsStore::deleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) {
        m_values.erase(it);
        m_dirty.emplace(key);
    }
}

Result<> SettingsStore::save() {
    if (m_dirty.empty()) return {};
    switch (m_backing) {
    case Backing::Memory: m_dirty.clear(); return {};
    case Backing::Unusable: return Error{m_lastError}; // never write over a file we could not read
    case Backing::ReadOnly:
        if (!reopenForWriting()) return Error{m_lastError};
        break;
    case Backing::File: break;
    }
    if (auto problem = m_db->commit(m_values, m_dirty)) {
        m_lastError = "settings not saved: " + *problem;
        return Error{m_lastError};
    }
    m_dirty.clear();
    return {};
}

bool SettingsStore::isDirty() const { return !m_dirty.empty(); }

std::vector<std::string> SettingsStore::dirtyKeys() const { return {m_dirty.begin(), m_dirty.end()}; }

bool SettingsStore::canSave() const { return m_backing == Backing::Memory || m_backing == Backing::File; }

const std::string& SettingsStore::lastError() const { return m_lastError; }

const std::vector<SettingsStore::OpenNote>& SettingsStore::openLog() const { return m_openLog; }

const std::optional<std::string>& SettingsStore::startupNotice() const { return m_startupNotice; }

std::string SettingsStore::toJson() const {
    auto object = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const auto* i = std::get_if<int>(&value)) {
            object[key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            if (!std::isfinite(*f)) {
                object[key] = nullptr;
                continue;
            }
            // The shortest text of the float, read back as a double, prints as that same text.
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, *f).ptr;
            double widened = 0.0;
            std::from_chars(text, end, widened);
            object[key] = widened;
        } else {
            object[key] = std::get<std::string>(value);
        }
    }
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::pair<std::string, SettingsStore::Type>> SettingsStore::keys() const {
    std::vector<std::pair<std::string, Type>> result;
    result.reserve(m_values.size());
    for (const auto& [key, value] : m_values) result.emplace_back(key, static_cast<Type>(value.index()));
    return result;
}

} // namespace ct
