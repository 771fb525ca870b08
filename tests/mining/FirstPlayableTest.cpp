// The first playable path, headless, on the real game classes: a mine is
// generated from its definition, the core miner stands in it as the game's
// own player with its local controller, and keys pressed through the stage's
// keyboard events make it walk up to a pillar of soil, dig into it, collect
// the ore in it and place a block of soil in front of it. The player's and the area's
// records then read back to the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::Player;
using mining::world::Area;

// Keyboard codes of the default bindings.
constexpr int32_t KEY_RIGHT = 39;

class FirstPlayableTest : public playercontrol::PlayerControlFixture {
 protected:
  void TearDown() override {
    for (int32_t code : held) keyUp(code);
    PlayerControlFixture::TearDown();
  }
  void keyDown(int32_t code) {
    held.push_back(code);
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_DOWN, true, false, 0, code));
  }
  void keyUp(int32_t code) {
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  // Frames of the controller until `done` holds (false after `limit`).
  template <typename F>
  bool framesUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      platform::Lib::advanceTime(16);
      sprite->enter_frame(1.0);
    }
    return done();
  }
  // The first row of column x holding a front tile (-1 when none).
  int32_t surface(int32_t x) const {
    for (int32_t y = 0; y < 8; ++y)
      if (!front(x, y).empty()) return y;
    return -1;
  }
  static std::vector<uint8_t> record(const rt::Ref<Player>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    p->write(out);
    return out->data();
  }
  static std::vector<uint8_t> record(const rt::Ref<Area>& a) {
    auto out = rt::make<rt::io::BytesOutput>();
    a->write(out);
    return out->data();
  }

  static void sortSeen(const rt::Ref<Player>& p) {
    std::vector<rt::String> ids = p->seen_items->keys();
    std::sort(ids.begin(), ids.end(), [](const rt::String& a, const rt::String& b) { return a.std() < b.std(); });
    p->seen_items = rt::make<rt::StringMap<bool>>();
    for (const rt::String& id : ids) p->seen_items->set(id, true);
  }
  // Where two records part, for failure messages.
  static std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", apart at " +
                      std::to_string(i) + ":";
    for (size_t k = i; k < i + 12 && k < a.size(); ++k) out += " " + std::to_string(a[k]);
    out += " |";
    for (size_t k = i; k < i + 12 && k < b.size(); ++k) out += " " + std::to_string(b[k]);
    return out;
  }

  std::vector<int32_t> held;
};

TEST_F(FirstPlayableTest, WalkDigCollectPlaceAndReadBack) {
  // The mine: 12 x 8 cells, soil from row 4 down, a pillar of soil two cells
  // high standing on it at column 6, copper ore in its foot.
  ascii_area::ensureTile("copper");
  areatest::AreaFixture::defineArea(
      R"(<area id="first_mine" x="0" y="0" width="12" height="8"><tiles id="dirt" top="4"/>)"
      R"(<setTile x="6" y="3" tile="dirt"/><setTile x="6" y="2" tile="dirt"/>)"
      R"(<tile x="6" y="3" w="1" h="1" layer="ore" tile="copper"/></area>)");
  area = mining::world::Generate::create(rt::String("first_mine"), rt::Dynamic(), nullptr);
  ASSERT_TRUE(area);
  ASSERT_EQ(surface(2), 4);
  ASSERT_EQ(front(6, 3), "dirt");
  ASSERT_EQ(area->getTileString(6, 3, Area::ORE_LAYER), rt::String("copper"));
  const rt::Ref<mining::item::ItemInfo> dirt = mining::item::ItemInfo::_get(rt::String("dirt"));
  const rt::Ref<mining::item::ItemInfo> copper = mining::item::ItemInfo::_get(rt::String("copper"));
  ASSERT_TRUE(dirt);
  ASSERT_TRUE(copper);

  camera = rt::make<mining::renderer::AreaRenderer>(area);
  area->renderer = camera;
  mining::Main::currentAreaRenderer = camera;
  platform::Lib::current()->addChild(camera);
  auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  ASSERT_TRUE(miner);
  me = rt::as<Player>(miner->create(rt::Dynamic(2 * 16), rt::Dynamic(3 * 16)));
  ASSERT_TRUE(me);
  app->player = me;
  me->areas = rt::make<mining::world::Areas>();
  me->paused->set(rt::Dynamic(false));
  area->addObject(me);
  sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
  ASSERT_TRUE(sprite);
  equip("tunnel_pick");
  me->inventory->addItems(dirt, 1);  // a block to place

  // Walk right up to the pillar, then dig into it and collect its ore.
  keyDown(KEY_RIGHT);
  ASSERT_TRUE(framesUntil([&] { return me->xPos >= 5 * 16; })) << "x " << me->xPos;
  EXPECT_EQ(me->yTile, 3 * 16);
  ASSERT_TRUE(framesUntil([&] { return front(6, 3).empty(); })) << "the pillar's foot is dug";
  keyUp(KEY_RIGHT);
  framesUntil([&] { return me->xPos % 16 == 0; }, 120);
  EXPECT_EQ(me->inventory->getItemCount(copper), 1);

  // Place a block in front of the player.
  const int32_t column = rt::floatToInt(std::floor(me->xPos / 16.0 + 0.5));
  const int32_t row = rt::floatToInt(std::floor(me->yTile / 16.0 + 0.5));
  const int32_t ahead = column + (sprite->get_scaleX() > 0 ? -1 : 1);
  const int32_t held = me->inventory->getItemCount(dirt);
  ASSERT_TRUE(front(ahead, row).empty());
  ASSERT_TRUE(mining::item::Use::placeAhead(rt::Dynamic(me), dirt));
  EXPECT_EQ(front(ahead, row), "dirt");
  EXPECT_EQ(me->inventory->getItemCount(dirt), held - 1);

  // The player's and the area's records read back to the same state. A
  // record read marks what the player holds as seen (the pickaxe was
  // equipped without being picked up): seen ids compare as a set.
  me->seen_items->set(rt::String("tunnel_pick"), true);
  sortSeen(me);
  const std::vector<uint8_t> playerBytes = record(me);
  auto again = rt::as<Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
  again->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(playerBytes)), mining::Main::SAVE_VERSION);
  sortSeen(again);
  EXPECT_EQ(record(again), playerBytes) << difference(record(again), playerBytes);
  EXPECT_EQ(again->inventory->getItemCount(dirt), held - 1);
  const std::vector<uint8_t> areaBytes = record(area);
  rt::Ref<Area> reread = Area::readArea(rt::String("first_mine"),
                                        rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(areaBytes)),
                                        mining::Main::SAVE_VERSION, nullptr);
  ASSERT_TRUE(reread);
  EXPECT_EQ(record(reread), areaBytes);
  EXPECT_EQ(reread->getTileString(ahead, row, Area::BASE_LAYER), rt::String("dirt"));
  EXPECT_TRUE(reread->getTileString(6, 3, Area::BASE_LAYER).isNull() || ahead == 6);
}

}  // namespace
