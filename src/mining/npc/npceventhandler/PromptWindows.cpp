// The windows that ask the player something for a script: a number, a line
// of text, yes or no, an item from an inventory. Each answer comes back
// through the handler's answer callbacks (or, for yes and no, by entering
// the element's children); `showWindow` shows the window and makes its
// closing continue the script.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/WindowSupport.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Std.hpp"

namespace mining::npc {

using command_b::attr;
using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using window_detail::textOf;

namespace {

// An alignment attribute: the leading number of its text, 0.5 (centred)
// when absent or when the text starts with no number.
double alignment(const rt::Xml& x, const char* name) {
  const rt::String text = attr(x, name);
  if (text.isNull()) return 0.5;
  const double v = rt::parseFloat(text.view());
  return std::isnan(v) ? 0.5 : v;
}

// Every "{item}" of the text replaced by `with`.
rt::String replaceItem(const rt::String& text, const rt::String& with) {
  if (text.isNull()) return text;
  std::string s = text.std();
  const std::string key = "{item}", by = with.isNull() ? std::string() : with.std();
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + by.size()))
    s.replace(at, key.size(), by);
  return rt::String(s);
}

const rt::Ref<rt::Function>& nothing() {
  static const rt::Ref<rt::Function> f = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); });
  return f;
}

}  // namespace

// ---- number and text ----

rt::Ref<rt::Object> NPCEventHandler::windowCount(const rt::Xml& x, WindowArgs& args) {
  rt::Ref<rt::Function> answer = onCount(x);
  const int32_t min = evalGuarded(x, "min").toInt();
  const int32_t max = evalGuarded(x, "max").toInt();
  const int32_t value = evalGuarded(x, "value").toInt();
  // The prompt's question is its title; without one there is nothing to ask.
  if (!args.title) {
    warnMissing(x, "count", "title");
    return nullptr;
  }
  return seam::WindowOpener::open("countPrompt", {rt::Dynamic(args.root), rt::Dynamic(args.title), rt::Dynamic(answer),
                                                  rt::Dynamic(min), rt::Dynamic(max), rt::Dynamic(value)});
}

rt::Ref<rt::Object> NPCEventHandler::windowInput(const rt::Xml& x, WindowArgs& args) {
  // The text the field starts with: what the expression gives when that is
  // a text, else the attribute as written (a bare word needs no quotes).
  rt::String initial = evalString(attr(x, "initial"), vars, rt::String(""), true);
  if (initial.isNull()) initial = rt::String("");
  const int32_t maxLength = x.exists(rt::String("maxLength")) ? evalGuarded(x, "maxLength").toInt() : -1;
  rt::Ref<Mutable> message = Lang::getTextFromTitle(attr(x, "message"));
  if (!message) {
    warnMissing(x, "input", "message");
    return nullptr;
  }
  return seam::WindowOpener::open("textInput", {rt::Dynamic(args.root), rt::Dynamic(message), rt::Dynamic(onInput(x)),
                                                rt::Dynamic(initial), rt::Dynamic(maxLength)});
}

// ---- yes or no ----

rt::Ref<rt::Object> NPCEventHandler::windowPrompt(const rt::Xml& x, WindowArgs& args) {
  const double xalign = alignment(x, "xalign"), yalign = alignment(x, "yalign");
  const bool evaluated = x.exists(rt::String("eval"));
  const rt::String text = evaluated ? evalString(attr(x, "eval"), vars) : attr(x, "message");
  rt::Ref<Mutable> message = Lang::getTextFromTitle(text);
  // An evaluated message that names no language text is the text itself.
  if (!message && evaluated && !text.isNull() && !text.empty())
    message = rt::make<orvex::common::mutables::Static>(rt::Dynamic(text));
  if (!message) {
    warnMissing(x, "prompt", "message");
    return nullptr;
  }
  if (x.exists(rt::String("item"))) {
    const rt::Dynamic value = evalGuarded(x, "item");
    const rt::String id = value.isNull() ? rt::String() : value.toString();
    // An id that names nothing is reported by the registry itself; with no
    // id at all there is no item to show either.
    rt::Ref<item::ItemInfo> info = id.isNull() ? nullptr : item::ItemInfo::get(id);
    if (!info) {
      if (id.isNull() || id.empty()) warnMissing(x, "prompt", "item");
      return nullptr;
    }
    // The item in the text, dark red with its icon; the message keeps this
    // text from now on.
    message = rt::make<orvex::common::mutables::Static>(
        rt::Dynamic(replaceItem(textOf(message), info->getDisplay(rt::Dynamic(), false))));
  }
  // The children answer "yes", or with on="no" the "no" and the cancel key.
  const bool onNo = attr(x, "on") == rt::String("no");
  rt::Ref<rt::Function> children = window_detail::enterChildren(*this, x);
  rt::Ref<rt::Function> yes = onNo ? nothing() : children;
  rt::Ref<rt::Function> no = onNo ? children : nullptr;
  return seam::WindowOpener::open("prompt", {rt::Dynamic(args.root), rt::Dynamic(message), rt::Dynamic(yes),
                                             rt::Dynamic(no), rt::Dynamic(false), rt::Dynamic(no), rt::Dynamic(xalign),
                                             rt::Dynamic(yalign)});
}

// ---- item list ----

rt::Ref<rt::Object> NPCEventHandler::windowItems(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  const bool incNone = attr(x, "incNone") == rt::String("true");
  rt::Ref<rt::Function> filter = evalGuarded(x, "filter").as<rt::Function>();
  rt::Ref<rt::Function> enabled = evalGuarded(x, "enabled").as<rt::Function>();
  rt::Ref<rt::Function> additional = evalGuarded(x, "additionalInfo").as<rt::Function>();
  rt::Ref<Mutable> title = args.title;
  if (!title) title = Lang::getText(rt::String("common"), rt::String("inventory"));
  rt::Ref<item::BaseInventory> inventory = player->getInv(args.includeStorehouse);
  if (attr(x, "tabbed") == rt::String("true"))
    return seam::WindowOpener::open("selectItemList", {rt::Dynamic(player), rt::Dynamic(args.root),
                                                       rt::Dynamic(onItem(x)), rt::Dynamic(incNone),
                                                       rt::Dynamic(title), rt::Dynamic(filter),
                                                       rt::Dynamic(inventory)});
  // The list's details show prices only to a player who can hold coins (the
  // "coins" storage is made here when the player has none yet).
  const bool coins = player->includeCost();
  const bool showEmpty = attr(x, "showEmpty") == rt::String("true");
  const rt::Dynamic none =
      incNone ? rt::Dynamic(Lang::getText(rt::String("common"), rt::String("none"))) : rt::Dynamic();
  rt::Ref<item::EquipmentSlots> equipment =
      attr(x, "equipment") == rt::String("true") ? player->equipment : rt::Ref<item::EquipmentSlots>();
  const bool damagedOnly = attr(x, "damagedOnly") == rt::String("true");
  return seam::WindowOpener::open(
      "itemList", {rt::Dynamic(args.root), rt::Dynamic(inventory), rt::Dynamic(title), rt::Dynamic(coins),
                   rt::Dynamic(filter), rt::Dynamic(onItem(x)), rt::Dynamic(showEmpty), none, rt::Dynamic(additional),
                   rt::Dynamic(equipment), rt::Dynamic(damagedOnly), rt::Dynamic(), rt::Dynamic(enabled)});
}

}  // namespace mining::npc
