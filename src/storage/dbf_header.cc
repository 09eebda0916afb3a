/*
 * Converts the dBase III header and field descriptors between their on-disk bytes and in-memory
 * form. DbfHeader::encode and decode handle the fixed 32 bytes, with multi-byte numbers stored
 * little-endian. A new table's structure goes through validateStructure, then layoutFields, then
 * encodeHeaderBlock with headerLength already set from the field count. When a table is opened,
 * decodeFieldDescriptors rebuilds the same layouts from the bytes after the header.
 */
#include "storage/dbf_header.h"

#include <cctype>
#include <cstring>
#include <set>

#include "storage/codepage.h"

namespace storage {

namespace {
// Stores v least significant byte first: 0x1234 becomes p[0]=0x34, p[1]=0x12. put32 is two of
// these, low half first.
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Reassembles little-endian values; p[1] is promoted to int before the shift, so its bits are
// kept.
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | (static_cast<std::uint32_t>(get16(p + 2)) << 16); }
}  // namespace

std::array<std::uint8_t, kDbfHeaderSize> DbfHeader::encode() const {
  std::array<std::uint8_t, kDbfHeaderSize> b{};
  b[0] = version;
  b[1] = updateYear;
  b[2] = updateMonth;
  b[3] = updateDay;
  put32(&b[4], recordCount);
  put16(&b[8], headerLength);
  put16(&b[10], recordLength);
  // The reserved bytes go out exactly as held, so a language driver mark read by decode is written
  // back unchanged.
  std::memcpy(&b[12], reserved.data(), reserved.size());
  return b;
}

DbfHeader DbfHeader::decode(const std::uint8_t* b) {
  DbfHeader h;
  h.version = b[0];
  h.updateYear = b[1];
  h.updateMonth = b[2];
  h.updateDay = b[3];
  h.recordCount = get32(&b[4]);
  h.headerLength = get16(&b[8]);
  h.recordLength = get16(&b[10]);
  std::memcpy(h.reserved.data(), &b[12], h.reserved.size());
  return h;
}

