// Loading a game on the running application with the core data: new games,
// damaged saves, the area switch's layers and the player swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/ui/MoveTooltip.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace {

using mining::Main;
using mining::Player;
using mining::world::Area;
using orvexfl::adv::ModHandler;

class MainLoadingTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    previousTrace_ = rt::Trace::setFunction(
        [](const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); });
    lines().clear();
    start();
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    MainFixture::TearDown();
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static bool traced(const std::string& part) {
    for (const std::string& l : lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  static rt::Ref<rt::Xml> element(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

  rt::Ref<Player> newGame() {
    rt::Ref<Player> p = app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<Player>();
    EXPECT_TRUE(p);
    return p;
  }
  // The popups on the user-interface layer.
  int popups() const {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(
        app->container->get_numChildren() > 2 ? app->container->getChildAt(2) : nullptr);
    int n = 0;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (rt::as<orvexfl::ui::Popup>(layer->getChildAt(i))) ++n;
    return n;
  }
  static rt::Ref<mining::renderer::AreaRenderer> shownRenderer() {
    return rt::as<mining::renderer::AreaRenderer>(Main::currentAreaRenderer);
  }
  // Whether the player is indexed among its area's objects.
  static bool standsIn(const rt::Ref<Player>& p, const rt::Ref<Area>& a) {
    return a && p->area.lock().get() == a.get() && a->objects->contains(p.get());
  }
  // A save of the running game, the bytes cut at the end.
  rt::Ref<rt::io::Bytes> damagedSave() {
    rt::Ref<Player> p = rt::as<Player>(app->player);
    rt::Ref<rt::io::Bytes> whole = Main::makeSave(rt::Dynamic(p), nullptr, rt::as<Area>(p->area.lock()));
    std::vector<uint8_t> bytes = whole->data();
    bytes.resize(bytes.size() - 1);
    return rt::io::Bytes::ofData(bytes);
  }

  rt::TraceFn previousTrace_ = nullptr;
};

TEST_F(MainLoadingTest, ANewGameFromTheCoreDataStandsInItsArea) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  EXPECT_EQ(app->player.get(), p.get());
  ASSERT_TRUE(p->areas);
  rt::Ref<Area> area = p->areas->get(p->location);
  ASSERT_TRUE(area);
  EXPECT_TRUE(standsIn(p, area));
  EXPECT_EQ(p->__location_id, area->__id);
  ASSERT_TRUE(shownRenderer());
  EXPECT_EQ(shownRenderer()->area.get(), area.get());
  // The renderer is on the container's world layer.
  auto world = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(0));
  ASSERT_TRUE(world);
  EXPECT_TRUE(world->contains(shownRenderer()));
  EXPECT_EQ(app->game_time, Main::DEFAULT_GAME_HOUR);
  EXPECT_EQ(Main::saveTime, 0);
  EXPECT_EQ(mining::ui::MoveTooltip::shown, 1);
  EXPECT_EQ(popups(), 0);
}

TEST_F(MainLoadingTest, ANewGameTakesTheGivenOrTheFirstListedEntry) {
  struct Case {
    const char* what;
    bool given;   // the entry is handed in
    bool listed;  // the entry is the first of the new-game list
    const char* entry;
  };
  for (const Case c : {Case{"given", true, false, "custom"}, Case{"first listed", false, true, "listed"},
                       Case{"none", false, false, nullptr}}) {
    SCOPED_TRACE(c.what);
    mining::ui::MoveTooltip::shown = 0;
    rt::Ref<rt::Xml> given = element(R"(<entry id="custom" player="miner" area="valley" x="1" y="-3"/>)");
    ModHandler::entries = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
    if (c.listed) ModHandler::entries->push(element(R"(<entry id="listed" player="miner" area="valley" x="1" y="-3"/>)"));
    const rt::Dynamic result =
        app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), c.given ? rt::Dynamic(given) : rt::Dynamic());
    if (!c.entry) {
      EXPECT_TRUE(result.isNull());
      EXPECT_FALSE(app->player);
      EXPECT_EQ(mining::ui::MoveTooltip::shown, 0);
      EXPECT_EQ(popups(), 0);
      continue;
    }
    rt::Ref<Player> p = result.as<Player>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->entry.std(), c.entry);
    EXPECT_EQ(p->location.std(), "valley");
    EXPECT_EQ(p->xPos, 16);
    EXPECT_EQ(p->yTile, -48);
    EXPECT_TRUE(standsIn(p, p->areas->get(p->location)));
    EXPECT_EQ(mining::ui::MoveTooltip::shown, 1);
  }
}

