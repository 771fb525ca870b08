#pragma once
// The world of the tests of the working jobs (fishers, farmhands,
// repairers): the farm fixture's running game (items, crops, the area
// "field", a scripted source for ripe picks), plus NPC definitions made from
// XML text, NPCs standing on a tile of an area with their sprite (made, not
// on the stage), ground painted as rows of characters, storehouses, and one
// scripted source for the jobs' own draws and the loot tables.
//
// The sprite is the NPC's `renderer`, so the job's animations and lines play
// on it; `step` runs one idle step as the sprite asks for it, `arrive`
// places the NPC on the last point of its path (as if the walk had ended)
// and runs the idle step that finds it there.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "mining/LootHandler.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace jobtest {

class WorkJobFixture : public farmtest::FarmFixture {
 protected:
  void SetUp() override {
    FarmFixture::SetUp();
    mining::LootHandler::random = loot.function();
  }
  void TearDown() override {
    mining::LootHandler::random = nullptr;
    FarmFixture::TearDown();
  }

  // An NPC definition made from the attributes and children of an "npc"
  // element (id "hand").
  static rt::Ref<mining::npc::NPCInfo> npcInfo(const std::string& attrs, const std::string& inner = "") {
    return rt::make<mining::npc::NPCInfo>(
        model_test::view("<npc id='hand' " + attrs + ">" + inner + "</npc>"));
  }
  // An NPC of the definition standing on tile (tx, ty) of the area, with
  // its sprite made.
  static rt::Ref<mining::npc::NPC> npcAt(const rt::Ref<mining::npc::NPCInfo>& info,
                                         const rt::Ref<mining::world::Area>& area, int32_t tx, int32_t ty) {
    auto n = rt::make<mining::npc::NPC>(info, tx * 16.0, ty * 16.0);
    if (area) area->addObject(n);
    n->setPosition(tx * 16, ty * 16);
    n->getRenderer();
    return n;
  }
  static rt::Ref<mining::npc::NPCRenderer> sprite(const rt::Ref<mining::npc::NPC>& n) {
    return rt::as<mining::npc::NPCRenderer>(n->renderer);
  }
  template <class J>
  static rt::Ref<J> job(const rt::Ref<mining::npc::NPC>& n) {
    return rt::as<J>(n->idle);
  }
  // One idle step as the sprite asks for it (the job's handleIdle).
  template <class J>
  static bool step(const rt::Ref<mining::npc::NPC>& n) {
    return job<J>(n)->handleIdle(sprite(n));
  }
  // Puts the NPC on the last point of its job's path (none: where it
  // stands) and runs the idle step that finds it there.
  template <class J>
  static bool arrive(const rt::Ref<mining::npc::NPC>& n) {
    rt::Ref<J> j = job<J>(n);
    rt::Ref<orvex::common::Node> p = j->path;
    while (p && p->parent) p = p->parent;
    if (p) {
      n->setPosition(p->x * 16, p->y * 16);
      j->path = p;
    }
    return j->handleIdle(sprite(n));
  }
  // The tile the NPC stands on.
  static std::pair<int32_t, int32_t> tileOf(const rt::Ref<mining::npc::NPC>& n) {
    return {static_cast<int32_t>(std::floor(n->xPos / 16.0 + 0.5)),
            static_cast<int32_t>(std::floor(n->yTile / 16.0 + 0.5))};
  }
  // The last point of the job's path, or (-1, -1) without one.
  static std::pair<int32_t, int32_t> goalOf(const rt::Ref<mining::npc::DefaultNPCIdle>& j) {
    rt::Ref<orvex::common::Node> p = j->path;
    if (!p) return {-1, -1};
    while (p->parent) p = p->parent;
    return {p->x, p->y};
  }

  // An item definition registered under the id.
  static rt::Ref<mining::item::ItemInfo> addItem(const std::string& id) {
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='" + id + "'/>")));
    return mining::item::ItemInfo::_get(rt::String(id));
  }
  // A storehouse (main="true" with `main`) at pixel x, standing on row `row`.
  static rt::Ref<mining::structure::Storehouse> storehouse(const rt::Ref<mining::world::Area>& area, int32_t x,
                                                           int32_t row, bool main = true) {
    auto s = rt::cast<mining::structure::Storehouse>(
        objects_test::structureInfo(std::string("<structure id='store' type='storehouse' width='16' height='16'") +
                                    (main ? " main='true'" : "") + "/>")
            ->create(x, row * 16));
    area->addStructure(s, nullptr);
    return s;
  }
  static int32_t countIn(const rt::Ref<mining::item::Inventory>& inv, const rt::Ref<mining::item::ItemInfo>& item) {
    return inv ? inv->getItemCount(item) : -1;
  }

  // The jobs' draws and the loot tables' draws.
  structuretest::ScriptedRandom draws;
  structuretest::ScriptedRandom loot;
};

}  // namespace jobtest
