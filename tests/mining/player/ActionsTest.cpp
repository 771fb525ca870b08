// What a player can act on and what the select and cancel keys, the give
// action and familiar summoning do; the shared fishing spot.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerFishingSpot.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/Options.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace actiontest {

using Log = std::vector<std::string>;

// A world object with a chosen layer, attack power and action that logs
// being operated.
class Thing : public mining::world::TooltipObject {
 public:
  // This macro declares the `__reflect` member that is defined empty after the namespace; the
  // class adds no reflected fields of its own.
  RT_CLASS(Thing)
  Thing(std::string n, Log* l, int32_t x, int32_t y, int32_t w = 16, int32_t h = 16)
      : TooltipObject(nullptr, x, y), name(std::move(n)), log(l) {
    // The base constructor takes only the position, so the size is written here. The tests place
    // things by exact edges, so a wrong width would move a thing into or out of a search box.
    _width = w;
    _height = h;
  }
  // Leaves the name empty and `log` null, so a thing the tests operate has to come from the other
  // constructor.
  explicit Thing(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  std::string name;
  // Not owned. It points at the fixture's `log`, which is declared before the area and the player
  // and so is destroyed after them.
  Log* log = nullptr;
  // The drawing layer reported to the player's search. The tests use 3 for the vehicle layer,
  // which counts as a person wherever the thing's power stands.
  int32_t layer = 0;
  // Above 0 the thing can be damaged and is sought ahead of the player like a person; at 0 it is
  // harmless and is sought underfoot.
  int32_t power = 0;
  // The answer to `hasPriority` for everyone who asks. It decides between a person ahead and an
  // object underfoot when both are found.
  bool priority = true;
  int32_t getLayer() override { return layer; }
  // Never in the way, so a thing can share the player's tile.
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>&) override { return rt::Dynamic(rt::String("Use")); }
  bool hasPriority(const rt::Ref<rt::Object>&, bool) override { return priority; }
  // The same power against everyone; the five arguments are ignored, so a case is described by
  // `power` alone.
  int32_t attackPower(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return power;
  }
  void onOperate(const rt::Ref<rt::Object>&) override { log->push_back("operate " + name); }
};

// A structure that logs being operated.
class Booth : public mining::structure::Structure {
 public:
  // Like Thing, this needs the `__reflect` definition and the RT_REGISTER line below the
  // namespace.
  RT_CLASS(Booth)
  Booth(rt::Ref<mining::structure::StructureInfo> i, Log* l) : Structure(std::move(i), 32, 16), log(l) {}
  explicit Booth(rt::EmptyTag) {}
  Log* log = nullptr;
  // Logs the prepare step rather than `onOperate`, so "prepare booth" in the log shows that the
  // select key went to the structure and not to the object in front of it.
  void prepareOperate(const rt::Ref<rt::Object>&) override { log->push_back("prepare booth"); }
};

}  // namespace actiontest

// Stands at global scope with qualified names and states the base class, which has to match the
// one in the class declaration.
RT_REGISTER(actiontest::Thing, "actiontest.Thing", mining::world::TooltipObject)
void actiontest::Thing::__reflect(rt::ClassBuilder<Thing>&) {}
RT_REGISTER(actiontest::Booth, "actiontest.Booth", mining::structure::Structure)
void actiontest::Booth::__reflect(rt::ClassBuilder<Booth>&) {}

namespace {

using actiontest::Booth;
using actiontest::Log;
using actiontest::Thing;
using ascii_area::AsciiArea;
using mining::Player;

// The texts of the core data's actions, in English.
void loadTexts() {
  // Binary mode hands the bytes to the parser unchanged on every platform.
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/actions.xml", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration. A file that can't be opened gives an empty string, which the check on `from` then
  // reports.
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cuts out the first language element, so whatever stands before it in the file is not parsed.
  const size_t from = all.find("<lang"), to = all.find("</lang>");
  // A fatal assertion leaves only this helper; the SetUp that called it goes on.
  ASSERT_NE(from, std::string::npos);
  // The 7 is the length of the closing tag, so the cut includes it: with `from` 40 and `to` 500
  // the text is 467 characters long.
  orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(all.substr(from, to + 7 - from))),
                                    rt::String("data/"));
  // Set once the texts are loaded; the tests compare with English wording such as "Give items".
  orvex::common::Lang::setLang(rt::String("en"));
}