std::string validateStructure(const Structure& structure) {
  if (structure.empty()) return "structure has no fields";
  if (structure.size() > 1023) return "too many fields";
  std::set<std::string> names;
  // Starts at 1 for the deleted flag byte. Even 1023 fields of 65535 bytes stay far inside long
  // before the final check.
  long total = 1;
  for (const auto& f : structure) {
    if (f.name.empty() || f.name.size() > 10) return "field name '" + f.name + "' must have 1 to 10 characters";
    for (char c : f.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
        return "field name '" + f.name + "' has an invalid character";
    // Names are compared in upper case, so "name" and "NAME" count as the same field, as they will
    // once layoutFields stores them upper-cased.
    if (!names.insert(cp852::upper(f.name)).second) return "field name '" + f.name + "' appears twice";
    switch (f.type) {
      case 'C':
        // C lengths above 255 are possible because the descriptor spreads the length over the
        // decimals byte too.
        if (f.length < 1 || f.length > 65535) return "field " + f.name + ": character length must be 1 to 65535";
        break;
      case 'N':
        if (f.length < 1 || f.length > 19) return "field " + f.name + ": numeric length must be 1 to 19";
        // Decimals must leave room for a digit and the point: length 5 allows at most 3 decimals,
        // as in "1.234".
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
          return "field " + f.name + ": decimals do not fit the length";
        break;
      case 'D':
        if (f.length != 8) return "field " + f.name + ": date length must be 8";
        break;
      case 'L':
        if (f.length != 1) return "field " + f.name + ": logical length must be 1";
        break;
      case 'M':
        if (f.length != 10) return "field " + f.name + ": memo length must be 10";
        break;
      default:
        return "field " + f.name + ": unknown type '" + std::string(1, f.type) + "'";
    }
    total += f.length;
  }
  // For example, two C fields of 40000 give 80001 and are refused.
  if (total > 65535) return "record length exceeds 65535 bytes";
  return {};
}

std::vector<FieldLayout> layoutFields(const Structure& structure, int* recordLength) {
  std::vector<FieldLayout> fields;
  int offset = 1;
  for (const auto& f : structure) {
    FieldLayout l;
    static_cast<FieldSpec&>(l) = f;
    l.name = cp852::upper(f.name);
    // Only N keeps decimals; for C the descriptor's decimals byte carries the high byte of the
    // length instead.
    if (l.type != 'N') l.decimals = 0;
    l.offset = offset;
    offset += f.length;
    fields.push_back(l);
  }
  // The length includes the deleted flag: fields of 10 and 8 get offsets 1 and 11, and the record
  // length is 19.
  if (recordLength) *recordLength = offset;
  return fields;
}

std::vector<std::uint8_t> encodeHeaderBlock(const DbfHeader& header, const std::vector<FieldLayout>& fields) {
  // Sized by headerLength, which must equal 32+32*fields+1. Zero fill pads the names and reserved
  // bytes.
  std::vector<std::uint8_t> block(header.headerLength, 0);
  auto h = header.encode();
  std::memcpy(block.data(), h.data(), h.size());
  std::size_t pos = kDbfHeaderSize;
  for (const auto& f : fields) {
    std::uint8_t* d = &block[pos];
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = static_cast<std::uint8_t>(f.type);
    if (f.type == 'C') {
      // A C length of 300 is stored as 0x2C in byte 16 and 0x01 in byte 17.
      d[16] = static_cast<std::uint8_t>(f.length & 0xFF);
      d[17] = static_cast<std::uint8_t>((f.length >> 8) & 0xFF);
    } else {
      d[16] = static_cast<std::uint8_t>(f.length);
      d[17] = static_cast<std::uint8_t>(f.decimals);
    }
    pos += kDbfFieldDescriptorSize;
  }
  // This is the last byte of a correctly sized block, at 32+32*fields.
  block[pos] = kDbfFieldTerminator;
  return block;
}

std::string decodeFieldDescriptors(const std::uint8_t* bytes, std::size_t size, std::vector<FieldLayout>* fields) {
  fields->clear();
  int offset = 1;
  std::size_t pos = 0;
  while (true) {
    if (pos >= size) {
      if (fields->empty()) return "header has no field descriptors";
      return {};  // header length reached without a terminator: accept what is there
    }
    if (bytes[pos] == kDbfFieldTerminator) break;
    // Tested after the terminator check, so a terminator in the final byte is accepted even though
    // no descriptor would fit there.
    if (pos + kDbfFieldDescriptorSize > size) return "field descriptor cut short by the header length";
    const std::uint8_t* d = bytes + pos;
    FieldLayout f;
    std::size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
    f.name = cp852::upper(std::string(reinterpret_cast<const char*>(d), nameLen));
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    char type = static_cast<char>(std::toupper(d[11]));
    if (type == 'F') type = 'N';  // same text layout as N
    f.type = type;
    if (type == 'C') {
      f.length = d[16] | (d[17] << 8);
      f.decimals = 0;
    } else {
      f.length = d[16];
      f.decimals = d[17];
    }
    if (f.name.empty()) return "field " + std::to_string(fields->size() + 1) + " has no name";
    switch (type) {
      case 'C':
      case 'N':
      case 'D':
      case 'L':
      case 'M':
        break;
      default:
        return "field " + f.name + " has unknown type '" + std::string(1, static_cast<char>(d[11])) + "'";
    }
    if (f.length == 0) return "field " + f.name + " has length 0";
    if (type == 'D' && f.length != 8) return "date field " + f.name + " has length " + std::to_string(f.length);
    // Memo fields are read and written as 10 characters of block number.
    if (type == 'M' && f.length != 10) return "memo field " + f.name + " has length " + std::to_string(f.length);
    // Decimals that leave no integer digit are dropped rather than rejected: length 4 with 4
    // decimals reads as 0 decimals.
    if (type == 'N' && f.decimals >= f.length) f.decimals = 0;
    f.offset = offset;
    offset += f.length;
    fields->push_back(f);
    pos += kDbfFieldDescriptorSize;
  }
  // Reached when the terminator is the very first byte.
  if (fields->empty()) return "header has no field descriptors";
  return {};
}

}  // namespace storage
