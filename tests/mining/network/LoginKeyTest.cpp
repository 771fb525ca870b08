// A game's signing key: made once and kept in the data home (mode 0600,
// read back), a signature that holds for one host, one nonce and one name,
// and a record that keeps only the public half.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "platform/System.hpp"

namespace {

using mining::network::LoginKey;
using Bytes = std::vector<uint8_t>;
using Key = std::shared_ptr<const LoginKey>;

class LoginKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("cragmere_loginkey_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    platform::System::setDataHome(home_.string());
  }
  void TearDown() override {
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  static unsigned mode(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  std::filesystem::path home_;
};

TEST_F(LoginKeyTest, AGameMakesItsKeyOnceAndKeepsItsPrivateHalfToItsUser) {
  const std::string file = LoginKey::path();
  EXPECT_EQ(file, home_.string() + "/cragmere/login.key");
  ASSERT_FALSE(std::filesystem::exists(file));
  const Key made = LoginKey::loadOrCreate(file);
  ASSERT_TRUE(made);
  EXPECT_EQ(mode(file), 0600u);
  EXPECT_EQ(made->publicKey().size(), LoginKey::kPublicBytes);
  const Key again = LoginKey::loadOrCreate(file);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->publicKey(), made->publicKey()) << "read back, not made anew";
  EXPECT_EQ(LoginKey::game()->publicKey(), made->publicKey());

  // A key file others may read becomes its user's alone.
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(LoginKey::loadOrCreate(file));
  EXPECT_EQ(mode(file), 0600u);

  // A file that holds no key is kept aside and a new key made.
  { std::ofstream(file, std::ios::trunc) << "not a key\n"; }
  const Key fresh = LoginKey::loadOrCreate(file);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh->publicKey(), made->publicKey());
  EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
  EXPECT_EQ(mode(file), 0600u);
}

// A signature holds for the key, the host's identity, the nonce and the
// name it was made over, and for nothing else.
TEST_F(LoginKeyTest, ASignatureHoldsForOneHostOneNonceAndOneName) {
  const Key game = LoginKey::generate(), other = LoginKey::generate();
  ASSERT_TRUE(game && other);
  const Bytes host = LoginKey::generate()->hostId(), elsewhere = other->hostId();
  const Bytes nonce = mining::network::LoginSecret::nonce(), next = mining::network::LoginSecret::nonce();
  const Bytes sig = game->sign(host, nonce, "Vole");
  ASSERT_EQ(sig.size(), LoginKey::kSignatureBytes);
  EXPECT_TRUE(LoginKey::verifies(game->publicKey(), host, nonce, "Vole", sig));
  Bytes flipped = sig;
  flipped[10] ^= 1;
  Bytes badPoint = game->publicKey();
  badPoint[40] ^= 1;
  const struct {
    const char* what;
    Bytes key, host, nonce;
    std::string name;
    Bytes sig;
  } refused[] = {
      {"another host", game->publicKey(), elsewhere, nonce, "Vole", sig},
      {"the next login's nonce", game->publicKey(), host, next, "Vole", sig},
      {"another name", game->publicKey(), host, nonce, "vole", sig},
      {"another game's key", other->publicKey(), host, nonce, "Vole", sig},
      {"one bit off", game->publicKey(), host, nonce, "Vole", flipped},
      {"no point of the curve", badPoint, host, nonce, "Vole", sig},
      {"no signature", game->publicKey(), host, nonce, "Vole", {}},
      {"no nonce", game->publicKey(), host, {}, "Vole", sig},
  };
  for (const auto& c : refused) EXPECT_FALSE(LoginKey::verifies(c.key, c.host, c.nonce, c.name, c.sig)) << c.what;
  EXPECT_FALSE(LoginKey::validPublic(badPoint));
  EXPECT_TRUE(LoginKey::validPublic(game->publicKey()));
  EXPECT_TRUE(game->sign({}, nonce, "Vole").empty()) << "a host without an identity gets no signature";
}

// A record keeps "@" and the public key in hex: nothing it holds signs.
TEST_F(LoginKeyTest, ARecordKeepsThePublicHalfAlone) {
  const Key game = LoginKey::generate();
  const rt::String kept = LoginKey::recordKey(game->publicKey());
  EXPECT_TRUE(LoginKey::isRecordKey(kept));
  EXPECT_EQ(kept.std().size(), 1 + 2 * LoginKey::kPublicBytes);
  EXPECT_EQ(LoginKey::publicOf(kept), game->publicKey());
  for (const char* other : {"", "*55", "127.0.0.1", "#00", "@0"}) {
    EXPECT_TRUE(LoginKey::publicOf(rt::String(other)).empty()) << other;
  }
  EXPECT_FALSE(LoginKey::isRecordKey(rt::String()));
}

}  // namespace
