/*
 * Lets a player lower the hunger value of an item by giving it food from an inventory. The
 * constructor does the routing: a value of 0 or less only shows a message, a given autoText plans
 * a whole meal and asks for confirmation, and otherwise a list opens in which the player picks a
 * stack. A pick goes through feedCount to onFeed, a confirmed plan to autoFeed. Both take the food
 * out of the inventory first and then lower the hunger, unless a result callback takes over that
 * last step. The food table read from the item's definition decides throughout what counts as
 * food.
 */
#include "mining/item/FeedItem.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::item {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// While this is null, record still builds its entry but keeps it nowhere.
rt::Ref<rt::DynArray> FeedItem::shown;

namespace {

rt::Ref<Mutable> text(const char* section, const char* id) { return Lang::getText(rt::String(section), rt::String(id)); }

// A window the feeding opened, for the record.
rt::Ref<rt::DynStringMap> record(const char* kind, const rt::Dynamic& body) {
  auto r = rt::make<rt::DynStringMap>();
  r->set(rt::String("kind"), rt::Dynamic(rt::String(kind)));
  r->set(rt::String("text"), body);
  // The map is pushed before the caller has finished it. Callers add the window and other details
  // to the returned map, and the list sees them because both hold the same object.
  if (FeedItem::shown) FeedItem::shown->push(rt::Dynamic(r));
  return r;
}

// Adds a display to the application's container at that layer.
rt::Ref<rt::Object> uiLayer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? rt::Ref<rt::Object>(app->container) : nullptr;
}

void addToContainer(const rt::Ref<platform::display::DisplayObject>& d, int32_t layer) {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  // Without an application or a container the display is simply not added.
  if (d && app && app->container) app->container->addDisplay(d, layer);
}

void callIf(const rt::Ref<rt::Function>& f, std::initializer_list<rt::Dynamic> args) {
  if (f) rt::callFunction(rt::Dynamic(f), rt::Args(args));
}

}  // namespace

