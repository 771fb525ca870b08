#include "orvexfl/ENode.hpp"

#include <utility>

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

ENode::ENode(rt::Dynamic iterator, rt::String path, rt::Ref<rt::Function> onStart)
    : iterator(std::move(iterator)), path(std::move(path)), onStart(std::move(onStart)) {}

bool ENode::hasNext() {
  if (auto* x = dynamic_cast<rt::XmlIterator*>(iterator.object())) return x->hasNext();
  return orvex::common::iteratorHasNext(iterator);
}

rt::Ref<XmlPath> ENode::next() {
  if (onStart) {
    rt::Ref<rt::Function> f = std::exchange(onStart, nullptr);
    f->call(rt::Args());
  }
  rt::Ref<rt::Xml> x;
  if (auto* it = dynamic_cast<rt::XmlIterator*>(iterator.object()))
    x = it->next();
  else
    x = orvex::common::iteratorNext(iterator).as<rt::Xml>();
  return rt::make<XmlPath>(x, path);
}

RT_REGISTER(ENode, "com.tamsinvoll.orvexfl.ENode", rt::Object)
void ENode::__reflect(rt::ClassBuilder<ENode>& b) {
  b.ctor<rt::Dynamic, rt::String, rt::Ref<rt::Function>>()
      .field("iterator", &ENode::iterator)
      .field("path", &ENode::path)
      .field("onStart", &ENode::onStart)
      .method("hasNext", &ENode::hasNext)
      .method("next", &ENode::next);
}

}  // namespace orvexfl
