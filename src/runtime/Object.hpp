#pragma once
// The root of every heap value the runtime knows: game objects, arrays, maps,
// records, functions, class values, enum values, byte blocks, XML wrappers.
//
// Lifetime is intrusive, thread-safe reference counting. An object is born
// with its count at 1, owned by a hidden "birth" reference that rt::make<T>()
// adopts, so a constructor may hand out Ref<T>(this) without the count ever
// touching zero. Back-pointers use WeakRef. Unreachable cycles are freed by
// the cycle collector (CycleCollector.hpp), which learns an object's strong
// references through __traverse.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Dynamic;
class String;
class Atom;
class ClassInfo;
class WeakBlock;
template <class T> class ClassBuilder;
template <class T> class Ref;
class Object;
class CycleCollector;

namespace detail {
// The calling thread's part in cycle collection, cached on first use: 0 not
// known yet, 1 the collector's (main) thread, 2 another thread.
inline constexpr uint8_t kGcRoleMain = 1;
inline thread_local constinit uint8_t t_gcRole = 0;
}  // namespace detail

// Visits the strong references one object holds, for the cycle collector.
// An object's `__traverse` calls `visit` once for every strong reference it
// owns (a reference it does not report only keeps its target alive longer:
// the collector may then miss a cycle, never free a live object).
class Tracer {
 public:
  virtual ~Tracer() = default;
  virtual void visit(const Object* o) = 0;
  // Objects inside a value; other kinds hold nothing.
  void visit(const Dynamic& v);
  template <class T>
  void visit(const Ref<T>& r) {
    visit(static_cast<const Object*>(r.get()));
  }
};

// What kind of heap value an Object is, for the runtime's own dispatch
// (text form, equality of functions, map detection) without RTTI.
enum class ObjKind : uint8_t {
  Instance,   // any class of the program
  Array,
  Map,
  Anon,       // anonymous record
  Function,
  Class,      // class value (statics, creation)
  Enum,       // enum value
  Bytes,
};

class Object {
 public:
  Object() noexcept;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // On the main thread, an object already known to the cycle collector (a
  // candidate, or a kind that holds no references) takes the plain path;
  // everything else passes the collector's bookkeeping first.
  void release() const noexcept {
    if (detail::t_gcRole == detail::kGcRoleMain && (gc_.load(std::memory_order_relaxed) & kGcQuiet)) [[likely]] {
      if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyLast();
    } else {
      releaseSlow();
    }
  }
  int32_t refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

  // Raises the count only while the object is still alive (count > 0);
  // used by WeakRef::lock.
  bool tryRetain() const noexcept;

  // The weak-reference control block, created on first use.
  WeakBlock* weakBlock() const;

  // --- reflection face -----------------------------------------------------
  virtual const ClassInfo* __class() const;
  virtual ObjKind __kind() const { return ObjKind::Instance; }

  // Field access by name. `property` selects getter/setter access; plain
  // access reads and writes stored fields directly. Reading a name no class
  // declares gives null; methods read by name come back as bound functions.
  virtual Dynamic __get(Atom name, bool property);
  // Writing a name no class declares throws "Invalid field:" + name.
  virtual void __set(Atom name, const Dynamic& value, bool property);
  virtual bool __has(Atom name);
  // Field names in declaration order, own fields first, then the base's.
  virtual void __fields(std::vector<String>& out);
  // Text form; the default is the class's full name.
  virtual String toString();
  // Reports every strong reference this object holds to `t` (see Tracer).
  // The default walks the reflected fields of the binding table; classes
  // with references the table does not show override it and call the base.
  // Report only references that hold a count, each once: a reference
  // reported but not counted could make the collector free a live object.
  virtual void __traverse(Tracer& t);
  // Whether objects of this kind can hold strong references at all; only
  // those become cycle-collection candidates. The default answers whether
  // the binding table has reference fields; a class overriding __traverse
  // overrides this too (returning true while it may hold references).
  virtual bool __holdsRefs() const;
  // Drops every strong reference that __traverse reports (sets them to
  // null). The cycle collector calls it only on objects it has proved
  // unreachable, while it holds them, to break their cycles; afterwards the
  // object must still be safe to use and to destroy.
  virtual void __clearRefs();

  // Number of live Object instances (all threads), for leak checks; always 0
  // in optimised builds (NDEBUG), which skip the census.
  static int64_t liveCount() noexcept;
  static constexpr bool censusEnabled() noexcept {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
  }

  // Registration entry of the root class.
  static ClassInfo& __staticClass();
  static void __reflect(ClassBuilder<Object>& b);

 private:
  friend class CycleCollector;

  // Cycle-collector state word (gc_): flag bits, and in the upper bits the
  // index of the object's candidate-buffer entry or of its node while a
  // collection runs.
  static constexpr uint32_t kGcBuffered = 1u << 0;  // has a candidate-buffer entry
  static constexpr uint32_t kGcLeaf = 1u << 1;      // holds no strong references: never a candidate
  static constexpr uint32_t kGcInGraph = 1u << 2;   // a node of the running collection
  static constexpr uint32_t kGcShared = 1u << 3;    // released on another thread since last examined
  static constexpr uint32_t kGcGarbage = 1u << 4;   // found unreachable by a collection
  static constexpr uint32_t kGcQuiet = kGcBuffered | kGcLeaf;
  static constexpr int kGcIndexShift = 5;
  static constexpr uint32_t kGcIndexMask = ~((1u << kGcIndexShift) - 1);
  static constexpr uint32_t kGcIndexLimit = 1u << (32 - kGcIndexShift);

  void releaseSlow() const noexcept;
  // Drops a count without the collector's bookkeeping (the collector's own holds).
  void releaseQuiet() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyLast();
  }
  void destroyLast() const noexcept;
  mutable std::atomic<int32_t> refs_;
  mutable std::atomic<uint32_t> gc_{0};
  mutable std::atomic<WeakBlock*> weak_{nullptr};
};

// Control block shared by an object and its weak references. It outlives the
// object while weak references remain; `lock` hands out a strong reference
// only while the object is alive.
class WeakBlock {
 public:
  explicit WeakBlock(const Object* o) : obj_(o) {}
  void addRef() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void releaseRef() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // Returns the object with its count raised, or null when it is gone.
  Object* lockRaw() noexcept;
  bool expired() const noexcept;

 private:
  friend class Object;
  friend class CycleCollector;
  void detach() noexcept;  // called once when the object's count hits zero
  void lockSpin() const noexcept;
  void unlockSpin() const noexcept { spin_.clear(std::memory_order_release); }

  std::atomic<int32_t> refs_{1};  // the object's own hold on its block
  const Object* obj_;
  mutable std::atomic_flag spin_ = ATOMIC_FLAG_INIT;
};

}  // namespace rt
