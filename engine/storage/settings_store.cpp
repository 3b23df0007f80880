#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "profile.db";
// Another process holding the write lock (a second copy of the game) is waited for this long
// before the write counts as failed.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kInMemoryNote = "settings are kept in memory for this run";

// Companion files SQLite keeps beside the database; they move aside with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Makes a rename or a newly created file in `folder` survive a power cut.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Errors that say nothing about the file's contents: the file stays where it is.
bool isTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// A file URI for SQLite: the characters that would start a query or fragment, and '%' itself, are
// escaped.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    } else {
      uri += char(c);
    }
  }
  return uri + "?" + query;
}

// SQLite does not always keep the errno of a failed write: a write error is taken for a full disk
// when the disk is (nearly) full or this process may not grow its files.
bool outOfRoom(const std::string& folder) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  struct statvfs fsStats {};
  if (::statvfs(folder.c_str(), &fsStats) != 0) return false;
  return fsStats.f_bavail * fsStats.f_frsize < 256 * 1024;
}

// The home folder the password database gives for this user, "" when there is none.
std::string passwordHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return "";
  if (!found->pw_dir || found->pw_dir[0] != '/') return "";
  return found->pw_dir;
}

int32_t clampToInt32(sqlite3_int64 v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
  static SettingsStore instance;
  return instance;
}

SettingsStore::~SettingsStore() {
  close();
}

std::string SettingsStore::defaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/stormcircuit";
  const char* home = std::getenv("HOME");
  // A relative or empty HOME would put the profile under whatever the current folder is.
  std::string base = home && home[0] == '/' ? home : passwordHome();
  if (base.empty()) return "";
  return base + "/.local/share/stormcircuit";
}

SettingsStore::Unsaved SettingsStore::classify(int sqliteCode, int systemErrno) {
  switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Unsaved::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return Unsaved::ReadOnly;
    default:
      break;
  }
  switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
      return Unsaved::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Unsaved::ReadOnly;
    default:
      return Unsaved::Failing;
  }
}

SettingsStore::Unsaved SettingsStore::unsaved() const {
  if (state_ == State::Memory) return openFailure_;
  if (state_ == State::Persistent && !pending_.empty()) return writeFailure_;
  return Unsaved::None;
}

bool SettingsStore::open(const std::string& folder) {
  close();
  folder_ = folder;
  path_ = folder + "/" + kFileName;

  std::error_code ec;
  if (folder.empty()) {
    logMessage(Msg::StoreOpen, "no settings folder given; %s", kInMemoryNote);
    fallBackToMemory(Unsaved::NoFolder);
    return false;
  }
  fs::create_directories(folder, ec);
  std::error_code statError;
  if (!fs::is_directory(folder, statError)) {
    logMessage(Msg::StoreOpen, "settings folder '%s' cannot be created (%s); %s", folder.c_str(),
               ec ? ec.message().c_str() : "not a folder", kInMemoryNote);
    fallBackToMemory(ec ? classify(SQLITE_CANTOPEN, ec.value()) : Unsaved::Failing);
    return false;
  }
  // SQLite needs to create its -wal and -shm files beside the database.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int error = errno;
    logMessage(Msg::StoreOpen, "settings folder '%s' is not writable (%s); %s", folder.c_str(),
               std::strerror(error), kInMemoryNote);
    fallBackToMemory(classify(SQLITE_READONLY, error));
    return false;
  }

  std::string reason;
  Connect result = connect(reason);
  if (result == Connect::Broken) {
    std::string aside, error;
    if (!moveAside(aside, error)) {
      logMessage(Msg::StoreOpen, "'%s' %s and cannot be moved aside (%s); %s", path_.c_str(),
                 reason.c_str(), error.c_str(), kInMemoryNote);
      fallBackToMemory(Unsaved::Failing);
      return false;
    }
    logMessage(Msg::StoreMovedAside, "'%s' %s; kept as '%s', starting with default settings",
               path_.c_str(), reason.c_str(), aside.c_str());
    result = connect(reason);
  }
  if (result != Connect::Ok) {
    logMessage(Msg::StoreOpen, "'%s' %s; %s", path_.c_str(), reason.c_str(), kInMemoryNote);
    fallBackToMemory(classify(SQLITE_CANTOPEN, connectErrno_));
    return false;
  }
  state_ = State::Persistent;
  return true;
}

void SettingsStore::openInMemory() {
  close();
  state_ = State::Memory;
}

