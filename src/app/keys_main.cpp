// qrb-keys: the board's signing key pair, the keys it trusts and its policy.
#include <iostream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/posix_file_system.h"
#include "sign/run_keys.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    qrb::PosixFileSystem files;
    return qrb::runKeys(arguments, files, qrb::buildScheme(), std::cout, std::cerr);
  } catch (const qrb::Failure& failure) {
    std::cerr << "qrb-keys: " << failure.what() << "\n";
    return qrb::kKeysFailed;
  }
}
