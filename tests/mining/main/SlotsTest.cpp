// Save slots: storing, headers, deleting, export and import, the save command.

#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/support/SaveTest.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/File.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Zlib.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mining::test {
namespace {

using mining::network::CloudSaves;
using orvexfl::adv::AdvApp;

// Follows a save slot through the places that hold it: AdvApp::saves in memory, the "saves" store
// on disk behind AdvApp::_saves, and the sync marks of CloudSaves. The tests fill slots through
// Main::setSlot and Main::save, or put bytes straight into the map or the file to make states
// those calls would not, and then look at headers, popups and the log. What is on disk shows only
// after the open stores are closed and opened again, as stored() does. The log is cleared before a
// check that must speak for one step alone.
class MainSlotsTest : public SaveTest {
 protected:
  // The same location must give the same bytes on each call, since tests compare a slot with a
  // freshly made save. The play time of 77 and the location come back as "time" and "area" in the
  // header.
  static rt::Ref<rt::io::Bytes> goodSave(const char* location = "cave") {
    SaveShape s;
    s.realPlayers = true;
    s.location = location;
    s.areas = {{location, "Cave"}};
    s.playTime = 77;
    return SaveWriter::write(s);
  }
  static bool stored(const char* slot) {
    // Without closing first, getLocal could hand back the object that is already open, and the
    // check would see memory instead of the file.
    platform::SharedObject::closeAll();
    auto store = platform::SharedObject::getLocal(rt::String("saves"), AdvApp::storeFolder(rt::String("Cragmere")));
    // The store opened before is closed now, so the application is given the new one and later
    // saves go through it.
    AdvApp::_saves = store;
    // An entry whose value is null counts as not stored.
    return store->data && !store->data->get(rt::Atom(slot)).isNull();
  }
  // Whether a popup shows the "common" text `key`, on `layer` when given.
  bool said(const char* key, int32_t layer = -1) const {
    const std::string text =
        orvex::common::Lang::getText(rt::String("common"), rt::String(key))->getValue().toString().std();
    auto c = orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
    // Goes down from the container to its layers, their popups and the text sprites in them. A
    // child of another type casts to null and its inner loop does not run; without an application
    // the answer is false.
    for (int32_t l = 0; c && l < c->get_numChildren(); ++l) {
      if (layer >= 0 && l != layer) continue;
      auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(l));
      for (int32_t i = 0; level && i < level->get_numChildren(); ++i) {
        auto p = rt::as<orvexfl::ui::Popup>(level->getChildAt(i));
        for (int32_t j = 0; p && j < p->get_numChildren(); ++j)
          if (auto t = rt::as<orvexfl::TextSprite>(p->getChildAt(j)))
            if (t->text && t->text->get().toString().std() == text) return true;
      }
    }
    return false;
  }
};

TEST_F(MainSlotsTest, SetSlotStoresInMemoryAndOnDiskAndMarksForSyncing) {
  ASSERT_TRUE(Main::setSlot(rt::String("slot0"), goodSave()));
  // The last argument set to false keeps the save local: it still reaches memory and disk, but is
  // not marked for the cloud. Left out, as for slot0, it marks the slot.
  ASSERT_TRUE(Main::setSlot(rt::String("slot1"), goodSave(), false));
  EXPECT_TRUE(AdvApp::saves->exists(rt::String("slot0")));
  EXPECT_TRUE(CloudSaves::needsSync(rt::String("slot0")));
  EXPECT_FALSE(CloudSaves::needsSync(rt::String("slot1")));
  EXPECT_TRUE(stored("slot0"));
  EXPECT_TRUE(stored("slot1"));
}

TEST_F(MainSlotsTest, AFailedFlushWarnsAndSkipsTheCloudAndThePopup) {
  // Throws at the point where the written file would replace the old one, so the save fails after
  // the game has done its own part.
  platform::File::setReplaceHook([](const std::string&, const std::string&) { rt::throwString("disk full"); });
  Main::slot = rt::String("slot0");
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
  Main::save(rt::Dynamic(p));
  // The hook is static, so it comes off before the checks and does not fail later writes.
  platform::File::setReplaceHook(nullptr);
  EXPECT_TRUE(traced("was not stored"));
  EXPECT_FALSE(CloudSaves::needsSync(rt::String("slot0")));
  EXPECT_FALSE(said("save"));
  EXPECT_FALSE(stored("slot0"));
}

