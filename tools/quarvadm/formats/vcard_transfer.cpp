// export --vcard and import --vcard: the address book and the staff
// directory as vCard 4.0 cards, one card a record, read back from the
// cards that address books and phones write (2.1, 3.0 and 4.0).
//
// Nothing of a card is lost and nothing is cut into a wrong value: a value
// lands whole in its field, or whole in the memo as a labelled line
// (vcard_memo.h), the field then left empty, and the tool lists what went
// where. Letters the code page lacks are spelt in letters it has in the
// fields, and the memo keeps the card's spelling. Only when the memo is
// full too is a card refused (or, with --truncate, its values cut into
// their fields and the rest left out, each listed). The export writes the
// memo's labelled lines back as their properties.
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
#include "formats/exchange_uid.h"
#include "formats/vcard.h"
#include "formats/vcard_memo.h"
#include "services/values/error.h"
#include "support/printable.h"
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
  std::string_view otherTel;     // TEL;TYPE=otherType
  std::string_view otherType;    // "home" for a contact's, "voice" for a colleague's
  std::string_view fax;          // TEL;TYPE=fax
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
     .otherType = "home",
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
     .otherType = "voice",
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

// Properties about the card itself rather than the person: no field, no
// memo line.
bool aboutTheCard(const VcardProperty& p) {
  return p.name == "UID" || p.name == "PRODID" || p.name == "REV" || p.name == "CLIENTPIDMAP" ||
         (p.name == "KIND" && p.text() == "individual");
}

// A picture, sound or key inside the card: its data has no place in a
// memo of a few hundred characters.
bool heldData(const VcardProperty& p) {
  return p.inlineData || p.value.starts_with("data:") || p.value.starts_with("DATA:");
}

std::string uidOf(const FileLayout& layout, long pointer) {
  return "urn:uuid:" +
         installationUuid("vCard UID", std::string(layout.name) + ":" + std::to_string(pointer));
}

// ---- where a property's values go ----

// One value of a property and the field it goes to ("" for none).
struct Part {
  std::string_view field;
  std::string utf8;
};

// The components of N, with one name word alone as the last name: what
// address books write for a one-word name ("N:Cher;Cher", "N:Cher").
std::vector<std::string> nameOf(const VcardProperty& n) {
  std::vector<std::string> v = n.components();
  v.resize(5);
  if (v[0] == v[1] && v[1].find(' ') == std::string::npos && v[2].empty() && v[3].empty() &&
      v[4].empty())
    v[1].clear();
  return v;
}

// "Given Family", as a card's FN gives a plain name.
std::string plainName(const std::vector<std::string>& n) {
  const std::string& family = n.size() > 0 ? n[0] : "";
  const std::string& given = n.size() > 1 ? n[1] : "";
  return family.empty() || given.empty() ? given + family : given + " " + family;
}

// The parts of a name, an organisation or an address as this file keeps
// them. Empty parts are left out.
std::vector<Part> partsOf(const CardLayout& c, const VcardProperty& p) {
  std::vector<Part> parts;
  auto add = [&](std::string_view field, std::string text) {
    if (!text.empty()) parts.push_back({field, std::move(text)});
  };
  const std::vector<std::string> components = p.components();
  std::vector<std::string> v = components;
  if (p.name == "N") {
    v = nameOf(p);
    add(c.last, v[0]);
    add(c.first, v[1]);
    for (std::size_t i = 2; i < v.size(); ++i) add("", v[i]);
  } else if (p.name == "FN") {  // a card without N: the last word is the last name
    std::string name = p.text();
    std::size_t space = name.find_last_of(' ');
    if (space == std::string::npos) {
      add(c.last, name);
    } else {
      add(c.last, name.substr(space + 1));
      add(c.first, name.substr(0, space));
    }
  } else if (p.name == "ORG") {
    // A file with only a department takes the unit, or the name alone.
    std::size_t unitAt = c.org.empty() && v.size() == 1 ? 0 : 1;
    for (std::size_t i = 0; i < v.size(); ++i)
      add(i == 0 && !c.org.empty() ? c.org : i == unitAt ? c.unit : "", v[i]);
  } else if (p.name == "ADR") {
    v.resize(c.adr.size());
    // A street of two lines fills the extended address when that is free.
    if (auto nl = v[2].find('\n'); nl != std::string::npos && v[1].empty()) {
      v[1] = v[2].substr(nl + 1);
      v[2].resize(nl);
    }
    for (std::size_t i = 0; i < v.size(); ++i) add(c.adr[i], v[i]);
    for (std::size_t i = c.adr.size(); i < components.size(); ++i) add("", components[i]);
  } else {
    add("", p.text());
  }
  return parts;
}

