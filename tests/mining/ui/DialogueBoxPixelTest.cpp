// A dialogue box on screen: the game's font, item icons of the core crop
// sheet inline in the revealed text (an icon tag and an item tag), over a
// frame from a plain window skin. The revealed picture matches the golden
// screenshot (made by this test with CRAGMERE_UPDATE_GOLDEN=1).
#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/ItemScreenFixture.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Shape.hpp"
#include "runtime/ClassBuilder.hpp"

namespace markuptest {

// A window skin of plain dark panels.
class PlainFrames : public rt::Object {
 public:
  RT_CLASS(PlainFrames)
  PlainFrames() = default;
  rt::Ref<rt::Object> create(double w, double h) {
    return rt::make<orvexfl::SolidDrawable>(0x283048, w, h < 16 ? 16 : h, 1, 0xC8B070);
  }
};

}  // namespace markuptest

RT_REGISTER(markuptest::PlainFrames, "tests.markup.PlainFrames", rt::Object)
void markuptest::PlainFrames::__reflect(rt::ClassBuilder<PlainFrames>& b) {
  b.ctor<>().method("create", &PlainFrames::create);
}

namespace {

constexpr uint32_t PAPER = 0x0C0C10;

class DialogueBoxPixelTest : public itemscreen::test::ItemScreenFixture {
 protected:
  void SetUp() override {
    ItemScreenFixture::SetUp();
    if (IsSkipped()) return;
    begin("<section id='item.names'><text id='wheat'>Wheat</text><text id='pumpkin'>Pumpkin</text></section>");
    if (HasFatalFailure()) return;
    structuretest::loadTiles("crop_icons.png", "crop_icons.xml", 16, 16);
    for (const char* text : {"<item id='wheat' icon='wheat.ico'/>", "<item id='pumpkin' icon='pumpkin.ico'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    mining::Main::window_factory = rt::make<markuptest::PlainFrames>();
  }
  void TearDown() override {
    mining::Main::window_factory = nullptr;
    mining::ui::MyFormattedText::reset();
    ItemScreenFixture::TearDown();
  }
};

TEST_F(DialogueBoxPixelTest, ARevealedLineShowsItsItemIconsInTheFrame) {
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(static_cast<int32_t>(PAPER), 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  paper->get_graphics()->endFill();
  stage->addChild(paper);
  auto area = rt::make<orvexfl::ContainerSprite>(256, 144);
  auto box = rt::make<mining::ui::DialogueBox>(rt::Ref<rt::Object>(area),
                                               rt::String("[icon=pumpkin] [item=wheat]\nfor you"), nullptr,
                                               rt::Dynamic(), false);
  ASSERT_TRUE(box->bg);
  stage->addChild(box);
  box->onEmptySelect();  // everything shown at once
  box->set_x(2);         // the left end of the box, where the icons are
  box->set_y(2);
  ASSERT_TRUE(box->text->lines && box->text->lines->length() == 2);
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  // Ink of the icons inside the frame, left of the first word.
  EXPECT_LE(inkRows(*shot, 0x283048, 48, 8, 20).first, 12);
  testsupport::compareWithGolden(shot, "tests/mining/ui/golden/dialogue_with_icons.png", 24, 12);
}

}  // namespace
