// Placed world objects and shots over the core data, in one area with the
// game's own player: a sign, a storage chest and a minecart on rails put
// down with the item action "place", a camp brazier burning on the area's
// tick, a snare catching a vole that walks into it, an oak felled and
// growing again, a workbench kit's blueprint becoming its workbench, and a
// slingshot pebble killing a vole whose pelt is left where it fell. After
// each flow the area's record is read into a fresh area and must hold the
// same objects (kinds, positions, labels, fuel, held items, inventories),
// and writing that area again gives the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/LootHandler.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/CaptureEnemy.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ILabelled.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Minecart.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "mining/world/Tree.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/pack/Boundable.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using enemytest::ScriptedEnemy;
using mining::world::Area;
using mining::world::ObjectInfo;

// The vole of the core data as this test scripts it. The enemy of this
// build has neither an attack power nor a sprite of its own (the enemy core
// brings them), so shots would pass it: blows land on this one with their
// attack, and it shows as a plain keyframe sprite.
class Vole : public ScriptedEnemy {
 public:
  Vole(rt::Ref<ObjectInfo> info, double x, double y) : ScriptedEnemy(std::move(info), x, y) {}
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return attack.toInt();
  }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

// Counts the events of one type an object dispatches, with their payloads.
// It must outlive the objects it listens to.
struct Heard {
  std::vector<rt::Dynamic> data;
  template <class T>
  void on(const rt::Ref<T>& target, const rt::Atom& type) {
    target->addEventListener(type, rt::nativeFunction([this](rt::Args a) {
                               rt::Ref<rt::Event> e = a[0].as<rt::Event>();
                               if (auto ie = rt::as<orvexfl::events::IntEvent>(e))
                                 data.push_back(rt::Dynamic(ie->value));
                               else
                                 data.push_back(rt::Dynamic());
                               return rt::Dynamic();
                             }));
  }
};

