#include "mining/structure/StructureInfo.hpp"

#include "mining/Registry.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> StructureInfo::structures;

namespace {
// An integer attribute, or `fallback` when absent or not a number.
int32_t intAttr(orvexfl::IXml& xml, const char* name, int32_t fallback) {
  rt::String text = xml.get(rt::String(name));
  if (text.isNull()) return fallback;
  rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? fallback : n.toInt();
}
}  // namespace

rt::Ref<mining::structure::StructureInfo> StructureInfo::getStructure(const rt::String& id) {
  return Registry::find(structures, id, "No Structure found: ");
}

void StructureInfo::set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry) {
  Registry::store(structures, id, entry, "Overwrite Structure: ");
}

StructureInfo::StructureInfo(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
  priority = intAttr(*xml, "priority", 0);
  playerY = intAttr(*xml, "playerY", 0);
  room = xml->get(rt::String("room")) == rt::String("true");
  width = intAttr(*xml, "width", 1);
  height = intAttr(*xml, "height", 1);
}

rt::String StructureInfo::attr(const char* name) const { return xml ? xml->get(rt::String(name)) : rt::String(); }

rt::Ref<Structure> StructureInfo::create(int32_t tx, int32_t ty) {
  rt::Ref<StructureInfo> self(this);
  if (attr("storehouse") == rt::String("true")) return rt::make<Storehouse>(self, tx, ty);
  return rt::make<Structure>(self, tx, ty);
}

void StructureInfo::reset() {
  structures = nullptr;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::StructureInfo, "com.tamsinvoll.mining.structure.StructureInfo", rt::Object)
void mining::structure::StructureInfo::__reflect(rt::ClassBuilder<StructureInfo>& b) {
  using C = StructureInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("priority", &C::priority)
      .field("playerY", &C::playerY)
      .field("room", &C::room)
      .field("width", &C::width)
      .field("height", &C::height)
      .method("create", &C::create);
  b.staticField("structures", &C::structures)
      .staticMethod("getStructure", &C::getStructure)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