// Runs the player's choice of an action object in an empty area. SetUp puts the local player `me`
// at (32, 32); a test adds things around it, turns it with `face` and asks `target()` what it
// would act on. Things write to the shared `log` when operated, so the select tests compare that
// list.
class PlayerActionsTest : public ridetest::RideFixture {
 protected:
  // The base comes first, since `typed` writes to its `app`. The player is made local before it
  // joins the area.
  void SetUp() override {
    RideFixture::SetUp();
    ascii_area::ensureTile("empty");
    loadTexts();
    here = area();
    me = typed(32, 32, true);
    here->addObject(me);
  }
  // The three flags are static and outlive a test, so they go back to their defaults here even
  // when a test failed halfway. The player and the area are let go before the base takes down the
  // game they belong to.
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    Player::STOREHOUSE_PRIORITY = false;
    Player::TALK_QUEST = true;
    me = nullptr;
    here = nullptr;
    RideFixture::TearDown();
  }

  // Wraps a piece of XML as a definition, with the core data folder as its path.
  static rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
  }
  // A player of a type with a weapon slot at (x, y), 16 x 16.
  rt::Ref<Player> typed(int32_t x, int32_t y, bool local = false) {
    // The weapon slot is what `giveRod` fills; a type without it would have nowhere to hold the
    // rod.
    auto type = rt::make<mining::PlayerInfo>(view("<player id='hero'><slot id='weapon'/></player>"));
    auto p = rt::make<Player>(nullptr, type, rt::Dynamic(x), rt::Dynamic(y));
    p->health = 10;
    // One tile in size. The strips and boxes quoted in the tests are worked out from this width: a
    // player at x = 32 ends at 48.
    p->_width = p->_height = 16;
    // The latest player made with `local` is the local one. A swimmer or angler made later in a
    // test therefore takes this role over from `me`.
    if (local) app->player = p;
    return p;
  }
  // The player's sprite, facing right (+1) or left (-1).
  static void face(const rt::Ref<Player>& p, int32_t facing) {
    // An existing sprite is kept, so a player can be turned again and again, and one with a
    // special renderer keeps it.
    if (!p->renderer) p->renderer = rt::make<lerps::LerpSprite>();
    // The scale is the negated facing: `face(p, 1)` sets -1, which the player reads as looking
    // right.
    p->renderer->set_scaleX(-facing);
  }
  // Gives the player a fishing rod in its weapon slot.
  static rt::Ref<mining::item::Item> giveRod(const rt::Ref<Player>& p) {
    // The `fishing` attribute is what makes this item a rod.
    auto rod = rt::make<mining::item::Equipment>(view("<item id='rod' slot='weapon' fishing='2'/>"));
    auto item = rt::make<mining::item::Item>(rod, 0, rt::String());
    p->equipment->forceEquip(rt::String("weapon"), rt::Dynamic(p), item);
    return item;
  }
  // Makes a thing and puts it into `here`, so it is found only by players standing in that area.
  rt::Ref<Thing> thing(const std::string& name, int32_t x, int32_t y, int32_t w = 16, int32_t h = 16) {
    auto t = rt::make<Thing>(name, &log, x, y, w, h);
    // A neutral element name. The search also looks at this name, where "npc" and "vehicle" are
    // treated as persons.
    t->info = rt::make<mining::world::ObjectInfo>(rt::String("thing"), 1, view("<object/>"));
    here->addObject(t);
    return t;
  }
  // An action text as shown (an observable text shows its current value).
  static std::string text(const rt::Dynamic& v) {
    // A missing action becomes the word "null", so one string comparison covers both outcomes.
    if (v.isNull()) return "null";
    if (auto m = v.as<orvex::common::mutables::Mutable>()) return m->get().toString().std();
    return v.toString().std();
  }
  // A plain pointer for comparing identities; it is null when nothing is chosen. Each call runs
  // the search anew, so a test can move something and ask again.
  rt::Object* target() { return me->getActionObject().object(); }

  // Shared by all things and booths of a test; a test that checks several steps clears it in
  // between.
  Log log;
  rt::Ref<mining::world::Area> here;
  rt::Ref<Player> me;
};