class PlacedObjectsEndToEndTest : public placementtest::BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    mining::structure::Structure::resetIds();
    model_test::traces().clear();
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
    // The game's start has loaded the core mod: its definitions, texts and tiles.
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
    mining::renderer::TreeRenderer::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    // One scripted source for every draw: loot tables and harvest counts.
    mining::world::BushInfo::random = random.function();
    mining::LootHandler::random = mining::world::BushInfo::random;
    mining::enemy::Enemy::random = mining::world::BushInfo::random;
    homestead();
  }
  void TearDown() override {
    mining::enemy::Enemy::random = nullptr;
    mining::LootHandler::random = nullptr;
    mining::world::BushInfo::random = nullptr;
    mining::renderer::CollectLoot::collects = nullptr;
    mining::renderer::TreeRenderer::kills = nullptr;
    mining::ui::TextInput::opened = nullptr;
    rt::Trace::setFunction(previousTrace_);
    BuildingFixture::TearDown();
  }

  // The homestead: 32 columns of open air over a ground row (row 3); the
  // things stand on row 2, each flow on its own columns: the sign 2, the
  // chest 4, the brazier 6, the cart on the rails ('r', the core "rail" ore)
  // of columns 8 to 11, the snare 13, the oak 16, the workbench by column
  // 20, the shot from column 25.
  void homestead() {
    const std::string air(32, ' '), ground(32, '#');
    std::string railRow = air;
    for (int c = 8; c <= 11; ++c) railRow[c] = 'r';
    auto a = picture({air, air, railRow, ground}).named("homestead");
    a.with('r', {nullptr, nullptr, 0, "rail"});
    enter(a);
    areatest::AreaFixture::giveView(area);
    player->setPosition(0, 32, true);
  }

  // The player stands on column `column` of row 2 and puts the item down
  // with its "place" action (the object goes down on the player's cell).
  void placeAt(const char* id, int32_t column, int32_t value = 0) {
    player->setPosition(column * 16, 32, true);
    rt::Ref<mining::item::ItemInfo> item = known(id);
    ASSERT_TRUE(item) << id;
    // The item's own "place" element (its category may add a bare one before it).
    rt::Ref<orvexfl::IXml> action;
    for (size_t i = 0; item->actions && i < item->actions->size(); ++i)
      if (item->actionAt(i)->id == rt::String("place") && item->actionAt(i)->xml) action = item->actionAt(i)->xml;
    ASSERT_TRUE(action) << id;
    mining::item::Action::doPlace(player, item, value, rt::String(), rt::Dynamic(), rt::Dynamic(), action);
  }
  template <class T>
  rt::Ref<T> placedAt(int32_t column) {
    for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items())
      if (auto o = rt::as<T>(b))
        if (o->xPos == column * 16 && o->yTile == 32) return o;
    return nullptr;
  }
  void tick(double units) { area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }

  // What a reload must keep of each saved object, in area order, and of
  // each structure.
  static std::string stacks(const rt::Ref<mining::item::Inventory>& inv) {
    std::string d;
    for (auto it = inv->getItems(); it->hasNext();) {
      auto s = it->next();
      d += " " + s->item->id.std() + "x" + std::to_string(s->count);
    }
    return d;
  }
  static std::vector<std::string> describe(const rt::Ref<Area>& a) {
    std::vector<std::string> out;
    for (const rt::Ref<orvex::pack::Boundable>& b : a->objects->objectList->items()) {
      auto o = rt::as<mining::world::Object>(b);
      if (!o || !o->canSave() || o->infoId().isNull() || rt::as<mining::Player>(o)) continue;
      std::string d = o->infoId().std() + " " + o->__class()->shortName().std() + " @" +
                      std::to_string(static_cast<int64_t>(o->xPos)) + "," +
                      std::to_string(static_cast<int64_t>(o->yTile)) + " health " + std::to_string(o->health);
      if (auto* l = mining::world::ILabelled::of(o)) {
        const rt::String label = l->getLabel();
        d += " label " + (label.isNull() ? std::string("none") : "'" + label.std() + "'");
      }
      if (auto f = rt::as<mining::world::FuelableObject>(o))
        d += " fuel " + std::to_string(f->getFuel()) + (f->on ? " on" : " off");
      if (auto s = rt::as<mining::world::StorehouseObject>(o)) d += " holds" + stacks(s->inventory);
      if (auto t = rt::as<mining::world::TrapObject>(o)) {
        d += t->sprung ? " sprung" : " armed";
        if (t->held) d += " held " + t->held->item->id.std() + "x" + std::to_string(t->held->count);
      }
      if (auto p = rt::as<mining::world::Bush>(o)) d += " growth " + std::to_string(p->growth);
      if (auto bp = rt::as<mining::world::BlueprintObject>(o))
        d += " of " + (bp->blueprint ? bp->blueprint->id.std() : std::string("none")) + " until " +
             std::to_string(bp->buildTime);
      out.push_back(d);
    }
    for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items())
      if (auto s = rt::as<mining::structure::Structure>(b))
        out.push_back("structure " + s->infoId().std() + " @" + std::to_string(s->xPos) + "," +
                      std::to_string(s->yPos));
    return out;
  }
  // Writes the area, reads the record into a fresh area and checks that it
  // holds the same things and writes the same bytes; answers that area.
  rt::Ref<Area> expectReloadsUnchanged(size_t expectedEntries) {
    const std::vector<std::string> before = describe(area);
    EXPECT_EQ(before.size(), expectedEntries);
    model_test::traces().clear();
    auto out = rt::make<rt::io::BytesOutput>();
    area->write(out);
    const std::vector<uint8_t> first = model_test::bytesOf(out);
    rt::Ref<Area> back = Area::readArea(rt::String("homestead"),
                                        rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)),
                                        Area::RECORD_VERSION, nullptr);
    EXPECT_TRUE(back);
    if (!back) return nullptr;
    EXPECT_EQ(describe(back), before);
    auto again = rt::make<rt::io::BytesOutput>();
    back->write(again);
    EXPECT_EQ(model_test::bytesOf(again), first);
    // Nothing was skipped or complained about on the way.
    for (const std::string& l : model_test::traces()) ADD_FAILURE() << "logged: " << l;
    return back;
  }

  // A vole of the core definition whose rolls and kills this test scripts.
  rt::Ref<Vole> vole(int32_t column) {
    auto info = rt::as<mining::enemy::EnemyInfo>(ObjectInfo::get(rt::String("vole")));
    EXPECT_TRUE(info);
    auto e = rt::make<Vole>(rt::Ref<ObjectInfo>(info), column * 16.0, 32.0);
    area->addObject(e);
    return e;
  }
  bool inArea(const rt::Ref<mining::world::Object>& o) const { return o && o->getArea() == area; }

  // ---- the flows, each on its own columns ----

  // The sign asks for its text and goes down once it is confirmed; the chest
  // is named and filled from the player's coal; the cart goes down on the
  // first rail cell and walking into it from the left pushes it along until
  // it rests on the last one.
  void signChestAndCart() {
    ASSERT_TRUE(ObjectInfo::exists(rt::String("storage_chest"))) << "the storage objects are not in the core data";
    give("wooden_sign", 1);
    placeAt("wooden_sign", 2);
    ASSERT_EQ(mining::ui::TextInput::opened->length(), 1);
    EXPECT_FALSE(placedAt<mining::world::SignObject>(2));
    mining::ui::TextInput::opened->get(0)->confirm(rt::String("Copper\\ndown here"));
    sign = placedAt<mining::world::SignObject>(2);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->getLabel().std(), "Copper\\ndown here");
    EXPECT_EQ(heldAll("wooden_sign"), 0);

    give("storage_chest", 1);
    placeAt("storage_chest", 4);
    chest = placedAt<mining::world::StorehouseObject>(4);
    ASSERT_TRUE(chest);
    EXPECT_FALSE(rt::as<mining::world::Minecart>(chest));
    EXPECT_EQ(heldAll("storage_chest"), 0);
    labels.on(chest, mining::world::Object::CHANGE_LABEL);
    chest->setLabel(rt::String("Coal"));
    chest->setLabel(rt::String("Coal"));  // the same text again announces nothing
    EXPECT_EQ(labels.data.size(), 1u);
    give("coal", 7);
    player->inventory->addItems(known("coal"), -5);
    chest->inventory->addItems(known("coal"), 5);
    EXPECT_EQ(chest->inventory->getItemCount(known("coal")), 5);

    give("minecart", 1);
    placeAt("minecart", 8);
    cart = placedAt<mining::world::Minecart>(8);
    ASSERT_TRUE(cart);
    cart->setLabel(rt::String("Ore cart"));
    cart->inventory->addItems(known("coal"), 2);
    const int32_t half = static_cast<int32_t>(player->getBounds()->width / 2);
    for (int i = 0; i < 20 && cart->xPos < 11 * 16; ++i) {
      player->setPosition(cart->xPos + 12 - 2 - half, 32);
      cart->onPlayerMove(rt::Dynamic(player), rt::Dynamic(2), rt::Dynamic(0), rt::Dynamic(1));
    }
    EXPECT_EQ(cart->xPos, 11 * 16);
    EXPECT_EQ(cart->yTile, 32);
    player->setPosition(cart->xPos + 12 - 2 - half, 32);
    cart->onPlayerMove(rt::Dynamic(player), rt::Dynamic(2), rt::Dynamic(0), rt::Dynamic(1));
    EXPECT_EQ(cart->xPos, 11 * 16) << "no rail beyond column 11";
  }

  // A brazier that has used 20 of its 120 durability goes down with 100
  // fuel, burns on the area's tick and takes coal.
  void brazierBurns() {
    give("camp_brazier", 1, 20);
    placeAt("camp_brazier", 6, 20);
    brazier = placedAt<mining::world::FuelableObject>(6);
    ASSERT_TRUE(brazier);
    EXPECT_EQ(heldAll("camp_brazier"), 0);
    EXPECT_EQ(brazier->getMaxFuel(), 120);
    EXPECT_EQ(brazier->getFuel(), 100);
    EXPECT_TRUE(brazier->isPowered());
    fuel.on(brazier, rt::Atom("update_fuel"));
    // One unit each time its 60-unit countdown drops below 0: ticks of 10
    // burn at 70, 130, 190, 250 and 310 units.
    for (int i = 0; i < 30; ++i) tick(10);
    EXPECT_EQ(brazier->getFuel(), 96);
    tick(10);
    EXPECT_EQ(brazier->getFuel(), 95);
    ASSERT_EQ(fuel.data.size(), 5u);
    for (const rt::Dynamic& d : fuel.data) EXPECT_EQ(d.toInt(), -1);
    // Coal thrown in: 40 for each lump, never past the capacity.
    brazier->addFuel(40);
    EXPECT_EQ(brazier->getFuel(), 120);
    EXPECT_EQ(fuel.data.back().toInt(), 25);
    tick(60);
    EXPECT_EQ(brazier->getFuel(), 119);
  }

  // A snare goes down; a vole standing beside it walks into it and, after
  // seven rounds inside, is caught.
  void snareCatches() {
    give("snare_trap", 1);
    placeAt("snare_trap", 13);
    snare = placedAt<mining::world::TrapObject>(13);
    ASSERT_TRUE(snare);
    snare->renderer = snare->createRenderer();
    auto v = vole(14);
    frame();  // the placed trap's first look: nothing stands on it
    EXPECT_FALSE(snare->sprung);
    v->rolls = {7};
    v->setPosition(13 * 16, 32);
    EXPECT_TRUE(snare->sprung);
    ASSERT_EQ(v->catches.size(), 1u);
    EXPECT_EQ(v->catches[0].capture, 1);
    EXPECT_FALSE(inArea(v));
    rt::Ref<mining::world::CaptureEnemy> inside = snare->enemy;
    ASSERT_TRUE(inside);
    // The spring, then the vole's walks inside the snare, played out.
    auto anim = [&] {
      return rt::as<tiles::render::PlayAnimation>(snare->renderer->getChildAt(snare->renderer->get_numChildren() - 1));
    };
    for (int i = 0; i < 4 && anim(); ++i) {
      anim()->advanceFrame(1000);
      anim()->advanceFrame(1);
    }
    for (int i = 0; i < 12 && inside->inner && inside->inner->onComplete; ++i) {
      inside->inner->advanceFrame(1000);
      inside->inner->advanceFrame(1);
    }
    EXPECT_FALSE(snare->enemy);
    ASSERT_TRUE(snare->held);
    EXPECT_EQ(snare->held->item->id.std(), "caged_vole");
    EXPECT_EQ(snare->held->count, 1);
    EXPECT_TRUE(player->getFlag(rt::String("capture.vole")));
    EXPECT_TRUE(inArea(snare));
  }

  // The oak stands grown where world generation would put it; the player
  // fells it and it grows again from the stump.
  void oakFelled() {
    oak = rt::as<mining::world::Tree>(ObjectInfo::get(rt::String("oak"))->create(rt::Dynamic(16 * 16), rt::Dynamic(32)));
    ASSERT_TRUE(oak);
    area->addObject(oak);
    EXPECT_TRUE(oak->isGrown());
    int cuts = 0;
    auto cut = rt::fn([&cuts](rt::Dynamic) {
      ++cuts;
      return rt::Dynamic();
    });
    area->addEventListener(mining::world::Tree::TREE_CUT, cut);
    const int32_t kills = player->state->getKillCount(rt::String("oak"));
    oak->loseHealth(1000, mining::world::Object::IGNORE_ARMOR, rt::Dynamic(player));
    area->removeEventListener(mining::world::Tree::TREE_CUT, cut);
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(player->state->getKillCount(rt::String("oak")), kills + 1);
    EXPECT_TRUE(inArea(oak)) << "the stump stays";
    EXPECT_EQ(oak->growth, 0);
    EXPECT_FALSE(oak->isCollect());
    for (int i = 0; i < 50; ++i) tick(10);
    EXPECT_GT(oak->growth, 0);
    EXPECT_FALSE(oak->isGrown());
  }

  // The workbench kit's prompt takes the planks, the cursor puts the
  // blueprint down and the player starts it; a hundred units on it is still
  // a blueprint.
  void benchStarted() {
    give("workbench_kit", 1);
    give("plank", 4);
    give("iron_square", 1);
    player->setPosition(20 * 16, 32, true);
    auto kit = known("workbench_kit");
    kit->getAction()->use(player, kit, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
    ASSERT_EQ(prompts().size(), 1u);
    ASSERT_TRUE(prompts()[0]->accept());
    EXPECT_EQ(heldAll("plank"), 0);
    EXPECT_EQ(heldAll("iron_square"), 1);
    auto c = cursor();
    ASSERT_TRUE(c);
    c->modal->onEmptySelect();
    ASSERT_EQ(blueprints().size(), 1u);
    print = blueprints()[0];
    ASSERT_TRUE(print->structure);
    EXPECT_EQ(print->structure->id.std(), "workbench");
    print->startBuild(player);
    tick(100);
    EXPECT_FALSE(area->getStructureById(rt::String("workbench")));
  }
  // The area's ticks finish it: the blueprint leaves and the workbench stands there.
  void benchBuilt() {
    ASSERT_TRUE(print);
    for (int i = 0; i < 200 && inArea(print); ++i) tick(10);
    EXPECT_FALSE(inArea(print));
    auto bench = area->getStructureById(rt::String("workbench"));
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->xPos, static_cast<int32_t>(print->xPos));
  }

  // A slingshot pebble as the player's fire makes it (the item's attack and
  // its range in tiles, flying right from the player) kills a vole four
  // cells away; the vole's pelt is left as a placed item where it fell.
  void shotKillsVole() {
    auto sling = known("slingshot");
    ASSERT_TRUE(sling && sling->getProjectile());
    auto v = vole(29);
    v->health = 3;
    player->setPosition(25 * 16, 32, true);
    auto shot = rt::make<mining::world::Projectile>(player, sling->getProjectile(), 3, 0, 0, 7 * 16.0, nullptr, 1, 0,
                                                    1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
    shot->xPos = 25 * 16;
    shot->yPos = 32;
    shot->__is_action_key = true;
    area->addProjectile(shot);
    // Its flight sprite, off the stage (the area's view is not shown), stepped frame by frame.
    auto layer = rt::make<platform::display::Sprite>();
    auto flight = rt::make<mining::world::ProjectileRenderer>(shot, rt::Ref<rt::Object>(area));
    layer->addChild(flight);
    for (int i = 0; i < 200 && shot->getArea() && !flight->stopped; ++i) flight->advanceFrame(1);
    EXPECT_FALSE(shot->getArea());
    EXPECT_FALSE(inArea(v));
    EXPECT_LE(v->health, 0);
    ASSERT_FALSE(v->lootCalls.empty());
    EXPECT_TRUE(v->lootCalls.back().flag) << "the loot of a kill";
    ASSERT_FALSE(v->defeats.empty());
    EXPECT_EQ(v->defeats.back().object(), static_cast<rt::Object*>(player.get()));
    // The vole's centre (29 * 16 + 8) rounded to a cell edge (30 * 16), half
    // a cell back and a pixel on.
    auto pelts = area->getObjectsById(rt::String("vole_pelt"));
    ASSERT_EQ(pelts->length(), 1);
    EXPECT_EQ(pelts->get(0)->xPos, 30 * 16 - 8 + 1);
    EXPECT_EQ(pelts->get(0)->yTile, 32);
    EXPECT_TRUE(rt::as<mining::world::ItemObject>(pelts->get(0)));
  }

  // What the chest and the brazier announced (declared first: they outlive
  // the objects that call them).
  Heard labels, fuel;
  rt::Ref<mining::world::SignObject> sign;
  rt::Ref<mining::world::StorehouseObject> chest;
  rt::Ref<mining::world::Minecart> cart;
  rt::Ref<mining::world::FuelableObject> brazier;
  rt::Ref<mining::world::TrapObject> snare;
  rt::Ref<mining::world::Tree> oak;
  rt::Ref<mining::world::BlueprintObject> print;

  structuretest::ScriptedRandom random;
  rt::TraceFn previousTrace_ = nullptr;
};


