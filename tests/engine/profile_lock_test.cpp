/*
 * Checks that a profile folder has one holder at a time, within a process and across two, and that
 * the hold ends with release or the holder's death.
 */
#include "engine/storage/profile_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_env.h"

namespace engine {
namespace {

using testing_support::TempDir;
using Result = ProfileLock::Result;

TEST(ProfileLockTest, OneHolderAtATime) {
  TempDir dir;
  // The test creates neither level of this path, so acquire has to make both.
  const std::string folder = dir.file("new/profile");
  ProfileLock first, second;
  std::string reason;
  ASSERT_EQ(first.acquire(folder, reason), Result::Held) << reason;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));  // the lock needs no file

  EXPECT_EQ(second.acquire(folder, reason), Result::InUse);
  EXPECT_NE(reason.find(folder), std::string::npos) << reason;
  EXPECT_FALSE(second.held());

  first.release();
  EXPECT_EQ(second.acquire(folder, reason), Result::Held) << reason;
}

// The lock dies with its process: a copy killed while running never blocks the next one.
TEST(ProfileLockTest, AKilledHolderDoesNotBlock) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    ProfileLock lock;
    std::string reason;
    // The result goes through the pipe because a failed expectation in the forked child would not
    // reach the parent's test run.
    const char ok = lock.acquire(dir.path(), reason) == Result::Held ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried to lock, so the InUse check below cannot run too early.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  ProfileLock lock;
  std::string reason;
  EXPECT_EQ(lock.acquire(dir.path(), reason), Result::InUse);
  kill(pid, SIGKILL);
  // kill only sends the signal; without this wait the next acquire could still meet the dying
  // child's lock.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(lock.acquire(dir.path(), reason), Result::Held) << reason;
  close(ready[0]);
  close(ready[1]);
}

TEST(ProfileLockTest, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir.file("file"), "x"));
  ProfileLock lock;
  std::string reason;
  // A regular file stands where a parent folder is needed, so creation fails whatever the user's
  // permissions.
  EXPECT_EQ(lock.acquire(dir.file("file") + "/profile", reason), Result::Unavailable);
  EXPECT_NE(reason.find(dir.file("file")), std::string::npos) << reason;
}

}  // namespace
}  // namespace engine
