/*
 * Takes a blueprint from placement to finished structure, using health as the progress counter.
 * `setBlueprint` derives the build time, structure and requirements from the item, and health then
 * climbs from 0 (not started) to the build time. `startBuild` adds the first point, area ticks add
 * the rest through `tickBy`, and both health setters test for completion. Completion calls
 * `build`, which runs the item's "build" script and then `doBuild`, where the blueprint is
 * destroyed and the structure placed.
 */
#include "mining/world/BlueprintObject.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BlueprintRenderer.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TickUnits.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

// Recording lists shared by all blueprints. While one is not null, `addHealth` or `startBuild`
// appends a record to it on each call.
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> BlueprintObject::heals;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> BlueprintObject::builds;

namespace {

const rt::Atom kTick("tick");
// Layer of the UI container that prompts go on.
constexpr int32_t kPromptLayer = 2;

rt::Ref<orvex::common::MutableString> text(const char* section, const char* id) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(id));
}

rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::current();
  return app ? app->player : nullptr;
}

rt::Ref<orvexfl::ContainerSprite> uiContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

void showOnUI(const rt::Ref<platform::display::DisplayObject>& d) {
  if (rt::Ref<orvexfl::ContainerSprite> c = uiContainer()) c->addDisplay(d, kPromptLayer);
}

// The build time an action element gives, x 60, kept where the saved health
// can reach it.
int32_t buildTimeOf(const rt::Ref<orvexfl::IXml>& x) {
  static const rt::String kBuildTime("buildTime");
  // The default applies only when the attribute is absent. Text that is not a number counts as 0,
  // which makes the build finish as soon as it starts.
  double units = BlueprintObject::BUILD_TIME;
  if (x && x->exists(kBuildTime)) {
    const rt::Dynamic n = rt::Std::parseInt(x->get(kBuildTime));
    units = n.isNull() ? 0 : n.toInt();
  }
  // The clamp works on doubles, before the cast, so a huge value cannot overflow: 100000000 units
  // would be 6000000000, beyond int32_t. A value of 5 gives 300, and a negative one gives 0.
  return static_cast<int32_t>(std::clamp(units * 60.0, 0.0, static_cast<double>(BlueprintObject::MAX_BUILD_TIME)));
}

}  // namespace

