// The protected form of a remembered secret: it opens again on this
// machine, a plain text of an older version passes through as it is, and a
// damaged text or another machine's key gives nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "platform/System.hpp"

namespace mining::network::cloudsaves {
namespace {

class ProtectedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("cragmere-secret-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    platform::System::setDataHome(home_.string());
  }
  void TearDown() override {
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::filesystem::path home_;
};

TEST_F(ProtectedTextTest, OpensHereOnlyAndPassesOldPlainTextThrough) {
  const rt::String sealed = ProtectedText::protect(rt::String("hunter2 \xc3\xa4"));
  ASSERT_TRUE(ProtectedText::isProtected(sealed));
  EXPECT_EQ(sealed.view().find("hunter2"), std::string::npos);
  EXPECT_NE(ProtectedText::protect(rt::String("hunter2 \xc3\xa4")), sealed) << "a fresh nonce each time";
  const std::string key = (home_ / "cragmere" / ProtectedText::KEY_FILE).string();
  EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read |
                                                                                          std::filesystem::perms::owner_write);
  std::string damaged = sealed.std();
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  struct Case {
    rt::String stored;
    rt::String revealed;  // null: lost
  } cases[] = {
      {sealed, rt::String("hunter2 \xc3\xa4")},
      {rt::String("plain-old"), rt::String("plain-old")},
      {rt::String(damaged), rt::String()},
      {rt::String("enc1:not base64!"), rt::String()},
      {rt::String("enc1:"), rt::String()},
  };
  for (const Case& c : cases) EXPECT_EQ(ProtectedText::reveal(c.stored), c.revealed) << c.stored.std();
  std::filesystem::remove(key);  // another machine: its own key
  EXPECT_TRUE(ProtectedText::reveal(sealed).isNull());
}

}  // namespace
}  // namespace mining::network::cloudsaves
