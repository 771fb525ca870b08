// Markets: the stock and its restocking, the countdown, opening the store
// window, and the record.

#include "mining/structure/Market.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/MarketRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/TickUnits.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::structure {

// Sent by `restock` once the new stock is complete. The text is repeated as a reflected static
// value below and must stay the same.
const rt::Atom Market::RESTOCK("restock");
// Replaces the random source when set; while it is null, `draw` uses the runtime's own.
rt::Ref<rt::Function> Market::random;

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

const rt::String kItem("item"), kSelect("select"), kBuy("buy"), kType("type"), kNone("none"), kId("id"),
    kMin("min"), kMax("max"), kIf("if"), kCount("count"), kAchievement("achievement"), kPrice("price"),
    kRestock("restock"), kMultiply("multiplyStock"), kRestockMessage("restockMessage"), kMarket("market"),
    kThis("this");

// A missing attribute, a missing element and text that is no number all give 0. An entry without
// "max" thus has an upper bound of 0, and a group without "count" picks nothing.
int32_t intAttr(const rt::Ref<rt::Xml>& x, const rt::String& name) {
  if (!x || !x->exists(name)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(x->get(name));
  return n.isNull() ? 0 : n.toInt();
}

// Collects the elements into a list before the caller works on them. A null iterator gives an
// empty list, and whatever is not an XML element is left out.
std::vector<rt::Ref<rt::Xml>> children(const rt::Dynamic& it) {
  std::vector<rt::Ref<rt::Xml>> out;
  while (!it.isNull() && orvex::common::iteratorHasNext(it))
    if (auto x = orvex::common::iteratorNext(it).as<rt::Xml>()) out.push_back(x);
  return out;
}

// Runs a definition script; a failure is traced as a script error (with the
// script text) and gives null. A run that exhausts an enclosing script's
// budget ends that script too.
rt::Dynamic runTraced(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // Noted before the script starts, so that the handler below can tell an outer script's budget
  // from a limit that concerns this run alone.
  const bool nested = rt::RunBudget::current() != nullptr;
  try {
    return EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded& e) {
    if (nested) throw;
    orvex::common::Utils::printExceptionTrace(
        rt::Dynamic(rt::String("Script Error: " + std::string(e.what()) + "\n" + Lang::escape(script).std())));
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                          rt::currentExceptionValue().toString() + rt::String("\n") +
                                                          Lang::escape(script)));
  }
  return rt::Dynamic();
}

// A script result as a countdown the record can hold: numbers truncated
// toward zero, 0 for null, negatives and anything not a number; above
// 65,535 the largest one (with a warning).
int32_t countdownOf(const rt::Dynamic& v, const rt::String& id) {
  double d = 0;
  if (v.isNumber())
    d = v.toFloat();
  else if (v.isBool())
    d = v.toBool() ? 1 : 0;
  // Written as a negation so that NaN is caught along with zero and negatives; a plain `d <= 0`
  // would let NaN through to the cast.
  if (!(d > 0)) return 0;
  if (d > Market::MAX_RESTOCK) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the restock countdown of market " + id.std() + " is " +
                                    rt::Dynamic(d).toString().std() + ", more than " +
                                    std::to_string(Market::MAX_RESTOCK) + "; it is cut to that")));
    return Market::MAX_RESTOCK;
  }
  // The cast drops the fraction: 90.7 becomes 90. Values above the 16-bit range, such as 70,000,
  // have already been cut to 65,535 above.
  return static_cast<int32_t>(d);
}

// A count computed in floating point, within what an inventory can add.
int32_t countOf(double d) {
  // Both limits are tested before the cast, because converting a NaN or a double beyond the range
  // of int32_t is undefined in C++.
  if (!(d > 0)) return 0;
  if (d >= 0x7FFFFFFF) return 0x7FFFFFFF;
  return static_cast<int32_t>(d);
}

