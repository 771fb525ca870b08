#include "mining/network/CloudSaves.hpp"
#include "mining/network/OverwriteSlot.hpp"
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
#include "orvex/common/Thread.hpp"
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
#include "runtime/MainThread.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/Md5.hpp"
#include "runtime/io/Zlib.hpp"
namespace mining::network {

using orvexfl::adv::AdvApp;
using namespace cloudsaves;

// ---- synchronisation ----

rt::String CloudSaves::timeKey(int32_t slot) {
  return rt::String(slot < 0 ? std::string("settings") : std::string(Main::SLOT_PREFIX) + std::to_string(slot));
}

double CloudSaves::changeTime(int32_t slot) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return -1;
  const rt::Dynamic v = d->get(rt::Atom(timeKey(slot)));
  return v.isNull() || !(v.isInt() || v.isFloat()) ? -1 : v.toFloat();
}

void CloudSaves::stamp(const rt::String& key) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  d->set(rt::Atom(key), rt::Dynamic(std::floor(ms / 1000 + 0.5)));
  flushStore();
}

rt::String CloudSaves::serialisedSettings() {
  if (!AdvApp::settings) return rt::String();
  try {
    return rt::Serializer::serialize(rt::Dynamic(AdvApp::settings->data ? AdvApp::settings->data
                                                                       : rt::make<rt::Anon>()));
  } catch (...) {
    return rt::String();
  }
}

bool CloudSaves::settingsCheck() {
  if (!AdvApp::settings) return false;
  const rt::String text = serialisedSettings();
  if (text.isNull() || text == startSettings) return false;
  stamp(rt::String("settings"));
  startSettings = text;
  return true;
}

rt::String CloudSaves::localData(int32_t slot) {
  if (slot < 0) return AdvApp::settings ? serialisedSettings() : rt::String();
  return Main::exportSlot(timeKey(slot));
}

void CloudSaves::updateSlot(const rt::String& key, const rt::Ref<rt::io::Bytes>&) {
  ensure();
  const int32_t n = slotOfKey(key);
  if (n < 0) return;
  stamp(key);
  markDeleted(n, !AdvApp::saves || !AdvApp::saves->exists(key));
  sync->set(n, true);
  announceNeedsSync();
}

rt::String CloudSaves::deletedKey(int32_t slot) { return rt::String("deleted" + std::to_string(slot)); }

bool CloudSaves::isDeleted(int32_t slot) {
  rt::Ref<rt::Anon> d = storeData();
  return d && d->get(rt::Atom(deletedKey(slot))).toBool();
}

void CloudSaves::markDeleted(int32_t slot, bool deleted) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d || slot < 0 || isDeleted(slot) == deleted) return;
  if (deleted) d->set(rt::Atom(deletedKey(slot)), rt::Dynamic(true));
  else d->remove(rt::Atom(deletedKey(slot)));
  flushStore();
}

bool CloudSaves::needsSync(const rt::String& key) {
  const int32_t n = slotOfKey(key);
  return n >= 0 && sync && sync->exists(n);
}

bool CloudSaves::hasUnsynced() { return isLoggedIn() && sync && sync->size() > 0; }

rt::String CloudSaves::localDigest(int32_t slot) {
  if (slot < 0) {
    const rt::String text = localData(slot);
    return text.isNull() ? text : rt::io::Md5::hex(text);
  }
  const rt::String key = timeKey(slot);
  if (!AdvApp::saves || !AdvApp::saves->exists(key)) return rt::String();
  rt::Ref<rt::io::Bytes> bytes = AdvApp::saves->get(key).as<rt::io::Bytes>();
  if (!bytes || bytes->length() == 0) return rt::String();
  thread_local std::string text;
  base64Into(*bytes, text);
  uint8_t d[16];
  rt::io::Md5::digest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), d);
  return rt::String(hex(d));
}

int32_t CloudSaves::compare(int32_t slot, const rt::String& digest, double time, const rt::String& data) {
  return compareDigest(slot, digest, time, data.isNull() ? data : rt::io::Md5::hex(data));
}

int32_t CloudSaves::compareDigest(int32_t slot, const rt::String& digest, double time, const rt::String& local) {
  const double t = changeTime(slot);
  const rt::String& data = local;
  if (data.isNull()) {
    // The player deleted it here after the service's copy was made: the
    // deletion goes to the service instead of the copy coming back.
    return slot >= 0 && isDeleted(slot) && t >= 0 && time <= t ? 1 : -1;
  }
  if (local == digest) return 0;
  if (t < 0) return -1;
  return time > t ? -1 : 1;
}

