#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/test_env.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::CapturedLog;
using testing_support::TempDir;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Files in `folder` whose name starts with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Every test owns the singleton between SetUp and TearDown, and points the default folder into
// its own temp dir so that a lazy open never touches the real profile.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      savedEnv_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    setenv("XDG_DATA_HOME", home_.file("xdg").c_str(), 1);
    store().close();
  }
  void TearDown() override {
    store().close();
    for (const auto& [name, value] : savedEnv_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  static SettingsStore& store() { return SettingsStore::getInstance(); }
  bool reopen() {
    store().close();
    return store().open(dir_.path());
  }

  TempDir dir_;
  TempDir home_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

TEST_F(SettingsStoreTest, ValuesSurviveClosingAndReopening) {
  ASSERT_TRUE(store().open(dir_.path()));
  EXPECT_TRUE(store().isPersistent());
  EXPECT_EQ(store().filePath(), dir_.file("profile.db"));
  store().setBoolForKey("isMusic", false);
  store().setIntegerForKey("coinNum", 120);
  store().setIntegerForKey("coinNum", 75);  // the last write wins
  store().setIntegerForKey("low", INT32_MIN);
  store().setIntegerForKey("high", INT32_MAX);
  store().setIntegerForKey("switched", 9);
  store().setBoolForKey("switched", true);  // a key may change its type

  ASSERT_TRUE(reopen());
  EXPECT_FALSE(store().getBoolForKey("isMusic", true));
  EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 75);
  EXPECT_EQ(store().getIntegerForKey("low", 0), INT32_MIN);
  EXPECT_EQ(store().getIntegerForKey("high", 0), INT32_MAX);
  EXPECT_EQ(store().getIntegerForKey("switched", 0), 1);
  EXPECT_TRUE(fs::exists(dir_.file("profile.db")));
}

TEST_F(SettingsStoreTest, UnwrittenKeysYieldTheCallersDefault) {
  ASSERT_TRUE(store().open(dir_.path()));
  store().setIntegerForKey("level", 3);
  for (int pass = 0; pass < 2; ++pass) {  // from a fresh file, then after reopening
    SCOPED_TRACE(pass == 0 ? "before reopening" : "after reopening");
    EXPECT_TRUE(store().getBoolForKey("isHaveAds", true));
    EXPECT_FALSE(store().getBoolForKey("isHaveAds", false));  // a default is not remembered
    EXPECT_EQ(store().getIntegerForKey("taskid_1", -1), -1);
    EXPECT_EQ(store().getIntegerForKey("taskid_1", 7), 7);
    EXPECT_EQ(store().getIntegerForKey("level", 1), 3);
    ASSERT_TRUE(reopen());
  }
}

TEST_F(SettingsStoreTest, ReadingAValueAsTheOtherType) {
  struct Case {
    const char* key;
    bool writeBool;
    int32_t written;
    bool asBool;
    int32_t asInt;
  } cases[] = {
      {"int zero", false, 0, false, 0}, {"int one", false, 1, true, 1},
      {"int two", false, 2, true, 2},   {"int negative", false, -5, true, -5},
      {"bool true", true, 1, true, 1},  {"bool false", true, 0, false, 0},
  };
  ASSERT_TRUE(store().open(dir_.path()));
  for (const Case& c : cases) {
    if (c.writeBool)
      store().setBoolForKey(c.key, c.written != 0);
    else
      store().setIntegerForKey(c.key, c.written);
  }
  for (int pass = 0; pass < 2; ++pass) {  // served from memory, then read from the file
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (pass == 0 ? " (cached)" : " (from the file)"));
      EXPECT_EQ(store().getBoolForKey(c.key, !c.asBool), c.asBool);
      EXPECT_EQ(store().getIntegerForKey(c.key, 12345), c.asInt);
    }
    ASSERT_TRUE(reopen());
  }
}

