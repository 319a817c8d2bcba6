#include "platform/device/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/device/free_path.h"

namespace device {

namespace fs = std::filesystem;

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Raised while opening; `corrupt` separates "not a readable database" (moved aside) from
// everything else (the folder or file cannot be used: reported to the caller).
struct OpenError {
  bool corrupt;
  std::string message;
};

bool IsCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Errors of a disk that cannot take a write now (full, read-only, locked by another program):
// the change waits in memory for one that it takes.
bool IsDiskCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return false;
  }
}

// Paths a data folder can never be (they are wrong, not a disk's state): a clear error.
bool IsBadPath(int err) {
  return err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP;
}

std::optional<PreferenceValue> ValueOf(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_value_int64(value);
      if (v < INT_MIN || v > INT_MAX) return std::nullopt;
      return PreferenceValue(static_cast<int>(v));
    }
    case SQLITE_FLOAT:
      return PreferenceValue(static_cast<float>(sqlite3_value_double(value)));
    case SQLITE_TEXT: {
      auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      int size = sqlite3_value_bytes(value);
      return PreferenceValue(std::string(text ? text : "", static_cast<size_t>(size)));
    }
    default:
      return std::nullopt;
  }
}

// "file:" URI of a path, every byte outside the unreserved ones escaped.
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

OpenError ErrorOf(sqlite3* db, int rc) {
  return {IsCorruptCode(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Runs a statement that yields at most one text cell and returns it.
std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) throw ErrorOf(db, rc);
  std::string text;
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    if (auto* t = sqlite3_column_text(stmt.get(), 0)) text = reinterpret_cast<const char*>(t);
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
  }
  if (rc != SQLITE_DONE) throw ErrorOf(db, rc);
  return text;
}

void Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw ErrorOf(db, rc);
}

// The store's own statements; one that does not fit the tables found is another program's
// database, handled as unreadable.
StmtPtr Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  if (rc != SQLITE_OK) {
    OpenError e = ErrorOf(db, rc);
    throw OpenError{e.corrupt || (rc & 0xff) == SQLITE_ERROR, std::move(e.message)};
  }
  return StmtPtr(raw);
}

// A database with tables of another program (or a prefs table of another shape) is not ours.
void CheckSchema(sqlite3* db) {
  std::string tables =
      QueryText(db,
                "SELECT group_concat(name, ',') FROM "
                "(SELECT name FROM sqlite_schema WHERE type != 'index' ORDER BY name)");
  if (tables.empty()) return;
  std::string columns =
      QueryText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')");
  if (tables != "prefs") throw OpenError{true, "tables of another program: " + tables};
  if (columns != "key,value") throw OpenError{true, "a prefs table of columns " + columns};
}

// The data folder's files are the child's: readable by this user only.
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

// Creates the store's file private when it is missing, narrows a wider one, and refuses what
// is not a regular file (a pipe there would block the open for ever).
void PrepareFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) throw OpenError{false, std::strerror(errno)};
    int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, kPrivateFile);
    if (fd < 0 && errno != EEXIST) throw OpenError{false, std::strerror(errno)};
    if (fd >= 0) ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode)) throw OpenError{true, "not a regular file"};
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path part = file.string() + suffix;
    if (::stat(part.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(part.c_str(), kPrivateFile) != 0) {
      throw OpenError{false, "cannot make it private: " + std::string(std::strerror(errno))};
    }
  }
}

// Resets a statement when the scope ends, so it never holds a read lock or stale bindings.
struct StatementUse {
  explicit StatementUse(sqlite3_stmt* s) : stmt(s) {}
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* stmt;
};

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
  return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

