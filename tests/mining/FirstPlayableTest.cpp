// The first playable path, headless, on the real game classes: a mine is
// generated from its definition, the core miner stands in it as the game's
// own player with its local controller, and keys pressed through the stage's
// keyboard events make it walk up to a pillar of soil, dig into it, collect
// the ore in it and put a block of soil down at its feet. The player's and the area's
// records then read back to the same state. Under Xvfb the final scene (the area with
// the dug cell and the placed block, the player's layered sprite, the sky and
// the darkness pass) is compared with the picture golden/first_mine.png
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "mining/support/CoreArt.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/File.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/XmlIterator.hpp"
#include "runtime/io/Bytes.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/support/LootSteps.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::Player;
using mining::world::Area;

class FirstPlayableTest : public playercontrol::PlayerControlFixture {
 protected:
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

  // The first playable path in a small generated mine: walk right up to a
  // pillar of soil, dig out its foot and collect the ore in it, put a block
  // of soil down at the player's feet. `onScreen`, when set, shows the area
  // renderer (the camera) instead of putting it on the stage's root;
  // `turnBack` turns the player round before placing; `fixedLooks` gives
  // the player the same looks every run.
  void playFirstMine() {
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
    if (onScreen) onScreen();
    else platform::Lib::current()->addChild(camera);
    auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    ASSERT_TRUE(miner);
    me = rt::as<Player>(miner->create(rt::Dynamic(2 * 16), rt::Dynamic(3 * 16)));
    ASSERT_TRUE(me);
    if (fixedLooks) {
      // The looks a new player draws are seeded by the clock: a picture
      // needs the same ones every run.
      rt::Ref<rt::Anon> looks = Player::getDefaults(miner, orvex::common::Random::fromSeed(1));
      me->colors = looks->get(rt::Atom("colors")).as<rt::StringMap<int32_t>>();
      me->offsets = looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();
    }
    app->player = me;
    me->areas = rt::make<mining::world::Areas>();
    me->paused->set(rt::Dynamic(false));
    area->addObject(me);
    sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
    ASSERT_TRUE(sprite);
    equip("tunnel_pick");
    me->inventory->addItems(dirt, 1);  // a block to place

    // Walk right up to the pillar, then dig into it and collect its ore.
    mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    keyDown(KEY_RIGHT);
    ASSERT_TRUE(framesUntil([&] { return me->xPos >= 5 * 16; })) << "x " << me->xPos;
    EXPECT_EQ(me->yTile, 3 * 16);
    ASSERT_TRUE(framesUntil([&] { return front(6, 3).empty(); })) << "the pillar's foot is dug";
    keyUp(KEY_RIGHT);
    framesUntil([&] { return me->xPos % 16 == 0; }, 120);
    // The ore hops out of the tile; its hop runs to the end here (the
    // controller's frames do not step the frame hub).
    loot_test::settleRecorded();
    mining::renderer::CollectLoot::collects = nullptr;
    EXPECT_EQ(me->inventory->getItemCount(copper), 1);

    // Turn back when asked (a short press of the other key): the player
    // faces the way it came, and the dug cell stays open.
    if (turnBack) {
      keyDown(KEY_LEFT);
      ASSERT_TRUE(framesUntil([&] { return sprite->get_scaleX() > 0; }, 120)) << "the player turns left";
      keyUp(KEY_LEFT);
      held.pop_back();
      framesUntil([&] { return me->xPos % 16 == 0; }, 120);
    }

    // Put the block of soil down as the hotkey does: the item's first
    // action, "place", which sets its item object at the player's feet.
    const int32_t column = rt::floatToInt(std::floor(me->xPos / 16.0 + 0.5));
    const int32_t row = rt::floatToInt(std::floor(me->yTile / 16.0 + 0.5));
    const int32_t held = me->inventory->getItemCount(dirt);
    heldBefore = held;
    placed = {column, row};
    ASSERT_FALSE(soilAt(area, column, row));
    rt::Ref<mining::item::Use> put = dirt->getFirstAction(me, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
    ASSERT_TRUE(put);
    EXPECT_EQ(put->action->id, rt::String("place"));
    put->use();
    EXPECT_TRUE(soilAt(area, column, row));
    EXPECT_EQ(me->inventory->getItemCount(dirt), held - 1);
  }

  // Whether a placed block of soil (its item object) stands on the cell.
  static bool soilAt(const rt::Ref<Area>& in, int32_t x, int32_t y) {
    auto soil = in->getObjectsById(rt::String("dirt"));
    for (int32_t i = 0; soil && i < soil->length(); ++i)
      if (rt::as<mining::world::ItemObject>(soil->get(i)) && soil->get(i)->xPos == x * 16 &&
          soil->get(i)->yTile == y * 16)
        return true;
    return false;
  }

  std::function<void()> onScreen;
  bool turnBack = false;
  bool fixedLooks = false;
  // The cell the block was placed on and how many blocks the player held before.
  std::pair<int32_t, int32_t> placed{-1, -1};
  int32_t heldBefore = 0;
};

TEST_F(FirstPlayableTest, WalkDigCollectPlaceAndReadBack) {
  playFirstMine();
  if (HasFatalFailure()) return;
  const rt::Ref<mining::item::ItemInfo> dirt = mining::item::ItemInfo::_get(rt::String("dirt"));
  auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  const int32_t column = placed.first, row = placed.second, held = heldBefore;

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
  EXPECT_TRUE(soilAt(reread, column, row));
  EXPECT_TRUE(reread->getTileString(6, 3, Area::BASE_LAYER).isNull());
}

using rendertest::Screen;

class FirstPlayableSceneTest : public FirstPlayableTest {
 protected:
  // The game's screen in logical pixels.
  static constexpr int SCREEN_W = 256, SCREEN_H = 144;

