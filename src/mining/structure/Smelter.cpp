// Smelters: construction, the multiplier, the tick, the running state with
// its animation and loop sound, completion, the sprite with its bubble, the
// processing window, dismantling, upgrades and the record.

#include "mining/structure/Smelter.hpp"

#include <algorithm>
#include <cmath>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "runtime/ByName.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

// Null text or text that is no integer counts as 0, so a missing "speechX" simply means no shift.
// For "max_fuel" this differs from leaving the attribute out: an unreadable value passes capacity
// 0 to the base, while an absent one passes 180.
int32_t lenientInt(const rt::String& text) {
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

// Null while no game is running; callers must cope with that.
rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->player : nullptr;
}

const rt::String& kTrue() {
  static const rt::String s("true");
  return s;
}

}  // namespace

Smelter::Smelter(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Smelter::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  static const rt::String kMax("max_fuel"), kUncraft("uncraft"), kMultiplier("multiplier");
  functioning = false;
  // Taken before i is moved into the base call below, because i must not be read after that.
  const rt::Ref<orvexfl::IXml> xml = i ? i->xml : nullptr;
  const int32_t capacity = xml && xml->exists(kMax) ? lenientInt(xml->get(kMax)) : DEFAULT_CAPACITY;
  Fuelable::construct(std::move(i), x, y, capacity);
  // Only the exact text "true" turns the flag off; an absent attribute or "True" leaves a crafting
  // queue. onDismantle later relies on the queue's craft flag to know which form its units are in.
  queue = rt::make<item::SmeltQueue>(rt::Ref<rt::Object>(this), !(xml && xml->get(kUncraft) == kTrue()));
  queue->addEventListener(item::SmeltQueue::UPDATE, rt::self(this, &Smelter::_updateAnim));
  multiplier = nullptr;
  multiplierBroken_ = false;
  if (xml && xml->exists(kMultiplier)) {
    const rt::String text = Lang::escape(xml->get(kMultiplier));
    // The parser is shared through EventHandler and made by whichever code needs it first, so it
    // must be tested before each use.
    if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
    try {
      multiplier = EventHandler::parser->parseString(text, kMultiplier);
    } catch (const rt::LimitExceeded&) {
      // Running out of a limit says nothing about the expression itself, so it travels on to the
      // caller instead of marking the station as broken.
      throw;
    } catch (...) {
      // A station whose speed cannot be read does not work.
      multiplierBroken_ = true;
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                            rt::currentExceptionValue().toString() +
                                                            rt::String("\n") + text));
    }
  }
}

// ---- area membership and the tick ----

void Smelter::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Fuelable::addedToArea(a, built);
  if (auto d = rt::as<rt::EventDispatcher>(a)) {
    static const rt::Atom kTick(world::Area::TICK);
    // The function object is made once and kept, so that the one handed to removeEventListener is
    // the one that was added. Removing before adding means that a second call for the same area
    // still leaves a single listener, and the queue does not advance twice per tick.
    if (!tickListener_) tickListener_ = rt::self(this, &Smelter::handleTick);
    d->removeEventListener(kTick, tickListener_);
    d->addEventListener(kTick, tickListener_);
  }
}

// Undoes addedToArea with the same kept listener. A station that was never added has no listener
// and skips this step.
void Smelter::removedFromArea(const rt::Ref<rt::Object>& a) {
  Fuelable::removedFromArea(a);
  static const rt::Atom kTick(world::Area::TICK);
  if (tickListener_)
    if (auto d = rt::as<rt::EventDispatcher>(a)) d->removeEventListener(kTick, tickListener_);
}

