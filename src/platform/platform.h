// Platform: the console, keyboard, clock, files and command interpreter of one run.
#pragma once

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace qrb {

struct Platform {
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  FileSystem& files;
  CommandInterpreter& commands;
};

}  // namespace qrb
