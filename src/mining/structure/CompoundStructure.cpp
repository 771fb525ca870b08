#include "mining/structure/CompoundStructure.hpp"

#include "orvexfl/XmlPath.hpp"

namespace mining::structure {

CompoundStructure::CompoundStructure(const rt::Ref<rt::Xml>& x, const rt::String& path)
    : StructureInfo(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(x, path))) {}

}  // namespace mining::structure

RT_REGISTER(mining::structure::CompoundStructure, "com.tamsinvoll.mining.structure.CompoundStructure",
            mining::structure::StructureInfo)
void mining::structure::CompoundStructure::__reflect(rt::ClassBuilder<CompoundStructure>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::String>(rt::opt(rt::Dynamic()));
}
