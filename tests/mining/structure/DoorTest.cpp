// Doors: their target from the placing element and the definition, the
// setters' announcements, the record, upgrades, and going through with the
// iris fade, the return point and "afterTeleport".

#include "mining/structure/Door.hpp"

#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Reflect.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/StructureRecords.hpp"

using mining::structure::Door;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;
using model_test::RecordWriter;

namespace {

using structuretest::i32;

// Checks how a door gets its target (placing element, definition, setters, record, upgrade) and
// what happens when a player goes through. The player starts in "field" and "cave" is the
// destination; both are in the player's area map. Doors made by the helper carry an afterTeleport
// script that traces one line, so counting that line in the log shows how often the script ran.
// Calling teleport moves the player at once, while _onOperate puts the iris in front and needs
// frames to be run by hand.
class DoorTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    // The definition comes before the Area of the same id is made. An id without definition is
    // refused as a destination, as the "nowhere" door shows.
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    me = local();
    me->health = 10;
    me->areas->map = rt::make<rt::StringMap<rt::Ref<Area>>>();
    me->areas->map->set(rt::String("field"), field);
    me->location = rt::String("field");
    // This position doubles as the return point: the way back from the cave must end at 32, 48
    // again.
    me->setPosition(32, 48, true);
    field->addObject(me);
    cave = rt::make<Area>(rt::String("cave"));
    cave->init();
    me->areas->map->set(rt::String("cave"), cave);
  }
  void TearDown() override {
    // Both references are dropped before the base fixture takes down the world they belong to.
    me = nullptr;
    cave = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A door of a definition with the given attributes and children.
  static rt::Ref<Door> door(const std::string& attrs = "", const std::string& inner = "") {
    // attrs is pasted inside the opening tag and inner after the script element, so the first must
    // be attribute text and the second whole elements.
    auto info = rt::make<StructureInfo>(model_test::view(
        "<structure id='door' type='door' width='16' height='32' " + attrs + ">" +
        "<afterTeleport><action>trace(\"afterTeleport\")</action></afterTeleport>" + inner + "</structure>"));
    // Records name their structure by id, so the definition is registered under "door" for the
    // loader to find it.
    StructureInfo::set(rt::String("door"), info);
    auto d = rt::as<Door>(info->create(0, 0));
    EXPECT_TRUE(d);
    return d;
  }
  static std::vector<uint8_t> payload(const rt::Ref<Structure>& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    // Calling write gives the payload alone; the id and position in front of it come from
    // Structure::save.
    s->write(out);
    return model_test::bytesOf(out);
  }
  // The log grows through a test, so callers compare with a running total rather than ask whether
  // the line is there.
  static size_t afterTeleports() { return areatest::AreaFixture::loggedCount("afterTeleport"); }
  // The iris on the screen, or null.
  rt::Ref<orvexfl::transition::EllipseFade> iris() {
    // The iris lies two levels down, inside one of the container's layers. The cast gives null for
    // a child that cannot hold others, and the inner loop's condition skips it.
    for (int32_t l = 0; l < app->container->get_numChildren(); ++l) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto f = rt::as<orvexfl::transition::EllipseFade>(layer->getChildAt(i))) return f;
    }
    return nullptr;
  }

  rt::Ref<mining::Player> me;
  rt::Ref<Area> cave;
};

