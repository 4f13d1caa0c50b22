// The anchor of a sealed file's seal (record_file.h setSealAnchor), kept in
// the meta table of its keeper under "seal.NAME":
//
//   FROM LAST HEAD CODE   the pointers of the first and the newest record
//                         it covers, the newest seal and the anchor's code
//                         (record_seal.h anchorCodeOf), both in hex
//
// The keeper is enciphered, so that a tool without its key can neither
// change the anchor nor remove it; the code proves, besides, that a holder
// of the seal key wrote it.
#include <cstdio>
#include <memory>
#include <vector>

#include "services/records/record_file_impl.h"
#include "services/records/record_seal.h"
#include "services/values/error.h"

namespace quarv {

using records::Anchor;
using records::Statement;

namespace {

std::string hexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool bytesOfHex(std::string_view hex, std::string& out) {
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// An anchor from its text; one that does not parse or whose code does not
// prove it holds not (it is still set, so that it is not taken for none).
Anchor parseAnchor(const std::string& text, std::string_view key, std::string_view name) {
  Anchor a;
  char head[80] = {}, code[80] = {};
  if (std::sscanf(text.c_str(), "%lld %lld %70s %70s", &a.from, &a.last, head, code) != 4 ||
      a.from < 1 || a.last < a.from || !bytesOfHex(head, a.head)) {
    return {.from = 1, .last = 1, .head = {}, .holds = false};
  }
  std::string proof;
  a.holds = !key.empty() && bytesOfHex(code, proof) &&
            proof == records::anchorCodeOf(key, name, a.from, a.last, a.head);
  return a;
}

}  // namespace

// The keeper's connection for one step: its own when this process has it
// open, else one opened (shared) for the step and closed after it.
struct RecordFile::Impl::KeeperUse {
  std::vector<char> record, memo;
  std::unique_ptr<RecordFile> own;
  Impl* impl = nullptr;
  ~KeeperUse() {
    if (own) own->CLOSE();
  }
  // 0, 2 when the keeper's file is missing, or why it cannot be opened.
  int open(const RecordFile& keeper, std::chrono::steady_clock::time_point deadline) {
    if (keeper.isOpen()) {
      impl = keeper.impl_.get();
    } else {
      record.assign(static_cast<size_t>(keeper.layout().recordLength), ' ');
      memo.assign(static_cast<size_t>(keeper.layout().memoSize()), ' ');
      own = std::make_unique<RecordFile>(keeper.layout(), record.data(),
                                         memo.empty() ? nullptr : memo.data());
      own->setPath(keeper.path());
      own->setCipherKey(keeper.cipherKey());
      if (Status opened = own->SHARE(); !opened) return opened.code();
      impl = own->impl_.get();
    }
    impl->deadline = deadline;
    return err::None;
  }
};

int RecordFile::Impl::readAnchor(Anchor& anchor) const {
  anchor = {};
  if (anchorKeeper == nullptr) return err::None;
  KeeperUse keeper;
  if (int code = keeper.open(*anchorKeeper, deadline)) return code;
  return keeper.impl->readAnchorOf(layout.name, sealKey, anchor);
}

int RecordFile::Impl::useKeeper() {
  // Still open: this process's own keeper may have been closed meanwhile.
  if (keeper && keeper->impl->db != nullptr) {
    keeper->impl->deadline = deadline;
    return err::None;
  }
  keeper.reset();
  auto k = std::make_shared<KeeperUse>();
  if (int code = k->open(*anchorKeeper, deadline)) return code;
  keeper = std::move(k);
  return err::None;
}

int RecordFile::Impl::readAnchorForWrite(Anchor& anchor) {
  anchor = {};
  if (anchorKeeper == nullptr) return err::None;
  if (int code = useKeeper()) return code;
  return keeper->impl->readAnchorOf(layout.name, sealKey, anchor);
}

int RecordFile::Impl::readAnchorOf(std::string_view name, std::string_view key, Anchor& anchor) {
  anchor = {};
  Statement s;
  int rc = s.prepare(db, "SELECT value FROM meta WHERE name = ?1");
  const std::string row = "seal." + std::string(name);
  if (rc == SQLITE_OK) {
    s.bindText(1, row);
    rc = s.step();
  }
  if (rc == SQLITE_ROW) anchor = parseAnchor(s.columnText(0), key, name);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return err::None;
  return fail(rc);
}

int RecordFile::Impl::advanceAnchor() {
  const Anchor due = dueAnchor;
  dueAnchor = {};
  if (!due.set() || anchorKeeper == nullptr) return err::None;
  int code = useKeeper();
  // The keeper goes with this step: the next write opens it again.
  const std::shared_ptr<KeeperUse> use = std::move(keeper);
  if (code == err::FileNotFound) return err::None;  // nothing to anchor to
  if (code) return code;
  Impl& k = *use->impl;
  if (!sqlite3_get_autocommit(k.db)) return err::RecordHeld;  // held by this very process
  if (int rc = records::execute(k.db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
    return (rc & 0xFF) == SQLITE_BUSY ? err::RecordHeld : k.fail(rc);
  }
  Anchor now;
  code = k.readAnchorOf(layout.name, sealKey, now);
  // Never back: only this file's write lock moves it, and in its order.
  if (code == err::None && (!now.holds || now.last < due.last)) {
    Statement s;
    int rc = s.prepare(k.db, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)");
    const std::string row = "seal." + std::string(layout.name);
    const std::string value =
        std::to_string(due.from) + " " + std::to_string(due.last) + " " + hexOf(due.head) + " " +
        hexOf(records::anchorCodeOf(sealKey, layout.name, due.from, due.last, due.head));
    if (rc == SQLITE_OK) {
      s.bindText(1, row);
      s.bindText(2, value);
      rc = s.step();
    }
    if (rc != SQLITE_DONE) code = k.fail(rc);
  }
  if (code == err::None) {
    if (int rc = records::execute(k.db, "COMMIT"); rc != SQLITE_OK) code = k.fail(rc);
  }
  if (!sqlite3_get_autocommit(k.db)) records::execute(k.db, "ROLLBACK");
  return code;
}

void RecordFile::setSealAnchor(const RecordFile* keeper) { impl_->anchorKeeper = keeper; }

RecordFile::SealAnchor RecordFile::sealAnchor() const {
  Anchor a;
  int code = impl_->readAnchor(a);
  setErrorCode(code);
  if (code || !a.set()) return {};
  return {static_cast<long>(a.from), static_cast<long>(a.last), a.holds};
}

bool RecordFile::fallsShortOfItsAnchor() {
  Impl& m = *impl_;
  if (!m.db) return false;
  m.resetStreams();
  Anchor a;
  bool shortOf = false;
  if (m.readAnchor(a) == err::None && a.set() && a.holds) {
    Statement s;
    if (s.prepare(m.db, "SELECT max(ptr) FROM records") == SQLITE_OK && s.step() == SQLITE_ROW)
      shortOf = s.columnInt(0) < a.last;
  }
  setErrorCode(err::None);
  return shortOf;
}

}  // namespace quarv