TEST_F(PlacedObjectsEndToEndTest, ASignAChestAndACartArePutDownNamedFilledPushedAndReloaded) {
  signChestAndCart();
  ASSERT_FALSE(HasFatalFailure());
  rt::Ref<Area> back = expectReloadsUnchanged(3);
  ASSERT_TRUE(back);
  // The copies read back keep working: the reloaded cart runs on the
  // reloaded rails, back towards their start.
  auto copy = rt::as<mining::world::Minecart>(back->objects->objectList->items().back());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->canEnterTile(10, 2));
  EXPECT_FALSE(copy->canEnterTile(12, 2));
  // Collecting the chest's content gives the player the coal it held.
  chest->collect(player);
  EXPECT_EQ(heldAll("coal"), 2 + 5);
}

TEST_F(PlacedObjectsEndToEndTest, ABrazierPutDownWornBurnsOnTheAreasTickAndTakesCoal) {
  brazierBurns();
  ASSERT_FALSE(HasFatalFailure());
  expectReloadsUnchanged(1);
  // Picked up, it is a brazier worn by the one unit it lacks of a full load.
  brazier->collect(player);
  EXPECT_FALSE(inArea(brazier));
  EXPECT_EQ(held("camp_brazier", 120 - 119), 1);
  EXPECT_EQ(heldAll("camp_brazier"), 1);
}