rt::Ref<Market> marketOf(Market* m) { return rt::Ref<Market>(m); }

}  // namespace

// Both the shuffle of the groups and the item counts draw from here, so a `random` that returns a
// fixed sequence makes a whole restock repeatable.
double Market::draw() {
  double r = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(r >= 0)) return 0;  // NaN and negatives
  return r;
}

Market::Market(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Market::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y, bool forRecord) {
  partial = 0;
  // Until a restock or a record sets it, the countdown is 0, which makes the next tick restock.
  restock_ct = 0;
  Structure::construct(std::move(i), x, y);
  // Has to follow Structure::construct, since `info` and the attributes are read from here on.
  buy_types = getTypes(info ? info->xml : nullptr);
  price = 1;
  const rt::String p = attr("price");
  if (!p.isNull()) {
    const double v = rt::Std::parseFloat(p);
    // A missing price, or one that does not parse to a finite number, leaves the factor at 1.
    if (std::isfinite(v)) price = v;
  }
  // A joined game's restock only waits for the host's stock.
  if (!forRecord) restock();
}

// Gives the set of category indexes the market buys, as a map to true. A "buy" element with type
// "none" adds nothing, and one with a missing or unknown type stands for the default category. No
// "buy" elements give an empty map, not null.
rt::Ref<rt::IntMap<bool>> Market::getTypes(const rt::Ref<orvexfl::IXml>& element) {
  auto types = rt::make<rt::IntMap<bool>>();
  if (!element) return types;
  for (const rt::Ref<rt::Xml>& buy : children(element->elementsNamed(kBuy))) {
    const rt::String type = buy->get(kType);
    rt::Ref<item::ItemCategory> category;
    if (type == kNone)
      category = item::ItemCategory::none;
    else if (!type.isNull() && item::ItemCategory::types && item::ItemCategory::types->exists(type))
      category = item::ItemCategory::types->get(type);
    else
      category = item::ItemCategory::default_type;
    if (category && category.get() != item::ItemCategory::none.get()) types->set(category->index, true);
  }
  return types;
}

void Market::restock() {
  if (seam::Session::live().joined()) {
    // The stock is left alone and no event is sent. The countdown is put at the very value at
    // which onOperate stops showing its message, so this setting does not trigger the notice.
    restock_ct = CLIENT_RESTOCK;
    return;
  }
  rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
  rt::Ref<mining::Main> app = mining::Main::running();
  if (app && app->player) npc::NPCEventHandler::setPlayerVariables(vars, app->player);
  // A new period begins, so the notice in onOperate may be shown once more.
  restock_message = false;

  // The countdown script runs before the multiplier script and shares its variables. A script that
  // fails gives null and so a countdown of 0, which means another restock at the next tick.
  restock_ct = countdownOf(runTraced(attr("restock"), vars), infoId());

  if (!inventory) inventory = rt::make<item::Inventory>();
  // The inventory is emptied and refilled, not replaced: a store window that is already open was
  // given this same object and would otherwise keep the old one.
  inventory->clear();

  double multiplier = 1;
  if (info && info->xml && info->xml->exists(kMultiply)) {
    const rt::Dynamic m = runTraced(attr("multiplyStock"), vars);
    // Without the attribute the factor stays 1, but a script that fails or returns null, NaN or
    // infinity gives 0. Every count then comes out as 0 and this restock adds no items.
    multiplier = m.isNull() ? 0 : m.toFloat();
    if (!std::isfinite(multiplier)) multiplier = 0;
  }

  if (info && info->xml) {
    // Entries with an "if" are passed over here; onOperate sets their count each time the market
    // is opened.
    for (const rt::Ref<rt::Xml>& entry : children(info->xml->elementsNamed(kItem)))
      if (!entry->exists(kIf)) _addItem(entry, multiplier);
    for (const rt::Ref<rt::Xml>& group : children(info->xml->elementsNamed(kSelect))) {
      const int32_t count = intAttr(group, kCount);
      auto list = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
      for (const rt::Ref<rt::Xml>& entry : children(rt::Dynamic(group->elementsNamed(kItem)))) list->push(entry);
      // Shuffling and then taking the first n picks entries without repeating one: a count of 2 on
      // a group of five gives two different entries. A count above the group's size takes them
      // all, and a negative one takes none.
      orvex::common::Utils::shuffle(list, [] { return draw(); });
      const int32_t n = std::min(count, list->length());
      for (int32_t k = 0; k < n; ++k) _addItem(list->get(k), multiplier);
    }
  }
  // Sent last, so that listeners find the finished stock and the new countdown.
  dispatchEvent(rt::make<rt::Event>(RESTOCK));
}

