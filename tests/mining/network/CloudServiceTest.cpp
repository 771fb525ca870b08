// The cloud saves against the local cloud-save service over HTTP: sign-in
// and its session cookie, uploads and downloads between two machines, a copy
// damaged on the service, the overwrite prompt's two decisions, a deletion
// made while the service was down, and a slow service that drops a reply.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "mining/network/support/CloudServiceProcess.hpp"
#include "mining/network/support/CloudSyncFixture.hpp"
#include "runtime/Thread.hpp"
#include "runtime/io/Base64.hpp"

namespace cloudtest {
namespace {

class CloudServiceTest : public CloudSyncFixture {
 protected:
  void SetUp() override {
    CloudSyncFixture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("cragmere-cloudsvc-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    CloudSaves::useTransport(nullptr);
  }
  void TearDown() override {
    service_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    CloudSyncFixture::TearDown();
  }
  // Starts the service (ann's password is "secret") and points the game at it.
  void start(std::vector<std::string> options = {}) {
    service_.reset();
    options.push_back("--account");
    options.push_back("ann:secret");
    service_ = std::make_unique<CloudServiceProcess>(folder_, options);
    ASSERT_TRUE(service_->running());
    CloudSaves::settings->data->set(rt::Atom("service"), rt::Dynamic(rt::String(service_->base())));
  }
  template <class F>
  static bool waitFor(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      rt::MainThread::drain();
      if (!done()) rt::Thread::sleep(0.005);
    }
    return done();
  }
  static bool idle() { return !CloudSaves::is_logging_in && (!CloudSaves::instance || CloudSaves::instance->queueLength() == 0); }
  void login(const char* pass = "secret") {
    CloudSaves::modalLogin(rt::String("ann"), rt::String(pass), false);
    ASSERT_TRUE(waitFor(idle));
  }
  void syncNow() {
    CloudSaves::syncAll(true);
    ASSERT_TRUE(waitFor(idle));
  }
  // Another machine of the same player: no local slots, no change times.
  void otherMachine() {
    CloudSaves::logout();
    for (int32_t n = 0; n < Main::SLOT_COUNT; ++n) {
      Main::remove(key(n));
      CloudSaves::settings->data->remove(rt::Atom(key(n)));
      CloudSaves::markDeleted(n, false);
    }
    CloudSaves::sync = rt::make<rt::IntMap<bool>>();
  }
  std::filesystem::path stored(int32_t slot, const char* ext = ".data") const {
    return folder_ / "u616e6e" / ("slot" + std::to_string(slot) + ext);  // "ann" in hex
  }
  std::filesystem::path folder_;
  std::unique_ptr<CloudServiceProcess> service_;
};

TEST_F(CloudServiceTest, SlotsTravelBetweenTwoMachines) {
  start();
  login("wrong");
  EXPECT_FALSE(CloudSaves::isLoggedIn());
  save(0, 10);
  save(1, 20);
  login();
  ASSERT_TRUE(CloudSaves::isLoggedIn());
  EXPECT_EQ(CloudSaves::cookies.view().substr(0, 10), "PHPSESSID=");
  EXPECT_EQ(flagged(), (std::vector<int32_t>{-1, 0, 1})) << "the service holds nothing yet";
  const rt::String zero = CloudSaves::localData(0), one = CloudSaves::localData(1);
  syncNow();
  EXPECT_TRUE(std::filesystem::exists(stored(0)));
  EXPECT_TRUE(std::filesystem::exists(stored(-1)));
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 0", "start_sync 1", "end_sync 0 1", "end_sync 1 1"}));

  otherMachine();
  events->clear();
  login();
  EXPECT_EQ(CloudSaves::localData(0), zero);
  EXPECT_EQ(CloudSaves::localData(1), one);
  EXPECT_TRUE(flagged().empty()) << "what came down is in step";
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 0", "start_sync 1", "end_sync 0 data", "end_sync 1 data"}));
}

TEST_F(CloudServiceTest, ACopyDamagedOnTheServiceIsNotStored) {
  start();
  save(2);
  login();
  syncNow();
  otherMachine();
  std::ofstream(stored(2), std::ios::trunc) << rt::io::Base64::encode(saveBytes(999)).std();
  events->clear();
  login();
  EXPECT_TRUE(CloudSaves::localData(2).isNull());
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 2", "end_sync 2 null"}));
}

// A cloud copy older than the local slot asks the player; keeping the local
// slot sends it up, taking the cloud copy stores it.
TEST_F(CloudServiceTest, TheOverwritePromptsDecisions) {
  for (bool keepLocal : {true, false}) {
    SCOPED_TRACE(keepLocal ? "keep the local slot" : "take the cloud copy");
    start();
    save(3, 50);
    login();
    syncNow();
    const rt::String cloud = CloudSaves::localData(3);
    otherMachine();
    ASSERT_TRUE(Main::setSlot(key(3), saveBytes(500), false));  // newer play, never stamped
    const rt::String local = CloudSaves::localData(3);
    auto asked = std::make_shared<int>(0);
    CloudSaves::showOverwrite = rt::nativeFunction([asked, keepLocal](rt::Args a) {
      ++*asked;
      const rt::String slot = a[1].toString();
      if (keepLocal) CloudSaves::updateSlot(slot, nullptr);
      else Main::setSlot(slot, a[4].as<rt::io::Bytes>(), false);
      return rt::Dynamic();
    });
    login();
    EXPECT_EQ(*asked, 1);
    EXPECT_EQ(CloudSaves::localData(3), keepLocal ? local : cloud);
    syncNow();
    std::string meta;
    std::getline(std::ifstream(stored(3, ".meta")), meta);
    EXPECT_EQ(meta.substr(0, 32), rt::io::Md5::hex(keepLocal ? local : cloud).std());
    CloudSaves::showOverwrite = nullptr;
    otherMachine();
    std::filesystem::remove_all(folder_);
  }
}

TEST_F(CloudServiceTest, ADeletionMadeWhileTheServiceIsDownIsNotUndone) {
  start();
  save(4);
  login();
  syncNow();
  ASSERT_TRUE(std::filesystem::exists(stored(4)));
  service_.reset();  // the service goes away
  Main::deleteSave(key(4), false);
  syncNow();
  EXPECT_TRUE(flagged().empty());
  EXPECT_TRUE(CloudSaves::isDeleted(4));
  CloudSaves::logout();
  start();  // back, on another port
  login();
  syncNow();
  EXPECT_FALSE(std::filesystem::exists(stored(4)));
  EXPECT_TRUE(CloudSaves::localData(4).isNull());
  EXPECT_FALSE(CloudSaves::isDeleted(4));
}

// Lines of the sign-in list that name no slot of the game are skipped: the
// slots they would stand for are neither downloaded nor overwritten.
TEST_F(CloudServiceTest, ListLinesOutsideTheSlotsAreSkipped) {
  start({"--list-line", "12:abcd:99999999999", "--list-line", "-2:abcd:1", "--list-line", "junk:abcd:1"});
  save(0);
  login();
  EXPECT_TRUE(CloudSaves::isLoggedIn());
  EXPECT_TRUE(events->empty()) << "nothing downloaded";
  EXPECT_EQ(flagged(), (std::vector<int32_t>{-1, 0}));
  for (int32_t i = 0; i < CloudSaves::md5->length(); ++i) EXPECT_TRUE(CloudSaves::md5->get(i).isNull()) << i;
  for (const char* skipped : {"slot 12", "slot -2", "slot junk"})
    EXPECT_TRUE(traced(std::string("skipped a list line for ") + skipped)) << skipped;
}

// Every reply comes late and downloads get none: the download ends as a
// failure with nothing stored, and the queue goes on to the next transfer.
TEST_F(CloudServiceTest, ASlowServiceThatDropsAReply) {
  start();
  save(5);
  save(6);
  login();
  syncNow();
  otherMachine();
  start({"--delay-ms", "200", "--drop", "download_save.php"});
  save(7);
  events->clear();
  login();
  EXPECT_TRUE(CloudSaves::isLoggedIn());
  EXPECT_TRUE(CloudSaves::localData(5).isNull());
  EXPECT_EQ(*events, (std::vector<std::string>{"start_sync 5", "start_sync 6", "end_sync 5 null", "end_sync 6 null"}));
  syncNow();
  EXPECT_TRUE(std::filesystem::exists(stored(7)));
}

}  // namespace
}  // namespace cloudtest