TEST_F(SettingsStoreTest, OddKeysWorkLikeAnyOther) {
  const std::string keys[] = {
      "key",
      "Key",  // keys are case-sensitive
      "key ",
      " key with spaces ",
      "a/b/c",
      "..\\..\\profile",
      "it's \"quoted\"",
      "'; DROP TABLE settings; --",
      "%s%n%d",
      "ключ",
      "鍵の名前",
      "emoji \xF0\x9F\x8E\xAE",
      "",
      std::string("nul\0inside", 10),
      std::string("nul"),
      std::string(2000, 'x'),
  };
  CapturedLog log;
  ASSERT_TRUE(store().open(dir_.path()));
  for (int i = 0; i < int(std::size(keys)); ++i) store().setIntegerForKey(keys[i], 100 + i);
  ASSERT_TRUE(reopen());
  for (int i = 0; i < int(std::size(keys)); ++i) {
    SCOPED_TRACE("key #" + std::to_string(i) + " '" + keys[i].substr(0, 40) + "'");
    EXPECT_EQ(store().getIntegerForKey(keys[i], -1), 100 + i);
  }
  EXPECT_EQ(store().getIntegerForKey("settings", -1), -1);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsStoreTest, RowsEditedByHandAreReadSafely) {
  ASSERT_TRUE(store().open(dir_.path()));
  store().close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.file("profile.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES ('huge', 1, 99999999999), "
                         "('tiny', 1, -99999999999), ('bool five', 0, 5), ('text', 1, 'many'), "
                         "('real', 1, 2.5), ('odd type', 7, 12)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  CapturedLog log;
  ASSERT_TRUE(store().open(dir_.path()));
  EXPECT_EQ(store().getIntegerForKey("huge", 0), INT32_MAX);
  EXPECT_EQ(store().getIntegerForKey("tiny", 0), INT32_MIN);
  EXPECT_EQ(store().getIntegerForKey("bool five", 0), 1);
  EXPECT_EQ(store().getIntegerForKey("odd type", 0), 12);
  EXPECT_EQ(store().getIntegerForKey("text", -1), -1);
  EXPECT_EQ(store().getIntegerForKey("real", -1), -1);
  EXPECT_EQ(log.count(Msg::FormatError), 2);
  EXPECT_TRUE(log.contains("'text'"));
  store().setIntegerForKey("text", 3);  // a good write replaces the bad row
  ASSERT_TRUE(reopen());
  EXPECT_EQ(store().getIntegerForKey("text", -1), 3);
}

// --- A writer killed at a random moment ---

// The writer's i-th write: three integer keys and three bool keys in turn; every write changes
// its key's value.
struct Write {
  std::string key;
  bool isBool;
  int32_t value;
};
Write writeAt(int64_t i) {
  int slot = int(i % 6);
  if (slot < 3) return {"count_" + std::to_string(slot), false, int32_t(i)};
  return {"flag_" + std::to_string(slot), true, int32_t((i / 6) % 2)};
}

// Runs writes first, first+1, ... in a child, which reports each index through the pipe once the
// write has returned. Kills the child after `reports` reports and a pause of `pauseUs`, and
// returns the last index reported (first - 1 when none).
int64_t runAndKillWriter(const std::string& folder, int64_t first, int reports, int pauseUs) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return first - 1;
  }
  pid_t child = fork();
  if (child == 0) {
    ::close(fds[0]);
    SettingsStore& s = SettingsStore::getInstance();
    if (!s.open(folder)) _exit(3);
    for (int64_t i = first; i < first + 10'000'000; ++i) {
      Write w = writeAt(i);
      if (w.isBool)
        s.setBoolForKey(w.key, w.value != 0);
      else
        s.setIntegerForKey(w.key, w.value);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(5);
  }
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return first - 1;
  }
  int64_t last = first - 1, index = 0;
  auto readReport = [&] {
    char* p = reinterpret_cast<char*>(&index);
    std::size_t got = 0;
    while (got < sizeof index) {
      ssize_t n = read(fds[0], p + got, sizeof index - got);
      if (n <= 0) return false;
      got += std::size_t(n);
    }
    return true;
  };
  for (int n = 0; n < reports && readReport(); ++n) last = index;
  std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
  kill(child, SIGKILL);
  while (readReport()) last = index;  // reports written before the kill
  ::close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended by itself, status " << status;
  return last;
}