// A text from a card as a field holds it: one line in the code page.
Transliterated fieldSpelling(std::string utf8) {
  for (char& ch : utf8)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
  return toCp437Transliterated(utf8).value_or(Transliterated{});
}

// The parameter of a number that is the second of its record, though the
// first is empty.
constexpr const char* kSecondNumber = ";X-QUARVIN-FIELD=second";

bool isSecondNumber(const VcardProperty& p) {
  return upperAscii(p.head).find(upperAscii(kSecondNumber)) != std::string::npos;
}

int widthOf(const FileLayout& layout, std::string_view field) {
  return layout.fields[std::size_t(findColumn(layout, field)->field)].width;
}

// ---- export ----

class CardWriter {
 public:
  CardWriter(const CardLayout& c, const FileLayout& layout, const DataFile& f)
      : c_(c), layout_(layout), f_(f) {}

  std::string cp437(std::string_view field) const {
    if (field.empty()) return {};
    return readColumn(layout_, f_.record, f_.memo, *findColumn(layout_, field));
  }
  std::string field(std::string_view name) const { return toUtf8(cp437(name)); }
  std::string escaped(std::string_view name) const { return escapeText(field(name)); }

  // Whether the entry, imported, gives exactly what the fields hold: it is
  // then the property those fields came from, in its own spelling.
  bool gives(const MemoEntry& e, const std::vector<std::string_view>& fields) const {
    std::map<std::string_view, std::string> want;
    for (const Part& part : partsOf(c_, asProperty(e))) {
      if (part.field.empty()) continue;
      Transliterated t = fieldSpelling(part.utf8);
      if (int(t.text.size()) <= widthOf(layout_, part.field)) want[part.field] = t.text;
    }
    bool any = false;
    for (std::string_view fieldName : fields) {
      if (fieldName.empty()) continue;
      std::string held = cp437(fieldName);
      if (want[fieldName] != held) return false;
      any = any || !held.empty();
    }
    return any;
  }

 private:
  const CardLayout& c_;
  const FileLayout& layout_;
  const DataFile& f_;
};

