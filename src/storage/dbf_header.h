// The dBase III table header and field descriptors.
//
// Header (32 bytes), format constants:
//   OFFSET SIZE
//   0      1    version: 0x03 plain, 0x83 with a .dbt memo file
//   1      3    date of last update: year-1900, month, day
//   4      4    record count (deleted records included)
//   8      2    header length: 32 + 32 * fields + 1 (terminator 0x0D)
//   10     2    record length: 1 (deleted flag) + sum of field lengths
//   12     20   reserved (byte 29: language driver mark, kept as read)
// Field descriptor (32 bytes each, after the header):
//   0      11   name, upper case, zero padded
//   11     1    type letter C N D L M (F read as N)
//   12     4    reserved (field offset for some writers; ignored)
//   16     1    length (for C: low byte of the length)
//   17     1    decimals (for C: high byte of the length)
//   18     14   reserved
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace storage {

struct FieldSpec {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // C N D L M
  int length = 0;
  int decimals = 0;
};

using Structure = std::vector<FieldSpec>;

struct FieldLayout : FieldSpec {
  int offset = 0;  // inside the record, after the deleted flag
};

inline constexpr std::size_t kDbfHeaderSize = 32;
inline constexpr std::size_t kDbfFieldDescriptorSize = 32;
inline constexpr std::uint8_t kDbfFieldTerminator = 0x0D;
inline constexpr std::uint8_t kDbfEofMark = 0x1A;
inline constexpr std::uint8_t kDbfVersionPlain = 0x03;
inline constexpr std::uint8_t kDbfVersionMemo = 0x83;
inline constexpr char kRecordLive = ' ';
inline constexpr char kRecordDeleted = '*';

struct DbfHeader {
  std::uint8_t version = kDbfVersionPlain;
  std::uint8_t updateYear = 0;  // year - 1900
  std::uint8_t updateMonth = 1;
  std::uint8_t updateDay = 1;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::array<std::uint8_t, 20> reserved{};

  std::array<std::uint8_t, kDbfHeaderSize> encode() const;
  static DbfHeader decode(const std::uint8_t* bytes);
};

// Encodes a complete header block (header, descriptors, terminator) for a
// structure. REQUIRES: the structure passed validateStructure().
std::vector<std::uint8_t> encodeHeaderBlock(const DbfHeader& header, const std::vector<FieldLayout>& fields);

// Checks names, types, lengths and decimals of a structure to be created;
// returns an empty string when valid, otherwise what is wrong.
std::string validateStructure(const Structure& structure);

// Field layouts (offsets) for a structure; also the record length.
std::vector<FieldLayout> layoutFields(const Structure& structure, int* recordLength);

// Decodes descriptors from the bytes after the 32-byte header; stops at the
// terminator. Returns an error text (empty when fine).
std::string decodeFieldDescriptors(const std::uint8_t* bytes, std::size_t size, std::vector<FieldLayout>* fields);

}  // namespace storage
