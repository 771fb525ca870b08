#pragma once
// Downcasts and cross-casts without the C++ runtime's class-hierarchy walk on
// every call: `CastCache::cast<T>(p)` answers exactly what
// `dynamic_cast<T*>(p)` answers, and remembers the answer.
//
// Why it is sound: the vtable pointer of the object `p` points at (the first
// word of every polymorphic class in this ABI) names one vtable of one
// complete class, or of one class under construction or destruction, and
// within it the one subobject `p` is; with the source class U that subobject
// is fixed. So the answer of `dynamic_cast<T*>` is fixed too: "not a T", or
// `p` moved by a fixed number of bytes. The cache keeps, for each pair of a
// source class and a target class, a few such answers keyed by vtable
// pointer. An object being built or torn down carries the vtable of the
// phase it is in (its base's while the base's constructor runs), so it is
// answered as `dynamic_cast` answers for that phase.
//
// What would make an answer stale: a vtable address used again by another
// class, which only happens when a shared library holding vtables is
// unloaded. The program never unloads one while it runs (the native-extension
// loader keeps every library it loaded, and extensions speak a C interface
// and define none of our classes).
//
// Threads: every slot is one 64-bit atomic word holding the key and its
// answer together, read and written relaxed; a word is either empty or a
// whole true answer, so threads share the cache without locks. Two threads
// filling one slot at once lose one of the answers, never mix them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rt {

static_assert(sizeof(void*) == 8, "the cache keeps a vtable address and an offset in one 64-bit word");

class CastCache {
 public:
  // dynamic_cast<T*>(p): null for null or for an object that is no T (as a
  // public, unambiguous subobject), else the T. An upcast needs no lookup.
  template <class T, class U>
  [[gnu::always_inline]] static T* cast(U* p) noexcept {
    static_assert(!std::is_void_v<T>, "a cast to void* is not cached");
    if constexpr (std::is_convertible_v<U*, T*>) {
      return p;
    } else {
      static_assert(std::is_polymorphic_v<U>, "the source class must be polymorphic");
      if (!p) return nullptr;
      const uint64_t vt = vtableOf(p);
      std::atomic<uint64_t>* set = Table<std::remove_cv_t<U>, std::remove_cv_t<T>>::slots + setOf(vt) * kWays;
      const uint64_t w = set[0].load(std::memory_order_relaxed);
      if ((w & kKeyMask) == vt) return answer<T>(p, w);
      return lookUp<T>(p, vt, set);
    }
  }

  // Per pair of classes: kSets sets of kWays slots; a vtable's answer lives
  // only in the set its address picks (a call site usually meets a handful
  // of classes, a pair of classes a few dozen).
  static constexpr unsigned kSets = 32;
  static constexpr unsigned kWays = 4;
  static constexpr unsigned kSlots = kSets * kWays;

 private:
  // A slot: the vtable address in the low 48 bits (user-space addresses on
  // x86-64 and AArch64 fit), the answer in the high 16: the byte offset from
  // the source to the target subobject, or kFail for "not a T". 0 is empty
  // (no vtable is at address 0).
  static constexpr uint64_t kKeyMask = (uint64_t{1} << 48) - 1;
  static constexpr uint16_t kFail = 0x8000;

  template <class From, class To>
  struct Table {
    alignas(64) static inline constinit std::atomic<uint64_t> slots[kSlots]{};
  };

  template <class U>
  static uint64_t vtableOf(U* p) noexcept {
    uint64_t v;
    std::memcpy(&v, static_cast<const void*>(p), sizeof v);
    return v;
  }

  // The shifts and xors first: vtables of a family of classes (one template
  // over several types) lie at equal steps, which a multiplication alone
  // folds onto a few sets for some steps.
  static unsigned setOf(uint64_t vt) noexcept {
    vt ^= vt >> 7;
    vt ^= vt >> 17;
    return static_cast<unsigned>((vt * 0x9E3779B97F4A7C15ull) >> 59) & (kSets - 1);
  }

  template <class T, class U>
  static T* answer(U* p, uint64_t w) noexcept {
    const uint16_t code = static_cast<uint16_t>(w >> 48);
    if (code == kFail) return nullptr;
    const char* bytes = reinterpret_cast<const char*>(p) + static_cast<int16_t>(code);
    return reinterpret_cast<T*>(const_cast<char*>(bytes));
  }

  // The set's first slot held another vtable: the others, then the
  // language's own cast, whose answer takes an empty slot of the set, else
  // one picked by the object's and the vtable's address bits (a set that
  // more classes share than it holds then keeps some of them, instead of
  // all of them pushing each other out in turn).
  template <class T, class U>
  [[gnu::noinline]] static T* lookUp(U* p, uint64_t vt, std::atomic<uint64_t>* set) noexcept {
    unsigned empty = kWays;
    for (unsigned i = 1; i < kWays; ++i) {
      const uint64_t w = set[i].load(std::memory_order_relaxed);
      if ((w & kKeyMask) == vt) return answer<T>(p, w);
      if (w == 0 && empty == kWays) empty = i;
    }
    T* r = dynamic_cast<T*>(p);
    if ((vt & ~kKeyMask) != 0) return r;
    uint16_t code = kFail;
    if (r) {
      const std::ptrdiff_t d = reinterpret_cast<const char*>(r) - reinterpret_cast<const char*>(p);
      if (d <= INT16_MIN || d > INT16_MAX) return r;
      code = static_cast<uint16_t>(static_cast<int16_t>(d));
    }
    if (set[0].load(std::memory_order_relaxed) == 0) empty = 0;
    if (empty == kWays) {
      uint64_t bits;
      std::memcpy(&bits, static_cast<const void*>(&p), sizeof bits);
      empty = static_cast<unsigned>((bits >> 4) ^ (bits >> 9) ^ (vt >> 3)) & (kWays - 1);
    }
    set[empty].store(vt | (uint64_t{code} << 48), std::memory_order_relaxed);
    return r;
  }
};

}  // namespace rt