TEST_F(MainLoadingTest, TheCharacterCreationsColoursAndOffsetsAreCopied) {
  auto colors = rt::make<rt::StringMap<int32_t>>();
  colors->set(rt::String("hair"), 0x123456);
  auto offsets = rt::make<orvexfl::LayerManager::Offsets>();
  auto beard = rt::make<orvexfl::TileOffset>(rt::String("beard_2"), 3);
  offsets->set(rt::String("beard"), beard);
  rt::Ref<Player> p =
      app->loadData(nullptr, rt::Dynamic(colors), rt::Dynamic(offsets), rt::Dynamic()).as<Player>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->colors->get(rt::String("hair")), 0x123456);
  EXPECT_EQ(p->offsets->get(rt::String("beard")).get(), beard.get());
}

TEST_F(MainLoadingTest, ADamagedSaveIsKeptAndGoesOnAtTheStartWhenThereIsOne) {
  for (const bool withStart : {true, false}) {
    SCOPED_TRACE(withStart ? "with start" : "without start");
    areatest::AreaFixture::defineArea(R"(<area id="start" x="-4" y="-4" width="8" height="8"/>)");
    rt::Ref<Player> first = newGame();
    ASSERT_TRUE(first);
    if (withStart) { ASSERT_TRUE(first->areas->get(rt::String("start"))); }
    rt::Ref<rt::io::Bytes> damaged = damagedSave();
    ASSERT_TRUE(Main::setSlot(rt::String("3"), damaged, false));
    Main::remove(rt::String("3.backup"));
    lines().clear();

    rt::Ref<Player> p = app->load(rt::String("3")).as<Player>();
    EXPECT_TRUE(traced("Eof"));
    EXPECT_EQ(popups(), 1);
    // The damaged bytes stay beside the slot.
    ASSERT_TRUE(orvexfl::adv::AdvApp::saves->exists(rt::String("3.backup")));
    EXPECT_EQ(orvexfl::adv::AdvApp::saves->get(rt::String("3.backup")).as<rt::io::Bytes>()->data(), damaged->data());
    if (!withStart) {
      EXPECT_FALSE(p);
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->location.std(), "start");
    EXPECT_EQ(p->xPos, 0);
    EXPECT_EQ(p->yTile, -tiles::Tile::SIZE);
    EXPECT_TRUE(standsIn(p, p->areas->get(rt::String("start"))));
    EXPECT_EQ(shownRenderer()->area->id.std(), "start");
  }
}

TEST_F(MainLoadingTest, ASlotLostWithADamagedSavesStoreStartsANewGameAndSaysSo) {
  rt::Ref<Player> first = newGame();
  ASSERT_TRUE(first);
  rt::Ref<rt::io::Bytes> whole = Main::makeSave(rt::Dynamic(first), nullptr, rt::as<Area>(first->area.lock()));
  auto slots = rt::make<rt::Anon>();
  slots->set(rt::Atom("1"), rt::Dynamic(whole));
  slots->set(rt::Atom("2"), rt::Dynamic(whole));
  std::string file = platform::SharedObject::encode(slots);
  file.resize(file.size() - 5);  // slot "2" is cut short
  const std::filesystem::path path = orvexfl::adv::AdvApp::_saves->filePath();
  ASSERT_EQ(path.parent_path().filename(), "cragmere");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  platform::SharedObject::closeAll();
  orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
  ASSERT_TRUE(Main::slotLost(rt::String("2")));

  lines().clear();
  rt::Ref<Player> p = app->load(rt::String("2")).as<Player>();
  ASSERT_TRUE(p);  // a new game
  EXPECT_TRUE(traced("The save of slot 2 was lost"));
  EXPECT_EQ(popups(), 1);
  // An empty slot starts a new game without a word; the slot that read whole plays.
  for (const char* slot : {"3", "1"}) {
    SCOPED_TRACE(slot);
    lines().clear();
    ASSERT_TRUE(app->load(rt::String(slot)).as<Player>());
    EXPECT_FALSE(traced("was lost"));
    EXPECT_EQ(popups(), 0);
  }
}

