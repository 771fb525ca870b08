// Event-script talk on the GL renderer (Mesa under Xvfb), in the running
// game's container: a dialogue box the miner speaks (at the bottom, the text
// fully shown), and a menu under its question with the keyboard focus moved
// onto the second entry. Each whole 256 x 144 container, drawn at twice its
// size, is compared with its golden under tests/mining/npc/golden/
// (CRAGMERE_UPDATE_GOLDEN=1 writes them anew).

#include <gtest/gtest.h>

#include <string>

#include "controls/ClickableHandler.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::Choice;
using mining::ui::DialogueBox;

class NPCEventHandlerDialoguePixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {
 protected:
  void SetUp() override {
    HudSceneTest::SetUp();
    if (IsSkipped()) return;
    DialogueBox::open = nullptr;
    Choice::open = nullptr;
    // Plain framed windows, as a window skin gives them.
    mining::Main::window_factory = rt::make<orvexfl::SolidDrawableFactory>(0x283048, 1, 0xC8B070, 1);
  }
  void clearScene() override {
    mining::Main::window_factory = nullptr;
    DialogueBox::open = nullptr;
    Choice::open = nullptr;
    HudSceneTest::clearScene();
  }
  // The container at twice its size, well lit and as the golden.
  void expectShot(const char* golden) {
    rt::Ref<platform::display::BitmapData> shot = hudtest::wideShot(*renderer, stage, W, H);
    int lit = 0;
    for (int y = 0; y < shot->get_height(); ++y)
      for (int x = 0; x < shot->get_width(); ++x) lit += (static_cast<uint32_t>(shot->getPixel32(x, y)) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 4000);
    testsupport::compareWithGolden(shot, std::string("tests/mining/npc/golden/") + golden);
  }
  // Starts a script of the given elements for the local player.
  static void run(const std::string& inner) {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<s>" + inner + "</s>"));
    auto h = rt::make<mining::npc::NPCEventHandler>(
        rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/"))), nullptr, rt::Dynamic(), nullptr,
        orvexfl::events::EventHandler::createVariables(), rt::Dynamic());
    mining::npc::NPCEventHandler::runAll(h);
  }
};

TEST_F(NPCEventHandlerDialoguePixelTest, TheMinerSpeaksADialogueAtTheBottom) {
  data.local();
  run("<dialogue text='The lamp flickers. Something glitters deeper in the rock.' speaker='player'/>");
  ASSERT_TRUE(DialogueBox::open && DialogueBox::open->length() == 1);
  rt::Ref<DialogueBox> box = DialogueBox::open->get(0);
  EXPECT_TRUE(box->speaker.as<mining::Player>());
  Data::frame(30);      // slid in
  box->onEmptySelect();  // the whole text at once
  Data::frame(2);
  expectShot("dialogue_spoken.png");
}

TEST_F(NPCEventHandlerDialoguePixelTest, AMenuUnderItsQuestionWithTheFocusOnTheSecondEntry) {
  data.local();
  control();
  run("<menu autoselect='true'><dialogue text='Where to next?'/>"
      "<choice id=\"'Dig deeper'\"/><choice id=\"'Back to the meadow'\"/><choice id=\"'Rest a while'\"/></menu>");
  ASSERT_TRUE(Choice::open && Choice::open->length() == 1);
  rt::Ref<Choice> menu = Choice::open->get(0);
  Data::frame(30);
  tap("down");
  Data::frame(2);
  EXPECT_EQ(menu->selectedId().std(), "Back to the meadow");
  expectShot("menu_focus.png");
}

}  // namespace
