// The save envelope: what makeSave writes, what readHeader and readSave read
// at every version gate, and the refusals.

#include <cmath>

#include "mining/support/SaveTest.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::test {
namespace {

using mining::world::Area;

// Checks the save format from both sides. Writing tests build a player, call Main::makeSave and
// compare the bytes with what SaveWriter produces from a SaveShape describing the same situation;
// reading tests feed SaveWriter's bytes to readHeader, readSave or loadData. A stream must give up
// its version before its header, because readHeader needs the version and continues from that
// position. Play time passes through the statics Main::saveTime and Main::loadTime, so
// playedSeconds has to run just before a save whose time matters. Besides the player, a load
// leaves its area, state and remote players on app.
class MainSaveFormatTest : public SaveTest {
 protected:
  // The hour the header holds: the clock's when the game has one set to 12.
  int32_t clockHour() {
    bool found = false;
    const rt::Dynamic twelve(12.0);
    // Called by name, so the test works whether or not app has this field. If it is found, the
    // clock now stands at 12 as a side effect; otherwise the header is expected to hold the
    // default hour.
    rt::Reflect::callField(rt::Dynamic(app), rt::Atom("setGameTime"), rt::Args(&twelve, 1), &found);
    return found ? 12 : Main::DEFAULT_GAME_HOUR;
  }
  // Sets up a save whose time is carried plus since: loadTime is moved back by since seconds, so
  // 100 and 9.5 give 109.5 before rounding. Real time keeps running until makeSave is called.
  static void playedSeconds(double carried, double since) {
    Main::saveTime = carried;
    Main::loadTime = platform::System::time() - since;
  }
  static std::vector<uint8_t> bytesOf(const rt::Ref<rt::io::Bytes>& b) { return b->data(); }
};

TEST_F(MainSaveFormatTest, WritesTheEnvelopeForEachKindOfLocation) {
  const int32_t hour = clockHour();
  struct Case {
    const char* what;
    bool live;     // the player's area is among the live areas
    int vehicle;   // 0: none, 1: interior of a vehicle in a live area, 2: ... in an area that is not live
  };
  // The cases differ in what the end of the save must carry: nothing extra for a live area, the
  // area's own record when it is not live, or a vehicle, with the outer area's record added when
  // that one is not live.
  for (const Case c : {Case{"live area", true, 0}, Case{"area not live", false, 0}, Case{"vehicle, live outer", true, 1},
                       Case{"vehicle, outer not live", true, 2}}) {
    SCOPED_TRACE(c.what);
    rt::Ref<mining::Player> p = realPlayer("cave", {"town"});
    p->xPos = static_cast<int32_t>(40);
    p->yTile = static_cast<int32_t>(-8);
    // Built apart from the player's areas, which hold only "town", so that c.live alone decides
    // whether it is among them.
    rt::Ref<Area> area = rt::make<Area>(rt::String("cave"));
    area->__name = rt::String("Crystal Cave");
    if (c.live) p->areas->set(area->id, area);
    SaveShape shape;
    shape.realPlayers = true;
    shape.playerPayload = payloadOf(p);
    shape.hour = hour;
    shape.location = "cave";
    shape.x = 40;
    shape.y = -8;
    shape.playTime = 100;
    shape.areaName = "Crystal Cave";
    shape.areas = {{"town", "town name"}};
    if (c.live) shape.areas.push_back({"cave", "Crystal Cave"});
    rt::Ref<SaveVehicle> car;
    rt::Ref<Area> outer;  // the vehicle holds its area weakly
    if (c.vehicle) {
      outer = rt::make<Area>(rt::String("yard"));
      outer->__name = rt::String("Yard");
      if (c.vehicle == 1) {
        p->areas->set(outer->id, outer);
        shape.areas.push_back({"yard", "Yard"});
      }
      car = rt::make<SaveVehicle>(vehicleInfo("cart", "cave", 3, 4));
      // The casts drop the fraction towards zero: 70.9 becomes 70 and -12.5 becomes -12, not -13.
      // The shape below expects those integers.
      car->xPos = static_cast<int32_t>(70.9);
      car->yTile = static_cast<int32_t>(-12.5);
      car->set_area(outer);
      area->set_vehicle(rt::Dynamic(car));
      shape.vehicle = SaveShape::Vehicle{"cart", 70, -12, "yard", std::nullopt};
      // A yard outside the live areas could not be found by its id on loading, so its record
      // travels with the vehicle.
      if (c.vehicle == 2) shape.vehicle->outerRecord = "Yard";
    } else if (!c.live) {
      shape.inlineArea = std::optional<std::string>("Crystal Cave");
    }
    p->set_area(area);
    // 100.2 rounds to 100, the shape's play time, and leaves about 0.3 seconds for the save before
    // the rounding would tip to 101.
    playedSeconds(100, 0.2);
    rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), nullptr, area);
    EXPECT_EQ(bytesOf(save), bytesOf(SaveWriter::write(shape)));
  }
}