TEST_F(MainLoadingTest, AGameNamingAMissingDefinitionGoesOnAndSaysSoOnce) {
  rt::Ref<Player> first = newGame();
  ASSERT_TRUE(first);
  areatest::AreaFixture::defineArea(R"(<area id="lost" x="0" y="0" width="4" height="4"/>)");
  rt::Ref<Area> lost = first->areas->get(rt::String("lost"));
  ASSERT_TRUE(lost);
  first->location = rt::String("lost");
  lost->addObject(first);
  rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(first), nullptr, lost);
  mining::world::Generate::map->remove(rt::String("lost"));
  lines().clear();
  rt::Ref<Player> p = app->loadData(save, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<Player>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->location.std(), "lost");
  EXPECT_TRUE(traced("No Area found: lost"));
  EXPECT_EQ(popups(), 1);
  EXPECT_FALSE(Main::error);
}

TEST_F(MainLoadingTest, ASaveMadeInAVehicleThatHasMovedStandsThePlayerWhereItWas) {
  rt::Ref<Player> first = newGame();
  ASSERT_TRUE(first);
  const rt::String outer = first->location;
  std::vector<uint8_t> bytes =
      Main::makeSave(rt::Dynamic(first), nullptr, rt::as<Area>(first->area.lock()))->data();
  // The tail of a save made on foot in a live area is the remote players'
  // end mark and an empty vehicle id; a vehicle's tail names the vehicle,
  // where it stood and the area it stood in.
  ASSERT_GE(bytes.size(), 4u);
  bytes.resize(bytes.size() - 2);
  auto tail = rt::make<rt::io::BytesOutput>();
  tail->writeStr(rt::String("cart"));
  tail->writeInt32(48);
  tail->writeInt32(-32);
  tail->writeStr(outer);
  for (uint8_t b : tail->data()) bytes.push_back(b);

  rt::Ref<Player> p = app->loadData(rt::io::Bytes::ofData(bytes), rt::Dynamic(), rt::Dynamic(), rt::Dynamic())
                          .as<Player>();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->vehicle);
  EXPECT_EQ(p->location, outer);
  EXPECT_EQ(p->xPos, 48);
  EXPECT_EQ(p->yTile, -32);
  EXPECT_TRUE(standsIn(p, p->areas->get(outer)));
}

TEST_F(MainLoadingTest, AnAreaSwitchRebuildsFiveLayersAndKeepsTheSixth) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  auto sixth = rt::make<platform::display::Sprite>();
  while (app->container->get_numChildren() < 5) app->container->addChild(rt::make<platform::display::Sprite>());
  app->container->addChildAt(sixth, 5);
  std::vector<rt::Ref<platform::display::DisplayObject>> before;
  for (int32_t i = 0; i < 5; ++i) before.push_back(app->container->getChildAt(i));
  areatest::AreaFixture::defineArea(R"(<area id="hall" x="0" y="0" width="4" height="4"/>)");
  rt::Ref<Area> hall = p->areas->get(rt::String("hall"));
  ASSERT_TRUE(hall);
  p->location = rt::String("hall");
  Main::setArea(1, hall);
  ASSERT_EQ(app->container->get_numChildren(), 6);
  EXPECT_EQ(app->container->getChildAt(5).get(), sixth.get());
  EXPECT_TRUE(rt::as<lerps::LerpSpriteFL>(app->container->getChildAt(0)));
  for (int32_t i = 0; i < 5; ++i) EXPECT_NE(app->container->getChildAt(i).get(), before[i].get()) << i;
  EXPECT_TRUE(standsIn(p, hall));
  EXPECT_EQ(shownRenderer()->area.get(), hall.get());
  // Without a sixth child the switch leaves five.
  app->container->removeChildAt(5);
  Main::setArea(1, hall);
  EXPECT_EQ(app->container->get_numChildren(), 5);
}

