#include "mining/ui/CropSlotList.hpp"

#include <algorithm>

#include "mining/Player.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "runtime/Std.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<CropSlotList>>> CropSlotList::opened;

CropSlotList::CropSlotList(const rt::Dynamic& p, const rt::Dynamic& f) : player(p), farm(f) {
  if (opened) opened->push(rt::Ref<CropSlotList>(this));
}

bool CropSlotList::plant(int32_t index, const rt::Ref<item::ItemInfo>& seed, const rt::String& params) {
  structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm.as<rt::Object>());
  rt::Ref<item::CropSlot> slot = face ? face->getSlot(index) : nullptr;
  if (!slot || !seed) return false;
  static const rt::String kPlant("plant"), kCrop("crop");
  rt::Ref<orvexfl::IXml> action = seed->getActionXml(kPlant);
  rt::Ref<item::CropInfo> crop = action ? item::CropInfo::get(action->get(kCrop)) : nullptr;
  if (!crop) return false;
  if (slot->info) {
    if (auto p = player.as<mining::Player>())
      if (rt::Ref<item::ItemInfo> old = item::ItemInfo::get(slot->info->id + "_seed")) p->addItems(old, 1);
  }
  slot->changeCrop(crop, params);
  return true;
}

int32_t CropSlotList::fertilize(int32_t index, const rt::Ref<item::ItemInfo>& fertilizer, int32_t count) {
  structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm.as<rt::Object>());
  rt::Ref<item::CropSlot> slot = face ? face->getSlot(index) : nullptr;
  if (!slot || !fertilizer || count <= 0) return 0;
  const int32_t used = slot->getMaxFertilizer(rt::make<item::ItemCt>(fertilizer, count));
  if (used <= 0) return 0;
  const rt::Dynamic f = rt::Std::parseInt(fertilizer->xml ? fertilizer->xml->get(rt::String("fertilizer")) : rt::String());
  const int64_t value = f.isNull() ? 0 : f.toInt();
  slot->setPercent(static_cast<int32_t>(std::clamp<int64_t>(slot->percent + used * value, 0, INT32_MAX)));
  return used;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CropSlotList, "com.tamsinvoll.mining.ui.CropSlotList", platform::display::Sprite)
void mining::ui::CropSlotList::__reflect(rt::ClassBuilder<CropSlotList>& b) {
  using T = CropSlotList;
  b.ctor<rt::Dynamic, rt::Dynamic>()
      .field("player", &T::player)
      .field("farm", &T::farm)
      .method("plant", &T::plant, rt::opt(rt::String()))
      .method("fertilize", &T::fertilize)
      .staticField("opened", &T::opened);
}