TEST_F(MainSaveFormatTest, RemotePlayersAreWrittenByNameThenTheEndMark) {
  const int32_t hour = clockHour();
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
  auto remotes = rt::make<rt::DynStringMap>();
  rt::Ref<mining::Player> bob = realPlayer("cave");
  bob->__ban_data = rt::String("ban-1");
  // Ties Bob to the cave by its numeric id, the same link the version gate test expects to find
  // after a load.
  bob->__location_id = p->areas->get(rt::String("cave"))->__id;
  remotes->set(rt::String("Bob"), rt::Dynamic(bob));
  playedSeconds(0, 0.2);
  rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), remotes, p->areas->get(rt::String("cave")));
  SaveShape shape;
  shape.realPlayers = true;
  shape.playerPayload = payloadOf(p);
  shape.hour = hour;
  shape.areaName = "cave name";
  shape.areas = {{"cave", "cave name"}};
  shape.remotes = {SaveShape::Remote{"Bob", "ban-1", "bob", "cave", 0, 0, std::nullopt, payloadOf(bob)}};
  EXPECT_EQ(bytesOf(save), bytesOf(SaveWriter::write(shape)));
}

TEST_F(MainSaveFormatTest, PlayTimeIsRoundedToTheNearestSecond) {
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
  // 109.4 rounds down to 109 and 109.5 up to 110. Time spent before the save only adds to the sum,
  // so the 9.4 case has less than 0.1 seconds to spare.
  for (auto [since, expected] : {std::pair{9.4, 109}, std::pair{9.5, 110}, std::pair{0.0, 100}}) {
    playedSeconds(100, since);
    rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), nullptr, p->areas->get(rt::String("cave")));
    auto in = rt::make<rt::io::BytesInput>(save);
    ASSERT_EQ(Main::readSaveVersion(in), 81);
    rt::Ref<rt::Anon> h = Main::readHeader(in, 81);
    EXPECT_EQ(h->get(rt::Atom("time")).toInt(), expected) << since;
    EXPECT_NEAR(Main::lastSaveTime, platform::System::time(), 5.0);
  }
}

TEST_F(MainSaveFormatTest, AFailedSaveWritesNothingAndPutsThePlayerBack) {
  rt::Ref<mining::Player> local = realPlayer("home", {"home"});
  // A different player from the one being saved, so that a failed save which left p in app->player
  // would show at the end.
  app->player = local;
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
  rt::Ref<Area> area = p->areas->get(rt::String("cave"));
  // A player without a definition has no record: the header cannot be written.
  static_cast<mining::world::Object&>(*p).info = nullptr;
  EXPECT_THROW(Main::makeSave(rt::Dynamic(p), nullptr, area), rt::Throw);
  // A vehicle interior whose vehicle stands nowhere is refused before any byte.
  static_cast<mining::world::Object&>(*p).info = realType_;
  // The car is never given an area, which is what makes the save refuse it. The definition was put
  // back first so that this failure is not the earlier one again.
  auto car = rt::make<SaveVehicle>(vehicleInfo("cart", "cave", 0, 0));
  area->set_vehicle(rt::Dynamic(car));
  EXPECT_THROW(Main::makeSave(rt::Dynamic(p), nullptr, area), rt::Throw);
  EXPECT_THROW(Main::makeSave(rt::Dynamic(p), nullptr, nullptr), rt::Throw);
  EXPECT_EQ(app->player, rt::Ref<rt::Object>(local));
}

