#include "platform/secret_file.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/failure.h"
#include "platform/native_file_system.h"
#include "test_folder.h"

namespace qrb::test {
namespace {

// Makes `name` with the access list that the SDDL text gives it.
void makeWithAccessList(const std::string& name, const wchar_t* sddl, const std::string& bytes) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  HANDLE file = CreateFileW(longPath(name).c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  LocalFree(descriptor);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  DWORD wrote = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
}

std::string failureOf(FileSystem& files, const std::string& name) {
  try {
    readSecretFile(files, name, 100);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "";
}

// The board's key on Windows: made once, with an access list of its account alone, and
// read back; a file that every account may read, or a device's name, is refused before
// a byte is used.
TEST(WindowsSecretFileTest, AKeyIsTheAccountsAloneOrRefused) {
  WindowsTestFolder folder;
  std::unique_ptr<FileSystem> files = nativeFileSystem();
  ASSERT_TRUE(createSecretFile(*files, "QRB-SIGN.KEY", "secret"));
  EXPECT_FALSE(createSecretFile(*files, "QRB-SIGN.KEY", "other")) << "a second pair over the first";
  EXPECT_EQ(readSecretFile(*files, "QRB-SIGN.KEY", 100), std::optional<std::string>("secret"));
  EXPECT_EQ(readSecretFile(*files, "ABSENT.KEY", 100), std::nullopt);
  EXPECT_EQ(failureOf(*files, "QRB-SIGN.KEY"), "");

  // Every account (WD) may read it: refused, naming why.
  makeWithAccessList("OPEN.KEY", L"D:P(A;;FA;;;WD)", "secret");
  EXPECT_NE(failureOf(*files, "OPEN.KEY").find("other accounts may use it"), std::string::npos)
      << failureOf(*files, "OPEN.KEY");
  // (A file with no access list at all is refused the same way on Windows; wine 8 keeps
  // no such file, so it has no row here.)
  // Too long for a key.
  ASSERT_TRUE(createSecretFile(*files, "LONG.KEY", std::string(101, 'x')));
  EXPECT_NE(failureOf(*files, "LONG.KEY").find("more than a key file holds"), std::string::npos);
  // A device is never opened as the key.
  EXPECT_NE(failureOf(*files, "NUL").find("device"), std::string::npos) << failureOf(*files, "NUL");
  EXPECT_THROW(createSecretFile(*files, "CON.KEY", "secret"), Failure);
}

}  // namespace
}  // namespace qrb::test
