// Rideable objects and their interiors: where the interior comes from (made
// here, asked of the host, read from a record), how it follows the object's
// area, the interior bytes, and leaving it.

#include <gtest/gtest.h>

#include <functional>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Areas.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/network/event/RequestInterior.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::world::Area;
using mining::world::RideableInfo;
using mining::world::RideableObject;

namespace {

// The smallest concrete rideable object, with fixed answers for the overrides, so the tests
// exercise the base class. Most tests put one in an area, call getInterior and then check the area
// it returns, its id and whether it is running. Which session is in use decides if that interior
// is made locally, asked of the host or also sent out. The later tests move a player in and out
// through enter, doExit and _exit, which depend on the area the object is in or was last in.
class Boat : public RideableObject {
 public:
  Boat(rt::Ref<RideableInfo> info, int32_t x, int32_t y) : RideableObject(info, x, y) {}
  int32_t getLayer() override { return 0; }
  rt::String getName() override { return rt::String("Boat"); }
  rt::Dynamic getBaseInventory() override { return rt::Dynamic(); }
  rt::String getBGAnim() override { return rt::String("idle"); }
};

// A joined session on a clock of its own: sleeping advances the clock, and
// the host's answer arrives with the first frame at or after `answerAt`
// (never when negative).
class ScriptedSession : public mining::seam::Session {
 public:
  double clock = 100;
  // A point on `clock`, not a delay: the clock starts at 100, so an answer after 11.5 seconds is
  // set as 111.5.
  double answerAt = -1;
  std::function<void()> answer;
  int frames = 0;
  int sent = 0;
  rt::String failed;
  // Starts true, so it reads false only if a frame ran while the key flag was lowered.
  bool actionKeyDuringWait = true;
  // A recorded failure ends the joined state, so a session that has failed no longer counts as
  // joined.
  bool joined() override { return failed.isNull(); }
  bool hosting() override { return false; }
  void sendToHost(const rt::Dynamic& e) override {
    // Only requests for an interior are counted; other events pass unnoticed.
    if (e.as<mining::network::event::RequestInterior>()) ++sent;
  }
  void handleFrame() override {
    ++frames;
    actionKeyDuringWait = orvexfl::TouchAdapter::__is_action_key;
    if (answerAt >= 0 && clock >= answerAt && answer) {
      // Cleared after the call, so one answer is delivered at most once however many frames
      // follow.
      answer();
      answer = nullptr;
    }
  }
  void fail(const rt::String& reason) override { failed = reason; }
  double now() override { return clock; }
  // now() reads the same clock, so a wait of twelve seconds ends without real time passing. If
  // sleeping left the clock alone, a wait for an answer that never comes could not time out.
  void sleep(double s) override { clock += s; }
};

class RideableInteriorTest : public ridetest::RideFixture {
 protected:
  void SetUp() override {
    RideFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="ship_inside"/>)");
    areatest::AreaFixture::defineArea(R"(<area id="other_inside"/>)");
  }
  void TearDown() override {
    // The session in use is global state, so it is dropped here to keep one test's session out of
    // the next.
    mining::seam::Session::use(nullptr);
    RideFixture::TearDown();
  }
  static rt::Ref<RideableInfo> info(const std::string& text) {
    return rt::make<RideableInfo>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("")));
  }
  // The area name can be changed so that two boats disagree about which interior they accept.
  static rt::Ref<RideableInfo> ship(const char* area = "ship_inside") {
    return info(std::string("<ship id='ship'><interior area='") + area +
                "' enterX='1' enterY='2' exitX='1' exitY='0'/></ship>");
  }
  static std::vector<uint8_t> bytesOf(const std::function<void(const rt::Ref<rt::io::Output>&)>& write) {
    auto out = rt::make<rt::io::BytesOutput>();
    write(out);
    return out->data();
  }
  static rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& b) {
    return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b));
  }
};

