// The local store's file format: writing version 4 and reading every
// version, whole or, from a damaged file, entry by entry.
#include "platform/SharedObject.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/SharedObjectInternal.hpp"
#include "runtime/Array.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace platform {

namespace {

using Reading = SharedObject::Reading;

constexpr char kTable = 'T';
constexpr char kEntry = 'E';
constexpr size_t kCrcDigits = 8;

uint32_t crcOf(uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const Bytef*>(data);
  while (size > 0) {
    const uInt n = static_cast<uInt>(std::min<size_t>(size, size_t{1} << 30));
    crc = static_cast<uint32_t>(::crc32(crc, p, n));
    p += n;
    size -= n;
  }
  return crc;
}

std::string frameLine(char kind, size_t textLength, size_t blobLength, uint32_t crc) {
  char hex[kCrcDigits + 1];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  return std::string(1, kind) + " " + std::to_string(textLength) + " " + std::to_string(blobLength) + " " + hex + "\n";
}

std::string sharedObjectFormatErrorText() { return rt::currentExceptionValue().toString().std(); }

// The byte blocks of one text, read from the section that follows it.
rt::Serializer::BytesSource blocksIn(std::string_view blobs) {
  return [blobs](int32_t offset, int32_t length) {
    if (static_cast<size_t>(offset) > blobs.size() || static_cast<size_t>(length) > blobs.size() - offset)
      rt::throwString(rt::String("byte block " + std::to_string(offset) + "+" + std::to_string(length) +
                                 " outside the stored " + std::to_string(blobs.size()) + " bytes"));
    return rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(blobs.data()) + offset, static_cast<size_t>(length));
  };
}

// The record a text holds; throws when it holds anything else.
rt::Ref<rt::Anon> recordOf(std::string_view text, const rt::Serializer::BytesSource* source) {
  rt::Dynamic v = source ? rt::Serializer::unserialize(text, true, *source) : rt::Serializer::unserialize(text, true);
  rt::Ref<rt::Anon> rec = v.as<rt::Anon>();
  if (!rec) rt::throwString("the stored value is not a record");
  return rec;
}

// Collects what a damaged file still holds, keeping the first of repeated names.
class Recovery {
 public:
  Reading reading;
  explicit Recovery(std::string damage) {
    reading.data = rt::make<rt::Anon>();
    reading.damage = std::move(damage);
  }
  // A record of one field read whole: its field is kept.
  void keep(const rt::Ref<rt::Anon>& one) {
    const auto& [name, value] = one->entries().front();
    if (reading.data->has(name)) return;
    reading.data->set(name, value);
  }
  void lose(const rt::String& name) {
    if (lostNames_.insert(name.std()).second) reading.lost.push_back(name);
  }
  bool lost(const rt::String& name) const { return lostNames_.count(name.std()) != 0; }

 private:
  std::unordered_set<std::string> lostNames_;
};

// --- versions 3 and 4: frames -----------------------------------------------------------

// How many payload bytes one read may still check against their checksums.
// Honest files, damaged or not, check each byte about once (twice around
// damage); the bound keeps made-up frames that overlap (many frame lines
// each claiming the rest of the file) from making a read quadratic.
struct CheckBudget {
  size_t left;
  bool spent = false;
  explicit CheckBudget(size_t fileSize) : left(3 * fileSize + (size_t{1} << 20)) {}
  static constexpr const char* kSpent = "more made-up frames than a store holds";
  // Adds why reading stopped to what was found wrong before, once.
  void note(std::string& damage) const {
    if (!spent || damage.find(kSpent) != damage.npos) return;
    damage += damage.empty() ? kSpent : std::string("; ") + kSpent;
  }
};

struct Frame {
  char kind = 0;
  std::string_view text;
  std::string_view blobs;
  size_t end = 0;  // just past the frame's closing line feed
};

bool number(std::string_view s, size_t& p, char stop, size_t& value) {
  size_t start = p;
  while (p < s.size() && p - start < 19 && s[p] >= '0' && s[p] <= '9') ++p;
  if (p == start || p >= s.size() || s[p] != stop || (s[start] == '0' && p - start > 1)) return false;
  std::from_chars(s.data() + start, s.data() + p, value);
  ++p;
  return true;
}