TEST_F(MainSaveFormatTest, AnAreaNameTooLongForItsRecordIsCutWithAWarning) {
  rt::Ref<mining::Player> p = realPlayer("town", {"town"});
  rt::Ref<Area> area = rt::make<Area>(rt::String("hall"));
  area->__name = rt::String(std::string(70000, 'a'));
  p->set_area(area);
  rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), nullptr, area);
  auto in = rt::make<rt::io::BytesInput>(save);
  // The result is not needed, but the call moves the stream on to the header.
  Main::readSaveVersion(in);
  // 65534 is the largest 16-bit length below 0xFFFF, the value that marks a null string, so a
  // longer name has to be cut to stay readable.
  EXPECT_EQ(Main::readHeader(in, 81)->get(rt::Atom("area_name")).toString().view().size(), 65534u);
  EXPECT_TRUE(traced("Area name cut"));
}

// Every version gate, read through readSave.
TEST_F(MainSaveFormatTest, ReadsEveryVersionGate) {
  // Mostly pairs on either side of a gate, such as 42 and 43, so an off-by-one in a version
  // comparison shows up. 11 and 81 are the ends of the readable range.
  for (int32_t v : {11, 30, 31, 42, 43, 50, 51, 60, 61, 65, 66, 69, 70, 74, 75, 76, 77, 80, 81}) {
    SCOPED_TRACE(v);
    SaveShape shape;
    shape.realPlayers = true;
    shape.version = v;
    shape.areaName = "Deep";
    // Differs from 6, the hour reported for saves older than version 51, so the check below can
    // tell a stored hour from the fallback.
    shape.hour = 9;
    shape.location = "cave";
    shape.playTime = 321;
    shape.flags = {"f1"};
    shape.areas = {{"cave", "Cave"}};
    shape.chests = {{"cave", "chest"}};
    defineChest("chest", "gem,ore");
    shape.remotes = {SaveShape::Remote{"Bob", "b1", "bob", "cave", 5, 6, std::nullopt}};
    rt::Ref<rt::io::Bytes> save = SaveWriter::write(shape);

    auto in = rt::make<rt::io::BytesInput>(save);
    ASSERT_EQ(Main::readSaveVersion(in), v);
    rt::Ref<rt::Anon> h = Main::readHeader(in, v);
    EXPECT_EQ(h->get(rt::Atom("version")).toInt(), v);
    EXPECT_EQ(h->get(rt::Atom("time")).toInt(), 321);
    EXPECT_EQ(h->get(rt::Atom("area")).toString().std(), "cave");
    EXPECT_EQ(h->get(rt::Atom("game_time")).toInt(), v >= 51 ? 9 : 6);
    EXPECT_EQ(h->get(rt::Atom("area_name")).isNull(), v < 43);

    // Reads the bytes again from the start; the header read above used a stream of its own.
    rt::Dynamic loaded = app->readSave(save).player;
    auto hero = loaded.as<mining::Player>();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->location.std(), "cave");
    ASSERT_TRUE(app->loadedArea);
    EXPECT_EQ(app->loadedArea->id.std(), "cave");
    EXPECT_EQ(Main::saveTime, 321);
    auto state = app->loadedState.as<mining::State>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->flags->exists(rt::String("f1")), v >= 66);
    // Loading a save below version 70 marks the contents of its chests as seen: at 69 both gem and
    // ore are there, at 70 neither is.
    EXPECT_EQ(hero->seen_items->exists(rt::String("gem")), v < 70);
    EXPECT_EQ(hero->seen_items->exists(rt::String("ore")), v < 70);
    // The map exists at older versions too; it just has no Bob in it before version 75.
    ASSERT_TRUE(app->remotePlayers);
    EXPECT_EQ(app->remotePlayers->exists(rt::String("Bob")), v >= 75);
    if (v >= 75) {
      auto bob = app->remotePlayers->get(rt::String("Bob")).as<mining::Player>();
      ASSERT_TRUE(bob);
      // Versions 75 and 76 have remote players but no ban string, so the field stays null for
      // them.
      EXPECT_EQ(bob->__ban_data.isNull(), v < 77);
      EXPECT_EQ(bob->__location_id, hero->areas->get(rt::String("cave"))->__id);
    }
  }
}