BlueprintObject::BlueprintObject(rt::Ref<ObjectInfo> i, double px, double py)
    : TooltipObject(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {
  // Zero means "not started" to `startBuild`, `getAction` and `onOperate`, so a new blueprint must
  // begin there.
  health = 0;
}

// ---- definition ----

rt::Ref<orvexfl::IXml> BlueprintObject::getActionXml() const {
  static const rt::String kBuild("build"), kUpgrade("upgrade"), kPlant("plant");
  if (!blueprint) return nullptr;
  // The first action found wins, so an item with both "build" and "upgrade" is read from "build".
  // With none of the three, the item's own element supplies the attributes.
  for (const rt::String* id : {&kBuild, &kUpgrade, &kPlant})
    if (rt::Ref<orvexfl::IXml> x = blueprint->getActionXml(*id)) return x;
  return blueprint->xml;
}

rt::Ref<rt::DynArray> BlueprintObject::getReqs(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>&) {
  auto list = rt::make<rt::DynArray>();
  if (!xml) return list;
  rt::Dynamic it = xml->elements();
  while (Iteration::hasNext(it)) {
    rt::Ref<orvexfl::IXml> child = Iteration::next(it).as<orvexfl::IXml>();
    if (!child) continue;
    // Children that are not requirements yield null and are dropped, so the list can be shorter
    // than the element's child list.
    if (rt::Ref<npc::Requirement> r = npc::Requirement::fromXML(child)) list->push(rt::Dynamic(r));
  }
  return list;
}

// A null item is allowed: it leaves the default build time, no structure and an empty requirement
// list.
void BlueprintObject::setBlueprint(const rt::Ref<item::ItemInfo>& item) {
  static const rt::String kStructure("structure");
  blueprint = item;
  rt::Ref<orvexfl::IXml> x = getActionXml();
  buildTime = buildTimeOf(x);
  const rt::String id = x ? x->get(kStructure) : rt::String();
  structure = id.isNull() || id.empty() ? nullptr : structure::StructureInfo::getStructure(id);
  reqs = getReqs(x);
  // The blueprint takes the size of the structure it stands for. With no structure it keeps the
  // size it had.
  if (structure) {
    _width = structure->width;
    _height = structure->height;
  }
}

// ---- progress ----

int32_t BlueprintObject::getMaxHealth() { return buildTime; }

bool BlueprintObject::isComplete() const {
  // Avoids dividing by zero. `started_` lets an instant build complete even while health is still
  // 0.
  if (buildTime <= 0) return started_ || health > 0;
  // With a build time of 300, health 299 gives about 0.997 and is unfinished, while 300 gives 1
  // and is complete.
  return static_cast<double>(health) / buildTime >= 1;
}

void BlueprintObject::addHealth(int32_t amount) {
  if (heals) {
    auto rec = rt::make<rt::Anon>();
    rec->set("amount", rt::Dynamic(amount));
    heals->push(rec);
  }
  Object::addHealth(amount);
  // This may destroy the blueprint before the call returns, so a caller that goes on using it
  // should hold a reference, as `startBuild` does.
  if (isComplete()) build();
}

void BlueprintObject::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  Object::setHealth(value, kill, attacker);
  // Completion is tested here too, so health that is set directly also finishes the build.
  // Repeated hits are stopped by `building_`.
  if (isComplete()) build();
}

void BlueprintObject::startBuild(const rt::Ref<rt::Object>& player) {
  if (builds) {
    auto rec = rt::make<rt::Anon>();
    rec->set("blueprint", rt::Dynamic(rt::Ref<BlueprintObject>(this)));
    rec->set("player", rt::Dynamic(player));
    builds->push(rec);
  }
  // A second start is ignored, though it has already been recorded above. `started_` covers the
  // instant build, whose health may still be 0.
  if (health != 0 || started_) return;
  // Must be set before `addHealth`, because `isComplete` relies on it when the build time is 0.
  started_ = true;
  // Kept across the build that may complete (and remove) the blueprint at once.
  rt::Ref<BlueprintObject> self(this);
  // The first point lifts progress above 0. `tickBy` skips a blueprint at 0, so without it the
  // build would never advance.
  addHealth(1);
  if (auto p = rt::as<mining::Player>(player)) p->addExp(10);
}

void BlueprintObject::handleTick(const rt::Ref<rt::Event>& event) {
  if (auto e = rt::as<orvexfl::events::FloatEvent>(event)) tickBy(e->value);
}

void BlueprintObject::tickBy(double dt) {
  // Written as a negation so that a NaN time step is rejected as well.
  if (!(dt > 0) || buildTime <= 0) return;
  const double p = static_cast<double>(health) / buildTime;
  // Ticks count only between start and completion. With a build time of 300, health 1 to 299
  // advances, 0 waits for `startBuild`, and 300 is left alone.
  if (!(p > 0 && p < 1)) return;
  const int32_t n = TickUnits::take(dt, partial);
  // A tick that yields no whole point leaves health untouched and adds no empty record to `heals`.
  if (n > 0) addHealth(n);
}

void BlueprintObject::build() {
  // A joined game waits for the host's structure.
  if (building_ || seam::Session::live().joined()) return;
  // Set before the script runs, so a health change made by the script cannot start a second build.
  building_ = true;
  rt::Ref<BlueprintObject> self(this);
  orvexfl::transition::ActionKeyScope keep;
  // The callback owns a reference, which keeps the blueprint alive if the script finishes after
  // this method has returned.
  auto done = rt::nativeFunction([self](rt::Args) {
    self->doBuild();
    return rt::Dynamic();
  });
  // With no item there is no script to run, so `doBuild` is called directly and reports the
  // missing item.
  if (blueprint)
    blueprint->runEvent(rt::String("build"), localPlayer(), rt::Dynamic(self), done, nullptr, nullptr);
  else
    doBuild();
}

