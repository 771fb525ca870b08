#pragma once
// Shared pieces of the tests of the kinds that live in the ground (wyrms,
// golems) and of arms: a fixture with a seeded random source, enemies made
// from definition text and placed into ASCII areas, and an event recorder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Math.hpp"
#include "runtime/Subscription.hpp"
#include "tiles/TileAnimation.hpp"

namespace deep_test {

// A target that stands in one cell and blocks every mover (definition id
// "dummy", the layer of players).
class Dummy : public mining::world::Object {
 public:
  RT_CLASS(Dummy)
  using mining::world::Object::Object;
  Dummy() = default;
  int32_t getLayer() override { return 6; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
};

using ascii_area::AsciiArea;
using ascii_area::Cell;
using mining::world::Area;

// Front "soft_rock" (the tile the test wyrms eat) with a back wall, and the
// same with ore in it.
inline AsciiArea cave(std::vector<std::string> rows) {
  AsciiArea a;
  a.rows = std::move(rows);
  a.with('E', Cell{"soft_rock", "stone"}).with('O', Cell{"soft_rock", "stone", 0, "iron"});
  return a;
}

class DeepFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    rt::Math::seed(46);
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    ModelFixture::TearDown();
  }

  // A definition read from one "enemy" element.
  static rt::Ref<mining::enemy::EnemyInfo> define(const std::string& xml) {
    return rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
  }
  // An enemy of `def` at tile (tx, ty), added to the area.
  template <class T>
  static rt::Ref<T> place(const rt::Ref<mining::enemy::EnemyInfo>& def, const rt::Ref<Area>& area, int32_t tx,
                          int32_t ty) {
    rt::Ref<T> e = rt::as<T>(def->create(rt::Dynamic(tx * 16), rt::Dynamic(ty * 16)));
    EXPECT_TRUE(e) << "the definition makes no enemy of the expected kind";
    if (e && area) area->objects->add(e);
    return e;
  }
  // A dummy target at tile (tx, ty) of the area.
  static rt::Ref<Dummy> dummyAt(const rt::Ref<Area>& area, int32_t tx, int32_t ty) {
    auto info = rt::make<mining::world::ObjectInfo>(rt::String("dummy"), 10, rt::Ref<orvexfl::IXml>(model_test::view("<object id='dummy'/>")));
    auto d = rt::make<Dummy>(info, tx * 16, ty * 16);
    area->objects->add(d);
    return d;
  }
  // The renderer of an enemy, made and attached as the area view would,
  // with a four-frame animation registered for each state it may show.
  template <class R>
  static rt::Ref<R> sprite(const rt::Ref<mining::enemy::Enemy>& e) {
    rt::Ref<R> r = rt::as<R>(e->createRenderer());
    EXPECT_TRUE(r);
    if (!r) return r;
    if (!r->tile) {
      ascii_area::ensureTile("deep_test_sheet");
      r->tile = tiles::Tile::get(rt::String("deep_test_sheet"));
    }
    for (const char* state : {"idle", "walk", "dig", "form", "roar", "hit", "attack"}) {
      const rt::String name = r->getAnim(rt::String(state));
      if (!name.isNull() && !tiles::TileAnimation::find(name))
        tiles::TileAnimation::setAnimation(name, model_test::element("<animation count='4' length='1'/>"));
    }
    e->renderer = r;
    return r;
  }
};

// Records every event of the given types dispatched on a target.
struct Recorder {
  std::vector<rt::Ref<rt::Event>> events;
  std::vector<rt::Subscription> subs;
  Recorder(const rt::Ref<rt::EventDispatcher>& target, std::initializer_list<const char*> types) {
    for (const char* t : types)
      subs.emplace_back(target, rt::Atom(t), rt::fn([this](rt::Ref<rt::Event> e) { events.push_back(e); }));
  }
};

}  // namespace deep_test
