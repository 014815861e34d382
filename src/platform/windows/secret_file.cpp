// The board's secret files on Windows: made with an access list of the board's own
// account alone, never through a link, and read only while no other account may read them.
#include "platform/secret_file.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "platform/current_folder.h"
#include "platform/failure.h"
#include "platform/windows/host_path.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_handle.h"

namespace qrb {

namespace {

// Memory the system allocated with LocalAlloc, given back when it goes.
struct LocalMemory {
  void* memory = nullptr;
  ~LocalMemory() {
    if (memory != nullptr) ::LocalFree(memory);
  }
};

// The account this program runs as: the bytes of its SID.
std::string ownSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    throw Failure(windowsReason("look up", "the account of this program", ::GetLastError()));
  }
  OwnedHandle owned(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string user(size, '\0');
  if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
    throw Failure(windowsReason("look up", "the account of this program", ::GetLastError()));
  }
  PSID sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  return std::string(static_cast<const char*>(sid), ::GetLengthSid(sid));
}

bool sameSid(PSID sid, const std::string& bytes) {
  return ::IsValidSid(sid) && ::GetLengthSid(sid) == bytes.size() &&
         ::EqualSid(sid, const_cast<char*>(bytes.data()));
}

// Accounts that may read every file of the host in any case: the system itself and the
// administrators. An access list that lets them in tells nothing.
bool hostAccount(PSID sid) {
  return ::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// The access a secret file must not give to anyone but its account.
constexpr DWORD kReadOrWrite = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ | GENERIC_WRITE |
                               GENERIC_ALL | WRITE_DAC | WRITE_OWNER;

// Why the file behind `file` is not the account's alone, or "" when it is.
std::string whyNotOwnAlone(HANDLE file, const std::string& own) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  LocalMemory descriptor;
  const DWORD error = ::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                        &owner, nullptr, &dacl, nullptr, &descriptor.memory);
  if (error != ERROR_SUCCESS) return windowsMessage(error);
  if (owner != nullptr && !sameSid(owner, own) && !hostAccount(owner)) {
    return "it belongs to another account; the key must be the board's own";
  }
  if (dacl == nullptr) return "every account may use it (it has no access list)";
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kReadOrWrite) == 0 || sameSid(sid, own) || hostAccount(sid)) continue;
    return "other accounts may use it (its access list lets them in)";
  }
  return "";
}

}  // namespace

bool createSecretFile(FileSystem& files, std::string_view path, std::string_view bytes) {
  const std::string host = absoluteHostPath(files.hostPath(path));
  if (!deviceOrStreamName(host).empty()) throw Failure("create " + host + ": the name of a device or stream");
  // An access list of this account alone, not inherited from the folder: nobody else may
  // read the key, whatever the folder lets them do.
  const std::string own = ownSid();
  LPWSTR sidText = nullptr;
  if (!::ConvertSidToStringSidW(const_cast<char*>(own.data()), &sidText)) {
    throw Failure(windowsReason("create", host, ::GetLastError()));
  }
  LocalMemory sidMemory{sidText};
  const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sidText) + L")";
  LocalMemory descriptor;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor.memory,
                                                              nullptr)) {
    throw Failure(windowsReason("create", host, ::GetLastError()));
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.memory, FALSE};
  // CREATE_NEW fails on any entry of that name, a link included; nothing is followed.
  OwnedHandle file(::CreateFileW(longPath(host).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    throw Failure(windowsReason("create", host, error));
  }
  auto giveUp = [&](const char* operation) {
    const DWORD error = ::GetLastError();
    file.reset(INVALID_HANDLE_VALUE);
    ::DeleteFileW(longPath(host).c_str());
    throw Failure(windowsReason(operation, host, error));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) giveUp("write");
    done += written;
  }
  if (!::FlushFileBuffers(file.get())) giveUp("sync");
  return true;
}

std::optional<std::string> readSecretFile(FileSystem& files, std::string_view path, size_t limit) {
  const std::string host = absoluteHostPath(files.hostPath(path));
  if (!deviceOrStreamName(host).empty()) throw Failure("open " + host + ": the name of a device or stream");
  OwnedHandle file(::CreateFileW(longPath(host).c_str(), GENERIC_READ | READ_CONTROL, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw Failure(windowsReason("open", host, error));
  }
  switch (kindOf(file.get())) {
    case HandleKind::File:
      break;
    case HandleKind::Link:
      throw Failure("open " + host + ": a symbolic link; a key is never read through one");
    default:
      throw Failure("read " + host + ": not a regular file");
  }
  const std::string why = whyNotOwnAlone(file.get(), ownSid());
  if (!why.empty()) {
    throw Failure("read " + host + ": " + why +
                  "; take the key as lost and make a new pair, or give it an access list of the board's account "
                  "alone if nobody could have read it");
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) throw Failure(windowsReason("examine", host, ::GetLastError()));
  if (static_cast<unsigned long long>(size.QuadPart) > limit) {
    throw Failure("read " + host + ": " + std::to_string(size.QuadPart) + " bytes, more than a key file holds");
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      throw Failure(windowsReason("read", host, ::GetLastError()));
    }
    if (got == 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > limit) throw Failure("read " + host + ": it grew while being read");
  }
  return bytes;
}

}  // namespace qrb
