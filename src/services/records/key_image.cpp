/*
 * Turns record bytes into key images that sort bytewise, describes key definitions as text, and
 * fills records with blank, highest or lowest values. All of it is driven by the layout's tables,
 * so the record buffer must cover every field they name. Image, length, blank test and definition
 * walk a key's components in the same order, while clearRecord walks every field of the record.
 */
#include "services/records/key_image.h"

#include <array>
#include <cstring>

#include "services/values/text.h"

namespace quarv::records {
namespace {

const std::array<unsigned char, 256>& foldTable() {
  // Calls upper() once for each of the 256 byte values, on first use, so that folding a key costs
  // one lookup per byte instead of a string.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string one(1, static_cast<char>(c));
      t[c] = static_cast<unsigned char>(upper(one)[0]);
    }
    return t;
  }();
  return table;
}

// Stored little-endian, imaged big-endian with the sign bit flipped.
void appendSigned(std::string& out, const unsigned char* p, int size) {
  // The top byte comes out first and alone carries the sign. A Short of -1, stored FF FF, becomes
  // 7F FF; 0 becomes 80 00 and 1, stored 01 00, becomes 80 01.
  for (int i = size - 1; i >= 0; --i) {
    unsigned char b = p[i];
    if (i == size - 1) b ^= 0x80;
    out.push_back(static_cast<char>(b));
  }
}

}  // namespace

unsigned char foldByte(unsigned char c) { return foldTable()[c]; }

int keyLength(const FileLayout& layout, const KeyDef& key) {
  int n = 0;
  // Each array element counts: width 4 with 3 elements adds 12 bytes.
  for (int i : key.components) n += layout.fields[i].width * layout.fields[i].elements;
  return n;
}

void keyImage(const FileLayout& layout, const KeyDef& key, const unsigned char* record,
              std::string& out) {
  out.clear();
  const auto& fold = foldTable();
  for (int i : key.components) {
    const FieldDef& f = layout.fields[i];
    for (int e = 0; e < f.elements; ++e) {
      // Elements lie back to back: with offset 10 and width 2, element 3 starts at byte 16.
      const unsigned char* p = record + f.offset + e * f.width;
      switch (f.type) {
        case FieldType::Text:
          if (key.foldCase) {
            for (int j = 0; j < f.width; ++j) out.push_back(static_cast<char>(fold[p[j]]));
          } else {
            out.append(reinterpret_cast<const char*>(p), f.width);
          }
          break;
        case FieldType::Byte:
          // No sign flip, since a Byte sorts as 0 to 255. One byte is written whatever the width
          // says, so a Byte field must have width 1 for the image to match keyLength.
          out.push_back(static_cast<char>(p[0]));
          break;
        case FieldType::Short:
        case FieldType::Long:
          appendSigned(out, p, f.width);
          break;
      }
    }
  }
}

bool keyIsBlank(const FileLayout& layout, const KeyDef& key, const unsigned char* record) {
  for (int i : key.components) {
    const FieldDef& f = layout.fields[i];
    const unsigned char* p = record + f.offset;
    for (int j = 0; j < f.width * f.elements; ++j) {
      // Blanks and zero bytes may be mixed in a text, but a blank (0x20) inside a number counts as
      // a value. One such byte in any component gives the record an entry.
      if (f.type == FieldType::Text ? (p[j] != ' ' && p[j] != 0) : p[j] != 0) return false;
    }
  }
  return true;
}

std::string keyDefinition(const FileLayout& layout, const KeyDef& key, bool covering) {
  // Image format 1; a change of the image encoding changes this text, so
  // that files built with an older encoding are rebuilt.
  std::string s = "image 1";
  // A unique, folding key without blank entries over a 20-byte text at offset 4, not covering,
  // reads "image 1 unique fold noblank narrow text@4:20x1".
  s += key.unique ? " unique" : " duplicates";
  s += key.foldCase ? " fold" : " exact";
  s += key.excludeBlank ? " noblank" : " all";
  s += covering ? " covering" : " narrow";
  for (int i : key.components) {
    const FieldDef& f = layout.fields[i];
    // Indexed by the enum's value, so the order here must stay that of FieldType.
    static constexpr const char* kTypes[] = {"text", "byte", "short", "long"};
    s += " ";
    s += kTypes[static_cast<int>(f.type)];
    s += "@" + std::to_string(f.offset) + ":" + std::to_string(f.width) + "x" +
         std::to_string(f.elements);
  }
  return s;
}

void clearRecord(const FileLayout& layout, unsigned char* record, char* memo, int how) {
  for (const FieldDef& f : layout.fields) {
    for (int e = 0; e < f.elements; ++e) {
      unsigned char* p = record + f.offset + e * f.width;
      if (f.type == FieldType::Text) {
        std::memset(p, how == 0 ? ' ' : how > 0 ? 0xFF : 0x00, f.width);
      } else if (f.type == FieldType::Byte) {
        p[0] = how > 0 ? 0xFF : 0x00;
      } else {
        // Little-endian: highest is 0x7F..FF (top byte last), lowest 0x80..00.
        std::memset(p, how > 0 ? 0xFF : 0x00, f.width);
        // For a Short the highest is FF 7F in the record (32767) and the lowest 00 80 (-32768);
        // appendSigned turns them into FF FF and 00 00, the two ends of the image range.
        if (how > 0) p[f.width - 1] = 0x7F;
        if (how < 0) p[f.width - 1] = 0x80;
      }
    }
  }
  // A null memo is allowed, and a layout without a memo has size 0, so the pointer is then left
  // alone.
  if (memo != nullptr && layout.memoSize() > 0) {
    std::memset(memo, how == 0 ? ' ' : how > 0 ? 0xFF : 0x00, layout.memoSize());
  }
}

}  // namespace quarv::records
