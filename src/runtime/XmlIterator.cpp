/*
 * Keeps next_ one step ahead, resting on the next matching node or null, so hasNext() needs no
 * search. The constructor and next() both end in skip() to keep that true.
 */
#include "runtime/XmlIterator.hpp"

namespace rt {

XmlIterator::XmlIterator(Ref<Xml> parent, Filter filter, String name)
    : parent_(std::move(parent)), filter_(filter), name_(std::move(name)) {
  next_ = parent_->node().first_child();
  skip();
}

bool XmlIterator::matches(const pugi::xml_node& n) const {
  switch (filter_) {
    case Filter::All: return true;
    case Filter::Elements: return n.type() == pugi::node_element;
    case Filter::Named: return n.type() == pugi::node_element && name_.view() == n.name();
  }
  return false;
}

// Leaves next_ alone if it already matches, so next() must step off the old node first.
void XmlIterator::skip() {
  while (next_ && !matches(next_)) next_ = next_.next_sibling();
}

Ref<Xml> XmlIterator::next() {
  if (!next_) return nullptr;
  pugi::xml_node n = next_;
  next_ = next_.next_sibling();
  skip();
  return parent_->wrap(n);
}

}  // namespace rt

RT_REGISTER(rt::XmlIterator, "XmlIterator", rt::Object)
void rt::XmlIterator::__reflect(rt::ClassBuilder<XmlIterator>& b) {
  b.method("hasNext", &XmlIterator::hasNext).method("next", &XmlIterator::next);
}