  void SetUp() override {
    FirstPlayableTest::SetUp();
    Screen::SetUpTestSuite();
    screen.SetUp();
    if (IsSkipped()) return;
    loadArt();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      mining::renderer::DarkLight::instance = nullptr;
      mining::renderer::Parallax::instance = nullptr;
      if (appRoot && appRoot->get_parent()) appRoot->get_parent()->removeChild(appRoot);
      appRoot = nullptr;
      platform::render::BlendModeManager::ALPHA_VALUE = 1;
    }
    FirstPlayableTest::TearDown();
    screen.TearDown();
  }

  // The core art as the game's start loads it: the block tiles on their
  // sheet, the player's sheet with its tiles, animations and baked layers.
  static void loadArt() {
    playertest::loadCoreArt("core_tiles.png", 16, 16, "tiles.xml");
    playertest::loadCoreArt("player_tiles.png", 16, 24, "player_tiles.xml");
  }

  // The area on screen as the game shell shows it: the root framebuffer
  // sprite of the game's screen size with a plain blue sky and the area
  // renderer in layer 0, the darkness pass in layer 1. The camera keeps the player at the middle of the game's screen,
  // (128, 72), which lies outside the small test window: the root is moved so
  // that the window shows that middle (at the origin it would show only the
  // empty cells above the player, on black where no sky is drawn).
  void showScene() {
    platform::render::BlendModeManager::ALPHA_VALUE = GL_ZERO;
    appRoot = rt::make<orvexfl::FramebufferSprite>(SCREEN_W, SCREEN_H, 1);
    appRoot->set_x(-(SCREEN_W - Screen::W) / 2);
    appRoot->set_y(-(SCREEN_H - Screen::H) / 2);
    platform::Lib::current()->addChild(appRoot);
    mining::renderer::Parallax::loadParallax(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<parallax id='day'><layer name='day'><rect color='4080c0' width='256' "
                                         "height='144'/></layer></parallax>")),
        rt::String("")));
    sky = mining::renderer::Parallax::create(nullptr, camera, rt::String("day"));
    ASSERT_TRUE(sky);
    appRoot->addDisplay(sky, 0);
    appRoot->addDisplay(camera, 0);
    rt::Ref<mining::renderer::DarkLight> pass = mining::renderer::DarkLight::create(camera, appRoot);
    appRoot->addDisplay(pass, 1);
    camera->light = pass;
  }

  rt::Ref<platform::display::BitmapData> shoot() {
    screen.renderer->render(*platform::Lib::stage());
    return screen.renderer->readPixels();
  }

  Screen screen;
  rt::Ref<orvexfl::FramebufferSprite> appRoot;
  rt::Ref<mining::renderer::Parallax> sky;
};

TEST_F(FirstPlayableSceneTest, TheFinalSceneMatchesItsPicture) {
  onScreen = [this] { showScene(); };
  turnBack = true;
  fixedLooks = true;
  playFirstMine();
  if (HasFatalFailure()) return;
  // The dug cell stays open, the block stands at the player's feet.
  EXPECT_TRUE(front(6, 3).empty());
  EXPECT_EQ(placed, (std::pair<int32_t, int32_t>{5, 3}));
  mining::renderer::Parallax::setTime(12);
  sky->setAmbient(0.6, 0.6, 0.7);
  for (int i = 0; i < 3; ++i) {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  rt::Ref<platform::display::BitmapData> shot = shoot();
  testsupport::compareWithGolden(shot, "tests/mining/golden/first_mine.png");
}

}  // namespace
