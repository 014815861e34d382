// The terminal's character set on a POSIX host: the codeset of the locale.
#include <langinfo.h>

#include <clocale>
#include <string>

#include "platform/charset.h"

namespace qrb {

Charset hostCharset() {
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* name = nl_langinfo(CODESET);
    if (name != nullptr) codeset = name;
  }
  // Upper-casing and the other text rules of the program are those of the C locale.
  std::setlocale(LC_CTYPE, "C");
  return charsetOfCodeset(codeset);
}

}  // namespace qrb