void CloudSaves::doSync(const rt::String& list) {
  ensure();
  settingsCheck();
  for (int32_t i = 0; i < md5->length(); ++i) md5->set(i, rt::String());
  uint32_t listed = 0;
  const std::string_view text = list.isNull() ? std::string_view() : list.view();
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    std::string_view fields[3];
    size_t from = 0;
    int count = 0;
    for (; count < 3; ++count) {
      const size_t colon = line.find(':', from);
      if (colon == std::string_view::npos) {
        fields[count++] = line.substr(from);
        break;
      }
      fields[count] = line.substr(from, colon - from);
      from = colon + 1;
    }
    int64_t slot = 0, time = 0;
    if (count < 3 || !readInt(fields[2], time)) time = 0;
    // The service keeps the settings (-1) and the ten slots; a line naming
    // no slot, or any other number, is not a slot of this game (taken as
    // slot 0 it would overwrite that slot's digest).
    if (!readInt(fields[0], slot) || slot < -1 || slot >= Main::SLOT_COUNT) {
      trace("Cloud saves: skipped a list line for slot " + std::string(fields[0].substr(0, 20)));
      continue;
    }
    const int32_t n = static_cast<int32_t>(slot);
    listed |= 1u << (n + 1);
    const rt::String digest = count >= 2 ? rt::String(fields[1]) : rt::String();
    md5->set(n + 1, digest);
    const int32_t rc = compareDigest(n, digest, static_cast<double>(time), localDigest(n));
    if (rc == -1) {
      get()->enqueue(rt::String("download_save.php?slot=" + std::to_string(n)),
                     handler([n, digest](const rt::String& reply) { getSave(n, digest, reply); }));
      if (n >= 0) dispatchSlot(n, rt::make<rt::Event>(rt::Atom("start_sync")));
      get()->processQueue();
    } else if (rc == 1) {
      sync->set(n, true);
      announceNeedsSync();
    }
  }
  for (int32_t n = -1; n < Main::SLOT_COUNT; ++n) {
    if (listed & (1u << (n + 1))) continue;
    if (!localDigest(n).isNull()) {
      sync->set(n, true);
      announceNeedsSync();
    }
  }
}

int32_t CloudSaves::PREPARE_APART = 1 << 20;

namespace {

// Downloads being digested and decoded on a worker, per slot (index slot + 1).
int32_t preparing[Main::SLOT_COUNT + 1] = {};

// What a worker makes of a downloaded text: whether it has the listed digest
// and, for a save slot, the decoded bytes and their version, or why they do
// not decode.
struct Prepared {
  bool matches = false;
  rt::Ref<rt::io::Bytes> bytes;
  int32_t version = 0;
  rt::Dynamic refusal;  // the decoding's failure, null when it decoded
};

Prepared prepare(int32_t slot, const rt::String& digest, const rt::String& reply) {
  Prepared p;
  p.matches = !reply.isNull() && rt::io::Md5::hex(reply) == digest;
  if (!p.matches || slot < 0 || reply.view() == "0") return p;
  try {
    p.bytes = Main::decodeExport(reply, p.version);
  } catch (...) {
    p.refusal = rt::currentExceptionValue();
    if (p.refusal.isNull()) p.refusal = rt::Dynamic(rt::String("The download is no save"));
  }
  return p;
}

}  // namespace

bool CloudSaves::isPreparing(int32_t slot) {
  return slot >= -1 && slot < Main::SLOT_COUNT && preparing[slot + 1] > 0;
}

void CloudSaves::getSave(int32_t slot, const rt::String& digest, const rt::String& reply) {
  const bool large = !reply.isNull() && reply.view().size() >= static_cast<size_t>(std::max(0, PREPARE_APART));
  if (large && slot >= -1 && slot < Main::SLOT_COUNT) {
    // A large download is digested and decoded on a worker, so the title
    // screen keeps drawing; the slot counts as transferred until it is done.
    ++preparing[slot + 1];
    auto done = [slot, digest, reply](const std::shared_ptr<Prepared>& p) {
      finishSave(slot, reply, p->matches, p->bytes, p->version, p->refusal, true);
    };
    try {
      orvex::common::Thread::create(rt::fn([slot, digest, reply, done]() {
        auto p = std::make_shared<Prepared>(prepare(slot, digest, reply));
        rt::MainThread::post(rt::fn([p, done]() { done(p); }));
      }));
      return;
    } catch (...) {
      // No worker: the download is handled here and now.
      --preparing[slot + 1];
    }
  }
  const Prepared p = prepare(slot, digest, reply);
  finishSave(slot, reply, p.matches, p.bytes, p.version, p.refusal);
}

