#include "mining/mods/ModInfoItem.hpp"

#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::mods {

using item::ItemInfo;

namespace {

bool shown(const rt::String& s) { return !s.isNull() && !s.view().empty(); }

}  // namespace

ModInfoItem::ModInfoItem(const rt::Ref<orvexfl::adv::ModInfo>& mod) : mod(mod) {}

rt::Dynamic ModInfoItem::getName() {
  return rt::Dynamic(rt::make<orvex::common::mutables::Static>(rt::Dynamic(mod ? mod->name : rt::String())));
}

double ModInfoItem::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                            double y) {
  if (!mod || !target) return y;
  if (shown(mod->author)) y = ItemInfo::addFormattedText(target, width, x, y, mod->author, 1.0, GREY);
  rt::Dynamic version(orvex::common::Lang::getText(rt::String("modio"), rt::String("version")));
  y = ItemInfo::_addLine(target, width, x, y, version, mod->version, true, GREY, 1.0);
  if (shown(mod->description)) y = ItemInfo::addFormattedText(target, width, x, y, mod->description, 1.0, 0);
  if (mod->requires_ && mod->requires_->length() > 0) {
    rt::Dynamic header(orvex::common::Lang::getText(rt::String("quests"), rt::String("requires")));
    y = ItemInfo::_addLine(target, width, x, y, header, rt::String(), true, HEADER, 1.0);
    for (const rt::String& id : mod->requires_->items())
      y = ItemInfo::_addLine(target, width, x, y, rt::Dynamic(id), rt::String(), true, GREY, 1.0);
  }
  return y;
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModInfoItem, "com.tamsinvoll.mining.mods.ModInfoItem", rt::Object)
void mining::mods::ModInfoItem::__reflect(rt::ClassBuilder<ModInfoItem>& b) {
  using T = ModInfoItem;
  b.ctor<rt::Ref<orvexfl::adv::ModInfo>>()
      .implements(mining::item::InfoItem::__staticClass())
      .field("mod", &T::mod)
      .method("getName", &T::getName)
      .method("createIcon", &T::createIcon)
      .method("getElement", &T::getElement)
      .method("addInfo", &T::addInfo);
}
