// Leaving keeps the game: the console's "save", the in-game menu's "Save and
// quit" and the application's exit each write the running game into its
// slot (also within a second of an earlier save), and a refused save keeps
// the game running.
#include "mining/support/SaveTest.hpp"
#include "mining/support/WindowSteps.hpp"

#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Application.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Bytes.hpp"

#include <string>

namespace mining::test {
namespace {

using orvexfl::adv::AdvApp;

class MainLeavingTest : public SaveTest {
 protected:
  // A game in "cave", saved into "slot1" a moment ago.
  rt::Ref<mining::Player> playing() {
    rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
    app->player = p;
    Main::slot = rt::String("slot1");
    Main::setSlot(Main::slot, rt::io::Bytes::ofData({9}), false);
    Main::lastSaveTime = Main::time();
    return p;
  }
  static int32_t slotLength() {
    auto bytes = AdvApp::saves ? AdvApp::saves->get(rt::String("slot1")).as<rt::io::Bytes>() : nullptr;
    return bytes ? bytes->length() : -1;
  }
  static std::string lastSlot() {
    auto data = AdvApp::settings ? AdvApp::settings->data : nullptr;
    return data && data->has(rt::Atom(Main::LAST_SLOT)) ? data->get(rt::Atom(Main::LAST_SLOT)).toString().std() : "";
  }
};

TEST_F(MainLeavingTest, EverySavePointWritesTheSlot) {
  model_test::PlainButtonLooks looks;  // the title screen's buttons, without the game's skin
  enum Way { CONSOLE, SAVE_AND_QUIT, EXIT };
  for (Way way : {CONSOLE, SAVE_AND_QUIT, EXIT}) {
    SCOPED_TRACE(way);
    playing();
    rt::Ref<platform::Application> program;
    switch (way) {
      case CONSOLE: {
        rt::Dynamic run = app->handleAction(rt::String("  save "), rt::make<rt::DynStringMap>(), rt::Dynamic());
        ASSERT_TRUE(run.as<rt::Function>());
        rt::callFunction(run, {});
        EXPECT_TRUE(app->player);  // the game goes on
        break;
      }
      case SAVE_AND_QUIT:
        Main::saveAndQuit();
        EXPECT_FALSE(app->player);
        EXPECT_TRUE(Main::isTitleScreen());
        break;
      case EXIT:
        program = rt::make<platform::Application>(platform::WindowConfig(), true);
        Main::splash();  // the front end listens for the exit from here on
        playing();
        program->exit(0);
        EXPECT_EQ(program->finish(), 0);
        break;
    }
    EXPECT_GT(slotLength(), 1);
    EXPECT_EQ(lastSlot(), "slot1");
    AdvApp::settings->data->set(rt::Atom(Main::LAST_SLOT), rt::Dynamic());
  }
}

TEST_F(MainLeavingTest, ARefusedSaveKeepsTheGameRunning) {
  rt::Ref<mining::Player> p = playing();
  int warnings = 0;
  p->addEventListener(mining::Player::WARNING, rt::nativeFunction([&warnings](rt::Args) {
                        ++warnings;
                        return rt::Dynamic();
                      }));
  p->vehicle = rt::make<SaveVehicle>(vehicleInfo("cart", nullptr, 0, 0));
  Main::saveAndQuit();
  EXPECT_EQ(slotLength(), 1);
  EXPECT_EQ(app->player.get(), p.get());
  EXPECT_FALSE(Main::isTitleScreen());
  EXPECT_EQ(warnings, 1);
  // Without a slot nothing is written either.
  p->vehicle = nullptr;
  Main::slot = rt::String();
  EXPECT_FALSE(Main::saveGame());
  EXPECT_TRUE(traced("the game has no slot to be saved into"));
}

}  // namespace
}  // namespace mining::test
