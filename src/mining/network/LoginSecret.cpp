#include "mining/network/LoginSecret.hpp"

#include <mbedtls/md.h>
#include <sys/random.h>

#include <array>

#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Anon.hpp"

namespace mining::network {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string hex(const uint8_t* p, size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kHex[p[i] >> 4]);
    out.push_back(kHex[p[i] & 15]);
  }
  return out;
}

std::vector<uint8_t> unhex(const std::string& s) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> out;
  if (s.size() % 2) return {};
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// The settings key of one host and name.
rt::Atom storeKey(const std::string& host, const std::string& name) {
  return rt::Atom(rt::String("mp_key " + host + " " + name));
}

}  // namespace

std::vector<uint8_t> LoginSecret::make() {
  std::vector<uint8_t> out(kBytes);
  size_t have = 0;
  while (have < kBytes) {
    const ssize_t got = getrandom(out.data() + have, kBytes - have, 0);
    if (got <= 0) return {};
    have += static_cast<size_t>(got);
  }
  return out;
}

rt::String LoginSecret::digest(const std::vector<uint8_t>& secret) {
  std::array<uint8_t, 32> d{};
  // SHA-256 through the library's message-digest interface, the same in every version of it.
  mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), secret.data(), secret.size(), d.data());
  return rt::String(kDigestPrefix + hex(d.data(), d.size()));
}

bool LoginSecret::isDigest(const rt::String& key) { return !key.isNull() && key.startsWith(rt::String(kDigestPrefix)); }

bool LoginSecret::proves(const rt::String& key, const std::vector<uint8_t>& secret) {
  if (!isDigest(key) || secret.size() != kBytes) return false;
  const std::string want = key.std();
  const std::string got = digest(secret).std();
  if (want.size() != got.size()) return false;
  uint8_t diff = 0;
  for (size_t i = 0; i < want.size(); ++i) diff |= static_cast<uint8_t>(want[i] ^ got[i]);
  return diff == 0;
}

std::vector<uint8_t> LoginSecret::nameMessage(const std::string& name, const std::vector<uint8_t>& secret) {
  std::vector<uint8_t> out(name.begin(), name.end());
  if (secret.size() == kBytes) {
    out.push_back(0);
    out.insert(out.end(), secret.begin(), secret.end());
  }
  return out;
}

void LoginSecret::split(const std::vector<uint8_t>& message, std::string& name, std::vector<uint8_t>& secret) {
  secret.clear();
  size_t zero = 0;
  while (zero < message.size() && message[zero] != 0) ++zero;
  if (zero < message.size() && message.size() - zero - 1 == kBytes) {
    name.assign(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(zero));
    secret.assign(message.begin() + static_cast<std::ptrdiff_t>(zero + 1), message.end());
    return;
  }
  name.assign(message.begin(), message.end());
}

std::vector<uint8_t> LoginSecret::endMarker(const std::vector<uint8_t>& issued) {
  std::vector<uint8_t> out{0xFF, 0xFF};
  if (issued.size() == kBytes) out.insert(out.end(), issued.begin(), issued.end());
  return out;
}

std::vector<uint8_t> LoginSecret::stored(const std::string& host, const std::string& name) {
  rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord();
  if (!settings) return {};
  const rt::Dynamic kept = settings->get(storeKey(host, name));
  if (!kept.isString()) return {};
  const rt::String text = cloudsaves::ProtectedText::reveal(kept.toString());
  if (text.isNull()) return {};
  std::vector<uint8_t> secret = unhex(text.std());
  return secret.size() == kBytes ? secret : std::vector<uint8_t>();
}

void LoginSecret::store(const std::string& host, const std::string& name, const std::vector<uint8_t>& secret) {
  if (secret.size() != kBytes) return;
  rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord();
  if (!settings) return;
  // Kept only protected: a secret that cannot be protected here is not kept
  // (the host asks again next time).
  const rt::String sealed = cloudsaves::ProtectedText::protect(rt::String(hex(secret.data(), secret.size())));
  if (sealed.isNull()) return;
  settings->set(storeKey(host, name), rt::Dynamic(sealed));
  orvexfl::adv::ModInfo::flushSettings();
}

}  // namespace mining::network
