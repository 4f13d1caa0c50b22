// export --vcard and import --vcard: the address book and the staff
// directory as vCard 4.0 cards, one card a record, read back from the
// cards that address books and phones write (2.1, 3.0 and 4.0).
//
// Every card carries a UID made from the installation's hand-over secret,
// the file and the record pointer: the same record gets the same UID at
// every export, and no other installation gives it. An imported card with
// a UID of a record still in the file updates that record; any other card
// is added.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "data/field_access.h"
#include "formats/content_line.h"
#include "formats/cp437.h"
#include "formats/csv_values.h"
#include "formats/vcard.h"
#include "services/crypto/keyed_digest.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "support/stdio_text.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

// Where a file's fields stand on a card. An empty name: the file has no
// such field.
struct CardLayout {
  std::string_view file;
  std::string_view last, first;  // N: family name; given name
  std::string_view org, unit;    // ORG: organisation; its unit (department)
  std::string_view workTel;      // TEL;TYPE=work,voice
  std::string_view otherTel;     // TEL;TYPE=voice
  std::string_view fax;          // TEL;TYPE=work,fax
  std::string_view email;        // EMAIL;TYPE=work
  // ADR;TYPE=work by component: post office box, extended address, street,
  // locality, region, postal code, country.
  std::array<std::string_view, 7> adr;
  // Fields that no standard property holds, each in a property of ours.
  std::vector<std::pair<std::string_view, std::string_view>> extras;
};

const CardLayout kCardLayouts[] = {
    {.file = "ADDRESS",
     .last = "ADD:LAST",
     .first = "ADD:FIRST",
     .org = "ADD:COMPANY",
     .workTel = "ADD:PHONE",
     .otherTel = "ADD:PHONE2",
     .fax = "ADD:FAX",
     .email = "ADD:EMAIL",
     .adr = {"", "ADD:ADDRESS2", "ADD:ADDRESS1", "ADD:CITY", "ADD:STATE", "ADD:ZIPCODE",
             "ADD:COUNTRY"},
     .extras = {{"X-QUARVIN-EXT", "ADD:EXT"}, {"X-QUARVIN-COMMENT", "ADD:COMMENT"}}},
    {.file = "DIRECT",
     .last = "DIR:LASTNAME",
     .first = "DIR:FIRSTNAM",
     .unit = "DIR:ORGCODE",
     .workTel = "DIR:EXT",
     .otherTel = "DIR:ALTEXT",
     .extras = {{"X-QUARVIN-LOCATION", "DIR:LOCCODE"},
                {"X-QUARVIN-STATUS", "DIR:EMPSTAT"},
                {"X-QUARVIN-MARK", "DIR:COMMENT"}}},
};

const CardLayout& cardLayoutOf(const FileLayout& layout) {
  for (const CardLayout& c : kCardLayouts)
    if (c.file == layout.name) return c;
  throw ToolError(std::string(layout.name) + " has no vCard form; ADDRESS and DIRECT have.");
}

// The key of that name, -1 for none (record order).
int keyNamed(const FileLayout& layout, const std::string& keyName) {
  if (keyName.empty()) return -1;
  int key = findKey(layout, keyName);
  if (key < 0) throw ToolError(std::string(layout.name) + " has no key " + keyName + ".");
  return key;
}

// Texts from a card shown on a terminal: control characters as escapes.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Properties that say something about the card itself, taken without a field.
bool aboutTheCard(std::string_view name) {
  return name == "UID" || name == "FN" || name == "PRODID" || name == "REV" || name == "KIND";
}

std::string uidOf(const FileLayout& layout, long pointer) {
  Digest d = keyedDigest(settings().handoverSecret, "vCard UID",
                         std::string(layout.name) + ":" + std::to_string(pointer));
  d[6] = std::uint8_t((d[6] & 0x0F) | 0x40);  // shaped as a random UUID
  d[8] = std::uint8_t((d[8] & 0x3F) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string out = "urn:uuid:";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[d[i] >> 4];
    out += kHex[d[i] & 15];
  }
  return out;
}

// ---- export ----

class CardWriter {
 public:
  CardWriter(const FileLayout& layout, const DataFile& f) : layout_(layout), f_(f) {}

  std::string field(std::string_view name) const {
    if (name.empty()) return {};
    auto col = findColumn(layout_, name);
    return toUtf8(readColumn(layout_, f_.record, f_.memo, *col));
  }
  std::string escaped(std::string_view name) const { return escapeText(field(name)); }

