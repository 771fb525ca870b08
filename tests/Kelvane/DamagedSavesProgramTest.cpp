// The game program meeting a "saves" store cut short, as a disk that filled
// up or a half-finished copy leaves it: the slots before the cut still play,
// the lost one is named in the log, the damaged file is kept aside untouched,
// and the next save keeps every slot that was recovered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "runtime/Serializer.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }

std::vector<std::string> namesOf(const rt::Ref<rt::Anon>& d) {
  std::vector<std::string> out;
  for (const auto& [n, v] : d->entries()) out.emplace_back(n.view());
  return out;
}

std::vector<uint8_t> bytesIn(const rt::Ref<rt::Anon>& d, const char* name) {
  rt::Ref<rt::io::Bytes> b = d->get(rt::Atom(name)).as<rt::io::Bytes>();
  return b ? b->data() : std::vector<uint8_t>();
}

class DamagedSavesProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(DamagedSavesProgramTest, ACutSavesStoreKeepsTheSlotsBeforeTheCutAndTheNextSaveKeepsThem) {
  // Run 1: a new game (slot0), the in-game menu's "Save and quit", then
  // "exit" on the title screen.
  writeFile(dir_ / "play.txt", front_end::migrate(std::string("140 key down Return\n143 key up Return\n"
                                                             "250 key down Escape\n252 key up Escape\n"
                                                             "270 key down Down\n272 key up Down\n"
                                                             "280 key down Return\n282 key up Return\n") +
                                                 front_end::exitFromTitle(320)));
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames", "5000"}), 0);
  const fs::path folder = home_ / "cragmere";
  const platform::SharedObject::Reading played = platform::SharedObject::read(readFile(folder / "saves.store"));
  ASSERT_EQ(played.damage, "");
  const std::vector<uint8_t> save = bytesIn(played.data, "slot0");
  ASSERT_FALSE(save.empty());

  // Three slots, the last one cut in the middle of its bytes; the last played is the middle one.
  auto slots = rt::make<rt::Anon>();
  for (const char* name : {"slot0", "slot1", "slot2"}) slots->set(rt::Atom(name), rt::Dynamic(rt::io::Bytes::ofData(save)));
  const std::string whole = platform::SharedObject::encode(slots);
  const std::string cut = whole.substr(0, whole.size() - save.size() / 2);
  writeFile(folder / "saves.store", cut);
  platform::SharedObject::Reading settings = platform::SharedObject::read(readFile(folder / "settings.store"));
  ASSERT_EQ(settings.damage, "");
  settings.data->set(rt::Atom("last_slot"), rt::Dynamic(rt::String("slot1")));
  writeFile(folder / "settings.store", platform::SharedObject::encode(settings.data));

  // Run 2: "continue" on the title screen, the middle slot chosen in the
  // continue list (one step down from the first); the run ends by its frame
  // count, and leaving saves the game again.
  writeFile(dir_ / "continue.txt",
            "140 key down Right\n142 key up Right\n150 key down Return\n153 key up Return\n"
            "165 key down Down\n167 key up Down\n175 key down Return\n178 key up Return\n");
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "continue.txt").string(), "--frames",
                         std::to_string(220 + front_end::kContinueOffset)}),
            0);
  const std::string log = this->log();
  EXPECT_NE(log.find("Warning: local store \"saves\" is damaged"), std::string::npos);
  EXPECT_NE(log.find("lost: \"slot2\""), std::string::npos);

  // The damaged file is kept aside as it was; the store holds the slots before the cut.
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("saves.store.damaged-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(aside[0]), cut);
  EXPECT_NE(log.find(aside[0].filename().string()), std::string::npos);
  const platform::SharedObject::Reading after = platform::SharedObject::read(readFile(folder / "saves.store"));
  EXPECT_EQ(after.damage, "");
  EXPECT_EQ(namesOf(after.data), (std::vector<std::string>{"slot0", "slot1"}));
  EXPECT_EQ(bytesIn(after.data, "slot0"), save);
  // The continued game is the one saved in slot1, saved again on leaving.
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_EQ(game.player->location.std(), "meadow");
}

}  // namespace
