#pragma once
// The local player's controller in a small mine: the core definitions and
// the test's own items loaded, an area built from rows of characters shown
// by its area renderer (the camera), the core miner standing in it as
// `Main`'s own player, and its sprite, the `PlayerRenderer`. Items are made
// by id and equipped into their slot; `def` registers a definition from XML
// text (data folder "data/core/"). `shots` records the projectiles the area
// announces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace playercontrol {

class PlayerControlFixture : public playertest::LocalPlayerFixture, public playertest::StageKeys {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "equipment.xml", "player_items.xml", "progression.xml", "players.xml",
                          "movement_items.xml", "mining_tools.xml"})
      minetest::loadCoreDefs(loaders, f);
    ascii_area::ensureTile("empty");
    // The crack drawn over a tile being mined: 4 frames.
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='crack'/>")));
    tiles::TileAnimation::setAnimation(rt::String("crack"),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='3'/>")));
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    leave();
    LocalPlayerFixture::TearDown();
  }
  // Takes the player, its sprite and the area off the stage (a test may
  // `enter` another mine afterwards).
  void leave() {
    releaseKeys();
    shotRecorders_.clear();
    mining::Main::currentAreaRenderer = nullptr;
    if (me && me->renderer && me->renderer->get_parent()) me->renderer->get_parent()->removeChild(me->renderer);
    if (me && area) area->removeObject(me);
    me = nullptr;
    sprite = nullptr;
    app->player = nullptr;
    if (camera && camera->get_parent()) camera->get_parent()->removeChild(camera);
    camera = nullptr;
    area = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
  }

  // Registers an item definition.
  static void def(const std::string& xml) {
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  }
  static rt::Ref<mining::item::Item> item(const char* id, const char* name = nullptr) {
    rt::Ref<mining::item::ItemInfo> info = mining::item::ItemInfo::_get(rt::String(id));
    EXPECT_TRUE(info) << id;
    return rt::make<mining::item::Item>(info, 0, name ? rt::String(name) : rt::String());
  }

  // Shows the area and puts the core miner into it at cell (column, row).
  void enter(const ascii_area::AsciiArea& plan, int32_t column, int32_t row) {
    area = plan.build();
    camera = rt::make<mining::renderer::AreaRenderer>(area);
    area->renderer = camera;
    mining::Main::currentAreaRenderer = camera;
    platform::Lib::current()->addChild(camera);
    auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    ASSERT_TRUE(miner);
    me = rt::as<mining::Player>(miner->create(rt::Dynamic(column * 16), rt::Dynamic(row * 16)));
    ASSERT_TRUE(me);
    app->player = me;
    me->areas = rt::make<mining::world::Areas>();
    area->addObject(me);
    me->paused->set(rt::Dynamic(false));  // the shell unpauses a running game
    sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
    ASSERT_TRUE(sprite);
    if (!sprite->get_parent()) platform::Lib::current()->addChild(sprite);
  }
  // The projectiles the area adds from now on, in order. The list holds them
  // from inside a closure the collector cannot see, and a shot reaches its
  // area: the listener goes as the test leaves the area, which frees both.
  std::shared_ptr<std::vector<rt::Ref<mining::world::Projectile>>> shots() {
    auto added = std::make_shared<std::vector<rt::Ref<mining::world::Projectile>>>();
    shotRecorders_.emplace_back(area, rt::Atom(mining::world::Area::ADD_PROJECTILE), rt::fn([added](rt::Dynamic e) {
                                  added->push_back(
                                      e.as<orvexfl::events::ObjectEvent>()->data.as<mining::world::Projectile>());
                                  return rt::Dynamic();
                                }));
    return added;
  }
  // Equips the item into its slot (kept out of the inventory).
  rt::Ref<mining::item::Item> equip(const char* id, const char* name = nullptr) {
    rt::Ref<mining::item::Item> it = item(id, name);
    me->equipment->equip(it, rt::Dynamic(me), true, rt::String());
    return it;
  }
  // One frame of the frame hub with this delta (keys: `StageKeys`; held keys
  // are let go at the end of the test).
  void frame(double delta) { sprite->enter_frame(delta); }

  // Faces left (+1) or right (-1).
  void face(int32_t facing) { sprite->set_scaleX(sprite->get_scaleY() * facing); }
  // The front tile id of a cell ("" when empty).
  std::string front(int32_t x, int32_t y) const {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, 0);
    return t ? t->id.std() : "";
  }

  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::renderer::AreaRenderer> camera;
  rt::Ref<mining::Player> me;
  rt::Ref<mining::renderer::PlayerRenderer> sprite;

 private:
  std::vector<rt::Subscription> shotRecorders_;
};

}  // namespace playercontrol
