// The game program running the core data's event scripts: a new game's
// meadow gives the trailhead quest and sets its trigger ("init" of the area).
// The input walks the miner west past the start and digs there; the pickup
// makes the quest completable, and the trigger gives the letter, completes
// the quest, raises the trail marker with the "structure" command and
// teleports the miner east of the start. The game is then saved and left;
// the save shows all of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Kelvane/EngineReset.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "support/RunProgram.hpp"

namespace {

namespace fs = std::filesystem;

class EventScriptProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-script-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
    home_ = dir_ / "home";
    fs::create_directories(home_);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::ifstream log(dir_ / "program.log");
      std::string line, tail;
      while (std::getline(log, line)) tail = (tail + line + "\n").substr(tail.size() > 6000 ? tail.size() - 6000 : 0);
      std::cerr << "program log (end):\n" << tail;
    }
    resetEngineState(dir_);
  }
  int run(const std::string& input, int frames) {
    std::ofstream(dir_ / "input.txt") << input;
    return testsupport::runProgram({"--headless", "--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames",
                                    std::to_string(frames)},
                                   home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(8))
        .exitCode;
  }
  std::string log() {
    std::ifstream in(dir_ / "program.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_, home_;
};

TEST_F(EventScriptProgramTest, TheTrailheadQuestGivesAnItemRaisesAMarkerAndTeleports) {
  // New game (the splash holds input for 120 frames), and once the new game
  // is on the screen a short walk west (about ten tiles) and a dig there;
  // then "Save and quit" and "Quit".
  ASSERT_EQ(run("140 key down Return\n143 key up Return\n"
                "300 key down Left\n330 key up Left\n"
                "350 key down Down\n380 key up Down\n"
                "440 key down Escape\n442 key up Escape\n460 key down Down\n462 key up Down\n"
                "470 key down Return\n472 key up Return\n"
                "510 key down Down\n512 key up Down\n520 key down Down\n522 key up Down\n"
                "530 key down Return\n532 key up Return\n",
                5000),
            0);

  // The save, read with the core data loaded here.
  rt::ClassInfo::resetAllStatics();
  platform::SharedObject::closeAll();
  platform::System::setDataHome(home_.string());
  orvexfl::adv::ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
    mining::Main::addActionEntries(a.empty() ? nullptr : a[0].as<rt::DynStringMap>());
    return rt::Dynamic();
  });
  orvexfl::adv::ModHandler::loadData();
  auto settings = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
  auto saves = platform::SharedObject::getLocal(rt::String("saves"), rt::String("cragmere"));
  ASSERT_TRUE(settings && saves && settings->data && saves->data);
  const rt::String slot = settings->data->get(rt::Atom("last_slot")).toString();
  rt::Ref<rt::io::Bytes> bytes = saves->data->get(rt::Atom(slot)).as<rt::io::Bytes>();
  ASSERT_TRUE(bytes) << "no save in slot " << slot.std();
  auto in = rt::make<rt::io::BytesInput>(bytes);
  const int32_t version = mining::Main::readSaveVersion(in);
  rt::Ref<rt::Anon> header = mining::Main::readHeader(in, version);
  rt::Ref<mining::Player> player = header->get(rt::Atom("player")).as<mining::Player>();
  ASSERT_TRUE(player);
  rt::Ref<mining::world::Area> area =
      mining::Main::readBody(in, version, rt::Dynamic(player), rt::Dynamic(player->state), nullptr, false);
  ASSERT_TRUE(area);

  // The quest was given on the new game and completed by its trigger.
  EXPECT_TRUE(player->state->questComplete(rt::String("trailhead")));
  // The item the trigger gave.
  EXPECT_EQ(player->getItemCount(rt::String("letter")), 1);
  // The teleport: east of the start, on the surface.
  EXPECT_EQ(player->location.std(), "meadow");
  EXPECT_EQ(player->xPos, 6 * 16);
  EXPECT_EQ(player->yTile, 0);
  // The marker the "structure" command raised at the trail's start.
  int markers = 0;
  for (const auto& b : area->structures->objectList->items())
    if (auto s = rt::as<mining::structure::Structure>(b))
      if (s->info && s->info->id == rt::String("trail_marker")) {
        ++markers;
        EXPECT_EQ(s->tx, -8);
      }
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(log().find("Script Error"), std::string::npos);
}

}  // namespace
