#include "mining/item/Item.hpp"

#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/StringTools.hpp"

namespace mining::item {

Item::Item(rt::Ref<ItemInfo> info, int32_t value, rt::String customName)
    : info(std::move(info)), value(value & 0xFFFF) {
  rt::Ref<orvex::common::mutables::Mutable> text;
  if (this->info) {
    rt::String key = this->info->get_attr(rt::String("name"));
    text = orvex::common::Lang::getText(rt::String("item.names"), key.isNull() ? this->info->id : key);
  }
  name = rt::make<ItemMutable>(text, std::move(customName));
}

Item::~Item() = default;

rt::String Item::getCustomName() const { return name ? name->customName : rt::String(); }

rt::Ref<platform::display::DisplayObject> Item::_createIcon(const rt::Ref<ItemInfo>& info, int32_t,
                                                            const rt::String& name, const rt::Dynamic&) {
  if (!info) return ItemInfo::_createIcon(rt::Dynamic());
  return info->makeIcon(name);
}

rt::String Item::getIconDisplay(const rt::Ref<ItemInfo>& info, const rt::String& name) {
  rt::String out = rt::String("[icon=") + (info && !info->id.isNull() ? info->id : rt::String("null"));
  if (!name.isNull()) out = out + " name=" + rt::StringTools::urlEncode(name);
  return out + "]";
}

}  // namespace mining::item

RT_REGISTER(mining::item::Item, "com.tamsinvoll.mining.item.Item", rt::Object)
void mining::item::Item::__reflect(rt::ClassBuilder<Item>& b) {
  b.ctor<rt::Ref<ItemInfo>, int32_t, rt::String>()
      .field("info", &Item::info)
      .field("value", &Item::value)
      .field("name", &Item::name)
      .method("getCustomName", &Item::getCustomName)
      .staticMethod("_createIcon", &Item::_createIcon)
      .staticMethod("getIconDisplay", &Item::getIconDisplay);
}
