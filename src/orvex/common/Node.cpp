/*
 * Hands out Node.lessThan as a function value and recognises it again, which lets a heap compare
 * depths directly for this one function and call any other comparison normally.
 */
#include "orvex/common/Node.hpp"

#include "runtime/BoundMethod.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"

namespace orvex::common {

namespace {

const rt::Member* lessThanMember() {
  // Looked up on the first call and kept, so later checks are a pointer comparison.
  static const rt::Member* m = Node::__staticClass().findStatic(rt::Atom("lessThan"));
  return m;
}

}  // namespace

rt::Dynamic Node::lessThanFunction() { return __staticClass().value()->__get(rt::Atom("lessThan"), true); }

bool Node::isLessThanFunction(const rt::Dynamic& f) {
  rt::Object* o = f.object();
  if (!o || o->__kind() != rt::ObjKind::Function) return false;
  auto* bm = dynamic_cast<rt::BoundMethod*>(o);
  // A null target marks a method not bound to an object. A script function that merely calls
  // lessThan has another identity and gives false.
  return bm && bm->target() == nullptr && bm->method() == lessThanMember();
}

RT_REGISTER(Node, "com.tamsinvoll.orvex.common.Node", rt::Object)
void Node::__reflect(rt::ClassBuilder<Node>& b) {
  b.ctor<int32_t, int32_t, rt::Ref<Node>, int32_t>()
      .field("x", &Node::x)
      .field("y", &Node::y)
      .field("parent", &Node::parent)
      .field("depth", &Node::depth)
      .staticMethod("lessThan", &Node::lessThan)
      .staticMethod("getDepth", &Node::getDepth);
}

}  // namespace orvex::common
