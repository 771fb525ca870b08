/*
 * Steps through an element's children several times by starting a fresh iterator whenever the
 * current one runs out. hasNext does this switch itself and next calls it first, so repeated
 * hasNext calls skip nothing.
 */
#include "orvexfl/events/RepeatNode.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvexfl::events {

RepeatNode::RepeatNode(rt::Ref<rt::Xml> element, rt::String path, int32_t count)
    : element(std::move(element)), path(std::move(path)), count(count) {}

bool RepeatNode::hasNext() {
  if (pass_ && pass_->hasNext()) return true;
  if (count <= 0 || !element) return false;
  auto fresh = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Elements);
  if (!fresh->hasNext()) {  // no children: no pass yields anything
    count = 0;
    return false;
  }
  // The pass is counted as it starts: children a, b with count 2 give a, b, a, b, then false.
  --count;
  pass_ = fresh;
  return true;
}

rt::Ref<XmlPath> RepeatNode::next() {
  // Past the end the result is a view with a null element, not null.
  if (!hasNext()) return rt::make<XmlPath>(rt::Ref<rt::Xml>(), path);
  return rt::make<XmlPath>(pass_->next(), path);
}

RT_REGISTER(RepeatNode, "com.tamsinvoll.orvexfl.events.RepeatNode", rt::Object)
void RepeatNode::__reflect(rt::ClassBuilder<RepeatNode>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::String, int32_t>()
      .field("element", &RepeatNode::element)
      .field("path", &RepeatNode::path)
      .field("count", &RepeatNode::count)
      .method("hasNext", &RepeatNode::hasNext)
      .method("next", &RepeatNode::next);
}

}  // namespace orvexfl::events