// The argument of `getActionObject` says whether a playing equipment use blocks the search. With
// false the search goes ahead regardless, which separates this reason for an empty answer from
// having no area.
TEST_F(PlayerActionsTest, WithoutAnAreaOrWhileAnEquipmentUsePlaysThereIsNoActionObject) {
  // Never added to an area, although it has a sprite and a facing.
  auto lost = typed(32, 32);
  face(lost, 1);
  EXPECT_TRUE(lost->getActionObject().isNull());
  EXPECT_TRUE(lost->getActionObject(false).isNull());
  // Spans x 36..44, inside the player's own 32..48, so it would be chosen if nothing held the
  // search back.
  auto sign = thing("sign", 36, 32, 8, 16);
  auto sprite = rt::make<mining::renderer::PlayerRendererBase>();
  me->renderer = sprite;
  // A pending completion callback is what marks the use as playing. It is never called here;
  // setting it is enough.
  sprite->equipComplete = rt::fn([](bool) {});
  EXPECT_TRUE(me->getActionObject().isNull());
  EXPECT_EQ(me->getActionObject(false).object(), sign.get());
  sprite->equipComplete = nullptr;
  EXPECT_EQ(target(), sign.get());
}

// Facing right from x = 32 (16 wide): the strip just ahead is x 48..56; the
// wider search box reaches x 38..60; the player's own bounds x 32..48.
TEST_F(PlayerActionsTest, PeopleAheadAndObjectsUnderfootAreChosen) {
  struct Case {
    const char* what;
    int32_t layer, power, x, w;
    const char* kind;  // the definition's element name, or null
    double alpha;
    bool chosen;
  };
  // The strip cases span x 50..54, inside 48..56. The wide cases span 57..60, past the strip but
  // inside 38..60. The underfoot cases span 36..44. So each row differs from a neighbour in one
  // property: a power of 5 at 57 is not enough by itself, but the vehicle layer or a person's
  // element name makes the same box count.
  const Case cases[] = {
      {"attackable in the strip", 0, 5, 50, 4, nullptr, 1, true},
      {"attackable only in the wide box", 0, 5, 57, 3, nullptr, 1, false},
      {"harmless in the wide box only", 0, 0, 57, 3, nullptr, 1, false},
      {"harmless underfoot", 0, 0, 36, 8, nullptr, 1, true},
      {"invisible underfoot", 0, 0, 36, 8, nullptr, 0, false},
      {"invisible attackable in the strip", 0, 5, 50, 4, nullptr, 0, false},
      {"vehicle layer in the wide box", 3, 5, 57, 3, nullptr, 1, true},
      {"npc in the wide box", 0, 5, 57, 3, "npc", 1, true},
      {"vehicle element in the wide box", 0, 5, 57, 3, "vehicle", 1, true},
  };
  face(me, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Same row and height as the player, so only the x range decides.
    auto t = thing(c.what, c.x, 32, c.w, 16);
    t->layer = c.layer;
    t->power = c.power;
    if (c.kind)
      t->info = rt::make<mining::world::ObjectInfo>(rt::String("it"), 1, view(std::string("<") + c.kind + "/>"));
    // Only the invisible cases get a sprite. The others have none, and a thing without a sprite
    // still counts as visible.
    if (c.alpha < 1) {
      t->renderer = rt::make<lerps::LerpSprite>();
      t->renderer->set_alpha(c.alpha);
    }
    EXPECT_EQ(target() == t.get(), c.chosen);
    // When the thing is not chosen, nothing else may be chosen in its place.
    if (!c.chosen) {
      EXPECT_EQ(target(), nullptr);
    }
    // Each case needs an otherwise empty area, or the thing before it could be found instead.
    here->removeObject(t);
  }
}

