#pragma once
// The per-class binding table. Written next to each class in its source file,
// one line per member:
//
//   RT_REGISTER(Player, "com.tamsinvoll.mining.Player", rt::Object)
//   void Player::__reflect(rt::ClassBuilder<Player>& b) {
//     b.ctor<Ref<State>, int>()
//      .field("areas", &Player::areas)
//      .property("vehicle", &Player::vehicle, &Player::get_vehicle, &Player::set_vehicle)
//      .method("addItem", &Player::addItem, rt::opt(1))
//      .staticField("PVP", &Player::PVP)
//      .staticMethod("getDefaults", &Player::getDefaults);
//   }
//
// Templates deduce the member types and convert each Dynamic argument;
// missing or null arguments take the declared defaults (rt::opt), else null.

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/BoundMethod.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Convert.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Traced.hpp"

namespace rt {

// Tag for the blank-instance constructor: `explicit T(rt::EmptyTag)` runs only
// member initialisers; reflection uses it to create objects without running
// their construction logic.
struct EmptyTag {};

// A default for a trailing argument that is missing or null.
struct Opt {
  Dynamic value;
};
inline Opt opt(Dynamic v) { return Opt{std::move(v)}; }
template <class T>
Opt opt() {
  return Opt{Dynamic()};
}

namespace detail {

// A C++ type that converts to and from Dynamic (has a Convert).
template <class F>
concept Convertible = requires(const Dynamic& d, const Plain<F>& v) {
  Convert<Plain<F>>::from(d);
  Convert<Plain<F>>::to(v);
};

template <class M>
struct MemberFnTraits;
template <class C, class R, class... A>
struct MemberFnTraits<R (C::*)(A...)> {
  using Class = C;
  using Ret = R;
  using ArgsTuple = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberFnTraits<R (C::*)(A...) const> : MemberFnTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFnTraits<R (C::*)(A...) noexcept> : MemberFnTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFnTraits<R (C::*)(A...) const noexcept> : MemberFnTraits<R (C::*)(A...)> {};

template <class F>
struct FreeFnTraits;
template <class R, class... A>
struct FreeFnTraits<R (*)(A...)> {
  using Ret = R;
  using ArgsTuple = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FreeFnTraits<R (*)(A...) noexcept> : FreeFnTraits<R (*)(A...)> {};

// Argument i, with trailing defaults applying to missing or null values.
inline Dynamic argWithDefault(Args a, size_t i, size_t count, const std::vector<Dynamic>& defs) {
  if (i < a.size() && !a[i].isNull()) return a[i];
  size_t first = count - defs.size();
  if (i >= first && i - first < defs.size()) return defs[i - first];
  return i < a.size() ? a[i] : Dynamic();
}

template <class T, class M>
class MethodMember : public Member {
  using Tr = MemberFnTraits<M>;

 public:
  MethodMember(Atom n, M fn, std::vector<Dynamic> defs)
      : Member(n, MemberKind::Method, static_cast<int>(Tr::arity)), fn_(fn), defs_(std::move(defs)) {}
  Dynamic call(Object* self, Args a) const override {
    if (!self) throwNullReference();
    return invoke(static_cast<T*>(self), a, std::make_index_sequence<Tr::arity>{});
  }

 private:
  template <size_t... I>
  Dynamic invoke(T* s, Args a, std::index_sequence<I...>) const {
    using R = typename Tr::Ret;
    if constexpr (std::is_void_v<R>) {
      (s->*fn_)(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(argWithDefault(a, I, Tr::arity, defs_))...);
      return Dynamic();
    } else {
      return toDynamic<R>(
          (s->*fn_)(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(argWithDefault(a, I, Tr::arity, defs_))...));
    }
  }
  M fn_;
  std::vector<Dynamic> defs_;
};

// A method written as a function over the raw argument list.
template <class T>
class RawMethodMember : public Member {
 public:
  using Fn = Dynamic (*)(T&, Args);
  RawMethodMember(Atom n, Fn fn, int arity) : Member(n, MemberKind::Method, arity), fn_(fn) {}
  Dynamic call(Object* self, Args a) const override {
    if (!self) throwNullReference();
    return fn_(*static_cast<T*>(self), a);
  }

