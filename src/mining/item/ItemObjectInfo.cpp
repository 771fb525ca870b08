#include "mining/item/ItemObjectInfo.hpp"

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

ItemObjectInfo::ItemObjectInfo(rt::Ref<orvexfl::IXml> xml)
    : world::ObjectInfo(xml ? xml->get(rt::String("id")) : rt::String(), intAttr(xml, "health"), xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
}

void ItemObjectInfo::loadAdditional(const rt::Ref<rt::Xml>& x) {
  if (!additional) additional = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  additional->push(x);
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemObjectInfo, "com.tamsinvoll.mining.item.ItemObjectInfo", mining::world::ObjectInfo)
void mining::item::ItemObjectInfo::__reflect(rt::ClassBuilder<ItemObjectInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("additional", &ItemObjectInfo::additional)
      .method("loadAdditional", &ItemObjectInfo::loadAdditional);
}