// Calls the filters directly as well as through the search. The layer is an argument of theirs, so
// 3 can be tried while the thing's own layer stays 0.
TEST_F(PlayerActionsTest, ThePersonFilterLooksAheadInTheFacingDirection) {
  auto t = thing("ahead", 50, 32, 4, 16);
  t->power = 5;
  face(me, 1);
  // The thing spans x 50..54 and the strip 48..56.
  EXPECT_TRUE(me->inRange(t));
  EXPECT_TRUE(me->isPerson(t, 0));
  EXPECT_FALSE(me->notPerson(t, 0));  // damageable
  face(me, -1);                       // now the strip is x 24..32
  EXPECT_FALSE(me->inRange(t));
  EXPECT_EQ(target(), nullptr);
  // Now x 26..30, inside the strip on the left side.
  t->xPos = 26;
  EXPECT_TRUE(me->inRange(t));
  EXPECT_EQ(target(), t.get());
  EXPECT_FALSE(me->notPerson(t, 3));  // the vehicle layer is never an object
  EXPECT_TRUE(me->isPerson(t, 3));
}

// The person ahead normally wins; it loses only while it lacks priority and the object underfoot
// has it. With neither having priority the person wins again.
TEST_F(PlayerActionsTest, APersonWithoutPriorityGivesWayToAnObjectWithPriority) {
  // The priority answers are compared with this flag off; TearDown turns it on again.
  Player::TALK_QUEST = false;
  face(me, 1);
  auto person = thing("person", 50, 32, 4, 16);
  person->power = 5;
  person->priority = false;
  auto sign = thing("sign", 36, 32, 8, 16);
  EXPECT_EQ(target(), sign.get());
  sign->priority = false;
  EXPECT_EQ(target(), person.get());
}

// The other player starts at x 44 and ends at 60, so it reaches into the strip 48..56 ahead of
// `me`.
TEST_F(PlayerActionsTest, AnotherPlayerOffersTheGiveAction) {
  face(me, 1);
  auto other = typed(44, 32);
  here->addObject(other);
  EXPECT_EQ(target(), other.get());
  EXPECT_EQ(text(other->getAction(me)), "Give items");
  EXPECT_EQ(text(me->getAction(me)), "null");
  EXPECT_EQ(text(me->getAction(other)), "null");  // only the local player sees it
  // The text is the language's observable one, also once the table of
  // observable texts has been replaced.
  using orvex::common::Lang;
  // The two parts are joined with a dot to form the key in the table, as the lookup of
  // "multiplayer.give_items" below shows.
  const rt::String section("multiplayer"), id("give_items");
  EXPECT_EQ(other->getAction(me).object(), Lang::getText(section, id).get());
  const auto table = Lang::text_cache;
  // An empty table makes the language hand out a new observable text. A player that had kept the
  // first one would go on returning an object the language no longer updates.
  Lang::text_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableString>>>();
  EXPECT_EQ(other->getAction(me).object(), Lang::getText(section, id).get());
  // Proves that the replacement took effect; without this the comparison before it could pass with
  // the old object.
  EXPECT_NE(other->getAction(me).object(), table->get(rt::String("multiplayer.give_items")).get());
  EXPECT_EQ(text(other->getAction(me)), "Give items");
  // The table is static, so the tests that follow need the first one back.
  Lang::text_cache = table;
}

// The swimmer at (32, 32) is in column 2 of row 2, the only water cell, with the ledge in column 3
// beside it. Row 1 is what varies: a block in column 2 closes the cell over the swimmer, one in
// column 3 closes the top of the ledge. Facing left turns the swimmer away from the ledge.
TEST_F(PlayerActionsTest, SwimmingAtTheSurfaceBesideAFreeLedgeGivesTheWaterExit) {
  struct Case {
    const char* above;
    int32_t facing;
    bool exit;
  };
  const Case cases[] = {{"    ", 1, true}, {"  # ", 1, false}, {"   #", 1, false}, {"    ", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.above) + " facing " + std::to_string(c.facing));
    auto pool = AsciiArea{{"    ", c.above, "  ~#", "####"}}.build();
    auto swimmer = typed(32, 32, true);
    pool->addObject(swimmer);
    face(swimmer, c.facing);
    // The exit is one shared object, so its identity is compared.
    EXPECT_EQ(swimmer->getActionObject().object() == Player::WATER_EXIT.get(), c.exit);
    // The facing is read from the sprite, so no direction is known without one.
    swimmer->renderer = nullptr;  // without a sprite, never
    EXPECT_NE(swimmer->getActionObject().object(), Player::WATER_EXIT.get());
    pool->removeObject(swimmer);
  }
}

