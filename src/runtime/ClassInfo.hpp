#pragma once
// Run-time description of a class: full dotted name, base class, interfaces,
// the member table flattened over the base chain (own members shadow the
// base's), the ordered field list, statics, and creation with or without the
// constructor. Classes register themselves by name at start-up.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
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
  // Registers a class by its name. A second class of a name already taken
  // is a mistake in the program: the message (see registrationError) goes
  // to standard error and the process aborts.
  static void registerClass(ClassInfo& c);
  static std::vector<const ClassInfo*> all();

  // --- checks on the binding tables ------------------------------------------
  // Why `c` cannot be registered ("Class X is registered twice"), or "".
  static std::string registrationError(const ClassInfo& c);
  // The mistakes in this class's own table, each naming the class: a member
  // or static bound twice, an alias to no member, a static field of a type
  // with no conversion. Runs the table (not the flattening) when it has not
  // run yet. Building a table with mistakes prints them and aborts.
  std::vector<std::string> tableErrors() const;
  // Builds (and so checks) every registered table. The test suites call it
  // once at start, so a broken table shows at once and every static's
  // start-up value is recorded before anything changes it; the game program
  // builds each table when its class is first asked.
  static void buildAll();
  // Puts every registered static field of every class back to the value it
  // held when its table was built: the start-up value for programs that
  // call buildAll first (tests do, through their shared start). Tables not
  // built yet are built now. For tests and a restarted program; main thread.
  static void resetAllStatics();
  // The same for this class's own statics only.
  void resetStatics() const;

  // --- used while building (ClassBuilder) -----------------------------------
  void addMember(std::unique_ptr<Member> m);
  void addStatic(std::unique_ptr<Member> m);
  void addAlias(Atom alias, Atom existing);
  // A static field whose type has no conversion to and from Dynamic: kept
  // only to be reported by tableErrors.
  void addUnconvertibleStatic(Atom name) { unconvertible_.push_back(name); }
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
  // Runs the binding table into own_, ownStatics_ and aliases_ (once).
  void collect() const;

  String name_;
  BaseFn baseFn_;
  ReflectFn reflect_;
  mutable std::once_flag once_;
  mutable std::once_flag collected_;
  mutable std::atomic<bool> built_{false};
  mutable const ClassInfo* base_ = nullptr;
  std::vector<const ClassInfo*> interfaces_;
  std::vector<std::unique_ptr<Member>> own_;
  std::vector<std::unique_ptr<Member>> ownStatics_;
  std::vector<std::pair<Atom, Atom>> aliases_;
  std::vector<Atom> unconvertible_;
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

namespace rt::detail {
// The base named in RT_REGISTER must be a real base class. Interfaces are
// plain C++ classes beside Object; their records name the root class.
template <class Base, class T>
constexpr bool isRegisteredBase() {
  if constexpr (std::is_same_v<Base, T>) {
    return false;
  } else if constexpr (std::is_base_of_v<Object, T>) {
    return std::is_base_of_v<Base, T>;
  } else {
    return std::is_same_v<Base, Object>;
  }
}
}  // namespace rt::detail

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
// teardown still find their class. The registrar is numbered by __COUNTER__,
// unique in the translation unit even when sources are compiled together (a
// unity build), where two registrations can stand on one line number.
#define RT_REGISTER(T, NAME, BASE)                                                     \
  ::rt::ClassInfo& T::__staticClass() {                                                \
    static_assert(::rt::detail::isRegisteredBase<BASE, T>(),                           \
                  "RT_REGISTER: " #BASE " is not a base class of " #T);                \
    static ::rt::ClassInfo& ci =                                                       \
        *new ::rt::ClassInfo(NAME, &BASE::__staticClass, &::rt::ClassBuilder<T>::run); \
    return ci;                                                                         \
  }                                                                                    \
  static ::rt::ClassRegistrar RT_CONCAT(rt_registrar_, __COUNTER__)(&T::__staticClass);

// The root class only.
#define RT_REGISTER_ROOT(T, NAME)                                                      \
  ::rt::ClassInfo& T::__staticClass() {                                                \
    static ::rt::ClassInfo& ci = *new ::rt::ClassInfo(NAME, nullptr, &::rt::ClassBuilder<T>::run); \
    return ci;                                                                         \
  }                                                                                    \
  static ::rt::ClassRegistrar RT_CONCAT(rt_registrar_, __COUNTER__)(&T::__staticClass);
