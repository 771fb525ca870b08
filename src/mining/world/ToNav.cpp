/*
 * Carries a player from an area to another planet through a chain of continuations: a step hands
 * the next one to Main::runEvent or to a window rather than calling it directly. enter leads to
 * _nav, which opens the navigation window with two callbacks: one runs acceptPlanet and the cost
 * check, the other runs ftlJump and then doJump. The class adds no fields for a trip in progress;
 * what a later step needs travels in the closures, and the current planet is looked up again where
 * it matters.
 */
#include "mining/world/ToNav.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Rider.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::world {

namespace {

// Both the child index that navOpen looks under and the layer passed to addDisplay, so the two
// must stay the same for an open window to be found.
constexpr int32_t kLayer = 3;

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Whether a navigation window is on the window layer now (also while it fades).
bool navOpen(const rt::Ref<orvexfl::ContainerSprite>& container) {
  // The container may not have that many children yet; without this test getChildAt would be asked
  // for an index past the end.
  if (container->get_numChildren() <= kLayer) return false;
  auto layer = rt::as<platform::display::DisplayObjectContainer>(container->getChildAt(kLayer));
  for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
    if (mining::seam::WindowOpener::is("solarSystemNav", layer->getChildAt(i))) return true;
  return false;
}

rt::Ref<Planet> currentPlanet(const rt::Ref<rt::Object>& player) {
  rt::Ref<Area> here = Rider::areaOf(player);
  return here ? here->planet : nullptr;
}

}  // namespace

rt::Ref<ToNav> ToNav::instance;

// After a reset the next call makes a new instance; closures of a trip already under way keep the
// old one through their own reference.
rt::Ref<ToNav> ToNav::get() {
  if (!instance) instance = rt::make<ToNav>();
  return instance;
}

void ToNav::enter(const rt::Ref<rt::Object>& player, double, double) {
  rt::Ref<Area> here = Rider::areaOf(player);
  rt::Ref<orvexfl::IXml> def = here ? Generate::get(here->id) : nullptr;
  if (!def) return;  // no definition: the lookup has logged it; the player stays
  rt::Ref<ToNav> self(this);
  Main::runEvent(rt::String("toNav"), player, def, rt::Dynamic(here), rt::fn([self, player]() { self->_nav(player); }),
                 nullptr, nullptr);
}

void ToNav::_nav(const rt::Ref<rt::Object>& player) {
  // Asked once the "toNav" event has continued, not in enter, so the answer reflects whatever the
  // script changed.
  if (!Rider::call(player, "canJump", {}).toBool()) return;
  rt::Ref<Planet> planet = currentPlanet(player);
  if (!planet || !planet->system) return;
  rt::Ref<orvexfl::ContainerSprite> container = appContainer();
  if (!container || navOpen(container)) return;
  rt::Ref<ToNav> self(this);
  auto select = rt::fn([self](rt::Ref<Planet> p, rt::Ref<orvexfl::IXml> source) { self->ftlJump(p, source); });
  auto accept = rt::fn([self](rt::Ref<PlanetData> entry, rt::Ref<rt::Function> then) {
    return self->acceptPlanet(entry, then);
  });
  auto nav = mining::seam::WindowOpener::open("solarSystemNav", {container, planet->system, select, accept});
  container->addDisplay(nav, kLayer);
}

bool ToNav::acceptPlanet(const rt::Ref<PlanetData>& entry, const rt::Ref<rt::Function>& continuation) {
  if (!entry) return false;
  rt::Ref<ToNav> self(this);
  Main::runEvent(rt::String("preJump"), Main::getLocalPlayer(), entry->xml, rt::Dynamic(entry),
                 rt::fn([self, entry, continuation]() { self->_acceptPlanet(entry, continuation); }), nullptr,
                 nullptr);
  return false;
}

// Ends in one of three ways: the continuation runs at once (nothing to pay), a warning shows and
// the continuation is dropped, or the build prompt receives the continuation along with the
// requirements.
void ToNav::_acceptPlanet(const rt::Ref<PlanetData>& entry, const rt::Ref<rt::Function>& continuation) {
  rt::Ref<rt::Object> player = Main::getLocalPlayer();
  rt::Ref<Planet> current = currentPlanet(player);
  auto proceed = [&] {
    if (continuation) continuation->call(rt::Args());
  };
  // Two planets that both have no system compare equal here and so pass without a cost. With no
  // current planet the cost is still asked for.
  if (!entry || !entry->planet || (current && entry->planet->system == current->system)) {
    proceed();
    return;
  }
  const rt::String cost = Rider::call(player, "getJumpCost", {}).toStringOrNull();
  rt::Ref<orvexfl::ContainerSprite> container = appContainer();
  // Must come before the recipe is parsed: the text "false" refuses the jump, whereas a recipe
  // without requirements lets it through for nothing.
  if (cost == rt::String("false")) {
    rt::Ref<platform::display::DisplayObject> popup =
        Rider::warn(player, "warning", "no_jump").as<platform::display::DisplayObject>();
    if (popup && container) container->addDisplay(popup, kLayer);
    return;
  }
  const rt::Ref<rt::ArrayBase> list = npc::NPCEventHandler::getReqs(cost);
  const rt::Dynamic reqs(list);
  if (!list || list->length() == 0) {
    proceed();
    return;
  }
  // The language's texts themselves (get()); a text value's toString() is its reference.
  std::string text =
      orvex::common::Lang::getText(rt::String("vehicle"), rt::String("jump_cost"))->get().toString().std();
  const std::string name = entry->getName()->toString().std();
  // The 8 is the length of "{planet}". The search goes on behind the inserted name, so a name
  // containing the placeholder can't loop forever: with "Io" put in at 5, the next search starts
  // at 7.
  for (size_t at = text.find("{planet}"); at != std::string::npos; at = text.find("{planet}", at + name.size()))
    text.replace(at, 8, name);
  rt::Ref<rt::Object> vehicle = Rider::get(player, "vehicle").as<rt::Object>();
  // With a vehicle, the prompt gets the vehicle's full inventory as its stock; the player's own
  // inventory is used only without one.
  const rt::Dynamic stock = vehicle ? Rider::get(vehicle, "fullInventory") : Rider::get(player, "inventory");
  const rt::Ref<orvex::common::mutables::Mutable> label =
      orvex::common::Lang::getText(rt::String("vehicle"), rt::String("jump"));
  auto prompt = mining::seam::WindowOpener::open("buildPrompt", {rt::Dynamic(rt::String(text)), container, player, rt::Dynamic(),
                                                                 stock, reqs, continuation, nullptr, rt::Dynamic(label)});
  if (container) container->addDisplay(prompt, kLayer);
}

