#include "key_image.h"

#include "services/values/text.h"

namespace quarv::adm {

std::optional<std::string> keyImage(const FileLayout& layout, const KeyDef& key,
                                    const char* record) {
  std::string image;
  bool allBlank = true;
  for (int index : key.components) {
    const FieldDef& f = layout.fields[index];
    const char* p = record + f.offset;
    std::size_t n = static_cast<std::size_t>(f.width) * f.elements;
    if (f.type == FieldType::Text) {
      std::string_view text(p, n);
      // Zero bytes count as blank, as in the record layer's keys.
      if (text.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos)
        allBlank = false;
      image += key.foldCase ? upper(text) : std::string(text);
      continue;
    }
    // Little-endian in the record; big-endian, sign flipped, in the image.
    bool zero = true;
    for (std::size_t i = n; i-- > 0;) {
      auto b = static_cast<unsigned char>(p[i]);
      if (b) zero = false;
      if (i == n - 1 && f.type != FieldType::Byte) b ^= 0x80;
      image += static_cast<char>(b);
    }
    if (!zero) allBlank = false;
  }
  if (allBlank && key.excludeBlank) return std::nullopt;
  return image;
}

}  // namespace quarv::adm
