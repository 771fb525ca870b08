#pragma once
// Function values: native callables, bound methods and (later) script
// closures behind one call-with-arguments operation. Missing trailing
// arguments arrive as null (or the declared default), extra ones are dropped.

#include <functional>
#include <initializer_list>
#include <utility>

#include "runtime/Dynamic.hpp"

namespace rt {

class Function : public Object {
 public:
  ObjKind __kind() const override { return ObjKind::Function; }
  // Declared number of arguments; -1 takes any number.
  virtual int arity() const { return -1; }
  virtual Dynamic call(Args args) = 0;
  // Two bound methods of one object and one method are equal; other
  // functions are equal only to themselves.
  virtual bool equals(const Function& other) const { return this == &other; }
  // False when the two cannot be equal because they stand for different
  // objects (see `identity_`): dispatchers ask it before `equals`, so a
  // search of a long listener list does not cast every entry.
  bool mayEqual(const Function& other) const noexcept {
    return !identity_ || !other.identity_ || identity_ == other.identity_;
  }
  // The key dispatchers index a listener by: functions equal to each other
  // share it. The identity when set, else the function itself (so a function
  // whose `equals` holds beyond itself sets an identity).
  const void* listenerKey() const noexcept { return identity_ ? identity_ : this; }
  String toString() override { return String("<function>"); }
  // True once a binding that does not hold its target (rt::self) has lost
  // it: calling it does nothing then, and dispatchers drop it when they
  // meet it. Other functions never expire.
  bool expired() const { return mayExpire_ && targetGone(); }

  Dynamic operator()() { return call(Args()); }
  template <class... A>
  Dynamic operator()(A&&... a) {
    Dynamic list[] = {Dynamic(std::forward<A>(a))...};
    return call(Args(list, sizeof...(A)));
  }

  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<Function>& b);

 protected:
  // Set by functions that override targetGone (kept as a flag so the common
  // case costs a byte test, not a virtual call).
  bool mayExpire_ = false;
  virtual bool targetGone() const { return false; }
  // The object a binding stands for, set by functions whose `equals` holds
  // only between bindings of one object (a bound member, a listener of one
  // renderer); null when unknown. Two functions whose identities are both
  // set and differ are never equal.
  const void* identity_ = nullptr;
};

// A native callable over the raw argument list.
class NativeFunction : public Function {
 public:
  using Body = std::function<Dynamic(Args)>;
  NativeFunction(Body body, int arity = -1) : body_(std::move(body)), arity_(arity) {}
  int arity() const override { return arity_; }
  Dynamic call(Args args) override { return body_(args); }

 private:
  Body body_;
  int arity_;
};

// Wraps a native callable over the raw argument list as a function value.
inline Ref<Function> nativeFunction(NativeFunction::Body body, int arity = -1) {
  return make<NativeFunction>(std::move(body), arity);
}

// Calls a function value; calling null throws "Null Function Pointer".
Dynamic callFunction(const Dynamic& fn, Args args);
inline Dynamic callFunction(const Dynamic& fn, std::initializer_list<Dynamic> args) {
  return callFunction(fn, Args(args.begin(), args.size()));
}

}  // namespace rt