std::string cardOf(const CardLayout& c, const FileLayout& layout, const DataFile& f, long pointer) {
  CardWriter w(c, layout, f);
  ReadMemo memo;
  if (f.memo)
    memo = readMemo(std::string_view(f.memo, std::size_t(layout.memoSize())), layout.memoWidth);
  std::vector<bool> used(memo.entries.size());
  // The memo's own spelling of the property these fields came from.
  auto spelling = [&](std::string_view property,
                      const std::vector<std::string_view>& fields) -> const MemoEntry* {
    for (std::size_t i = 0; i < memo.entries.size(); ++i)
      if (!used[i] && memo.entries[i].property == property && w.gives(memo.entries[i], fields)) {
        used[i] = true;
        return &memo.entries[i];
      }
    return nullptr;
  };

  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  card += vcardLine("UID", "", uidOf(layout, pointer));
  std::string body;
  auto put = [&](std::string_view property, std::string_view params,
                 const std::vector<std::string_view>& fields, const std::string& value) {
    if (const MemoEntry* e = spelling(property, fields)) {
      WrittenProperty p = propertyOf(*e);
      body += vcardLine(p.name, p.params, p.value);
    } else if (!value.empty()) {
      body += vcardLine(property, params, value);
    }
  };
  std::string first = w.field(c.first), last = w.field(c.last);
  std::string fn = first.empty() || last.empty() ? first + last : first + " " + last;
  if (const MemoEntry* e = spelling("N", {c.last, c.first})) {
    fn = plainName(nameOf(asProperty(*e)));
    body += vcardLine("N", "", e->value);
  } else if (!last.empty() || !first.empty()) {
    body += vcardLine("N", "", escapeText(last) + ";" + escapeText(first) + ";;;");
  }
  std::string org = w.escaped(c.org), unit = w.escaped(c.unit);
  put("ORG", "", {c.org, c.unit}, c.unit.empty() || unit.empty() ? org : org + ';' + unit);
  if (fn.empty()) fn = w.field(c.org).empty() ? w.field(c.unit) : w.field(c.org);
  put("TEL", ";TYPE=work,voice", {c.workTel}, w.escaped(c.workTel));
  // The other number of a record without a first one says so, or it would
  // come back as the first.
  put("TEL",
      ";TYPE=" + std::string(c.otherType) + (w.field(c.workTel).empty() ? kSecondNumber : ""),
      {c.otherTel}, w.escaped(c.otherTel));
  put("TEL", ";TYPE=fax", {c.fax}, w.escaped(c.fax));
  put("EMAIL", ";TYPE=work", {c.email}, w.escaped(c.email));
  std::string adr;
  bool anyAdr = false;
  for (std::size_t i = 0; i < c.adr.size(); ++i) {
    if (i) adr += ';';
    adr += w.escaped(c.adr[i]);
    anyAdr = anyAdr || !w.field(c.adr[i]).empty();
  }
  put("ADR", ";TYPE=work", {c.adr.begin(), c.adr.end()}, anyAdr ? adr : "");
  for (auto& [property, fieldName] : c.extras) put(property, "", {fieldName}, w.escaped(fieldName));
  for (std::size_t i = 0; i < memo.entries.size(); ++i) {
    if (used[i]) continue;
    if (memo.entries[i].property == "FN") {
      fn = unescapeText(memo.entries[i].value);
      continue;
    }
    WrittenProperty p = propertyOf(memo.entries[i]);
    body += vcardLine(p.name, p.params, p.value);
  }
  std::string note;
  for (const std::string& line : memo.note) note += (note.empty() ? "" : "\n") + toUtf8(line);
  if (!note.empty()) body += vcardLine("NOTE", "", escapeText(note));
  card += vcardLine("FN", "", escapeText(fn)) + body;
  return card + "END:VCARD\r\n";
}

// ---- import ----

// What one card gives: the record image and what was said about it.
struct CardRecord {
  int number = 0;
  std::string uid;
  std::string image;  // record bytes, then the memo
  bool empty = false;
};

// A memo entry of the card on its way into the memo; `cutField` and
// `cutValue` say where the value would go cut, when --truncate cuts.
struct PendingEntry {
  MemoEntry entry;
  int rank = 0;  // the order of the memo: as the export writes the properties
  std::string_view cutField;
  std::string cutValue;
};

int rankOf(std::string_view property) {
  static const std::string_view kOrder[] = {"FN", "N", "ORG", "TEL", "EMAIL", "ADR"};
  auto at = std::find(std::begin(kOrder), std::end(kOrder), property);
  return int(at - std::begin(kOrder));
}

class CardReader {
 public:
  CardReader(const CardLayout& c, const FileLayout& layout, DataFile& f, const Vcard& card,
             bool truncate, std::vector<std::string>& notes, std::vector<std::string>& faults)
      : c_(c),
        layout_(layout),
        f_(f),
        card_(card),
        truncate_(truncate),
        notes_(notes),
        faults_(faults) {}

  CardRecord read();

 private:
  std::string where(int line) const {
    return "card " + std::to_string(card_.number) + " (line " + std::to_string(line) + "): ";
  }
  static std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

  // The property into its fields, whole; what does not fit whole goes to
  // the memo, the card's spelling with it.
  void place(const VcardProperty& p) { place(p, partsOf(c_, p)); }
  void place(const VcardProperty& p, const std::vector<Part>& parts);
  void keep(const VcardProperty& p, const std::string& why, std::string_view cutField = "",
            std::string cutValue = "");
  void setField(std::string_view field, const std::string& cp437) {
    writeColumn(layout_, f_.record, f_.memo, *findColumn(layout_, field), cp437);
  }
  void fillMemo();

