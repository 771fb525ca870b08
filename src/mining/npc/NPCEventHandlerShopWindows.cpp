// The trading and storage windows scripts open: the shop (offers listed by
// the element's "item" children, run as a script of their own), the store
// (a buyer at a price factor) and the storehouse in its three forms.
#include "mining/npc/NPCEventHandler.hpp"

#include <algorithm>

#include "mining/ElementValue.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

rt::Ref<rt::Function> NPCEventHandler::shopEntry(const rt::Ref<rt::DynArray>& entries) {
  return captured({rt::Dynamic(entries)}, [](const rt::DynArray& c, rt::Args a) {
    auto list = c.get(0).as<rt::DynArray>();
    if (!list) rt::throwNullReference();
    const rt::Dynamic element = rt::arg(a, 0);
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(ElementValue::attr(element, rt::String("id")));
    if (!info) return rt::Dynamic();
    const int32_t count = rt::parseInt(ElementValue::attr(element, rt::String("cost")).view()).value_or(0);
    int32_t value = 0;
    if (ElementValue::exists(element, rt::String("value"))) {
      const rt::String durability = info->xml ? info->xml->get(rt::String("durability")) : rt::String();
      const int64_t full = std::max<int64_t>(0, rt::parseInt(durability.view()).value_or(0));
      const int64_t less = rt::parseInt(ElementValue::attr(element, rt::String("value")).view()).value_or(0);
      // What is left of the item's durability: never below nothing, never
      // more than a new item has (a negative "value" would sell an item
      // better than new).
      value = static_cast<int32_t>(std::clamp<int64_t>(full - less, 0, std::min<int64_t>(full, 65535)));
    }
    rt::String name;
    if (auto xml = element.as<rt::Xml>()) name = item::Recipe::nameFromElement(*xml, nullptr);
    else if (auto view = element.as<orvexfl::IXml>()) name = item::Recipe::getNameFromXML(view, nullptr);
    list->push(rt::Dynamic(rt::make<item::ItemValueCt>(info, count, value, name, true)));
    return rt::Dynamic();
  });
}

}  // namespace mining::npc
