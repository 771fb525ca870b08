#pragma once
// A method of one object read as a function value. Every read of a method by
// name makes a fresh binding, and two bindings of the same method of the same
// object are equal, so a listener can be removed with a new binding.

#include "runtime/CastCache.hpp"
#include "runtime/Function.hpp"
#include "runtime/Member.hpp"
#include "runtime/WeakRef.hpp"

namespace rt {

class BoundMethod : public Function {
 public:
  // `owned` holds the target strongly; an unowned binding is for listeners an
  // object registers on itself (the object outlives its own registrations).
  BoundMethod(Object* target, const Member* method, bool owned = true);
  ~BoundMethod() override;
  int arity() const override { return method_->arity; }
  Dynamic call(Args args) override { return method_->call(target_, args); }
  bool equals(const Function& other) const override;
  Object* target() const noexcept { return target_; }
  const Member* method() const noexcept { return method_; }

  // An owned target is reported; clearing lets it go (a call then throws
  // "Null Object Reference").
  bool __holdsRefs() const override { return owned_ && target_; }
  void __traverse(Tracer& t) override;
  void __clearRefs() override;

 private:
  Object* target_;
  const Member* method_;
  bool owned_;
};

// A C++ member function bound to an object, for listeners registered from
// C++ code: rt::bind(this, &Area::onTick) holds the object; rt::self(this,
// &Area::onTick) holds it weakly: once the object is gone a call does nothing
// and the binding reports itself expired. Equal to another binding of the
// same member function on the same object, strong or weak.
template <class C, class M>
class BoundMember : public Function {
 public:
  BoundMember(C* target, M m, bool owned) : raw_(target), m_(m) {
    identity_ = target;
    if (owned)
      strong_ = Ref<C>(target);
    else
      weak_ = target;
    mayExpire_ = !owned && target;
  }
  Dynamic call(Args args) override;
  bool equals(const Function& other) const override {
    auto* o = CastCache::cast<const BoundMember>(&other);
    return o && o->raw_ == raw_ && o->m_ == m_;
  }

  // An owned target is reported, and clearing lets it go (a call then does nothing).
  bool __holdsRefs() const override { return static_cast<bool>(strong_); }
  void __traverse(Tracer& t) override {
    Function::__traverse(t);
    t.visit(strong_);
  }
  void __clearRefs() override {
    Function::__clearRefs();
    strong_ = nullptr;
  }

 protected:
  bool targetGone() const override { return weak_.expired(); }

 private:
  C* raw_;  // identity only; reached through strong_ or a lock of weak_
  M m_;
  Ref<C> strong_;
  WeakRef<C> weak_;
};

}  // namespace rt
