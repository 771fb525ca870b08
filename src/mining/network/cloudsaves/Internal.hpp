#pragma once
// What the sources of CloudSaves share: texts, the "cloudsaves" store's
// entries, slot keys, reply handlers and the per-slot events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mining/network/CloudSaves.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Event.hpp"

namespace mining::network::cloudsaves {

void trace(const std::string& line);
rt::Ref<orvex::common::mutables::Mutable> langText(const char* section, const char* key);
rt::String cloudText(const char* key);
// Seconds of the exit deadline's clock (CloudSaves::clock when set).
double now();
// The slot number of "slot<n>" (0..9), or -2 for any other key.
int32_t slotOfKey(const rt::String& key);
// A decimal integer of at most 15 digits, with an optional sign.
bool readInt(std::string_view s, int64_t& out);
// A handler that receives the reply text (or null).
rt::Ref<rt::Function> handler(std::function<void(const rt::String&)> f);
void dispatchSlot(int32_t slot, const rt::Ref<rt::Event>& event);
void announceNeedsSync();
// Whether a path is the download of the slot being played.
bool isPlayedDownload(const rt::String& url);
void flushStore();
// The "cloudsaves" store's record (made when missing), or null without the store.
rt::Ref<rt::Anon> storeData();
rt::String storedText(const char* key);
// The Base64 text of the bytes, written into `out`.
void base64Into(const rt::io::Bytes& bytes, std::string& out);
std::string hex(const uint8_t d[16]);

}  // namespace mining::network::cloudsaves