 private:
  const FileLayout& layout_;
  const DataFile& f_;
};

std::string cardOf(const CardLayout& c, const FileLayout& layout, const DataFile& f, long pointer) {
  CardWriter w(layout, f);
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  card += vcardLine("UID", "", uidOf(layout, pointer));
  std::string first = w.field(c.first), last = w.field(c.last);
  std::string fn = first.empty() || last.empty() ? first + last : first + " " + last;
  if (fn.empty()) fn = w.field(c.org).empty() ? w.field(c.unit) : w.field(c.org);
  card += vcardLine("FN", "", escapeText(fn));
  card += vcardLine("N", "", escapeText(last) + ";" + escapeText(first) + ";;;");
  if (!w.field(c.org).empty() || !w.field(c.unit).empty())
    card += vcardLine(
        "ORG", "", c.unit.empty() ? w.escaped(c.org) : w.escaped(c.org) + ';' + w.escaped(c.unit));
  auto put = [&](std::string_view property, std::string_view params, std::string_view fieldName) {
    if (!fieldName.empty() && !w.field(fieldName).empty())
      card += vcardLine(property, params, w.escaped(fieldName));
  };
  put("TEL", ";TYPE=work,voice", c.workTel);
  put("TEL", ";TYPE=voice", c.otherTel);
  put("TEL", ";TYPE=work,fax", c.fax);
  put("EMAIL", ";TYPE=work", c.email);
  std::string adr;
  bool anyAdr = false;
  for (std::size_t i = 0; i < c.adr.size(); ++i) {
    if (i) adr += ';';
    adr += w.escaped(c.adr[i]);
    anyAdr = anyAdr || !w.field(c.adr[i]).empty();
  }
  if (anyAdr) card += vcardLine("ADR", ";TYPE=work", adr);
  for (auto& [property, fieldName] : c.extras) put(property, "", fieldName);
  if (f.memo) {
    std::string note = csvValue(layout, f.record, f.memo, *findColumn(layout, layout.memoName));
    if (!note.empty()) card += vcardLine("NOTE", "", escapeText(note));
  }
  return card + "END:VCARD\r\n";
}

// ---- import ----

// What one card gives: the record image and what was said about it.
struct CardRecord {
  int number = 0;
  std::string uid;
  std::string image;  // record bytes, then the memo
};

class CardReader {
 public:
  CardReader(const FileLayout& layout, DataFile& f, const Vcard& card, bool truncate,
             std::vector<std::string>& notes, std::vector<std::string>& faults)
      : layout_(layout), f_(f), card_(card), truncate_(truncate), notes_(notes), faults_(faults) {}

  std::string where(const VcardProperty& p) const {
    return "card " + std::to_string(card_.number) + " (line " + std::to_string(p.line) +
           "): " + p.name;
  }
  void noField(const VcardProperty& p, std::string_view what = "") {
    notes_.push_back(where(p) + (what.empty() ? "" : " " + std::string(what)) + " has no field");
  }

  // The text into the field, in the code page, cut or refused when long.
  void set(std::string_view fieldName, std::string utf8, const VcardProperty& p) {
    if (fieldName.empty() || utf8.empty()) return;
    for (char& ch : utf8)  // a field holds one line
      if (ch == '\n' || ch == '\r') ch = ' ';
    std::string bad;
    auto cp = toCp437(utf8, &bad);
    if (!cp) {
      faults_.push_back(where(p) + " holds " + bad + ", which the program's characters lack");
      return;
    }
    auto col = findColumn(layout_, fieldName);
    int width = layout_.fields[std::size_t(col->field)].width;
    if (int(cp->size()) > width) {
      if (!truncate_) {
        faults_.push_back(where(p) + " is longer than the " + std::to_string(width) +
                          " characters of " + std::string(fieldName) + " (--truncate cuts it)");
        return;
      }
      notes_.push_back(where(p) + " cut to " + std::to_string(width) + " characters for " +
                       std::string(fieldName));
      cp->resize(std::size_t(width));
    }
    std::string problem = writeColumn(layout_, f_.record, f_.memo, *col, *cp);
    if (!problem.empty()) faults_.push_back(where(p) + ": " + problem);
  }

