#include "formats/csv_values.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "formats/cp437.h"
#include "services/values/dates.h"
#include "services/values/format.h"

namespace quarv::adm {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Numbers separated by `sep`, each of 1 to maxDigits digits; nullopt for
// anything else.
std::optional<std::vector<long>> parts(std::string_view s, char sep, std::size_t count,
                                       std::size_t maxDigits) {
  std::vector<long> out;
  for (;;) {
    std::size_t end = s.find(sep);
    std::string_view part = s.substr(0, end);
    long v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || part.size() > maxDigits || ec != std::errc() ||
        p != part.data() + part.size() || part.front() == '-' || part.front() == '+')
      return std::nullopt;
    out.push_back(v);
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::optional<long> plainNumber(std::string_view s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

bool validDate(long date) { return date >= kFirstDate && date <= kLastDate; }
bool validTime(long time) { return time >= 1 && time <= kLastTime; }

}  // namespace

std::string isoDate(long date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", yearOf(date), monthOf(date), dayOf(date));
  return buf;
}

// YYYY-MM-DD of a date that exists in 1801..2099; 0 for anything else.
long fromIsoDate(std::string_view s) {
  if (s.size() < 8 || s[4] != '-') return 0;
  auto p = parts(s.substr(5), '-', 2, 2);
  auto year = parts(s.substr(0, 4), '-', 1, 4);
  if (!p || !year) return 0;
  long y = (*year)[0], m = (*p)[0], d = (*p)[1];
  if (y < 1801 || y > 2099 || m < 1 || m > 12 || d < 1 || d > daysInMonth(m, y)) return 0;
  return dateNumber(m, d, y);
}

std::string isoTime(long time) {
  char buf[24];
  int n = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hourOf(time), minuteOf(time),
                        secondOf(time));
  if (int h = hundredthsOf(time)) std::snprintf(buf + n, sizeof buf - n, ".%02d", h);
  return buf;
}

// HH:MM, HH:MM:SS or HH:MM:SS.hh; 0 for anything else.
long fromIsoTime(std::string_view s) {
  long hundredths = 0;
  if (auto dot = s.find('.'); dot != std::string_view::npos) {
    auto h = parts(s.substr(dot + 1), '.', 1, 2);
    if (!h || s.size() - dot != 3) return 0;
    hundredths = (*h)[0];
    s = s.substr(0, dot);
  }
  auto p = parts(s, ':', 3, 2);
  if (!p) {
    if (hundredths || !(p = parts(s, ':', 2, 2))) return 0;
    p->push_back(0);
  }
  long h = (*p)[0], m = (*p)[1], sec = (*p)[2];
  if (h > 23 || m > 59 || sec > 59) return 0;
  return timeNumber(h, m, sec, hundredths);
}

namespace {

std::string dateOrTimeProblem(const Column& c, const char* expected) {
  return c.name + ": not a " + expected;
}

}  // namespace

std::string memoText(std::string_view cp437, int width) {
  std::string out, pending;
  for (std::size_t at = 0; at < cp437.size(); at += width) {
    std::string_view line = cp437.substr(at, width);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    pending += toUtf8(line);
    if (!line.empty()) {
      out += pending;
      pending.clear();
    }
    pending += '\n';
  }
  return out;
}

std::string csvValue(const FileLayout& layout, const char* record, const char* memo,
                     const Column& column) {
  std::string raw = readColumn(layout, record, memo, column);
  if (column.isMemo()) return memoText(raw, layout.memoWidth);
  switch (layout.fields[column.field].meaning) {
    case FieldMeaning::Plain:
      break;
    case FieldMeaning::DateNumber: {
      long date = std::stol(raw);
      if (date == 0) return "";
      return validDate(date) ? isoDate(date) : raw;
    }
    case FieldMeaning::TimeNumber: {
      long time = std::stol(raw);
      if (time == 0) return "";
      return validTime(time) ? isoTime(time) : raw;
    }
    case FieldMeaning::DateText: {
      auto date = deformat(Format::dateMDY(), raw);
      if (!raw.empty() && date && validDate(static_cast<long>(*date)))
        return isoDate(static_cast<long>(*date));
      break;
    }
  }
  return toUtf8(raw);
}

std::string setCsvValue(const FileLayout& layout, char* record, char* memo, const Column& column,
                        std::string_view utf8) {
  if (column.isMemo()) {
    // With line breaks each line goes into a line of the memo; without,
    // the text fills the memo from its start.
    std::string bad;
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
      std::size_t nl = utf8.find('\n', from);
      std::string_view part = utf8.substr(from, nl == std::string_view::npos ? nl : nl - from);
      if (nl != std::string_view::npos && !part.empty() && part.back() == '\r')
        part.remove_suffix(1);
      auto cp = toCp437(part, &bad);
      if (!cp) return column.name + ": holds " + bad;
      lines.push_back(*cp);
      if (nl == std::string_view::npos) break;
      from = nl + 1;
    }
    if (lines.size() == 1) return writeColumn(layout, record, memo, column, lines.front());
    for (auto& l : lines)
      while (!l.empty() && l.back() == ' ') l.pop_back();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (static_cast<int>(lines.size()) > layout.memoLines)
      return column.name + ": more than " + std::to_string(layout.memoLines) + " lines";
    std::string raw;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (static_cast<int>(lines[i].size()) > layout.memoWidth)
        return column.name + ": line " + std::to_string(i + 1) + " is longer than " +
               std::to_string(layout.memoWidth) + " characters";
      raw += lines[i] + std::string(layout.memoWidth - lines[i].size(), ' ');
    }
    return writeColumn(layout, record, memo, column, raw);
  }

  std::string bad;
  auto value = toCp437(utf8, &bad);
  if (!value) return column.name + ": holds " + bad;
  const std::string_view text = trim(*value);
  switch (layout.fields[column.field].meaning) {
    case FieldMeaning::Plain:
      return writeColumn(layout, record, memo, column, *value);
    case FieldMeaning::DateNumber: {
      long date = text.empty() ? 0 : fromIsoDate(text);
      if (!text.empty() && date == 0) {
        auto n = plainNumber(text);
        if (!n || (*n != 0 && !validDate(*n)))
          return dateOrTimeProblem(column, "date (YYYY-MM-DD or a date number)");
        date = *n;
      }
      return writeColumn(layout, record, memo, column, std::to_string(date));
    }
    case FieldMeaning::TimeNumber: {
      long time = text.empty() ? 0 : fromIsoTime(text);
      if (!text.empty() && time == 0) {
        auto n = plainNumber(text);
        if (!n || (*n != 0 && !validTime(*n)))
          return dateOrTimeProblem(column, "time (HH:MM:SS or a time number)");
        time = *n;
      }
      return writeColumn(layout, record, memo, column, std::to_string(time));
    }
    case FieldMeaning::DateText: {
      if (text.empty()) return writeColumn(layout, record, memo, column, "");
      long date = fromIsoDate(text);
      if (date == 0) {
        auto typed = deformat(Format::dateMDY(), text);
        if (typed && validDate(static_cast<long>(*typed))) date = static_cast<long>(*typed);
      }
      if (date == 0) return dateOrTimeProblem(column, "date (YYYY-MM-DD or month/day/year)");
      return writeColumn(layout, record, memo, column, formatNumber(Format::dateMDY(), date));
    }
  }
  return column.name + ": cannot be imported";
}

}  // namespace quarv::adm
