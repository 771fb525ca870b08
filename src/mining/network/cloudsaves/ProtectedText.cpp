#include "mining/network/cloudsaves/ProtectedText.hpp"

#include <mbedtls/gcm.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network::cloudsaves {

namespace {

constexpr size_t kKey = 32, kNonce = 12, kTag = 16;

bool randomBytes(uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got <= 0) return false;
    out += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

std::string keyPath() {
  return platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath + "/" +
         ProtectedText::KEY_FILE;
}

// The key, made and written (mode 0600) when there is none yet.
std::optional<std::array<uint8_t, kKey>> key(bool make) {
  std::array<uint8_t, kKey> k{};
  const std::string path = keyPath();
  {
    std::ifstream in(path, std::ios::binary);
    if (in && in.read(reinterpret_cast<char*>(k.data()), kKey) && in.gcount() == static_cast<std::streamsize>(kKey))
      return k;
  }
  if (!make || !randomBytes(k.data(), kKey)) return std::nullopt;
  try {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    platform::File::writeAtomic(path, k.data(), k.size(), 0600);
  } catch (...) {
    return std::nullopt;
  }
  return k;
}

}  // namespace

bool ProtectedText::isProtected(const rt::String& stored) {
  return !stored.isNull() && stored.view().substr(0, std::strlen(PREFIX)) == PREFIX;
}

rt::String ProtectedText::protect(const rt::String& text) {
  if (text.isNull()) return text;
  const auto k = key(true);
  if (!k) return rt::String();
  const std::string_view plain = text.view();
  std::vector<uint8_t> out(kNonce + plain.size() + kTag);
  if (!randomBytes(out.data(), kNonce)) return rt::String();
  mbedtls_gcm_context gcm;
  mbedtls_gcm_init(&gcm);
  bool ok = mbedtls_gcm_setkey(&gcm, MBEDTLS_CIPHER_ID_AES, k->data(), kKey * 8) == 0 &&
            mbedtls_gcm_crypt_and_tag(&gcm, MBEDTLS_GCM_ENCRYPT, plain.size(), out.data(), kNonce, nullptr, 0,
                                      reinterpret_cast<const uint8_t*>(plain.data()), out.data() + kNonce, kTag,
                                      out.data() + kNonce + plain.size()) == 0;
  mbedtls_gcm_free(&gcm);
  if (!ok) return rt::String();
  return rt::String(std::string(PREFIX) + rt::io::Base64::encode(out.data(), out.size()).std());
}

rt::String ProtectedText::reveal(const rt::String& stored) {
  if (!isProtected(stored)) return stored;
  rt::Ref<rt::io::Bytes> raw;
  try {
    raw = rt::io::Base64::decode(rt::String(stored.view().substr(std::strlen(PREFIX))));
  } catch (...) {
    return rt::String();
  }
  if (!raw || static_cast<size_t>(raw->length()) < kNonce + kTag) return rt::String();
  const auto k = key(false);
  if (!k) return rt::String();
  const size_t n = static_cast<size_t>(raw->length()) - kNonce - kTag;
  const uint8_t* p = raw->ptr();
  std::string plain(n, '\0');
  mbedtls_gcm_context gcm;
  mbedtls_gcm_init(&gcm);
  bool ok = mbedtls_gcm_setkey(&gcm, MBEDTLS_CIPHER_ID_AES, k->data(), kKey * 8) == 0 &&
            mbedtls_gcm_auth_decrypt(&gcm, n, p, kNonce, nullptr, 0, p + kNonce + n, kTag, p + kNonce,
                                     reinterpret_cast<uint8_t*>(plain.data())) == 0;
  mbedtls_gcm_free(&gcm);
  if (!ok) return rt::String();
  return rt::String(plain);
}

}  // namespace mining::network::cloudsaves
