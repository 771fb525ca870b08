#pragma once
// A structure made of other structures ("compound" elements), kept in the
// structure registry beside the plain definitions. It is built from the
// element itself: a compound does not extend another entry.
// Interim: the id and the element only; placing the parts comes later.

#include "mining/structure/StructureInfo.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure {

class CompoundStructure : public StructureInfo {
 public:
  RT_CLASS(CompoundStructure)

  CompoundStructure(const rt::Ref<rt::Xml>& x, const rt::String& path);
  explicit CompoundStructure(rt::EmptyTag) : StructureInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::structure
