#pragma once
// Shots for the projectile sprite's tests: an area (an 8-cell empty row by
// default), shots made from "projectile" element attributes (speed 1, so the
// direction given is the velocity), their sprites either in a container off
// the stage (stepped only by hand) or on the stage (init runs, the frame hub
// steps them), and a target that records every hit it takes.
//
//   auto p = shot("pierce='true'", 2, 0);      // at (32, 32), 2 pixels a frame right
//   auto r = headless(p);
//   r->advanceFrame(1);

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mining/renderer/AreaViewFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"

namespace shottest {

// A 16 x 16 target on layer 4 whose attack power is the shot's damage
// (`immune`: 0). Its hits are recorded, the health taken is the power.
class Target : public areaview::Box {
 public:
  RT_CLASS(Target)
  Target() {
    layer = 4;
    health = 10;
  }
  bool immune = false;
  bool critical = false;    // canCritical
  bool collects = false;    // projectileKillCollect
  // 0: no player; 1: this game's own player; 2: another game's player.
  int32_t playerKind = 0;
  rt::Dynamic loot;         // what getLoot answers
  struct Hit {
    int32_t amount, flags;
    rt::Dynamic attacker;
    double direction;
    int32_t knockback;
    double steal;
    bool action;  // the local-action flag during the hit
  };
  std::vector<Hit> hits;

  int32_t getMaxHealth() override { return 10; }
  int32_t attackPower(const rt::Dynamic& damage, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return immune ? 0 : damage.toInt();
  }
  int32_t loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                     const rt::Ref<mining::world::Element>&, double direction, bool) override {
    const rt::Ref<mining::world::HitEffects>& fx = mining::world::HitEffects::current;
    hits.push_back({amount, flags, attacker, direction, fx ? fx->knockback : -999, fx ? fx->steal : -1,
                    orvexfl::TouchAdapter::__is_action_key});
    const int32_t dealt = std::min(amount, health);
    health -= dealt;
    return dealt;
  }
  bool isPlayer(bool local) override { return playerKind == 1 || (playerKind == 2 && !local); }
  bool canCritical() override { return critical; }
  bool projectileKillCollect() override { return collects; }
  rt::Dynamic getLoot(const rt::Ref<rt::Object>&, bool) override { return loot; }

  // The loot and the recorded attackers are reported to the cycle collector:
  // an attacker (the shot, its shooter) may hold the area that holds this.
  void __traverse(rt::Tracer& t) override {
    areaview::Box::__traverse(t);
    t.visit(loot);
    for (const Hit& h : hits) t.visit(h.attacker);
  }
  void __clearRefs() override {
    areaview::Box::__clearRefs();
    rt::Dynamic gone = std::exchange(loot, rt::Dynamic());
    std::vector<Hit> cleared = std::exchange(hits, {});
  }
  bool __holdsRefs() const override { return true; }
};

class ShotFixture : public areaview::AreaViewFixture {
 protected:
  void SetUp() override {
    AreaViewFixture::SetUp();
    area = ascii_area::AsciiArea{{"        "}}.build();
    layer = rt::make<platform::display::Sprite>();
  }
  void TearDown() override {
    orvexfl::WindowCount::window_ct = 0;
    orvexfl::TouchAdapter::__is_action_key = false;
    layer = nullptr;
    area = nullptr;
    counters.clear();
    orvexfl::AutoTileBitmap::reset();  // tilesheets a test loaded
    AreaViewFixture::TearDown();
  }

  // A shot of the element's attributes at pixel (x, y), velocity (dx, dy),
  // `range` pixels, damage 5, in the area.
  rt::Ref<mining::world::Projectile> shot(const std::string& attrs, double dx, double dy, double range = 1000,
                                          int32_t x = 32, int32_t y = 32,
                                          const rt::Ref<mining::world::Object>& spawner = nullptr,
                                          const rt::Dynamic& canFire = rt::Dynamic(),
                                          const rt::Dynamic& onHit = rt::Dynamic(),
                                          const rt::Dynamic& lootHandler = rt::Dynamic()) {
    // Attributes may go on into child elements: "pierce='true'><onHit>...</onHit></projectile".
    const bool children = attrs.find('>') != std::string::npos;
    auto p = rt::make<mining::world::Projectile>(
        spawner, model_test::element("<projectile speed='1' " + attrs + (children ? ">" : "/>")), 5, 0, 0, range, nullptr, dx, dy, 1.0,
        nullptr, canFire, lootHandler, onHit, nullptr);
    p->xPos = x;
    p->yPos = y;
    area->addProjectile(p);
    return p;
  }
  // Its sprite in a container off the stage: it steps only when told.
  rt::Ref<mining::world::ProjectileRenderer> headless(const rt::Ref<mining::world::Projectile>& p) {
    auto r = rt::make<mining::world::ProjectileRenderer>(p, rt::Ref<rt::Object>(area));
    layer->addChild(r);
    return r;
  }
  // Its sprite on the stage: init runs, the frame hub steps it.
  rt::Ref<mining::world::ProjectileRenderer> launched(const rt::Ref<mining::world::Projectile>& p) {
    auto r = rt::make<mining::world::ProjectileRenderer>(p, rt::Ref<rt::Object>(area));
    p->renderer = r;
    platform::Lib::stage()->addChild(r);
    return r;
  }
  bool inArea(const rt::Ref<mining::world::Projectile>& p) const {
    for (const auto& q : area->projectiles->items())
      if (q.get() == p.get()) return true;
    return false;
  }
  // Counts the area's events of the type in counters.back().
  void countEvents(const char* type) {
    auto n = std::make_shared<int>(0);
    area->addEventListener(rt::Atom(type), rt::fn([n](rt::Dynamic) {
                             ++*n;
                             return rt::Dynamic();
                           }));
    counters.push_back(n);
  }
  // A target at pixel (x, y) (its box's left edge and top), in the area.
  rt::Ref<Target> target(int32_t x, int32_t y) {
    auto t = rt::make<Target>();
    t->xPos = x;
    t->yTile = y;
    area->addObject(t);
    return t;
  }

  // Takes the target out of the area again.
  void drop(const rt::Ref<Target>& t) { area->objects->destroyObject(t, nullptr, nullptr); }

  rt::Ref<mining::world::Area> area;
  rt::Ref<platform::display::Sprite> layer;
  std::vector<std::shared_ptr<int>> counters;
};

}  // namespace shottest
