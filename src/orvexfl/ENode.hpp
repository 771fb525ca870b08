#pragma once
// An iterator of XmlPath views over an iterator of platform XML elements,
// all carrying one path. `onStart`, when set, is called once, just before
// the first value is taken (not by hasNext), and cleared. A value of the
// wrapped iterator that is not an rt::Xml becomes a view of null.
//
// The wrapped iterator is asked by operation name; the element iterators of
// rt::Xml are asked directly.

#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/XmlIterator.hpp"

namespace orvexfl {

class ENode : public rt::Object {
 public:
  ENode() = default;  // blank instances
  ENode(rt::Dynamic iterator, rt::String path, rt::Ref<rt::Function> onStart = nullptr);

  rt::Dynamic iterator;
  rt::String path;
  rt::Ref<rt::Function> onStart;

  bool hasNext();
  rt::Ref<XmlPath> next();

  RT_CLASS(ENode)
};

}  // namespace orvexfl