// The whole frame that starts at p, if one does (its lengths fit and its
// checksum holds). False without checking once the budget is spent.
bool frameAt(std::string_view s, size_t p, Frame& f, CheckBudget& budget) {
  if (p + 2 > s.size() || (s[p] != kTable && s[p] != kEntry) || s[p + 1] != ' ') return false;
  f.kind = s[p];
  p += 2;
  size_t textLength = 0, blobLength = 0;
  if (!number(s, p, ' ', textLength) || !number(s, p, ' ', blobLength)) return false;
  if (p + kCrcDigits + 1 > s.size() || s[p + kCrcDigits] != '\n') return false;
  uint32_t crc = 0;
  for (size_t i = 0; i < kCrcDigits; ++i) {
    const char c = s[p + i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    crc = crc << 4 | static_cast<uint32_t>(d);
  }
  p += kCrcDigits + 1;
  const size_t left = s.size() - p;
  if (textLength > left || blobLength > left - textLength || left - textLength - blobLength < 1 ||
      s[p + textLength + blobLength] != '\n')
    return false;
  if (textLength + blobLength > budget.left) {
    budget.spent = true;
    budget.left = 0;
    return false;
  }
  budget.left -= textLength + blobLength;
  if (crcOf(0, s.data() + p, textLength + blobLength) != crc) return false;
  f.text = s.substr(p, textLength);
  f.blobs = s.substr(p + textLength, blobLength);
  f.end = p + textLength + blobLength + 1;
  return true;
}

// A row of the table of entries: an entry's name and, in version 4, where
// its frame starts, counted from the end of the table frame (-1 when the
// table lists names only, as version 3 does).
struct Row {
  rt::String name;
  int64_t offset = -1;
};

// Where a row's frame starts, as written: an Int, or past the Int range an
// integral Float (the serializer reads no larger integers).
bool offsetOf(const rt::Dynamic& v, int64_t& out) {
  constexpr double kLargest = 9007199254740992.0;  // 2^53: every integer below it is exact
  if (v.isInt()) {
    out = v.toInt();
    return out >= 0;
  }
  if (!v.isFloat()) return false;
  const double d = v.toFloat();
  if (!(d >= 0 && d < kLargest) || d != static_cast<double>(static_cast<int64_t>(d))) return false;
  out = static_cast<int64_t>(d);
  return true;
}

// The rows a table frame lists, all names or all [name, offset] pairs;
// throws when it holds anything else.
std::vector<Row> tableOf(const Frame& f) {
  rt::Ref<rt::DynArray> list = rt::Serializer::unserialize(f.text, true).as<rt::DynArray>();
  if (!list || !f.blobs.empty()) rt::throwString("the table of entries is not a list");
  std::vector<Row> rows;
  for (const rt::Dynamic& v : list->items()) {
    Row row;
    if (v.isString()) {
      row.name = v.toString();
    } else if (rt::Ref<rt::DynArray> pair = v.as<rt::DynArray>();
               pair && pair->size() == 2 && pair->items()[0].isString() && offsetOf(pair->items()[1], row.offset)) {
      row.name = pair->items()[0].toString();
    } else {
      rt::throwString("the table of entries holds a value that is not a name");
    }
    if (!rows.empty() && (rows.front().offset < 0) != (row.offset < 0))
      rt::throwString("the table of entries lists some entries with their place and some without");
    rows.push_back(std::move(row));
  }
  return rows;
}

// The one-field record an entry frame holds; throws when it holds anything else.
rt::Ref<rt::Anon> entryOf(const Frame& f) {
  const rt::Serializer::BytesSource source = blocksIn(f.blobs);
  rt::Ref<rt::Anon> one = recordOf(f.text, &source);
  if (one->size() != 1) rt::throwString("an entry frame holds " + std::to_string(one->size()) + " fields");
  return one;
}

// The first place after p where a frame line could start, or npos.
size_t nextFrameLine(std::string_view s, size_t p) {
  for (++p; p + 1 < s.size(); ++p)
    if ((s[p] == kTable || s[p] == kEntry) && s[p + 1] == ' ') return p;
  return s.npos;
}

// The entries of a table that says where each frame starts (version 4):
// each is read at its place, so nothing between the frames is ever taken
// for an entry (the bytes of a slot that happen to look like a frame of
// another), and damage to one frame loses that entry only. `damage` is what
// was found wrong before the table.
Reading readIndexed(std::string_view s, const Frame& table, const std::vector<Row>& rows, std::string damage) {
  auto damaged = [&damage](std::string why) {
    if (damage.empty()) damage = std::move(why);
  };
  Recovery r{std::string()};
  CheckBudget budget(s.size());
  const size_t base = table.end;
  size_t next = base;   // where the next frame starts when the frames follow one another; npos after a lost one
  size_t wholeEnd = base;  // the end of the last whole frame: frames never overlap
  for (const Row& row : rows) {
    const rt::Atom name(row.name);
    if (r.reading.data->has(name) || r.lost(row.name)) {
      damaged("the table of entries names " + std::string(row.name.view()) + " twice");
      continue;
    }
    const size_t at = static_cast<uint64_t>(row.offset) <= s.size() - base ? base + static_cast<size_t>(row.offset) : s.npos;
    Frame f;
    if (at == s.npos || at < wholeEnd || !frameAt(s, at, f, budget) || f.kind != kEntry) {
      damaged("a damaged frame at byte " + std::to_string(at == s.npos ? s.size() : at));
      budget.note(damage);
      r.lose(row.name);
      next = s.npos;
      continue;
    }
    wholeEnd = f.end;
    if (next != s.npos && at != next) damaged("bytes between frames at byte " + std::to_string(std::min(at, next)));
    next = f.end;
    try {
      rt::Ref<rt::Anon> one = entryOf(f);
      if (one->entries().front().first != name)
        rt::throwString("the frame at byte " + std::to_string(at) + " is not the one of its entry in the table");
      r.keep(one);
    } catch (...) {
      damaged(sharedObjectFormatErrorText());
      r.lose(row.name);
    }
  }
  if (next != s.npos && next != s.size()) damaged("bytes after the last frame, at byte " + std::to_string(next));
  r.reading.damage = damage;
  return r.reading;
}

// The frames of a file from byte `from` on (0 when its first line is not a
// framed file's header). A table that says where each frame starts is read
// by its places (readIndexed). Otherwise (a table of names only, as version 3
// writes it, or no sound table) the frames are read one after the other and,
// on damage, reading goes on at the next frame whose checksum holds.
// `frames` tells whether any frame was found.
Reading readFrames(std::string_view s, size_t from, bool& frames) {
  std::string damage = from == 0 ? std::string("unknown file header") : std::string();
  auto damaged = [&damage](std::string why) {
    if (damage.empty()) damage = std::move(why);
  };
  Recovery r{std::string()};
  CheckBudget budget(s.size());
  std::vector<rt::String> table;
  bool haveTable = false;
  std::vector<rt::String> order;  // the entries in file order, repeats included
  frames = false;
  size_t p = from;
  Frame f;
  while (p < s.size()) {
    if (!frameAt(s, p, f, budget)) {
      if (budget.spent) {
        budget.note(damage);
        break;
      }
      damaged("a damaged frame at byte " + std::to_string(p));
      p = nextFrameLine(s, p);
      if (p == s.npos) break;
      continue;
    }
    frames = true;
    if (f.kind == kTable) {
      if (haveTable || !order.empty()) {
        damaged("a second table of entries at byte " + std::to_string(p));
      } else {
        try {
          const std::vector<Row> rows = tableOf(f);
          if (!rows.empty() && rows.front().offset >= 0) return readIndexed(s, f, rows, damage);
          for (const Row& row : rows) table.push_back(row.name);
          haveTable = true;
        } catch (...) {
          damaged(sharedObjectFormatErrorText());
        }
      }
    } else {
      try {
        rt::Ref<rt::Anon> one = entryOf(f);
        order.push_back(one->entries().front().first.str());
        r.keep(one);
      } catch (...) {
        damaged(sharedObjectFormatErrorText());
      }
    }
    p = f.end;
  }
  if (haveTable) {
    if (order != table) damaged("the entries differ from the table of entries");
    // Only the entries the table lists: a frame found while skipping damage
    // could be the bytes of a slot that happen to look like one.
    std::unordered_set<std::string> names;
    for (const rt::String& name : table) names.insert(name.std());
    auto listed = rt::make<rt::Anon>();
    for (const auto& [name, value] : r.reading.data->entries())
      if (names.count(std::string(name.view())) != 0) listed->set(name, value);
    r.reading.data = listed;
    for (const rt::String& name : table)
      if (!r.reading.data->has(rt::Atom(name))) r.lose(name);
  } else {
    damaged("no table of entries");
    r.reading.unnamedLost = true;
  }
  r.reading.damage = damage;
  return r.reading;
}

// --- versions 1 and 2: fields of one record text, read one at a time ----------------------

size_t skipSpace(std::string_view s, size_t p) {
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n')) ++p;
  return p;
}

// Just past the string literal at p, or npos.
size_t stringEnd(std::string_view s, size_t p) {
  for (++p; p < s.size(); ++p) {
    if (s[p] == '\\')
      ++p;
    else if (s[p] == '"')
      return p + 1;
  }
  return s.npos;
}

// Just past the value at p (its brackets balanced, strings skipped whole), or npos.
size_t valueEnd(std::string_view s, size_t p) {
  if (p >= s.size()) return s.npos;
  if (s[p] == '"') return stringEnd(s, p);
  if (s[p] == '{' || s[p] == '[') {
    size_t depth = 0;
    while (p < s.size()) {
      const char c = s[p];
      if (c == '"') {
        p = stringEnd(s, p);
        if (p == s.npos) return p;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return p + 1;
      }
      ++p;
    }
    return s.npos;
  }
  const size_t start = p;
  while (p < s.size() && std::string_view(",}] \t\r\n").find(s[p]) == std::string_view::npos) ++p;
  return p == start ? s.npos : p;
}

// The fields of the record text that read whole, each with the byte blocks
// it names. Fields after the first one whose text is damaged are not known.
Reading readFields(std::string damage, std::string_view text, const rt::Serializer::BytesSource* source) {
  Recovery r{std::move(damage)};
  size_t p = skipSpace(text, 0);
  bool closed = false;
  if (p < text.size() && text[p] == '{') {
    p = skipSpace(text, p + 1);
    if (p < text.size() && text[p] == '}') closed = true;
    while (!closed && p < text.size() && text[p] == '"') {
      const size_t keyEnd = stringEnd(text, p);
      if (keyEnd == text.npos) break;
      const std::string_view key = text.substr(p, keyEnd - p);
      // A type tag: the text is a tagged value, not a record's fields.
      if (key.size() > 1 && key[1] == '$' && (key.size() < 3 || key[2] != '$')) break;
      rt::String name;
      try {
        name = recordOf("{" + std::string(key) + ":null}", nullptr)->entries().front().first.str();
      } catch (...) {
        break;  // a name that does not read: what follows cannot be trusted
      }
      p = skipSpace(text, keyEnd);
      const size_t valueAt = p < text.size() && text[p] == ':' ? skipSpace(text, p + 1) : text.npos;
      const size_t end = valueAt == text.npos ? text.npos : valueEnd(text, valueAt);
      if (end == text.npos) {
        r.lose(name);
        break;
      }
      try {
        r.keep(recordOf("{" + std::string(key) + ":" + std::string(text.substr(valueAt, end - valueAt)) + "}", source));
      } catch (...) {
        r.lose(name);
      }
      p = skipSpace(text, end);
      if (p < text.size() && text[p] == ',') {
        p = skipSpace(text, p + 1);
        continue;
      }
      closed = p < text.size() && text[p] == '}';
      break;
    }
  }
  r.reading.unnamedLost = !closed;
  return r.reading;
}

Reading readOld(std::string_view content, bool v2) {
  const std::string_view header = v2 ? SharedObject::kHeaderV2 : SharedObject::kHeaderV1;
  std::string_view rest = content.substr(header.size());
  const size_t end = rest.find('\n');
  const bool cut = end == rest.npos;
  const std::string_view text = rest.substr(0, end);
  const std::string_view blobs = cut ? std::string_view() : rest.substr(end + 1);
  const rt::Serializer::BytesSource source = blocksIn(blobs);
  const rt::Serializer::BytesSource* blocks = v2 ? &source : nullptr;
  std::string damage;
  try {
    if (cut && v2) rt::throwString("no end of the text before the byte blocks");
    // A version 1 file is its text and one line feed.
    if (!v2 && !cut && end + 1 != rest.size()) rt::throwString("bytes after the text");
    Reading whole;
    whole.data = recordOf(text, blocks);
    return whole;
  } catch (...) {
    damage = sharedObjectFormatErrorText();
  }
  return readFields(damage, text, blocks);
}

}  // namespace