TEST_F(MainSlotsTest, HeadersTellEmptyDamagedAndReadableSlotsApart) {
  Main::setSlot(rt::String("good"), goodSave(), false);
  std::vector<uint8_t> cut = goodSave()->data();
  // Six bytes are too few for a whole header, so the slot has data that cannot be read.
  cut.resize(6);
  Main::setSlot(rt::String("cut"), rt::io::Bytes::ofData(cut), false);
  std::vector<uint8_t> v82 = goodSave()->data();
  // The first byte is the save version. A good save carries 81, so 82 stands for a save newer than
  // this game reads.
  v82[0] = 82;
  Main::setSlot(rt::String("v82"), rt::io::Bytes::ofData(v82), false);
  saveTrace().clear();
  // The answer has three forms: a record for a readable slot, true for an empty one and false for
  // one whose data cannot be read. Callers must not take true for a header.
  rt::Dynamic h = Main::getSlotHeader(rt::String("good"));
  ASSERT_TRUE(h.as<rt::Anon>());
  EXPECT_EQ(h.as<rt::Anon>()->get(rt::Atom("time")).toInt(), 77);
  EXPECT_EQ(Main::getSlotHeader(rt::String("none")), rt::Dynamic(true));
  // Covers the two calls above: neither a readable nor an empty slot may log anything.
  EXPECT_TRUE(saveTrace().empty());
  EXPECT_EQ(Main::getSlotHeader(rt::String("cut")), rt::Dynamic(false));
  EXPECT_EQ(Main::getSlotHeader(rt::String("v82")), rt::Dynamic(false));
  EXPECT_TRUE(traced("Bad save version."));
}

TEST_F(MainSlotsTest, CompressedSlotsAreInflatedAndOthersKeepTheirBytes) {
  AdvApp::saves = rt::make<rt::DynStringMap>();
  AdvApp::saves->set(rt::String("zipped"), rt::Dynamic(rt::io::Zlib::compress(goodSave())));
  AdvApp::saves->set(rt::String("plain"), rt::Dynamic(goodSave()));
  std::vector<uint8_t> broken = rt::io::Zlib::compress(goodSave())->data();
  // Half a compressed stream starts well and then breaks off, so inflating fails part of the way
  // through.
  broken.resize(broken.size() / 2);
  AdvApp::saves->set(rt::String("broken"), rt::Dynamic(rt::io::Bytes::ofData(broken)));
  Main::inflateSlots();
  EXPECT_EQ(AdvApp::saves->get(rt::String("zipped")).as<rt::io::Bytes>()->data(), goodSave()->data());
  EXPECT_EQ(AdvApp::saves->get(rt::String("plain")).as<rt::io::Bytes>()->data(), goodSave()->data());
  // The entry keeps its exact bytes instead of a half-inflated result, and the header below then
  // reports it as damaged, not as empty.
  EXPECT_EQ(AdvApp::saves->get(rt::String("broken")).as<rt::io::Bytes>()->data(), broken);
  EXPECT_TRUE(Main::getSlotHeader(rt::String("zipped")).as<rt::Anon>());
  EXPECT_EQ(Main::getSlotHeader(rt::String("broken")), rt::Dynamic(false));
}

TEST_F(MainSlotsTest, DeletingTellsTheCloudOnlyWhenTheStoreHadTheSlot) {
  Main::setSlot(rt::String("slot0"), goodSave(), false);
  // Put into the map directly, so the store on disk knows nothing of this slot.
  AdvApp::saves->set(rt::String("memory_only"), rt::Dynamic(goodSave()));
  Main::deleteSave(rt::String("memory_only"), true);
  EXPECT_FALSE(AdvApp::saves->exists(rt::String("memory_only")));
  EXPECT_FALSE(said("del_save"));
  EXPECT_FALSE(CloudSaves::needsSync(rt::String("memory_only")));
  Main::deleteSave(rt::String("slot0"), true);
  EXPECT_TRUE(said("del_save"));
  // The deletion itself has to be synced, so the slot is marked although it no longer holds a
  // save.
  EXPECT_TRUE(CloudSaves::needsSync(rt::String("slot0")));
  EXPECT_FALSE(stored("slot0"));
  // A second removal finds nothing in the store and says so.
  EXPECT_FALSE(Main::remove(rt::String("slot0")));
}

