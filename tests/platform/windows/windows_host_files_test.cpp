#include "platform/windows/windows_host_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_error.h"
#include "support/host_contract.h"
#include "test_folder.h"

namespace qrb::test {
namespace {

using Open = HostFiles::Open;
using Outcome = HostFiles::Outcome;

// The Windows host in a folder of the test's own, laid out through the W functions.
class WindowsHost : public HostUnderTest {
 public:
  HostFiles& files() override { return files_; }
  void makeFolder(const std::string& path) override {
    for (size_t cut = path.find('/'); cut != std::string::npos; cut = path.find('/', cut + 1)) {
      CreateDirectoryW(longPath(path.substr(0, cut)).c_str(), nullptr);
    }
    ASSERT_TRUE(CreateDirectoryW(longPath(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << path;
  }
  void writeFile(const std::string& path, const std::string& bytes) override {
    if (const size_t cut = path.find_last_of('/'); cut != std::string::npos) makeFolder(path.substr(0, cut));
    HANDLE file = CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << ": " << windowsMessage(GetLastError());
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr));
    CloseHandle(file);
  }
  // A symbolic link (to a folder when the target is one), as an account without the
  // privilege may make it in developer mode.
  void makeLink(const std::string& path, const std::string& target) override {
    const std::string base = path.find('/') == std::string::npos ? "" : path.substr(0, path.find_last_of('/') + 1);
    const DWORD attributes = GetFileAttributesW(longPath(base + target).c_str());
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    }
    std::wstring to = wideText(target);
    for (wchar_t& c : to) {
      if (c == L'/') c = L'\\';
    }
    ASSERT_TRUE(CreateSymbolicLinkW(longPath(path).c_str(), to.c_str(), flags))
        << path << ": " << windowsMessage(GetLastError());
  }
  // Named pipes live in \\.\pipe\, never in a folder.
  bool makeFifo(const std::string&) override { return false; }
  std::optional<std::string> readFile(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(longPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      return std::nullopt;
    }
    HANDLE file = CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }

 private:
  WindowsTestFolder folder_;
  WindowsHostFiles files_;
};

// Each row of the contract a test of its own, WindowsHostContract.ROW (named, not
// numbered, so that the left-out list can name one).
class WindowsHostContractTest : public ::testing::Test {
 public:
  explicit WindowsHostContractTest(size_t row) : row_(row) {}
  void TestBody() override {
    WindowsHost host;
    hostContract()[row_].check(host);
  }