 private:
  Fn fn_;
};

// The cycle-collector thunks of a stored field `p` of type F in class T.
template <class T, class F>
struct FieldRefs {
  using Tr = Traced<std::remove_cv_t<F>>;
  static constexpr bool strong = Tr::strong;
  static const void* slot(Object* self, F T::*p) { return &(static_cast<T*>(self)->*p); }
  static void trace(Object* self, F T::*p, Tracer& t) {
    if constexpr (strong) {
      Tr::visit(t, static_cast<T*>(self)->*p);
    } else {
      (void)self, (void)p, (void)t;
    }
  }
  static void clear(Object* self, F T::*p) {
    if constexpr (strong && !std::is_const_v<F>) {
      Tr::clear(static_cast<T*>(self)->*p);
    } else {
      (void)self, (void)p;
    }
  }
};

template <class T, class F>
class FieldMember : public Member {
  using Refs = FieldRefs<T, F>;

 public:
  FieldMember(Atom n, F T::*p) : Member(n, MemberKind::Field), p_(p) { traced = Refs::strong; }
  const void* fieldSlot(Object* self) const override { return Refs::slot(self, p_); }
  void traceField(Object* self, Tracer& t) const override { Refs::trace(self, p_, t); }
  void clearField(Object* self) const override { Refs::clear(self, p_); }
  Dynamic get(Object* self) const override {
    if (!self) throwNullReference();
    return toDynamic<F>(static_cast<T*>(self)->*p_);
  }
  void set(Object* self, const Dynamic& v) const override {
    if (!self) throwNullReference();
    if constexpr (std::is_const_v<F>) {
      Member::set(self, v);
    } else {
      static_cast<T*>(self)->*p_ = fromDynamic<F>(v);
    }
  }

 private:
  F T::*p_;
};

// A property: optional backing field for plain access, optional getter and
// setter for property access. Without a backing field plain access goes
// through the accessors too.
template <class T, class F, class G, class S>
class PropertyMember : public Member {
  using FieldPtr = std::conditional_t<std::is_same_v<F, std::nullptr_t>, std::nullptr_t, F T::*>;
  static constexpr bool kStored = !std::is_same_v<F, std::nullptr_t>;

 public:
  PropertyMember(Atom n, FieldPtr p, G g, S s) : Member(n, MemberKind::Property), p_(p), g_(g), s_(s) {
    if constexpr (kStored) traced = FieldRefs<T, F>::strong;
  }
  // The backing field, when there is one, is traced like a plain field.
  const void* fieldSlot(Object* self) const override {
    if constexpr (kStored) {
      return FieldRefs<T, F>::slot(self, p_);
    } else {
      (void)self;
      return nullptr;
    }
  }
  void traceField(Object* self, Tracer& t) const override {
    if constexpr (kStored) {
      FieldRefs<T, F>::trace(self, p_, t);
    } else {
      (void)self;
      (void)t;
    }
  }
  void clearField(Object* self) const override {
    if constexpr (kStored) {
      FieldRefs<T, F>::clear(self, p_);
    } else {
      (void)self;
    }
  }
  Dynamic get(Object* self) const override {
    if constexpr (!std::is_same_v<F, std::nullptr_t>) {
      if (!self) throwNullReference();
      return toDynamic<F>(static_cast<T*>(self)->*p_);
    } else {
      return getProperty(self);
    }
  }
  void set(Object* self, const Dynamic& v) const override {
    if constexpr (!std::is_same_v<F, std::nullptr_t> && !std::is_const_v<F>) {
      if (!self) throwNullReference();
      static_cast<T*>(self)->*p_ = fromDynamic<F>(v);
    } else if constexpr (std::is_same_v<F, std::nullptr_t>) {
      setProperty(self, v);
    } else {
      Member::set(self, v);
    }
  }
  Dynamic getProperty(Object* self) const override {
    if constexpr (!std::is_same_v<G, std::nullptr_t>) {
      if (!self) throwNullReference();
      using R = typename MemberFnTraits<G>::Ret;
      return toDynamic<R>((static_cast<T*>(self)->*g_)());
    } else if constexpr (!std::is_same_v<F, std::nullptr_t>) {
      return get(self);
    } else {
      return Dynamic();
    }
  }
  void setProperty(Object* self, const Dynamic& v) const override {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      if (!self) throwNullReference();
      using A0 = std::tuple_element_t<0, typename MemberFnTraits<S>::ArgsTuple>;
      (static_cast<T*>(self)->*s_)(fromDynamic<A0>(v));
    } else if constexpr (!std::is_same_v<F, std::nullptr_t> && !std::is_const_v<F>) {
      set(self, v);
    } else {
      Member::set(self, v);
    }
  }

