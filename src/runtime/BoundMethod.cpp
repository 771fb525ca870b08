#include "runtime/BoundMethod.hpp"

#include "runtime/RunBudget.hpp"

namespace rt {

BoundMethod::BoundMethod(Object* target, const Member* method, bool owned)
    : target_(target), method_(method), owned_(owned) {
  if (owned_ && target_) target_->retain();
  // Bindings without a target are equal by method alone: the method is their key.
  identity_ = target_ ? static_cast<const void*>(target_) : static_cast<const void*>(method_);
  RunBudget::noteObject(sizeof(BoundMethod));  // a method value a script keeps costs its block
}

BoundMethod::~BoundMethod() {
  RunBudget::releaseObject(sizeof(BoundMethod));
  if (owned_ && target_) target_->release();
}

void BoundMethod::__traverse(Tracer& t) {
  Function::__traverse(t);
  if (owned_) t.visit(static_cast<const Object*>(target_));
}

void BoundMethod::__clearRefs() {
  Function::__clearRefs();
  if (owned_ && target_) {
    Object* gone = target_;
    target_ = nullptr;
    identity_ = method_;
    gone->release();
  }
}

bool BoundMethod::equals(const Function& other) const {
  if (this == &other) return true;
  if (other.__kind() != ObjKind::Function) return false;
  auto* o = dynamic_cast<const BoundMethod*>(&other);
  return o && o->target_ == target_ && o->method_ == method_;
}

}  // namespace rt
