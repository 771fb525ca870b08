#pragma once
// Run-time description of a class: full dotted name, base class, interfaces,
// the member table flattened over the base chain (own members shadow the
// base's), the ordered field list, statics, and creation with or without the
// constructor. Classes register themselves by name at start-up.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Member.hpp"

namespace rt {

class ClassValue;

class ClassInfo {
 public:
  using BaseFn = ClassInfo& (*)();
  using ReflectFn = void (*)(ClassInfo&);
  using CtorFn = std::function<Ref<Object>(Args)>;
  using EmptyFn = Object* (*)();

  ClassInfo(const char* fullName, BaseFn base, ReflectFn reflect);
  ClassInfo(const ClassInfo&) = delete;
  ~ClassInfo();

  const String& name() const noexcept { return name_; }
  // The part after the last ".".
  String shortName() const;
  const ClassInfo* base() const;
  const std::vector<const ClassInfo*>& interfaces() const;
  // True for this class, its subclasses and the classes implementing it as an interface.
  bool isAssignableFrom(const ClassInfo* other) const;
  bool isInstance(const Object* o) const { return o && isAssignableFrom(o->__class()); }
  // Anonymous records and other values with no class name report null as name.
  bool isAnonymous() const {
    ensureBuilt();
    return anonymous_;
  }

  // Instance members, flattened over the base chain.
  const Member* find(Atom name) const {
    ensureBuilt();
    return lookup(members_, name);
  }
  const Member* findStatic(Atom name) const {
    ensureBuilt();
    return lookup(statics_, name);
  }
  // Field and property names: own in declaration order, then the base's.
  const std::vector<Atom>& fieldNames() const {
    ensureBuilt();
    return fieldOrder_;
  }
  const std::vector<Atom>& staticNames() const {
    ensureBuilt();
    return staticOrder_;
  }
  // The instance members whose stored field holds a strong reference (fields
  // and properties with a backing field of Dynamic or Ref type), flattened
  // over the base chain, each member once. Object's default __traverse and
  // __clearRefs walk them.
  const std::vector<const Member*>& tracedFields() const {
    if (!tracedReady_.load(std::memory_order_acquire)) buildTraced();
    return traced_;
  }

  bool canCreate() const;
  // Runs the constructor with the arguments; throws when the class has none.
  Ref<Object> create(Args args) const;
  bool canCreateEmpty() const;
  // A blank instance: fields zero/null, the construction logic not run.
  Ref<Object> createEmpty() const;
  // The class as a dynamic value (statics by name, creation).
  Ref<ClassValue> value() const;

  static const ClassInfo* byName(std::string_view fullName);
  static const ClassInfo* byName(const String& fullName) { return byName(fullName.view()); }
  static const ClassInfo* byName(const char* fullName) { return byName(std::string_view(fullName)); }
  static void registerClass(ClassInfo& c);
  static std::vector<const ClassInfo*> all();

  // --- used while building (ClassBuilder) -----------------------------------
  void addMember(std::unique_ptr<Member> m);
  void addStatic(std::unique_ptr<Member> m);
  void addAlias(Atom alias, Atom existing);
  void setCtor(CtorFn fn) { ctor_ = std::move(fn); }
  void setEmpty(EmptyFn fn) { empty_ = fn; }
  void addInterface(const ClassInfo& i) { interfaces_.push_back(&i); }
  void setAnonymous(bool a) { anonymous_ = a; }

 private:
  struct Slot {
    const StringData* key = nullptr;
    const Member* member = nullptr;
  };
  struct Table {
    std::vector<Slot> slots;  // power-of-two size, linear probing
    size_t count = 0;
  };
  static const Member* lookup(const Table& t, Atom name) {
    if (t.slots.empty()) return nullptr;
    size_t mask = t.slots.size() - 1;
    for (size_t i = name.hash() & mask;; i = (i + 1) & mask) {
      const Slot& s = t.slots[i];
      if (s.key == name.data()) return s.member;
      if (!s.key) return nullptr;
    }
  }
  static void insert(Table& t, Atom name, const Member* m);
  void ensureBuilt() const {
    if (!built_.load(std::memory_order_acquire)) build();
  }
  void build() const;
  void buildTraced() const;

  String name_;
  BaseFn baseFn_;
  ReflectFn reflect_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> built_{false};
  mutable const ClassInfo* base_ = nullptr;
  std::vector<const ClassInfo*> interfaces_;
  std::vector<std::unique_ptr<Member>> own_;
  std::vector<std::unique_ptr<Member>> ownStatics_;
  std::vector<std::pair<Atom, Atom>> aliases_;
  mutable Table members_;
  mutable Table statics_;
  mutable std::vector<Atom> fieldOrder_;
  mutable std::vector<Atom> staticOrder_;
  CtorFn ctor_;
  EmptyFn empty_ = nullptr;
  bool anonymous_ = false;
  mutable std::atomic<ClassValue*> value_{nullptr};
  mutable std::atomic<bool> tracedReady_{false};
  mutable std::vector<const Member*> traced_;
};

// Registers a class at start-up (one static instance per class).
struct ClassRegistrar {
  explicit ClassRegistrar(ClassInfo& (*fn)()) { ClassInfo::registerClass(fn()); }
};

}  // namespace rt

#define RT_CONCAT_(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_(a, b)

// In the class body: declares the class's reflection entry points.
#define RT_CLASS(T)                                                                    \
 public:                                                                               \
  static ::rt::ClassInfo& __staticClass();                                             \
  const ::rt::ClassInfo* __class() const override { return &__staticClass(); }        \
  static void __reflect(::rt::ClassBuilder<T>& b);

// In the class's source file: defines its class record under its full name
// with its base class, and registers it. Follow it with the __reflect body.
// Class records are never destroyed, so objects released during static
// teardown still find their class.
#define RT_REGISTER(T, NAME, BASE)                                                     \
  ::rt::ClassInfo& T::__staticClass() {                                                \
    static ::rt::ClassInfo& ci =                                                       \
        *new ::rt::ClassInfo(NAME, &BASE::__staticClass, &::rt::ClassBuilder<T>::run); \
    return ci;                                                                         \
  }                                                                                    \
  static ::rt::ClassRegistrar RT_CONCAT(rt_registrar_, __LINE__)(&T::__staticClass);

// The root class only.
#define RT_REGISTER_ROOT(T, NAME)                                                      \
  ::rt::ClassInfo& T::__staticClass() {                                                \
    static ::rt::ClassInfo& ci = *new ::rt::ClassInfo(NAME, nullptr, &::rt::ClassBuilder<T>::run); \
    return ci;                                                                         \
  }                                                                                    \
  static ::rt::ClassRegistrar RT_CONCAT(rt_registrar_, __LINE__)(&T::__staticClass);
