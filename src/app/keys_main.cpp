// qrb-keys: the board's signing key pair, the keys it trusts and its policy.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/native_file_system.h"
#include "platform/process.h"
#include "sign/run_keys.h"

int main(int argc, char** argv) {
  qrb::prepareProcess();
  qrb::keepOutputBytes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    std::unique_ptr<qrb::FileSystem> files = qrb::nativeFileSystem();
    return qrb::runKeys(arguments, *files, qrb::buildScheme(), std::cout, std::cerr);
  } catch (const qrb::Failure& failure) {
    std::cerr << "qrb-keys: " << failure.what() << "\n";
    return qrb::kKeysFailed;
  }
}
