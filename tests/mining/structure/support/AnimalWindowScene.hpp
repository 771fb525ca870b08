#pragma once
// A GL scene of a structure window that houses an animal (the power plant's
// and the lair's), over the core data and a local player: `place` builds a
// core structure in the field, `open` operates it and lets its window slide
// in, `key` and `stick` move the focus as a player does (the game's
// controller reads the stage's keys and the gamepad), `focus` names the
// focused control, and `shot` compares the whole UI container, drawn at
// twice its size, with a golden of tests/mining/structure/golden/.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/ListGrid.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/StageInput.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "platform/app/Gamepad.hpp"
#include "support/GoldenPicture.hpp"

namespace animalwindow {

struct SceneData : hudtest::PlayerSceneData {
  using playertest::LocalPlayerFixture::field;
};

class AnimalWindowScene : public hudtest::HudSceneTest<SceneData> {
 protected:
  void clearScene() override {
    mining::ui::CraftingWindow::opened = nullptr;
    player_ = nullptr;
    if (pad) pad->__disconnect();
    pad = nullptr;
    HudSceneTest::clearScene();
  }
  // The core structure `id` at (x, 0) of the field.
  rt::Ref<mining::structure::Structure> place(const char* id, int32_t x) {
    auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String(id)));
    EXPECT_TRUE(info) << id;
    if (!info) return nullptr;
    auto s = rt::as<mining::structure::Structure>(info->create(x, 0));
    if (s) data.field->addStructure(s, nullptr);
    return s;
  }
  // The game's own player, made on first use.
  rt::Ref<mining::Player> player() {
    if (!player_) player_ = data.local();
    return player_;
  }
  // `count` of the core item `id` in the player's inventory.
  void give(const char* id, int32_t count) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
    ASSERT_TRUE(d) << id;
    player()->inventory->addItems(d, count);
  }
  // The window operating `s` opens for the player, slid in.
  template <class W>
  rt::Ref<W> open(const rt::Ref<mining::structure::Structure>& s) {
    mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
    s->onOperate(player());
    EXPECT_EQ(mining::ui::CraftingWindow::opened->length(), 1);
    if (mining::ui::CraftingWindow::opened->length() != 1) return nullptr;
    auto w = rt::as<W>(mining::ui::CraftingWindow::opened->get(0));
    EXPECT_TRUE(w && w->get_stage());
    Data::frame(30);
    return w;
  }
  // The focused control: "animal" (the animal row), a recipe's id, "close",
  // "none" or "other".
  template <class W>
  static std::string focus(const rt::Ref<W>& w) {
    const rt::Object* s = w->clickables ? w->clickables->selected.get() : nullptr;
    if (!s) return "none";
    if (s == static_cast<const rt::Object*>(w->animalRow().get())) return "animal";
    if (auto* r = dynamic_cast<const mining::ui::_RecipeRenderer::ListButton*>(s)) return r->recipe->id.std();
    if (dynamic_cast<const controls::CloseButton*>(s)) return "close";
    return "other";
  }
  static void key(int32_t code) {
    stageinput::press(code);
    Data::frame(2);
  }
  // The gamepad's left stick pushed once along an axis (0 across, 1 down).
  void stick(int32_t axis, double value) {
    if (!pad) pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
    pad->__axis(axis, value);
    Data::frame(2);
    pad->__axis(axis, 0);
    Data::frame(2);
  }
  void shot(const char* golden) {
    rt::Ref<platform::display::BitmapData> picture = hudtest::wideShot(*renderer, stage, W, H);
    int lit = 0;
    for (int y = 0; y < picture->get_height(); ++y)
      for (int x = 0; x < picture->get_width(); ++x)
        lit += (static_cast<uint32_t>(picture->getPixel32(x, y)) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 4000);
    testsupport::compareWithGolden(picture, std::string("tests/mining/structure/golden/") + golden);
  }
  rt::Ref<platform::app::Gamepad> pad;

 private:
  rt::Ref<mining::Player> player_;
};

}  // namespace animalwindow