void Market::_addItem(const rt::Ref<rt::Xml>& element, double multiplier) {
  if (!element) return;
  // The bounds are scaled first and then rounded, halves upward. With min 2, max 30 and a
  // multiplier of 1.5, lo is floor(3.5) = 3 and hi is floor(45.5) = 45.
  const double lo = std::floor(intAttr(element, kMin) * multiplier + 0.5);
  const double hi = std::floor(intAttr(element, kMax) * multiplier + 0.5);
  const double d = hi - lo;
  // Drawn before the item is looked up, so an entry with an unknown id still uses up one number
  // and the draws of later entries do not shift.
  const double r = draw();
  // A span below 5 is drawn in single steps, a wider one in steps of 5 from lo. With lo 3, hi 45
  // and r 0.5, 42 * 0.5 / 5 + 0.5 is 4.7, floored to 4, and the count is 3 + 20 = 23. With lo 1
  // and hi 4 the same r gives 1 + floor(2.0) = 3.
  const double count = d < 5 ? lo + std::floor(d * r + 0.5) : lo + 5 * std::floor(d * r / 5 + 0.5);
  rt::Ref<item::ItemInfo> item = item::ItemInfo::get(element->get(kId));
  // Unknown items and counts below 1 are dropped, so a scaled-down entry leaves no empty stack.
  if (!item || !(count >= 1)) return;
  if (!inventory) inventory = rt::make<item::Inventory>();
  inventory->addItems(item, countOf(count));
}

// ---- the countdown ----

void Market::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Structure::addedToArea(a, built);
  if (auto d = rt::as<rt::EventDispatcher>(a)) {
    static const rt::Atom kTick(world::Area::TICK);
    // The listener is made once and kept, because removing it later needs the same function object
    // that was added.
    if (!tickListener_) tickListener_ = rt::self(this, &Market::handleTick);
    // Removed before it is added, so that entering an area twice does not leave two registrations
    // and make the countdown run at double speed.
    d->removeEventListener(kTick, tickListener_);
    d->addEventListener(kTick, tickListener_);
  }
}

void Market::removedFromArea(const rt::Ref<rt::Object>& a) {
  Structure::removedFromArea(a);
  static const rt::Atom kTick(world::Area::TICK);
  // A market that was never added to an area has no listener yet, and there is nothing to remove.
  if (tickListener_)
    if (auto d = rt::as<rt::EventDispatcher>(a)) d->removeEventListener(kTick, tickListener_);
}

void Market::handleTick(const rt::Ref<rt::Event>& event) {
  // A joined game's stock and countdown come from the host.
  if (seam::Session::live().joined()) return;
  // An event that carries no number counts as a tick of length 1.
  double dt = 1;
  if (auto fe = rt::as<orvexfl::events::FloatEvent>(event)) dt = fe->value;
  // Zero, negative and NaN lengths end here, before they can reach the unit conversion and
  // `partial`.
  if (!(dt > 0)) return;
  // Turns the elapsed time into an integer number of units. `partial` belongs to the market and
  // persists from one tick to the next; construct starts it at 0.
  const int32_t n = world::TickUnits::take(dt, partial);
  // What the restock changes is replicated like any other game action.
  orvexfl::transition::ActionKeyScope actionKey(true);
  // Has to run while `actionKey` is in scope, as a restock may happen inside this call.
  restockTick(n);
}

