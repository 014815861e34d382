// The terminal's character set on Windows: the console's output code page.
#include <windows.h>

#include "platform/charset.h"

namespace qrb {

// A process without a console (started detached) shows what it writes in the OEM code
// page, the one DOS programs and the console use by default.
Charset hostCharset() {
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetOEMCP();
  return charsetOfCodePage(codePage);
}

}  // namespace qrb
