// The action record and what the action branches share about items: the
// "enabled" test, display names and descriptions, item labels, group and
// projectile matching, extra items and the sound rule.
#include "mining/item/Action.hpp"

#include "lerp/PositionKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ByName.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {

namespace {

const rt::String kId("id"), kName("name"), kEnabled("enabled"), kDescription("description"), kGroup("group"),
    kWith("with"), kSfx("sfx"), kActions("actions"), kDescriptions("item.descriptions"), kItemNames("item.names");

}  // namespace

// The fallback for a null name reads the member `id`, not the parameter, which has been moved from
// by then. This needs `id` to be declared before `name` in the class.
Action::Action(rt::String id_, rt::String name_, rt::Ref<orvexfl::IXml> xml_)
    : id(std::move(id_)), name(name_.isNull() ? id : std::move(name_)), xml(std::move(xml_)) {}

rt::Ref<Action> Action::fromXML(const rt::Ref<orvexfl::IXml>& x) {
  if (!x) return nullptr;
  return rt::make<Action>(x->get(kId), x->get(kName), x);
}

// The name is first tried as a reference to a text of its own. Only when that finds nothing is it
// used as a key in the "actions" section.
rt::Ref<rt::Object> Action::getName() {
  if (rt::Ref<orvex::common::mutables::Mutable> t = orvex::common::Lang::getTextFromTitle(name)) return t;
  return orvex::common::Lang::getText(kActions, name);
}

rt::Ref<rt::Object> Action::getDescription() {
  if (xml) {
    const rt::String ref = xml->get(kDescription);
    if (!ref.isNull())
      if (rt::Ref<orvex::common::mutables::Mutable> t = orvex::common::Lang::getTextFromTitle(ref)) return t;
  }
  // Asking hasText first lets an action without a description answer null instead of whatever
  // getText gives for an unknown key.
  if (id.isNull() || !orvex::common::Lang::hasText(kDescriptions, id)) return nullptr;
  return orvex::common::Lang::getText(kDescriptions, id);
}

bool Action::conditionMet(const rt::Ref<rt::DynStringMap>& vars) { return __conditionMet(rt::Dynamic(xml), vars); }