TEST_F(RideableInteriorTest, AirOfItsOwnOnlyForTheExactTextTrue) {
  EXPECT_TRUE(rt::make<Boat>(info("<ship id='s' hasO2='true'/>"), 0, 0)->hasO2);
  EXPECT_FALSE(rt::make<Boat>(info("<ship id='s' hasO2='TRUE'/>"), 0, 0)->hasO2);
  EXPECT_FALSE(rt::make<Boat>(info("<ship id='s'/>"), 0, 0)->hasO2);
}

TEST_F(RideableInteriorTest, MadeHereTheInteriorIsNumberedAndTicksWithTheObjectsArea) {
  auto sea = area();
  auto boat = rt::make<Boat>(ship(), -32, 16);
  sea->addObject(boat);
  int announced = 0;
  // The listener has to be in place before the first getInterior, which is the call that announces
  // the new interior.
  boat->addEventListener(RideableObject::INTERIOR_INIT, rt::nativeFunction([&](rt::Args) {
                           ++announced;
                           return rt::Dynamic();
                         }, 1));
  rt::Ref<Area> inside = rt::as<Area>(boat->getInterior(nullptr));
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->id.std(), "ship_inside");
  EXPECT_GE(inside->__id, 0);
  EXPECT_TRUE(inside->isInit);
  EXPECT_EQ(announced, 1);
  // A second call returns the interior already made instead of building another.
  EXPECT_EQ(boat->getInterior(nullptr).get(), inside.get());
  // Stopping the area stops the interior with it, and starting it again restarts the same interior
  // object.
  sea->destroy();
  EXPECT_FALSE(inside->isInit);
  sea->init();
  EXPECT_TRUE(inside->isInit);
  // Leaving every area stops it; the area left is where players get out.
  sea->removeObject(boat);
  EXPECT_FALSE(inside->isInit);
  // The exit area outlives the removal and changes only when the boat joins another area, here the
  // harbour.
  EXPECT_EQ(boat->getExitArea().get(), sea.get());
  auto harbour = area();
  harbour->addObject(boat);
  EXPECT_EQ(boat->getExitArea().get(), harbour.get());
  EXPECT_FALSE(boat->destroyedArea);
  EXPECT_TRUE(inside->isInit);
  // A definition without an interior has none.
  EXPECT_FALSE(rt::make<Boat>(info("<ship id='s'/>"), 0, 0)->getInterior(nullptr));
}

// The three cases cover the wait's ends: an answer at 0 seconds, one at 11.5, just inside the
// limit, and none, which fails the session.
TEST_F(RideableInteriorTest, AJoinedGameWaitsForTheHostUntilItAnswersOrTwelveSecondsPass) {
  struct Case {
    const char* name;
    double answerAt;  // seconds after the request; negative: never
    bool got;
  };
  for (const Case& c : {Case{"answers at once", 0, true}, Case{"answers late", 11.5, true},
                        Case{"never answers", -1, false}}) {
    SCOPED_TRACE(c.name);
    auto session = rt::make<ScriptedSession>();
    mining::seam::Session::use(session);
    auto numbered = area();
    // The area needs an id for the host to be asked. In an area without one the boat makes the
    // interior itself, as the next test shows.
    numbered->__assignId();
    auto boat = rt::make<Boat>(ship(), 0, 0);
    numbered->addObject(boat);
    auto sent = rt::make<Area>(rt::String("ship_inside"), -1);
    if (c.answerAt >= 0) {
      session->answerAt = session->clock + c.answerAt;
      // The answer only fills the boat's field; the waiting getInterior has to notice it there and
      // return that same area.
      session->answer = [&] { boat->interior = sent; };
    }
    // Raised beforehand so that both halves show: the flag is down while frames run in the wait
    // and up again afterwards, even when the wait fails.
    orvexfl::TouchAdapter::__is_action_key = true;
    rt::Ref<rt::Object> got = boat->getInterior(nullptr);
    EXPECT_EQ(session->sent, 1);
    EXPECT_FALSE(session->actionKeyDuringWait);
    EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
    if (c.got) {
      EXPECT_EQ(got.get(), sent.get());
      EXPECT_TRUE(session->failed.isNull());
    } else {
      EXPECT_FALSE(got);
      EXPECT_EQ(session->failed.std(), "missing_area");
      EXPECT_GE(session->clock - 100, 12.0);
      // The wait may overshoot by less than 0.02 seconds, so it has to sleep in short steps
      // between frames.
      EXPECT_LT(session->clock - 100, 12.02);
    }
    // Each case numbers an area of its own, so the id is given back before the next one.
    numbered->__recycleId();
  }
}

