// The settings store: booleans and 32-bit integers by string key, kept across runs.
//
// One SQLite file, "profile.db", in the per-user data folder (or a folder the host names). Every
// set is written through as its own durable transaction: when it returns, the value survives a
// crash of the process. Every get of a key never written yields the caller's default. Values are
// read from the file once and then served from memory.
//
//   SettingsStore& store = SettingsStore::getInstance();
//   store.open(options.profileDir);                  // or nothing: the first get/set opens
//                                                    // defaultFolder()
//   int coins = store.getIntegerForKey("coinNum", 0);
//   store.setIntegerForKey("coinNum", coins + 50);   // durable on return
//   if (!store.isPersistent()) showNotSavedHint();
//
// Faults never stop the game. A file that is not a database, is damaged or cannot be opened is
// renamed aside ("profile.db.broken-YYYYMMDD-HHMMSS", with its -wal and -shm files; never deleted)
// and the store starts empty (Msg::StoreMovedAside). A folder that cannot be created or written,
// or a file that cannot be written (a read-only folder, a full disk), leaves the store in memory
// for the run (Msg::StoreOpen, naming the folder): whatever the file holds is still read and
// served, and changes are kept in memory. A write that fails later (disk full, file locked by
// another process) is logged once per kind of failure (Msg::StoreWrite); the value is still served
// from memory and is written again with the next write and at close(). unsaved() says why changes
// are not reaching the disk, for telling the player.
//
// Not a general database: no strings, floats or blobs, no listing or removal of keys, no explicit
// flush, no change notifications. Game thread only: there are no locks. A process that forks must
// close() the store first; a child opens its own.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
 public:
  static SettingsStore& getInstance();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // --- Opening and closing ---

  // Opens (creating as needed) `folder` and its "profile.db", closing whatever was open before.
  // True when the store is backed by the file; false when it fell back to memory (logged).
  bool open(const std::string& folder);
  // A store that forgets everything at close() or exit. isPersistent() is false.
  void openInMemory();
  // Writes what earlier writes left pending (a last try; logged when it fails too), finishes the
  // connection (the file stays complete) and forgets the cached values. The next get or set opens
  // defaultFolder() again.
  void close();

  // $XDG_DATA_HOME/stormcircuit when XDG_DATA_HOME is an absolute path, else
  // $HOME/.local/share/stormcircuit when HOME is an absolute path, else the same under the home
  // folder the password database gives for this user; "" when there is none.
  static std::string defaultFolder();

  // True when values reach a file; false while closed, in memory, or after a failed open.
  bool isPersistent() const { return db_ != nullptr; }

  // Why changes do not reach the disk. None while every change is in the file (and after
  // openInMemory(), which asks for no file). With a file open, only a write that failed and is
  // still pending gives a reason; without one (a failed open) the reason holds for the run.
  enum class Unsaved {
    None,
    NoFolder,  // no folder to keep the file in (none given, no home folder)
    ReadOnly,  // the folder or the file may not be written
    DiskFull,  // no space left, a quota, or a file-size limit
    Failing,   // any other fault (an I/O error, the file locked by another program)
  };
  Unsaved unsaved() const;
  // The folder given to the last open() (even one that failed) and the file in it; empty after
  // openInMemory() or close().
  const std::string& folder() const { return folder_; }
  const std::string& filePath() const { return path_; }

  // --- Values ---
  // Keys are any byte strings (spaces, slashes, quotes, UTF-8, an empty key). Reading a value
  // written with the other type converts it: a bool read of an integer is value != 0, an integer
  // read of a bool is 0 or 1.

  bool getBoolForKey(const std::string& key, bool defaultValue);
  void setBoolForKey(const std::string& key, bool value);
  int32_t getIntegerForKey(const std::string& key, int32_t defaultValue);
  void setIntegerForKey(const std::string& key, int32_t value);

  // --- Changes that land together ---
  // Sets made while a Batch lives are served at once but reach the file only when the last
  // Batch ends, all in one transaction (one sync to the disk): a stop before that leaves none of
  // them in the file, and so does close() inside a batch. Batches may nest; the outermost one
  // writes.
  //
  //   { SettingsStore::Batch together(store); store.setIntegerForKey("a", 1); ... }
  class Batch {
   public:
    explicit Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }
    ~Batch() { store_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // Tests: told of every set that changes a value, in order, just before it is made (a get of
  // that key from the observer still reads the old value); null stops it. A test replays a
  // change's writes up to any point to see what a stop there would leave.
  using WriteObserver = std::function<void(const std::string& key, int32_t value, bool isBool)>;
  void setWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }

 private:
  enum class State { Closed, Persistent, Memory };
  enum class Connect { Ok, Broken, Unavailable };
  enum class Type : int { Bool = 0, Integer = 1 };  // the `type` column of the table

  struct Entry {
    bool present = false;  // false: never written, the caller's default applies
    Type type = Type::Integer;
    int32_t value = 0;
    bool pending = false;  // changed in memory, not yet in the file (a batch, or a failed write)
  };

  SettingsStore() = default;

  void ensureOpen();
  Connect connect(std::string& reason);
  void disconnect();
  bool moveAside(std::string& asidePath, std::string& error);
  void fallBackToMemory(Unsaved why);
  bool readSnapshot();
  static Unsaved classify(int sqliteCode, int systemErrno);

  Entry& lookup(const std::string& key);
  void set(const std::string& key, Type type, int32_t value);
  bool writePending(const std::string& key);
  void endBatch();
  bool upsert(const std::string& key, const Entry& entry, int& rc);

  WriteObserver writeObserver_;
  State state_ = State::Closed;
  std::string folder_;
  std::string path_;
  sqlite3* db_ = nullptr;
  // Prepared once per connection.
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;

  std::unordered_map<std::string, Entry> cache_;  // every key read or written since open
  std::set<std::string> pending_;  // keys set in the open batch or whose last write failed
  int batchDepth_ = 0;
  std::set<int> reportedWriteFailures_;           // primary SQLite result codes already logged
  Unsaved openFailure_ = Unsaved::None;           // why a failed open left the store in memory
  Unsaved writeFailure_ = Unsaved::None;          // why the last failed write failed
  int connectErrno_ = 0;                          // errno behind the last failed connect()
};

}  // namespace engine
