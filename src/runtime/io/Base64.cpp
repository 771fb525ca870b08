/*
 * Converts bytes to Base64 text and back through mbedTLS. Encoding sizes its buffer up front and
 * trims it to the reported length; decoding filters the text into a padded core, decodes that and
 * hands the result to Bytes.
 */
#include "runtime/io/Base64.hpp"

#include <mbedtls/base64.h>

#include <string>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace rt::io {

namespace {

bool isAlphabet(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
bool isSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

String Base64::encode(const Ref<Bytes>& data) { return encode(data->ptr(), data->size()); }

String Base64::encode(const uint8_t* p, size_t n) {
  if (n == 0) return String("");
  // Every started group of three bytes takes four characters: n = 4 gives (4 + 2) / 3 * 4 = 8.
  std::string out((n + 2) / 3 * 4 + 1, '\0');  // mbedTLS writes a closing zero
  size_t olen = 0;
  if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &olen, p, n) != 0)
    throwString("Base64 encoding failed");
  out.resize(olen);
  return String(out);
}

Ref<Bytes> Base64::decode(const String& text) {
  // Normalise to the canonical padded form first, so that mbedTLS sees only
  // input it accepts and the leniency rules stay ours.
  std::string core;
  core.reserve(text.byteLength());
  size_t pad = 0;
  for (unsigned char c : text.view()) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    if (!isAlphabet(c) || pad > 0) throwString(kInvalidBase64);
    core.push_back(static_cast<char>(c));
  }
  size_t rest = core.size() % 4;
  // Padding must be absent or exactly complete the last group: "QQ" and "QQ==" pass, while "QQ="
  // has rest 2 and pad 1 and throws.
  if (rest == 1 || pad > 2 || (pad > 0 && (rest == 0 || rest + pad != 4))) throwString(kInvalidBase64);
  if (rest) core.append(4 - rest, '=');
  // An upper bound: "QQ==" reserves 3 bytes but olen comes back as 1.
  std::vector<uint8_t> out(core.size() / 4 * 3);
  size_t olen = 0;
  if (!core.empty() && mbedtls_base64_decode(out.data(), out.size(), &olen,
                                             reinterpret_cast<const unsigned char*>(core.data()), core.size()) != 0)
    throwString(kInvalidBase64);
  out.resize(olen);
  return Bytes::ofData(std::move(out));
}

}  // namespace rt::io
