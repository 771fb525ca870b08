#include "mining/network/SyncList.hpp"

#include "controls/ScrollList.hpp"
#include "mining/network/CloudSaveButton.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::network {

SyncList::SyncList(const rt::Ref<rt::Object>& container, double alignX, double alignY)
    : CloudSaveList(container, orvex::common::Lang::getText(rt::String("cloud"), rt::String("sync_slots")), false,
                    alignX, alignY) {
  // The "all_synced" row chooses nothing, so its renderer reports to no one.
  emptyRenderer_ = rt::make<ui::StringRenderer>(rt::String("cloud"), nullptr, EMPTY_WIDTH);
}

void SyncList::build() {
  updating = true;
  ui::BaseSaveList::build();
  updating = false;
}

void SyncList::init(const rt::Ref<rt::Event>& event) {
  // A list put on the stage unbuilt builds here, with `updating` set.
  if (!isBuilt()) build();
  CloudSaveList::init(event);
}

bool SyncList::includeSlot(int32_t slot) { return CloudSaves::isSlotSyncing(slot); }

void SyncList::addEmpty() { list->addMixedItem(rt::Dynamic(rt::String("all_synced")), emptyRenderer_); }

int32_t SyncList::listedSlots() const {
  int32_t bits = 0;
  rt::Ref<controls::ListGrid> grid = list ? list->list : nullptr;
  if (!grid) return 0;
  for (int32_t i = 0; i < grid->get_numChildren(); ++i)
    if (auto row = rt::as<CloudSaveButton>(grid->getChildAt(i))) bits |= 1 << row->slot;
  return bits;
}

bool SyncList::isEnabled(const rt::Dynamic&) {
  if (!updating) {
    // Rebuilt only when the rows no longer show the slots under transfer:
    // a rebuild of the same slots would show the same rows.
    int32_t now = 0;
    for (int32_t slot = 0; slot < SLOTS; ++slot)
      if (includeSlot(slot)) now |= 1 << slot;
    if (now != listedSlots() || !isBuilt()) update();
  }
  return false;
}

bool SyncList::canChoose(int32_t) { return false; }

void SyncList::onSelect(const rt::Dynamic&) {}

void SyncList::update() {
  // Kept alive while its rows are replaced (a row's own event may ask).
  rt::Ref<SyncList> hold(this);
  updating = true;
  try {
    CloudSaveList::update();
  } catch (...) {
    updating = false;
    throw;
  }
  updating = false;
}

}  // namespace mining::network

RT_REGISTER(mining::network::SyncList, "com.tamsinvoll.mining.network.SyncList", mining::network::CloudSaveList)
void mining::network::SyncList::__reflect(rt::ClassBuilder<SyncList>& b) {
  using C = SyncList;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& ax = rt::arg(a, 1);
     const rt::Dynamic& ay = rt::arg(a, 2);
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), ax.isNull() ? 0.5 : ax.toFloat(),
                       ay.isNull() ? 0.5 : ay.toFloat());
   })
      .field("updating", &C::updating)
      .method("includeSlot", &C::includeSlot)
      .method("addEmpty", &C::addEmpty)
      .method("isEnabled", &C::isEnabled)
      .method("canChoose", &C::canChoose)
      .method("onSelect", &C::onSelect)
      .method("update", &C::update)
      .method("listedSlots", &C::listedSlots);
}
