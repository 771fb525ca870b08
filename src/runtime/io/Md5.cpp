/*
 * Computes MD5 through Mbed TLS: each public form passes its bytes to the pointer version of
 * digest, which throws if the library fails, and the hex forms turn the 16 bytes into text.
 */
#include "runtime/io/Md5.hpp"

#include <mbedtls/md5.h>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace rt::io {

namespace {
String toHex(const uint8_t d[16]) {
  static const char digits[] = "0123456789abcdef";
  char s[32];
  for (int i = 0; i < 16; ++i) {
    // The high half goes first: 0x3A gives '3', then 'a'.
    s[2 * i] = digits[d[i] >> 4];
    s[2 * i + 1] = digits[d[i] & 15];
  }
  // The explicit length is needed, as s has no terminating zero.
  return String(std::string_view(s, 32));
}
}  // namespace

void Md5::digest(const uint8_t* p, size_t n, uint8_t out[16]) {
  if (mbedtls_md5_ret(p, n, out) != 0) throwString("MD5 failed");
}

Ref<Bytes> Md5::digest(const Ref<Bytes>& data) {
  std::vector<uint8_t> out(16);
  digest(data->ptr(), data->size(), out.data());
  return Bytes::ofData(std::move(out));
}

String Md5::hex(const Ref<Bytes>& data) {
  uint8_t d[16];
  digest(data->ptr(), data->size(), d);
  return toHex(d);
}

String Md5::hex(const String& text) {
  std::string_view v = text.view();
  uint8_t d[16];
  digest(reinterpret_cast<const uint8_t*>(v.data()), v.size(), d);
  return toHex(d);
}

}  // namespace rt::io