void Smelter::handleTick(const rt::Ref<rt::Event>& event) {
  // A joined game's queue follows the host's.
  if (seam::Session::live().joined()) return;
  // An event that carries no float counts as one whole step.
  double delta = 1;
  if (auto fe = rt::as<orvexfl::events::FloatEvent>(event)) delta = fe->value;
  // Asked before tickPower_ is set, so this is a fresh answer; everything later in the tick reuses
  // it through getMultiplier.
  const bool now = canFunction();
  // Resets tickPower_ to -1 however the function is left, also when the queue throws. Without it a
  // stale answer would be used by every later speed question outside a tick. It lives until the
  // end of the function, so the updateAnim call below still sees the cached answer.
  struct PowerForTick {
    int8_t& slot;
    ~PowerForTick() { slot = -1; }
  } power{tickPower_};
  tickPower_ = now ? 1 : 0;
  const bool advanced = queue->handleTick(delta);
  // Refreshes the sprite only at turning points: the queue advanced but the station is no longer
  // running (its work has just run out), or the power answer differs from the last tick's. For
  // example, with functioning still false from construction, the first powered tick triggers an
  // update and the following ones do not. The comparison needs the old value, so functioning is
  // assigned afterwards.
  if ((advanced && renderer && !isRunning()) || now != functioning) updateAnim();
  functioning = now;
}

// ---- speed and state ----

double Smelter::getMultiplier() {
  // Only the power answer is cached during a tick; the expression itself is evaluated on every
  // call.
  const bool can = tickPower_ >= 0 ? tickPower_ == 1 : canFunction();
  // Must come before the null test below: an expression that could not be parsed also leaves
  // multiplier null, and would otherwise run at speed 1.
  if (!can || multiplierBroken_) return 0;
  if (!multiplier) return 1;
  rt::Ref<rt::DynStringMap> v = multiplierVars();
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> interp = EventHandler::interp;
  rt::Dynamic result;
  try {
    // Installs the variables for this evaluation only. The interpreter is shared with other
    // scripts, so the scope has to end on each path out, including the early return and the
    // exceptions.
    ember::VariablesScope scope(interp, v);
    // In play a multiplier that spends its budget is reported by the guard
    // (and, stopped a few times in a row, switched off): no speed.
    if (!ember::PlayBudget::guard([this] { return scriptPlace("multiplier"); },
                                  [&] { result = interp->execute(multiplier); }))
      return 0;
  } catch (const rt::LimitExceeded& e) {
    // With a budget in force around this call, the limit belongs to that outer run and has to stop
    // it too. Only without one is it treated as a failure of this expression.
    if (rt::RunBudget::current()) throw;
    if (!multiplierFailed_)
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: " + std::string(e.what()) +
                                                                        "\n" + Lang::escape(attr("multiplier")).std())));
    multiplierFailed_ = true;
    return 0;
  } catch (...) {
    // The flag is tested before logging and set after it, so an expression failing on 100
    // evaluations in a row writes one message. A success clears it, and the next failure is logged
    // again.
    if (!multiplierFailed_)
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                            rt::currentExceptionValue().toString() +
                                                            rt::String("\n") + Lang::escape(attr("multiplier"))));
    multiplierFailed_ = true;
    return 0;
  }
  multiplierFailed_ = false;
  // An expression that yields null means no speed, unlike a missing expression, which means 1. NaN
  // becomes 0 as well, so that it cannot spread into the queue's arithmetic.
  if (result.isNull()) return 0;
  const double m = result.toFloat();
  return std::isnan(m) ? 0 : m;
}

rt::Ref<rt::DynStringMap> Smelter::multiplierVars() {
  rt::Ref<rt::Object> player = localPlayer();
  rt::Ref<rt::Object> where;
  // The area comes from the player's own record when it is a Player, otherwise from its place as a
  // world object; with neither, it stays null.
  if (auto p = rt::as<mining::Player>(player))
    where = p->currentArea();
  else if (auto o = rt::as<world::BaseObject>(player))
    where = o->get_area();
  // bound_ is needed because weak references that were never set also lock to null: without it, a
  // first call with no player and no area would look already bound. A player that has since been
  // freed locks to null too, so a new player never matches it.
  if (vars && bound_ && boundPlayer_.lock() == player && boundArea_.lock() == where) return vars;
  rt::Ref<rt::DynStringMap> v = getVars(player);
  boundPlayer_ = player;
  boundArea_ = where;
  bound_ = true;
  return v;
}