void BlueprintObject::doBuild() {
  static const rt::String kAchievement("achievement"), kDismantle("dismantle"), kArea("area"), kTrue("true"),
      kBuild("build"), kUpgrade("upgrade");
  // The area it began in: destroying the blueprint below takes it out.
  rt::Ref<Area> a = getArea();
  if (!a) return;
  // Destroying the blueprint may drop the last other reference, yet `structure` and `getVars` are
  // still used afterwards.
  rt::Ref<BlueprintObject> self(this);
  if (!blueprint || !structure) {
    RT_TRACE(rt::Dynamic(rt::String("Blueprint builds nothing: ") +
                         (blueprint ? rt::String("no structure for ") + blueprint->id : rt::String("no item"))));
    remove();
    return;
  }
  // The "achievement", "dismantle" and "area" attributes come from the item's own element, unlike
  // the build time and structure id, which come from the action element when there is one.
  rt::Ref<orvexfl::IXml> x = blueprint->xml;
  rt::Ref<rt::Object> player = localPlayer();
  auto achievements = orvexfl::achievement::Achievements::instance;
  if (x && x->exists(kAchievement) && achievements) achievements->gainAchievement(x->get(kAchievement));
  // The old structure is looked up by the blueprint's bounds, so this has to happen before the new
  // one is placed on the same spot.
  if (x && x->get(kDismantle) == kTrue) {
    if (rt::Ref<structure::Structure> s = a->getStructure(getBounds()->clone()))
      s->onDismantle(player);
  }
  // Items that have only a "plant" action skip both the general achievement and the sound.
  if (blueprint->getActionXml(kBuild) || blueprint->getActionXml(kUpgrade)) {
    if (achievements) achievements->gainAchievement(rt::String("blueprints"));
    rt::Ref<platform::geom::Rectangle> r = getBounds();
    // Plays at the centre of the blueprint: x 100 with width 40 gives 120. An area without a
    // renderer gets no sound.
    if (a->renderer)
      renderer::SoundSink::playLoc(kBuild, a->renderer, false,
                                   rt::make<platform::geom::Point>(r->x + r->width / 2, r->y + r->height / 2));
  }
  // Read while the blueprint still stands in its area, for placing the structure after it is
  // destroyed.
  const int32_t x0 = xPos, y0 = yTile;
  // The blueprint goes first, so it and the structure never stand in the area together.
  a->objects->destroyObject(self, nullptr, nullptr);
  rt::Ref<Area> target = a;
  if (x && x->exists(kArea)) {
    const rt::String script = x->get(kArea);
    // Cleared first, so a script that throws or yields no area builds nothing instead of falling
    // back to the blueprint's own area.
    target = nullptr;
    try {
      target = orvexfl::events::EventHandler::_execute(script, getVars(a)).as<Area>();
    } catch (...) {
      // The error is reported and not passed on. The blueprint is already destroyed at this point,
      // so a failed script leaves neither blueprint nor structure.
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                            rt::currentExceptionValue().toString() +
                                                            rt::String("\n") + orvex::common::Lang::escape(script)));
    }
  }
  if (target)
    structure->build(player, target, x0, y0, nullptr, nullptr);
  else
    RT_TRACE(rt::Dynamic(rt::String("Blueprint builds nothing: no area for ") + structure->id));
  // Comes last, when any new structure is already in place.
  if (auto p = rt::as<mining::Player>(player)) p->onPositionChanged();
}

void BlueprintObject::remove() {
  // Does nothing outside an area. A prompt can still be open after the blueprint has gone, and its
  // callback then ends here.
  if (rt::Ref<Area> a = getArea()) a->objects->destroyObject(rt::Ref<BlueprintObject>(this), nullptr, nullptr);
}