 private:
  FieldPtr p_;
  G g_;
  S s_;
};

// A static field. The value it holds when the table is built is kept (as
// the C++ value itself, so a reset restores the very same object) for
// resetStatic.
template <class F>
class StaticFieldMember : public Member {
  static constexpr bool kResettable = !std::is_const_v<F> && std::is_copy_assignable_v<F>;
  struct NoSnapshot {
    explicit NoSnapshot(const F&) {}
  };
  using Snapshot = std::conditional_t<kResettable, std::remove_cv_t<F>, NoSnapshot>;

 public:
  StaticFieldMember(Atom n, F* p) : Member(n, MemberKind::Field), p_(p), initial_(*p) {}
  Dynamic get(Object*) const override { return toDynamic<F>(*p_); }
  void set(Object* self, const Dynamic& v) const override {
    if constexpr (std::is_const_v<F>) {
      Member::set(self, v);
    } else {
      *p_ = fromDynamic<F>(v);
    }
  }
  void resetStatic() const override {
    if constexpr (kResettable) *p_ = initial_;
  }

 private:
  F* p_;
  Snapshot initial_;
};

template <class Fn>
class StaticMethodMember : public Member {
  using Tr = FreeFnTraits<Fn>;

 public:
  StaticMethodMember(Atom n, Fn fn, std::vector<Dynamic> defs)
      : Member(n, MemberKind::Method, static_cast<int>(Tr::arity)), fn_(fn), defs_(std::move(defs)) {}
  Dynamic call(Object*, Args a) const override { return invoke(a, std::make_index_sequence<Tr::arity>{}); }

 private:
  template <size_t... I>
  Dynamic invoke(Args a, std::index_sequence<I...>) const {
    using R = typename Tr::Ret;
    if constexpr (std::is_void_v<R>) {
      fn_(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(argWithDefault(a, I, Tr::arity, defs_))...);
      return Dynamic();
    } else {
      return toDynamic<R>(fn_(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(argWithDefault(a, I, Tr::arity, defs_))...));
    }
  }
  Fn fn_;
  std::vector<Dynamic> defs_;
};

class RawStaticMember : public Member {
 public:
  using Fn = Dynamic (*)(Args);
  RawStaticMember(Atom n, Fn fn, int arity) : Member(n, MemberKind::Method, arity), fn_(fn) {}
  Dynamic call(Object*, Args a) const override { return fn_(a); }

 private:
  Fn fn_;
};

// A static value computed on read (constants of the class value).
class StaticValueMember : public Member {
 public:
  StaticValueMember(Atom n, Dynamic v) : Member(n, MemberKind::Field), v_(std::move(v)) {}
  Dynamic get(Object*) const override { return v_; }

 private:
  Dynamic v_;
};

inline std::vector<Dynamic> defaults(std::initializer_list<Opt> o) {
  std::vector<Dynamic> v;
  for (const Opt& x : o) v.push_back(x.value);
  return v;
}

}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& ci) : ci_(ci) {}

  // Runs the class's binding table (RT_REGISTER points here).
  static void run(ClassInfo& ci) {
    if constexpr (!std::is_abstract_v<T> && std::is_base_of_v<Object, T>) {
      if constexpr (std::is_constructible_v<T, EmptyTag>) {
        ci.setEmpty([]() -> Object* { return new T(EmptyTag{}); });
      } else if constexpr (std::is_default_constructible_v<T>) {
        ci.setEmpty([]() -> Object* { return new T(); });
      }
    }
    ClassBuilder<T> b(ci);
    T::__reflect(b);
  }

