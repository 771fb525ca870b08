/*
 * Builds difficulty modes from data elements and keeps them in a map by id, plus an array sorted
 * by value that is made from the map on the first indexed access. load does not refresh that
 * array, so the modes have to be loaded before anything asks for a count or an index, or
 * createArray called again. The static current holds the chosen mode, but getCurrent prefers the
 * mode the local player carries, and setCurrent keeps the two in step.
 */
#include "mining/DifficultyMode.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace mining {

// These four definitions have to stay above kBuiltIn: dynamic initialisation within one file runs
// from top to bottom, and the load call made by kBuiltIn writes to them.
rt::Ref<rt::StringMap<rt::Ref<DifficultyMode>>> DifficultyMode::modes;
rt::Ref<rt::Array<rt::Ref<DifficultyMode>>> DifficultyMode::array;
rt::Ref<DifficultyMode> DifficultyMode::DEFAULT;
rt::Ref<DifficultyMode> DifficultyMode::current;

namespace {

// The built-in mode exists before any data is loaded.
const bool kBuiltIn = (DifficultyMode::load(nullptr), true);

// A missing attribute leaves the field as it was, which is how the defaults in the header survive
// a sparse element.
void realAttr(const rt::Ref<rt::Xml>& e, const char* name, double& field) {
  rt::String v = e->get(name);
  if (!v.isNull()) field = rt::parseFloat(v.view());
}

// Only a missing attribute keeps the default. Text that is present but not a number gives 0, so an
// unreadable maxShieldBlock becomes 0 and not 50.
void intAttr(const rt::Ref<rt::Xml>& e, const char* name, int32_t& field) {
  rt::String v = e->get(name);
  if (!v.isNull()) field = rt::parseInt(v.view()).value_or(0);
}

// Reads just the first child of that name. No such child, or a child lacking one attribute, leaves
// the matching values alone: a "damage" child with only a = 2 gives damageA 2 and damageB 1.
void pairChild(const rt::Ref<rt::Xml>& xml, const char* name, double& a, double& b) {
  rt::Ref<rt::Object> it = xml->elementsNamed(name);
  rt::Dynamic iter{it};
  if (!Iteration::hasNext(iter)) return;
  rt::Ref<rt::Xml> e = Iteration::next(iter).cast<rt::Xml>();
  realAttr(e, "a", a);
  realAttr(e, "b", b);
}

// The local player of the running game, or null.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::current();
  return app ? rt::as<Player>(app->player) : nullptr;

}

}  // namespace

DifficultyMode::DifficultyMode(rt::Ref<rt::Xml> element) : xml(std::move(element)) {
  if (!xml) {
    id = rt::String("default");
    // An element without a "value" attribute keeps the header's 0 instead, so such a mode sorts
    // before the built-in one.
    value = 1.0;
    return;
  }
  id = xml->get("id");
  intAttr(xml, "maxShieldBlock", maxShieldBlock);
  intAttr(xml, "eatCooldown", eatCooldown);
  realAttr(xml, "value", value);
  pairChild(xml, "damage", damageA, damageB);
  pairChild(xml, "points", pointsA, pointsB);
  pairChild(xml, "capacity", capacityA, capacityB);
  pairChild(xml, "overweight", overweightA, overweightB);
}