// The display tree under `o` as text: each object's class, place, scale,
// visibility, alpha and stage membership, the tiles its graphics draw (sheet
// and values), children indented below it.
void describe(const platform::display::DisplayObject& o, int depth, std::string& out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + o.__class()->name().std() + " " +
         std::to_string(o.get_x()) + "," + std::to_string(o.get_y()) + " " + std::to_string(o.get_scaleX()) + " " +
         (o.get_visible() ? "v" : "h") + " " + std::to_string(o.get_alpha()) + (o.stageRaw() ? " s" : "");
  if (auto* sprite = dynamic_cast<const platform::display::Sprite*>(&o)) {
    for (const auto& c : const_cast<platform::display::Sprite*>(sprite)->get_graphics()->__commands()) {
      if (c.op != platform::display::Graphics::Op::DrawTiles) continue;
      out += " [" + std::to_string(reinterpret_cast<uintptr_t>(c.sheet.get()));
      for (double v : c.tiles) out += " " + std::to_string(v);
      out += "]";
    }
  }
  out += "\n";
  if (auto* c = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
    for (const auto& k : c->__children()) describe(*k, depth + 1, out);
}

// Loading the game that is shown again builds the picture a load of it shows
// after a fresh start, and the old picture leaves no listener on the stage.
// The first load finds no shown area to take drawings from; the later ones
// show the same area again, so their floors take over the chunk renderers
// of the floors shown before, drawn alike.
TEST_F(MainLoadingTest, LoadingTheShownGameAgainShowsWhatItsFirstLoadShowed) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (int i = 0; i < 10; ++i) stage->broadcastEnterFrame();
  // Items put down beside the player, two of one look.
  rt::Ref<Area> here = rt::as<Area>(p->area.lock());
  for (int32_t i = 0; i < 3; ++i)
    if (auto info = mining::world::ObjectInfo::get(rt::String(i < 2 ? "coal" : "copper_ore")))
      here->addObject(rt::as<mining::world::BaseObject>(info->create(rt::Dynamic(p->xPos + 16 * (i - 4)), rt::Dynamic(p->yTile))));
  rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), nullptr, here);
  here = nullptr;
  std::vector<std::string> pictures;
  std::vector<int32_t> stageListeners, reused, kept;
  // The item objects of each load and their sprites.
  std::vector<std::vector<rt::WeakRef<mining::world::ItemObject>>> items;
  std::vector<std::vector<const platform::display::DisplayObject*>> itemSprites;
  for (int load = 0; load < 3; ++load) {
    if (load == 0) Main::currentAreaRenderer = nullptr;  // as after a fresh start: no area shown to take from
    rt::Math::seed(94);  // the creatures' random choices (facing, animation) alike in every load
    ASSERT_TRUE(app->loadData(save, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<Player>()) << load;
    // The first frame shows the chunks around the camera.
    stage->broadcastEnterFrame();
    std::string picture;
    describe(*app->container, 0, picture);
    pictures.push_back(picture);
    stageListeners.push_back(stage->listenerCount(rt::Event::ENTER_FRAME));
    int32_t r = 0, k = 0;
    for (int32_t i = 0; i < shownRenderer()->get_numChildren(); ++i)
      if (auto f = rt::as<tiles::render::FloorRenderer>(shownRenderer()->getChildAt(i))) {
        r += f->__reused;
        k += f->__keptDrawings;
      }
    reused.push_back(r);
    kept.push_back(k);
    items.emplace_back();
    itemSprites.emplace_back();
    auto list = shownRenderer()->area->objects->objectList->items();
    for (const auto& o : list)
      if (auto i = rt::as<mining::world::ItemObject>(o)) {
        items.back().emplace_back(i);
        itemSprites.back().push_back(i->renderer.get());
        // The sprite shows this object's item, and answers to this object.
        EXPECT_EQ(i->iconUpdater ? i->iconUpdater->item.get() : nullptr, i->item().get()) << load;
        EXPECT_EQ(i->renderer->get___dispatcher().get(), static_cast<rt::EventDispatcher*>(i.get())) << load;
      }
    if (load > 0) {
      rt::collectCycles();
      // The objects shown before are gone; the new ones took their sprites.
      for (const auto& w : items[load - 1]) EXPECT_FALSE(w.lock()) << load;
      std::vector<const platform::display::DisplayObject*> a = itemSprites[load - 1], b = itemSprites[load];
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << load;
    }
  }
  ASSERT_EQ(items[0].size(), 3u);
  EXPECT_GT(pictures[0].size(), 1000u);
  EXPECT_NE(pictures[0].find(" ["), std::string::npos);  // the chunks' drawings are compared too
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_EQ(pictures[2], pictures[0]);
  EXPECT_EQ(stageListeners[1], stageListeners[0]);
  EXPECT_EQ(stageListeners[2], stageListeners[0]);
  EXPECT_EQ(reused[0], 0);
  EXPECT_GT(kept[1], 0);
  EXPECT_EQ(kept[1], reused[1]);  // nothing changed: every drawing still holds
  EXPECT_EQ(kept[2], reused[2]);
}