TEST_F(RideableInteriorTest, AJoinedGameMakesTheInteriorOfAnObjectInAnAreaOnlyItKnows) {
  auto session = rt::make<ScriptedSession>();
  mining::seam::Session::use(session);
  auto local = area();  // no area id
  auto boat = rt::make<Boat>(ship(), 0, 0);
  local->addObject(boat);
  rt::Ref<Area> inside = rt::as<Area>(boat->getInterior(nullptr));
  ASSERT_TRUE(inside);
  // Nothing is sent, because the host has no area in which to look up this boat.
  EXPECT_EQ(session->sent, 0);
  EXPECT_LT(inside->__id, 0);  // a joined game numbers no area itself
}

TEST_F(RideableInteriorTest, TheHostSendsAnInteriorItMakesToEveryJoinedGame) {
  struct Host : mining::seam::Session {
    std::vector<rt::Dynamic> sent;
    bool joined() override { return false; }
    bool hosting() override { return true; }
    void sendToAll(const rt::Dynamic& e) override { sent.push_back(e); }
  };
  auto host = rt::make<Host>();
  mining::seam::Session::use(host);
  auto sea = area();
  auto boat = rt::make<Boat>(ship(), 0, 0);
  sea->addObject(boat);
  boat->__assignId();
  rt::Ref<Area> inside = rt::as<Area>(boat->getInterior(nullptr));
  ASSERT_TRUE(inside);
  EXPECT_GE(inside->__id, 0);
  ASSERT_EQ(host->sent.size(), 1u);
  // One event goes out for the one interior made, and it names both the boat and the area so a
  // receiver can match them.
  auto e = host->sent[0].as<mining::network::event::ReceiveInterior>();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->object, rt::Ref<mining::world::Object>(boat));
  EXPECT_EQ(e->area->id.std(), "ship_inside");
  EXPECT_EQ(e->area.get(), inside.get());
}

TEST_F(RideableInteriorTest, InteriorBytesWrittenAndReadBack) {
  auto boat = rt::make<Boat>(ship(), 0, 0);
  // With no interior the whole output is the marker FF FF, which stands where the length of the
  // area name would be.
  EXPECT_EQ(bytesOf([&](auto& o) { boat->writeInterior(o); }), (std::vector<uint8_t>{0xFF, 0xFF}));

  auto inside = rt::make<Area>(rt::String("ship_inside"), -1);
  boat->interior = inside;
  // The area's own output serves as the expected tail, so this test fixes only what the boat puts
  // in front of it.
  const std::vector<uint8_t> record = bytesOf([&](auto& o) { inside->write(o); });
  // The name's length comes first as two bytes, low byte first: "ship_inside" has 11 characters,
  // hence 0B 00. The name and the area's record follow.
  std::vector<uint8_t> want = {0x0B, 0x00};
  for (char ch : std::string("ship_inside")) want.push_back(static_cast<uint8_t>(ch));
  want.insert(want.end(), record.begin(), record.end());
  const std::vector<uint8_t> written = bytesOf([&](auto& o) { boat->writeInterior(o); });
  EXPECT_EQ(written, want);

  // FF FF keeps the interior there is.
  boat->readInterior(input({0xFF, 0xFF}), 81);
  EXPECT_EQ(boat->interior.get(), inside.get());

  // A matching record replaces it: the new one gets an area id, the old one
  // is stopped and gives its id back.
  inside->__assignId();
  // The old interior is numbered and running before the read, otherwise its loss of both could not
  // be seen.
  inside->init();
  const int32_t oldId = inside->__id;
  auto in = input(written);
  boat->readInterior(in, 81);
  rt::Ref<Area> read = rt::as<Area>(boat->interior);
  ASSERT_TRUE(read);
  EXPECT_NE(read.get(), inside.get());
  EXPECT_EQ(read->id.std(), "ship_inside");
  // The interior read back points to its boat.
  EXPECT_EQ(read->vehicle.get(), static_cast<RideableObject*>(boat.get()));
  EXPECT_GE(read->__id, 0);
  // The new id differs from the old one although the old one is given back during the same read.
  EXPECT_NE(read->__id, oldId);
  EXPECT_EQ(inside->__id, -1);
  EXPECT_FALSE(inside->isInit);
  // Nothing is left over, so whatever follows the interior in a longer stream would be read from
  // the right place.
  EXPECT_EQ(in->bytesAvailable(), 0);

  // A record of another interior area is read whole and dropped.
  auto other = rt::make<Boat>(ship("other_inside"), 0, 0);
  auto in2 = input(written);
  other->readInterior(in2, 81);
  EXPECT_FALSE(other->interior);
  EXPECT_EQ(in2->bytesAvailable(), 0);
}

