/*
 * Gives the cloud-save code its small shared tools: texts and time, slot keys turned into numbers,
 * events sent to listeners, access to the local store, and bytes turned into text. Nothing is
 * cached here; the functions read the current state from the static members of CloudSaves and Main
 * on every call. A slot number parsed from a key can be used as an index into CloudSaves::slots,
 * and a refused key gives a negative number that the dispatch ignores. Values changed through the
 * store object reach the disk by a separate flush.
 */
#include "mining/network/cloudsaves/Internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/HttpCloudTransport.hpp"
#include "mining/network/LoginWindow.hpp"
#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Block.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Application.hpp"
#include "runtime/Event.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Md5.hpp"
#include "runtime/io/Zlib.hpp"
namespace mining::network::cloudsaves {

using orvexfl::adv::AdvApp;

void trace(const std::string& line) { RT_TRACE(rt::Dynamic(rt::String(line))); }

rt::Ref<orvex::common::mutables::Mutable> langText(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

// A missing text falls back to the key itself, so the caller still has something to show.
rt::String cloudText(const char* key) {
  auto t = langText("cloud", key);
  return t ? t->get().toStringOrNull() : rt::String(key);
}

// Seconds from a steady clock with no fixed starting point: differences between two calls mean
// something, a single value does not. CloudSaves::clock replaces it when set, and times from the
// two must not be mixed.
double now() {
  if (CloudSaves::clock) return CloudSaves::clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The slot number of "slot<n>" (the text after the first four characters),
// or -2 for any other key.
int32_t slotOfKey(const rt::String& key) {
  if (key.isNull()) return -2;
  const std::string_view s = key.view();
  // Five to seven characters leave one to three digits, so the number stays at 999 or below and
  // cannot overflow.
  if (s.size() < 5 || s.size() > 7 || s.substr(0, 4) != "slot") return -2;
  int32_t n = 0;
  for (char c : s.substr(4)) {
    if (c < '0' || c > '9') return -2;
    n = n * 10 + (c - '0');
  }
  // "slot12" is built as 1, then 12, and returned if it is below SLOT_COUNT. Leading zeros are
  // accepted, so "slot07" and "slot7" name the same slot.
  return n < Main::SLOT_COUNT ? n : -2;
}

// A decimal integer, or `fallback` when the text is not one.
bool readInt(std::string_view s, int64_t& out) {
  // On failure the result is false and `out` keeps the value the caller gave it.
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  // A sign alone is refused. At most 15 digits are taken, which always fit in 64 bits, so the loop
  // needs no overflow check: "-42" runs through 4 and 42 and is negated at the end.
  if (i >= s.size() || s.size() - i > 15) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return true;
}

// An event without an argument reaches `f` as a null string, so `f` has to accept one.
rt::Ref<rt::Function> handler(std::function<void(const rt::String&)> f) {
  return rt::nativeFunction([f = std::move(f)](rt::Args a) {
    f(a.size() > 0 ? a[0].toStringOrNull() : rt::String());
    return rt::Dynamic();
  });
}

void dispatchSlot(int32_t slot, const rt::Ref<rt::Event>& event) {
  // A slot out of range, such as the -2 of slotOfKey, is dropped silently, as is a slot without a
  // dispatcher.
  if (slot < 0 || !CloudSaves::slots || slot >= CloudSaves::slots->length()) return;
  if (auto d = CloudSaves::slots->get(slot)) d->dispatchEvent(event);
}

void announceNeedsSync() { CloudSaves::dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("needs_sync"))); }

bool playing() {
  rt::Ref<Main> m = Main::current();
  return m && m->player && !Main::slot.isNull();
}

// Whether a path is the download of the slot being played.
bool isPlayedDownload(const rt::String& url) {
  if (!playing()) return false;
  const std::string_view s = Main::slot.view();
  if (s.size() <= 4) return false;
  int64_t n = 0;
  if (!readInt(s.substr(4), n)) return false;
  // The whole path must match: with "slot3" being played, "download_save.php?slot=3" does and the
  // same path with a further parameter does not.
  return url.view() == "download_save.php?slot=" + std::to_string(n);
}

void flushStore() {
  if (!CloudSaves::settings) return;
  // A failed write is traced and goes no further, so the caller carries on as after a good one.
  try {
    CloudSaves::settings->flush();
  } catch (...) {
    trace("Warning: the cloud-save store was not written: " + rt::currentExceptionValue().toString().std());
  }
}

rt::Ref<rt::Anon> storeData() {
  if (!CloudSaves::settings) return nullptr;
  // The object is created on first use and kept in the settings, so null here means that there are
  // no settings at all.
  if (!CloudSaves::settings->data) CloudSaves::settings->data = rt::make<rt::Anon>();
  return CloudSaves::settings->data;
}

rt::String storedText(const char* key) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return rt::String();
  const rt::Dynamic v = d->get(rt::Atom(key));
  // A stored value of another type is not converted; it reads as null, just like a missing key.
  return v.isString() ? v.toString() : rt::String();
}

// The export text of a slot's bytes (Base64) written straight into `out`:
// the sign-in comparison digests ten of them, so it skips the text object.
void base64Into(const rt::io::Bytes& bytes, std::string& out) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const uint8_t* p = bytes.ptr();
  const size_t n = static_cast<size_t>(bytes.length());
  // Four characters for every three bytes begun, replacing what `out` held: 10 bytes give 12 / 3 *
  // 4 = 16, and none give an empty text. The writes below go through a raw pointer and rely on
  // this exact size.
  out.resize((n + 2) / 3 * 4);
  char* o = out.data();
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    *o++ = table[v >> 18];
    *o++ = table[(v >> 12) & 63];
    *o++ = table[(v >> 6) & 63];
    *o++ = table[v & 63];
  }
  // One or two bytes are left over: one gives two characters and "==", two give three characters
  // and "=". The byte 0x4D alone becomes "TQ==".
  if (i < n) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0);
    *o++ = table[v >> 18];
    *o++ = table[(v >> 12) & 63];
    *o++ = i + 1 < n ? table[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
}

// The high half of each byte comes first and small values keep their zero, so 0x0A is "0a" and the
// text is always 32 lower-case characters.
std::string hex(const uint8_t d[16]) {
  static const char* digits = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = digits[d[i] >> 4];
    out[2 * i + 1] = digits[d[i] & 15];
  }
  return out;
}

}  // namespace mining::network::cloudsaves