void SettingsStore::close() {
  // Inside a batch this is a stop: writing now would land the batch's first half alone.
  if (db_ && !pending_.empty() && batchDepth_ == 0) writePending(*pending_.begin());
  if (!pending_.empty())
    logMessage(Msg::StoreWrite, "'%s': %zu changed value(s) could not be saved and are lost",
               path_.c_str(), pending_.size());
  disconnect();
  state_ = State::Closed;
  folder_.clear();
  path_.clear();
  cache_.clear();
  pending_.clear();
  reportedWriteFailures_.clear();
  openFailure_ = Unsaved::None;
  writeFailure_ = Unsaved::None;
}

// Whatever the file holds is still the player's: it is read (when it can be) and served from
// memory for the run.
void SettingsStore::fallBackToMemory(Unsaved why) {
  disconnect();
  state_ = State::Memory;
  openFailure_ = why;
  cache_.clear();
  pending_.clear();
  if (!path_.empty() && pathExists(path_) && readSnapshot())
    logMessage(Msg::StoreOpen, "'%s': the stored settings (%zu values) are served from memory",
               path_.c_str(), cache_.size());
}

// Reads every row through a read-only connection. A write-ahead log needs its shared-memory file,
// which a read-only folder or a full disk may not allow: then the file is read as immutable, which
// is sound while the lock of this profile keeps every other copy away.
bool SettingsStore::readSnapshot() {
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fileUri(path_, query).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
    std::unordered_map<std::string, Entry> rows;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) continue;
        const char* key = static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string name(key ? key : "", std::size_t(sqlite3_column_bytes(st, 0)));
        Entry entry;
        entry.present = true;
        entry.type = sqlite3_column_int(st, 1) == 0 ? Type::Bool : Type::Integer;
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        entry.value = entry.type == Type::Bool ? (v != 0) : clampToInt32(v);
        rows[name] = entry;
      }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (rc == SQLITE_DONE) {
      cache_ = std::move(rows);
      return true;
    }
  }
  return false;
}

void SettingsStore::ensureOpen() {
  if (state_ == State::Closed) open(defaultFolder());
}