TEST_F(RideableInteriorTest, LeavingPutsThePlayerBesideTheObjectInItsArea) {
  auto sea = area();
  auto boat = rt::make<Boat>(info("<ship id='s'><interior area='ship_inside' exitX='1' exitY='0'/></ship>"), 100, 64);
  sea->addObject(boat);
  auto p = player(0, 0);
  auto inside = rt::as<Area>(boat->getInterior(nullptr));
  inside->addObject(p);
  EXPECT_TRUE(boat->doExit(p, 8));
  EXPECT_EQ(p->getArea().get(), sea.get());
  // The exit is one tile right of the boat, plus the 8 pixels passed in: 100 + 1 * 16 + 8 = 124.
  // The row offset is 0, so y stays 64.
  EXPECT_EQ(p->xPos, 124);
  EXPECT_EQ(p->yTile, 64);
  // Removed from its area, the object still lets players out where it was.
  sea->removeObject(boat);
  inside->addObject(p);
  EXPECT_TRUE(boat->doExit(p, 0));
  EXPECT_EQ(p->getArea().get(), sea.get());
  // With no current or earlier area there is nowhere to put the player, and doExit reports false.
  EXPECT_FALSE(rt::make<Boat>(ship(), 0, 0)->doExit(p, 0));  // never in an area
}

TEST_F(RideableInteriorTest, EnteringPlacesThePlayerAtTheEntryOrTheOperatingPosition) {
  auto sea = area();
  auto boat = rt::make<Boat>(
      info("<ship id='s'><interior area='ship_inside' enterX='2.5' enterY='-1' operateX='4' operateY='3'/></ship>"),
      0, 0);
  sea->addObject(boat);
  auto p = player(-16, 0);
  p->areas = rt::make<mining::world::Areas>();
  sea->addObject(p);
  boat->enter(p);
  rt::Ref<Area> inside = rt::as<Area>(boat->interior);
  ASSERT_TRUE(inside);
  EXPECT_EQ(p->getArea().get(), inside.get());
  // The entry in pixels: 2.5 * 16 = 40 and -1 * 16 = -16.
  EXPECT_EQ(p->xPos, 40);
  EXPECT_EQ(p->yTile, -16);
  // Out through the stages after the fade: no structure under the object.
  boat->_exit(p, 0);
  EXPECT_EQ(p->getArea().get(), sea.get());
  // The second argument selects the operating position, 4 * 16 = 64 and 3 * 16 = 48, in place of
  // the entry.
  boat->enter(p, true);
  EXPECT_EQ(p->xPos, 64);
  EXPECT_EQ(p->yTile, 48);
}