// A missing element or a missing "enabled" attribute offers the action, while a script that fails
// withholds it. An exceeded limit is neither: it is passed on to the caller.
bool Action::__conditionMet(const rt::Dynamic& x, const rt::Ref<rt::DynStringMap>& vars) {
  if (x.isNull()) return true;
  try {
    rt::String script;
    if (rt::Ref<orvexfl::IXml> view = x.as<orvexfl::IXml>()) {
      if (!view->exists(kEnabled)) return true;
      script = view->get(kEnabled);
    } else {
      // A script's own element stand-in answers the two names.
      if (!rt::ByName::callScript(x, rt::Atom("exists"), {rt::Dynamic(kEnabled)}).toBool()) return true;
      script = rt::ByName::callScript(x, rt::Atom("get"), {rt::Dynamic(kEnabled)}).toString();
    }
    const rt::Dynamic result = orvexfl::events::EventHandler::_execute(script, vars);
    // Only the Bool true offers the action: 1 or "true" do not.
    return result.isBool() && result.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool Action::isGroup(const rt::String& group, const rt::Ref<ItemInfo>& info) {
  // A null group would otherwise match every definition without "group".
  if (group.isNull() || !info) return false;
  // An id works as a group of one: the group "pickaxe" matches the item with that id as well as
  // items whose "group" is "pickaxe".
  if (info->id == group) return true;
  return info->xml && info->xml->get(kGroup) == group;
}

bool Action::isProjectile(const rt::Ref<ItemInfo>& projectile, const rt::Ref<ItemInfo>& weapon) {
  if (!projectile || !weapon || !weapon->xml) return false;
  const rt::String with = weapon->xml->get(kWith);
  // Without this test a weapon lacking "with" would match each projectile that has no "group",
  // since both lookups would be null.
  if (with.isNull()) return false;
  if (projectile->id == with) return true;
  return projectile->xml && projectile->xml->get(kGroup) == with;
}

// Worn items win over carried ones, and the weapon slot over the shield slot. In the inventory the
// first stack of the group in key order decides, and the result of selectItem is returned as it
// is, with no further stack tried.
rt::Ref<Item> Action::getItemGroup(const rt::Ref<mining::Player>& player, const rt::String& group) {
  if (!player) return nullptr;
  if (player->equipment) {
    for (const char* slot : {"weapon", "shield"}) {
      rt::Ref<Item> worn = player->equipment->getItem(rt::String(slot));
      if (worn && isGroup(group, worn->info)) return worn;
    }
  }
  rt::Ref<Inventory> inventory = player->inventory;
  if (!inventory || !inventory->items) return nullptr;
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<ItemData> stack = inventory->items->get(key);
    if (!stack || !stack->item || !isGroup(group, stack->item)) continue;
    return inventory->selectItem(stack->item, 0, rt::String());
  }
  return nullptr;
}

void Action::getExtra(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t count) {
  if (!player || !item) return;
  rt::Ref<ui::ItemPopup> popup = player->addItems(item, count);
  // A popup that is a keyframe sprite is shown one tile below the first
  // one and keeps sliding toward a target lowered as much.
  auto sprite = rt::as<lerps::LerpSpriteBase>(rt::Ref<rt::Object>(popup));
  // The items have been added by now; only the shift of the popup is skipped.
  if (!sprite) return;
  constexpr double kTile = 16;
  // Shift first, then build the target: the keyframe reads get_y() again and so starts from the
  // lowered position. A popup at 100 is moved to 116.
  sprite->set_y(sprite->get_y() + kTile);
  rt::Ref<lerps::PositionKeyframe> target = rt::make<lerps::PositionKeyframe>(sprite->get_x(), sprite->get_y());
  sprite->lerp(target, 60);
}

rt::Ref<rt::Object> Action::itemName(const rt::Ref<ItemInfo>& item, const rt::String& custom) {
  if (!item) return nullptr;
  // The definition's "name" may be a text reference or a key in "item.names". Without one the
  // item's id serves as the key. The custom name does not replace the text here but goes along
  // with it into the ItemMutable.
  const rt::String title = item->xml ? item->xml->get(kName) : rt::String();
  rt::Ref<orvex::common::mutables::Mutable> text =
      title.isNull() ? nullptr : orvex::common::Lang::getTextFromTitle(title);
  if (!text) text = orvex::common::Lang::getText(kItemNames, title.isNull() ? item->id : title);
  return rt::make<ItemMutable>(text, custom);
}

// Builds the icon and the display name inside one colour tag. The integer argument has no effect
// on the label, and a null item gives an empty string rather than null.
rt::String Action::itemLabel(const rt::Ref<ItemInfo>& item, int32_t, const rt::String& custom) {
  if (!item) return rt::String("");
  rt::Ref<ItemMutable> shown = rt::as<ItemMutable>(itemName(item, custom));
  const rt::String display = shown ? shown->toString() : item->id;
  return rt::String("[color=770000]") + Item::getIconDisplay(item, custom) + rt::String(" ") + display +
         rt::String("[/color]");
}

rt::String Action::resolve(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& x, const rt::String& event) {
  // Compared by pointer, to tell an action's element from the item's whole definition. An "sfx" on
  // an action's element wins for whatever event is asked; one on the item's own definition is not
  // returned here, and Sound::resolve decides by event.
  const bool ownDefinition = item && x && item->xml && item->xml.get() == x.get();
  if (!ownDefinition && x && x->exists(kSfx)) return x->get(kSfx);
  return orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(x), event);
}

void Action::updatePlayer(const rt::Ref<mining::Player>& player, const rt::Dynamic& window) {
  if (player) player->onPositionChanged();
  auto* shown = dynamic_cast<platform::display::DisplayObject*>(window.as<rt::Object>().get());
  if (!shown) return;
  platform::display::DisplayObjectContainer* parent = shown->parentRaw();
  if (!parent) return;
  // The last child index is drawn on top, so this brings the window back to the front. A window
  // without a parent is not on display and has been left alone above.
  parent->setChildIndex(rt::Ref<platform::display::DisplayObject>(shown), parent->get_numChildren() - 1);
}

}  // namespace mining::item
