// WorkingConfig: the values the configuration editor works on, and what each letter edits.
#pragma once

#include <array>
#include <string>

#include "records/config_record.h"

namespace qrb {

struct RunState;

// One text value of the editor: its menu letter and label, its field of the record, and
// how it is asked for.
struct ConfigText {
  char letter;
  const char* label;
  ConfigField field;
  const char* defaultValue;
  const char* prompt;
  int inputColumn;  // where the "? " of the entry begins, on row 22
  bool upperCase;   // folders are stored upper-cased
};

inline constexpr int kConfigTextCount = 10;
extern const std::array<ConfigText, kConfigTextCount> kConfigTexts;

// The labels of the two flags.
inline constexpr const char* kAttachLabel = " Attach Flag [Toggle]: ";
inline constexpr const char* kCoordinatorLabel = " Co Ordinator [Toggle]: ";

struct WorkingConfig {
  // The texts in the order of kConfigTexts, of any length while editing.
  std::array<std::string, kConfigTextCount> texts;
  unsigned char attachFlag = 0;
  unsigned char coordinatorFlag = 0;
  // The record as last read (all zero when the file held none): saving writes its
  // reserved byte back, and its address numbers stand for parts a split does not assign.
  ConfigRecord stored;
};

// The index in kConfigTexts of a letter's text, or -1 when the letter is not a text.
int configTextIndex(char letter);

// Reads record 1 of QRB-IBBS.CFG (creating an empty file when it is missing); a file
// shorter than 2 bytes gives the defaults. Texts keep their trailing blanks.
WorkingConfig loadWorkingConfig(RunState& state);

}  // namespace qrb