// Evaluates the multiplier expression each time it is asked, so it is not a cheap getter.
bool Smelter::isRunning() { return queue->isSmeltingAt(getMultiplier()); }

rt::String Smelter::getAnimation() {
  static const rt::String kOn("on"), kOff("off"), kIdle("idle");
  // The reference binds to one of the two statics, not to a temporary. Without a definition the
  // bare state name is the answer.
  const rt::String& state = isRunning() ? kOn : kOff;
  if (!info) return state;
  return info->getAnim(state, kIdle, animation);
}

// Brings the loop sound in line with the running state first, then leaves the sprite to the base.
// Calling it repeatedly in the same state neither restarts the sound nor stops it twice.
void Smelter::updateAnim() {
  static const rt::String kLoop("loop");
  const rt::String loop = info && info->xml ? info->xml->get(kLoop) : rt::String();
  const bool running = isRunning();
  if (running && !loop.isNull()) {
    if (sound.isNull()) {
      playSFX(loop, true);
      // Remembered only when playSFX really left a sound behind; otherwise the next update while
      // running tries again.
      loopPlaying_ = sound.isNull() ? rt::String() : loop;
    }
  } else if (!running && !sound.isNull()) {
    const bool defined = !loop.isNull() && orvexfl::adv::sound::Sound::sound &&
                         orvexfl::adv::sound::Sound::sound->exists(loop);
    if (!loop.isNull() && loop.length() > 0 && !defined)
      RT_TRACE(rt::Dynamic(rt::String("No Sound found: ") + loop));
    // Stops the sound only when it is the loop this station started. Any other sound held in the
    // field is left alone.
    if (defined && loopPlaying_ == loop) {
      stopSFX();
      loopPlaying_ = rt::String();
    }
  }
  Fuelable::updateAnim();
}

// An update with value 1 reports a finished unit and goes to completeAnim; the sprite then returns
// to its state through next. With "smeltAnim" set to "false" nothing is refreshed here, and
// handleTick does it once the queue has run out. Every other update just refreshes an existing
// sprite.
void Smelter::_updateAnim(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::IntEvent>(event);
  if (e && e->value == 1) {
    completeAnim();
    return;
  }
  if (renderer) updateAnim();
}

void Smelter::completeAnim() {
  static const rt::String kSmeltAnim("smeltAnim"), kFalse("false"), kSfx("sfx"), kSmelt("smelt"),
      kSmelter("smelter");
  if (attr("smeltAnim") == kFalse) return;
  // The sprite shows the one-time animation until next is called back.
  playAnimation(kSmelt, rt::self(this, &Smelter::next));
  const rt::String sfx = attr("sfx");
  // An "sfx" attribute wins; the sound resolved for "smelter" is used only when the attribute is
  // absent.
  playOnce(!sfx.isNull() ? sfx
                         : orvexfl::adv::sound::Sound::resolve(nullptr, info ? rt::Dynamic(info->xml) : rt::Dynamic(),
                                                               kSmelter));
}

void Smelter::next(const rt::Dynamic&) {
  // The one-time animation is over: the sprite follows the state again.
  if (auto player = rt::as<tiles::render::PlayAnimation>(renderer)) player->onComplete = nullptr;
  updateAnim();
}

// ---- the sprite ----

rt::Ref<platform::display::DisplayObject> Smelter::createRenderer() {
  auto sprite = rt::make<tiles::render::PlayAnimation>(info ? info->tile.as<rt::Object>() : nullptr, getAnimation(),
                                                       10, true, nullptr);
  return addItemBubbles(sprite);
}