// The player's own light joins the darkness pass of every lit area shown,
// so it lights the player's surroundings also where the sky gives no light.
TEST_F(MainLoadingTest, ThePlayersLightJoinsTheDarknessPassOfTheShownArea) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  auto lightParent = [&]() -> platform::display::DisplayObjectContainer* {
    auto sprite = rt::as<mining::renderer::PlayerObjectRenderer>(p->renderer);
    return sprite && sprite->light ? sprite->light->get_parent().get() : nullptr;
  };
  ASSERT_TRUE(mining::renderer::DarkLight::instance);
  EXPECT_EQ(lightParent(), mining::renderer::DarkLight::instance.get());
  areatest::AreaFixture::defineArea(R"(<area id="hall" x="0" y="0" width="4" height="4"/>)");
  rt::Ref<Area> hall = p->areas->get(rt::String("hall"));
  ASSERT_TRUE(hall);
  p->location = rt::String("hall");
  Main::setArea(1, hall);
  EXPECT_EQ(lightParent(), mining::renderer::DarkLight::instance.get());
}

// Entering an area puts the camera where the player's own follow settles it:
// the follow applied again moves nothing, starts no glide, and the view stays
// put over the next frames (the player standing still).
TEST_F(MainLoadingTest, EnteringAnAreaStartsTheCameraWhereThePlayersFollowSettlesIt) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  areatest::AreaFixture::defineArea(R"(<area id="hall" x="0" y="0" width="40" height="40"/>)");
  struct Case {
    const char* name;
    bool switchArea;
  };
  for (const Case c : {Case{"a new game", false}, Case{"a switch to an area far below", true}}) {
    SCOPED_TRACE(c.name);
    if (c.switchArea) {
      rt::Ref<Area> hall = p->areas->get(rt::String("hall"));
      ASSERT_TRUE(hall);
      p->location = rt::String("hall");
      p->setPosition(20 * tiles::Tile::SIZE, 30 * tiles::Tile::SIZE, true);
      Main::setArea(1, hall);
    }
    rt::Ref<mining::renderer::AreaRenderer> camera = shownRenderer();
    auto sprite = rt::as<mining::renderer::PlayerObjectRenderer>(p->renderer);
    ASSERT_TRUE(camera && sprite);
    const double x = camera->get_x(), y = camera->get_y();
    EXPECT_FALSE(camera->tracks && camera->tracks->tracks && camera->tracks->tracks->size() > 0);
    sprite->updateScroll(false);
    EXPECT_EQ(camera->get_x(), x);
    EXPECT_EQ(camera->get_y(), y);
    EXPECT_FALSE(camera->tracks && camera->tracks->tracks && camera->tracks->tracks->size() > 0);
    // The view holds the sprite at its middle.
    EXPECT_EQ(y, std::floor(72 * mining::renderer::AreaRenderer::gameScale() - sprite->get_y() + 0.5));
  }
}

