/*
 * Turns skill definitions from XML into objects kept in a static map by id, prices their levels
 * and carries a level change over to a player. load builds and registers a skill; get and _get
 * find it again. Skills::set asks getCost for the price and calls apply with the level difference,
 * which first adds to the player's stats and then runs the definition's script. Definitions are
 * shared between players, so a player's own level is kept in Skills.
 */
#include "mining/Skill.hpp"

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "runtime/LogText.hpp"

namespace mining {

rt::Ref<rt::StringMap<rt::Ref<Skill>>> Skill::skills;

namespace {

// A missing or unparsable number counts as 0, so a definition may leave out start_cost,
// cost_per_level or a stat's value.
int32_t skillIntOf(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

// The "stat" children of a definition as (id, value) pairs, in document order.
template <class F>
void eachStat(const rt::Ref<orvexfl::IXml>& xml, F f) {
  rt::Dynamic it = xml->elementsNamed("stat");
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> e = Iteration::next(it).cast<rt::Xml>();
    f(e->get("id"), skillIntOf(e->get("value")));
  }
}

rt::Ref<rt::Xml> firstNamed(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  rt::Dynamic it = xml->elementsNamed(name);
  if (!Iteration::hasNext(it)) return nullptr;
  return Iteration::next(it).cast<rt::Xml>();
}

}  // namespace

Skill::Skill(rt::Ref<orvexfl::IXml> view) : xml(std::move(view)) {
  id = xml->get("id");
  name = xml->get("name");
  tile = xml->get("tile");
  // Without a tile of its own the skill borrows the icon of its first stat: a first child with id
  // speed gives stat.speed.
  if (tile.isNull()) {
    if (rt::Ref<rt::Xml> stat = firstNamed(xml, "stat")) {
      rt::String statId = stat->get("id");
      tile = rt::String("stat." + (statId.isNull() ? std::string("null") : statId.std()));
    }
  }
  startCost = skillIntOf(xml->get("start_cost"));
  costPerLevel = skillIntOf(xml->get("cost_per_level"));
}

// Sum of an arithmetic series in which level k costs startCost + (k - 1) * costPerLevel. With 10
// and 5, three levels cost 10 + 15 + 20 = 45; here t = 3 * (2 * 5 + 20) = 90, halved to 45. Zero
// levels cost 0.
int32_t Skill::getCost(int32_t n) const {
  // Wrapping 32-bit arithmetic (the build uses -fwrapv), then halved in floating point.
  int32_t t = n * ((n - 1) * costPerLevel + 2 * startCost);
  return rt::floatToInt(std::floor(static_cast<double>(t) * 0.5 + 0.5));
}

rt::String Skill::getName() {
  // name is a language title, not the text to show; when it is missing or resolves to nothing, the
  // text filed under the skill's id is used.
  if (!name.isNull()) {
    if (rt::Ref<orvex::common::mutables::Mutable> m = orvex::common::Lang::getTextFromTitle(name)) {
      rt::Dynamic v = m->get();
      if (!v.isNull()) return v.toString();
    }
  }
  return orvex::common::Lang::getText("skill", id)->get().toString();
}

rt::Ref<platform::display::DisplayObject> Skill::getTile(double amount) {
  if (tile.isNull() || !tiles::Tile::tiles) return nullptr;
  rt::Ref<tiles::Tile> t = tiles::Tile::_get(tile);
  if (!t) return nullptr;
  return Stat::tint(tiles::Tile::makeIcon(rt::Dynamic(t)), amount);
}

// delta is signed, so a drop takes back what the rise gave: a stat value of 4 with delta 3 adds
// 12, with delta -3 it adds -12.
void Skill::apply(const rt::Ref<Player>& player, int32_t delta) {
  eachStat(xml, [&](const rt::String& statId, int32_t value) {
    int32_t v = value * delta;
    if (v != 0) player->stats->get(statId)->add(v);
  });
  // The script comes after the stats so that it finds them already changed; delta tells it the
  // direction and size of the step.
  rt::Ref<rt::Xml> script = firstNamed(xml, "apply");
  if (!script) return;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("delta"), rt::Dynamic(delta));
  rt::String path = xml->getPathForAttr("id");
  auto node = rt::make<orvexfl::ENode>(rt::Dynamic(script->elements()), path);
  npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(rt::Dynamic(node), player,
                                                               rt::Dynamic(rt::Ref<Skill>(this)), nullptr, vars,
                                                               rt::Dynamic()));
}

void Skill::load(const rt::Ref<rt::Xml>& element, const rt::String& a, const rt::Dynamic& b) {
  if (!skills) skills = rt::make<rt::StringMap<rt::Ref<Skill>>>();
  rt::Ref<rt::Function> lookup = rt::fn([](rt::String id) { return Skill::get(id); });
  auto skill = rt::make<Skill>(orvexfl::adv::ModHandler::makeXML(element, a, rt::Dynamic(lookup), b));
  rt::String key = skill->id.isNull() ? rt::String("") : skill->id;
  if (skills->exists(key)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Skill: " + skill->id.std())));
  // A later definition with the same id replaces the earlier one.
  skills->set(key, skill);
}

// The silent lookup; get wraps it and logs a miss.
rt::Ref<Skill> Skill::_get(const rt::String& id) {
  if (!skills || id.isNull()) return nullptr;
  return skills->get(id);
}

rt::Ref<Skill> Skill::get(const rt::String& id) {
  if (id.isNull() || id.empty()) return nullptr;
  rt::Ref<Skill> s = _get(id);
  if (!s) RT_TRACE(rt::Dynamic(rt::String("No Skill found: " + rt::LogText::escape(id.view()))));
  return s;
}

bool Skill::exists(const rt::String& id) { return skills && !id.isNull() && skills->exists(id); }

void Skill::reset() { skills = nullptr; }

RT_REGISTER(Skill, "com.tamsinvoll.mining.Skill", rt::Object)
void Skill::__reflect(rt::ClassBuilder<Skill>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &Skill::id)
      .field("name", &Skill::name)
      .field("tile", &Skill::tile)
      .field("startCost", &Skill::startCost)
      .field("costPerLevel", &Skill::costPerLevel)
      .field("xml", &Skill::xml)
      .method("getCost", &Skill::getCost)
      .method("getName", &Skill::getName)
      .method("getTile", &Skill::getTile)
      .method("apply", &Skill::apply)
      .staticField("skills", &Skill::skills)
      .staticMethod("load", &Skill::load)
      .staticMethod("get", &Skill::get)
      .staticMethod("_get", &Skill::_get)
      .staticMethod("exists", &Skill::exists)
      .staticMethod("reset", &Skill::reset);
}

}  // namespace mining
