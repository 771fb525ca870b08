// The slot synchronisation over the scripted transport: the comparison of
// the sign-in list with the local slots, downloads and their digest check,
// the queued and the exit synchronisation, deletions.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "mining/network/support/CloudSyncFixture.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Zlib.hpp"

namespace cloudtest {
namespace {

using mining::network::CloudRequest;

class CloudSyncTest : public CloudSyncFixture {};

TEST_F(CloudSyncTest, CompareDecidesWhichCopyTravels) {
  save(0);
  const rt::String data = CloudSaves::localData(0);
  const double t = CloudSaves::changeTime(0);
  ASSERT_GT(t, 0);
  struct Case {
    const char* what;
    bool local;
    bool sameDigest;
    double time;
    int32_t expected;
  } cases[] = {
      {"nothing here", false, false, t, -1},
      {"the same copy", true, true, t + 100, 0},
      {"newer there", true, false, t + 1, -1},
      {"newer here", true, false, t - 1, 1},
      {"a tie sends ours", true, false, t, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const rt::String digest = c.sameDigest ? rt::io::Md5::hex(data) : rt::String("ffff");
    EXPECT_EQ(CloudSaves::compare(0, digest, c.time, c.local ? data : rt::String()), c.expected);
  }
  EXPECT_EQ(CloudSaves::compare(4, rt::String("ffff"), 1, data), -1) << "no change time here";
  // The comparison digests the export text without making it: the same digest
  // for every length of the last group of three bytes.
  for (int32_t size : {1, 2, 3, 4, 1000}) {
    auto bytes = rt::io::Bytes::alloc(size);
    for (int32_t i = 0; i < size; ++i) bytes->data()[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
    ASSERT_TRUE(Main::setSlot(key(5), bytes, false));
    EXPECT_EQ(CloudSaves::localDigest(5), rt::io::Md5::hex(CloudSaves::localData(5))) << size;
  }
  EXPECT_EQ(CloudSaves::localDigest(-1), rt::io::Md5::hex(CloudSaves::serialisedSettings()));
  EXPECT_TRUE(CloudSaves::localDigest(6).isNull());
}

// Listed lines download, flag or match; lines for slots the game does not
// have are skipped; local slots the service lacks are flagged.
TEST_F(CloudSyncTest, TheSignInListIsComparedWithTheSlots) {
  save(0);
  save(1);
  save(2);
  const double t = CloudSaves::changeTime(0);
  CloudSaves::sync = rt::make<rt::IntMap<bool>>();
  const std::string later = std::to_string(static_cast<int64_t>(t) + 50);
  const std::string earlier = std::to_string(static_cast<int64_t>(t) - 50);
  const std::string list = "0:" + digestOf(0) + ":" + later + "\n"  // the same copy
                           "1:abcd:" + later + "\n"                  // newer there
                           "2:abcd:" + earlier + "\n"                // newer here
                           "\n"
                           "5:abcd:" + earlier + "\n"                // empty here: downloaded
                           "10:abcd:1\n-2:abcd:1\n99999999999999999:x:1\n";
  signIn(list, {"0", "0"});  // the downloads are refused
  settle();
  EXPECT_EQ(paths(), (std::vector<std::string>{"login.php?user=ann&pass=" + rt::io::Md5::hex(rt::String("secret")).std(),
                                               "download_save.php?slot=1", "download_save.php?slot=5"}));
  EXPECT_EQ(flagged(), (std::vector<int32_t>{-1, 2})) << "slot 2, and the settings the service lacks";
  EXPECT_EQ(CloudSaves::md5->get(1), rt::String(digestOf(0)));
  EXPECT_EQ(CloudSaves::md5->get(3), rt::String("abcd"));
  EXPECT_TRUE(CloudSaves::md5->get(0).isNull());
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 1", "start_sync 5", "end_sync 1 null", "end_sync 5 null"}));
  EXPECT_TRUE(traced("skipped a list line for slot 10"));
  EXPECT_TRUE(traced("skipped a list line for slot -2"));
}

// A download is stored only when it matches the listed digest; stored, it
// is not flagged again. An older copy goes to the overwrite prompt.
TEST_F(CloudSyncTest, DownloadsAreCheckedAndNeverOverwriteANewerSlot) {
  const rt::String fresh = rt::io::Base64::encode(saveBytes(300));
  const rt::String old = rt::io::Base64::encode(saveBytes(50));
  save(3, 200);
  CloudSaves::sync = rt::make<rt::IntMap<bool>>();
  auto shown = std::make_shared<std::vector<std::string>>();
  CloudSaves::showOverwrite = rt::nativeFunction([shown](rt::Args a) {
    shown->push_back(a[1].toString().std() + " " + std::to_string(a[2].as<rt::Anon>()->get(rt::Atom("time")).toInt()) +
                     " " + std::to_string(a[3].as<rt::Anon>()->get(rt::Atom("time")).toInt()) +
                     (a[4].as<rt::io::Bytes>() ? " bytes" : " none"));
    return rt::Dynamic();
  });
  struct Case {
    const char* what;
    int32_t slot;
    rt::String reply;
    rt::String listed;
    bool stored;
    const char* event;
  } cases[] = {
      {"damaged on the way", 4, fresh, rt::String("0123"), false, "end_sync 4 null"},
      {"refused", 4, rt::String("0"), rt::io::Md5::hex(rt::String("0")), false, "end_sync 4 0"},
      {"a sound copy", 4, fresh, rt::io::Md5::hex(fresh), true, "end_sync 4 data"},
      {"older than ours", 3, old, rt::io::Md5::hex(old), false, "end_sync 3 data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events->clear();
    const rt::String before = CloudSaves::localData(c.slot);
    CloudSaves::getSave(c.slot, c.listed, c.reply);
    EXPECT_EQ(CloudSaves::localData(c.slot) == c.reply, c.stored);
    if (!c.stored) {
      EXPECT_EQ(CloudSaves::localData(c.slot), before);
    }
    EXPECT_EQ(*events, std::vector<std::string>{c.event});
  }
  EXPECT_EQ(*shown, std::vector<std::string>{"slot3 200 50 bytes"});
  EXPECT_TRUE(flagged().empty()) << "a stored download is not sent back";
}

// A download of PREPARE_APART bytes or more is digested and decoded on a
// worker: nothing is stored and the slot counts as transferred until a later
// drain finishes it on the main thread, with the same outcome as at once.
TEST_F(CloudSyncTest, LargeDownloadsArePreparedOffTheMainThread) {
  const rt::String fresh = rt::io::Base64::encode(saveBytes(300));
  const rt::String noSave = rt::io::Base64::encode(rt::io::Bytes::ofData(std::vector<uint8_t>(64, 0xEE)));
  const int32_t kept = CloudSaves::PREPARE_APART;
  CloudSaves::PREPARE_APART = 16;
  struct Case {
    const char* what;
    rt::String reply;
    rt::String listed;
    bool stored;
    const char* event;
  } cases[] = {
      {"a sound copy", fresh, rt::io::Md5::hex(fresh), true, "end_sync 4 data"},
      {"damaged on the way", fresh, rt::String("0123"), false, "end_sync 4 null"},
      {"no save at all", noSave, rt::io::Md5::hex(noSave), false, "end_sync 4 data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Main::remove(key(4));
    events->clear();
    CloudSaves::getSave(4, c.listed, c.reply);
    EXPECT_TRUE(CloudSaves::isSlotSyncing(4));
    EXPECT_FALSE(CloudSaves::isSlotSyncing(3));
    EXPECT_TRUE(events->empty());
    EXPECT_TRUE(CloudSaves::localData(4).isNull());
    for (int i = 0; i < 1000 && events->empty(); ++i) {
      rt::MainThread::drain();
      if (events->empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(*events, std::vector<std::string>{c.event});
    EXPECT_FALSE(CloudSaves::isSlotSyncing(4));
    EXPECT_EQ(CloudSaves::localData(4) == c.reply, c.stored);
  }
  CloudSaves::PREPARE_APART = kept;
}

// A large save is read whole in slices, one record a frame here, before it
// is stored: frames run while the read is underway, the slot counts as
// transferred and keeps what it had until then, and "end_sync" comes once.
// A body that does not read is refused at its end; a slot the player starts
// meanwhile is not overwritten.
TEST_F(CloudSyncTest, LargeSavesAreReadAcrossFramesBeforeTheyAreStored) {
  mining::test::defineChest("chest", "gem,ore");
  mining::test::SaveShape shape;
  shape.realPlayers = true;
  shape.playTime = 300;
  constexpr int kAreas = 6;
  for (int i = 0; i < kAreas; ++i) {
    shape.areas.push_back({kAreaIds[i], std::string(kAreaIds[i])});
    shape.chests.push_back({kAreaIds[i], "chest"});
  }
  std::vector<uint8_t> bytes = mining::test::SaveWriter::write(shape)->data();
  const rt::String sound = rt::io::Base64::encode(bytes.data(), bytes.size());
  bytes.resize(bytes.size() - 3);  // the tail cut
  const rt::String cut = rt::io::Base64::encode(bytes.data(), bytes.size());
  const int32_t keptApart = CloudSaves::PREPARE_APART;
  const int64_t keptSlice = Main::IMPORT_SLICE_RECORDS;
  CloudSaves::PREPARE_APART = 16;
  Main::IMPORT_SLICE_RECORDS = 1;
  struct Case {
    const char* what;
    rt::String reply;
    bool playedMeanwhile;
    bool stored;
    const char* event;
  } cases[] = {
      {"a sound copy", sound, false, true, "end_sync 4 data"},
      {"a body that does not read", cut, false, false, "end_sync 4 data"},
      {"the slot started meanwhile", sound, true, false, "end_sync 4 null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Main::remove(key(4));
    events->clear();
    CloudSaves::getSave(4, rt::io::Md5::hex(c.reply), c.reply);
    int underway = 0;  // frames that ended with the read underway
    for (int i = 0; i < 3000 && events->empty(); ++i) {
      rt::MainThread::drain();
      if (Main::importsUnderway() > 0) {
        ++underway;
        EXPECT_TRUE(CloudSaves::isSlotSyncing(4));
        EXPECT_TRUE(CloudSaves::localData(4).isNull());
        if (c.playedMeanwhile && underway == 2) {
          Main::slot = key(4);
          app->player = rt::make<rt::Anon>();
        }
      } else if (events->empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    // The header, the state, each chest and each area, the player's area.
    EXPECT_GE(underway, 2 + 2 * kAreas);
    EXPECT_EQ(*events, std::vector<std::string>{c.event});
    EXPECT_EQ(Main::importsUnderway(), 0);
    EXPECT_FALSE(CloudSaves::isSlotSyncing(4));
    EXPECT_EQ(CloudSaves::localData(4) == c.reply, c.stored);
    Main::slot = rt::String();
    app->player = nullptr;
  }
  CloudSaves::PREPARE_APART = keptApart;
  Main::IMPORT_SLICE_RECORDS = keptSlice;
}

// Downloads of slots take replies up to the import's limit, no more; the
// answers to uploads and deletions are a word and keep the small cap.
TEST_F(CloudSyncTest, TransfersTakeRepliesOfTheSizeASaveCanHave) {
  save(0);
  signIn("1:abcd:" + std::to_string(static_cast<int64_t>(CloudSaves::changeTime(0)) + 50) + "\n", {"0"});
  settle();
  Main::deleteSave(key(0), false);
  transport->reply(rt::String("1"));
  transport->reply(rt::String("1"));
  CloudSaves::syncAll(true);
  settle();
  std::vector<std::string> caps;
  for (int32_t i = 1; i < transport->requests->length(); ++i)
    caps.push_back(paths()[static_cast<size_t>(i)].substr(0, 13) + " " +
                   std::to_string(transport->requests->get(i)->get(rt::Atom("maxReply")).toInt()));
  EXPECT_EQ(caps, (std::vector<std::string>{"download_save " + std::to_string(Main::maxImportBytes),
                                            "upload_save.p " + std::to_string(CloudRequest::SMALL_REPLY),
                                            "delete_save.p " + std::to_string(CloudRequest::SMALL_REPLY)}));
}

// Downloaded settings that do not read (a class instance asked for, no
// record, cut short) or cannot be applied change nothing: the store keeps the
// record it had and startSettings stays (this fixture runs no game to apply
// them to, so applying fails here too).
TEST_F(CloudSyncTest, DownloadedSettingsThatFailChangeNothing) {
  AdvApp::settings->data->set(rt::Atom("kept"), rt::Dynamic(1));
  const rt::Ref<rt::Anon> record = AdvApp::settings->data;
  for (const char* t : {R"({"cloud_test":7})", R"({"cloud_test":{"$class":"com.tamsinvoll.mining.Main","fields":{}}})",
                        R"([1,2])", R"({"cloud_test":)"}) {
    SCOPED_TRACE(t);
    const rt::String before = CloudSaves::startSettings;
    const rt::String text(t);
    CloudSaves::getSave(-1, rt::io::Md5::hex(text), text);
    EXPECT_EQ(CloudSaves::startSettings, before);
    EXPECT_EQ(AdvApp::settings->data.get(), record.get());
    EXPECT_TRUE(AdvApp::settings->data->get(rt::Atom("cloud_test")).isNull());
  }
  EXPECT_TRUE(traced("the downloaded settings do not read: Invalid serialized data: class instance"));
  EXPECT_TRUE(events->empty()) << "the settings have no slot events";
}

// syncAll sends the flagged slots: saves compressed, the settings as text,
// an unchanged copy skipped, a deleted slot deleted; the settings dispatch
// no slot events; the flags are gone even when an upload fails.
TEST_F(CloudSyncTest, TheQueuedSynchronisationSendsEveryFlaggedSlot) {
  save(0);
  save(1);
  save(2);
  signIn("1:" + digestOf(1) + ":1\n");
  settle();
  Main::deleteSave(key(2), false);
  CloudSaves::sync->set(7, true);  // empty, but not deleted by the player (all data reset)
  transport->requests = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  events->clear();
  for (const char* r : {"1", "0", "1"}) transport->reply(rt::String(r));
  CloudSaves::syncAll(true);
  EXPECT_TRUE(flagged().empty());
  EXPECT_TRUE(CloudSaves::isSlotSyncing(0));
  EXPECT_FALSE(CloudSaves::isSlotSyncing(1)) << "only slot=-1 and slot=0 and slot=2 are queued";
  settle();
  const std::vector<std::string> sent = paths();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "upload_save.php?slot=-1&md5=" + rt::io::Md5::hex(CloudSaves::serialisedSettings()).std());
  EXPECT_EQ(sent[1], "upload_save.php?slot=0&md5=" + digestOf(0) + "&compress=1");
  EXPECT_EQ(sent[2], "delete_save.php?slot=2");
  const rt::Ref<rt::Anon> settings = transport->requests->get(0);
  EXPECT_EQ(settings->get(rt::Atom("data")).toString(), CloudSaves::serialisedSettings());
  const rt::Ref<rt::io::Bytes> packed = transport->requests->get(1)->get(rt::Atom("bytes")).as<rt::io::Bytes>();
  ASSERT_TRUE(packed);
  EXPECT_EQ(rt::io::Base64::encode(rt::io::Zlib::uncompress(packed)), CloudSaves::localData(0));
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 0", "start_sync 2", "end_sync 0 0", "end_sync 2 1"}));
  EXPECT_FALSE(CloudSaves::isDeleted(2)) << "the service has done the deletion";
}

// A slot deleted while the service could not be reached is deleted there at
// the next sign-in, not brought back; one never deleted here is downloaded.
TEST_F(CloudSyncTest, AnOfflineDeletionReachesTheServiceAtTheNextSignIn) {
  save(6);
  const std::string listed = "6:" + digestOf(6) + ":" + std::to_string(static_cast<int64_t>(CloudSaves::changeTime(6))) + "\n";
  Main::deleteSave(key(6), false);
  EXPECT_TRUE(CloudSaves::isDeleted(6));
  signIn(listed + "8:abcd:5\n", {"0"});
  settle();
  EXPECT_EQ(flagged(), std::vector<int32_t>({-1, 6}));
  EXPECT_EQ(paths().back(), "download_save.php?slot=8");
  transport->reply(rt::String("1"));
  transport->reply(rt::String("1"));
  CloudSaves::syncAll(true);
  settle();
  EXPECT_EQ(paths().back(), "delete_save.php?slot=6");
  EXPECT_TRUE(CloudSaves::localData(6).isNull());
}

// The exit's transfers share one deadline: a silent service holds the end
// of the program for that long at most, however many slots are flagged.
TEST_F(CloudSyncTest, TheExitSynchronisationKeepsOneDeadline) {
  save(0);
  save(1);
  save(2);
  signIn("");
  transport->requests = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  CloudSaves::EXIT_DEADLINE = 10;
  rt::Ref<mining::network::ScriptedCloudTransport> t = transport;
  CloudSaves::clock = [t] { return t->elapsed; };
  transport->reply(rt::String("1"), rt::String(), 4);   // the settings: slow
  transport->reply(rt::String("1"), rt::String(), 60);  // slot 0: no answer in time
  transport->reply(rt::String("1"));
  CloudSaves::_syncAll(0);
  ASSERT_EQ(transport->requests->length(), 2) << "slots 1 and 2 get no time";
  EXPECT_FALSE(transport->requests->get(0)->get(rt::Atom("async")).toBool());
  EXPECT_DOUBLE_EQ(transport->requests->get(0)->get(rt::Atom("timeout")).toFloat(), 10);
  EXPECT_DOUBLE_EQ(transport->requests->get(1)->get(rt::Atom("timeout")).toFloat(), 6);
  EXPECT_DOUBLE_EQ(transport->elapsed, 10);
  EXPECT_TRUE(flagged().empty());
  EXPECT_TRUE(traced("no time left to send slot 1"));
  EXPECT_TRUE(events->empty()) << "the exit dispatches no slot events";
}

}  // namespace
}  // namespace cloudtest
