#pragma once
// A fighter and its marks for the attack engine's tests. The fighter is a
// scripted object of a definition with renderer="attack" (so its sprite is
// the engine's BasicAttackRenderer over the tile "fighter_test", whose
// attack animation lasts 20 frames at 15 frames a second); a mark is a
// world object that records every hit it takes and whose answers (what it
// resists, dodging, evasion, critical, touch) the test sets.
//
//   FighterFixture:  arena(loopTiles) makes the area (0: the plain "field")
//                    fighter(x, y, attrs) places the fighter, mark(x, y)
//                    a 16 x 16 mark; both shown (they have sprites).

#include <string>
#include <vector>

#include "mining/enemy/Attack.hpp"
#include "mining/renderer/BasicAttackRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace fightertest {

class Mark : public mining::world::Object {
 public:
  RT_CLASS(Mark)
  Mark();
  struct Hit {
    int32_t amount;
    int32_t flags;
    rt::Ref<mining::world::Element> element;
    double dir;
    rt::Ref<mining::world::HitEffects> effects;
  };
  std::vector<Hit> hits;
  std::vector<int32_t> pushes;
  // The kinds of damage it takes (attackPower answers the amount of those kinds).
  bool normal = true, cut = false, spirit = false;
  bool dodges = false, crits = true, touchable = true;
  int32_t evasion = 0;
  // What a hit takes from it: -1 the amount, else this.
  int32_t lose = -1;

  int32_t getLayer() override { return 4; }
  // It stands in the way of whoever asks (so the nearest-blocker searches offer it).
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
  int32_t loseHealth(int32_t amount, int32_t flags, const rt::Dynamic&, const rt::Ref<mining::world::Element>& element,
                     double dir, bool) override;
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic&,
                      const rt::Dynamic&) override;
  bool canDodge() override { return dodges; }
  rt::Dynamic getEvasion() override { return rt::Dynamic(evasion); }
  bool canCritical() override { return crits; }
  bool canHit() override { return touchable; }
  void knockback(int32_t amount, bool) override { pushes.push_back(amount); }
  // Loot asked for (the element handed over, or null).
  std::vector<rt::Ref<rt::Object>> lootAsked;
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool) override {
    lootAsked.push_back(element);
    return rt::Dynamic();
  }
};

class FighterFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the fighters' area: the fixture's "field", or with loopTiles > 0 a
  // looping area of that width.
  void arena(int32_t loopTiles = 0);
  // A fighter at pixel (x, y) of a definition with these further attributes
  // and children.
  rt::Ref<mining::renderer::BasicAttackRenderer> fighter(int32_t x, int32_t y, const std::string& attrs = "",
                                                         const std::string& inner = "");
  // A shown 16 x 16 mark at pixel (x, y) facing left (scaleX 1).
  rt::Ref<Mark> mark(int32_t x, int32_t y);
  // An attack record over an "attack" element of these attributes and children.
  static rt::Ref<mining::enemy::Attack> attack(const std::string& attrs, const std::string& inner = "");
  static rt::Ref<rt::Xml> phase(const std::string& attrs, const std::string& inner = "");

  // Registers a tile of w x h pixels with a sheet of its own.
  static void sizedTile(const char* id, int32_t w, int32_t h);
  // Whether a trace line since SetUp contains text.
  static bool traced(const std::string& text);

  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::Player> me;  // the local player, in the field
  rt::Ref<mining::world::BasicObject> body;
  std::vector<double> draws;  // the next random draws (0.5 when empty)

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace fightertest