FeedItem::FeedItem(const rt::Ref<Action>& action_, const rt::Ref<rt::Object>& player_, const rt::Ref<ItemInfo>& item_,
                   int32_t value_, const rt::String& name_, const rt::Ref<rt::Object>& itemvalue_, bool incStorehouse,
                   const rt::Ref<rt::Function>& autoText, const rt::Ref<rt::Function>& onResult,
                   const rt::Ref<rt::Function>& onDismiss)
    : action(action_) {
  // Checked before any window opens, since every mode needs a player for the inventory and an item
  // for the food table.
  auto who = rt::as<mining::Player>(player_);
  if (!who || !item_) rt::throwNullReference();
  rt::Ref<BaseInventory> inventory = who->getInv(incStorehouse);
  // The mere presence of autoText selects the automatic mode, so it must be null for the list to
  // open.
  const bool autoMode = static_cast<bool>(autoText);
  // A hunger of 0 or less is full: nothing could lower it further.
  if (value_ <= 0) {
    rt::String message = getText(rt::String("full"), text("common", "not_hungry"))->get().toString();
    const std::string coloured = colouredName(item_, name_, autoMode ? "ff2222" : "770000").std();
    std::string m = message.std();
    // The search resumes after the inserted text, so a custom name that itself contains {item} is
    // not replaced again and cannot loop forever.
    for (size_t at = m.find("{item}"); at != std::string::npos; at = m.find("{item}", at + coloured.size()))
      m.replace(at, 6, coloured);
    if (autoMode) {
      // The popup places and removes itself on the interface layer.
      auto popup = rt::make<orvexfl::ui::Popup>(128, 36, 0, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(m))),
                                                0xFFFFFF, static_cast<int32_t>(0xFF000000u), 20, 20, 20, nullptr,
                                                true);
      record("popup", rt::Dynamic(rt::String(m)))->set(rt::String("window"), rt::Dynamic(popup));
    } else {
      auto box = mining::seam::WindowOpener::open("dialogue", {uiLayer(), rt::String(m), nullptr, rt::Dynamic()});
      record("dialogue", rt::Dynamic(rt::String(m)))->set(rt::String("window"), rt::Dynamic(box));
      addToContainer(box, 3);
    }
    // Leaves before the remaining fields are set. The food table is still null on such an object,
    // which foodValue answers with 0.
    return;
  }
  player = rt::Dynamic(player_);
  item = item_;
  value = value_;
  name = name_;
  itemvalue = itemvalue_;
  food = rt::make<rt::StringMap<int32_t>>();
  if (item->xml)
    Iteration::forEach(item->xml->elementsNamed(rt::String("food")), [&](const rt::Dynamic& e) {
      // Only entries with an id can be looked up later. A value that is not a number becomes 0,
      // which the rest of the class treats as not being food.
      const rt::String id = ElementValue::attr(e, rt::String("id"));
      if (id.isNull()) return;
      food->set(id, rt::parseInt(ElementValue::attr(e, rt::String("value")).view()).value_or(0));
    });
  // The window callbacks capture this counted reference and not the bare pointer, because they run
  // after the constructor has returned.
  rt::Ref<FeedItem> self(this);

  if (autoMode) {
    auto list = rt::make<rt::DynArray>();
    auto params = rt::make<rt::StringMap<rt::Dynamic>>();
    // The callback may fill both containers: params feeds the placeholders of the text, and list
    // may receive stacks that are shown ahead of the planned ones. Its return value is the text
    // used when the action defines no "auto" text.
    rt::Ref<Mutable> fallback = rt::callFunction(rt::Dynamic(autoText), {rt::Dynamic(params), rt::Dynamic(list)})
                                    .as<Mutable>();
    rt::Ref<Mutable> tmpl = getText(rt::String("auto"), fallback);
    std::string lines;
    auto addLine = [&](const rt::Ref<ItemInfo>& info, int32_t n) {
      lines += "\n" + colouredName(info, rt::String(), "770000").std();
      if (n > 1) lines += " x" + std::to_string(n);
    };
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto ct = list->get(i).as<ItemCt>()) addLine(ct->item, ct->count);
    // Remembers how many entries the callback supplied, so that the check after the loop can tell
    // whether the inventory added anything.
    const int32_t before = list->length();
    int32_t remaining = value;
    // Takes stacks in the inventory's own order until the hunger is covered; it does not search
    // for the combination that wastes least.
    rt::Ref<_Inventory::ItemIterator> it =
        inventory ? inventory->getItems(rt::bind(this, &FeedItem::canFeed)) : nullptr;
    while (it && it->hasNext() && remaining > 0) {
      rt::Ref<ItemData> entry = it->next();
      if (!entry || entry->count <= 0) continue;
      const int32_t fv = foodValue(entry->item);
      if (fv <= 0) continue;  // feeds nothing (never planned)
      // Rounds up so that the last unit may overshoot. With 10 hunger left, a food value of 4 and
      // 5 units in the stack, n is min(ceil(2.5), 5) = 3.
      const int32_t n = std::min(static_cast<int32_t>(std::ceil(static_cast<double>(remaining) / fv)), entry->count);
      if (n <= 0) continue;
      list->push(rt::Dynamic(rt::make<ItemCt>(entry->item, n)));
      // May end below 0, here 10 - 12 = -2. That stops the loop, and autoFeed later raises it to
      // 0.
      remaining -= n * fv;
      addLine(entry->item, n);
    }
    // With nothing in the inventory to feed there is no prompt, so both callbacks run at once and
    // the result is the unchanged hunger.
    if (list->length() == before) {
      callIf(onResult, {rt::Dynamic(value)});
      callIf(onDismiss, {});
      return;
    }
    // Keeps an item label that autoText has already supplied.
    if (!params->exists(rt::String("{item}")))
      params->set(rt::String("{item}"), rt::Dynamic(colouredName(item, name, "770000")));
    params->set(rt::String("{list}"), rt::Dynamic(rt::String(lines)));
    auto prompt_text = rt::make<orvex::common::mutables::MutableTemplateStatic>(tmpl, params);
    // Confirming or declining closes the prompt, which runs onDismiss.
    rt::Ref<rt::Function> confirm = rt::nativeFunction([self, inventory, remaining, list, onResult, onDismiss](rt::Args) {
      // The prompt only carries out the stored plan: the list and the remaining hunger were worked
      // out when it opened and are not computed again here.
      self->autoFeed(inventory, remaining, list, onResult);
      callIf(onDismiss, {});
      return rt::Dynamic();
    });
    // Copied into a plain integer, so that the cancel callback needs no reference to the feeding.
    const int32_t unchanged = value;
    rt::Ref<rt::Function> cancel = rt::nativeFunction([onResult, onDismiss, unchanged](rt::Args) {
      callIf(onResult, {rt::Dynamic(unchanged)});
      callIf(onDismiss, {});
      return rt::Dynamic();
    });
    // The text, the confirm and the cancel callback are complete by now; the food leaves the
    // inventory only when confirm runs.
    auto prompt = mining::seam::WindowOpener::open("prompt", {uiLayer(), prompt_text, confirm, cancel});
    auto r = record("prompt", rt::Dynamic(prompt_text));
    r->set(rt::String("window"), rt::Dynamic(prompt));
    // This is the same array that confirm will consume, not a copy, so changing it through the
    // record changes what is eaten.
    r->set(rt::String("list"), rt::Dynamic(list));
    addToContainer(prompt, 2);
    return;
  }

  // From here on the player chooses. The list gets three callbacks: filter decides which items
  // appear, select starts the feeding of a picked stack, and row draws the food value under an
  // item and returns where the next row starts.
  rt::Ref<Mutable> title = getText(rt::String("select"), text("common", "select_feed"));
  // The list's callbacks keep this feeding alive while the list is open.
  auto filter = rt::nativeFunction([self](rt::Args a) { return rt::Dynamic(self->canFeed(rt::arg(a, 0).as<ItemInfo>())); });
  auto select = rt::nativeFunction([self](rt::Args a) {
    self->feedCount(rt::arg(a, 0).as<ItemParent>());
    return rt::Dynamic();
  });
  auto row = rt::nativeFunction([self](rt::Args a) {
    return rt::Dynamic(self->feedValue(rt::arg(a, 0).as<ItemInfo>(), rt::arg(a, 1), rt::arg(a, 2).toInt(),
                                       rt::arg(a, 3).toInt(), rt::arg(a, 4).toInt()));
  });
  const bool coins = who->getMaxCoins() > 0;
  auto list = mining::seam::WindowOpener::open(
      "itemList", {uiLayer(), inventory, rt::Dynamic(title), coins, filter, select, false, rt::Dynamic(), row});
  auto r = record("list", rt::Dynamic(title));
  r->set(rt::String("window"), rt::Dynamic(list));
  r->set(rt::String("inventory"), rt::Dynamic(inventory));
  r->set(rt::String("coins"), rt::Dynamic(coins));
  r->set(rt::String("filter"), rt::Dynamic(filter));
  r->set(rt::String("select"), rt::Dynamic(select));
  r->set(rt::String("row"), rt::Dynamic(row));
  addToContainer(list, 2);
}