SharedObject::Reading SharedObject::read(std::string_view content) {
  try {
    auto starts = [content](const char* header) { return content.substr(0, std::strlen(header)) == header; };
    bool frames = false;
    if (starts(kHeader)) return readFrames(content, std::strlen(kHeader), frames);
    if (starts(kHeaderV3)) return readFrames(content, std::strlen(kHeaderV3), frames);
    if (starts(kHeaderV1) || starts(kHeaderV2)) {
      Reading old = readOld(content, starts(kHeaderV2));
      if (old.damage.empty()) return old;
      // One changed bit turns "3" into "2": a file of frames still reads as one.
      Reading framed = readFrames(content, 0, frames);
      return frames ? framed : old;
    }
    // A damaged or foreign first line: the frames after it still count.
    return readFrames(content, 0, frames);
  } catch (...) {
    // Out of memory or the like: nothing read.
    Reading none;
    none.data = rt::make<rt::Anon>();
    none.damage = sharedObjectFormatErrorText();
    none.unnamedLost = true;
    return none;
  }
}

std::string SharedObject::encode(const rt::Ref<rt::Anon>& data) {
  store::Encoded e;
  store::encode(data, e);
  std::string out;
  for (const File::Piece& piece : e.pieces) out.append(reinterpret_cast<const char*>(piece.data), piece.size);
  return out;
}