 private:
  size_t row_;
};

[[maybe_unused]] const bool kContractRegistered = [] {
  for (size_t row = 0; row < hostContract().size(); ++row) {
    ::testing::RegisterTest("WindowsHostContract", hostContract()[row].name, nullptr, nullptr, __FILE__, __LINE__,
                            [row]() -> ::testing::Test* { return new WindowsHostContractTest(row); });
  }
  return true;
}();

// The names in the test's folder, as the host lists them.
std::vector<std::string> folderNames(HostFiles& files) {
  std::vector<std::string> names = files.names(".").value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

// A name that Windows gives a device or a stream is never opened, made, or moved to:
// under its own name it would reach the device (NUL takes every byte, COM1 waits on a
// port) and through "\\?\" it would make a file that no other Windows program can open
// (wine makes one). One row per name; the look-alikes below are files like any other.
TEST(WindowsHostFilesTest, DeviceAndStreamNamesAreNeverOpenedOrMade) {
  const char* const kRefused[] = {"CON",         "nul",          "Aux.txt",  "com1",       "COM9.log",
                                  "lpt1.tar.gz", "PRN ",         "nul .txt", "CONOUT$",    "conin$",
                                  "COM\xC2\xB9", "LPT\xC2\xB3.x", "NUL/inner", "data:stream", "packet.pkt:hidden"};
  for (const char* name : kRefused) {
    SCOPED_TRACE(name);
    WindowsHost host;
    HostFiles& files = host.files();
    try {
    host.writeFile("real", "kept");
    host.makeFolder("BAD");
    for (Open how : {Open::ReadWriteOrNew, Open::New, Open::ReadWriteExisting, Open::ReadExisting,
                     Open::ReadWriteOrNewNoFollow}) {
      const HostFiles::Opened open = files.open(name, how);
      EXPECT_EQ(open.outcome, Outcome::NotFile) << name << " " << static_cast<int>(how);
      if (open.outcome == Outcome::Done) files.close(open.handle);
    }
    EXPECT_FALSE(files.exists(name)) << name;
    EXPECT_EQ(files.makeFolderIn(".", name).outcome, Outcome::NotFile) << name;
    EXPECT_THROW(files.rename("real", name), Failure) << name;
    EXPECT_THROW(files.renameNoReplace("real", name), Failure) << name;
    EXPECT_EQ(files.moveInto(".", "real", "BAD", name).outcome, Outcome::Denied) << name;
    EXPECT_THROW(files.syncData({name}), Failure) << name;
    } catch (const Failure& failure) {
      ADD_FAILURE() << failure.what();
    }
    EXPECT_EQ(folderNames(files), (std::vector<std::string>{"BAD", "real"})) << name;
    EXPECT_EQ(host.readFile("real"), "kept") << name;
  }
  for (const char* name : {"CONFIG.DAT", "NULL", "COM10", "LPT", "AUXFILE.TXT", "con-list.txt", "COM1X.PKT"}) {
    WindowsHost host;
    const HostFiles::Opened open = host.files().open(name, Open::New);
    ASSERT_EQ(open.outcome, Outcome::Done) << name << ": " << open.reason;
    host.files().close(open.handle);
    EXPECT_TRUE(host.files().exists(name)) << name;
  }
}

// A rename over a file that another program holds open without sharing its deletion (the
// game showing TOP-IBBS.DAT, the mailer sending a packet) waits for it within its bound
// and then fails naming the file, both files kept: never a lost update. One row lets go
// of the file during the wait, one holds it throughout.
TEST(WindowsHostFilesTest, ARenameOverAFileHeldWithoutDeleteSharingWaitsThenFailsNamingIt) {
  struct Row {
    const char* name;
    DWORD heldMs;
    bool renamed;
  };
  const Row kRows[] = {{"let go during the wait", 300, true}, {"held throughout", 8000, false}};
  for (const Row& row : kRows) {
    WindowsHost host;
    HostFiles& files = host.files();
    host.writeFile("TOP-IBBS.DAT", "old");
    host.writeFile(".qrb-scratch", "new");
    HANDLE game = CreateFileW(longPath("TOP-IBBS.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE) << row.name;
    std::thread letGo([&] {
      Sleep(row.heldMs);
      CloseHandle(game);
    });
    const ULONGLONG start = GetTickCount64();
    std::string failure;
    try {
      files.rename(".qrb-scratch", "TOP-IBBS.DAT");
    } catch (const Failure& thrown) {
      failure = thrown.what();
    }
    const ULONGLONG waited = GetTickCount64() - start;
    letGo.join();
    if (row.renamed) {
      EXPECT_EQ(failure, "") << row.name;
      EXPECT_EQ(host.readFile("TOP-IBBS.DAT"), "new") << row.name;
      EXPECT_FALSE(files.exists(".qrb-scratch")) << row.name;
    } else {
      EXPECT_NE(failure.find("TOP-IBBS.DAT is held open by another program"), std::string::npos) << failure;
      EXPECT_GE(waited, 4000u) << row.name;
      EXPECT_EQ(host.readFile("TOP-IBBS.DAT"), "old") << row.name;
      EXPECT_EQ(host.readFile(".qrb-scratch"), "new") << row.name;
    }
  }
}

// The program's opens share reading, writing and deleting: the mailer reads and the
// tosser deletes a file a run has open, and a run still reads a file that another
// program holds without sharing writes, but never writes it.
TEST(WindowsHostFilesTest, ShareModesAgainstASecondOpen) {
  WindowsHost host;
  HostFiles& files = host.files();
  host.writeFile("OUT.PKT", "packet");
  const HostFiles::Handle mine = files.open("OUT.PKT", Open::ReadWriteOrNew).handle;
  HANDLE mailer = CreateFileW(longPath("OUT.PKT").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(mailer, INVALID_HANDLE_VALUE) << windowsMessage(GetLastError());
  if (mailer != INVALID_HANDLE_VALUE) CloseHandle(mailer);
  EXPECT_TRUE(DeleteFileW(longPath("OUT.PKT").c_str())) << windowsMessage(GetLastError());
  files.close(mine);

  host.writeFile("TOP-IBBS.DAT", "shown");
  HANDLE game = CreateFileW(longPath("TOP-IBBS.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  const HostFiles::Opened read = files.open("TOP-IBBS.DAT", Open::ReadExisting);
  EXPECT_EQ(read.outcome, Outcome::Done) << read.reason;
  if (read.outcome == Outcome::Done) {
    EXPECT_EQ(files.read(read.handle, 0, 5), "shown");
    files.close(read.handle);
  }
  for (Open how : {Open::ReadWriteExisting, Open::ReadWriteOrNew, Open::ReadWriteOrNewNoFollow}) {
    const HostFiles::Opened write = files.open("TOP-IBBS.DAT", how);
    EXPECT_EQ(write.outcome, Outcome::Busy) << static_cast<int>(how) << ": " << write.reason;
    if (write.outcome == Outcome::Done) files.close(write.handle);
  }
  CloseHandle(game);
}

// The lock against another process (lock_holder_child): Busy while it holds the lock,
// on the lock file or on the file itself, Done once it ends; meanwhile the file's own
// bytes are read and written as ever, since the lock covers a byte far past them.
TEST(WindowsHostFilesTest, ALockHeldByAnotherProcessIsBusyAndLeavesTheBytesFree) {
  wchar_t own[MAX_PATH];
  const std::wstring self(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
  const std::wstring child = self.substr(0, self.find_last_of(L'\\') + 1) + L"lock_holder_child.exe";
  for (const char* where : {"beside", "own"}) {
    WindowsHost host;
    HostFiles& files = host.files();
    host.writeFile("QRB-IBBS.DAT", "league");
    std::wstring command = L"lock_holder_child QRB-IBBS.DAT " + wideText(where);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                               &started))
        << windowsMessage(GetLastError());
    for (int i = 0; i < 1000 && !files.exists("QRB-IBBS.DAT.held"); ++i) Sleep(10);
    EXPECT_TRUE(files.exists("QRB-IBBS.DAT.held")) << where;
    const HostFiles::Handle mine = files.open("QRB-IBBS.DAT", Open::ReadWriteOrNew).handle;
    EXPECT_EQ(files.lock(mine, false, std::string(where) == "beside").outcome, Outcome::Busy) << where;
    EXPECT_EQ(files.read(mine, 0, 6), "league") << where;
    files.write(mine, 6, "!");
    host.writeFile("QRB-IBBS.DAT.release", "");
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 30000), WAIT_OBJECT_0) << where;
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    EXPECT_EQ(status, 0u) << where;
    EXPECT_EQ(files.lock(mine, false, std::string(where) == "beside").outcome, Outcome::Done) << where;
    files.close(mine);
    EXPECT_EQ(host.readFile("QRB-IBBS.DAT"), "league!") << where;
  }
}

// Names are UTF-8 inside the program and UTF-16 on the host: a file made by its UTF-8
// name is the one Windows knows by the same characters, and is listed by them.
TEST(WindowsHostFilesTest, NamesAreUtf16OnTheHost) {
  WindowsHost host;
  HostFiles& files = host.files();
  const std::string name = "Gr\xC3\xBC\xC3\x9F" "e-\xCE\xA9-\xE2\x82\xAC.txt";  // "Grüße-Ω-€.txt"
  const HostFiles::Opened made = files.open(name, Open::New);
  ASSERT_EQ(made.outcome, Outcome::Done) << made.reason;
  files.write(made.handle, 0, "x");
  files.close(made.handle);
  const DWORD attributes = GetFileAttributesW(L"Gr\u00FC\u00DFe-\u03A9-\u20AC.txt");
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "not found by its UTF-16 name";
  EXPECT_EQ(folderNames(files), std::vector<std::string>{name});
  EXPECT_TRUE(files.exists(name));
  EXPECT_EQ(host.readFile(name), "x");
  EXPECT_THROW(files.open("bad-\xFF-utf8", Open::New), Failure);
}

// A path longer than the 260 characters of the old Windows rule works as any other.
TEST(WindowsHostFilesTest, ALongPathWorksAsAnyOther) {
  WindowsHost host;
  HostFiles& files = host.files();
  std::string folder = ".";
  const std::string name(50, 'd');
  for (int depth = 0; depth < 7; ++depth) {
    ASSERT_EQ(files.makeFolderIn(folder, name).outcome, Outcome::Done) << folder;
    folder += "/" + name;
  }
  const std::string path = folder + "/QRB-IBBS.DAT";
  ASSERT_GT(files.absolutePath(path).size(), 360u);
  const HostFiles::Opened made = files.open(path, Open::New);
  ASSERT_EQ(made.outcome, Outcome::Done) << made.reason;
  files.write(made.handle, 0, "deep");
  files.close(made.handle);
  files.syncData({path});
  files.syncNames(folder);
  files.rename(path, folder + "/QRB-IBBS.OLD");
  const std::optional<std::vector<DirEntry>> listed = files.list(folder);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().name, "QRB-IBBS.OLD");
  EXPECT_EQ(listed->front().size, 4);
  files.remove(folder + "/QRB-IBBS.OLD");
  EXPECT_FALSE(files.exists(folder + "/QRB-IBBS.OLD"));
}

// Drive letters and "\" are the host's own: a full path keeps its drive, a path from the
// root is on the current drive, and a DOS path of the board's folder names the same file.
TEST(WindowsHostFilesTest, AbsolutePathsHaveADriveAndDosPathsAreNative) {
  WindowsHost host;
  HostFiles& files = host.files();
  const std::string here = files.absolutePath(".");
  ASSERT_GE(here.size(), 3u);
  EXPECT_EQ(here[1], ':');
  EXPECT_EQ(here[2], '/');
  EXPECT_EQ(files.absolutePath(""), here);
  EXPECT_EQ(files.absolutePath("in/p"), here + "/in/p");
  EXPECT_EQ(files.absolutePath("C:/elsewhere/q"), "C:/elsewhere/q");
  EXPECT_EQ(files.absolutePath("C:\\elsewhere\\q"), "C:/elsewhere/q");
  EXPECT_EQ(files.absolutePath("/elsewhere/q"), here.substr(0, 2) + "/elsewhere/q");
  EXPECT_FALSE(files.otherOwnerWhenRoot("."));

  host.writeFile("NETMAIL/12.MSG", "message");
  WindowsFileSystem board;
  std::string dos = here + "/netmail/12.msg";
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  const FileSystem::Handle file = board.open(dos, Access::Shared);
  EXPECT_EQ(board.read(file, 0, 7), "message");
  board.close(file);
}

}  // namespace
}  // namespace qrb::test