rt::Ref<DifficultyMode> DifficultyMode::load(const rt::Ref<rt::Xml>& element) {
  if (!modes) modes = rt::make<rt::StringMap<rt::Ref<DifficultyMode>>>();
  auto mode = rt::make<DifficultyMode>(element);
  rt::String key = mode->id.isNull() ? rt::String("") : mode->id;
  if (modes->exists(key)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Difficulty Mode: " + mode->id.std())));
  modes->set(key, mode);
  // Data may define its own "default" mode: it then takes the place of the built-in one as the
  // fallback of get.
  if (mode->id.view() == "default" && !mode->id.isNull()) DEFAULT = mode;
  // The first mode loaded becomes current. After that, a mode with the same id as the current one
  // takes its place, so current does not stay on an object the map has just dropped. The isNull
  // comparison makes a null id match only another null id.
  if (!current)
    current = mode;
  else if (current->id.isNull() == mode->id.isNull() && current->id.view() == mode->id.view())
    current = mode;
  return mode;
}

// A null or unknown id yields DEFAULT, so the result does not tell whether the id was found;
// exists answers that.
rt::Ref<DifficultyMode> DifficultyMode::get(const rt::String& id) {
  if (id.isNull() || !modes) return DEFAULT;
  rt::Ref<DifficultyMode> m = modes->get(id);
  return m ? m : DEFAULT;
}

bool DifficultyMode::exists(const rt::String& id) { return modes && !id.isNull() && modes->exists(id); }

void DifficultyMode::createArray() {
  std::vector<rt::Ref<DifficultyMode>> list = modes ? modes->values() : std::vector<rt::Ref<DifficultyMode>>();
  // sortValue calls modes of equal value equal, and the stable sort then leaves them in the order
  // in which values() gave them.
  std::stable_sort(list.begin(), list.end(),
                   [](const rt::Ref<DifficultyMode>& a, const rt::Ref<DifficultyMode>& b) { return sortValue(a, b) < 0; });
  array = rt::make<rt::Array<rt::Ref<DifficultyMode>>>(std::move(list));
}

int32_t DifficultyMode::getCount() {
  if (!array) createArray();
  return array->length();
}

rt::Ref<DifficultyMode> DifficultyMode::getByIndex(int32_t i) {
  if (!array) createArray();
  return array->get(i);
}

// Looks for the very object, not for an equal id: a mode that was replaced by a later load is not
// in a rebuilt array and gives -1.
int32_t DifficultyMode::getIndex(const rt::Ref<DifficultyMode>& mode) {
  if (!array) createArray();
  for (int32_t i = 0; i < array->length(); ++i)
    if (array->get(i) == mode) return i;
  return -1;
}

rt::Ref<DifficultyMode> DifficultyMode::getCurrent() {
  rt::Ref<Player> p = localPlayer();
  // A player without a mode of its own falls back to the static choice.
  return p && p->difficulty ? p->difficulty : current;
}

void DifficultyMode::setCurrent(const rt::Ref<DifficultyMode>& mode) {
  if (mode != current) {
    current = mode;
    if (orvexfl::adv::AdvApp::settings && orvexfl::adv::AdvApp::settings->data)
      orvexfl::adv::AdvApp::settings->data->set(rt::String("difficulty"),
                                                mode ? rt::Dynamic(mode->id) : rt::Dynamic());
  }
  // A running game plays the local player's own mode, which may differ from
  // the one last chosen: choosing that one again must still reach the player.
  rt::Ref<Player> p = localPlayer();
  if (p && p->difficulty != mode) {
    p->difficulty = mode;
    p->update_weight();
  }
}

// The exponent is applied before the factor: value 10 with factor 0.5 and exponent 2 gives 100 *
// 0.5 = 50, not 25. With both at 1 the value comes back unchanged, without a call to pow.
double DifficultyMode::modify(double value, double factor, double exponent) {
  return (exponent != 1 ? std::pow(value, exponent) : value) * factor;
}

// Leaves only the built-in mode in the map. current is not cleared: unless its id is "default" it
// keeps the old object until load brings a mode with the same id and swaps it in, so the choice
// outlives a reload of the data.
void DifficultyMode::reset() {
  modes = nullptr;
  array = nullptr;
  load(nullptr);
}

int32_t DifficultyMode::sortValue(const rt::Ref<DifficultyMode>& a, const rt::Ref<DifficultyMode>& b) {
  if (a->value > b->value) return 1;
  if (a->value < b->value) return -1;
  return 0;
}

RT_REGISTER(DifficultyMode, "com.tamsinvoll.mining.DifficultyMode", rt::Object)
void DifficultyMode::__reflect(rt::ClassBuilder<DifficultyMode>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &DifficultyMode::id)
      .field("xml", &DifficultyMode::xml)
      .field("value", &DifficultyMode::value)
      .field("damageA", &DifficultyMode::damageA)
      .field("damageB", &DifficultyMode::damageB)
      .field("pointsA", &DifficultyMode::pointsA)
      .field("pointsB", &DifficultyMode::pointsB)
      .field("capacityA", &DifficultyMode::capacityA)
      .field("capacityB", &DifficultyMode::capacityB)
      .field("overweightA", &DifficultyMode::overweightA)
      .field("overweightB", &DifficultyMode::overweightB)
      .field("maxShieldBlock", &DifficultyMode::maxShieldBlock)
      .field("eatCooldown", &DifficultyMode::eatCooldown)
      .staticField("modes", &DifficultyMode::modes)
      .staticField("array", &DifficultyMode::array)
      .staticField("DEFAULT", &DifficultyMode::DEFAULT)
      .staticField("current", &DifficultyMode::current)
      .staticMethod("load", &DifficultyMode::load)
      .staticMethod("get", &DifficultyMode::get)
      .staticMethod("exists", &DifficultyMode::exists)
      .staticMethod("createArray", &DifficultyMode::createArray)
      .staticMethod("getCount", &DifficultyMode::getCount)
      .staticMethod("getByIndex", &DifficultyMode::getByIndex)
      .staticMethod("getIndex", &DifficultyMode::getIndex)
      .staticMethod("getCurrent", &DifficultyMode::getCurrent)
      .staticMethod("setCurrent", &DifficultyMode::setCurrent)
      .staticMethod("modify", &DifficultyMode::modify)
      .staticMethod("reset", &DifficultyMode::reset)
      .staticMethod("sortValue", &DifficultyMode::sortValue);
}

}  // namespace mining