void ToNav::ftlJump(const rt::Ref<Planet>& planet, const rt::Ref<orvexfl::IXml>& source) {
  rt::Ref<rt::Object> player = Main::getLocalPlayer();
  if (!player || planet == currentPlanet(player)) return;
  rt::Ref<rt::Object> rider = Rider::of(player);
  const rt::Dynamic info = Rider::get(rider, "info");
  rt::Ref<orvexfl::IXml> riderDef;
  // A native definition gives its xml directly; another non-null value is asked for a field of
  // that name. Otherwise the definition stays null and the event still runs.
  if (rt::Ref<ObjectInfo> definition = info.as<ObjectInfo>())
    riderDef = definition->xml;
  else if (!info.isNull())
    riderDef = rt::ByName::reflectField(info, rt::Atom("xml")).as<orvexfl::IXml>();
  rt::Ref<ToNav> self(this);
  // The closures are written last step first: the rider's "onJump" runs, then destination runs the
  // chosen entry's "onJump", then jump calls doJump.
  auto jump = rt::fn([self, planet]() { self->doJump(planet); });
  auto destination = rt::fn([player, source, planet, jump]() {
    Main::runEvent(rt::String("onJump"), player, source, rt::Dynamic(planet), jump, nullptr, nullptr);
  });
  Main::runEvent(rt::String("onJump"), player, riderDef, rt::Dynamic(rider), destination, nullptr, nullptr);
}

void ToNav::doJump(const rt::Ref<Planet>& planet) {
  rt::Ref<rt::Object> player = Main::getLocalPlayer();
  if (!player || !planet || !planet->orbit) return;
  // Looked up before the teleport, so that "onLeave" gets the planet being left and not the one
  // reached.
  rt::Ref<Planet> current = currentPlanet(player);
  auto arrive = rt::fn([player, planet]() {
    const rt::Ref<Orbit>& orbit = planet->orbit;
    // Half the orbit's width in tiles, turned into pixels and rounded: a width of 100 gives 800.
    const double x = std::floor(orbit->width * 0.5 * 16 + 0.5);
    rt::Ref<rt::Object> rider = Rider::of(player);
    // The rider's height is read on arrival, after the animation, and "y" serves only when "yTile"
    // is null.
    rt::Dynamic y = Rider::get(rider, "yTile");
    if (y.isNull()) y = Rider::get(rider, "y");
    Rider::call(player, "doTeleport",
                {rt::Dynamic(orbit->id), rt::Dynamic(x), y, rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(true)});
    Main::runEvent(rt::String("onEnter"), player, planet->xml, rt::Dynamic(planet), nullptr, nullptr, nullptr);
  });
  // The teleport and "onEnter" wait inside arrive, which is handed to the player's "onJump"; they
  // happen when that calls it.
  auto animate = rt::fn([player, planet, arrive]() {
    Rider::call(player, "onJump", {rt::Dynamic(planet), rt::Dynamic(arrive)});
  });
  Main::runEvent(rt::String("onLeave"), player, current ? current->xml : nullptr, rt::Dynamic(current), animate,
                 nullptr, nullptr);
}

}  // namespace mining::world

RT_REGISTER(mining::world::ToNav, "com.tamsinvoll.mining.world.ToNav", mining::world::Connection)
void mining::world::ToNav::__reflect(rt::ClassBuilder<ToNav>& b) {
  using C = ToNav;
  b.ctor<>()
      .method("enter", &C::enter)
      .method("_nav", &C::_nav)
      .method("acceptPlanet", &C::acceptPlanet)
      .method("_acceptPlanet", &C::_acceptPlanet)
      .method("ftlJump", &C::ftlJump)
      .method("doJump", &C::doJump)
      .staticField("instance", &C::instance)
      .staticMethod("get", &C::get)
      .staticMethod("reset", &C::reset);
}