// The angler stands in column 1 of row 1. To its right, one row down, column 2 is water; to its
// left column 0 is ground. Area, rod and facing all have to agree before the spot is offered.
TEST_F(PlayerActionsTest, WithARodFacingFishableWaterTheFishingSpotIsTheTarget) {
  // Defined before the area is built, since the build below takes the definition by the name
  // "pond".
  areatest::AreaFixture::defineArea(R"(<area id="pond"><fishing/></area>)");
  auto pond = AsciiArea{{"    ", "    ", "# ~~", "####"}}.named("pond").build();
  auto angler = typed(16, 16, true);
  pond->addObject(angler);
  face(angler, 1);
  EXPECT_NE(angler->getActionObject().object(), Player::FISHING_SPOT.get());  // no rod
  giveRod(angler);
  EXPECT_EQ(angler->getActionObject().object(), Player::FISHING_SPOT.get());
  face(angler, -1);  // dry ground ahead
  EXPECT_EQ(angler->getActionObject().object(), nullptr);
  face(angler, 1);
  // At (32, 32) this player is inside the water cell itself.
  auto diver = typed(32, 32, true);  // under water: never
  pond->addObject(diver);
  face(diver, 1);
  // The diver gets a rod too, so being in the water is the only thing left that can rule the spot
  // out.
  giveRod(diver);
  EXPECT_NE(diver->getActionObject().object(), Player::FISHING_SPOT.get());
}

// The spot is a single object shared by all players, so its answers depend on the player passed in
// and not on any state of its own.
TEST_F(PlayerActionsTest, TheFishingSpotNamesTheRodAndNeverBlocksOrTakesPriority) {
  rt::Ref<mining::world::Object> spot = rt::as<mining::world::Object>(Player::FISHING_SPOT);
  ASSERT_TRUE(rt::as<mining::_Player::FishingSpot>(spot));
  EXPECT_EQ(text(spot->getAction(me)), "null");
  spot->onOperate(me);  // nothing to fish with: nothing happens
  giveRod(me);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the item's name open.
  EXPECT_EQ(text(spot->getAction(me)).rfind("Use ", 0), 0u);
  EXPECT_FALSE(spot->isBlocking(nullptr));
  EXPECT_FALSE(spot->isBlocking(rt::make<mining::world::ObjectInfo>(rt::String("x"), 1, view("<npc/>"))));
  EXPECT_FALSE(spot->hasPriority(me, false));
  EXPECT_FALSE(spot->hasPriority(me, true));
  EXPECT_EQ(spot->getLayer(), 1);
  EXPECT_FALSE(spot->createRenderer());
  // The same answer has to come back when the method is called by name.
  EXPECT_EQ(rt::Reflect::callField(rt::Dynamic(spot), rt::Atom("getLayer"), {}).toInt(), 1);
  // A remote player, or one without a sprite, does not cast.
  auto other = typed(0, 0);
  // With a rod and a facing, not being the local player is the one thing that keeps this player
  // from casting.
  giveRod(other);
  face(other, 1);
  spot->onOperate(other);
  // `me` is local and holds a rod by now, so here the missing sprite is the reason. Neither call
  // has a result to check; they must simply return.
  me->renderer = nullptr;
  spot->onOperate(me);
}

// Both things lie on the same spot, so which one is operated depends on the target and on what is
// still in the area.
TEST_F(PlayerActionsTest, SelectOperatesTheTargetAndShiftSendsItBehind) {
  auto layer = rt::make<platform::display::Sprite>();
  auto front = thing("front", 36, 32, 8, 16);
  auto back = thing("back", 36, 32, 8, 16);
  // The back one is added first and gets index 0, the front one index 1 and so is drawn on top.
  for (auto& t : {back, front}) {
    t->renderer = rt::make<lerps::LerpSprite>();
    layer->addChild(t->renderer);
  }
  // The target is set by hand, so the select key is tested apart from the search.
  me->object = front;
  me->onSelect();
  EXPECT_EQ(log, (Log{"operate front"}));
  log.clear();
  orvexfl::adv::AdvApp::shiftDown = true;
  me->onSelect();
  EXPECT_EQ(log, Log{});
  // The front sprite moved from index 1 to 0, behind the other, and nothing was operated.
  EXPECT_EQ(layer->getChildIndex(front->renderer), 0);
  orvexfl::adv::AdvApp::shiftDown = false;
  // A target gone from its area is not operated: the overlaps are looked at
  // again first, and what is there now is operated.
  here->removeObject(front);
  // Set again after the removal, so the player surely holds a target that has left the area.
  me->object = front;
  me->onSelect();
  EXPECT_EQ(log, (Log{"operate back"}));
  log.clear();
  // With both gone the repeated look finds nothing, and the key does nothing.
  here->removeObject(back);
  me->object = back;
  me->onSelect();
  EXPECT_EQ(log, Log{});
}

