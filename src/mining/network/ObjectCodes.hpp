#pragma once
// A ring of 256 short codes for objects, one ring per object event kind. An
// object event on a sequenced channel travels on (code × 256 + event code), so
// updates about different objects never replace one another in the transport
// while both fit in 16 bits. Codes are handed out in ring order; `lookup`
// maps an id to its code exactly when `codes` holds the id at that code.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"

namespace mining::network {

class ObjectCodes : public rt::Object {
 public:
  RT_CLASS(ObjectCodes)
  static constexpr int32_t SIZE = 256;
  // An object keeps its code while at least this many codes would be handed
  // out before the ring reaches it again.
  static constexpr int32_t KEEP_DISTANCE = 16;

  ObjectCodes();

  // Entry c: the id holding code c, or -1.
  rt::Ref<rt::Array<int32_t>> codes;
  // The next code to hand out.
  int32_t current = 0;
  // Id to code.
  rt::Ref<rt::IntMap<int32_t>> lookup = rt::make<rt::IntMap<int32_t>>();

  // Gives `id` the code at `current` and returns it; `old` (or -1) is the
  // code the object held before, which is freed; the previous holder of the
  // new code loses it.
  int32_t assignCode(int32_t id, int32_t old = -1);
  // The same for scripts, which pass null for "no code" (null would
  // otherwise arrive as code 0 and free another object's code).
  int32_t assignCodeOf(int32_t id, const rt::Dynamic& old) { return assignCode(id, old.isNull() ? -1 : old.toInt()); }
  // The code of `id`, or -1.
  int32_t codeOf(int32_t id) const;
  // The code `id` is sent under now: its own while far enough ahead of
  // `current`, else a fresh one.
  int32_t codeFor(int32_t id);
};

}  // namespace mining::network
