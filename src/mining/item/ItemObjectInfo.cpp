#include "mining/item/ItemObjectInfo.hpp"

namespace mining::item {

ItemObjectInfo::ItemObjectInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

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
