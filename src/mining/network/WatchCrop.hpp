#pragma once
// Watches one growth slot of a crop or a pen (an `Animal` in a pen) for the
// crop events the other games need, each naming the structure, the slot and
// its index:
//   "update_crop"     CropUpdateEvent   the slot's definition; an animal's name
//   "update_percent"  CropPercentEvent  the change of the growth percentage,
//                                       as several when it exceeds 16 bits
//   "harvest"         HarvestEvent      the harvested FarmItem (null: none)
//   "update_name"     CropNameEvent     an animal's new name (animals only)
// Each is sent only while this game acts (`TouchAdapter.__is_action_key`).
//
// The events are made by class name (`UnbuiltEvent.build`); one that cannot
// be made is kept as an `UnbuiltEvent` in `unbuilt`, in order.

#include <initializer_list>
#include <vector>

#include "mining/network/UnbuiltEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class CropSlot;
}
namespace mining::structure {
class Structure;
}

namespace mining::network {

class WatchCrop : public rt::Object {
 public:
  RT_CLASS(WatchCrop)

  WatchCrop() = default;
  WatchCrop(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index,
            rt::Ref<rt::Function> sendEvent);

  rt::Ref<structure::Structure> structure;
  rt::Ref<item::CropSlot> slot;
  int32_t index = 0;
  rt::Ref<rt::Function> sendEvent;
  rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>> unbuilt = rt::make<rt::Array<rt::Ref<UnbuiltEvent>>>();

  void start();
  void stop();

  void update(const rt::Ref<rt::Event>& e);
  void update_percent(const rt::Ref<rt::Event>& e);
  void harvest(const rt::Ref<rt::Event>& e);
  void update_name(const rt::Ref<rt::Event>& e);

 private:
  void sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