void store::encode(const rt::Ref<rt::Anon>& data, Encoded& out) {
  static const uint8_t lineFeed = '\n';
  auto text = [&out](std::string s) -> const std::string& {
    out.texts.push_back(std::move(s));
    return out.texts.back();
  };
  // The entries' frames first, so the table that comes before them can say where each starts.
  std::vector<File::Piece> frames;
  std::string table = "[";
  size_t offset = 0;
  if (data)
    for (const auto& [name, value] : data->entries()) {
      auto one = rt::make<rt::Anon>();
      one->set(name, value);
      std::vector<File::Piece> blocks;
      std::string body;
      rt::Serializer::serializeTo(body, rt::Dynamic(one), true,
                                  [&blocks](const rt::io::Bytes& b) { blocks.push_back({b.ptr(), b.size()}); });
      uint32_t crc = crcOf(0, body.data(), body.size());
      size_t blobLength = 0;
      for (const File::Piece& b : blocks) {
        crc = crcOf(crc, b.data, b.size);
        blobLength += b.size;
      }
      if (table.size() > 1) table += ',';
      table += '[';
      rt::Serializer::quote(table, name.view());
      // Past the Int range the place is written as an integral Float, which reads back exactly.
      table += ',' + std::to_string(offset) + (offset > static_cast<size_t>(INT32_MAX) ? ".0]" : "]");
      const std::string& frame = text(frameLine(kEntry, body.size(), blobLength, crc) + body);
      frames.push_back({reinterpret_cast<const uint8_t*>(frame.data()), frame.size()});
      // The blocks are written from the byte blocks themselves, which `data` keeps alive.
      for (const File::Piece& b : blocks) frames.push_back(b);
      frames.push_back({&lineFeed, 1});
      offset += frame.size() + blobLength + 1;
    }
  table += "]";
  const std::string& head =
      text(std::string(SharedObject::kHeader) + frameLine(kTable, table.size(), 0, crcOf(0, table.data(), table.size())) +
           table);
  out.pieces.push_back({reinterpret_cast<const uint8_t*>(head.data()), head.size()});
  out.pieces.push_back({&lineFeed, 1});
  out.pieces.insert(out.pieces.end(), frames.begin(), frames.end());
}

}  // namespace platform