// The player has an object and a structure at once, and the log tells which one the key went to.
// The object wins unless the structure is marked `only_select` or the player stands in water.
TEST_F(PlayerActionsTest, SelectOperatesAStructureOnlyWhenItMustBeSelected) {
  struct Case {
    const char* what;
    bool onlySelect, inWater;
    Log want;
  };
  const std::vector<Case> cases = {
      {"plain structure", false, false, {"operate sign"}},
      {"only_select", true, false, {"prepare booth"}},
      {"standing in water", false, true, {"prepare booth"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Row 1, where the player at y = 16 stands, is either all water or all empty.
    auto pool = AsciiArea{{"    ", c.inWater ? "~~~~" : "    ", "####"}}.build();
    auto p = typed(32, 16, true);
    pool->addObject(p);
    auto sign = rt::make<Thing>("sign", &log, 32, 16);
    pool->addObject(sign);
    auto info = objects_test::structureInfo(std::string("<structure id='booth' ") +
                                            (c.onlySelect ? "only_select='true'" : "") + " width='16' height='16'/>");
    auto booth = rt::make<Booth>(info, &log);
    pool->addStructure(booth, nullptr);
    // Both candidates are set by hand, replacing whatever joining the area may have found.
    p->structure = booth;
    p->object = sign;
    // Cleared last, so that the entries compared come from this `onSelect` alone.
    log.clear();
    p->onSelect();
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(PlayerActionsTest, IsPlayerNamesTheLocalPlayerOnlyWhenAsked) {
  auto other = typed(0, 0);
  EXPECT_TRUE(me->isPlayer());
  EXPECT_TRUE(me->isPlayer(true));
  EXPECT_TRUE(other->isPlayer());
  EXPECT_FALSE(other->isPlayer(true));
}

// The callback gets an object with its bounding box. The second call passes the player itself,
// which must be skipped, so the list holds a single entry.
TEST_F(PlayerActionsTest, CheckObjectReportsEveryOtherObjectWithItsBounds) {
  auto t = thing("t", 80, 32, 8, 12);
  std::vector<std::string> seen;
  // Captures by reference, which holds because the calls are made while `seen` and `t` are still
  // in scope.
  auto collect = rt::fn([&](rt::Dynamic o, rt::Dynamic r) {
    auto box = r.as<platform::geom::Rectangle>();
    seen.push_back((o.object() == t.get() ? std::string("t") : std::string("?")) + " " +
                   std::to_string(static_cast<int>(box->x)) + "," + std::to_string(static_cast<int>(box->width)));
  });
  // The result is false even though the callback ran; the callback is where the findings arrive.
  EXPECT_FALSE(me->checkObject(collect, t));
  EXPECT_FALSE(me->checkObject(collect, me));
  EXPECT_EQ(seen, (std::vector<std::string>{"t 80,8"}));
}

// Whether summoning is allowed depends on the area's `external` value, which a plain test area
// lacks. The later part shows that being allowed is not enough.
TEST_F(PlayerActionsTest, AFamiliarIsSummonedOnlyInExternalAreasAndForTheLocalPlayer) {
  EXPECT_FALSE(me->canSummonFamiliar());
  here->external = rt::String("surface");
  EXPECT_TRUE(me->canSummonFamiliar());
  // Riding, the vehicle's area decides.
  auto inside = area();
  auto cart = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  inside->addObject(cart);
  // Set directly, so `me` itself stays in the external area while the cart is in one that is not;
  // the answer turns false because of the cart.
  me->vehicle = cart;
  EXPECT_FALSE(me->canSummonFamiliar());
  me->vehicle = nullptr;
  auto other = typed(0, 0);
  EXPECT_FALSE(other->summonFamiliar());
  EXPECT_FALSE(other->familiar->familiar);
  // The area is external and the player local by now, so the empty slot is the only reason left.
  EXPECT_FALSE(me->summonFamiliar());  // nothing in the familiar slot
  EXPECT_FALSE(me->familiar->familiar);
  EXPECT_EQ(me->familiar->familiar_check, -1);
}

// The player's `storehouseInventory` is a list of one or two inventories. The flag decides the
// order: when true the storehouse is at index 0 and the own inventory at 1, when false the other
// way round.
TEST_F(PlayerActionsTest, TheStorehouseJoinsTheOwnInventoryInPriorityOrder) {
  auto info = objects_test::structureInfo(R"(<structure id="chest" storehouse="true" width="16" height="16"/>)");
  auto chest = rt::make<mining::structure::Storehouse>(info, 0, 0);
  here->addStructure(chest, nullptr);
  const rt::Ref<mining::item::BaseInventory> stored = chest->accessInventory().as<mining::item::BaseInventory>();
  // The comparisons below would be meaningless with a null inventory, so the test ends here in
  // that case.
  ASSERT_TRUE(stored);
  for (bool priority : {false, true}) {
    SCOPED_TRACE(priority);
    Player::STOREHOUSE_PRIORITY = priority;
    // Emptied each time, so `updateStorehouse` has to find the storehouse again rather than leave
    // the earlier one in place.
    me->currentStorehouse = nullptr;
    me->updateStorehouse();
    ASSERT_EQ(me->storehouseInventory->inventories->length(), 2);
    EXPECT_EQ(me->currentStorehouse.get(), stored.get());
    EXPECT_EQ(me->storehouseInventory->inventories->get(priority ? 0 : 1).get(), stored.get());
    EXPECT_EQ(me->storehouseInventory->inventories->get(priority ? 1 : 0).get(), me->inventory.get());
  }
  // A vehicle's interior without a storehouse joins the vehicle's cargo.
  auto cart = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto inside = area();
  inside->vehicle = cart;
  auto rider = typed(0, 0);
  // No explicit update follows: joining the area already rebuilds the list.
  inside->addObject(rider);
  ASSERT_EQ(rider->storehouseInventory->inventories->length(), 2);
  EXPECT_EQ(rider->currentStorehouse.get(), cart->inventory.get());
  // Without a storehouse: the own inventory alone.
  auto bare = area();
  auto walker = typed(0, 0);
  bare->addObject(walker);
  ASSERT_EQ(walker->storehouseInventory->inventories->length(), 1);
  EXPECT_EQ(walker->storehouseInventory->inventories->get(0).get(), walker->inventory.get());
  EXPECT_FALSE(walker->currentStorehouse);
}

// The vehicle keeps its own list. It starts with the cargo alone and grows to two when a rider is
// set.
TEST_F(PlayerActionsTest, ARidersFullInventoryJoinsItsOwnItemsAndTheCargo) {
  auto cart = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  ASSERT_EQ(cart->fullInventory->inventories->length(), 1);
  cart->setPlayer(me);
  ASSERT_EQ(cart->fullInventory->inventories->length(), 2);
  // The cargo first, then the rider's own.
  EXPECT_EQ(cart->fullInventory->inventories->get(0).get(), cart->inventory.get());
  EXPECT_EQ(cart->fullInventory->inventories->get(1).get(), me->inventory.get());
}

}  // namespace

namespace {

// The cancel key in a running game: a definition's "onCancel" script, else
// the options window.
class PlayerCancelTest : public playertest::LocalPlayerFixture {
 protected:
  // The texts are loaded after the game is running, as in the other fixture.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    loadTexts();
  }
  // The options count as open only when they are the last child, and so the topmost one, of the
  // container's layer at index 2.
  bool optionsOpen() {
    // Asking for index 2 needs at least three children.
    if (app->container->get_numChildren() < 3) return false;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
    return layer && layer->get_numChildren() > 0 &&
           rt::as<mining::ui::Options>(layer->getChildAt(layer->get_numChildren() - 1));
  }
  // The mine cart of the core data.
  static rt::Ref<mining::world::vehicle::VehicleInfo> mineCart() {
    // Takes the real definition, so the test follows the script that the core data gives the cart.
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/vehicles.xml", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing tag is the first one in the file, so the cut is right only while the mine cart
    // is the first vehicle with such a tag.
    const size_t from = all.find("<vehicle id=\"mine_cart\""), to = all.find("</vehicle>");
    // A non-fatal check, because a fatal one can't be used in a function that returns a value.
    EXPECT_NE(from, std::string::npos);
    return rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(all.substr(from, to + 10 - from))), rt::String("data/core/defs/")));
  }
};