  const CardLayout& c_;
  const FileLayout& layout_;
  DataFile& f_;
  const Vcard& card_;
  bool truncate_;
  std::vector<std::string>& notes_;
  std::vector<std::string>& faults_;
  std::vector<std::string> note_;  // the note's lines in the code page
  std::vector<PendingEntry> entries_;
};

void CardReader::keep(const VcardProperty& p, const std::string& why, std::string_view cutField,
                      std::string cutValue) {
  if (!f_.memo) {  // cannot happen with ADDRESS and DIRECT, which have memos
    notes_.push_back(where(p.line) + p.name + " " + why + "; left out, there is no memo");
    return;
  }
  MemoEntry e = memoEntryOf(p);
  notes_.push_back(where(p.line) + p.name + " " + why + "; in the memo as " + quoted(e.label));
  entries_.push_back({std::move(e), rankOf(p.name), cutField, std::move(cutValue)});
}

void CardReader::place(const VcardProperty& p, const std::vector<Part>& parts) {
  std::string why;
  std::string_view cutField;
  std::string cutValue;
  for (const Part& part : parts) {
    if (part.field.empty()) {
      if (why.empty()) why = "holds " + quoted(part.utf8) + ", which has no field";
      continue;
    }
    Transliterated t = fieldSpelling(part.utf8);
    const int width = widthOf(layout_, part.field);
    if (int(t.text.size()) > width) {
      if (why.empty())
        why = quoted(part.utf8) + " is longer than the " + std::to_string(width) +
              " characters of " + std::string(part.field);
      cutField = part.field;
      cutValue = t.text;
      continue;
    }
    if (t.changed) {
      notes_.push_back(where(p.line) + p.name + " " + quoted(part.utf8) + " is spelt " +
                       quoted(toUtf8(t.text)) + " in " + std::string(part.field));
      if (why.empty()) why = "keeps its spelling";
    } else if (part.utf8.find('\n') != std::string::npos && why.empty()) {
      why = "holds more lines than " + std::string(part.field);
    }
    setField(part.field, t.text);
  }
  if (!why.empty()) keep(p, why, cutField, std::move(cutValue));
}

