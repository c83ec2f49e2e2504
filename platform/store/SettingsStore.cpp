#include "platform/store/SettingsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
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
// someone else or a folder we may not write: only these move the file aside.
bool isDamage(int extendedCode) {
    switch (extendedCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return true;
    default: return extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ;
    }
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

// Moves `file` and its -wal/-shm companions to <file>.corrupt-<stamp>[-n]; returns the new name
// of the main file, or an error text when any of them could not be moved.
std::variant<std::filesystem::path, std::string> moveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string stamp = utcStamp();
    fs::path kept = withSuffix(file, ".corrupt-" + stamp);
    for (int n = 2; fs::exists(kept, ec) || fs::exists(withSuffix(kept, "-wal"), ec); ++n)
        kept = withSuffix(file, fmt::format(".corrupt-{}-{}", stamp, n));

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
    struct Opened {
        std::unique_ptr<Database> db;
        std::map<std::string, Value, std::less<>> values;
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
    // byte as it was found (no journal-mode switch, no checkpoint on close).
    static Opened open(const std::filesystem::path& file) {
        Opened result;
        auto db = std::make_unique<Database>();
        const auto fail = [&](Status status, std::string reason) {
            result.status = status;
            result.reason = std::move(reason);
            return std::move(result);
        };
        const auto sqlFail = [&](const char* what) {
            const int code = sqlite3_extended_errcode(db->handle);
            return fail(isDamage(code) ? Status::Damaged : Status::Failed, fmt::format("{}: {}", what, db->error()));
        };

        if (sqlite3_open_v2(file.string().c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            if (!db->handle) return fail(Status::Failed, "out of memory");
            return sqlFail("open");
        }
        sqlite3_extended_result_codes(db->handle, 1);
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
                auto* row = rows.get();
                if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER)
                    return fail(Status::Damaged, "a row has a key or type of the wrong kind");
                auto key = columnText(row, 0);
                const int storage = sqlite3_column_type(row, 2);
                const sqlite3_int64 type = sqlite3_column_int64(row, 1);
                std::optional<Value> value;
                if (type == 0 && storage == SQLITE_INTEGER) {
                    const sqlite3_int64 number = sqlite3_column_int64(row, 2);
                    if (number >= INT_MIN && number <= INT_MAX) value = static_cast<int>(number);
                } else if (type == 1 && storage == SQLITE_FLOAT) {
                    // A REAL beyond the float range (1e300) would be undefined to convert: it
                    // reads as the infinity of its sign.
                    const double d = sqlite3_column_double(row, 2);
                    constexpr float kInf = std::numeric_limits<float>::infinity();
                    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
                        value = d > 0 ? kInf : -kInf;
                    else value = static_cast<float>(d);
                } else if (type == 1 && storage == SQLITE_NULL) {
                    value = std::numeric_limits<float>::quiet_NaN();
                } else if (type == 2 && storage == SQLITE_TEXT) {
                    value = columnText(row, 2);
                }
                if (!value) return fail(Status::Damaged, fmt::format("the value of \"{}\" is unreadable", key));
                result.values.emplace(std::move(key), std::move(*value));
            }
            if (rc != SQLITE_DONE) return sqlFail("read");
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
        sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        result.db = std::move(db);
        result.status = Status::Ok;
        return result;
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

SettingsStore::SettingsStore() : m_memoryOnly(true) {}

SettingsStore::SettingsStore(const std::filesystem::path& file) { open(file); }

SettingsStore::~SettingsStore() {
    if (isDirty()) save();
}

void SettingsStore::open(const std::filesystem::path& file) {
    if (file.empty()) {
        m_lastError = "settings file: no path given";
        return;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    auto opened = Database::open(file);
    if (opened.status == Database::Status::Damaged) {
        opened.db.reset();
        const std::string reason = opened.reason;
        auto moved = moveAside(file);
        if (const auto* problem = std::get_if<std::string>(&moved)) {
            m_lastError = fmt::format("settings file {} is damaged ({}) and could not be moved aside: {}",
                                      file.string(), reason, *problem);
            m_startupNotice = fmt::format("The settings file {} is damaged ({}) and could not be moved aside ({}). "
                                          "It was left as it is; the game runs on first-run settings and saves "
                                          "nothing this time.",
                                          file.string(), reason, *problem);
            return;
        }
        const auto& kept = std::get<std::filesystem::path>(moved);
        m_lastError = fmt::format("settings file {} is damaged: {}", file.string(), reason);
        m_startupNotice = fmt::format("The settings file was damaged ({}). It was kept as {} and the game starts "
                                      "with first-run settings.",
                                      reason, kept.string());
        opened = Database::open(file);
    }
    if (opened.status != Database::Status::Ok) {
        m_lastError = fmt::format("cannot open settings file {}: {}", file.string(), opened.reason);
        return;
    }
    m_db = std::move(opened.db);
    m_values = std::move(opened.values);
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

bool SettingsStore::save() {
    if (m_dirty.empty()) return true;
    if (m_memoryOnly) {
        m_dirty.clear();
        return true;
    }
    if (!m_db) return false; // m_lastError still tells why the file is not open
    if (auto problem = m_db->commit(m_values, m_dirty)) {
        m_lastError = "settings not saved: " + *problem;
        return false;
    }
    m_dirty.clear();
    return true;
}

bool SettingsStore::isDirty() const { return !m_dirty.empty(); }

const std::string& SettingsStore::lastError() const { return m_lastError; }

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