rt::Ref<platform::display::DisplayObject> Smelter::addItemBubbles(
    const rt::Ref<platform::display::DisplayObject>& parent) {
  // Something that cannot hold children is returned unchanged, without a bubble.
  auto container = rt::as<platform::display::DisplayObjectContainer>(parent);
  if (!container) return parent;
  const int32_t width = info ? info->width : 0, height = info ? info->height : 0;
  // Centres the bubble on the width and shifts both coordinates by the attributes. With width 64,
  // height 48, "speechX" 10 and no "speechY", x is 32 + 10 = 42 and y is 48 + 0 - 35 = 13.
  const int32_t x = (width >> 1) + lenientInt(attr("speechX"));
  const int32_t y = height + lenientInt(attr("speechY")) - 35;
  container->addChild(rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(queue)));
  return parent;
}

// ---- the window ----

rt::Ref<rt::Object> Smelter::makeWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::Object> made = Fuelable::makeWindow(window, player);
  // The label is the looked-up text followed directly by the speed at this moment; it is not
  // refreshed from here later.
  const rt::String reference = attr("multiplierTitle");
  rt::Ref<orvex::common::mutables::Mutable> text = reference.isNull() ? nullptr : Lang::getTextFromTitle(reference);
  // Only a smelting window has the label; any other does not answer.
  if (text && window)
    rt::ByName::callWindow(rt::Dynamic(window), rt::Atom("setMultiplierLabel"),
                           {rt::Dynamic(text->get().toString() + rt::Dynamic(getMultiplier()).toString())});
  return made;
}

void Smelter::onOperate(const rt::Ref<rt::Object>& player) {
  // Goes straight to Structure's version, so an override in Fuelable would not run here.
  Structure::onOperate(player);
  static const rt::String kCoins("coins"), kListItem("listItem");
  auto p = rt::as<mining::Player>(player);
  rt::Ref<item::Storage> coins;
  if (p) {
    // The coin storage is made on first need over the player's inventory and announced by
    // ADD_STORAGE. It is stored before the event, so listeners already find it, and later openings
    // reuse it without another event.
    if (!p->storage) p->storage = rt::make<rt::StringMap<rt::Ref<item::Storage>>>();
    coins = p->storage->get(kCoins);
    if (!coins) {
      coins = rt::make<item::Storage>(kCoins, p->inventory);
      p->storage->set(kCoins, coins);
      p->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::Player::ADD_STORAGE, rt::Dynamic(coins)));
    }
  }
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  rt::Dynamic listItems = info && info->xml ? info->xml->elementPathsNamed(kListItem) : rt::Dynamic();
  // The arguments go by position, so their order has to match what the "smelt" window expects. An
  // operator that is not a Player gets a null inventory and no coins.
  auto window = mining::seam::WindowOpener::open("smelt", {p ? p->getInv(true) : nullptr, rt::Dynamic(getTitle(player)), queue,
                                                           container, coins && coins->cached_max_value > 0,
                                                           info ? info->xml : nullptr, rt::Ref<rt::Object>(this),
                                                           listItems, 0.5, 0.5, getFuelName()});
  showWindow(window, player);
}

// ---- giving units back ----

void Smelter::addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::RecipeCount>& entry) {
  auto p = rt::as<mining::Player>(player);
  // Nothing is given without a Player that has an inventory, or for an entry with no recipe or a
  // count below 1.
  if (!p || !p->inventory || !entry || !entry->recipe || entry->count <= 0) return;
  const rt::Ref<item::Recipe>& r = entry->recipe;
  if (entry->complete) {
    // A recipe whose created item is missing gives nothing.
    if (!r->creates || !r->creates->item) {
      if (r->creates) RT_TRACE(rt::Dynamic(rt::String("Recipe " + r->id.std() + " creates no item; nothing given")));
      return;
    }
    // Multiplied in 64 bits because the product can exceed an int: 100000 per unit times 30000
    // units is 3000000000, which is clamped to 2147483647 instead of wrapping to a negative count.
    const int64_t count = static_cast<int64_t>(r->creates->count) * entry->count;
    p->inventory->addItems(r->creates->item, static_cast<int32_t>(std::clamp<int64_t>(count, 0, 0x7FFFFFFF)),
                           r->creates->value, r->creates->name);
  } else {
    p->inventory->addIngredients(r, entry->count);
  }
}

