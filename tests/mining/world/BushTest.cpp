// Bushes and their definitions: reading the "bush" element, counts and
// animation names, growth on the area's ticks up to one step past ripe,
// the harvest in its order (growth, event, loot while shown, animation,
// experience), the regrowth, the hover hint of unripe bushes, scripts and
// the record.

#include "mining/world/Bush.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/world/BushRenderer.hpp"
#include "mining/world/ObjectDarkenKeyframe.hpp"
#include "mining/world/support/PlantFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::world::Bush;
using mining::world::BushInfo;
using mining::world::_Bush::BushRenderer;

namespace {

class BushTest : public planttest::PlantFixture {
 protected:
  static rt::Ref<BushRenderer> sprite(const rt::Ref<Bush>& b) { return rt::cast<BushRenderer>(b->getRenderer()); }
};

TEST_F(BushTest, TheDefinitionReadsItsAttributes) {
  struct Case {
    const char* attrs;
    const char* loot;
    int min, max;
    double grown, speed;
    bool tile;
  } cases[] = {
      {"", nullptr, 1, 1, 0, 0, false},
      {"loot='berry' min='2' max='4' grown='10' speed='0.25' tile='plant_test'", "berry", 2, 4, 40, 0.25, true},
      {"min='x' max='' grown='2.5'", nullptr, 0, 0, 10, 0, false},
      // A tile name may be a script; one that names no tile leaves none.
      {"tile=\"'plant_' + 'test'\"", nullptr, 1, 1, 0, 0, true},
      {"tile='no_such_plant'", nullptr, 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto info = rt::make<BushInfo>(model_test::view(std::string("<bush id='b' health='z' ") + c.attrs + "/>"));
    EXPECT_EQ(info->health, 0);
    EXPECT_EQ(info->loot.isNull() ? std::string("<null>") : info->loot.std(), c.loot ? c.loot : "<null>");
    EXPECT_EQ(info->min, c.min);
    EXPECT_EQ(info->max, c.max);
    EXPECT_EQ(info->grown, c.grown);
    EXPECT_EQ(info->speed, c.speed);
    EXPECT_EQ(static_cast<bool>(info->tile), c.tile);
    // The icon is the tile itself.
    EXPECT_EQ(info->createIcon().as<tiles::Tile>().get(), info->tile.get());
  }
  EXPECT_TRUE(traced("No Tile found: no_such_plant"));
  auto odd = rt::make<BushInfo>(model_test::view("<bush id='odd' grown='x' speed='y'/>"));
  EXPECT_TRUE(std::isnan(odd->grown));
  EXPECT_TRUE(std::isnan(odd->speed));
  EXPECT_FALSE(bush(odd)->canCollect(nullptr));  // never ripe
}

TEST_F(BushTest, CountsSpanMinToMax) {
  struct Case {
    const char* attrs;
    double r;
    int count;
  } cases[] = {{"", 0.0, 1}, {"", 0.99, 1}, {"min='2' max='4'", 0.0, 2}, {"min='2' max='4'", 0.5, 3},
               {"min='2' max='4'", 0.99, 4}, {"min='3' max='1'", 0.9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " " + std::to_string(c.r));
    random.queue({c.r});
    EXPECT_EQ(bushInfo(c.attrs)->getCount(), c.count);
  }
}

TEST_F(BushTest, AnimationNamesFollowAttributeOwnAnimationPrefixAndBase) {
  anim("test_own.grow", "<animation count='2' length='5'/>");
  struct Case {
    const char* xml;
    const char* grow;
  } cases[] = {
      {"<bush id='test_own' grow_anim='other.grow' animation='pre'/>", "other.grow"},
      {"<bush id='test_own' animation='pre'/>", "test_own.grow"},
      {"<bush id='plain' animation='pre'/>", "pre.grow"},
      {"<bush id='plain'/>", "bush.grow"},
      {"<tree id='plain'/>", "tree.grow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    rt::Ref<BushInfo> info = std::string(c.xml).find("<tree") == 0
                                 ? rt::Ref<BushInfo>(rt::make<mining::world::TreeInfo>(model_test::view(c.xml)))
                                 : rt::make<BushInfo>(model_test::view(c.xml));
    EXPECT_EQ(info->getAnim(rt::String("grow")).std(), c.grow);
    EXPECT_EQ(info->growAnim().std(), c.grow);
  }
  EXPECT_EQ(bushInfo()->getAnim(rt::String("harvest")).std(), "test_berry.harvest");
}

TEST_F(BushTest, ANewBushIsRipeAndStandsOnItsBottomCentre) {
  rt::Ref<Bush> b = planted(bushInfo("width='24' height='20'"), 64);
  EXPECT_EQ(b->growth, 42);
  EXPECT_TRUE(b->canCollect(nullptr));
  EXPECT_EQ(b->_width, 24);
  EXPECT_EQ(b->_height, 20);
  EXPECT_EQ(b->getLayer(), 1);
  EXPECT_TRUE(b->isBack());
  EXPECT_FALSE(b->isBlocking(nullptr));
  rt::Ref<BushRenderer> r = sprite(b);
  EXPECT_EQ(r->animation.std(), "test_berry.grow");
  EXPECT_EQ(r->frame, r->getMaxFrame());  // grown + 2, held at the animation's end
  EXPECT_EQ(r->current, 4);
  EXPECT_EQ(r->get_x(), 76);  // 64 + 24 / 2
  EXPECT_EQ(r->get_y(), 16);
  // Time alone does not move the grow frames.
  r->setFrame(10);
  r->advanceFrame(50);
  EXPECT_EQ(r->frame, 10);
}

TEST_F(BushTest, GrowthStepsStopOneSpeedPastRipe) {
  struct Case {
    double from;
    std::vector<double> ticks;
    double to;
  } cases[] = {
      {40, {2}, 40.5}, {40, {2, 2, 2}, 40.5}, {0, {10}, 5}, {30, {4, 4}, 34}, {41, {100}, 41}, {39.9, {0.1}, 39.95},
  };
  rt::Ref<Bush> b = planted(bushInfo());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    b->growth = c.from;
    sprite(b)->setFrame(c.from);
    for (double t : c.ticks) tick(t);
    EXPECT_DOUBLE_EQ(b->growth, c.to);
    EXPECT_DOUBLE_EQ(sprite(b)->frame, std::min(c.to, sprite(b)->getMaxFrame()));
  }
  // A bush drawn without a tile (its definition names none) grows all the same.
  rt::Ref<Bush> bare = planted(bushInfo("tile='no_such_plant'"), 200);
  sprite(bare);
  bare->growth = 0;
  tick(4);
  EXPECT_EQ(bare->growth, 2);
  // Out of the area no tick reaches it.
  b->growth = 0;
  field->objects->destroyObject(b, nullptr, nullptr);
  tick(10);
  EXPECT_EQ(b->growth, 0);
}

TEST_F(BushTest, ABushTakenAwayDuringATickIsNotReachedByIt) {
  // An earlier tick listener takes the bush out of the area and lets go of
  // it: the tick goes on to the others without touching it.
  rt::Ref<Bush> held = planted(bushInfo());
  held->growth = 0;
  rt::WeakRef<Bush> gone(held);
  rt::Ref<Bush> other = planted(bushInfo(), 200);
  other->growth = 0;
  field->addEventListener(rt::Atom("tick"),
                          rt::nativeFunction(
                              [&](rt::Args) {
                                field->objects->destroyObject(held, nullptr, nullptr);
                                held = nullptr;
                                return rt::Dynamic();
                              },
                              1),
                          false, 1);
  tick(4);
  EXPECT_EQ(other->growth, 2);
  // It was really gone before its turn came.
  EXPECT_TRUE(gone.expired());
}

TEST_F(BushTest, SettingTheSameGrowthChangesNothingAndRipenessFadesTheHint) {
  rt::Ref<Bush> b = planted(bushInfo());
  b->onEnter(player);
  ASSERT_TRUE(b->tooltip);
  b->tooltip->advanceFrame(10);
  EXPECT_EQ(b->tooltip->get_alpha(), 1);
  EXPECT_FALSE(b->setGrowth(42));
  EXPECT_FALSE(b->tooltip->tracks);
  EXPECT_TRUE(b->setGrowth(3));  // unripe: the hint fades out
  b->tooltip->advanceFrame(10);
  EXPECT_EQ(b->tooltip->get_alpha(), 0);
  EXPECT_TRUE(b->setGrowth(41));  // ripe again: back in
  b->tooltip->advanceFrame(10);
  EXPECT_EQ(b->tooltip->get_alpha(), 1);
  b->onExit(player);
  EXPECT_FALSE(b->get_player());
}

TEST_F(BushTest, AnUnripeBushShowsNeitherHintNorHighlight) {
  rt::Ref<Bush> b = planted(bushInfo());
  sprite(b);
  b->growth = 5;
  b->onEnter(player);
  ASSERT_TRUE(b->tooltip);
  EXPECT_FALSE(b->tooltip->tracks);  // its fade-in does not run
  EXPECT_EQ(b->tooltip->get_alpha(), 0);
  const rt::String darken = lerps::Tracks::keyOf(mining::world::ObjectDarkenKeyframe::__staticClass());
  EXPECT_FALSE(b->renderer->tracks && b->renderer->tracks->tracks->exists(darken));
  EXPECT_FALSE(b->hasPriority(player, false));
  // The action text does not depend on ripeness; a "tooltip" attribute names another.
  EXPECT_FALSE(b->getAction(player).isNull());
  rt::Ref<Bush> named = bush(bushInfo("tooltip='>>Pick me'"));
  EXPECT_EQ(named->getAction(player).as<orvex::common::mutables::Mutable>()->get().toString().std(), "Pick me");
}

TEST_F(BushTest, OperatingAnUnripeBushDoesNothing) {
  show();
  rt::Ref<Bush> b = planted(bushInfo());
  b->growth = 20;
  int events = 0;
  b->addEventListener(Bush::HARVEST, rt::fn([&events](rt::Dynamic) { ++events; return rt::Dynamic(); }));
  const int32_t exp = player->experience;
  b->onOperate(player);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(mining::renderer::CollectLoot::collects->length(), 0);
  EXPECT_EQ(player->experience, exp);
  EXPECT_EQ(b->growth, 20);
}

TEST_F(BushTest, AHarvestGoesInOrderAndRegrowsAfterItsAnimation) {
  struct Case {
    const char* name;
    bool shown;
    const char* attrs;
    int collects;
  } cases[] = {
      {"shown", true, "min='2' max='2'", 1},
      {"not shown", false, "min='2' max='2'", 0},
      {"a table that gives none", true, "min='0' max='0'", 0},
      {"a missing item", true, "loot='no_fruit'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->renderer = nullptr;
    if (c.shown) show();
    mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    rt::Ref<Bush> b = planted(bushInfo(c.attrs));
    rt::Ref<BushRenderer> r = sprite(b);
    std::vector<double> seen;
    Bush* heard = b.get();  // not held: the listener lives on the bush
    b->addEventListener(Bush::HARVEST, rt::fn([&seen, heard](rt::Dynamic) {
                          seen.push_back(heard->growth);
                          return rt::Dynamic();
                        }));
    const int32_t exp = player->experience;
    b->onOperate(player);
    EXPECT_EQ(seen, std::vector<double>{0});  // growth is 0 before the event
    EXPECT_EQ(player->experience, exp + 1);          // with or without loot
    ASSERT_EQ(mining::renderer::CollectLoot::collects->length(), c.collects);
    if (c.collects) {
      rt::Ref<rt::Anon> rec = mining::renderer::CollectLoot::collects->get(0);
      auto stack = rec->get("items").as<rt::DynArray>()->get(0).as<mining::item::ItemCt>();
      EXPECT_EQ(stack->item->id.std(), "berry");
      EXPECT_EQ(stack->count, 2);
      EXPECT_EQ(rec->get("x").toFloat(), 64);
      EXPECT_EQ(rec->get("y").toFloat(), 8);
    }
    if (c.shown) {
      // The harvest plays; growth waits meanwhile.
      EXPECT_EQ(r->animation.std(), "test_berry.harvest");
      tick(10);
      EXPECT_EQ(b->growth, 0);
      r->advanceFrame(100);
      r->advanceFrame(1);
      EXPECT_EQ(r->animation.std(), "test_berry.grow");
      EXPECT_FALSE(r->onComplete);
    } else {
      EXPECT_EQ(r->animation.std(), "test_berry.grow");  // no view: no animation
    }
    tick(10);
    EXPECT_EQ(b->growth, 5);
    field->objects->destroyObject(b, nullptr, nullptr);
  }
  EXPECT_TRUE(traced("No Item found: no_fruit"));
}

TEST_F(BushTest, AHarvestWithoutItsAnimationRegrowsAtOnce) {
  show();
  rt::Ref<Bush> b = planted(bushInfo("harvest_anim='test_none.harvest'"));
  rt::Ref<BushRenderer> r = sprite(b);
  b->onOperate(player);
  EXPECT_EQ(r->animation.std(), "test_berry.grow");
  EXPECT_EQ(r->frame, 0);
  // The replayed harvest of another game: no loot, no experience.
  b->growth = 42;
  b->setGrowth(0);
  b->doHarvest();
  EXPECT_EQ(mining::renderer::CollectLoot::collects->length(), 1);
}

TEST_F(BushTest, ScriptsRunOnlyWhenTheDefinitionHasThem) {
  rt::Ref<Bush> b = planted(bushInfo("", "<initRenderer/>"));
  int completions = 0;
  auto done = rt::fn([&completions]() { ++completions; });
  b->runEvent(rt::String("onNothing"), player, done);
  EXPECT_EQ(completions, 0);
  b->runEvent(rt::String("initRenderer"), player, done);
  EXPECT_EQ(completions, 1);
  // Placing the sprite the first time runs "initRenderer" with the local
  // action flag raised, and puts the flag back.
  orvexfl::TouchAdapter::__is_action_key = false;
  b->getRenderer();
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(BushTest, TheRecordKeepsGrowthAndRepairsWhatIsBad) {
  struct Case {
    double growth;
    int32_t health;
    double read;
    int32_t healthRead;
    bool logged;
  } cases[] = {{12.5, 0, 12.5, 0, false},
               {0, 0, 0, 0, false},
               {std::nan(""), 0, 0, 0, true},
               {-3, 0, 0, 0, true},
               {INFINITY, 0, 0, 0, true},
               {7, 500, 7, 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growth);
    model_test::traces().clear();
    rt::Ref<Bush> b = bush(bushInfo("health='9'"));
    b->growth = c.growth;
    b->health = c.health;
    auto out = rt::make<rt::io::BytesOutput>();
    b->write(out);
    rt::Ref<rt::io::Bytes> bytes = out->getBytes();
    EXPECT_EQ(bytes->length(), 6);  // u16 health, f32 growth
    rt::Ref<Bush> back = bush(bushInfo("health='9'"));
    back->read(rt::make<rt::io::BytesInput>(bytes), 81);
    EXPECT_DOUBLE_EQ(back->growth, c.read);
    EXPECT_EQ(back->health, c.healthRead);
    EXPECT_EQ(traced("Bad plant growth"), c.logged);
  }
  // A record cut short fails for the record reader to skip.
  rt::Ref<Bush> b = bush(bushInfo());
  auto shortOut = rt::make<rt::io::BytesOutput>();
  shortOut->writeUInt16(3);
  EXPECT_ANY_THROW(b->read(rt::make<rt::io::BytesInput>(shortOut->getBytes()), 81));
}

// A plant's object record as a save of that version holds it: the
// definition id, the position (tiles before 21), the payload length (from
// 56 on), then u16 health and the f32 growth.
rt::Ref<rt::io::Bytes> plantRecord(int32_t version, const char* id, int32_t x, int32_t y, int32_t health,
                                   double growth) {
  auto payload = rt::make<rt::io::BytesOutput>();
  payload->writeUInt16(health);
  payload->writeFloat(growth);
  auto out = rt::make<rt::io::BytesOutput>();
  out->writeStr(rt::String(id));
  if (version >= 21) {
    out->writeInt32(x);
    out->writeInt32(y);
  } else {
    out->writeInt16(x / 16);
    out->writeInt16(y / 16);
  }
  if (version >= 56) out->writeUInt16(payload->length());
  out->writeData(payload->data().data(), payload->data().size());
  mining::world::Object::writeNull(out);
  return out->getBytes();
}

TEST_F(BushTest, PlantRecordsReadAtEveryGateAndSaveAsTheyRead) {
  mining::world::ObjectInfo::loadInfo(bushInfo("health='9'"));
  mining::world::ObjectInfo::loadInfo(treeInfo());
  struct Case {
    int32_t version;
    const char* id;
    int32_t health;
    double growth;
    bool tree;
  } cases[] = {{81, "test_berry", 4, 12.5, false}, {56, "test_berry", 9, 0, false}, {55, "test_oak", 10, 30, true},
               {20, "test_oak", 40, 41, true}, {81, "test_oak", 500, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.id);
    std::vector<rt::Ref<mining::world::Object>> read;
    auto in = rt::make<rt::io::BytesInput>(plantRecord(c.version, c.id, 32, 48, c.health, c.growth));
    auto collect = rt::fn([&read](rt::Dynamic o) {
      read.push_back(o.as<mining::world::Object>());
      return rt::Dynamic();
    });
    while (mining::world::Object::load(in, c.version, collect)) {
    }
    ASSERT_EQ(read.size(), 1u);
    rt::Ref<Bush> b = rt::as<Bush>(read[0]);
    ASSERT_TRUE(b);
    EXPECT_EQ(static_cast<bool>(rt::as<mining::world::Tree>(b)), c.tree);
    EXPECT_EQ(b->xPos, 32);
    EXPECT_EQ(b->yTile, 48);
    EXPECT_DOUBLE_EQ(b->growth, c.growth);
    EXPECT_EQ(b->health, std::min(c.health, b->getMaxHealth()));  // never above the maximum
    // Saved again, the record is the current form of what was read.
    auto out = rt::make<rt::io::BytesOutput>();
    mining::world::Object::save(b, out);
    mining::world::Object::writeNull(out);
    rt::Ref<rt::io::Bytes> again = plantRecord(81, c.id, 32, 48, b->health, c.growth);
    EXPECT_EQ(out->getBytes()->toHex().std(), again->toHex().std());
  }
}

TEST_F(BushTest, OnlyTheOperatedHarvestIsAnnouncedAndUnderTheCallersFlag) {
  rt::Ref<Bush> b = planted(bushInfo());
  std::vector<bool> flags;
  b->addEventListener(Bush::HARVEST, rt::fn([&flags](rt::Dynamic) {
                        flags.push_back(orvexfl::TouchAdapter::__is_action_key);
                        return rt::Dynamic();
                      }));
  for (bool local : {true, false}) {
    b->growth = 42;
    orvexfl::TouchAdapter::__is_action_key = local;
    b->onOperate(player);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, local);
  }
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  // The harvest replayed from another game announces nothing.
  b->growth = 42;
  b->setGrowth(0);
  b->doHarvest();
  EXPECT_EQ(flags.size(), 2u);
  orvexfl::TouchAdapter::__is_action_key = false;
}

}  // namespace