// The script leaves a mark in a plain field of the player, which shows both that it ran and that
// `this` was the player.
TEST_F(PlayerCancelTest, ThePlayerTypesScriptRunsInsteadOfTheOptions) {
  rt::Ref<mining::Player> p = local(type("<onCancel><action>this.prevX = 77;</action></onCancel>"));
  p->onCancel();
  EXPECT_EQ(p->prevX, 77);
  EXPECT_FALSE(optionsOpen());
}

// The same key gives two outcomes: the cart's script takes the rider off, while a vehicle without
// a script leaves the rider mounted and opens the options.
TEST_F(PlayerCancelTest, ARiddenVehiclesScriptDecidesWhileMounted) {
  rt::Ref<mining::Player> p = local();
  p->health = 20;
  field->addObject(p);
  auto cart = rt::make<mining::world::vehicle::Vehicle>(mineCart());
  field->addObject(cart);
  cart->setPlayer(p);
  // Setting the rider on the cart has to set the player's side too. Without that the dismount
  // check below would pass for no reason.
  ASSERT_EQ(p->vehicle.get(), cart.get());
  p->onCancel();  // the cart sets its rider off
  EXPECT_FALSE(p->vehicle);
  EXPECT_FALSE(optionsOpen());
  // A vehicle without the script: the options.
  auto plain = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='raft'/>")), rt::String(""))));
  field->addObject(plain);
  plain->setPlayer(p);
  p->onCancel();
  EXPECT_TRUE(optionsOpen());
  EXPECT_EQ(p->vehicle.get(), plain.get());
}

