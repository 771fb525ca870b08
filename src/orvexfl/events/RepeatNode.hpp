#pragma once
// The block of a "repeat": yields XmlPath views of an element's element
// children, all with one path, `count` times over, in document order. One
// saved iterator stands for all passes, so a large count costs no memory.
// An element without element children yields nothing at all.

#include "orvexfl/XmlPath.hpp"
#include "runtime/XmlIterator.hpp"

namespace orvexfl::events {

class RepeatNode : public rt::Object {
 public:
  RepeatNode() = default;  // blank instances
  RepeatNode(rt::Ref<rt::Xml> element, rt::String path, int32_t count);

  rt::Ref<rt::Xml> element;
  rt::String path;
  int32_t count = 0;  // passes left after the current one

  bool hasNext();
  rt::Ref<XmlPath> next();

  RT_CLASS(RepeatNode)

 private:
  rt::Ref<rt::XmlIterator> pass_;
};

}  // namespace orvexfl::events