struct ValueFree {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using Salvaged = std::vector<std::pair<std::string, std::unique_ptr<sqlite3_value, ValueFree>>>;

// What a damaged store still holds: every row that can be read, in rowid order. A row on a
// damaged page is skipped and the scan goes on after it, so one bad page loses only its own rows.
// `immutable`: read the file as it is, for a disk where even a reader's shared index beside it
// cannot be made (what a journal left there is read once the store opens again).
Salvaged Salvage(const fs::path& file, bool immutable = false) {
  Salvaged rows;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return rows;
  sqlite3* raw = nullptr;
  int rc = immutable ? sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return rows;
  sqlite3_stmt* stmtRaw = nullptr;
  const char* sql = "SELECT rowid, key, value FROM prefs WHERE rowid > ?1 ORDER BY rowid";
  if (sqlite3_prepare_v2(db.get(), sql, -1, &stmtRaw, nullptr) != SQLITE_OK) return rows;
  StmtPtr stmt(stmtRaw);
  sqlite3_int64 after = 0;
  // Each miss skips one rowid past the last row read; a long run of them ends the search.
  for (int misses = 0; misses < 10000 && after < LLONG_MAX; ++misses, ++after) {
    sqlite3_reset(stmt.get());
    sqlite3_bind_int64(stmt.get(), 1, after);
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      after = sqlite3_column_int64(stmt.get(), 0);
      misses = 0;
      auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
      if (!key) continue;
      std::string name(key, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 1)));
      rows.emplace_back(std::move(name), sqlite3_value_dup(sqlite3_column_value(stmt.get(), 2)));
    }
    if (rc == SQLITE_DONE) break;
  }
  return rows;
}

}  // namespace

// Brings committed values to the disk without the frame thread: a passive checkpoint (which
// syncs the journal, copies it into the database and syncs that) shortly after the last
// commit, or at once when the journal has grown. Passive: commits go on while it runs.
class SqlitePreferences::Checkpointer {
 public:
  // Left to itself SQLite would checkpoint, syncing twice, inside the commit that fills the
  // journal; the hook set here replaces that.
  Checkpointer(fs::path file, sqlite3* db, Logger log)
      : file_(std::move(file)), db_(db), log_(std::move(log)) {
    sqlite3_wal_hook(db_, &Checkpointer::Committed, this);
    thread_ = std::thread([this] { Run(); });
  }
  ~Checkpointer() {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  // A slider dragged writes at every frame: one checkpoint once it rests, unless the journal
  // reaches the size at which SQLite itself would checkpoint.
  static constexpr auto kQuiet = std::chrono::milliseconds(500);
  static constexpr int kLargeJournalPages = 1000;

  // On the committing (main) thread, after each commit; the log is the main thread's, so a
  // checkpoint's failure is written from here.
  static int Committed(void* self, sqlite3*, const char*, int journalPages) {
    auto* c = static_cast<Checkpointer*>(self);
    std::string failure;
    {
      std::lock_guard lock(c->mutex_);
      c->pending_ = true;
      c->due_ = journalPages >= kLargeJournalPages ? Clock::now() : Clock::now() + kQuiet;
      failure.swap(c->failure_);
    }
    c->wake_.notify_one();
    if (!failure.empty() && c->log_) c->log_(std::move(failure));
    return SQLITE_OK;
  }

  void Run() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbPtr db(raw);
    std::unique_lock lock(mutex_);
    if (rc != SQLITE_OK) {
      failure_ = "cannot open preference store '" + file_.string() +
                 "' to bring it to the disk: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
      db.reset();
    } else {
      sqlite3_busy_timeout(raw, 5000);
      // A connection learns that the file is in WAL mode from its first read; until then a
      // checkpoint is silently nothing.
      sqlite3_exec(raw, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    while (true) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (!stop_ &&
          !wake_.wait_until(lock, due_, [this] { return stop_ || Clock::now() >= due_; })) {
        continue;
      }
      // The last checkpoint before closing is the main connection's own, as it closes.
      if (stop_) return;
      pending_ = false;
      lock.unlock();
      std::string failure;
      if (db) {
        rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                       nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
          failure = "cannot bring preference store '" + file_.string() +
                    "' to the disk: " + sqlite3_errmsg(db.get());
        }
      }
      lock.lock();
      if (!failure.empty()) failure_ = std::move(failure);
    }
  }

  fs::path file_;
  sqlite3* db_;  // the store's own connection, for its hook
  Logger log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;  // a commit since the last checkpoint began
  bool stop_ = false;
  Clock::time_point due_;
  std::string failure_;  // for the log, on the next commit
  std::thread thread_;
};

struct SqlitePreferences::Connection {
  DbPtr db;  // declared first: the statements are finalized before the database closes
  StmtPtr select;
  StmtPtr upsert;
  StmtPtr remove;