void Market::restockTick(int32_t units) {
  // Computed in 64 bits so that a large step cannot overflow, then clamped back. A countdown of 3
  // with 5 units goes to -2 and restocks; the 2 units too many are not taken off the new
  // countdown.
  const int64_t left = static_cast<int64_t>(restock_ct) - units;
  restock_ct = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  if (restock_ct <= 0) restock();
}

// ---- opening ----

void Market::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  // The code below counts and adds items without further checks, so the inventory has to exist
  // from here on.
  if (!inventory) inventory = rt::make<item::Inventory>();
  auto achievements = rt::make<rt::StringMap<rt::String>>();
  rt::Ref<rt::DynStringMap> vars;

  if (info && info->xml) {
    for (const rt::Ref<rt::Xml>& entry : children(info->xml->elementsNamed(kItem))) {
      // Noted by item id for every entry, whether or not the item is in stock at the moment, and
      // passed to the store window.
      if (entry->exists(kAchievement)) achievements->set(entry->get(kId), entry->get(kAchievement));
      if (!entry->exists(kIf)) continue;
      // The variables are made at the first conditional entry and shared by the rest. `this` is
      // the market, so a condition can look at it.
      if (!vars) {
        vars = EventHandler::createVariables();
        if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
        vars->set(kThis, rt::Dynamic(rt::Ref<rt::Object>(this)));
      }
      rt::Ref<item::ItemInfo> item = item::ItemInfo::get(entry->get(kId));
      if (!item) continue;
      // A failing condition counts as false, without a message.
      bool yes = false;
      try {
        const rt::Dynamic v = EventHandler::_execute(entry->get(kIf), vars);
        yes = v.isBool() && v.toBool();
      } catch (const rt::LimitExceeded&) {
        // Passed on when an enclosing script is running, since its budget is spent too; otherwise
        // the condition just stays false.
        if (rt::RunBudget::current()) throw;
      } catch (...) {
      }
      const int32_t target = yes ? intAttr(entry, kMax) : 0;
      // The stock is moved to the target by its difference: with a target of 10 and 4 in stock, 6
      // are added; if the condition fails, the target is 0 and the change is -4. The difference is
      // taken in 64 bits and clamped, as it may not fit in 32.
      const int64_t change = static_cast<int64_t>(target) - inventory->getItemCount(item);
      if (change != 0)
        inventory->addItems(item, static_cast<int32_t>(std::clamp<int64_t>(change, INT32_MIN, INT32_MAX)));
    }
    // Entries inside groups were chosen at the restock, so here they contribute nothing but their
    // achievements.
    for (const rt::Ref<rt::Xml>& group : children(info->xml->elementsNamed(kSelect)))
      for (const rt::Ref<rt::Xml>& entry : children(rt::Dynamic(group->elementsNamed(kItem))))
        if (entry->exists(kAchievement)) achievements->set(entry->get(kId), entry->get(kAchievement));
  }

  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> container = app ? app->container : nullptr;
  // The store needs a trading player and its side; without them no window opens.
  if (p && p->storehouseInventory) {
    // The window gets the market's own inventory object, so it must be opened after the
    // conditional entries have been settled.
    auto window = mining::seam::WindowOpener::open("store", {p, p->storehouseInventory, inventory, container, buy_types, price,
                                                            achievements});
    if (container) container->addDisplay(window, 2);
  }

  // Told once per period, when less than 20 s of game time are left.
  const bool hasMessage = info && info->xml && info->xml->exists(kRestockMessage);
  rt::Ref<orvex::common::mutables::Mutable> text;
  if (hasMessage) {
    text = Lang::getTextFromTitle(attr("restockMessage"));
    // The definition has a message attribute but no text comes of it: nothing is shown, and the
    // period is not marked as told.
    if (!text) return;
  }
  // The flag is set before the dialogue opens and is cleared by the next `restock`, so operating
  // the market again in the same period stays quiet.
  if (restock_message || restock_ct >= CLIENT_RESTOCK) return;
  restock_message = true;
  if (!hasMessage) text = Lang::getText(kMarket, kRestock);
  mining::seam::WindowOpener::open("dialogue.show", {text ? text->get().toStringOrNull() : rt::String()});
}

