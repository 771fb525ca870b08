/*
 * Holds the built-in definition under the fixed id and makes placed blueprints that refer back to
 * it.
 */
#include "mining/item/BlueprintInfo.hpp"

#include "mining/item/BlueprintObject.hpp"

#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

namespace {

[[maybe_unused]] int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

BlueprintInfo::BlueprintInfo() : world::ObjectInfo(rt::String(ID), 1, nullptr) {}

rt::Ref<world::Object> BlueprintInfo::create(rt::Dynamic x, rt::Dynamic y) {
  // The new object receives this definition as a counted reference. Both coordinates become
  // doubles here, and its constructor then cuts them toward zero, so 12.9 becomes 12 and -0.5
  // becomes 0.
  return rt::make<BlueprintObject>(rt::Ref<world::ObjectInfo>(this), x.toFloat(), y.toFloat());
}

}  // namespace mining::item

RT_REGISTER(mining::item::BlueprintInfo, "com.tamsinvoll.mining.item.BlueprintInfo", mining::world::ObjectInfo)
void mining::item::BlueprintInfo::__reflect(rt::ClassBuilder<BlueprintInfo>& b) {
  b.ctor<>();
}