// Follows the select key from a targeted player to the window: items go from the local player to
// the other one, and each side shows its own player's weight.
TEST_F(PlayerCancelTest, SelectingAnotherPlayerOpensTheGiveWindow) {
  // A fresh list, so the window opened here is the only entry.
  mining::ui::TransferInventory::opened = rt::make<rt::Array<rt::Ref<mining::ui::TransferInventory>>>();
  rt::Ref<mining::Player> me = local();
  rt::Ref<mining::Player> friendly = remote();
  field->addObject(me);
  field->addObject(friendly);
  me->object = friendly;
  me->onSelect();
  // Guards the access to entry 0.
  ASSERT_EQ(mining::ui::TransferInventory::opened->length(), 1);
  auto window = rt::as<mining::ui::GiveInventory>(mining::ui::TransferInventory::opened->get(0));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->player.get(), me.get());
  EXPECT_EQ(window->fromInventory().get(), me->inventory.get());
  EXPECT_EQ(window->toInventory().get(), friendly->inventory.get());
  EXPECT_EQ(mining::ui::TransferInventory::labelText(window->fromLabel)->get().toString().std(), "Inventory");
  ASSERT_TRUE(window->fromWeight && window->toWeight);
  // The same capacity object and not a copy, so the window follows later changes of it.
  EXPECT_EQ(window->fromWeight->capacity.get(), me->capacity.get());
  EXPECT_EQ(window->toWeight->capacity.get(), friendly->capacity.get());
  EXPECT_EQ(window->get_layer().get(), app->container.get());
  EXPECT_EQ(window->get_parent()->get_parent().get(), app->container.get());  // level 2 of the UI layer
  // The list is static and would otherwise keep the window alive after the test.
  mining::ui::TransferInventory::opened = nullptr;
}

}  // namespace