TEST_F(DoorTest, TheTargetComesFromThePlacingElementAndTheDefinition) {
  struct Case {
    const char* name;
    const char* attrs;    // of the definition
    const char* inner;    // children of the definition
    const char* placing;  // the placing element
    const char* area;     // null: no target
    int32_t x, y;
    bool allowReturn;
  };
  // Placing and return elements count in tiles of 16 pixels: x='2.5' gives 40 and x='-1' gives
  // -16. A missing y counts as -1 tile, hence -16. Without an area the id stays null, yet x and y
  // are still taken over, as 4 tiles give 64.
  const Case cases[] = {
      {"tiles become pixels; no y is one tile up", "", "", "<p><teleport area='cave' x='2.5'/></p>", "cave", 40, -16,
       false},
      {"y and allowReturn", "", "", "<p><teleport area='cave' x='-1' y='3' allowReturn='true'/></p>", "cave", -16,
       48, true},
      {"only the first teleport counts", "", "",
       "<p><teleport area='cave' x='1' y='1'/><teleport area='field' x='9' y='9'/></p>", "cave", 16, 16, false},
      {"no area: no target", "", "", "<p><teleport x='4' y='4'/></p>", nullptr, 64, 64, false},
      {"no teleport element: nothing", "", "", "<p/>", nullptr, 0, 0, false},
      {"the definition forbids returning", "allowReturn='false'", "",
       "<p><teleport area='cave' x='1' y='2' allowReturn='true'/></p>", "cave", 16, 32, false},
      {"a forbidding definition's return element", "allowReturn='false'", "<return area='field' x='3' y='0'/>",
       "<p/>", "field", 48, 0, false},
      {"a return element is not read while returning is allowed", "", "<return area='field' x='3' y='0'/>", "<p/>",
       nullptr, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string attrs = c.attrs, inner = c.inner;
    auto d = door(attrs, inner);
    d->loadXML(rt::Ref<orvexfl::IXml>(model_test::view(c.placing)), nullptr);
    // Null means no target and differs from the empty text, so it is compared on its own before
    // the text is read.
    EXPECT_EQ(d->area_id.isNull(), c.area == nullptr);
    if (c.area) {
      EXPECT_EQ(d->area_id.std(), c.area);
    }
    // Checked for rows without a target too, since x and y can change while the area id stays
    // null.
    EXPECT_EQ(d->x, c.x);
    EXPECT_EQ(d->y, c.y);
    EXPECT_EQ(d->allowReturn, c.allowReturn);
  }
}

TEST_F(DoorTest, TheSettersAnnounceOnlyAChange) {
  auto d = door();
  int32_t said = 0;
  d->addEventListener(Door::UPDATE_LOCATION, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  // These four writes repeat what a new door already holds (0, 0, false and a null id), so the
  // count must stay at 0.
  EXPECT_EQ(d->set_x(0), 0);
  d->set_y(0);
  d->set_allowReturn(false);
  d->set_area_id(rt::String());
  EXPECT_EQ(said, 0);
  EXPECT_EQ(d->set_x(32), 32);
  d->set_x(32);
  EXPECT_EQ(said, 1);
  // From null to "" is a change, "" again is not, and "cave" is the next one: two announcements
  // take the count from 1 to 3.
  d->set_area_id(rt::String(""));  // the empty text is not null
  d->set_area_id(rt::String(""));
  d->set_area_id(rt::String("cave"));
  EXPECT_EQ(said, 3);
  // Scripts and the network write through the same setters.
  rt::Reflect::setProperty(rt::Dynamic(d), rt::Atom("y"), rt::Dynamic(5));
  // The repeated value passes silently, so the two writes raise the count by one only, from 3 to
  // 4.
  rt::Reflect::setProperty(rt::Dynamic(d), rt::Atom("y"), rt::Dynamic(5));
  EXPECT_EQ(d->y, 5);
  EXPECT_EQ(said, 4);
}

TEST_F(DoorTest, TheRecordCarriesTheTargetAfterTheBasePayload) {
  auto d = door();
  // No target: the base payload (empty here) and 0xFFFF only.
  EXPECT_EQ(payload(d), RecordWriter().u16(0xFFFF).bytes);

  d->set_area_id(rt::String("cave"));
  // A negative value shows that the coordinates are stored as signed 32-bit numbers.
  d->set_x(-40);
  d->set_y(96);
  d->set_allowReturn(true);
  RecordWriter allows;
  allows.name("cave");
  i32(allows, -40);
  i32(allows, 96);
  // The closing byte is inverted against the field: 0 when returning is allowed, 2 when it is
  // forbidden.
  allows.u8(0);
  EXPECT_EQ(payload(d), allows.bytes);
  d->set_allowReturn(false);
  RecordWriter forbids;
  forbids.name("cave");
  i32(forbids, -40);
  i32(forbids, 96);
  forbids.u8(2);
  EXPECT_EQ(payload(d), forbids.bytes);

  // Read back (any save version: there is no version test).
  for (int32_t version : {11, 56, 81}) {
    auto back = door();
    back->read(allows.input(), version);
    EXPECT_EQ(back->area_id.std(), "cave");
    EXPECT_EQ(back->x, -40);
    EXPECT_EQ(back->y, 96);
    EXPECT_TRUE(back->allowReturn);
  }
  // A record without target leaves the rest as it was.
  auto kept = door();
  // Written straight to the fields, with values a new door does not have (7, 8 and true), so a
  // read that reset them to 0, 0 and false would show.
  kept->x = 7;
  kept->y = 8;
  kept->allowReturn = true;
  kept->read(RecordWriter().u16(0xFFFF).input(), 81);
  EXPECT_TRUE(kept->area_id.isNull());
  EXPECT_EQ(kept->x, 7);
  EXPECT_EQ(kept->y, 8);
  EXPECT_TRUE(kept->allowReturn);
  // A record cut inside the target keeps the door as it was, with a warning.
  RecordWriter cut;
  // The name is complete but only two of the four bytes of x follow. The id must stay null even
  // though "cave" could be read, so a target is taken over whole or not at all.
  cut.name("cave").u8(1).u8(2);
  kept->read(cut.input(), 81);
  EXPECT_TRUE(kept->area_id.isNull());
  EXPECT_EQ(kept->x, 7);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Warning: the door record of door ends before its target"));
  // A definition that forbids returning has the last word after a read.
  auto strict = door("allowReturn='false'", "<return area='field' x='1' y='1'/>");
  // The record carries a target, so only its permission to return is overruled; "cave" stays and
  // the definition's return element is not used.
  strict->read(allows.input(), 81);
  EXPECT_FALSE(strict->allowReturn);
  EXPECT_EQ(strict->area_id.std(), "cave");
  auto strictEmpty = door("allowReturn='false'", "<return area='field' x='1' y='1'/>");
  // With no target in the record, the return element fills in: "field" and x of 1 tile, 16 pixels.
  strictEmpty->read(RecordWriter().u16(0xFFFF).input(), 81);
  EXPECT_EQ(strictEmpty->area_id.std(), "field");
  EXPECT_EQ(strictEmpty->x, 16);
}

TEST_F(DoorTest, AWholeRecordGoesThroughTheAreaRecordLoader) {
  auto d = door();
  d->set_area_id(rt::String("cave"));
  d->set_x(8);
  d->set_y(16);
  auto out = rt::make<rt::io::BytesOutput>();
  Structure::save(d, out);
  // The null entry closes the list, which is what makes the load loop below stop.
  Structure::writeNull(out);
  std::vector<rt::Ref<Structure>> got;
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  // The body is empty because load hands the structure to the callback and its result says whether
  // to go on.
  while (Structure::load(in, 81, rt::Dynamic(rt::fn([&](rt::Ref<Structure> s) { got.push_back(s); })))) {
  }
  ASSERT_EQ(got.size(), 1u);
  auto back = rt::as<Door>(got[0]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->area_id.std(), "cave");
  EXPECT_EQ(back->x, 8);
  EXPECT_EQ(back->y, 16);
  EXPECT_FALSE(back->allowReturn);
}

TEST_F(DoorTest, AnUpgradeTakesOverAnotherDoorsTargetOnly) {
  auto old = door();
  old->set_area_id(rt::String("cave"));
  old->set_x(16);
  old->set_y(32);
  old->set_allowReturn(true);
  auto next = door("allowReturn='false'");
  next->upgradeFrom(old);
  EXPECT_EQ(next->area_id.std(), "cave");
  EXPECT_EQ(next->x, 16);
  EXPECT_EQ(next->y, 32);
  EXPECT_TRUE(next->allowReturn);  // checkReturn does not run on an upgrade

  auto plain = objects_test::structureInfo(R"(<structure id="shed" width="16" height="16"/>)")->create(0, 0);
  auto kept = door();
  kept->set_area_id(rt::String("field"));
  // The shed is no door and has no target to give, so "field" must survive.
  kept->upgradeFrom(plain);
  EXPECT_EQ(kept->area_id.std(), "field");
}

TEST_F(DoorTest, GoingThroughTakesThePlayerThereAndBackThenRunsAfterTeleport) {
  auto in = door();
  in->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p><teleport area='cave' x='5' y='2' allowReturn='true'/></p>")),
              nullptr);
  in->teleport(me);
  EXPECT_EQ(me->getArea().get(), cave.get());
  // 5 and 2 tiles of 16 pixels give 80 and 32.
  EXPECT_EQ(me->xPos, 80);
  EXPECT_EQ(me->yTile, 32);
  EXPECT_EQ(me->prevLocation.std(), "field");
  EXPECT_EQ(afterTeleports(), 1u);

  // A second outward door with returning allowed is refused by the player;
  // the script runs all the same.
  in->teleport(me);
  // The first trip left "field" as the return point, and it is still set, so a second one cannot
  // be stored.
  EXPECT_TRUE(areatest::AreaFixture::logged("Nested teleports not yet allowed!"));
  EXPECT_EQ(afterTeleports(), 2u);

  // A door without target takes the player back and clears the return point.
  auto out = door();
  // This door never had loadXML called, so its area id is null and it works as the way back.
  out->teleport(me);
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(me->xPos, 32);
  EXPECT_EQ(me->yTile, 48);
  EXPECT_TRUE(me->prevLocation.isNull());
  EXPECT_EQ(afterTeleports(), 3u);

  // Nowhere to return to: logged, nothing moves, the script still runs.
  out->teleport(me);
  // The trip back cleared prevLocation, so the same door now finds nothing to return to.
  EXPECT_TRUE(areatest::AreaFixture::logged("No place to return to!"));
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(afterTeleports(), 4u);

  // An area that is not defined is refused by the player; the script runs.
  auto lost = door();
  lost->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p><teleport area='nowhere' x='1'/></p>")), nullptr);
  lost->teleport(me);
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(afterTeleports(), 5u);
}

TEST_F(DoorTest, OperatingClosesTheIrisAndMovesThePlayerBehindIt) {
  auto d = door();
  d->loadXML(rt::Ref<orvexfl::IXml>(model_test::view("<p><teleport area='cave' x='1' y='1'/></p>")), nullptr);
  // The door stands in the player's own area, and operating it starts the fade instead of moving
  // the player at once.
  field->addStructure(d, nullptr);
  d->_onOperate(me);
  auto fade = iris();
  ASSERT_TRUE(fade);
  frame(20);
  EXPECT_EQ(me->getArea().get(), field.get());  // still closing
  // Runs until the player arrives but at most 120 frames more, so a door that never moves the
  // player fails the next check instead of hanging the test.
  for (int i = 0; i < 120 && me->getArea().get() != cave.get(); ++i) frame();
  EXPECT_EQ(me->getArea().get(), cave.get());
  // Already 1 in the frame that ended the loop: the script runs along with the move and does not
  // wait for the iris to open again.
  EXPECT_EQ(afterTeleports(), 1u);
}

TEST_F(DoorTest, TheIrisIsLowerOnlyWhileThePickaxeSlotsFlagIsMissing) {
  EXPECT_EQ(Door::fadeOffset(me), 0);  // no equipment
  auto slots = rt::make<mining::item::EquipmentSlots::XmlMap>();
  // The equipment shares this map with the test, so the later slots->set calls change the slot
  // definition that fadeOffset sees.
  me->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("pickaxe")}), slots);
  slots->set(rt::String("pickaxe"), rt::Xml::parseElement(rt::String("<slot id='pickaxe'/>")));
  EXPECT_EQ(Door::fadeOffset(me), 0);  // a slot without flag
  slots->set(rt::String("pickaxe"), rt::Xml::parseElement(rt::String("<slot id='pickaxe' flag='deep'/>")));
  // The slot now names the flag "deep" and the player's state lacks it, the one combination here
  // that lowers the iris. Setting the flag brings the offset back to 0.
  EXPECT_EQ(Door::fadeOffset(me), 48);
  me->state->setFlag(rt::String("deep"), true);
  EXPECT_EQ(Door::fadeOffset(me), 0);
  EXPECT_EQ(Door::fadeOffset(nullptr), 0);
}

}  // namespace
