#include "mining/network/CloudSaveList.hpp"

#include "mining/network/CloudSaves.hpp"

namespace mining::network {

CloudSaveList::CloudSaveList(const rt::Ref<rt::Object>& container,
                             const rt::Ref<orvex::common::mutables::Mutable>& title, bool withButtons, double alignX,
                             double alignY)
    : ui::BaseSaveList(container, title, withButtons, alignX, alignY) {}

bool CloudSaveList::isSlotSyncing(int32_t slot) { return CloudSaves::isSlotSyncing(slot); }

bool CloudSaveList::isEnabled(const rt::Dynamic& slot) { return !isSlotSyncing(slot.toInt()); }

bool CloudSaveList::canChoose(int32_t slot) { return !isSlotSyncing(slot); }

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaveList, "com.tamsinvoll.mining.network.CloudSaveList", mining::ui::BaseSaveList)
void mining::network::CloudSaveList::__reflect(rt::ClassBuilder<CloudSaveList>& b) {
  using C = CloudSaveList;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& ax = rt::arg(a, 3);
     const rt::Dynamic& ay = rt::arg(a, 4);
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).as<orvex::common::mutables::Mutable>(),
                       rt::arg(a, 2).toBool(), ax.isNull() ? 0.5 : ax.toFloat(), ay.isNull() ? 0.5 : ay.toFloat());
   })
      .staticMethod("isSlotSyncing", &C::isSlotSyncing)
      .method("isEnabled", &C::isEnabled)
      .method("canChoose", &C::canChoose);
}