TEST_F(PlacedObjectsEndToEndTest, ASnarePutDownCatchesAVoleThatWalksIntoIt) {
  snareCatches();
  ASSERT_FALSE(HasFatalFailure());
  expectReloadsUnchanged(1);
  // Operating the snare hands the catch to the player; the snare is gone.
  snare->doOperate(player);
  EXPECT_EQ(heldAll("caged_vole"), 1);
  EXPECT_FALSE(inArea(snare));
}

TEST_F(PlacedObjectsEndToEndTest, AnOakIsFelledAndGrowsAgainAndAKitsBlueprintBecomesItsWorkbench) {
  oakFelled();
  ASSERT_FALSE(HasFatalFailure());
  benchStarted();
  ASSERT_FALSE(HasFatalFailure());
  // Half way: the stump and the blueprint reload as they are.
  expectReloadsUnchanged(2);
  benchBuilt();
  ASSERT_FALSE(HasFatalFailure());
  expectReloadsUnchanged(2);
}

TEST_F(PlacedObjectsEndToEndTest, ASlingshotPebbleKillsAVoleWhosePeltLiesWhereItFell) {
  shotKillsVole();
  ASSERT_FALSE(HasFatalFailure());
  expectReloadsUnchanged(1);
}

// Everything together: the records of every kind side by side in one area
// record read back as they were written.
TEST_F(PlacedObjectsEndToEndTest, TheWholeHomesteadReloadsUnchanged) {
  const std::function<void()> flows[] = {[this] { signChestAndCart(); }, [this] { brazierBurns(); },
                                         [this] { snareCatches(); },     [this] { oakFelled(); },
                                         [this] { benchStarted(); },     [this] { shotKillsVole(); }};
  for (const auto& flow : flows) {
    flow();
    ASSERT_FALSE(HasFatalFailure());
  }
  // The sign, chest, cart, brazier, snare, oak, blueprint and pelt.
  expectReloadsUnchanged(8);
  benchBuilt();
  ASSERT_FALSE(HasFatalFailure());
  // The blueprint has become the workbench.
  rt::Ref<Area> back = expectReloadsUnchanged(8);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->getStructureById(rt::String("workbench")));
}

