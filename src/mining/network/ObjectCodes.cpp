#include "mining/network/ObjectCodes.hpp"

namespace mining::network {

ObjectCodes::ObjectCodes() : codes(rt::make<rt::Array<int32_t>>()) {
  for (int32_t i = 0; i < SIZE; ++i) codes->push(-1);
}

namespace {
bool powerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }
}  // namespace

int32_t ObjectCodes::assignCode(int32_t id, int32_t old) {
  if (old >= 0 && old < SIZE) codes->set(old, -1);
  const int32_t c = current;
  const int32_t holder = codes->get(c);
  // A full ring gives a code to a new id and takes it from another on every
  // call. The id map rebuilds its whole index on each insert that follows a
  // removal while it holds one less than a power of two entries (with 256
  // codes: 255 before the insert), so the insert comes first unless that
  // leaves it at such a count.
  if (holder != -1 && holder != id && !powerOfTwo(static_cast<size_t>(lookup->size()) + 1)) {
    lookup->set(id, c);
    lookup->remove(holder);
  } else {
    if (holder != -1) lookup->remove(holder);
    lookup->set(id, c);
  }
  codes->set(c, id);
  current = (c + 1) & 0xFF;
  return c;
}

int32_t ObjectCodes::codeOf(int32_t id) const { return lookup->exists(id) ? lookup->get(id) : -1; }

int32_t ObjectCodes::codeFor(int32_t id) {
  const int32_t c = codeOf(id);
  if (c >= 0) {
    const int32_t distance = c < current ? c + SIZE - current : c - current;
    if (distance >= KEEP_DISTANCE) return c;
  }
  return assignCode(id, c);
}

}  // namespace mining::network

RT_REGISTER(mining::network::ObjectCodes, "com.tamsinvoll.mining.network.ObjectCodes", rt::Object)
void mining::network::ObjectCodes::__reflect(rt::ClassBuilder<ObjectCodes>& b) {
  using C = ObjectCodes;
  b.ctor<>()
      .field("codes", &C::codes)
      .field("current", &C::current)
      .field("lookup", &C::lookup)
      .method("assignCode", &C::assignCodeOf, rt::opt(rt::Dynamic()))
      .method("codeFor", &C::codeFor);
}
