// Whether a structure keeps an inventory and which records carry it, adding
// items, and announcing deliveries by characters.

#include "mining/structure/Structure.hpp"

#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;

// The search goes on after the inserted text, so a replacement that contains `what` is not
// expanded again without end. An empty `what` would match at every position and never finish,
// hence the early return.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

// Takes the value as it is now; later changes of the observable do not reach the returned string.
// Null or another type of object gives an empty string.
rt::String currentText(const rt::Ref<rt::Object>& observable) {
  auto m = rt::as<orvex::common::mutables::Mutable>(observable);
  if (!m) return rt::String("");
  return m->get().toString();
}

}  // namespace

// The attribute must be present and not "false". Any other value counts, since it may also be a
// version number, which canReadInventory interprets.
bool Structure::hasInventory() {
  static const rt::String kInclude("includeInventory");
  if (!info || !info->xml || !info->xml->exists(kInclude)) return false;
  return info->xml->get(kInclude) != rt::String("false");
}

// "true" means records newer than version 33; a number is the first version that has the
// inventory, so "40" refuses 39 and accepts 40. Text that is no number counts as 0. `write` and
// `read` both decide by this method, because the payload has no mark saying whether an inventory
// is there; a wrong answer would shift the name and the fields after it.
bool Structure::canReadInventory(int32_t version) {
  if (!hasInventory()) return false;
  const rt::String v = attr("includeInventory");
  if (v == rt::String("true")) return version > 33;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return version >= (n.isNull() ? 0 : n.toInt());
}

// Null until an inventory has been made, which `write` and `read` do on demand. Until then
// canAddItem refuses everything.
rt::Dynamic Structure::accessInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

bool Structure::canAddItem(const rt::Ref<item::ItemInfo>&) {
  // Only what it can hold: a structure without an inventory takes nothing
  // (and so dispatches no "notify_npc").
  return hasInventory() && !accessInventory().isNull();
}

void Structure::doAddItem(const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value, const rt::String& n) {
  auto inv = accessInventory().as<item::BaseInventory>();
  if (inv) inv->addItems(item, count, value, n);
}

// The event and the notice go out before doAddItem, so a listener of NOTIFY_NPC still finds the
// inventory without the new items.
void Structure::addItem(const rt::Ref<rt::Object>& npc, const rt::Ref<item::ItemInfo>& item, int32_t count,
                        int32_t value, const rt::String& n) {
  if (!canAddItem(item)) return;
  dispatchEvent(rt::make<NotifyEvent>(NOTIFY_NPC, npc, rt::Ref<rt::Object>(item), count, n));
  rt::Ref<mining::Main> app = mining::Main::running();
  const rt::String title = currentText(getTitle(app ? app->player : nullptr));
  npcAddNotification(rt::String("[color=ff2222]" + title.std() + "[/color]"), npc, item, count, value, n);
  doAddItem(item, count, value, n);
}

void Structure::npcAddNotification(const rt::String& storehouse, const rt::Ref<rt::Object>& npc,
                                   const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t,
                                   const rt::String& n) {
  auto who = rt::as<world::Object>(npc);
  rt::Ref<world::Area> shown = who ? who->getArea() : nullptr;
  // The notice needs the character's area to have a renderer, unless NOTIFY_AWAY is set. A null
  // `npc` counts as being away.
  if (!(shown && shown->renderer) && !npc::NPC::NOTIFY_AWAY) return;

  static const rt::String kCommon("common"), kTemplate("storehouse_add"), kName("name"), kNames("item.names"),
      kIcon("icon");
  std::string text = currentText(Lang::getText(kCommon, kTemplate)).std();

  if (item) {
    const rt::String nameRef = item->xml ? item->xml->get(kName) : rt::String();
    rt::Ref<orvex::common::mutables::Mutable> nameText;
    // The definition's name is first resolved as a title reference. If that gives nothing, it
    // serves as a key in "item.names", and an item without a name is looked up there by its id.
    if (!nameRef.isNull()) nameText = Lang::getTextFromTitle(nameRef);
    if (!nameText) nameText = Lang::getText(kNames, nameRef.isNull() ? item->id : nameRef);
    auto shownName = rt::make<item::ItemMutable>(nameText, n);
    const std::string part = "[color=ff2222]" + item::Item::getIconDisplay(item, n).std() + " " +
                             currentText(shownName).std() + "[/color]";
    text = replaceAll(text, "{item}", part);
  }
  text = replaceAll(text, "{count}", std::to_string(count));
  if (who && who->info) {
    rt::String extra;
    const rt::Dynamic tileName = rt::Reflect::field(rt::Dynamic(npc), rt::Atom("tile"));
    const rt::String defTile = who->info->xml ? who->info->xml->get(rt::String("tile")) : rt::String();
    // Only for a character whose definition has no icon and whose own "tile" is a string: the
    // display is then told which tile and animation to show.
    if (!(who->info->xml && who->info->xml->exists(kIcon)) && tileName.isString()) {
      const rt::String t = tileName.toString();
      rt::String anim = rt::String(t.std() + ".idle");
      // A tile "fox" tries "fox.idle" and gives "fox anim=fox.idle". When the tile is the
      // definition's own, or no such animation is registered, the definition's idle animation is
      // used instead.
      if (t == defTile || !tiles::TileAnimation::find(anim))
        anim = rt::Reflect::callField(rt::Dynamic(who->info), rt::Atom("getAnim"), {rt::Dynamic(rt::String("idle"))})
                   .toString();
      extra = rt::String(t.std() + " anim=" + anim.std());
    }
    text = replaceAll(text, "{npc}", who->info->getDisplay(false, extra).std());
  }
  text = replaceAll(text, "{storehouse}", storehouse.isNull() ? std::string() : storehouse.std());
  // 0xaa000000 is too large for a signed 32-bit literal, so it is written unsigned and cast, which
  // keeps the bits.
  mining::seam::NoticeSink::notifyFormatted(rt::String(text), 0xffffff, static_cast<int32_t>(0xaa000000u));
}

}  // namespace mining::structure
