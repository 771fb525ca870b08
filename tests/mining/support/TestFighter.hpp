#pragma once
// A fighter of the attack engine for tests: its animations are "f.<state>",
// it attacks `target`, acts for `self` (a plain world object), owns the
// fighter while `owner` holds, and writes what the engine asks of it to
// `log`: "with <phase> <show> <index>" for every attackWith, "hit <n>" for a
// melee hit (n: the "n" attribute of the phase element, "-" without one),
// "event <type> <elem> <hit_ct>" for every event fired, "cooldown <key>",
// "flip" and "walk".

#include <string>
#include <vector>

#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"

namespace minetest {

class TestFighter : public mining::enemy::AttackRenderer {
 public:
  RT_CLASS(TestFighter)
  TestFighter() = default;

  bool owner = true;
  rt::Ref<mining::world::Object> self;
  rt::Ref<mining::world::Object> target;
  std::vector<std::string> log;

  // The log entries starting with `prefix`, in order.
  std::vector<std::string> only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  rt::String getAnim(const rt::String& state) override { return rt::String("f." + state.std()); }
  bool isOwner() override { return owner; }
  rt::Ref<mining::world::Object> getAttacker() override { return self; }
  rt::Ref<mining::world::Object> getAttackTarget(const rt::Ref<mining::enemy::Attack>&) override { return target; }
  void fireEvent(const rt::Ref<rt::Event>& e) override {
    auto a = rt::as<mining::enemy::AttackEvent>(e);
    log.push_back("event " + e->type.str().std() + " " + (a && !a->elem.isNull() ? a->elem.std() : "-") + " " +
                  std::to_string(a ? a->hit_ct : -1));
  }
  void attackWith(const rt::Ref<mining::world::Object>& t, const rt::Ref<mining::enemy::Attack>& a,
                  const rt::String& phase = rt::String("pre"), bool show = true, int32_t index = 0) override {
    log.push_back("with " + phase.std() + " " + (show ? "1" : "0") + " " + std::to_string(index));
    AttackRenderer::attackWith(t, a, phase, show, index);
  }
  int32_t attackObject(const rt::Ref<mining::world::Object>&, const rt::Ref<mining::enemy::Attack>&,
                       const rt::Ref<rt::Xml>& x) override {
    log.push_back("hit " + (x && x->exists(rt::String("n")) ? x->get(rt::String("n")).std() : std::string("-")));
    return 0;
  }
  // A shot only logs "fire": the engine's choice and timing are under test, not the projectiles.
  void fireProjectile(double, double, const rt::Ref<mining::enemy::Attack>&, const rt::Ref<rt::Xml>&) override {
    log.push_back("fire");
  }
  // The fighter's body is its object's; it attacks with no element and hears misses silently.
  rt::Ref<platform::geom::Rectangle> getRectangle() override {
    rt::Ref<platform::geom::Rectangle> b = self ? self->getBounds() : rt::make<platform::geom::Rectangle>();
    return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
  }
  rt::Ref<rt::Object> getElement() override { return nullptr; }
  void onMiss(const rt::Ref<mining::world::Object>&) override { log.push_back("miss"); }
  void handleCooldown(int32_t key) override { log.push_back("cooldown " + std::to_string(key)); }
  void onFlip() override { log.push_back("flip"); }
  void beginWalk() override { log.push_back("walk"); }
};

}  // namespace minetest