// The area is a parameter because `doBuild` calls this after the blueprint has left its own.
rt::Ref<rt::DynStringMap> BlueprintObject::getVars(const rt::Ref<rt::Object>& area) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("this"), rt::Dynamic(rt::Ref<BlueprintObject>(this)));
  vars->set(rt::String("area"), rt::Dynamic(area));
  npc::NPCEventHandler::setPlayerVariables(vars, nullptr);
  return vars;
}

// ---- area ----

void BlueprintObject::addedToArea() {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  // A new blueprint replaces the blueprints of its layer it overlaps.
  rt::Ref<platform::geom::Rectangle> bounds = getBounds()->clone();
  const int32_t layer = getLayer();
  // Matches are collected first and destroyed after the search, so the object layer does not
  // change while it is being walked.
  std::vector<rt::Ref<BlueprintObject>> replaced;
  a->objects->getObjects(*bounds, [&](const rt::Ref<orvex::pack::Boundable>& b, const auto&) {
    auto* o = dynamic_cast<BlueprintObject*>(b.get());
    // The new blueprint is already in the area and would find itself, hence the test against
    // `this`.
    if (o && o != this && o->getLayer() == layer) replaced.emplace_back(o);
    return false;
  });
  for (const rt::Ref<BlueprintObject>& o : replaced) a->objects->destroyObject(o, nullptr, nullptr);
  // Progress depends on the area's ticks, so a blueprint advances only while it is in one.
  // `removedFromArea` ends the subscription.
  if (auto d = rt::as<rt::EventDispatcher>(a)) tick_ = rt::Subscription(d, kTick, rt::self(this, &BlueprintObject::handleTick));
}

void BlueprintObject::removedFromArea(const rt::Ref<rt::Object>& area) {
  TooltipObject::removedFromArea(area);
  tick_.clear();
}

// ---- interaction ----

bool BlueprintObject::isBack() { return false; }
// Blueprints block nothing and ignore knockback, so a blow cannot push one off its building spot.
bool BlueprintObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }
bool BlueprintObject::canFlip() { return false; }
void BlueprintObject::knockback(int32_t, bool) {}
int32_t BlueprintObject::getLayer() { return ObjectLayer::BUSH_LAYER; }

// Health 0 offers "build", a started blueprint with requirements offers "dismantle", and a started
// one without them offers nothing. `onOperate` branches on the same conditions, so change both
// together.
rt::Dynamic BlueprintObject::getAction(const rt::Ref<rt::Object>&) {
  if (health == 0) return rt::Dynamic(text("actions", "build"));
  if (reqs && reqs->length() > 0) return rt::Dynamic(text("item.names", "dismantle"));
  return rt::Dynamic();
}

void BlueprintObject::onOperate(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  // The prompt callbacks hold this reference, so the blueprint outlives its removal from the area
  // for as long as a prompt can still call it.
  rt::Ref<BlueprintObject> self(this);
  const rt::Dynamic name = structure ? rt::Dynamic(structure->getName()) : rt::Dynamic();
  // Anything other than a Player gives a null inventory, which is passed on to the prompt as it
  // is.
  const rt::Dynamic inventory = p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic();
  const rt::Dynamic list(reqs ? reqs : rt::make<rt::DynArray>());
  auto removeIt = rt::nativeFunction([self](rt::Args) {
    self->remove();
    return rt::Dynamic();
  });
  if (health == 0) {
    // The blueprint may have been started while the prompt was open. `startBuild` tests health
    // again, so a late confirmation adds no progress.
    auto start = rt::nativeFunction([self, player](rt::Args) {
      self->startBuild(player);
      return rt::Dynamic();
    });
    // Arguments go to the window by position in an untyped list, so the compiler does not catch a
    // wrong order or type here.
    auto prompt = mining::seam::WindowOpener::open("buildPrompt", {rt::Dynamic(text("structure", "build")), uiContainer(),
                                                                   player, name, inventory, list, start, removeIt});
    showOnUI(prompt);
  } else if (reqs && reqs->length() > 0) {
    auto prompt = mining::seam::WindowOpener::open("dismantlePrompt", {rt::Dynamic(text("structure", "dismantle")), uiContainer(),
                                                                       player, name, inventory, list, removeIt, 1.0});
    showOnUI(prompt);
  }
}

