// A run stopped by SIGINT or SIGTERM gives the terminal back its colours and settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "support/test_board.h"

namespace qrb::test {
namespace {

using Clock = std::chrono::steady_clock;

// Reads what `fd` gives until `done` says so, the pipe ends, or `seconds` have passed.
template <typename Done>
void readUntil(int fd, std::string& out, int seconds, Done done) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (!done(out) && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    out.append(chunk, static_cast<size_t>(n));
  }
}

// Ends the run by its id and collects it, unless it has been collected already.
struct RunGuard {
  pid_t pid;
  ~RunGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(StopSignalTest, AStoppedRunResetsTheColoursAndTheKeyboard) {
  TempDir dir;
  struct Row {
    int signal;
    bool terminal;  // the keyboard a terminal, else a pipe that stays open and empty
    bool startedIgnoringInt = false;  // as a script's "qrb-ibbs ... &" starts it
  } rows[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}, {SIGINT, false}, {SIGTERM, true, true}};
  for (const Row& row : rows) {
    const std::string shown = std::string(strsignal(row.signal)) + (row.terminal ? " on a terminal" : " on a pipe") +
                              (row.startedIgnoringInt ? ", SIGINT ignored" : "");
    int keys[2];  // [0] the run's standard input, [1] the test's end of it
    if (row.terminal) {
      ASSERT_EQ(::openpty(&keys[1], &keys[0], nullptr, nullptr, nullptr), 0);
    } else {
      ASSERT_EQ(::pipe(keys), 0);
    }
    int screen[2];
    ASSERT_EQ(::pipe(screen), 0);
    const std::string binary = binaryPath();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(keys[0], 0);
      ::dup2(screen[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      for (int fd : {keys[0], keys[1], screen[0], screen[1], null}) ::close(fd);
      if (row.startedIgnoringInt) ::signal(SIGINT, SIG_IGN);
      if (::chdir(dir.path().c_str()) == 0) ::execl(binary.c_str(), binary.c_str(), "-SETUP", nullptr);
      ::_exit(127);
    }
    RunGuard guard{pid};
    ::close(screen[1]);

    std::string output;
    readUntil(screen[0], output, 10, [](const std::string& text) { return text.find("Setup Utility") != std::string::npos; });
    ASSERT_NE(output.find("Setup Utility"), std::string::npos) << shown;
    termios during{};
    if (row.terminal) {  // the keyboard is taken before anything is drawn
      ASSERT_EQ(::tcgetattr(keys[0], &during), 0);
      EXPECT_FALSE(during.c_lflag & ICANON) << shown;
    }
    EXPECT_FALSE(endsWith(output, "\x1b[0m")) << shown;
    if (row.startedIgnoringInt) {
      ASSERT_EQ(::kill(pid, SIGINT), 0);
      ::usleep(200000);
      pid_t early = ::waitpid(pid, nullptr, WNOHANG);
      if (early == pid) guard.pid = 0;  // collected: no longer ours to kill
      ASSERT_EQ(early, 0) << shown << ": SIGINT ended it";
    }
    ASSERT_EQ(::kill(pid, row.signal), 0);
    readUntil(screen[0], output, 10, [](const std::string&) { return false; });  // to the end

    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; (ended = ::waitpid(pid, &status, WNOHANG)) == 0 && tries < 200; ++tries) ::usleep(25000);
    ASSERT_EQ(ended, pid) << shown << ": the run did not end";
    guard.pid = 0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << shown << ": status " << status;
    EXPECT_TRUE(endsWith(output, "\x1b[0m")) << shown;
    if (row.terminal) {
      termios after{};
      ASSERT_EQ(::tcgetattr(keys[0], &after), 0);
      EXPECT_TRUE((after.c_lflag & ICANON) && (after.c_lflag & ECHO)) << shown;
    }
    for (int fd : {keys[0], keys[1], screen[0]}) ::close(fd);
  }
}

}  // namespace
}  // namespace qrb::test