CardRecord CardReader::read() {
  blankRecord(layout_, f_.record, f_.memo);
  CardRecord out{.number = card_.number};
  for (const std::string& n : card_.notes) notes_.push_back(n);

  // Which numbers fill the two phone fields: a work number first, and the
  // first number of a card without one; the next number the other field.
  const VcardProperty* workTel = nullptr;
  const VcardProperty* firstTel = nullptr;
  bool hasN = false;
  for (const VcardProperty& p : card_.properties) {
    if (p.name == "N") hasN = true;
    if (p.name != "TEL" || p.hasType("fax")) continue;
    if (!firstTel && !isSecondNumber(p)) firstTel = &p;
    if (!workTel && p.hasType("work")) workTel = &p;
  }
  if (!workTel) workTel = firstTel;
  // A mobile or a pager is no other number of the record: it goes to the
  // memo, unless it is the card's first and only number.
  const VcardProperty* otherTel = nullptr;
  for (const VcardProperty& p : card_.properties)
    if (!otherTel && p.name == "TEL" && !p.hasType("fax") && !p.hasType("cell") &&
        !p.hasType("pager") && &p != workTel)
      otherTel = &p;

  bool tookN = false, tookOrg = false, tookFax = false, tookEmail = false, tookAdr = false,
       tookNote = false;
  std::vector<std::string_view> tookExtra;
  for (const VcardProperty& p : card_.properties) {
    if (p.name == "UID") out.uid = p.text();
    if (aboutTheCard(p)) continue;
    if (heldData(p)) {
      notes_.push_back(where(p.line) + p.name +
                       " holds data (a picture, a sound, a key), which a record cannot hold; "
                       "left out");
      continue;
    }
    auto one = [&](bool& took, std::string_view field) {
      if (took || field.empty()) return false;
      took = true;
      return true;
    };
    auto extra = std::find_if(c_.extras.begin(), c_.extras.end(),
                              [&](auto& e) { return e.first == p.name; });
    if (p.name == "N" && one(tookN, c_.last)) {
      place(p);
    } else if (p.name == "FN") {
      if (!hasN) {
        place(p);
        continue;
      }
      // Kept when it says more than the name's parts.
      auto n = std::find_if(card_.properties.begin(), card_.properties.end(),
                            [](const VcardProperty& q) { return q.name == "N"; });
      if (p.text() != plainName(nameOf(*n))) keep(p, "says more than the name's parts");
    } else if (p.name == "ORG" && one(tookOrg, c_.org.empty() ? c_.unit : c_.org)) {
      place(p);
    } else if (p.name == "TEL" && p.hasType("fax") && one(tookFax, c_.fax)) {
      place(p, {{c_.fax, p.text()}});
    } else if (p.name == "TEL" && (&p == workTel || &p == otherTel)) {
      std::string_view field = &p == workTel ? c_.workTel : c_.otherTel;
      if (field.empty())
        keep(p, "has no field");
      else
        place(p, {{field, p.text()}});
    } else if (p.name == "EMAIL" && one(tookEmail, c_.email)) {
      place(p, {{c_.email, p.text()}});
    } else if (p.name == "ADR" && one(tookAdr, c_.adr[2])) {
      place(p);
    } else if (p.name == "NOTE" && !tookNote) {
      tookNote = true;
      std::string text = p.text();
      for (std::size_t from = 0; from <= text.size();) {
        std::size_t nl = std::min(text.find('\n', from), text.size());
        Transliterated t = fieldSpelling(text.substr(from, nl - from));
        if (t.changed)
          notes_.push_back(where(p.line) + "NOTE " + quoted(text.substr(from, nl - from)) +
                           " is spelt " + quoted(toUtf8(t.text)) + " in the memo");
        note_.push_back(t.text);
        from = nl + 1;
      }
      while (!note_.empty() && note_.back().find_first_not_of(' ') == std::string::npos)
        note_.pop_back();
    } else if (extra != c_.extras.end() &&
               std::find(tookExtra.begin(), tookExtra.end(), p.name) == tookExtra.end()) {
      tookExtra.push_back(p.name);
      place(p, {{extra->second, p.text()}});
    } else {
      keep(p, "has no field");
    }
  }
  fillMemo();
  out.image = recordImage(f_);
  std::string blank = out.image;
  blankRecord(layout_, blank.data(), f_.memo ? blank.data() + layout_.recordLength : nullptr);
  out.empty = out.image == blank;
  return out;
}

void CardReader::fillMemo() {
  if (!f_.memo) return;
  const int width = layout_.memoWidth, count = layout_.memoLines;
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const PendingEntry& a, const PendingEntry& b) { return a.rank < b.rank; });
  // The lines of the note and of each entry, counted once: what is left
  // out is taken off these counts, so a card of many values stays linear.
  std::vector<std::string> memo = memoLines(note_, {}, width);
  std::vector<std::vector<std::string>> entryLines;
  std::size_t total = memo.size();
  for (const PendingEntry& e : entries_) {
    entryLines.push_back(memoLines({}, {memoLineOf(e.entry)}, width));
    total += entryLines.back().size();
  }
  std::vector<bool> left(entries_.size(), true);
  if (total > std::size_t(count)) {
    if (!truncate_) {
      faults_.push_back(where(card_.line) + "the memo's " + std::to_string(count) + " lines of " +
                        std::to_string(width) + " cannot hold the card's note and its " +
                        std::to_string(entries_.size()) +
                        " values without a field (--truncate cuts them)");
      return;
    }
    // Values too long for their fields go into them cut, then what is
    // still too much is left out from the end.
    for (std::size_t i = 0; i < entries_.size() && total > std::size_t(count); ++i) {
      const PendingEntry& e = entries_[i];
      if (e.cutField.empty()) continue;
      const int fieldWidth = widthOf(layout_, e.cutField);
      notes_.push_back(where(e.entry.line) + e.entry.property + " cut to " +
                       std::to_string(fieldWidth) + " characters for " + std::string(e.cutField) +
                       ", the memo is full");
      setField(e.cutField, e.cutValue.substr(0, std::size_t(fieldWidth)));
      left[i] = false;
      total -= entryLines[i].size();
    }
    for (std::size_t i = entries_.size(); i-- > 0 && total > std::size_t(count);) {
      if (!left[i]) continue;
      notes_.push_back(where(entries_[i].entry.line) + entries_[i].entry.property +
                       " left out, the memo is full");
      left[i] = false;
      total -= entryLines[i].size();
    }
    if (memo.size() > std::size_t(count)) {
      notes_.push_back(where(card_.line) + "NOTE cut to the memo's " + std::to_string(count) +
                       " lines");
      memo.resize(std::size_t(count));
    }
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (left[i]) memo.insert(memo.end(), entryLines[i].begin(), entryLines[i].end());
  std::string raw(std::size_t(layout_.memoSize()), ' ');
  for (std::size_t i = 0; i < memo.size(); ++i)
    raw.replace(i * std::size_t(width), memo[i].size(), memo[i]);
  std::memcpy(f_.memo, raw.data(), raw.size());
}

}  // namespace

