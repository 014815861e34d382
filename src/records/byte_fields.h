// The fields the stored records are made of: fixed-width texts and little-endian integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qrb {

// Stores a text into a fixed-width field: padded with blanks, or cut at the width.
std::string fixedText(std::string_view text, size_t width);

// Little-endian integers as the files store them.
int32_t readInt32(std::string_view bytes, size_t offset);
void writeInt32(std::string& bytes, size_t offset, int32_t value);
int16_t readInt16(std::string_view bytes, size_t offset);
void writeInt16(std::string& bytes, size_t offset, int16_t value);
uint64_t readUint64(std::string_view bytes, size_t offset);
void writeUint64(std::string& bytes, size_t offset, uint64_t value);

}  // namespace qrb
