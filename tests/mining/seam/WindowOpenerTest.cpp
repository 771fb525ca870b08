// The window opener lower folders open windows through: a name nobody
// registered throws with the name, a maker gets the caller's arguments in
// order (null past the end), `is` answers by the registered kind, and the
// user-interface layer has registered every name the game's lower folders
// open, each answering `is` for its own class only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/seam/WindowOpener.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::seam::WindowOpener;

TEST(WindowOpenerTest, ANameNobodyRegisteredThrowsWithTheName) {
  ASSERT_FALSE(WindowOpener::has("test.nowhere"));
  try {
    WindowOpener::open("test.nowhere", {rt::Dynamic(1)});
    FAIL() << "opened a window nobody registered";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "No window named test.nowhere");
  }
}

TEST(WindowOpenerTest, AMakerGetsTheArgumentsInOrderAndNullPastTheEnd) {
  std::vector<std::string> seen;
  WindowOpener::add(
      "test.echo",
      [&seen](WindowOpener::Args a) -> rt::Ref<platform::display::DisplayObject> {
        for (size_t i = 0; i < 3; ++i) seen.push_back(WindowOpener::arg(a, i).toString().std());
        return rt::make<platform::display::Sprite>();
      },
      [](const rt::Object* o) { return dynamic_cast<const platform::display::Sprite*>(o) != nullptr; });
  rt::Ref<platform::display::DisplayObject> made = WindowOpener::open("test.echo", {rt::String("a"), 2});
  ASSERT_TRUE(made);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "2", "null"}));
  EXPECT_TRUE(WindowOpener::is("test.echo", made));
  EXPECT_FALSE(WindowOpener::is("test.echo", nullptr));
  EXPECT_FALSE(WindowOpener::is("test.nowhere", made));
}

TEST(WindowOpenerTest, TheUserInterfaceRegistersEveryNameTheLowerFoldersOpen) {
  for (const char* name :
       {"dialogue", "dialogue.open", "dialogue.show", "prompt", "itemList", "getDir", "eatPrompt", "itemCountPrompt",
        "buildPrompt", "dismantlePrompt", "crafting", "repair", "textInput", "transfer", "farm", "store", "modify",
        "enchant", "fuel", "choice", "uncraft", "changeEquipment", "smelt", "solarSystemNav", "vehicleEquipment",
        "vehicleInventory", "weightInventory", "itemFound", "give", "levelUp", "textButton"})
    EXPECT_TRUE(WindowOpener::has(name)) << name;
}

TEST(WindowOpenerTest, AKindIsAnsweredForItsOwnClassOnly) {
  auto button = rt::make<mining::ui::TextButton>(rt::EmptyTag{});
  EXPECT_TRUE(WindowOpener::is("textButton", button));
  EXPECT_FALSE(WindowOpener::is("prompt", button));
  EXPECT_FALSE(WindowOpener::is("solarSystemNav", button));
}

}  // namespace
