// The keyed transformation that protects stored passwords and the records
// carrying priorities, and the two texts built with it: the stored form of
// a password and a record signature.
//
// It guards against hand edits of the tables (a priority raised in a table
// editor, a password copied from one record to another); it is not
// encryption: anyone holding this code can reverse it.
//
// The transformation is a stream: output byte i = input byte i XOR key byte
// (i mod key length) XOR the high byte of a 16-bit generator advanced once
// per byte. The generator starts at 0xAAAA, is seeded with
//   state ^= (key[0] << 8 | key[1]) + key length     (mod 2^16)
// and steps with the linear congruence
//   state = state * 25173 + 13849                    (mod 2^16)
// before each byte. The stream does not depend on the text, so applying the
// transformation twice gives the text back. Tables written with it can only
// be read with these exact constants: they are part of the stored format.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The key of every stored password and signature (five letters and a blank).
inline constexpr std::string_view kPasswordKey = "TAOGY ";
// Stored passwords and signatures are six bytes.
inline constexpr std::size_t kPasswordLength = 6;

// The keyed transformation. An empty key leaves only the generator's bytes.
std::string transformText(std::string_view text, std::string_view key = kPasswordKey);

// What a table stores for a typed password (code page 852): upper-cased,
// padded with blanks (or cut) to six characters, transformed.
std::string storedPassword(std::string_view typed);

// Whether a stored password field means "no password": empty or blank, or
// the stored form of six blanks.
bool isUnsetPassword(std::string_view stored);

// A record's signature: the transformation of the code padded (or cut) to
// four characters followed by the priority right-aligned in two.
std::string recordSignature(std::string_view code, int priority);

}  // namespace console
