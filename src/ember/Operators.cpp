#include "ember/Operators.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>

#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace ember {

namespace {

bool isIntLike(rt::Kind k) { return k == rt::Kind::Int || k == rt::Kind::Bool; }
bool isNumeric(rt::Kind k) {
  return k == rt::Kind::Int || k == rt::Kind::Bool || k == rt::Kind::Float || k == rt::Kind::Int64;
}
int32_t intOf(const rt::Dynamic& v) { return v.isBool() ? (v.rawBool() ? 1 : 0) : v.rawInt(); }

template <class T>
Operators::Order cmp(T a, T b) {
  if (a < b) return Operators::Order::Less;
  if (a > b) return Operators::Order::Greater;
  if (a == b) return Operators::Order::Equal;
  return Operators::Order::Unordered;  // NaN
}

// The text form of v as a view into `keep` (objects), `num` (numbers) or
// v's own string; valid while v, keep and num live.
std::string_view textOf(const rt::Dynamic& v, rt::String& keep, char (&num)[48]) {
  switch (v.kind()) {
    case rt::Kind::Null:
      return "null";
    case rt::Kind::Bool:
      return v.rawBool() ? "true" : "false";
    case rt::Kind::Int: {
      auto r = std::to_chars(num, num + sizeof num, v.rawInt());
      return std::string_view(num, static_cast<size_t>(r.ptr - num));
    }
    case rt::Kind::Int64: {
      auto r = std::to_chars(num, num + sizeof num, v.rawInt64());
      return std::string_view(num, static_cast<size_t>(r.ptr - num));
    }
    case rt::Kind::Float: {
      double f = v.rawFloat();
      if (std::isnan(f)) return "NaN";
      if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
      int n = std::snprintf(num, sizeof num, "%.15g", f);
      std::string_view s(num, static_cast<size_t>(n));
      return s == "-0" ? std::string_view("0") : s;
    }
    default:
      keep = v.toString();
      return keep.view();
  }
}

}  // namespace

bool Operators::equals(const rt::Dynamic& a, const rt::Dynamic& b) {
  rt::Kind ka = a.kind(), kb = b.kind();
  if (ka == rt::Kind::Null || kb == rt::Kind::Null) return ka == kb;
  if (isIntLike(ka) && isIntLike(kb)) return intOf(a) == intOf(b);
  bool na = isNumeric(ka), nb = isNumeric(kb);
  if (na && nb) return a.toFloat() == b.toFloat();
  if (na || nb) return false;
  if (ka == rt::Kind::String && kb == rt::Kind::String) return a.rawString() == b.rawString();
  if (ka == rt::Kind::String || kb == rt::Kind::String) return a.toString() == b.toString();
  return a.object() == b.object();
}

Operators::Order Operators::order(const rt::Dynamic& a, const rt::Dynamic& b) {
  rt::Kind ka = a.kind(), kb = b.kind();
  if (ka == rt::Kind::Null || kb == rt::Kind::Null) return ka == kb ? Order::Equal : Order::Unordered;
  if (isIntLike(ka) && isIntLike(kb)) return cmp(intOf(a), intOf(b));
  bool na = isNumeric(ka), nb = isNumeric(kb);
  if (na && nb) return cmp(a.toFloat(), b.toFloat());
  if (na || nb) return Order::Unordered;
  if (ka == rt::Kind::String || kb == rt::Kind::String) {
    rt::String sa = a.toString(), sb = b.toString();
    int c = sa.view().compare(sb.view());
    return c < 0 ? Order::Less : c > 0 ? Order::Greater : Order::Equal;
  }
  return a.object() == b.object() ? Order::Equal : Order::Unordered;
}

void Operators::appendText(std::string& out, const rt::Dynamic& v) {
  rt::String keep;
  char num[48];
  out.append(textOf(v, keep, num));
}