  static std::unique_ptr<Connection> Open(const fs::path& file) {
    PrepareFile(file);
    auto c = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    c->db.reset(raw);
    if (rc != SQLITE_OK) throw ErrorOf(raw, rc);
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    // SQLite quietly falls back to read-only when the file is not writable.
    if (sqlite3_db_readonly(db, "main") == 1) throw OpenError{false, "the file is read-only"};
    sqlite3_busy_timeout(db, 5000);
    if (QueryText(db, "PRAGMA journal_mode=WAL") != "wal") {
      throw OpenError{false, "cannot use a write-ahead journal there"};
    }
    // A commit hands its journal frames to the kernel and returns: it survives the app being
    // killed at any moment, and no frame of a slider drag waits for the disk. The disk is
    // synced by the checkpoints, which run on the store's own thread (see Checkpointer), so a
    // power cut loses at most the commits of the last moments, never the database's integrity.
    Exec(db, "PRAGMA synchronous=NORMAL");
    // Overwrites replaced values inside pages, so an old password form does not linger there.
    Exec(db, "PRAGMA secure_delete=ON");
    std::string check = QueryText(db, "PRAGMA quick_check");
    if (check != "ok") {
      std::replace(check.begin(), check.end(), '\n', ' ');
      throw OpenError{true, "integrity check failed: " + check};
    }
    CheckSchema(db);
    // No declared type: each value keeps the storage class it was written with, which is how a
    // read of another type is told apart.
    Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    c->select = Prepare(db, "SELECT value FROM prefs WHERE key = ?1");
    c->upsert = Prepare(db,
                        "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    c->remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    return c;
  }
};

SqlitePreferences::SqlitePreferences(const fs::path& dataDir, Logger log, engine::Trace* trace)
    : Preferences(trace), file_(dataDir / kFileName), log_(std::move(log)) {
  if (std::string reason = Open(); !reason.empty()) Hold(reason);
}

SqlitePreferences::~SqlitePreferences() {
  // A disk that has room again by now still gets what was held; a last try that fails (even
  // for want of memory) must not end the app on its way out.
  try {
    if (holding_) Flush();
  } catch (...) {
  }
}

std::string SqlitePreferences::Open() {
  // The file's folder: "data/" and "data" name the same one, whose parent may need making.
  fs::path folder = file_.parent_path();
  if (::access(folder.c_str(), F_OK) != 0) {
    // Only the leaf is the app's own: it is made private; the folders above it are left as
    // they would be for any other app.
    std::error_code parentError;
    fs::create_directories(folder.parent_path(), parentError);
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
      int err = errno;
      std::string what =
          "cannot create data folder '" + folder.string() + "': " + std::strerror(err);
      if (IsBadPath(err)) throw std::runtime_error(what);
      return what;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    throw std::runtime_error("data folder '" + folder.string() + "' is not a folder");
  }
  Salvaged salvaged;
  for (int attempt = 0;; ++attempt) {
    try {
      db_ = Connection::Open(file_);
      break;
    } catch (const OpenError& e) {
      db_.reset();
      // Moved aside, the old file no longer shows what it held: the fresh store's first
      // writes do, whenever they happen.
      for (auto& [key, value] : salvaged) {
        if (auto v = ValueOf(value.get())) held_.try_emplace(key, std::move(*v));
      }
      if (!e.corrupt || attempt > 0) return e.message;
      salvaged = Salvage(file_);
      try {
        MoveAside(e.message, salvaged.size());
      } catch (const std::runtime_error& moveError) {
        return moveError.what();
      }
    }
  }
  for (auto& [key, value] : salvaged) {
    sqlite3_stmt* stmt = db_->upsert.get();
    StatementUse use(stmt);
    if (BindKey(stmt, key) == SQLITE_OK && sqlite3_bind_value(stmt, 2, value.get()) == SQLITE_OK)
      sqlite3_step(stmt);
  }
  checkpointer_ = std::make_unique<Checkpointer>(file_, db_->db.get(), log_);
  return "";
}

void SqlitePreferences::Hold(const std::string& reason) {
  if (holding_) return;
  holding_ = true;
  if (!db_) {
    Salvaged rows = Salvage(file_);
    if (rows.empty()) rows = Salvage(file_, true);
    for (auto& [key, value] : rows) {
      if (auto v = ValueOf(value.get())) read_.insert_or_assign(key, std::move(*v));
    }
  }
  Log("preference store '" + file_.string() + "' cannot be written (" + reason +
      "): changes are kept in memory until it can be");
}

bool SqlitePreferences::Flush() {
  if (!db_) {
    try {
      if (!Open().empty()) return false;
    } catch (const std::runtime_error&) {
      return false;  // the folder became something else: the changes stay held
    }
    read_.clear();  // the database says it from now on
  }
  sqlite3* db = db_->db.get();
  // All or nothing: a disk that takes half leaves the rest held, the order kept.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool stored = true;
  for (const auto& [key, value] : held_) {
    if (Write(key, value) != SQLITE_DONE) {
      stored = false;
      break;
    }
  }
  if (!stored || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  size_t count = held_.size();
  held_.clear();
  holding_ = false;
  Log("preference store '" + file_.string() + "' can be written again: stored the " +
      std::to_string(count) + " changes kept in memory");
  return true;
}

void SqlitePreferences::Log(std::string line) const {
  if (log_) log_(std::move(line));
}

void SqlitePreferences::MoveAside(const std::string& reason, size_t kept) {
  db_.reset();
  // The journal and its index belong to the broken file: left behind, they would be replayed
  // into the fresh store.
  std::string target = MovedAsidePath(file_, {"-wal", "-shm"}).string();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path from = file_.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      throw std::runtime_error("cannot move unreadable preference store '" + from.string() +
                               "' aside: " + ec.message());
    }
  }
  std::string fresh =
      kept ? "a fresh one with the " + std::to_string(kept) + " values that could still be read"
           : "a fresh one";
  Log("preference store '" + file_.string() + "' was not a readable database (" + reason +
      "); moved it to '" + target + "' and started " + fresh);
}