TEST_F(MainSlotsTest, ExportThenImportGivesTheSameBytesAndHeader) {
  Main::setSlot(rt::String("slot3"), goodSave(), false);
  rt::String text = Main::exportSlot(rt::String("slot3"));
  ASSERT_FALSE(text.isNull());
  // The exported text is plain Base64 of the stored bytes, with nothing added around them.
  EXPECT_EQ(text.std(), rt::io::Base64::encode(goodSave()).std());
  rt::Ref<rt::Anon> imported = Main::importSlot(text);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->get(rt::Atom("version")).toInt(), 81);
  EXPECT_EQ(imported->get(rt::Atom("data")).as<rt::io::Bytes>()->data(), goodSave()->data());
  auto header = imported->get(rt::Atom("header")).as<rt::Anon>();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->get(rt::Atom("time")).toInt(), 77);
  EXPECT_EQ(header->get(rt::Atom("area")).toString().std(), "cave");
  // A slot without a save gives a null string, which is how a caller tells it from an export.
  EXPECT_TRUE(Main::exportSlot(rt::String("empty")).isNull());
}

TEST_F(MainSlotsTest, ImportRefusesWhatWouldNotLoadWithoutTouchingTheGame) {
  std::vector<uint8_t> v82 = goodSave()->data();
  v82[0] = 82;
  std::vector<uint8_t> noBody = goodSave()->data();
  noBody.resize(noBody.size() - 3);  // the header is whole, the body is cut
  std::vector<uint8_t> v10 = goodSave()->data();
  // Old versions are refused as well as new ones, so the accepted range has a lower end too.
  v10[0] = 10;
  // Checking a save means reading its areas, and that could use up area ids or leave areas
  // registered. The id counter is noted here and must be the same after each refusal.
  const int32_t nextArea = mining::world::Area::__current_id;
  for (auto [what, text, log] :
       {std::tuple{"v82", rt::io::Base64::encode(v82.data(), v82.size()), "Bad save version: 82"},
        std::tuple{"v10", rt::io::Base64::encode(v10.data(), v10.size()), "Bad save version: 10"},
        std::tuple{"body cut", rt::io::Base64::encode(noBody.data(), noBody.size()), "Eof"},
        std::tuple{"not base64", rt::String("@@@"), "Invalid base64"},
        std::tuple{"empty", rt::String(""), "No save data."}}) {
    SCOPED_TRACE(what);
    // Two cases share the start of their message, so each one begins with an empty log.
    saveTrace().clear();
    EXPECT_FALSE(Main::importSlot(text));
    EXPECT_TRUE(traced(log));
    EXPECT_EQ(mining::world::Area::__current_id, nextArea);
    // No registry and an empty registry are both fine; only a left-over area fails.
    EXPECT_FALSE(mining::world::Area::__areas && mining::world::Area::__areas->size() > 0);
  }
}

TEST_F(MainSlotsTest, TheSaveCommandStoresOncePerSecondAndNotWhileRiding) {
  // The wall clock stands still, so a busy machine cannot stretch "within the second".
  struct StillClock {
    StillClock() { Main::clock = [] { return 1000.0; }; }
    // Runs on each way out of the test, also when an ASSERT returns early, so the fixed clock does
    // not stay behind.
    ~StillClock() { Main::clock = nullptr; }
  } still;
  rt::Ref<mining::Player> p = realPlayer("cave", {"cave"});
  app->player = p;  // the local player: its warnings show
  int warnings = 0;
  p->addEventListener(mining::Player::WARNING, rt::nativeFunction([&warnings](rt::Args) {
                        ++warnings;
                        return rt::Dynamic();
                      }));
  Main::save(rt::Dynamic(p));  // no current slot: nothing
  EXPECT_FALSE(AdvApp::saves && AdvApp::saves->exists(rt::String("slot2")));
  Main::slot = rt::String("slot2");
  // The clock stands at 1000, so a last save at 0 is long past and the once-a-second limit does
  // not apply.
  Main::lastSaveTime = 0;
  Main::save(rt::Dynamic(p));
  ASSERT_TRUE(AdvApp::saves->exists(rt::String("slot2")));
  EXPECT_TRUE(said("save", 3));
  EXPECT_TRUE(CloudSaves::needsSync(rt::String("slot2")));
  Main::setSlot(rt::String("slot2"), rt::io::Bytes::ofData({1, 2}), false);
  Main::save(rt::Dynamic(p));  // within the second: not stored again
  EXPECT_EQ(AdvApp::saves->get(rt::String("slot2")).as<rt::io::Bytes>()->length(), 2);
  // Lifts the time limit again, so the vehicle set next is the only thing left to stop the save.
  Main::lastSaveTime = 0;
  p->vehicle = rt::make<SaveVehicle>(vehicleInfo("cart", nullptr, 0, 0));
  Main::save(rt::Dynamic(p));
  EXPECT_EQ(AdvApp::saves->get(rt::String("slot2")).as<rt::io::Bytes>()->length(), 2);
  // The one warning comes from riding; the save refused for coming too soon gives none.
  EXPECT_EQ(warnings, 1);
}