namespace {

// What an import's log line names a download by.
std::string cloudSource(int32_t slot) { return "the cloud save of slot " + std::to_string(slot); }

bool isPlayedSlot(int32_t slot) {
  return slot >= 0 && isPlayedDownload(rt::String("download_save.php?slot=" + std::to_string(slot)));
}

}  // namespace

void CloudSaves::finishSave(int32_t slot, const rt::String& reply, bool matches, const rt::Ref<rt::io::Bytes>& bytes,
                            int32_t version, const rt::Dynamic& refusal, bool apart) {
  rt::String got = matches ? reply : rt::String();
  // The player may have started the slot while the download was prepared:
  // a download never overwrites the slot being played.
  if (!got.isNull() && isPlayedSlot(slot)) got = rt::String();
  if (apart && slot >= 0 && bytes && refusal.isNull() && !got.isNull() && got.view() != "0") {
    // A large save is read whole in slices across frames before it is
    // stored; the slot counts as transferred until then.
    Main::importDecodedApart(
        bytes, version,
        [slot, got](const rt::Ref<rt::Anon>& imported) {
          --preparing[slot + 1];
          rt::String stored = got;
          if (isPlayedSlot(slot)) stored = rt::String();
          else storeSlot(slot, imported, got);
          dispatchSlot(slot, rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), rt::Dynamic(stored)));
        },
        cloudSource(slot));
    return;
  }
  if (apart) --preparing[slot + 1];
  if (!got.isNull() && got.view() != "0") {
    if (slot < 0) {
      setSlot(slot, got);
    } else if (!refusal.isNull()) {
      Main::logRefusedImport(cloudSource(slot), refusal.toString().std());
    } else if (bytes) {
      storeSlot(slot, Main::importDecoded(bytes, version, cloudSource(slot)), got);
    }
  }
  dispatchSlot(slot, rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), rt::Dynamic(got)));
}

void CloudSaves::setSlot(int32_t slot, const rt::String& data) {
  if (slot >= 0) {
    storeSlot(slot, Main::importSlotFrom(data, cloudSource(slot)), data);
    return;
  }
  rt::Dynamic value;
  try {
    value = rt::Serializer::unserialize(data.view(), true);
  } catch (...) {
    trace("Cloud saves: the downloaded settings do not read: " + rt::currentExceptionValue().toString().std());
    return;
  }
  rt::Ref<rt::Anon> record = value.as<rt::Anon>();
  if (!record) {
    trace("Cloud saves: the downloaded settings are not a record");
    return;
  }
  // Applying replaces the store's record first: when it fails, the record
  // the game had comes back, so the store never keeps half-applied data.
  rt::Ref<rt::Anon> previous = AdvApp::settings ? AdvApp::settings->data : nullptr;
  try {
    Main::updateSettings(record);
  } catch (...) {
    if (AdvApp::settings) AdvApp::settings->data = previous;
    trace("Cloud saves: the downloaded settings were not applied: " + rt::currentExceptionValue().toString().std());
    return;
  }
  startSettings = data;
}

void CloudSaves::storeSlot(int32_t slot, const rt::Ref<rt::Anon>& imported, const rt::String& data) {
  if (!imported) return;
  const rt::String key = timeKey(slot);
  const rt::Dynamic local = Main::getSlotHeader(key);
  rt::Ref<rt::Anon> localHeader = local.as<rt::Anon>();
  const rt::Dynamic remote = imported->get(rt::Atom("header"));
  rt::Ref<rt::Anon> remoteHeader = remote.as<rt::Anon>();
  rt::Ref<rt::io::Bytes> bytes = imported->get(rt::Atom("data")).as<rt::io::Bytes>();
  if (!bytes) bytes = rt::io::Base64::decode(data);
  if (localHeader && remoteHeader &&
      localHeader->get(rt::Atom("time")).toFloat() > remoteHeader->get(rt::Atom("time")).toFloat()) {
    rt::Ref<orvexfl::ContainerSprite> c = Main::getContainer();
    if (showOverwrite) {
      rt::Dynamic args[] = {rt::Dynamic(c), rt::Dynamic(key), rt::Dynamic(localHeader), rt::Dynamic(remoteHeader),
                            rt::Dynamic(bytes)};
      showOverwrite->call(rt::Args(args, 5));
    } else if (c) {
      // The player decides which copy the slot keeps.
      c->addDisplay(rt::make<OverwriteSlot>(rt::Ref<rt::Object>(c), key, rt::Dynamic(localHeader),
                                            rt::Dynamic(remoteHeader), bytes),
                    2);
    } else {
      trace("Cloud saves: the service's copy of " + key.std() + " is older than this one; this one is kept");
    }
    return;
  }
  if (Main::setSlot(key, bytes, false)) markDeleted(slot, false);
}

