// The lock that every window holds on a file in the data folder, and the command that tells the
// page whether other windows use the folder: locks taken in this process stand for other windows,
// and a child process for one that is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/dispatch.h"
#include "app/other_windows.h"
#include "core/instance_lock.h"
#include "support/temporary_folder.h"

namespace fenwara {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::TemporaryFolder;

using InstanceLockTest = TemporaryFolder;

// If the lock cannot be queried, this records a test failure and returns false, so an EXPECT_FALSE
// around it cannot hide the error.
bool others(const InstanceLock& lock) {
  auto present = lock.others_present();
  EXPECT_TRUE(present) << present.error();
  return present && present.value();
}

TEST_F(InstanceLockTest, EachLockSeesTheOthersForAsLongAsTheyAreHeld) {
  // The folder is made on the first start.
  const std::string path = (folder_ / "data" / "instances.lock").string();
  auto first = InstanceLock::take(path);
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(others(first.value()));
  {
    // This lock is taken in the same process, yet must count as another holder. Locks owned by a
    // process, such as classic fcntl record locks, would not conflict here.
    auto second = InstanceLock::take(path);
    ASSERT_TRUE(second) << second.error();
    EXPECT_TRUE(others(first.value()));
    EXPECT_TRUE(others(second.value()));
    auto third = InstanceLock::take(path);
    ASSERT_TRUE(third);
    EXPECT_TRUE(others(third.value()));
  }
  // The second and third locks were released at the end of the block, so the first is alone again.
  EXPECT_FALSE(others(first.value()));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

// A window that is killed holds no lock any more, and its children (the web view's processes)
// never held one.
TEST_F(InstanceLockTest, ALockEndsWithItsProcessKilledAndIsNotInherited) {
  const std::string path = (folder_ / "instances.lock").string();
  auto mine = InstanceLock::take(path);
  ASSERT_TRUE(mine) << mine.error();

  // This pipe carries one pid from the forked window to the test, which also tells the test that
  // the window's lock is in place.
  std::array<int, 2> pipe_fds{};
  ASSERT_EQ(::pipe2(pipe_fds.data(), O_CLOEXEC), 0);
  const pid_t window = ::fork();
  ASSERT_GE(window, 0);
  if (window == 0) {
    auto lock = InstanceLock::take(path);
    // Until its exec the child shares every descriptor: this pipe's end closes with the exec.
    std::array<int, 2> exec_fds{};
    if (::pipe2(exec_fds.data(), O_CLOEXEC) != 0) ::_exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
      ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(exec_fds[1]);
    char byte = 0;
    // The read returns 0 once the last write end is closed, which is when the child has run its
    // exec or exited. Reporting the pid sooner would let the test kill the window while the child
    // still shares its descriptors, and the lock could then look held.
    while (::read(exec_fds[0], &byte, 1) > 0) {
    }
    // A failed take is reported as -1, which the test's check for a positive pid turns into a
    // failure.
    const pid_t told = lock ? child : -1;
    if (::write(pipe_fds[1], &told, sizeof told) != sizeof told) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  pid_t child = -1;
  // Blocks until the window reports. If the window exits early, every write end is closed and the
  // short read fails the test instead of hanging it.
  ASSERT_EQ(::read(pipe_fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  ::close(pipe_fds[0]);
  ASSERT_GT(child, 0) << "the other window took no lock";

  EXPECT_TRUE(others(mine.value()));
  ::kill(window, SIGKILL);
  ::waitpid(window, nullptr, 0);
  // The child runs on, and holds nothing.
  EXPECT_EQ(::kill(child, 0), 0);
  // The waitpid above has reaped the window, so its descriptors are closed by now. Signal 0 only
  // probed that the child exists, so a lock it had inherited would still show here.
  EXPECT_FALSE(others(mine.value()));
  ::kill(child, SIGKILL);
}

TEST_F(InstanceLockTest, AFifoOrLinkAtItsNameIsReplacedNotWaitedOn) {
  const fs::path path = folder_ / "instances.lock";
  const fs::path other = folder_ / "other";
  { std::ofstream(other) << "precious"; }
  for (const char* what : {"FIFO", "symbolic link", "hard link"}) {
    SCOPED_TRACE(what);
    // Clears what the previous round left; for a symbolic link this removes the link and not its
    // target.
    fs::remove(path);
    if (std::string(what) == "FIFO") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    if (std::string(what) == "symbolic link") fs::create_symlink(other, path);
    if (std::string(what) == "hard link") fs::create_hard_link(other, path);
    auto lock = InstanceLock::take(path.string());
    ASSERT_TRUE(lock) << lock.error();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    // A count of one shows that the name no longer shares a file with the hard link's other name.
    EXPECT_EQ(fs::hard_link_count(path), 1u);
    EXPECT_EQ(test_support::file_contents(other), "precious");
    EXPECT_FALSE(others(lock.value()));
  }
}

using OtherWindowsCommand = TemporaryFolder;

// A window's start on the data folder: its lock and its answers.
std::shared_ptr<app::OtherWindows> window_on(const fs::path& folder) {
  auto lock = InstanceLock::take((folder / app::kInstanceLockFileName).string());
  EXPECT_TRUE(lock) << lock.error();
  // The lock moves into the returned object, so dropping the last pointer to it stands for closing
  // the window. A failed take passes no lock on.
  return std::make_shared<app::OtherWindows>(
      folder.string(), lock ? std::optional<InstanceLock>(std::move(lock).value()) : std::nullopt);
}

// What the dispatcher answers for the window; answered before it returns.
json asked(const std::shared_ptr<app::OtherWindows>& window, json args) {
  AsyncRuntime runtime(g_main_context_default());
  app::CommandBodies bodies;
  bodies.other_windows = window;
  std::optional<Answer> answered;
  Invocation invocation;
  invocation.command = "other_windows";
  invocation.args = std::move(args);
  invocation.responder = Responder([&](Answer answer) { answered = std::move(answer); });
  EXPECT_TRUE(app::dispatch_command(invocation, runtime, bodies));
  // Both failures come back as a JSON string while a proper answer is an object, so callers can
  // tell them apart by type.
  if (!answered.has_value()) return "not answered at once";
  if (!answered->ok()) return answered->error();
  return std::get<json>(answered->value());
}

const json kAtStart = {{"atStart", true}};
const json kLater = json::object();
// An empty optional becomes null, meaning it cannot be told, which is distinct from false. For
// example, said(true, false) is {"others": true, "sharedBefore": false}.
json said(std::optional<bool> others, bool shared_before) {
  return {{"others", others ? json(*others) : json(nullptr)}, {"sharedBefore", shared_before}};
}

TEST_F(OtherWindowsCommand, TellsOthersWhileOpenAndTheNextStartAloneOnce) {
  const fs::path note = folder_ / app::kSharedNoteFileName;
  auto first = window_on(folder_);
  EXPECT_EQ(asked(first, kAtStart), said(false, false));
  EXPECT_FALSE(fs::exists(note));
  {
    auto second = window_on(folder_);
    EXPECT_EQ(asked(second, kAtStart), said(true, false));
    EXPECT_EQ(asked(first, kLater), said(true, false));
    EXPECT_TRUE(fs::exists(note));
  }
  EXPECT_EQ(asked(first, kLater), said(false, false));
  // Without this the first window would still count as another one in the starts below.
  first.reset();

  // A start beside another window leaves the note for the start after both.
  {
    auto alone = window_on(folder_);
    auto beside = window_on(folder_);
    // The note is already there from the earlier pair, yet sharedBefore stays false because this
    // start is not alone.
    EXPECT_EQ(asked(beside, kAtStart), said(true, false));
    EXPECT_TRUE(fs::exists(note));
  }
  auto next = window_on(folder_);
  // The first start with no other window reports the earlier sharing and removes the note, so
  // asking again gives false.
  EXPECT_EQ(asked(next, kAtStart), said(false, true));
  EXPECT_FALSE(fs::exists(note));
  EXPECT_EQ(asked(next, kAtStart), said(false, false));
  next.reset();
  EXPECT_EQ(asked(window_on(folder_), kAtStart), said(false, false));
}

TEST_F(OtherWindowsCommand, CannotTellWithoutALockAndRefusesArgumentsOfTheWrongShape) {
  // Without a lock the answer is null and not false; a missing window object gives the same.
  EXPECT_EQ(asked(std::make_shared<app::OtherWindows>(folder_.string(), std::nullopt), kAtStart),
            said(std::nullopt, false));
  EXPECT_EQ(asked(nullptr, kLater), said(std::nullopt, false));

  auto window = window_on(folder_);
  for (const json& args : {json::array(), json{{"atStart", "yes"}}, json{{"atStart", 1}}}) {
    const json answer = asked(window, args);
    ASSERT_TRUE(answer.is_string()) << args;
    // The error must name the command, which also rules out the helper's own text for a missing
    // answer.
    EXPECT_NE(answer.get<std::string>().find("other_windows"), std::string::npos) << answer;
  }
  AsyncRuntime runtime(g_main_context_default());
  app::CommandBodies bodies;
  bodies.other_windows = window;
  // A trailing blank, another case and a shortened name must each be left unhandled, since the
  // command name is matched exactly.
  for (const char* other : {"other_windows ", "OTHER_WINDOWS", "other_window"}) {
    Invocation invocation;
    invocation.command = other;
    invocation.responder = Responder([](Answer) {});
    EXPECT_FALSE(app::dispatch_command(invocation, runtime, bodies)) << other;
  }
}

}  // namespace
}  // namespace fenwara
