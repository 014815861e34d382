/*
 * Runs programs as child processes that start together, and collects their output, errors and exit
 * within one shared time limit. Each child is forked first and waits at a gate pipe; the parent
 * opens the gate once all exist, then alternates between emptying the output pipes and reaping.
 * Runs still alive at the deadline are killed, and what remains in the pipes is read last.
 */
#include "support/bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/test_board.h"

namespace qrb::test {
namespace {

std::string scratchName(const std::string& what, size_t i) {
  return (std::filesystem::temp_directory_path() /
          ("qrb-run-" + std::to_string(::getpid()) + "-" + std::to_string(i) + what))
      .string();
}

}  // namespace

std::vector<BoundedResult> runTogether(const std::vector<BoundedRun>& runs, int seconds) {
  int gate[2];
  if (::pipe(gate) != 0) throw std::runtime_error("pipe failed");
  std::vector<pid_t> pids;
  std::vector<int> outputs;
  std::vector<int> errors;
  for (size_t i = 0; i < runs.size(); ++i) {
    const BoundedRun& run = runs[i];
    const std::string inPath = scratchName(".in", i);
    // Input comes from a file, so the parent never has to feed a child while it also reads output.
    // The process id and index in the name keep concurrent test processes and runs apart.
    writeFile(inPath, run.input);
    // The output goes through a pipe: a file size limit of the run does not cut it.
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
    outputs.push_back(out[0]);
    errors.push_back(err[0]);
    std::string bin = run.program.empty() ? binaryPath() : run.program;
    std::vector<std::string> args = run.arguments;
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      // Nothing is ever written to the gate: read returns 0 once every write end is closed. That
      // is why the child first closes its own copy; otherwise it would wait for itself.
      while (::read(gate[0], &byte, 1) > 0) {
      }
      if (::chdir(run.directory.c_str()) != 0) ::_exit(126);
      int in = ::open(inPath.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      // Closed after the redirection, so descriptors 1 and 2 are really absent and not the test's
      // own.
      if (run.streams == RunStreams::Closed) {
        ::close(1);
        ::close(2);
      }
      ::close(out[0]);
      ::close(out[1]);
      ::close(err[0]);
      ::close(err[1]);
      for (const std::string& change : run.environment) {
        // "A=b=c" sets A to "b=c", "A=" sets it empty, and "A" alone removes it.
        size_t eq = change.find('=');
        if (eq == std::string::npos) {
          ::unsetenv(change.c_str());
        } else {
          ::setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
        }
      }
      // The program itself ignores SIGXFSZ and SIGPIPE, so that writes beyond the limit
      // fail with EFBIG instead of killing it; it must not inherit that from the test.
      ::signal(SIGXFSZ, SIG_DFL);
      ::signal(SIGPIPE, SIG_DFL);
      // Zero is a real limit here; only a negative value means none.
      if (run.fileSizeLimit >= 0) {
        rlimit limit{static_cast<rlim_t>(run.fileSizeLimit), static_cast<rlim_t>(run.fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (run.addressSpaceLimit >= 0) {
        rlimit limit{static_cast<rlim_t>(run.addressSpaceLimit), static_cast<rlim_t>(run.addressSpaceLimit)};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      // These pointers lead into bin and args, which must stay unchanged until execv.
      std::vector<char*> argv{bin.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(bin.c_str(), argv.data());
      ::_exit(127);
    }
    pids.push_back(pid);
    ::close(out[1]);
    ::close(err[1]);
    if (run.streams == RunStreams::ReaderGone) {
      // Nothing of the run is read: its first write meets a pipe without a reader.
      ::close(out[0]);
      ::close(err[0]);
      // The -1 makes drain and the final closing skip this run.
      outputs.back() = errors.back() = -1;
      continue;
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // opens the gate: every run starts now

  std::vector<BoundedResult> results(runs.size());
  std::vector<bool> done(runs.size(), false);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  size_t left = runs.size();
  // Both pipes are non-blocking, so each loop ends when its pipe is empty or at its end. Without
  // regular draining, a child that fills a pipe would block in its write until the deadline.
  auto drain = [&](size_t i) {
    if (outputs[i] < 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(outputs[i], buf, sizeof buf)) > 0) results[i].output.append(buf, static_cast<size_t>(n));
    while ((n = ::read(errors[i], buf, sizeof buf)) > 0) results[i].errors.append(buf, static_cast<size_t>(n));
  };
  while (left > 0) {
    for (size_t i = 0; i < pids.size(); ++i) drain(i);
    for (size_t i = 0; i < pids.size(); ++i) {
      if (done[i]) continue;
      int status = 0;
      if (::waitpid(pids[i], &status, WNOHANG) != pids[i]) continue;
      done[i] = true;
      --left;
      if (WIFEXITED(status)) results[i].status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) results[i].signal = WTERMSIG(status);
    }
    if (left == 0) break;
    // Checked after the reaping pass, so a run that has already ended keeps its real status even
    // when time is up.
    if (std::chrono::steady_clock::now() > deadline) {
      for (size_t i = 0; i < pids.size(); ++i) {
        if (done[i]) continue;
        ::kill(pids[i], SIGKILL);
        ::waitpid(pids[i], nullptr, 0);
        results[i].timedOut = true;
        done[i] = true;
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    // A child may write between the last drain and its exit; those bytes are still in the pipe.
    drain(i);
    if (outputs[i] >= 0) ::close(outputs[i]);
    if (errors[i] >= 0) ::close(errors[i]);
    ::unlink(scratchName(".in", i).c_str());
  }
  return results;
}

BoundedResult runBounded(const BoundedRun& run, int seconds) { return runTogether({run}, seconds)[0]; }

}  // namespace qrb::test