// A "saves" store cut short or with a changed byte: the slots that read
// whole are there to play, the lost one tells so, and the next save keeps
// every slot kept.
TEST_F(MainSlotsTest, ADamagedSavesStoreKeepsItsWholeSlotsAndTheNextSaveKeepsThem) {
  auto slots = rt::make<rt::Anon>();
  // Each save has its slot's name as location, so the three differ and bytes restored under the
  // wrong slot would be noticed.
  for (const char* name : {"slot0", "slot1", "slot2"}) slots->set(rt::Atom(name), rt::Dynamic(goodSave(name)));
  // The store as version 2 wrote it, and as it is written now.
  std::string v2 = platform::SharedObject::kHeaderV2;
  std::string blobs;
  // In this form the byte blocks do not stand in the record: the callback collects them in order,
  // and they follow it after a line break. Cutting the end of the file therefore hurts the last
  // slot's block only.
  rt::Serializer::serializeTo(v2, rt::Dynamic(slots), true, [&blobs](const rt::io::Bytes& b) {
    blobs.append(reinterpret_cast<const char*>(b.ptr()), b.size());
  });
  v2 += "\n" + blobs;
  const std::string v3 = platform::SharedObject::encode(slots);
  const size_t v3Slot1 = v3.find("{\"slot1\":");
  std::string flipped = v3;
  // Offset 40 from the start of slot1's entry is still inside that entry. Flipping one bit keeps
  // the length, so the entries after it stay where they were.
  flipped[v3Slot1 + 40] = static_cast<char>(flipped[v3Slot1 + 40] ^ 0x20);
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> kept;
    const char* lost;
  } cases[] = {
      {"v2 cut in the last slot", v2.substr(0, v2.size() - 10), {"slot0", "slot1"}, "slot2"},
      {"current form cut in the last slot", v3.substr(0, v3.size() - 10), {"slot0", "slot1"}, "slot2"},
      {"current form, byte changed in the middle slot", flipped, {"slot0", "slot2"}, "slot1"},
  };
  const std::filesystem::path file =
      std::filesystem::path(platform::System::dataDirectory()) / "cragmere" / "saves.store";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the whole content is in the
    // file before the store is opened.
    std::ofstream(file, std::ios::binary) << c.content;
    // A store still open from the case before would be used in place of the file just written.
    platform::SharedObject::closeAll();
    saveTrace().clear();
    AdvApp::openStores(rt::String("Cragmere"));
    EXPECT_TRUE(traced(std::string("lost: \"") + c.lost + "\""));
    std::vector<std::string> held;
    for (const rt::String& k : AdvApp::saves->keys()) held.push_back(k.std());
    // Compares the order as well, so the slots must come back in the order they were written.
    EXPECT_EQ(held, c.kept);
    for (const std::string& k : c.kept) {
      EXPECT_EQ(AdvApp::saves->get(rt::String(k)).as<rt::io::Bytes>()->data(), goodSave(k.c_str())->data());
      EXPECT_TRUE(Main::getSlotHeader(rt::String(k)).as<rt::Anon>());
      EXPECT_FALSE(Main::slotLost(rt::String(k)));
    }
    // The lost slot is not an empty one.
    saveTrace().clear();
    EXPECT_TRUE(Main::slotLost(rt::String(c.lost)));
    EXPECT_EQ(Main::getSlotHeader(rt::String(c.lost)), rt::Dynamic(false));
    EXPECT_TRUE(traced(std::string("the save of slot ") + c.lost + " was lost"));
    // The log also has to name what was kept aside of the damaged store, so that the player can
    // find it.
    EXPECT_TRUE(traced(AdvApp::_saves->keptAside()));
    EXPECT_FALSE(Main::slotLost(rt::String("slot5")));
    // slot5 was never stored and reads as empty, unlike the lost slot, which reads as damaged.
    EXPECT_EQ(Main::getSlotHeader(rt::String("slot5")), rt::Dynamic(true));

    // A new game does not go into the lost slot while it tells of the loss.
    EXPECT_NE(Main::freeSlot(), rt::String(c.lost));

    // The next saves keep every slot kept; saving into the lost slot makes it an ordinary one.
    ASSERT_TRUE(Main::setSlot(rt::String("slot5"), goodSave("slot5"), false));
    // Saving into another slot does not end the loss; only a save into the lost slot itself does,
    // as the next lines show.
    EXPECT_TRUE(Main::slotLost(rt::String(c.lost)));
    ASSERT_TRUE(Main::setSlot(rt::String(c.lost), goodSave(c.lost), false));
    EXPECT_FALSE(Main::slotLost(rt::String(c.lost)));
    // stored() reads the file anew, so this proves that writing a store opened from damaged data
    // did not drop the slots that were saved from it.
    for (const std::string& k : c.kept) EXPECT_TRUE(stored(k.c_str())) << k;
    EXPECT_TRUE(stored("slot5"));
    EXPECT_TRUE(stored(c.lost));
  }
}