// An area holds its renderer only while the view is on the stage: a switch
// made while the game is off the stage gives the area none to keep, and the
// area left behind lets its own go.
TEST_F(MainLoadingTest, AnAreaHoldsItsRendererOnlyWhileItsViewIsOnTheStage) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  rt::Ref<Area> start = rt::as<Area>(p->area.lock());
  ASSERT_TRUE(start && start->renderer);
  areatest::AreaFixture::defineArea(R"(<area id="hall" x="0" y="0" width="4" height="4"/>)");
  rt::Ref<Area> hall = p->areas->get(rt::String("hall"));
  ASSERT_TRUE(hall);
  p->location = rt::String("hall");
  rt::Ref<platform::display::DisplayObjectContainer> stage = app->get_parent();
  ASSERT_TRUE(stage);
  stage->removeChild(app);
  EXPECT_FALSE(start->renderer);
  Main::setArea(1, hall);
  EXPECT_FALSE(hall->renderer);
  stage->addChild(app);
  EXPECT_EQ(hall->renderer.get(), shownRenderer().get());
  EXPECT_FALSE(start->renderer);
}

TEST_F(MainLoadingTest, AFailedAreaSwitchPutsTheActionFlagBack) {
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  orvexfl::TouchAdapter::__is_action_key = false;
  EXPECT_ANY_THROW(Main::setArea(1, nullptr));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(MainLoadingTest, SetPlayerSwapsThePlayerInPlace) {
  rt::Ref<Player> old = newGame();
  ASSERT_TRUE(old);
  rt::Ref<Area> area = rt::as<Area>(old->area.lock());
  rt::Ref<mining::renderer::AreaRenderer> r = shownRenderer();
  auto parent = r->get_parent();
  ASSERT_TRUE(parent);
  const int32_t index = parent->getChildIndex(r);
  auto miner = mining::world::ObjectInfo::get(rt::String("miner"));
  ASSERT_TRUE(miner);
  struct Case {
    const char* what;
    bool fails;  // a listener of the new player's arrival throws
  };
  for (const Case c : {Case{"plain", false}, Case{"failing", true}}) {
    SCOPED_TRACE(c.what);
    rt::Ref<Player> from = rt::as<Player>(app->player);
    rt::Ref<Player> to = rt::as<Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
    ASSERT_TRUE(to);
    to->areas = from->areas;
    if (c.fails)
      to->addEventListener(rt::Atom("add_to_area"), rt::nativeFunction([](rt::Args) -> rt::Dynamic {
                             rt::throwString("arrival refused");
                           }));
    orvexfl::WindowCount::window_ct = 2;
    orvexfl::TouchAdapter::__is_action_key = false;
    Main::temporary_remove = false;
    if (c.fails) {
      EXPECT_ANY_THROW(app->setPlayer(rt::Dynamic(to)));
    } else {
      app->setPlayer(rt::Dynamic(to));
      EXPECT_EQ(app->player.get(), to.get());
      EXPECT_TRUE(standsIn(to, area));
      EXPECT_FALSE(area->objects->contains(from.get()));
      EXPECT_EQ(to->location, from->location);
      EXPECT_EQ(to->__location_id, from->__location_id);
    }
    EXPECT_EQ(orvexfl::WindowCount::window_ct, 2);
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
    EXPECT_FALSE(Main::temporary_remove);
    EXPECT_EQ(r->get_parent().get(), parent.get());
    EXPECT_EQ(parent->getChildIndex(r), index);
  }
  // A player without areas is refused.
  rt::Ref<Player> homeless = rt::as<Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
  homeless->areas = nullptr;
  EXPECT_ANY_THROW(app->setPlayer(rt::Dynamic(homeless)));
}

TEST_F(MainLoadingTest, ChangePlayerMakesTheDefinitionsPlayerOrRefuses) {
  rt::Ref<Player> old = newGame();
  ASSERT_TRUE(old);
  // An unknown id: nothing changes, the miss is reported.
  Main::error = false;
  EXPECT_TRUE(app->changePlayer(rt::String("nobody")).isNull());
  EXPECT_TRUE(traced("No Object found: nobody"));
  EXPECT_TRUE(Main::error);
  EXPECT_EQ(app->player.get(), old.get());
  // A definition of another kind of object: a cast error, the player stays.
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(
      rt::make<orvexfl::XmlPath>(element(R"(<object id="rock" health="5"/>)"), rt::String(""))));
  EXPECT_ANY_THROW(app->changePlayer(rt::String("rock")));
  EXPECT_EQ(app->player.get(), old.get());
  EXPECT_TRUE(standsIn(old, rt::as<Area>(old->area.lock())));
  // A player definition: a new player in the old one's place and areas.
  rt::Ref<Player> next = app->changePlayer(rt::String("miner")).as<Player>();
  ASSERT_TRUE(next);
  EXPECT_EQ(app->player.get(), next.get());
  EXPECT_EQ(next->areas.get(), old->areas.get());
  EXPECT_EQ(next->entry, old->entry);
  EXPECT_EQ(next->xPos, old->xPos);
  EXPECT_EQ(next->yTile, old->yTile);
}

