// The appearance window of the core miner on the GL renderer (Mesa under
// Xvfb): its seven rows (skin, eyes, hair and beard colours, shirt, hair
// style, mouth), the mirrored double-size preview to their left, the title
// tab and OK, random and cancel below, with the focus on the skin row (where
// the window opens it) stepped right once (tan to dark).
// The whole 256 x 144 container, drawn at 3/8 scale, is compared with
// golden/character_color_window.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>


#include "controls/ClickableHandler.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TileOffset.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::ui::CharacterColorWindow;

class CharacterColorWindowPixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {};

TEST_F(CharacterColorWindowPixelTest, TheMinersLooksWithTheFocusOnARow) {
  control();
  auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  ASSERT_TRUE(miner);
  auto colors = rt::make<CharacterColorWindow::Colors>();
  for (const auto& [part, c] : {std::pair{"skin", 0xc68e5a}, std::pair{"eyes", 0x3c8a3c}, std::pair{"hair", 0xb5532a},
                                std::pair{"beard", 0xb5532a}, std::pair{"shirt", 0x4a5a70}})
    colors->set(rt::String(part), c);
  auto offsets = rt::make<CharacterColorWindow::Offsets>();
  offsets->set(rt::String("hair"), rt::make<orvexfl::TileOffset>(rt::String("hair"), 2, false));
  offsets->set(rt::String("beard"), orvexfl::TileOffset::HIDDEN);
  auto w = rt::make<CharacterColorWindow>(miner, nullptr, colors, offsets,
                                          orvex::common::Lang::getText("create.character", "title"));
  Data::frame(30);  // slid in
  // The first row has the focus from the start: the keyboard and gamepad begin on it.
  ASSERT_TRUE(w->clickables->selected);
  EXPECT_EQ(w->clickables->selected.get(), w->sprite->getChildAt(0).get());
  tap("right");
  Data::frame(2);
  ASSERT_TRUE(w->clickables->selected);
  EXPECT_EQ(*w->colors->find(rt::String("skin")), 0x5a3a22);  // the first row, stepped from tan
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/character_color_window.png");
  w->close();
  Data::frame(12);
}

}  // namespace