TEST_F(SettingsStoreTest, AKilledWriterLeavesEveryKeyAtItsLastCommittedValue) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> reports(1, 400), pauseUs(0, 3000);

  int64_t last = -1;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The write after the last report may or may not have committed; the next round does it
    // again, so all rounds together are one sequence of writes.
    last = runAndKillWriter(dir_.path(), last + 1, reports(rng), pauseUs(rng));
    ASSERT_GE(last, 0);

    std::map<std::string, Write> committed;
    for (int64_t i = 0; i <= last; ++i) {
      Write w = writeAt(i);
      committed[w.key] = w;
    }
    const Write inFlight = writeAt(last + 1);

    CapturedLog log;
    ASSERT_TRUE(store().open(dir_.path()));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    for (const auto& [key, w] : committed) {
      SCOPED_TRACE(key + " after write " + std::to_string(last));
      int32_t got =
          w.isBool ? store().getBoolForKey(key, false) : store().getIntegerForKey(key, -1);
      if (key == inFlight.key && got == inFlight.value) continue;  // committed, not yet reported
      EXPECT_EQ(got, w.value);
    }
    store().close();  // before the next fork
  }
}

// A batch's values are served at once, reach the file together when the outermost batch ends,
// and a process that stops inside a batch leaves none of them in the file.
TEST_F(SettingsStoreTest, ABatchReachesTheFileWholeOrNotAtAll) {
  ASSERT_TRUE(store().open(dir_.path()));
  store().setIntegerForKey("coins", 10);
  auto fileValue = [&](const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    EXPECT_EQ(sqlite3_open(dir_.file("profile.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
  };
  {
    SettingsStore::Batch outer(store());
    store().setIntegerForKey("coins", 20);
    {
      SettingsStore::Batch inner(store());
      store().setBoolForKey("skin_3", true);
    }
    EXPECT_EQ(store().getIntegerForKey("coins", 0), 20);
    EXPECT_TRUE(store().getBoolForKey("skin_3", false));
    EXPECT_EQ(fileValue("coins"), 10);
    EXPECT_EQ(fileValue("skin_3"), -1);
  }
  EXPECT_EQ(fileValue("coins"), 20);
  EXPECT_EQ(fileValue("skin_3"), 1);

  store().close();  // before the fork
  pid_t child = fork();
  if (child == 0) {
    SettingsStore& s = SettingsStore::getInstance();
    if (!s.open(dir_.path())) _exit(3);
    SettingsStore::Batch batch(s);
    s.setIntegerForKey("coins", 30);
    s.setIntegerForKey("gems", 5);
    _exit(0);  // a stop inside the batch: no destructor runs
  }
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(reopen());
  EXPECT_EQ(store().getIntegerForKey("coins", 0), 20);
  EXPECT_EQ(store().getIntegerForKey("gems", -1), -1);
}

// --- Broken files ---

TEST_F(SettingsStoreTest, ABrokenFileIsKeptAsideAndDefaultsAreServed) {
  // A real database to cut short.
  std::string real;
  {
    TempDir source;
    ASSERT_TRUE(store().open(source.path()));
    for (int i = 0; i < 300; ++i) store().setIntegerForKey("key_" + std::to_string(i), i);
    store().close();
    real = readFile(source.file("profile.db"));
    ASSERT_GE(real.size(), 5 * 4096u);  // the damaged case below writes into page 4
  }
  std::string garbage;
  for (int i = 0; i < 200; ++i) garbage += "not a database, line " + std::to_string(i) + "\n";
  std::string header = std::string("SQLite format 3", 16) + garbage;
  std::string damaged = real;  // cells of a b-tree page overwritten: only the check finds it
  damaged.replace(3 * 4096 + 100, 400, 400, '\x55');

  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // name in the folder -> bytes
  } cases[] = {
      {"text", {{"profile.db", garbage}}},
      {"truncated database", {{"profile.db", real.substr(0, real.size() * 3 / 5)}}},
      {"database header, garbage body", {{"profile.db", header}}},
      {"damaged page", {{"profile.db", damaged}}},
      {"garbage with a log file", {{"profile.db", garbage}, {"profile.db-wal", garbage}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, bytes] : c.files)
      ASSERT_TRUE(testing_support::writeFile(dir.file(name), bytes));

    CapturedLog log;
    EXPECT_TRUE(store().open(dir.path()));
    EXPECT_TRUE(store().isPersistent());
    EXPECT_EQ(log.count(Msg::StoreMovedAside), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(dir.file("profile.db")));
    EXPECT_EQ(store().getIntegerForKey("key_7", -1), -1);

    // The file and its companions move under one new name (with the -wal and -shm files the
    // check itself may have made).
    std::vector<std::string> aside = filesStartingWith(dir.path(), "profile.db.broken-");
    ASSERT_FALSE(aside.empty());
    const std::string asideBase = aside[0];
    for (const std::string& name : aside)
      EXPECT_TRUE(name == asideBase || name == asideBase + "-wal" || name == asideBase + "-shm")
          << name;
    for (const auto& [name, bytes] : c.files) {
      std::string moved = asideBase + name.substr(std::string("profile.db").size());
      EXPECT_EQ(readFile(dir.file(moved)), bytes) << moved;
    }

    // The fresh file works, and the broken one stays.
    store().setIntegerForKey("coinNum", 5);
    store().close();
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 5);
    EXPECT_EQ(filesStartingWith(dir.path(), "profile.db.broken-"), aside);
    EXPECT_EQ(log.lines().size(), 1u);
    store().close();
  }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsMovedAsideToo) {
  ASSERT_TRUE(fs::create_directory(dir_.file("profile.db")));  // in the way of the file
  CapturedLog log;
  EXPECT_TRUE(store().open(dir_.path()));
  EXPECT_EQ(log.count(Msg::StoreMovedAside), 1);
  std::vector<std::string> aside = filesStartingWith(dir_.path(), "profile.db.broken-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir_.file(aside[0])));
  store().setBoolForKey("isMusic", false);
  ASSERT_TRUE(reopen());
  EXPECT_FALSE(store().getBoolForKey("isMusic", true));
}

// --- Folders that cannot be written ---

void expectInMemoryStore(const std::string& folder) {
  SettingsStore& s = SettingsStore::getInstance();
  CapturedLog log;
  EXPECT_FALSE(s.open(folder));
  EXPECT_FALSE(s.isPersistent());
  EXPECT_EQ(log.count(Msg::StoreOpen), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("'" + folder + "'")) << log.lines().front().text;
  // The game goes on: values are kept for the run.
  EXPECT_EQ(s.getIntegerForKey("coinNum", 10), 10);
  s.setIntegerForKey("coinNum", 40);
  s.setBoolForKey("isMusic", false);
  EXPECT_EQ(s.getIntegerForKey("coinNum", 0), 40);
  EXPECT_FALSE(s.getBoolForKey("isMusic", true));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(fs::exists(folder + "/profile.db"));
}

TEST_F(SettingsStoreTest, AFolderBelowAFileLeavesTheStoreInMemory) {
  ASSERT_TRUE(testing_support::writeFile(dir_.file("file"), "plain file"));
  expectInMemoryStore(dir_.file("file") + "/sub");
}

// Runs `check` in a child process as a user that file permissions apply to (root's child becomes
// "nobody"; anyone else stays who they are), with a clean store. The child's exit status is
// check's result: 0 for success, else the number of the line that failed.
int runAsOrdinaryUser(const std::function<int()>& check, uid_t uid = 65534) {
  const pid_t pid = fork();
  if (pid == 0) {
    SettingsStore::getInstance().close();
    if (getuid() == 0 && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(200);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}
#define CHILD_EXPECT(condition)        \
  do {                                 \
    if (!(condition)) return __LINE__; \
  } while (0)

// A profile that cannot be written at start-up is still the player's: it is read and served, and
// the changes of the run are kept in memory (and say why they are not saved).
TEST_F(SettingsStoreTest, AReadOnlyFolderOrAFullDiskServesTheStoredProfile) {
  struct Case {
    const char* name;
    SettingsStore::Unsaved why;
    bool inChild;  // permissions: checked as an ordinary user
    std::function<void(const std::string&folder)> makeUnwritable, makeWritable;
  };
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  const Case cases[] = {
      {"read-only folder", SettingsStore::Unsaved::ReadOnly, true,
       [](const std::string& folder) {
         chmod(folder.c_str(), 0555);
         chmod((folder + "/profile.db").c_str(), 0444);
       },
       [](const std::string& folder) {
         chmod(folder.c_str(), 0755);
         chmod((folder + "/profile.db").c_str(), 0644);
       }},
      {"full disk", SettingsStore::Unsaved::DiskFull, false,
       [](const std::string&) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit none{0, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
       },
       [oldLimit](const std::string&) {
         setrlimit(RLIMIT_FSIZE, &oldLimit);
         signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.file("profile");
    ASSERT_TRUE(store().open(folder));
    store().setIntegerForKey("coinNum", 1000);
    store().setBoolForKey("skin_9", true);
    store().close();
    // The child (another user) must reach the folder.
    chmod(dir.path().c_str(), 0755);
    c.makeUnwritable(folder);
    auto check = [&folder, &c]() -> int {
      SettingsStore& s = SettingsStore::getInstance();
      CapturedLog log;
      CHILD_EXPECT(!s.open(folder));
      CHILD_EXPECT(!s.isPersistent());
      CHILD_EXPECT(s.unsaved() == c.why);
      CHILD_EXPECT(log.contains("'" + folder));
      CHILD_EXPECT(s.getIntegerForKey("coinNum", 0) == 1000);
      CHILD_EXPECT(s.getBoolForKey("skin_9", false));
      CHILD_EXPECT(s.getIntegerForKey("gemNum", 7) == 7);
      s.setIntegerForKey("coinNum", 1500);
      CHILD_EXPECT(s.getIntegerForKey("coinNum", 0) == 1500);
      s.close();
      return 0;
    };
    if (c.inChild) {
      EXPECT_EQ(runAsOrdinaryUser(check), 0) << "a check of the child failed at that line";
    } else {
      EXPECT_EQ(check(), 0) << "a check failed at that line";
    }
    c.makeWritable(folder);
    // Nothing was written: the file holds what it held.
    ASSERT_TRUE(store().open(folder));
    EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 1000);
    store().close();
  }
}

// --- Writes that fail after a good open ---

// Ways to make the next writes fail; each returns the function that lifts the obstacle.
using Obstacle = std::function<std::function<void()>(const std::string& file)>;

std::function<void()> holdWriteLock(const std::string& file) {
  sqlite3* other = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  return [other] {
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  };
}

// The log file may not grow: the same errors as a full disk.
std::function<void()> limitFileSize(const std::string& file) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = rlim_t(fs::file_size(file + "-wal"));
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  return [old, oldHandler] {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  };
}

TEST_F(SettingsStoreTest, AFailedWriteIsLoggedOnceAndWrittenWithTheNextGoodOne) {
  struct Case {
    const char* name;
    Obstacle obstacle;
  } cases[] = {{"another process holds the write lock", holdWriteLock},
               {"the file may not grow", limitFileSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(store().open(dir.path()));
    store().setIntegerForKey("coinNum", 1);

    CapturedLog log;
    std::function<void()> lift = c.obstacle(store().filePath());
    store().setIntegerForKey("coinNum", 2);
    store().setBoolForKey("skin_7", true);
    lift();
    EXPECT_EQ(log.count(Msg::StoreWrite), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 2);  // still served from memory
    EXPECT_TRUE(store().getBoolForKey("skin_7", false));

    store().setIntegerForKey("gemNum", 3);
    EXPECT_EQ(log.lines().size(), 1u);
    store().close();
    ASSERT_TRUE(store().open(dir.path()));
    EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 2);
    EXPECT_TRUE(store().getBoolForKey("skin_7", false));
    EXPECT_EQ(store().getIntegerForKey("gemNum", 0), 3);
    store().close();
  }
}

// A write that failed is tried again when the store closes (at exit), even with no write after it;
// meanwhile the store says why changes are not reaching the disk.
TEST_F(SettingsStoreTest, PendingWritesAreFlushedAtCloseOnceThereIsRoom) {
  TempDir dir;
  ASSERT_TRUE(store().open(dir.path()));
  store().setIntegerForKey("coinNum", 1);
  EXPECT_EQ(store().unsaved(), SettingsStore::Unsaved::None);
  CapturedLog log;
  std::function<void()> lift = limitFileSize(store().filePath());
  store().setIntegerForKey("coinNum", 2);
  store().setIntegerForKey("gemNum", 5);
  EXPECT_EQ(store().unsaved(), SettingsStore::Unsaved::DiskFull);
  lift();
  store().close();
  EXPECT_EQ(log.count(Msg::StoreWrite), 1);  // the failure; nothing was lost at close
  ASSERT_TRUE(store().open(dir.path()));
  EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 2);
  EXPECT_EQ(store().getIntegerForKey("gemNum", 0), 5);
  EXPECT_EQ(store().unsaved(), SettingsStore::Unsaved::None);
}

// --- Where the store lives ---

TEST_F(SettingsStoreTest, DefaultFolderFollowsXdgDataHomeThenHome) {
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/player", 1);
  EXPECT_EQ(SettingsStore::defaultFolder(), "/data/player/stormcircuit");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(SettingsStore::defaultFolder(), "/home/player/.local/share/stormcircuit");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::defaultFolder(), "/home/player/.local/share/stormcircuit");
}

// Without HOME and XDG_DATA_HOME the profile goes under the home folder of the password database,
// never under the current folder; a user without one keeps the profile in memory.
TEST_F(SettingsStoreTest, WithoutHomeTheFolderComesFromThePasswordDatabase) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(SettingsStore::defaultFolder(), std::string(me->pw_dir) + "/.local/share/stormcircuit");
  setenv("HOME", "relative", 1);
  EXPECT_EQ(SettingsStore::defaultFolder(), std::string(me->pw_dir) + "/.local/share/stormcircuit");
  unsetenv("HOME");

  if (getuid() != 0) GTEST_SKIP() << "only root can become a user the password database lacks";
  const uid_t stranger = 54321;
  ASSERT_EQ(getpwuid(stranger), nullptr) << "pick a uid the password database does not have";
  EXPECT_EQ(runAsOrdinaryUser(
                [] {
                  CHILD_EXPECT(SettingsStore::defaultFolder().empty());
                  SettingsStore& s = SettingsStore::getInstance();
                  CHILD_EXPECT(!s.open(SettingsStore::defaultFolder()));
                  CHILD_EXPECT(s.unsaved() == SettingsStore::Unsaved::NoFolder);
                  s.setIntegerForKey("coinNum", 3);
                  CHILD_EXPECT(s.getIntegerForKey("coinNum", 0) == 3);
                  return 0;
                },
                stranger),
            0);
}

TEST_F(SettingsStoreTest, TheFirstUseOpensTheDefaultFolder) {
  const std::string folder = home_.file("xdg") + "/stormcircuit";
  store().setIntegerForKey("openTimes", 4);
  EXPECT_TRUE(store().isPersistent());
  EXPECT_EQ(store().folder(), folder);
  EXPECT_TRUE(fs::exists(folder + "/profile.db"));
  store().close();
  ASSERT_TRUE(store().open(folder));
  EXPECT_EQ(store().getIntegerForKey("openTimes", 0), 4);
}

TEST_F(SettingsStoreTest, AnInMemoryStoreForgetsAtClose) {
  store().openInMemory();
  EXPECT_FALSE(store().isPersistent());
  store().setIntegerForKey("coinNum", 9);
  EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 9);
  store().close();
  store().openInMemory();
  EXPECT_EQ(store().getIntegerForKey("coinNum", 0), 0);
  EXPECT_FALSE(fs::exists(home_.file("xdg")));  // nothing fell through to the default folder
}

}  // namespace
}  // namespace engine
