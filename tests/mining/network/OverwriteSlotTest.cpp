// The overwrite prompt: the downloaded copy first, the local save second,
// neither dimmed; keeping the download stores its bytes unflagged, keeping
// the local save flags it and leaves its bytes, closing writes nothing; the
// first choice alone counts; the rows reached and chosen by keyboard and by
// gamepad, with pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CloseButton.hpp"
#include "mining/network/OverwriteSlot.hpp"
#include "mining/network/StaticSaveRenderer.hpp"
#include "mining/network/support/CloudListFixture.hpp"
#include "mining/support/ScreenPicture.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Anon.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/io/Base64.hpp"
#include "support/GoldenPicture.hpp"

namespace cloudlisttest {

using mining::network::OverwriteSlot;
using SaveRow = mining::network::_StaticSaveRenderer::SaveButton;

template <class Base>
class OverwriteFixture : public CloudListFixture<Base> {
 protected:
  // Slot 2 holds a save played 2 hours; the download is one of 1 hour.
  rt::Ref<OverwriteSlot> open() {
    local = this->save(7200, "Home Cave");
    this->store(2, local);
    downloaded = this->save(3600, "Cloud Cave");
    rt::Ref<rt::Anon> copy = mining::Main::importSlot(rt::io::Base64::encode(downloaded));
    EXPECT_TRUE(copy);
    rt::Dynamic localHeader = mining::Main::getSlotHeader(rt::String("slot2"));
    auto w = rt::make<OverwriteSlot>(rt::Ref<rt::Object>(mining::Main::getContainer()), rt::String("slot2"),
                                     localHeader, copy->get(rt::Atom("header")),
                                     copy->get(rt::Atom("data")).as<rt::io::Bytes>());
    return this->show(w);
  }
  static std::vector<rt::Ref<SaveRow>> entries(const rt::Ref<OverwriteSlot>& w) {
    std::vector<rt::Ref<SaveRow>> out;
    for (int32_t i = 0; i < w->sprite->get_numChildren(); ++i)
      if (auto b = rt::as<SaveRow>(w->sprite->getChildAt(i))) out.push_back(b);
    return out;
  }
  static rt::Ref<rt::io::Bytes> stored() {
    return orvexfl::adv::AdvApp::saves->get(rt::String("slot2")).template as<rt::io::Bytes>();
  }
  static bool flagged() { return CloudSaves::sync && CloudSaves::sync->exists(2); }

  rt::Ref<rt::io::Bytes> local, downloaded;
};

class OverwriteSlotTest : public OverwriteFixture<minetest::MainFixture> {};

TEST_F(OverwriteSlotTest, TheDownloadedCopyComesFirstAndNeitherIsDimmed) {
  auto w = open();
  auto e = entries(w);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(texts(e[0]->inner), (std::vector<std::string>{"Cloud Cave", "01:00:00"}));
  EXPECT_EQ(texts(e[1]->inner), (std::vector<std::string>{"Home Cave", "02:00:00"}));
  for (const auto& row : e) EXPECT_DOUBLE_EQ(row->inner->get_alpha(), 1);
  EXPECT_DOUBLE_EQ(e[0]->get_width(), 130);
  // Hovering reaches the window and changes nothing.
  e[1]->onHover(true);
  e[1]->onHover(false);
  EXPECT_TRUE(w->get_parent());
}

TEST_F(OverwriteSlotTest, EachWayOutWritesWhatItSaysOnce) {
  struct Case {
    const char* name;
    int choose;  // the entry, or -1: closed without a choice
    bool download, flag;
  } cases[] = {
      {"download kept", 0, true, false},
      {"local kept", 1, false, true},
      {"closed", -1, false, false},
  };
  for (const Case& c : cases) {
    CloudSaves::sync = rt::make<rt::IntMap<bool>>();
    auto w = open();
    const rt::Ref<rt::io::Bytes> before = stored();
    if (c.choose >= 0) {
      auto e = entries(w);
      e[c.choose]->onClick();
      e[1 - c.choose]->onClick();  // while it slides out: ignored
    } else {
      w->onCancel();
    }
    frame(20);
    EXPECT_FALSE(w->get_parent()) << c.name;
    if (c.download) {
      EXPECT_EQ(rt::io::Base64::encode(stored()).std(), rt::io::Base64::encode(downloaded).std()) << c.name;
    } else {
      EXPECT_TRUE(stored() == before) << c.name;
    }
    EXPECT_EQ(flagged(), c.flag) << c.name;
  }
}

TEST_F(OverwriteSlotTest, KeysAndTheGamepadChooseAnEntry) {
  // Keyboard: down onto the local save, Enter.
  auto w = open();
  press(KEY_DOWN);
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(entries(w)[1].get()));
  press(KEY_ENTER);
  frame(20);
  EXPECT_FALSE(w->get_parent());
  EXPECT_TRUE(flagged());
  // Gamepad: the first entry, the download, chosen with A.
  CloudSaves::sync = rt::make<rt::IntMap<bool>>();
  auto again = open();
  stick(1, 0.9);
  stick(1, -0.9);
  EXPECT_EQ(again->clickables->selected.get(), static_cast<rt::Object*>(entries(again)[0].get()));
  padSelect();
  frame(20);
  EXPECT_FALSE(again->get_parent());
  EXPECT_FALSE(flagged());
  EXPECT_EQ(rt::io::Base64::encode(stored()).std(), rt::io::Base64::encode(downloaded).std());
}

// ---- pictures ----

class OverwriteSlotPictureTest : public OverwriteFixture<minetest::ScreenPictureFixture> {};

TEST_F(OverwriteSlotPictureTest, TheTwoCopiesWithTheKeyboardFocus) {
  if (IsSkipped()) return;
  auto w = open();
  press(KEY_DOWN);
  frame(2);
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/overwrite_slot_keys.png");
}

TEST_F(OverwriteSlotPictureTest, TheCloseButtonReachedByGamepad) {
  if (IsSkipped()) return;
  auto w = open();
  stick(0, 0.9);  // right, onto the close button
  frame(2);
  EXPECT_TRUE(rt::as<controls::CloseButton>(w->clickables->selected));
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/overwrite_slot_pad.png");
}

}  // namespace cloudlisttest
