// Bounded runs on Windows: the programs started by CreateProcessW, suspended until every
// one is made and then let go at once, their output read by threads, and every one still
// going after the bound ended by TerminateProcess.
#include "support/bounded_run.h"

#include <windows.h>

#include <map>
#include <stdexcept>
#include <thread>

#include "support/test_board.h"

namespace qrb::test {
namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), count);
  return result;
}

// One word of a command line as the C library's argument parser reads it back: quoted,
// with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& word) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The test's environment with the run's changes ("NAME=VALUE" sets, "NAME" removes), as
// the block CreateProcessW takes. Names are matched without regard to case, as Windows does.
std::wstring environmentBlock(const std::vector<std::string>& changes) {
  std::map<std::wstring, std::wstring, bool (*)(const std::wstring&, const std::wstring&)> vars(
      [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text(entry);
    const size_t equals = text.find(L'=', 1);  // "=C:=C:\..." entries start with '='
    if (equals != std::wstring::npos) vars[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(block);
  for (const std::string& change : changes) {
    const std::wstring text = wide(change);
    const size_t equals = text.find(L'=');
    if (equals == std::wstring::npos) {
      vars.erase(text);
    } else {
      vars[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  std::wstring result;
  for (const auto& [name, value] : vars) result += name + L"=" + value + L'\0';
  return result + L'\0';
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe whose end `childEnd` ("read" or "write") the child inherits.
Pipe makePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 1 << 16)) throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void closeHandle(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

struct Started {
  PROCESS_INFORMATION process{};
  Pipe in, out, err;
  std::thread writer, outReader, errReader;
};

std::string drain(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

}  // namespace

std::vector<BoundedResult> runTogether(const std::vector<BoundedRun>& runs, int seconds) {
  std::vector<Started> started(runs.size());
  std::vector<BoundedResult> results(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const BoundedRun& run = runs[i];
    if (run.fileSizeLimit >= 0 || run.addressSpaceLimit >= 0) {
      throw std::runtime_error("a run with limits of a POSIX host (RLIMIT_FSIZE, RLIMIT_AS)");
    }
    Started& s = started[i];
    const bool captured = run.streams != RunStreams::Closed;
    s.in = makePipe(true);
    if (captured) {
      s.out = makePipe(false);
      s.err = makePipe(false);
      if (run.streams == RunStreams::ReaderGone) {
        closeHandle(s.out.read);
        closeHandle(s.err.read);
      }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = s.in.read;
    startup.hStdOutput = captured ? s.out.write : nullptr;
    startup.hStdError = captured ? s.err.write : nullptr;
    const std::wstring program = wide(run.program.empty() ? binaryPath() : run.program);
    std::wstring command = quoted(program);
    for (const std::string& argument : run.arguments) command += L" " + quoted(wide(argument));
    std::wstring environment = environmentBlock(run.environment);
    const std::wstring folder = wide(run.directory);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &s.process)) {
      // The runs made so far wait suspended at the gate: they are ended by their handles.
      for (size_t j = 0; j < i; ++j) {
        TerminateProcess(started[j].process.hProcess, 1);
        for (HANDLE* h : {&started[j].process.hProcess, &started[j].process.hThread, &started[j].in.write,
                          &started[j].out.read, &started[j].err.read})
          closeHandle(*h);
      }
      throw std::runtime_error("cannot start " + (run.program.empty() ? binaryPath() : run.program) + ": error " +
                               std::to_string(GetLastError()));
    }
    // The child holds its own ends now.
    closeHandle(s.in.read);
    closeHandle(s.out.write);
    closeHandle(s.err.write);
  }
  // The gate: every run is made; all are let go at once.
  for (size_t i = 0; i < runs.size(); ++i) {
    Started& s = started[i];
    ResumeThread(s.process.hThread);
    s.writer = std::thread([&s, &input = runs[i].input] {
      size_t done = 0;
      DWORD wrote = 0;
      while (done < input.size() &&
             WriteFile(s.in.write, input.data() + done, static_cast<DWORD>(input.size() - done), &wrote, nullptr)) {
        done += wrote;
      }
      closeHandle(s.in.write);
    });
    if (s.out.read != nullptr) s.outReader = std::thread([&s, &r = results[i]] { r.output = drain(s.out.read); });
    if (s.err.read != nullptr) s.errReader = std::thread([&s, &r = results[i]] { r.errors = drain(s.err.read); });
  }
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  for (size_t i = 0; i < runs.size(); ++i) {
    Started& s = started[i];
    const ULONGLONG now = GetTickCount64();
    const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    if (WaitForSingleObject(s.process.hProcess, wait) != WAIT_OBJECT_0) {
      results[i].timedOut = true;
      TerminateProcess(s.process.hProcess, 1);
      WaitForSingleObject(s.process.hProcess, INFINITE);
    }
    DWORD code = 1;
    GetExitCodeProcess(s.process.hProcess, &code);
    // An exception (0xC0000005 and the like) ends a run as a signal ends one on POSIX.
    if (code >= 0xC0000000u && !results[i].timedOut) {
      results[i].signal = 1;
    } else {
      results[i].status = static_cast<int>(code);
    }
    s.writer.join();
    if (s.outReader.joinable()) s.outReader.join();
    if (s.errReader.joinable()) s.errReader.join();
    closeHandle(s.out.read);
    closeHandle(s.err.read);
    closeHandle(s.process.hProcess);
    closeHandle(s.process.hThread);
  }
  return results;
}

BoundedResult runBounded(const BoundedRun& run, int seconds) { return runTogether({run}, seconds)[0]; }

}  // namespace qrb::test