namespace {

// One side of a concatenation: its bytes and, when known, its code points.
struct Piece {
  std::string_view view;
  bool ascii;
  int32_t length;
};

Piece pieceOf(const rt::Dynamic& v, rt::String& keep, char (&num)[48]) {
  if (v.isString() || v.isObject()) {
    keep = v.toString();
    const rt::StringData* d = keep.data();
    if (!d) return Piece{"null", true, 4};
    return Piece{keep.view(), d->ascii, d->length};
  }
  std::string_view s = textOf(v, keep, num);  // numbers, Bool, null: ASCII
  return Piece{s, true, static_cast<int32_t>(s.size())};
}

// The two texts joined into one new string record with room for `room`
// bytes of text (at least their own), copied once. The record is laid out as
// rt::StringData::alloc lays it out (and released the same way), but its
// code-point count and ASCII flag come from the two sides instead of a scan
// of the whole result. The allowance counts the text, not the room.
rt::String joinWithRoom(const Piece& a, const Piece& b, size_t room) {
  const size_t n = a.view.size() + b.view.size();
  if (n >= 0xFFFFFFFFu) rt::throwString("Overflow");
  rt::RunBudget::chargeMemory(static_cast<int64_t>(sizeof(rt::StringData) + n));  // steps: Interp::chargeText
  void* mem = ::operator new(sizeof(rt::StringData) + std::max(n, room));
  auto* d = static_cast<rt::StringData*>(mem);
  new (&d->refs) std::atomic<int32_t>(1);
  d->size = static_cast<uint32_t>(n);
  new (&d->hash) std::atomic<uint32_t>(0);
  new (&d->offsets) std::atomic<uint32_t*>(nullptr);
  if (!a.view.empty()) std::memcpy(d->bytes, a.view.data(), a.view.size());
  if (!b.view.empty()) std::memcpy(d->bytes + a.view.size(), b.view.data(), b.view.size());
  d->bytes[n] = 0;
  d->ascii = a.ascii && b.ascii;
  d->interned = false;
  d->length = d->ascii ? static_cast<int32_t>(n) : a.length + b.length;
  return rt::String::fromData(d);
}

// The two texts joined into one new string, exactly as long as they are.
rt::String join(const Piece& a, const Piece& b) { return joinWithRoom(a, b, 0); }

// The bytes a string record from join has room for after its own (not
// counting the terminating zero): the allocator's usable size of the block
// beyond what the record uses. Zero where the allocator cannot tell.
size_t spareBytes(const rt::StringData* d) noexcept {
#if defined(__GLIBC__)
  const size_t usable = malloc_usable_size(const_cast<rt::StringData*>(d));
  const size_t used = offsetof(rt::StringData, bytes) + d->size + 1;
  return usable > used ? usable - used : 0;
#else
  (void)d;
  return 0;
#endif
}

// A string record for `a` followed by `b`, with room for at least as many
// bytes again after them, so that a text built by repeated appends is
// copied a logarithmic number of times.
rt::String joinGrowing(const Piece& a, const Piece& b) {
  const size_t n = a.view.size() + b.view.size();
  return joinWithRoom(a, b, n < 0x7FFFFFFFu ? 2 * n : size_t{0xFFFFFFFEu});
}

}  // namespace

void Operators::appendTo(rt::Dynamic& target, const rt::Dynamic& b) {
  // The target's text is taken first and then b's (an object's toString
  // may run any code, which may change the target), as concat takes them.
  rt::String ka = target.rawString(), kb;
  char nb[48];
  rt::StringData* d = ka.data();
  Piece pb = pieceOf(b, kb, nb);
  if (pb.view.empty()) {
    target = rt::Dynamic(std::move(ka));
    return;
  }
  // The target still holds the string, and nothing but it, `ka` and `now`
  // does: no one else can see it change. Immortal strings (a negative
  // count) and interned ones are never changed.
  bool sole = false;
  if (d && target.isString()) {
    const rt::String now = target.rawString();
    sole = now.data() == d && d->refs.load(std::memory_order_relaxed) == 3 && !d->interned;
  }
  if (sole && pb.view.size() <= spareBytes(d)) {
    const size_t n = size_t{d->size} + pb.view.size();
    if (n >= 0xFFFFFFFFu) rt::throwString("Overflow");
    rt::RunBudget::chargeMemory(static_cast<int64_t>(pb.view.size()));
    std::memcpy(d->bytes + d->size, pb.view.data(), pb.view.size());
    d->bytes[n] = 0;
    d->length = d->ascii && pb.ascii ? static_cast<int32_t>(n) : d->length + pb.length;
    d->ascii = d->ascii && pb.ascii;
    d->size = static_cast<uint32_t>(n);
    d->hash.store(0, std::memory_order_relaxed);
    delete[] d->offsets.exchange(nullptr, std::memory_order_acq_rel);
    return;
  }
  const Piece pa{ka.view(), d ? d->ascii : true, ka.length()};
  target = rt::Dynamic(sole ? joinGrowing(pa, pb) : join(pa, pb));
}

rt::Dynamic Operators::concat(const rt::Dynamic& a, const rt::Dynamic& b) {
  // Both text forms are taken first (an object's toString may run any
  // code), then joined with a single copy.
  rt::String ka, kb;
  char na[48], nb[48];
  Piece pa = pieceOf(a, ka, na);
  Piece pb = pieceOf(b, kb, nb);
  if (pb.view.empty() && a.isString()) return a;
  if (pa.view.empty() && b.isString()) return b;
  return rt::Dynamic(join(pa, pb));
}

}  // namespace ember
