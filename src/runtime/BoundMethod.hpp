#pragma once
// A method of one object read as a function value. Every read of a method by
// name makes a fresh binding, and two bindings of the same method of the same
// object are equal, so a listener can be removed with a new binding.

#include "runtime/Function.hpp"
#include "runtime/Member.hpp"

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
// C++ code: rt::bind(this, &Area::onTick). Equal to another binding of the
// same member function on the same object.
template <class C, class M>
class BoundMember : public Function {
 public:
  BoundMember(C* target, M m, bool owned) : target_(target), m_(m), owned_(owned) {
    if (owned_ && target_) target_->Object::retain();
  }
  ~BoundMember() override {
    if (owned_ && target_) target_->Object::release();
  }
  Dynamic call(Args args) override;
  bool equals(const Function& other) const override {
    auto* o = dynamic_cast<const BoundMember*>(&other);
    return o && o->target_ == target_ && o->m_ == m_;
  }

  // As BoundMethod: an owned target is reported, and clearing lets it go.
  bool __holdsRefs() const override { return owned_ && target_; }
  void __traverse(Tracer& t) override {
    Function::__traverse(t);
    if (owned_) t.visit(static_cast<const Object*>(target_));
  }
  void __clearRefs() override {
    Function::__clearRefs();
    if (owned_ && target_) {
      C* gone = target_;
      target_ = nullptr;
      gone->Object::release();
    }
  }

 private:
  C* target_;
  M m_;
  bool owned_;
};

}  // namespace rt
