#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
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
  std::string base = home && home[0] ? home : ".";
  return base + "/.local/share/stormcircuit";
}

bool SettingsStore::open(const std::string& folder) {
  close();
  folder_ = folder;
  path_ = folder + "/" + kFileName;

  std::error_code ec;
  if (folder.empty()) {
    logMessage(Msg::StoreOpen, "no settings folder given; %s", kInMemoryNote);
    fallBackToMemory();
    return false;
  }
  fs::create_directories(folder, ec);
  std::error_code statError;
  if (!fs::is_directory(folder, statError)) {
    logMessage(Msg::StoreOpen, "settings folder '%s' cannot be created (%s); %s", folder.c_str(),
               ec ? ec.message().c_str() : "not a folder", kInMemoryNote);
    fallBackToMemory();
    return false;
  }
  // SQLite needs to create its -wal and -shm files beside the database.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    logMessage(Msg::StoreOpen, "settings folder '%s' is not writable (%s); %s", folder.c_str(),
               std::strerror(errno), kInMemoryNote);
    fallBackToMemory();
    return false;
  }

  std::string reason;
  Connect result = connect(reason);
  if (result == Connect::Broken) {
    std::string aside, error;
    if (!moveAside(aside, error)) {
      logMessage(Msg::StoreOpen, "'%s' %s and cannot be moved aside (%s); %s", path_.c_str(),
                 reason.c_str(), error.c_str(), kInMemoryNote);
      fallBackToMemory();
      return false;
    }
    logMessage(Msg::StoreMovedAside, "'%s' %s; kept as '%s', starting with default settings",
               path_.c_str(), reason.c_str(), aside.c_str());
    result = connect(reason);
  }
  if (result != Connect::Ok) {
    logMessage(Msg::StoreOpen, "'%s' %s; %s", path_.c_str(), reason.c_str(), kInMemoryNote);
    fallBackToMemory();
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
  disconnect();
  state_ = State::Closed;
  folder_.clear();
  path_.clear();
  cache_.clear();
  pending_.clear();
  reportedWriteFailures_.clear();
}

void SettingsStore::fallBackToMemory() {
  disconnect();
  state_ = State::Memory;
  cache_.clear();
  pending_.clear();
}

void SettingsStore::ensureOpen() {
  if (state_ == State::Closed) open(defaultFolder());
}

SettingsStore::Connect SettingsStore::connect(std::string& reason) {
  assert(!db_);
  const bool existed = pathExists(path_);
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, const std::string& what) {
    reason = what;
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
  e.present = true;
  e.type = type;
  e.value = value;
  if (db_ && !writeThrough(key)) {
    e.pending = true;
    pending_.insert(key);
  }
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

// One transaction: the key, plus every key whose earlier write failed. In autocommit mode the
// statement's return means the commit (and its fsync) is done.
bool SettingsStore::writeThrough(const std::string& key) {
  int rc = SQLITE_OK;
  bool ok;
  pending_.erase(key);
  if (pending_.empty()) {
    ok = upsert(key, cache_[key], rc);
  } else {
    rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    ok = rc == SQLITE_DONE;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
      ok = upsert(*it, cache_[*it], rc);
    if (ok) ok = upsert(key, cache_[key], rc);
    if (ok) {
      rc = sqlite3_step(commit_);
      sqlite3_reset(commit_);
      ok = rc == SQLITE_DONE;
    }
    if (!ok && !sqlite3_get_autocommit(db_)) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    if (ok) {
      for (const std::string& k : pending_) cache_[k].pending = false;
      pending_.clear();
    }
  }
  if (ok) {
    cache_[key].pending = false;
    return true;
  }
  if (reportedWriteFailures_.insert(rc & 0xff).second)
    logMessage(Msg::StoreWrite,
               "'%s': writing key '%s' failed (%s); the value is kept in memory and written with "
               "the next write that succeeds",
               path_.c_str(), key.c_str(), sqlite3_errstr(rc));
  return false;
}

}  // namespace engine