  void setMemo(const std::string& utf8, const VcardProperty& p) {
    if (!f_.memo) {
      noField(p);
      return;
    }
    std::string bad;
    std::optional<std::vector<std::string>> cp437 = toCp437Lines(utf8, &bad);
    if (!cp437) {
      faults_.push_back(where(p) + " holds " + bad + ", which the program's characters lack");
      return;
    }
    std::vector<std::string>& lines = *cp437;
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
      lines.pop_back();
    const int width = layout_.memoWidth, count = layout_.memoLines;
    bool cut = int(lines.size()) > count;
    for (auto& l : lines) cut = cut || int(l.size()) > width;
    if (cut && !truncate_) {
      faults_.push_back(where(p) + " does not fit the memo's " + std::to_string(count) +
                        " lines of " + std::to_string(width) + " (--truncate cuts it)");
      return;
    }
    if (cut)
      notes_.push_back(where(p) + " cut to the memo's " + std::to_string(count) + " lines of " +
                       std::to_string(width));
    std::string raw(std::size_t(layout_.memoSize()), ' ');
    for (int i = 0; i < count && i < int(lines.size()); ++i)
      raw.replace(std::size_t(i * width), std::min<std::size_t>(lines[i].size(), width),
                  lines[i].substr(0, std::size_t(width)));
    std::memcpy(f_.memo, raw.data(), raw.size());
  }

  CardRecord read(const CardLayout& c) {
    blankRecord(layout_, f_.record, f_.memo);
    CardRecord out{.number = card_.number};
    const VcardProperty* n = nullptr;
    const VcardProperty* fn = nullptr;
    bool tookWork = false, tookOther = false, tookFax = false, tookEmail = false, tookAdr = false,
         tookOrg = false, tookNote = false;
    // Work numbers first, then the others, whatever their order on the card.
    std::vector<const VcardProperty*> tels;
    for (const VcardProperty& p : card_.properties)
      if (p.name == "TEL" && !p.hasType("fax") && p.hasType("work")) tels.push_back(&p);
    for (const VcardProperty& p : card_.properties)
      if (p.name == "TEL" && !p.hasType("fax") && !p.hasType("work")) tels.push_back(&p);

    for (const VcardProperty& p : card_.properties) {
      if (p.name == "UID") out.uid = p.text();
      if (p.name == "FN") fn = &p;
      if (aboutTheCard(p.name)) continue;
      const std::string text = p.text();
      if (p.name == "N" && !n) {
        n = &p;
        set(c.last, p.components.size() > 0 ? p.components[0] : "", p);
        set(c.first, p.components.size() > 1 ? p.components[1] : "", p);
      } else if (p.name == "ORG" && !tookOrg) {
        tookOrg = true;
        std::string name = p.components.empty() ? "" : p.components[0];
        std::string unit = p.components.size() > 1 ? p.components[1] : "";
        if (c.org.empty() && unit.empty()) std::swap(name, unit);  // a department alone
        if (c.org.empty() && !name.empty()) noField(p, "organisation");
        if (c.unit.empty() && !unit.empty()) noField(p, "unit");
        set(c.org, name, p);
        set(c.unit, unit, p);
      } else if (p.name == "TEL" && p.hasType("fax")) {
        if (c.fax.empty() || tookFax) {
          noField(p);
        } else {
          tookFax = true;
          set(c.fax, text, p);
        }
      } else if (p.name == "TEL") {
        auto rank = std::find(tels.begin(), tels.end(), &p) - tels.begin();
        if (rank == 0 && !c.workTel.empty() && p.hasType("work")) {
          tookWork = true;
          set(c.workTel, text, p);
        } else if (!tookOther && !c.otherTel.empty() && (rank <= 1 || !tookWork)) {
          tookOther = true;
          set(c.otherTel, text, p);
        } else if (!tookWork && !c.workTel.empty()) {
          tookWork = true;
          set(c.workTel, text, p);
        } else {
          noField(p);
        }
      } else if (p.name == "EMAIL" && !c.email.empty() && !tookEmail) {
        tookEmail = true;
        set(c.email, text, p);
      } else if (p.name == "ADR" && !tookAdr && c.adr[2] != "") {
        tookAdr = true;
        std::vector<std::string> parts = p.components;
        parts.resize(c.adr.size());
        // A street of two lines fills the extended address when that is free.
        if (auto nl = parts[2].find('\n'); nl != std::string::npos && parts[1].empty()) {
          parts[1] = parts[2].substr(nl + 1);
          parts[2].resize(nl);
        }
        for (std::size_t i = 0; i < c.adr.size(); ++i) {
          if (c.adr[i].empty() && !parts[i].empty())
            noField(p, "component " + std::to_string(i + 1));
          set(c.adr[i], parts[i], p);
        }
      } else if (p.name == "NOTE" && !tookNote) {
        tookNote = true;
        setMemo(text, p);
      } else {
        auto extra = std::find_if(c.extras.begin(), c.extras.end(),
                                  [&](auto& e) { return e.first == p.name; });
        if (extra != c.extras.end())
          set(extra->second, text, p);
        else
          noField(p);
      }
    }
    if (!n && fn) {  // a card without N: the last word of FN is the family name
      std::string name = fn->text();
      auto space = name.find_last_of(' ');
      set(c.last, space == std::string::npos ? name : name.substr(space + 1), *fn);
      if (space != std::string::npos) set(c.first, name.substr(0, space), *fn);
    }
    auto blank = [&](std::string_view fieldName) {
      return fieldName.empty() ||
             readColumn(layout_, f_.record, f_.memo, *findColumn(layout_, fieldName)).empty();
    };
    if (blank(c.last) && blank(c.first) && blank(c.org) && blank(c.unit))
      faults_.push_back("card " + std::to_string(card_.number) + " (line " +
                        std::to_string(card_.line) + "): no name and no organisation");
    out.image = recordImage(f_);
    return out;
  }

