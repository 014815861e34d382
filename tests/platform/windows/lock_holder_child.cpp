// Another program that holds a run's lock, for the lock tests: lock_holder_child PATH
// beside|own opens PATH through the Windows host, takes its lock (on the lock file beside
// it or on the file itself), makes PATH.held, and keeps the lock until PATH.release
// appears (20 seconds at most). Exit status 0 when it held the lock, 1 otherwise.
#include <windows.h>

#include <string>

#include "platform/windows/windows_host_files.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string path = argv[1];
  const bool beside = std::string(argv[2]) == "beside";
  qrb::WindowsHostFiles files;
  const qrb::HostFiles::Opened file = files.open(path, qrb::HostFiles::Open::ReadWriteOrNew);
  if (file.outcome != qrb::HostFiles::Outcome::Done) return 1;
  if (files.lock(file.handle, false, beside).outcome != qrb::HostFiles::Outcome::Done) return 1;
  const qrb::HostFiles::Opened held = files.open(path + ".held", qrb::HostFiles::Open::New);
  if (held.outcome != qrb::HostFiles::Outcome::Done) return 1;
  files.close(held.handle);
  for (int i = 0; i < 2000 && !files.exists(path + ".release"); ++i) Sleep(10);
  files.close(file.handle);
  return 0;
}