TEST_F(MainSaveFormatTest, AnAreaOutsideTheLiveAreasIsReadFromTheEnd) {
  SaveShape shape;
  shape.realPlayers = true;
  shape.location = "pit";
  shape.areas = {{"cave", "Cave"}};
  // "pit" is not in the areas list, so the loader can only get it from the record at the end of
  // the save.
  shape.inlineArea = std::optional<std::string>("The Pit");
  rt::Dynamic loaded = app->readSave(SaveWriter::write(shape)).player;
  ASSERT_FALSE(loaded.isNull());
  ASSERT_TRUE(app->loadedArea);
  EXPECT_EQ(app->loadedArea->id.std(), "pit");
  EXPECT_EQ(app->loadedArea->__name.std(), "The Pit");
}

TEST_F(MainSaveFormatTest, AVehicleThatIsGonePutsThePlayerOutsideAtItsPlace) {
  SaveShape shape;
  shape.realPlayers = true;
  shape.location = "inside";
  shape.areas = {{"yard", "Yard"}};
  // The yard is stored without a cart in it, so the search for the vehicle fails. The tail's 70
  // and -12 then become the player's own position, and the yard becomes the loaded area.
  shape.vehicle = SaveShape::Vehicle{"cart", 70, -12, "yard", std::nullopt};
  rt::Dynamic loaded = app->readSave(SaveWriter::write(shape)).player;
  auto hero = loaded.as<mining::Player>();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->location.std(), "yard");
  EXPECT_EQ(hero->xPos, 70);
  EXPECT_EQ(hero->yTile, -12);
  EXPECT_EQ(app->loadedArea->id.std(), "yard");
}

TEST_F(MainSaveFormatTest, VehiclesAreFoundAtThePositionsTheTailStores) {
  rt::Ref<Area> yard = rt::make<Area>(rt::String("yard"));
  auto car = rt::make<SaveVehicle>(vehicleInfo("cart", "inside", 0, 0));
  car->xPos = static_cast<int32_t>(70.9);
  car->yTile = static_cast<int32_t>(-12.5);
  yard->addObject(car);
  // The stored integers must match exactly, as must the id: the car made from 70.9 is found at 70
  // and not at 71, and a boat is not found at the cart's place.
  EXPECT_EQ(Main::getVehicle(yard, rt::String("cart"), 70, -12).as<SaveVehicle>(), car);
  EXPECT_TRUE(Main::getVehicle(yard, rt::String("cart"), 71, -12).isNull());
  EXPECT_TRUE(Main::getVehicle(yard, rt::String("boat"), 70, -12).isNull());
}