// Deleting a lost slot lets the loss go: the slot is an empty one again.
TEST_F(MainSlotsTest, DeletingALostSlotMakesItEmpty) {
  auto slots = rt::make<rt::Anon>();
  for (const char* name : {"slot0", "slot1"}) slots->set(rt::Atom(name), rt::Dynamic(goodSave(name)));
  const std::string whole = platform::SharedObject::encode(slots);
  const std::filesystem::path file =
      std::filesystem::path(platform::System::dataDirectory()) / "cragmere" / "saves.store";
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  // The ten bytes missing at the end belong to slot1, the last one written, so slot0 stays whole.
  std::ofstream(file, std::ios::binary) << whole.substr(0, whole.size() - 10);
  platform::SharedObject::closeAll();
  AdvApp::openStores(rt::String("Cragmere"));
  ASSERT_TRUE(Main::slotLost(rt::String("slot1")));
  // slot0 is taken and slot1 is lost, so the first free one is slot2. Once the loss is let go,
  // slot1 comes first again.
  EXPECT_EQ(Main::freeSlot(), rt::String("slot2"));

  Main::deleteSave(rt::String("slot1"), true);
  EXPECT_FALSE(Main::slotLost(rt::String("slot1")));
  EXPECT_EQ(Main::getSlotHeader(rt::String("slot1")), rt::Dynamic(true));
  EXPECT_EQ(Main::freeSlot(), rt::String("slot1"));
  EXPECT_TRUE(stored("slot0"));
}

// A deleted slot is empty after a restart: no entry comes back, so the lists
// show no delete icon and importing into it asks nothing. A store written
// while deleting left a null entry reads that slot as empty too.
TEST_F(MainSlotsTest, ADeletedSlotStaysEmptyAfterARestart) {
  const struct {
    const char* what;
    bool nullEntryOnDisk;
  } cases[] = {{"deleted in this run", false}, {"null entry left by an earlier run", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Main::setSlot(rt::String("slot0"), goodSave(), false));
    ASSERT_TRUE(Main::setSlot(rt::String("slot1"), goodSave(), false));
    if (c.nullEntryOnDisk) {
      // Written past deleteSave, to give the file the null entry that the second case is about.
      AdvApp::_saves->data->set(rt::Atom("slot1"), rt::Dynamic());
      AdvApp::_saves->flush();
    } else {
      Main::deleteSave(rt::String("slot1"), false);
    }
    platform::SharedObject::closeAll();
    AdvApp::openStores(rt::String("Cragmere"));
    EXPECT_FALSE(AdvApp::saves->exists(rt::String("slot1")));
    EXPECT_EQ(Main::getSlotHeader(rt::String("slot1")), rt::Dynamic(true));
    EXPECT_TRUE(AdvApp::saves->exists(rt::String("slot0")));
    // Asked only after a real deletion: there the key itself must be gone, while a null entry from
    // disk needs only to read as empty.
    if (!c.nullEntryOnDisk) { EXPECT_FALSE(AdvApp::_saves->data->has(rt::Atom("slot1"))); }
    // Clears the remaining slot, so the next case does not start with a save from this one.
    Main::deleteSave(rt::String("slot0"), false);
  }
}

TEST_F(MainSlotsTest, AJoinedGameAsksTheHostToSave) {
  auto state = rt::make<mining::State>();
  app->state = state;
  int requests = 0;
  state->addEventListener(rt::Atom("request_save"), rt::nativeFunction([&requests](rt::Args) {
                            ++requests;
                            return rt::Dynamic();
                          }));
  mining::network::Client::instance = rt::make<mining::network::Client>();
  // A current slot is set so that the missing slot is not what keeps the save from being stored;
  // being a client is.
  Main::slot = rt::String("slot0");
  Main::save(rt::Dynamic(realPlayer("cave", {"cave"})));
  EXPECT_EQ(requests, 1);
  // The joined game stores nothing itself: the request event is all that comes of the command.
  EXPECT_FALSE(AdvApp::saves && AdvApp::saves->exists(rt::String("slot0")));
}

}  // namespace
}  // namespace mining::test
