/*
 * Turns the attack elements of a definition into Attack records. readAll walks them, reading
 * numbers through two helpers that fall back to 0, and the constructor settles the defaults and
 * converts the range from tiles to pixels.
 */
#include "mining/enemy/Attack.hpp"

#include <cmath>

#include "runtime/Array.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Std.hpp"

namespace mining::enemy {

namespace {

// A missing, infinite or NaN value counts as 0, so a bad attribute does not put NaN into a record.
double numberOf(const rt::Xml& e, const char* name) {
  const rt::String v = e.get(rt::String(name));
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isfinite(d) ? d : 0;
}

int32_t intOf(const rt::Xml& e, const char* name) {
  const rt::String v = e.get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

// type_ is copied, not moved, because knockback reads it afterwards. A range of 1.5 tiles is
// stored as floor(24.5) = 24 pixels.
Attack::Attack(int32_t damage_, rt::String type_, rt::String animation_, double range_, double cost_)
    : damage(damage_),
      type(type_.isNull() ? rt::String("melee") : type_),
      knockback(type_.isNull() ? 5 : 0),
      range(std::isfinite(range_) ? rt::floatToInt(std::floor(16 * range_ + 0.5)) : 0),
      animation(std::move(animation_)),
      cost(std::isfinite(cost_) ? cost_ : 0) {}

rt::Ref<Attack> Attack::copy() {
  // The range is passed as 0 and set below, because the constructor would multiply pixels by 16
  // again. knockback is also set again: type is no longer null here, so the constructor gives 0.
  auto c = rt::make<Attack>(damage, type, animation, 0.0, cost);
  c->knockback = knockback;
  c->range = range;
  c->xml = xml;
  c->cooldown = cooldown;
  c->path = path;
  return c;
}

rt::Ref<rt::Array<rt::Ref<Attack>>> Attack::readAll(const rt::Ref<rt::Xml>& definition, const rt::String& path) {
  auto list = rt::make<rt::Array<rt::Ref<Attack>>>();
  if (!definition) return list;
  for (pugi::xml_node n = definition->node().child("attack"); n; n = n.next_sibling("attack")) {
    rt::Ref<rt::Xml> e = definition->wrap(n);
    const rt::String anim = e->exists(rt::String("animation")) ? e->get(rt::String("animation")) : rt::String("attack");
    auto a = rt::make<Attack>(intOf(*e, "damage"), e->get(rt::String("type")), anim, numberOf(*e, "range"),
                              numberOf(*e, "cost"));
    a->cooldown = numberOf(*e, "cooldown");
    a->xml = e;
    a->path = path;
    list->push(a);
  }
  // The null type gives melee with knockback 5; range, cooldown and cost stay 0, and xml and path
  // are not set.
  if (definition->exists(rt::String("damage")))
    list->push(rt::make<Attack>(intOf(*definition, "damage"), rt::String(), rt::String("attack")));
  return list;
}

RT_REGISTER(Attack, "com.tamsinvoll.mining.enemy.Attack", rt::Object)
void Attack::__reflect(rt::ClassBuilder<Attack>& b) {
  b.ctor<int32_t, rt::String, rt::String, double, double>(rt::opt(rt::String()), rt::opt(rt::String()),
                                                          rt::opt(0.0), rt::opt(0.0))
      .field("damage", &Attack::damage)
      .field("type", &Attack::type)
      .field("xml", &Attack::xml)
      .field("knockback", &Attack::knockback)
      .field("range", &Attack::range)
      .field("animation", &Attack::animation)
      .field("cooldown", &Attack::cooldown)
      .field("cost", &Attack::cost)
      .method("copy", &Attack::copy)
      .staticMethod("readAll", &Attack::readAll, rt::opt(rt::String()));
}

}  // namespace mining::enemy