// Looks for the wording on the action's element first. A missing action, element or attribute
// gives the fallback, and so does a title that resolves to no text.
rt::Ref<Mutable> FeedItem::getText(const rt::String& key, const rt::Ref<Mutable>& fallback) {
  if (action && action->xml && action->xml->exists(key)) {
    rt::Ref<Mutable> t = Lang::getTextFromTitle(action->xml->get(key));
    if (t) return t;
  }
  return fallback;
}

// Answers 0 for a null item, for an item not in the table and before the table exists, so callers
// need only one test for "feeds nothing".
int32_t FeedItem::foodValue(const rt::Ref<ItemInfo>& info) const {
  if (!info || !food) return 0;
  const int32_t* v = food->find(info->id);
  return v ? *v : 0;
}

// A null item passes the filter although its food value is 0. Code behind the filter therefore has
// to test the food value itself, as the automatic plan does.
bool FeedItem::canFeed(const rt::Ref<ItemInfo>& info) { return !info || foodValue(info) > 0; }

// The number of units of a stack that the hunger can take. With a hunger of 10 and a food value of
// 4, rounding up gives 3 units, the last one partly wasted, and rounding down gives 2 with no
// waste; a stack of 2 limits both to 2.
int32_t FeedItem::getMaxFeed(const rt::Ref<ItemParent>& stack, bool roundDown) {
  if (!stack) rt::throwNullReference();
  const int32_t fv = foodValue(stack->item);
  // Also guards the division below.
  if (fv <= 0) return 0;
  // Divided as doubles, because an integer division would drop the fraction that ceil needs.
  const double q = static_cast<double>(value) / fv;
  const int32_t n = static_cast<int32_t>(roundDown ? std::floor(q) : std::ceil(q));
  return std::max(0, std::min(n, stack->count));
}