void exportVcards(const std::string& name, const std::string& keyName) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  const CardLayout& cards = cardLayoutOf(layout);
  int key = keyNamed(layout, keyName);
  loadOwnerPasswords();
  openFile(f, IfMissing::Fail, Access::Read);
  key < 0 ? f.file.SET() : f.file.SET(f.file.key(key));
  check(f, "SET");
  Output out;
  while (!endOfFile(f)) {
    check(f, "NEXT", f.file.NEXT());
    out.add(cardOf(cards, layout, f, f.file.POINTER()));
  }
  out.flush();
  f.file.CLOSE();
}

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void importVcards(const std::string& name, bool truncate) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  const CardLayout& cards = cardLayoutOf(layout);
  const std::string text = readAllStdin();
  loadOwnerPasswords();
  const bool existed = fileExists(f);
  if (existed) openFile(f, IfMissing::Fail);

  // Every card is read and checked before anything is written; one card's
  // properties at a time are held.
  std::vector<std::string> notes, faults;
  std::vector<CardRecord> records;
  VcardReader reader(text);
  for (Vcard card; reader.next(card);) {
    CardRecord r = CardReader(cards, layout, f, card, truncate, notes, faults).read();
    if (r.empty)
      notes.push_back("card " + std::to_string(card.number) + " (line " +
                      std::to_string(card.line) + "): nothing in it; not added");
    else
      records.push_back(std::move(r));
  }
  if (!faults.empty()) {
    std::string more =
        faults.size() > 1 ? " (and " + counted(faults.size() - 1, "more fault", "more faults") + ")"
                          : "";
    throw ToolError(faults.front() + more + "; nothing was written.");
  }

  // The records this installation gave UIDs to.
  std::map<std::string, long> pointers;
  if (existed) {
    check(f, "SET", f.file.SET());
    while (!endOfFile(f)) {
      check(f, "NEXT", f.file.NEXT());
      pointers.emplace(uidOf(layout, f.file.POINTER()), f.file.POINTER());
    }
  }

  if (!existed) openFile(f, IfMissing::Create);
  std::size_t added = 0, updated = 0, unchanged = 0;
  Batch batch(f);
  for (const CardRecord& r : records) {
    auto known = pointers.find(r.uid);
    if (known == pointers.end()) {
      loadRecordImage(f, r.image);
      check(f, "ADD", f.file.ADD());
      ++added;
      continue;
    }
    check(f, "GET", f.file.GET(known->second));
    if (recordImage(f) == r.image) {
      ++unchanged;
      continue;
    }
    loadRecordImage(f, r.image);
    check(f, "PUT", f.file.PUT());
    ++updated;
  }
  batch.commit();
  f.file.CLOSE();
  for (const std::string& n : notes) std::printf("%s\n", printable(n).c_str());
  std::printf("%s: %s added, %zu updated, %zu unchanged.\n", std::string(layout.diskName).c_str(),
              counted(added, "card", "cards").c_str(), updated, unchanged);
}

}  // namespace quarv::adm