void CloudSaves::uploadSave(int32_t slot, const rt::String& data, const rt::Ref<rt::io::Bytes>& bytes,
                            const rt::String& digest, const rt::String& compress) {
  if (data.isNull() && !bytes) return;
  get()->enqueue(rt::String("upload_save.php?slot=" + std::to_string(slot) + "&md5=" + digest.std() + compress.std()),
                 handler([slot](const rt::String& reply) { uploadComplete(slot, reply); }), data, bytes);
  if (slot >= 0) dispatchSlot(slot, rt::make<rt::Event>(rt::Atom("start_sync")));
  get()->processQueue();
}

void CloudSaves::deleteSave(int32_t slot) {
  get()->enqueue(rt::String("delete_save.php?slot=" + std::to_string(slot)),
                 handler([slot](const rt::String& reply) { uploadComplete(slot, reply); }));
  if (slot >= 0) dispatchSlot(slot, rt::make<rt::Event>(rt::Atom("start_sync")));
  get()->processQueue();
}

void CloudSaves::uploadComplete(int32_t slot, const rt::String& reply) {
  // A deletion the service has done is not sent again.
  if (!reply.isNull() && reply.view() != "0" && localData(slot).isNull()) markDeleted(slot, false);
  dispatchSlot(slot, rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), rt::Dynamic(reply)));
}

void CloudSaves::syncAll(bool queued) {
  ensure();
  if (!isLoggedIn()) return;
  if (settingsCheck()) sync->set(-1, true);
  // The exit's transfers share one deadline, so a slow or silent service
  // cannot hold the program's end for a time-out per slot.
  const double deadline = now() + EXIT_DEADLINE;
  std::vector<int32_t> flagged = sync->keys();
  std::sort(flagged.begin(), flagged.end());
  for (int32_t slot : flagged) {
    const rt::String data = localData(slot);
    double left = deadline - now();
    if (!queued && left <= 0) {
      trace("Cloud saves: no time left to send slot " + std::to_string(slot) + " as the program ends");
      continue;
    }
    if (data.isNull() && !isDeleted(slot)) {
      // Empty here without the player having deleted it (the data were
      // reset, or the slot never held a save): nothing to delete there.
      continue;
    }
    if (data.isNull()) {
      const std::string path = "delete_save.php?slot=" + std::to_string(slot);
      if (queued) {
        deleteSave(slot);
      } else {
        trace(path);
        sendBody(rt::String(baseAddress().std() + path + credentials().std()), nullptr, rt::String(), nullptr,
                 false, CloudRequest::SMALL_REPLY, left);
      }
      continue;
    }
    const rt::String digest = rt::io::Md5::hex(data);
    if (slot + 1 < md5->length() && digest == md5->get(slot + 1)) continue;
    rt::Ref<rt::io::Bytes> body;
    std::string compress;
    if (slot >= 0) {
      try {
        rt::Ref<rt::io::Bytes> raw = rt::io::Base64::decode(data);
        if (raw) {
          body = rt::io::Zlib::compress(raw, 8);
          compress = "&compress=1";
        }
      } catch (...) {
        body = nullptr;
      }
    }
    if (queued) {
      uploadSave(slot, body ? rt::String() : data, body, digest, rt::String(compress));
    } else {
      const std::string path = "upload_save.php?slot=" + std::to_string(slot);
      trace(path);
      const rt::String full(baseAddress().std() + path + "&md5=" + digest.std() + compress + credentials().std());
      left = deadline - now();
      sendBody(full, nullptr, data, body, false, CloudRequest::SMALL_REPLY, left);
    }
  }
  sync = rt::make<rt::IntMap<bool>>();
  announceNeedsSync();
}

void CloudSaves::_syncAll(int32_t) { syncAll(false); }

bool CloudSaves::isSlotSyncing(int32_t slot) {
  if (isPreparing(slot)) return true;
  if (!instance) return false;
  const std::string needle = "slot=" + std::to_string(slot);
  for (const _CloudSaves::Request& r : instance->queue) {
    const std::string_view u = r.url.view();
    for (size_t at = u.find(needle); at != std::string_view::npos; at = u.find(needle, at + 1)) {
      // "slot=1" is not found in "slot=10" nor in "slot=-1".
      const size_t after = at + needle.size();
      if (after < u.size() && u[after] >= '0' && u[after] <= '9') continue;
      return true;
    }
  }
  return false;
}

}  // namespace mining::network