// Asks for a count only when there is a choice: a most of 0 does nothing and a most of 1 feeds at
// once.
void FeedItem::feedCount(const rt::Ref<ItemParent>& stack) {
  const int32_t most = getMaxFeed(stack);
  if (most == 0) return;
  if (most == 1) {
    onFeed(stack, 1);
    return;
  }
  rt::Ref<FeedItem> self(this);
  auto confirm = rt::nativeFunction([self, stack](rt::Args a) {
    self->onFeed(stack, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  // The prompt starts at the largest count that wastes nothing. It is at least 1 here, because a
  // most of 2 or more means that the hunger exceeds one unit's food value.
  const int32_t initial = getMaxFeed(stack, true);
  rt::Ref<Mutable> title = text("common", "use_count");
  auto prompt = mining::seam::WindowOpener::open("itemCountPrompt",
                                                 {uiLayer(), rt::Dynamic(stack), most, title, initial, confirm});
  auto r = record("count", rt::Dynamic(title));
  r->set(rt::String("window"), rt::Dynamic(prompt));
  r->set(rt::String("stack"), rt::Dynamic(stack));
  r->set(rt::String("max"), rt::Dynamic(most));
  r->set(rt::String("initial"), rt::Dynamic(initial));
  r->set(rt::String("confirm"), rt::Dynamic(confirm));
  addToContainer(prompt, 2);
}

void FeedItem::onFeed(const rt::Ref<ItemParent>& stack, int32_t count) {
  if (count <= 0 || !stack) return;
  // A negative count removes units. The stack's value and name are passed along, so that the
  // removal names this stack and not just its kind of item.
  if (stack->inventory) stack->inventory->addItems(stack->item, -count, stack->value, stack->name);
  // Widened to 64 bits, since count times food value can exceed int32 before the limit on the next
  // line applies.
  const int64_t product = static_cast<int64_t>(count) * foodValue(stack->item);
  // Never lowers by more than the hunger itself: 3 units of 4 against a hunger of 10 lower it by
  // 10, not 12.
  lower(static_cast<int32_t>(std::min<int64_t>(product, value)));
  playFeedSound();
}

// Carries out a confirmed plan. Each planned entry is taken out by item and count alone, because
// ItemCt entries are built without a value or a name.
void FeedItem::autoFeed(const rt::Ref<BaseInventory>& inventory, int32_t remaining, const rt::Ref<rt::DynArray>& list,
                        const rt::Ref<rt::Function>& onResult) {
  if (inventory && list)
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto ct = list->get(i).as<ItemCt>()) inventory->addItems(ct->item, -ct->count);
  const int32_t v = std::max(0, remaining);
  // With a result callback the new hunger is only reported at the end and this class stores
  // nothing, so the callback's owner has to keep it. Without one, a hunger of 10 with 3 remaining
  // is lowered here by 7.
  if (!onResult) lower(value - v);
  playFeedSound();
  if (onResult) rt::callFunction(rt::Dynamic(onResult), {rt::Dynamic(v)});
}

// The hunger lives in one of two places. An ItemValue holder is changed by the difference;
// otherwise the player's inventory is given the item, its name, and the old and new values to
// swap.
void FeedItem::lower(int32_t amount) {
  if (auto holder = itemvalue ? dynamic_cast<ItemValue*>(itemvalue.get()) : nullptr) {
    holder->increaseValue(player, -amount);
    return;
  }
  auto who = player.as<mining::Player>();
  if (who && who->inventory) who->inventory->changeValue(item, name, value, value - amount);
}

void FeedItem::playFeedSound() {
  if (!action || !action->xml) return;
  // An explicit "sfx" attribute wins over the sound resolved for "feed"; when neither gives one,
  // the feeding is silent.
  rt::String s = action->xml->get(rt::String("sfx"));
  if (s.isNull()) s = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(action->xml), rt::String("feed"));
  if (!s.isNull()) renderer::SoundSink::playSound(s);
}

// Every branch returns a Mutable, so feedText and feedValue can treat a missing action, a
// changeable name and a plain name alike.
rt::Ref<Mutable> FeedItem::rowLabel() {
  if (!action) return text("common", "feed");
  if (auto m = rt::as<Mutable>(action->getName())) return m;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(action->name));
}