SettingsStore::Connect SettingsStore::connect(std::string& reason) {
  assert(!db_);
  const bool existed = pathExists(path_);
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  connectErrno_ = 0;
  auto fail = [&](int code, const std::string& what) {
    reason = what;
    connectErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
    if (connectErrno_ == 0) connectErrno_ = code == SQLITE_READONLY ? EROFS : 0;
    if ((code & 0xff) == SQLITE_FULL) connectErrno_ = ENOSPC;
    disconnect();
    if (code == SQLITE_CANTOPEN) return existed ? Connect::Broken : Connect::Unavailable;
    return isTransient(code) ? Connect::Unavailable : Connect::Broken;
  };
  if (rc != SQLITE_OK) {
    std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return fail(rc, "cannot be opened (" + what + ")");
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file has passed its check, closing must not fold a -wal file into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "is read-only");

  auto run = [&](const char* sql, std::string* firstRow) {
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (code == SQLITE_OK) {
      while ((code = sqlite3_step(st)) == SQLITE_ROW) {
        if (firstRow && firstRow->empty()) {
          const unsigned char* text = sqlite3_column_text(st, 0);
          *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
      }
      if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return code;
  };
  auto describe = [&](int code) {
    if ((code & 0xff) == SQLITE_NOTADB) return std::string("is not a settings database");
    if ((code & 0xff) == SQLITE_CORRUPT)
      return std::string("is damaged (") + sqlite3_errmsg(db_) + ")";
    return std::string("cannot be read (") + sqlite3_errmsg(db_) + ")";
  };

  std::string check;
  rc = run("PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc, describe(rc));
  if (check != "ok") {
    // The first finding is enough to name the fault; it may run over many lines.
    std::replace(check.begin(), check.end(), '\n', ' ');
    if (check.size() > 160) check = check.substr(0, 160) + "...";
    return fail(SQLITE_CORRUPT, "is damaged (integrity check: " + check + ")");
  }

  std::string mode;
  rc = run("PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, describe(rc));
  if (mode != "wal")
    logMessage(Msg::BackendFeature, "'%s': write-ahead log not available, journal mode '%s'",
               path_.c_str(), mode.c_str());
  rc = run("PRAGMA synchronous=FULL", nullptr);
  if (rc == SQLITE_OK)
    rc =
        run("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
            "value INTEGER NOT NULL)",
            nullptr);
  if (rc != SQLITE_OK) return fail(rc, describe(rc));

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&select_, "SELECT type, value FROM settings WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    // A table of that name with other columns: some other program's file.
    if (rc != SQLITE_OK) return fail(rc, "is not a settings store (" + describe(rc) + ")");
  }

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!existed) syncFolder(folder_);
  return Connect::Ok;
}

void SettingsStore::disconnect() {
  for (sqlite3_stmt** st : {&select_, &upsert_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SettingsStore::moveAside(std::string& asidePath, std::string& error) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

  // Two moves within one second get distinct names.
  std::string base = path_ + ".broken-" + stamp;
  asidePath = base;
  for (int n = 2; pathExists(asidePath) || pathExists(asidePath + "-wal"); ++n)
    asidePath = base + "-" + std::to_string(n);

  std::vector<std::pair<std::string, std::string>> moves = {{path_, asidePath}};
  for (const char* suffix : kCompanions) moves.push_back({path_ + suffix, asidePath + suffix});
  for (const auto& [from, to] : moves) {
    if (!pathExists(from)) continue;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      error = "renaming '" + from + "': " + std::strerror(errno);
      return false;
    }
  }
  syncFolder(folder_);
  return true;
}

SettingsStore::Entry& SettingsStore::lookup(const std::string& key) {
  ensureOpen();
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;

  Entry entry;
  if (select_) {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
        entry.present = true;
        entry.type = sqlite3_column_int(select_, 0) == 0 ? Type::Bool : Type::Integer;
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        entry.value = entry.type == Type::Bool ? (v != 0) : clampToInt32(v);
      } else {
        logMessage(Msg::FormatError,
                   "'%s': key '%s' holds a value that is not an integer; using the default",
                   path_.c_str(), key.c_str());
      }
    } else if (rc != SQLITE_DONE) {
      logMessage(Msg::StoreOpen, "'%s': reading key '%s' failed (%s); using the default",
                 path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
  }
  return cache_.emplace(key, entry).first->second;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
  const Entry& e = lookup(key);
  return e.present ? e.value != 0 : defaultValue;
}

int32_t SettingsStore::getIntegerForKey(const std::string& key, int32_t defaultValue) {
  const Entry& e = lookup(key);
  return e.present ? e.value : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  set(key, Type::Bool, value ? 1 : 0);
}

void SettingsStore::setIntegerForKey(const std::string& key, int32_t value) {
  set(key, Type::Integer, value);
}

void SettingsStore::set(const std::string& key, Type type, int32_t value) {
  Entry& e = lookup(key);
  // Writing what the file already holds changes nothing.
  if (e.present && e.type == type && e.value == value && !e.pending) return;
  if (writeObserver_) writeObserver_(key, value, type == Type::Bool);
  e.present = true;
  e.type = type;
  e.value = value;
  if (!db_) return;
  e.pending = true;
  pending_.insert(key);
  if (batchDepth_ == 0) writePending(key);
}

void SettingsStore::endBatch() {
  assert(batchDepth_ > 0);
  if (--batchDepth_ == 0 && db_ && !pending_.empty()) writePending(*pending_.begin());
}

bool SettingsStore::upsert(const std::string& key, const Entry& entry, int& rc) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.type));
  sqlite3_bind_int(upsert_, 3, entry.value);
  rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

// Every key whose write is still to be done, `key` (the one just set) among them, in one
// transaction; a single key in autocommit mode, where the statement's return means the commit
// (and its fsync) is done.
bool SettingsStore::writePending(const std::string& key) {
  assert(db_ && pending_.count(key));
  int rc = SQLITE_OK;
  bool ok;
  if (pending_.size() == 1) {
    ok = upsert(key, cache_[key], rc);
  } else {
    rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    ok = rc == SQLITE_DONE;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
      ok = upsert(*it, cache_[*it], rc);
    if (ok) {
      rc = sqlite3_step(commit_);
      sqlite3_reset(commit_);
      ok = rc == SQLITE_DONE;
    }
    if (!ok && !sqlite3_get_autocommit(db_)) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
  }
  if (ok) {
    for (const std::string& k : pending_) cache_[k].pending = false;
    pending_.clear();
    return true;
  }
  writeFailure_ = classify(rc, sqlite3_system_errno(db_));
  if (writeFailure_ == Unsaved::Failing && (rc & 0xff) == SQLITE_IOERR && outOfRoom(folder_))
    writeFailure_ = Unsaved::DiskFull;
  if (reportedWriteFailures_.insert(rc & 0xff).second)
    logMessage(Msg::StoreWrite,
               "'%s': writing key '%s' failed (%s); the value is kept in memory and written with "
               "the next write that succeeds",
               path_.c_str(), key.c_str(), sqlite3_errstr(rc));
  return false;
}

}  // namespace engine