TEST_F(MainSaveFormatTest, RefusesVersionsOutsideTheReadableRangeAndDamagedSaves) {
  SaveShape ok;
  ok.realPlayers = true;
  ok.areas = {{"cave", "Cave"}};
  std::vector<uint8_t> whole = SaveWriter::write(ok)->data();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> v10 = whole, v82 = whole, cut(whole.begin(), whole.end() - 1);
  // The first byte holds the version, so changing it alone turns a good save into one just outside
  // the range 11 to 81.
  v10[0] = 10;
  v82[0] = 82;
  for (const Case& c : {Case{"v10", v10, "Bad save version."}, Case{"v82", v82, "Bad save version."},
                        Case{"truncated", cut, "Eof"}, Case{"empty", {}, "No save data."}}) {
    SCOPED_TRACE(c.what);
    // Without this, a message left by an earlier case could satisfy the check below; v10 and v82
    // expect the same text.
    saveTrace().clear();
    // loadData reports a bad save by returning null and tracing the message, where makeSave
    // throws.
    EXPECT_TRUE(app->loadData(rt::io::Bytes::ofData(c.bytes), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).isNull());
    EXPECT_TRUE(traced(c.message));
  }
}

TEST_F(MainSaveFormatTest, ASaveReadsBackAsItWasWritten) {
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave", "town"});
  p->xPos = static_cast<int32_t>(12);
  p->yTile = static_cast<int32_t>(34);
  p->state->flags->set(rt::String("met_king"), true);
  playedSeconds(50, 0);
  rt::Ref<rt::io::Bytes> save = Main::makeSave(rt::Dynamic(p), nullptr, p->areas->get(rt::String("cave")));
  auto hero = app->readSave(save).player.as<mining::Player>();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->xPos, 12);
  EXPECT_EQ(hero->yTile, 34);
  EXPECT_TRUE(hero->areas->exists(rt::String("town")));
  EXPECT_TRUE(app->loadedState.as<mining::State>()->flags->exists(rt::String("met_king")));
  // Loading puts the header's time back into Main::saveTime, so play time carries on from the 50
  // seconds saved.
  EXPECT_EQ(Main::saveTime, 50);
}

// A save of every version gate, read, saved again and loaded again, gives
// the same player and the same areas.
TEST_F(MainSaveFormatTest, ASaveOfEveryVersionGateSavesAndLoadsBackEqual) {
  // Turns the areas into their written bytes, so one comparison covers whatever Areas::write
  // stores.
  auto areaRecords = [](const rt::Ref<mining::world::Areas>& areas) {
    auto out = rt::make<rt::io::BytesOutput>();
    areas->write(out);
    return out->data();
  };
  for (int32_t v : {11, 30, 31, 42, 43, 50, 51, 60, 61, 65, 66, 69, 70, 74, 75, 76, 77, 80, 81}) {
    SCOPED_TRACE(v);
    SaveShape shape;
    shape.realPlayers = true;
    shape.version = v;
    shape.location = "cave";
    shape.x = 32;
    shape.y = -16;
    // The second area has no name, so the round trip covers a missing name as well.
    shape.areas = {{"cave", "Cave"}, {"town", std::nullopt}};
    auto first = app->readSave(SaveWriter::write(shape)).player.as<mining::Player>();
    ASSERT_TRUE(first);
    rt::Ref<Area> area = first->areas->get(first->location);
    ASSERT_TRUE(area);
    // Done before the snapshots below, so that anything it changes in the player is both in the
    // snapshot and in the new save.
    first->set_area(area);
    const std::vector<uint8_t> player = payloadOf(first);
    const std::vector<uint8_t> areas = areaRecords(first->areas);

    // Writes at the current version, whatever v was. An old save is thus converted by the first
    // load, and the second load must find nothing more to change.
    rt::Ref<rt::io::Bytes> again = Main::makeSave(rt::Dynamic(first), nullptr, area);
    auto second = app->loadData(again, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->location, first->location);
    EXPECT_EQ(second->xPos, 32);
    EXPECT_EQ(second->yTile, -16);
    EXPECT_EQ(areaRecords(second->areas), areas);
    EXPECT_EQ(payloadOf(second), player);
  }
}

}  // namespace
}  // namespace mining::test
