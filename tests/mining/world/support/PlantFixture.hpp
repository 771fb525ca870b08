#pragma once
// Bushes and trees in a running game: a local player with equipment slots
// (from the combat fixture), the area "field", bush and tree definitions made
// from XML text over a plain tile "plant_test", the test animations
// "test_berry.grow" (four frames of 2.5 and a ripe frame of 0.1: time 10.1,
// which a renderer of speed 15 reaches at growth 40.4, just past the grown
// value 10 of the test definitions)
// and "test_berry.harvest" (two frames of 2), the items "berry" and "log", a
// scripted random source for harvest counts and loot draws, and the records
// of the loot-collect effect and of tree fellings.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "mining/LootHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/support/CombatFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/Tree.hpp"
#include "mining/world/TreeInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"

namespace planttest {

class PlantFixture : public combattest::CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    model_test::traces().clear();
    previous_ = rt::Trace::setFunction(&model_test::captureTrace);
    mining::world::BushInfo::random = random.function();
    mining::LootHandler::random = mining::world::BushInfo::random;
    if (!tiles::Tile::exists(rt::String("plant_test")))
      tiles::Tile::setTile(rt::String("plant_test"), rt::String(""),
                           model_test::element("<tile id='plant_test'/>"));
    anim("test_berry.grow", "<animation><frame count='4' length='2.5'/><frame x='4' length='0.1'/></animation>");
    anim("test_berry.harvest", "<animation x='5' count='2' length='2'/>");
    item("<item id='berry'/>");
    item("<item id='log'/>");
    mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    mining::renderer::TreeRenderer::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  void TearDown() override {
    field->renderer = nullptr;
    mining::world::BushInfo::random = nullptr;
    mining::LootHandler::random = nullptr;
    mining::renderer::CollectLoot::collects = nullptr;
    mining::renderer::TreeRenderer::kills = nullptr;
    rt::Trace::setFunction(previous_);
    CombatFixture::TearDown();
  }

  static void anim(const char* id, const std::string& xml) {
    tiles::TileAnimation::setAnimation(rt::String(id), model_test::element(xml));
  }
  // The attributes, then each default whose name they do not set.
  static std::string with(const std::string& attrs, std::initializer_list<const char*> defaults) {
    std::string out = attrs;
    for (const char* d : defaults) {
      const std::string name = std::string(d).substr(0, std::string(d).find('=') + 1);
      if (attrs.find(name) != 0 && attrs.find(" " + name) == std::string::npos) out += std::string(" ") + d;
    }
    return out;
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // A bush definition "test_berry" (tile plant_test, berries 1..1, grown 10
  // = 40 units, speed 0.5) with the attributes `attrs` added or replacing.
  static rt::Ref<mining::world::BushInfo> bushInfo(const std::string& attrs = "", const std::string& inner = "") {
    return rt::make<mining::world::BushInfo>(model_test::view(
        "<bush " + with(attrs, {"id='test_berry'", "tile='plant_test'", "loot='berry'", "grown='10'", "speed='0.5'"}) +
        ">" + inner + "</bush>"));
  }
  // A tree definition "test_oak": health 40, grown 10 (40 units), collect 5
  // (20 units), speed 1, harvest item "log", with the children `inner`.
  static rt::Ref<mining::world::TreeInfo> treeInfo(const std::string& attrs = "", const std::string& inner = "") {
    return rt::make<mining::world::TreeInfo>(model_test::view(
        "<tree " +
        with(attrs, {"id='test_oak'", "tile='plant_test'", "health='40'", "loot='log'", "grown='10'", "collect='5'",
                     "speed='1'"}) +
        ">" + inner + "</tree>"));
  }
  static rt::Ref<mining::world::Bush> bush(const rt::Ref<mining::world::BushInfo>& info, int32_t x = 64) {
    return rt::cast<mining::world::Bush>(info->create(rt::Dynamic(x), rt::Dynamic(0)));
  }
  static rt::Ref<mining::world::Tree> tree(const rt::Ref<mining::world::TreeInfo>& info, int32_t x = 96) {
    return rt::cast<mining::world::Tree>(info->create(rt::Dynamic(x), rt::Dynamic(0)));
  }
  // The same, standing in the field.
  rt::Ref<mining::world::Bush> planted(const rt::Ref<mining::world::BushInfo>& info, int32_t x = 64) {
    rt::Ref<mining::world::Bush> b = bush(info, x);
    field->addObject(b);
    return b;
  }
  rt::Ref<mining::world::Tree> planted(const rt::Ref<mining::world::TreeInfo>& info, int32_t x = 96) {
    rt::Ref<mining::world::Tree> t = tree(info, x);
    field->addObject(t);
    return t;
  }
  // The field as shown: loot is collected only then.
  void show() { areatest::AreaFixture::giveView(field); }
  void tick(double delta) { field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), delta)); }
  // An axe in the player's inventory, worn in the weapon slot.
  void arm() {
    rt::Ref<mining::item::ItemInfo> axe = item("<item id='axe' slot='weapon' attack='4' cut='6'><action id='equip'/></item>");
    player->inventory->addItems(axe, 1, 0);
    wear(player, axe);
  }

  structuretest::ScriptedRandom random;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace planttest