TEST_F(MainLoadingTest, LookupsNeverFailWithoutAGame) {
  EXPECT_FALSE(Main::getRemotePlayer(rt::String()));
  EXPECT_FALSE(rt::Reflect::callField(Main::getRemotePlayerNames(), rt::Atom("hasNext"), {}).toBool());
  EXPECT_FALSE(app->getPlayerPos());
  rt::Ref<Player> p = newGame();
  ASSERT_TRUE(p);
  auto pos = app->getPlayerPos();
  ASSERT_TRUE(pos);
  auto b = p->getBounds();
  EXPECT_DOUBLE_EQ(pos->x, (b->x + b->width / 2) / tiles::Tile::SIZE);
  EXPECT_DOUBLE_EQ(pos->y, (b->y + b->height / 2) / tiles::Tile::SIZE);
}

TEST_F(MainLoadingTest, APlayerPositionStillHeldKeepsItsValue) {
  auto me = rt::make<Player>(rt::EmptyTag{});
  app->player = me;
  auto place = [&](double x, double y) {
    me->xPos = static_cast<int32_t>(x * tiles::Tile::SIZE);
    me->yTile = static_cast<int32_t>(y * tiles::Tile::SIZE);
  };
  place(3, -1);
  rt::Ref<platform::geom::Point> held = app->getPlayerPos();
  ASSERT_TRUE(held);
  place(7, 2);
  rt::Ref<platform::geom::Point> next = app->getPlayerPos();
  ASSERT_TRUE(next);
  EXPECT_NE(next.get(), held.get());
  EXPECT_EQ(held->x, 3.5);
  EXPECT_EQ(held->y, -0.5);
  EXPECT_EQ(next->x, 7.5);
  EXPECT_EQ(next->y, 2.5);
  // Points no longer held: every answer is the player's position now.
  held = nullptr;
  next = nullptr;
  for (double x : {-4.0, 0.0, 12.0}) {
    place(x, x / 2);
    rt::Ref<platform::geom::Point> pos = app->getPlayerPos();
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->x, x + 0.5);
    EXPECT_EQ(pos->y, x / 2 + 0.5);
  }
}

}  // namespace