rt::String FeedItem::feedText(const rt::Ref<ItemInfo>& info) {
  return rt::String(rowLabel()->get().toString().std() + ": " + std::to_string(foodValue(info)));
}

// Adds the label at x, y to the parent and returns the y below it, so rows can be stacked. A
// parent that is not a container gets no child, but the returned position is the same.
int32_t FeedItem::feedValue(const rt::Ref<ItemInfo>& info, const rt::Dynamic& parent, int32_t, int32_t x, int32_t y) {
  auto line = rt::make<orvex::common::mutables::Concat>(rowLabel(), rt::String(": " + std::to_string(foodValue(info))));
  auto sprite =
      rt::make<orvexfl::TextSprite>(line, rt::make<orvex::text::CharacterPlacer>(0), 153, 1.0, nullptr);  // dark blue, as the list's other extra rows
  sprite->set_x(x);
  sprite->set_y(y);
  if (auto c = rt::as<platform::display::DisplayObjectContainer>(parent.as<rt::Object>())) c->addChild(sprite);
  rt::Ref<Mutable> fontRef = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> font = fontRef ? fontRef->get().as<orvex::text::Font>() : nullptr;
  // Rounds to the nearest pixel: a y of 40 and a line height of 12.5 give 53. Without a font, y
  // comes back unchanged.
  return y + static_cast<int32_t>(std::floor((font ? font->lineHeight : 0) + 0.5));
}

// Has the shape the constructor expects of autoText, but leaves params and list untouched, so the
// defaults for {item} and the inventory's own plan apply.
rt::Ref<Mutable> FeedItem::fastFeedDefault(const rt::Dynamic&, const rt::Dynamic&) {
  return text("common", "auto_feed");
}

// Wraps the icon and the shown name in one colour tag, so both take the colour. The colour is
// given as bare hex digits, without a leading sign.
rt::String FeedItem::colouredName(const rt::Ref<ItemInfo>& info, const rt::String& customName, const char* colour) {
  if (!info) rt::throwNullReference();
  auto shownName = rt::make<ItemMutable>(info->getName(), customName);
  return rt::String("[color=" + std::string(colour) + "]" + Item::getIconDisplay(info, customName).std() + " " +
                    shownName->get().toString().std() + "[/color]");
}

}  // namespace mining::item

RT_REGISTER(mining::item::FeedItem, "com.tamsinvoll.mining.item.FeedItem", rt::Object)
void mining::item::FeedItem::__reflect(rt::ClassBuilder<FeedItem>& b) {
  using F = FeedItem;
  // Reflected callers may leave out getMaxFeed's second argument and then get the count rounded
  // up.
  b.ctor<rt::Ref<Action>, rt::Ref<rt::Object>, rt::Ref<ItemInfo>, int32_t, rt::String, rt::Ref<rt::Object>, bool,
         rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Ref<rt::Function>>()
      .field("player", &F::player)
      .field("item", &F::item)
      .field("name", &F::name)
      .field("action", &F::action)
      .field("value", &F::value)
      .field("food", &F::food)
      .field("itemvalue", &F::itemvalue)
      .method("onFeed", &F::onFeed)
      .method("getText", &F::getText)
      .method("canFeed", &F::canFeed)
      .method("autoFeed", &F::autoFeed)
      .method("feedValue", &F::feedValue)
      .method("feedCount", &F::feedCount)
      .method("getMaxFeed", &F::getMaxFeed, rt::opt(false))
      .staticMethod("fastFeedDefault", &F::fastFeedDefault)
      .staticField("shown", &F::shown);

}