 private:
  const FileLayout& layout_;
  DataFile& f_;
  const Vcard& card_;
  bool truncate_;
  std::vector<std::string>& notes_;
  std::vector<std::string>& faults_;
};

}  // namespace

void exportVcards(const std::string& name, const std::string& keyName) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  const CardLayout& cards = cardLayoutOf(layout);
  int key = keyNamed(layout, keyName);
  loadOwnerPasswords();
  openFile(f, IfMissing::Fail);
  key < 0 ? f.file.SET() : f.file.SET(f.file.key(key));
  check(f, "SET");
  Output out;
  while (!f.file.isEOF()) {
    f.file.NEXT();
    check(f, "NEXT");
    out.add(cardOf(cards, layout, f, f.file.POINTER()));
  }
  out.flush();
  f.file.CLOSE();
}

void importVcards(const std::string& name, bool truncate) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  const CardLayout& cards = cardLayoutOf(layout);
  std::vector<Vcard> parsed = readVcards(readAllStdin());
  loadOwnerPasswords();
  const bool existed = fileExists(f);
  if (existed) openFile(f, IfMissing::Fail);

  // Every card is read and checked before anything is written.
  std::vector<std::string> notes, faults;
  std::vector<CardRecord> records;
  for (const Vcard& card : parsed)
    records.push_back(CardReader(layout, f, card, truncate, notes, faults).read(cards));
  if (!faults.empty()) {
    std::string more =
        faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more faults)" : "";
    throw ToolError(faults.front() + more + "; nothing was written.");
  }

  // The records this installation gave UIDs to.
  std::map<std::string, long> pointers;
  if (existed) {
    f.file.SET();
    check(f, "SET");
    while (!f.file.isEOF()) {
      f.file.NEXT();
      check(f, "NEXT");
      pointers.emplace(uidOf(layout, f.file.POINTER()), f.file.POINTER());
    }
  }

  if (!existed) openFile(f, IfMissing::Create);
  int added = 0, updated = 0, unchanged = 0;
  Batch batch(f);
  for (const CardRecord& r : records) {
    auto known = pointers.find(r.uid);
    if (known == pointers.end()) {
      loadRecordImage(f, r.image);
      f.file.ADD();
      check(f, "ADD");
      ++added;
      continue;
    }
    f.file.GET(known->second);
    check(f, "GET");
    if (recordImage(f) == r.image) {
      ++unchanged;
      continue;
    }
    loadRecordImage(f, r.image);
    f.file.PUT();
    check(f, "PUT");
    ++updated;
  }
  batch.commit();
  f.file.CLOSE();
  for (const std::string& n : notes) std::printf("%s\n", shown(n).c_str());
  std::printf("%s: %d cards added, %d updated, %d unchanged.\n",
              std::string(layout.diskName).c_str(), added, updated, unchanged);
}

}  // namespace quarv::adm