// ---- icon and picture ----

rt::Ref<lerps::LerpSpriteBase> BlueprintObject::createRenderer() {
  return rt::make<BlueprintRenderer>(rt::Ref<BlueprintObject>(this));
}

rt::Dynamic BlueprintObject::getTileIcon() { return structure ? structure->tile : rt::Dynamic(); }

rt::Ref<tiles::Frame> BlueprintObject::getIconFrame() {
  static const rt::String kPowered("powered"), kType("type"), kTrue("true"), kPowerplant("powerplant"), kOff("off"),
      kIdle("idle");
  if (!structure) return nullptr;
  // Structures marked as powered, and power plants, are shown in their "off" animation. Others use
  // "idle".
  const bool off = structure->xml && (structure->xml->get(kPowered) == kTrue || structure->xml->get(kType) == kPowerplant);
  return Object::getFrame(structure->getAnim(off ? kOff : kIdle));
}

rt::Ref<platform::display::DisplayObject> BlueprintObject::createIcon(double anchorX, double anchorY) {
  rt::Ref<platform::display::DisplayObject> icon = Object::createIcon(anchorX, anchorY);
  // Without a structure there is no offset to apply, so the base icon is returned unmoved and at
  // its own opacity.
  if (!icon || !structure) return icon;
  // The structure's offset is added to the position the base chose: x 10 with an offset of -4
  // gives 6.
  icon->set_x(icon->get_x() + structure->offsetX);
  icon->set_y(icon->get_y() + structure->offsetY);
  icon->set_alpha(ALPHA);
  return icon;
}

// ---- record ----

void BlueprintObject::write(const rt::Ref<rt::io::Output>& out) {
  Object::write(out);
  // Only the item's id is added to the base record. Build time, structure and requirements are
  // derived again on reading, and `read` must take the parts in this same order.
  out->writeStr(blueprint ? blueprint->id : rt::String());
}

void BlueprintObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  const rt::String id = in->readStr();
  // An empty or missing id restores a blueprint without an item. Otherwise the values come from
  // the item as now defined, so saved progress is measured against its current build time.
  setBlueprint(id.isNull() || id.empty() ? nullptr : item::ItemInfo::get(id));
}

}  // namespace mining::world

RT_REGISTER(mining::world::BlueprintObject, "com.tamsinvoll.mining.world.BlueprintObject",
            mining::world::TooltipObject)
void mining::world::BlueprintObject::__reflect(rt::ClassBuilder<BlueprintObject>& b) {
  using C = BlueprintObject;
  b.ctor<rt::Ref<ObjectInfo>, double, double>()
      .field("blueprint", &C::blueprint)
      .field("buildTime", &C::buildTime)
      .field("structure", &C::structure)
      .field("reqs", &C::reqs)
      .field("partial", &C::partial)
      .method("setBlueprint", &C::setBlueprint)
      .staticMethod("getReqs", &C::getReqs, rt::opt(rt::Dynamic()))
      .method("startBuild", &C::startBuild)
      .method("handleTick", &C::handleTick)
      .method("build", &C::build)
      .method("doBuild", &C::doBuild)
      .method("remove", &C::remove)
      .method("getVars", &C::getVars)
      .method("getLayer", &C::getLayer)
      .method("getMaxHealth", &C::getMaxHealth)
      .method("getAction", &C::getAction)
      .method("onOperate", &C::onOperate)
      .staticField("heals", &C::heals)
      .staticField("builds", &C::builds);
}