std::optional<PreferenceValue> SqlitePreferences::Load(std::string_view key) const {
  if (auto it = held_.find(key); it != held_.end()) return it->second;
  if (!db_) {
    auto it = read_.find(key);
    if (it == read_.end()) return std::nullopt;
    return it->second;
  }
  sqlite3_stmt* stmt = db_->select.get();
  StatementUse use(stmt);
  if (BindKey(stmt, key) != SQLITE_OK) return std::nullopt;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    Log("cannot read preference '" + std::string(key) + "': " + sqlite3_errmsg(db_->db.get()));
    return std::nullopt;
  }
  return ValueOf(sqlite3_column_value(stmt, 0));
}

bool SqlitePreferences::Store(std::string_view key, const PreferenceValue& value) {
  return Change(key, value);
}

bool SqlitePreferences::Erase(std::string_view key) {
  return Change(key, std::nullopt);
}

bool SqlitePreferences::Change(std::string_view key, const std::optional<PreferenceValue>& value) {
  if (holding_) {
    held_.insert_or_assign(std::string(key), value);
    return Flush();
  }
  // Outside a transaction the statement is its own: done means committed.
  int rc = Write(key, value);
  if (rc == SQLITE_DONE) return true;
  std::string error = sqlite3_errmsg(db_->db.get());
  if (IsDiskCode(rc)) {
    held_.insert_or_assign(std::string(key), value);
    Hold(error);
    return false;
  }
  Log(std::string(value ? "cannot store" : "cannot delete") + " preference '" + std::string(key) +
      "': " + error);
  return false;
}

int SqlitePreferences::Write(std::string_view key, const std::optional<PreferenceValue>& value) {
  sqlite3_stmt* stmt = value ? db_->upsert.get() : db_->remove.get();
  StatementUse use(stmt);
  int rc = BindKey(stmt, key);
  if (rc == SQLITE_OK && value) {
    if (auto* i = std::get_if<int>(&*value)) {
      rc = sqlite3_bind_int(stmt, 2, *i);
    } else if (auto* f = std::get_if<float>(&*value)) {
      rc = sqlite3_bind_double(stmt, 2, *f);
    } else {
      const auto& text = std::get<std::string>(*value);
      rc = sqlite3_bind_text64(stmt, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  return rc;
}

}  // namespace device