// The slingshot's pebble cracks soft tiles at half strength: its power
// ("breakTile") is above the mine cost of dirt.
TEST_F(PlacedObjectsEndToEndTest, ASlingshotPebbleCracksASoftTile) {
  auto sling = known("slingshot");
  ASSERT_TRUE(sling && sling->getProjectile());
  // A dirt block on the row the shot flies along, on screen so the crack shows.
  const std::string air(32, ' '), ground(32, '#');
  std::string row = air;
  row[6] = 'd';
  auto a = picture({air, air, row, ground}).named("homestead");
  a.with('d', {"dirt", nullptr});
  enter(a);
  areatest::AreaFixture::giveView(area);
  player->setPosition(2 * 16, 32, true);
  auto shot = rt::make<mining::world::Projectile>(player, sling->getProjectile(), 3, 0, 0, 7 * 16.0, nullptr, 1, 0,
                                                  1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
  shot->xPos = 2 * 16;
  shot->yPos = 32;
  shot->__is_action_key = true;
  area->addProjectile(shot);
  auto layer = rt::make<platform::display::Sprite>();
  auto flight = rt::make<mining::world::ProjectileRenderer>(shot, rt::Ref<rt::Object>(area));
  layer->addChild(flight);
  for (int i = 0; i < 200 && shot->getArea() && !flight->stopped; ++i) flight->advanceFrame(1);
  EXPECT_TRUE(flight->stopped) << "the block stops the pebble";
  EXPECT_TRUE(area->renderer->break_map->find(mining::renderer::AreaRenderer::tileKey(6, 2)))
      << "the pebble cracks the dirt";
}

// Using a placed item from the inventory goes through the item's own
// action, also while the core tiles are loaded: the sign, the brazier and
// the snare are shown by registered tiles, yet they are no blocks, so each
// puts its object down instead of laying a tile ahead of the player.
TEST_F(PlacedObjectsEndToEndTest, UsingAPlacedItemFromTheInventoryPutsItsObjectDown) {
  struct Case {
    const char* id;
    int32_t column;
  };
  for (const Case& c : {Case{"wooden_sign", 2}, Case{"camp_brazier", 6}, Case{"snare_trap", 10}}) {
    SCOPED_TRACE(c.id);
    give(c.id, 1);
    player->setPosition(c.column * 16, 32, true);
    use(known(c.id));
    if (mining::ui::TextInput::opened->length() > 0)
      mining::ui::TextInput::opened->get(mining::ui::TextInput::opened->length() - 1)->confirm(rt::String("Hello"));
    EXPECT_TRUE(placedAt<mining::world::ItemObject>(c.column)) << "the object stands on the player's cell";
    for (int32_t dx : {-1, 1}) EXPECT_LT(area->getTileId(c.column + dx, 2, 0), 0) << "no tile laid beside it";
  }
}

}  // namespace