void Smelter::onDismantle(const rt::Ref<rt::Object>& player) {
  // Hands out waiting, finished and current units without emptying the queue, so it must run once
  // per station.
  Fuelable::onDismantle(player);
  for (auto it = queue->getIncomplete(); it->hasNext();) {
    rt::Ref<item::RecipeCount> e = it->next();
    // Waiting units are still in their input form. A crafting queue gives back ingredients; one
    // that takes items apart gives back the created item, which is why the flag is the opposite of
    // craft.
    e->complete = !queue->craft;
    addRecipe(player, e);
  }
  for (auto it = queue->getComplete(); it->hasNext();) {
    rt::Ref<item::RecipeCount> e = it->next();
    // Finished units are in their output form: created items when crafting, ingredients when
    // taking apart. A crafting queue with 2 waiting, 1 in work and 3 finished thus returns
    // ingredients for 3 units and the results of 3.
    e->complete = queue->craft;
    addRecipe(player, e);
  }
  // The unit in work counts as not begun, and its input is returned whole.
  if (rt::Ref<item::SmeltItem> c = queue->current)
    addRecipe(player, rt::make<item::RecipeCount>(c->recipe, 1, !queue->craft));
}

// ---- upgrades and the record ----

void Smelter::upgradeFrom(const rt::Ref<Structure>& old) {
  Fuelable::upgradeFrom(old);
  // Fuel and queue carry over only from another smelter; from any other structure just the base's
  // share is taken.
  if (auto s = rt::as<Smelter>(old)) {
    fuel = s->fuel;
    queue->copyFrom(s->queue);
  }
}

// The order, base fields and then queue, is the record format and has to match read.
void Smelter::write(const rt::Ref<rt::io::Output>& out) {
  Fuelable::write(out);
  queue->write(out);
}

void Smelter::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Fuelable::read(in, version, extra);
  // -1 stands for "no stock in this record". It also stays when the queue's read throws, so the
  // fuel read by the base is then kept.
  int32_t stock = -1;
  try {
    stock = queue->read(in, version);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    // A record that ends early keeps the station's fuel and what of its
    // queue was read.
    RT_TRACE(rt::Dynamic(rt::String("Warning: the processing queue of " + infoId().std() +
                                    " ends early in its record: ") +
                         rt::currentExceptionValue().toString()));
  }
  // A stock of 0 is a real value and replaces the fuel as well, hence the test against 0 rather
  // than for a positive number.
  if (stock >= 0) fuel = stock;
}

}  // namespace mining::structure

// The last argument names the base class, so members registered there need not be repeated below.
RT_REGISTER(mining::structure::Smelter, "com.tamsinvoll.mining.structure.Smelter", mining::structure::Fuelable)
void mining::structure::Smelter::__reflect(rt::ClassBuilder<mining::structure::Smelter>& b) {
  using S = mining::structure::Smelter;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("queue", &S::queue)
      .field("multiplier", &S::multiplier)
      .field("functioning", &S::functioning)
      .method("addedToArea", &S::addedToArea, rt::opt(false))
      .method("removedFromArea", &S::removedFromArea)
      .method("makeWindow", &S::makeWindow)
      .method("onOperate", &S::onOperate)
      .method("createRenderer", &S::createRenderer)
      .method("upgradeFrom", &S::upgradeFrom)
      .method("write", &S::write)
      .method("read", &S::read, rt::opt(rt::Dynamic()))
      .method("onDismantle", &S::onDismantle)
      .method("getAnimation", &S::getAnimation)
      .method("getMultiplier", &S::getMultiplier)
      .method("updateAnim", &S::updateAnim)
      .method("completeAnim", &S::completeAnim)
      .method("next", &S::next)
      .method("_updateAnim", &S::_updateAnim)
      .method("handleTick", &S::handleTick)
      .method("addItemBubbles", &S::addItemBubbles)
      .method("isRunning", &S::isRunning)
      .staticMethod("addRecipe", &S::addRecipe);
}