  ClassInfo& info() { return ci_; }

  // Constructor with converted arguments. Missing or null trailing arguments
  // take the rt::opt defaults given for the last parameters, like method():
  // b.ctor<String, bool, bool>(opt(true), opt(false)); others arrive as null,
  // then 0/false/null.
  template <class... A, class... O>
    requires(std::is_same_v<O, Opt> && ...)
  ClassBuilder& ctor(O... defaults) {
    static_assert(sizeof...(O) <= sizeof...(A), "more defaults than constructor arguments");
    ci_.setCtor([defs = detail::defaults({defaults...})](Args a) -> Ref<Object> {
      return ctorImpl<A...>(a, defs, std::index_sequence_for<A...>{});
    });
    return *this;
  }
  // Two-phase construction: make<T>() then construct(args...), with defaults as ctor().
  template <class... A, class... O>
    requires(std::is_same_v<O, Opt> && ...)
  ClassBuilder& construct(O... defaults) {
    static_assert(sizeof...(O) <= sizeof...(A), "more defaults than constructor arguments");
    ci_.setCtor([defs = detail::defaults({defaults...})](Args a) -> Ref<Object> {
      return constructImpl<A...>(a, defs, std::index_sequence_for<A...>{});
    });
    return *this;
  }
  // Constructor over the raw argument list.
  ClassBuilder& ctorRaw(Ref<Object> (*fn)(Args)) {
    ci_.setCtor(fn);
    return *this;
  }

  template <class F>
  ClassBuilder& field(const char* name, F T::*p) {
    ci_.addMember(std::make_unique<detail::FieldMember<T, F>>(Atom(name), p));
    return *this;
  }
  // Backing field with getter and/or setter (either may be nullptr).
  template <class F, class G, class S>
  ClassBuilder& property(const char* name, F T::*p, G getter, S setter) {
    ci_.addMember(std::make_unique<detail::PropertyMember<T, F, G, S>>(Atom(name), p, getter, setter));
    return *this;
  }
  // Accessors only, no stored field.
  template <class G, class S>
  ClassBuilder& property(const char* name, G getter, S setter) {
    ci_.addMember(std::make_unique<detail::PropertyMember<T, std::nullptr_t, G, S>>(Atom(name), nullptr, getter, setter));
    return *this;
  }
  template <class M>
  ClassBuilder& method(const char* name, M fn, std::initializer_list<Opt> defs = {}) {
    ci_.addMember(std::make_unique<detail::MethodMember<T, M>>(Atom(name), fn, detail::defaults(defs)));
    return *this;
  }
  template <class M, class... O>
  ClassBuilder& method(const char* name, M fn, Opt first, O... more) {
    return method(name, fn, {first, more...});
  }
  ClassBuilder& rawMethod(const char* name, Dynamic (*fn)(T&, Args), int arity = -1) {
    ci_.addMember(std::make_unique<detail::RawMethodMember<T>>(Atom(name), fn, arity));
    return *this;
  }
  // A static of a type with no conversion is a mistake the table check reports.
  template <class F>
  ClassBuilder& staticField(const char* name, F* p) {
    if constexpr (detail::Convertible<F>)
      ci_.addStatic(std::make_unique<detail::StaticFieldMember<F>>(Atom(name), p));
    else
      ci_.addUnconvertibleStatic(Atom(name));
    return *this;
  }
  ClassBuilder& staticValue(const char* name, Dynamic v) {
    ci_.addStatic(std::make_unique<detail::StaticValueMember>(Atom(name), std::move(v)));
    return *this;
  }
  // An interned name (event types) reads as its string.
  template <class A>
    requires std::is_same_v<A, Atom>
  ClassBuilder& staticValue(const char* name, const A& v) {
    return staticValue(name, toDynamic(v));
  }
  template <class Fn>
  ClassBuilder& staticMethod(const char* name, Fn fn, std::initializer_list<Opt> defs = {}) {
    using P = std::decay_t<Fn>;
    ci_.addStatic(std::make_unique<detail::StaticMethodMember<P>>(Atom(name), P(fn), detail::defaults(defs)));
    return *this;
  }
  template <class Fn, class... O>
  ClassBuilder& staticMethod(const char* name, Fn fn, Opt first, O... more) {
    return staticMethod(name, fn, {first, more...});
  }
  ClassBuilder& rawStatic(const char* name, Dynamic (*fn)(Args), int arity = -1) {
    ci_.addStatic(std::make_unique<detail::RawStaticMember>(Atom(name), fn, arity));
    return *this;
  }
  // A second name for an existing member (renamed fields).
  ClassBuilder& alias(const char* name, const char* existing) {
    ci_.addAlias(Atom(name), Atom(existing));
    return *this;
  }
  ClassBuilder& implements(ClassInfo& iface) {
    ci_.addInterface(iface);
    return *this;
  }

