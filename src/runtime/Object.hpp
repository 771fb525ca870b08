#pragma once
// The root of every heap value the runtime knows: game objects, arrays, maps,
// records, functions, class values, enum values, byte blocks, XML wrappers.
//
// Lifetime is intrusive, thread-safe reference counting, biased to the main
// thread (see "Counts" below). An object is born with its count at 1, owned
// by a hidden "birth" reference that rt::make<T>() adopts, so a constructor
// may hand out Ref<T>(this) without the count ever touching zero. Back-pointers use WeakRef. Unreachable cycles are freed by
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
// Whether the calling thread is the count owner (the thread whose objects
// count without atomic operations): 0 not known yet, 1 yes, 2 no.
inline constexpr uint8_t kCountOwner = 1;
inline thread_local constinit uint8_t t_countOwner = 0;
// Resolves t_countOwner on first use; true on the count owner.
bool isCountOwner() noexcept;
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

  // Counts. One thread of the process, the count owner (the main thread: the
  // first thread that is the main thread when it makes an object), counts
  // the objects it makes in `local_` with plain loads and stores. Every
  // other count change (any object on another thread, and objects made
  // elsewhere on the owner) is an atomic operation on `shared_`. The object's
  // count is the sum. Only the owner decides that an object it counts has
  // died: when its local count reaches zero it merges the two (from then on
  // the object counts in `shared_` alone and dies wherever that reaches
  // zero); when another thread takes the shared count below zero (it dropped
  // references the owner counted) it queues the object, and the owner merges
  // it at its next settle (settleSharedCounts: each drain of the main
  // thread's queue, each collection). Such an object is freed on the owner.
  void retain() const noexcept {
    if (detail::t_countOwner == detail::kCountOwner) {
      const int32_t l = local_.load(std::memory_order_relaxed);
      if (l >= 0) [[likely]] {
        local_.store(l + 1, std::memory_order_relaxed);
        return;
      }
    }
    shared_.fetch_add(kSharedOne, std::memory_order_relaxed);
  }
  // On the owner thread, an object it counts that is already known to the
  // cycle collector (a candidate, or a kind that holds no references) and
  // does not die takes the plain path; everything else passes the
  // collector's bookkeeping first.
  void release() const noexcept {
    if (detail::t_countOwner == detail::kCountOwner && detail::t_gcRole == detail::kGcRoleMain &&
        (gc_.load(std::memory_order_relaxed) & kGcQuiet)) [[likely]] {
      const int32_t l = local_.load(std::memory_order_relaxed);
      if (l > 1) [[likely]] {
        local_.store(l - 1, std::memory_order_relaxed);
        return;
      }
    }
    releaseSlow();
  }
  // The count (exact on the owner thread; elsewhere a snapshot that other
  // threads may be changing).
  int32_t refCount() const noexcept {
    const int32_t l = local_.load(std::memory_order_relaxed);
    return (l > 0 ? l : 0) + (shared_.load(std::memory_order_acquire) >> kSharedShift);
  }

  // Frees the objects whose counts other threads took below zero, if they
  // died. Called on the owner thread (elsewhere it does nothing); returns
  // the number of objects it settled.
  static int64_t settleSharedCounts() noexcept;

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
  // in optimised builds (NDEBUG), which skip the census. On the owner thread
  // it settles the shared counts first, so objects whose last references
  // other threads dropped are not counted.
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

  // shared_: the count in its upper bits, two flags in the low ones.
  static constexpr int kSharedShift = 2;
  static constexpr int32_t kSharedOne = 1 << kSharedShift;
  static constexpr int32_t kSharedMerged = 1 << 0;  // the owner no longer counts the object
  static constexpr int32_t kSharedQueued = 1 << 1;  // waits for the owner to merge the counts
  // local_ of an object the owner does not count (made elsewhere, or merged).
  static constexpr int32_t kLocalNone = -1;

  void releaseSlow() const noexcept;
  // Drops a count without the collector's bookkeeping (the collector's own holds).
  void releaseQuiet() const noexcept;
  // Drops a count unless it may be the last one (then false, and nothing changed).
  bool releaseUnlessLast() const noexcept;
  void releaseShared() const noexcept;
  // The owner's local count just reached zero.
  void localZero() const noexcept;
  // Merges the counts of an object another thread queued (owner thread).
  void mergeQueued() const noexcept;
  void destroyLast() const noexcept;
  mutable std::atomic<int32_t> local_;   // owner thread only (relaxed loads and stores)
  mutable std::atomic<int32_t> shared_;  // any thread
  mutable std::atomic<uint32_t> gc_{0};
  mutable std::atomic<WeakBlock*> weak_{nullptr};
};

// Control block shared by an object and its weak references. It outlives the
// object while weak references remain; `lock` hands out a strong reference
// only while the object is alive.
class WeakBlock {
 public:
  WeakBlock(const Object* o, bool ownerOnly) : obj_(o), ownerOnly_(ownerOnly) {}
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
  // Read and cleared on the owner thread only: the object is counted by the
  // owner, so only the owner can destroy it (or a collection, also run
  // there), and the owner reads obj_ without the lock.
  bool ownerOnly_;
  mutable std::atomic_flag spin_ = ATOMIC_FLAG_INIT;
};

}  // namespace rt