TEST_F(RideableInteriorTest, LeavingOverAStructureRunsItsRideableExitBeforeStepping) {
  auto sea = area();
  auto boat = rt::make<Boat>(info("<ship id='s'><interior area='ship_inside' exitX='0' exitY='0'/></ship>"), 100, 64);
  // The size matters for finding the structure: the boat spans x 100 to 116, inside the pier's 96
  // to 128, and both start at y 64.
  boat->_width = 16;
  boat->_height = 16;
  sea->addObject(boat);
  // The structure's script sees the object it is left from as "rideable";
  // the step out follows the script.
  auto pier = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<structure id='pier' width='32' height='32'>"
                                       "<rideableExit><action>rideable.hasO2 = true</action></rideableExit>"
                                       "</structure>")),
      rt::String("")));
  sea->__addStructure(pier->create(96, 64), false);
  auto p = player(0, 0, true);
  rt::as<Area>(boat->getInterior(nullptr))->addObject(p);
  ASSERT_FALSE(boat->hasO2);
  boat->_exit(p, 0);
  // The flag was false before leaving, so it can only be true if the pier's script ran with this
  // boat as "rideable".
  EXPECT_TRUE(boat->hasO2);
  EXPECT_EQ(p->getArea().get(), sea.get());
  EXPECT_EQ(p->xPos, 100);
}

TEST_F(RideableInteriorTest, FlightComesFromTheFirstEquippedItemWithAFlightRecord) {
  auto p = player(0, 0);
  EXPECT_TRUE(p->getFlight().isNull());
  p->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("head"), rt::String("back")}));
  auto cap = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(areatest::xml("<item id='cap'/>"), rt::String()));
  p->equipment->forceEquip(rt::String("head"), rt::Dynamic(p), rt::make<mining::item::Item>(cap, 0, rt::String()));
  // A plain item in the first slot gives no flight, and the wings added below are found although
  // the cap still sits in front of them.
  EXPECT_TRUE(p->getFlight().isNull());
  auto wings = rt::make<mining::item::Equipment>(
      rt::make<orvexfl::XmlPath>(areatest::xml("<item id='wings'><flight height='12'/></item>"), rt::String()));
  p->equipment->forceEquip(rt::String("back"), rt::Dynamic(p), rt::make<mining::item::Item>(wings, 0, rt::String()));
  // These slots were swapped in by hand, so the player hears no change: the
  // equipment change's flight refresh runs here.
  p->updateFlight();
  auto got = p->getFlight().as<mining::item::Equipment>();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->flight->height, 12);
}

TEST_F(RideableInteriorTest, StepsOutOnlyOntoAFreeCell) {
  auto sea = area();
  auto boat = rt::make<Boat>(info("<ship id='s'/>"), 32, 64);
  boat->_width = 48;  // steps out at column floor((32 + 16) / 16 + 0.5) = 3
  sea->addObject(boat);
  // With no tiles set, the cell beside the boat is free.
  EXPECT_TRUE(boat->exitFlying());
  // Row 5 begins at pixel 80, one row below the boat's top at 64. A single tile there on the back
  // layer is enough to block the step.
  sea->setTile(3, 5, Area::BACK_LAYER, sea->addTileIndex(rt::String("stone")));
  EXPECT_FALSE(boat->exitFlying());
}

TEST_F(RideableInteriorTest, GivingTheIdBackFreesTheInteriorsAreaId) {
  auto sea = area();
  auto boat = rt::make<Boat>(ship(), 0, 0);
  sea->addObject(boat);
  rt::Ref<Area> inside = rt::as<Area>(boat->getInterior(nullptr));
  ASSERT_GE(inside->__id, 0);
  // Giving back the boat's id gives back its interior's id too, but the boat keeps the interior
  // object itself.
  boat->__recycleId();
  EXPECT_EQ(inside->__id, -1);
  EXPECT_EQ(boat->interior.get(), inside.get());
}

}  // namespace
