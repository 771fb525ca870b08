#pragma once
// The root of every heap value the runtime knows: game objects, arrays, maps,
// records, functions, class values, enum values, byte blocks, XML wrappers.
//
// Lifetime is intrusive, thread-safe reference counting. An object is born
// with its count at 1, owned by a hidden "birth" reference that rt::make<T>()
// adopts, so a constructor may hand out Ref<T>(this) without the count ever
// touching zero. Back-pointers use WeakRef; owners break cycles in destroy().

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
  void release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyLast();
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
  virtual void __traverse(Tracer& t);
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
  void destroyLast() const noexcept;
  mutable std::atomic<int32_t> refs_;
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
  void detach() noexcept;  // called once when the object's count hits zero
  void lockSpin() const noexcept;
  void unlockSpin() const noexcept { spin_.clear(std::memory_order_release); }

  std::atomic<int32_t> refs_{1};  // the object's own hold on its block
  const Object* obj_;
  mutable std::atomic_flag spin_ = ATOMIC_FLAG_INIT;
};

}  // namespace rt