rt::Ref<platform::display::DisplayObject> Market::createRenderer() {
  return rt::make<_Market::MarketRenderer>(marketOf(this));
}

// ---- what other code sees of the stock ----

void Market::upgradeFrom(const rt::Ref<Structure>&) {
  // A market keeps its own stock and name: nothing is taken over.
}

// Gives null even though hasInventory answers true, so code that checks hasInventory still has to
// expect null from this call.
rt::Dynamic Market::accessInventory() { return rt::Dynamic(); }

bool Market::hasInventory() { return true; }

// The argument is ignored: the answer is the same for every value.
bool Market::canReadInventory(int32_t) { return true; }

void Market::onDismantle(const rt::Ref<rt::Object>&) {
  // The stock is the shop's, not the player's.
}

// ---- record ----

void Market::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  int32_t ct = restock_ct;
  // The record holds the countdown in 16 bits, so it is brought into range with a warning rather
  // than left to wrap. A countdown of -2 is saved as 0. The market's own `restock_ct` is not
  // changed.
  if (ct < 0 || ct > MAX_RESTOCK) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the restock countdown " + std::to_string(ct) + " of market " +
                                    infoId().std() + " is saved as " +
                                    std::to_string(std::clamp(ct, 0, MAX_RESTOCK)))));
    ct = std::clamp(ct, 0, MAX_RESTOCK);
  }
  // Comes after the base structure's data; `read` relies on this order.
  out->writeUInt16(ct);
}

void Market::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  try {
    restock_ct = in->readUInt16();
  } catch (const rt::LimitExceeded&) {
    // A spent budget is not the same as a record that ends early, so it must not be swallowed by
    // the handler below.
    throw;
  } catch (...) {
    // A record without countdown: the stock is drawn again at the next tick.
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Market, "com.tamsinvoll.mining.structure.Market", mining::structure::Structure)
void mining::structure::Market::__reflect(rt::ClassBuilder<mining::structure::Market>& b) {
  using M = mining::structure::Market;
  // Reflection builds a market through `construct`, with `forRecord` as an optional fourth
  // argument. Left out, it is false, and the market draws its stock immediately unless the game is
  // a joined one.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t, bool>(rt::opt(false))
      .field("restock_ct", &M::restock_ct)
      .field("restock_message", &M::restock_message)
      .field("price", &M::price)
      .field("buy_types", &M::buy_types)
      .field("partial", &M::partial)
      .staticMethod("getTypes", &M::getTypes)
      .staticField("random", &M::random)
      .staticValue("RESTOCK", rt::Dynamic(rt::String("restock")))
      .method("restock", &M::restock)
      .method("_addItem", &M::_addItem)
      .method("handleTick", &M::handleTick)
      .method("restockTick", &M::restockTick)
      .method("addedToArea", &M::addedToArea, rt::opt(false))
      .method("removedFromArea", &M::removedFromArea)
      .method("onOperate", &M::onOperate)
      .method("createRenderer", &M::createRenderer)
      .method("upgradeFrom", &M::upgradeFrom)
      .method("accessInventory", &M::accessInventory)
      .method("hasInventory", &M::hasInventory)
      .method("canReadInventory", &M::canReadInventory)
      .method("write", &M::write)
      .method("read", &M::read, rt::opt(rt::Dynamic()))
      .method("onDismantle", &M::onDismantle);
}