 private:
  template <class... A, size_t... I>
  static Ref<Object> ctorImpl(Args a, const std::vector<Dynamic>& defs, std::index_sequence<I...>) {
    if constexpr (std::is_abstract_v<T>) {
      throwString("abstract class cannot be created");
    } else {
      return Ref<Object>(make<T>(fromDynamic<A>(detail::argWithDefault(a, I, sizeof...(A), defs))...));
    }
  }
  template <class... A, size_t... I>
  static Ref<Object> constructImpl(Args a, const std::vector<Dynamic>& defs, std::index_sequence<I...>) {
    if constexpr (std::is_abstract_v<T>) {
      throwString("abstract class cannot be created");
    } else {
      Ref<T> r = make<T>();
      r->construct(fromDynamic<A>(detail::argWithDefault(a, I, sizeof...(A), defs))...);
      return Ref<Object>(r);
    }
  }
  ClassInfo& ci_;
};

namespace detail {
template <class C, class M, size_t... I>
Dynamic callMember(C* target, M m, Args args, std::index_sequence<I...>) {
  using Tr = MemberFnTraits<M>;
  using R = typename Tr::Ret;
  if constexpr (std::is_void_v<R>) {
    (target->*m)(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(arg(args, I))...);
    return Dynamic();
  } else {
    return toDynamic<R>((target->*m)(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(arg(args, I))...));
  }
}

template <class L, class Tr, size_t... I>
Dynamic callLambda(L& lambda, Args args, std::index_sequence<I...>) {
  using R = typename Tr::Ret;
  if constexpr (std::is_void_v<R>) {
    lambda(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(arg(args, I))...);
    return Dynamic();
  } else {
    return toDynamic<R>(lambda(fromDynamic<std::tuple_element_t<I, typename Tr::ArgsTuple>>(arg(args, I))...));
  }
}
}  // namespace detail

template <class C, class M>
Dynamic BoundMember<C, M>::call(Args args) {
  constexpr auto arity = std::make_index_sequence<detail::MemberFnTraits<M>::arity>{};
  if (strong_) return detail::callMember(strong_.get(), m_, args, arity);
  if (!raw_) throwNullReference();
  // Held for the call: the member may drop the last other reference to it.
  Ref<C> target = weak_.lock();
  if (!target) return Dynamic();
  return detail::callMember(target.get(), m_, args, arity);
}

// Binds a member function of an object as a function value (holds the object).
template <class C, class M>
Ref<Function> bind(C* target, M m) {
  return make<BoundMember<C, M>>(target, m, true);
}
template <class C, class M>
Ref<Function> bind(const Ref<C>& target, M m) {
  return make<BoundMember<C, M>>(target.get(), m, true);
}
// The same holding the object weakly: for listeners an object registers on
// itself or on services that outlive it. A call after the object is gone
// does nothing, and a dispatcher drops such a listener when it meets it.
template <class C, class M>
Ref<Function> self(C* target, M m) {
  return make<BoundMember<C, M>>(target, m, false);
}

// A typed native callable as a function value: rt::fn([](int a, String b) {...}).
template <class L>
Ref<Function> fn(L lambda) {
  using Tr = detail::MemberFnTraits<decltype(&L::operator())>;
  return make<NativeFunction>(
      [lambda](Args a) mutable -> Dynamic {
        return detail::callLambda<L, Tr>(lambda, a, std::make_index_sequence<Tr::arity>{});
      },
      static_cast<int>(Tr::arity));
}

}  // namespace rt
