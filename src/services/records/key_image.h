// Key images: the bytes that a key stores for a record, built so that
// comparing two images byte by byte (memcmp, shorter first on a tie) gives
// the key's order. The image of a key is its components in order:
//
//   TYPE   SIZE             IMAGE
//   Text   width x elems    the bytes as stored, folded to capitals when
//                           the key folds case (blank padding kept)
//   Byte   1                the byte
//   Short  2                big-endian, sign bit flipped
//   Long   4                big-endian, sign bit flipped
//
// so that -1 sorts before 0 and 0 before 1. Every image of a key has the
// same length, the key's length.
#pragma once

#include <string>
#include <string_view>

#include "services/records/layout.h"

namespace quarv::records {

// The capital of a code page 437 byte (the text functions' own capitals).
unsigned char foldByte(unsigned char c);

// Bytes of one key's image.
int keyLength(const FileLayout& layout, const KeyDef& key);

// The image of key in the record bytes. Appends to out after clearing it.
void keyImage(const FileLayout& layout, const KeyDef& key, const unsigned char* record,
              std::string& out);

// True when every component of the key is blank (text of blanks or zero
// bytes) or zero (numbers): such a record has no entry in a key that
// leaves blank entries out.
bool keyIsBlank(const FileLayout& layout, const KeyDef& key, const unsigned char* record);

// The key's definition as text, stored in the file to tell whether the
// keys were built from the same definition as the program's.
std::string keyDefinition(const FileLayout& layout, const KeyDef& key, bool covering);

// Blank (how 0), highest (how > 0) or lowest (how < 0) values in every
// field of the record; the memo gets blanks, 0xFF bytes or zero bytes.
void clearRecord(const FileLayout& layout, unsigned char* record, char* memo, int how);

}  // namespace quarv::records
