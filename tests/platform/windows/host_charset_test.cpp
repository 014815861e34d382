#include "platform/charset.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/console_handles.h"

namespace qrb::test {
namespace {

// As on Linux the locale chooses, on Windows the console's output code page does.
TEST(WindowsHostCharsetTest, TheConsolesOutputCodePageChoosesTheSet) {
  const int fd = consoleStream("CONOUT$");
  QRB_NEEDS_CONSOLE(fd);
  const UINT before = GetConsoleOutputCP();
  struct Case {
    UINT codePage;
    Charset set;
  } cases[] = {{437, Charset::Cp437}, {65001, Charset::Utf8}, {850, Charset::Ascii}, {1252, Charset::Ascii}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetConsoleOutputCP(c.codePage)) << c.codePage;
    EXPECT_EQ(hostCharset(), c.set) << c.codePage;
  }
  SetConsoleOutputCP(before);
  _close(fd);
}

}  // namespace
}  // namespace qrb::test
