#include "mining/network/event/OItemEvent.hpp"

#include <algorithm>
#include <climits>

#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/StringTools.hpp"

namespace mining::network::event {

namespace {
// Counts at or above this travel as 65533.
constexpr int32_t kCountCap = 65533;

int32_t heldOf(const rt::Ref<item::Inventory>& inventory, const rt::Ref<item::ItemInfo>& item, int32_t value,
               const rt::String& name) {
  rt::Ref<item::ItemData> stack = inventory->getItem(item);
  if (!stack) return 0;
  rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true);
  return values ? values->getValueCount(value) : 0;
}
}  // namespace

rt::Ref<item::Inventory> OItemEvent::watchedInventory(const rt::Ref<world::Object>& object) {
  return object ? object->getWatchInventory().as<item::Inventory>() : nullptr;
}

bool OItemEvent::isValid() { return object && item && watchedInventory(object); }

void OItemEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  PItemEvent::writeItem(out, item);
  WireU16::write(out, std::min(count, kCountCap), "OItemEvent", "count");
  WireU16::write(out, value, "OItemEvent", "value");
  out->writeStr(name);
  const int32_t index = from.isNull() || !users ? -1 : users->indexOf(from);
  out->writeByte((index + 1) & 0xFF);
}

void OItemEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  item = PItemEvent::readItem(in);
  count = in->readUInt16();
  value = in->readUInt16();
  name = in->readStr();
  const int32_t b = in->readByte() & 0xFF;
  from = b >= 1 && users && b - 1 < users->length() ? users->get(b - 1) : rt::String();
}

void OItemEvent::execute(IConnection*) {
  rt::Ref<item::Inventory> inventory = watchedInventory(object);
  if (!inventory || !item) return;
  const int64_t delta = static_cast<int64_t>(count) - heldOf(inventory, item, value, name);
  const int32_t change = static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX));
  inventory->addItems(item, change, value, name);
  if (from.isNull() || change <= 0) return;
  rt::Ref<rt::Object> local = Main::getLocalPlayer();
  if (!local || local.get() != static_cast<rt::Object*>(object.get())) return;
  auto said =
      orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("give"));
  rt::String text = said ? said->getValue().toString() : rt::String();
  if (text.isNull()) return;
  using rt::StringTools;
  text = StringTools::replace(text, rt::String("{user}"), from);
  text = StringTools::replace(text, rt::String("{item}"), item->getDisplay(rt::Dynamic(value), true, name));
  text = StringTools::replace(text, rt::String("{count}"), rt::String(std::to_string(change)));
  ui::NotificationQueue::showNotification(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, text, false, 0xFFFFFF, static_cast<int32_t>(0xAA000000)));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OItemEvent, "com.tamsinvoll.mining.network.event.OItemEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OItemEvent::__reflect(rt::ClassBuilder<OItemEvent>& b) {
  using E = OItemEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>, int32_t, int32_t, rt::String, rt::String>()
      .field("item", &E::item)
      .field("count", &E::count)
      .field("value", &E::value)
      .field("name", &E::name)
      .field("from", &E::from)
      .staticValue("CODE", E::CODE);
}
