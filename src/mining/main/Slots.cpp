// Save slots: the in-memory slot map mirrored into the "saves" store,
// slot headers, deleting, export and import, and the player's save command.
#include "mining/Main.hpp"

#include "mining/main/Internal.hpp"
#include "mining/main/SaveCheck.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/LogText.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Bytes.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace mining {

using orvexfl::adv::AdvApp;
using rt::Dynamic;
using rt::String;

rt::String Main::slot;

namespace {

// A popup of a "common" text at the centre of the 256 x 144 view, on the
// UI layer, or on `layer` when it is given. Without a running application
// (no display) the text only goes to the log.
void popup(const char* key, int32_t layer = -1) {
  rt::Ref<AdvApp> app = rt::as<AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container) {
    RT_TRACE(rt::Dynamic(rt::String(std::string("common/") + key)));
    return;
  }
  auto shown = rt::make<orvexfl::ui::Popup>(128, 72, 0, orvex::common::Lang::getText(rt::String("common"),
                                                                                     rt::String(key)));
  if (layer >= 0) app->container->addDisplay(shown, layer);
}

// The "game_saved" sound when the data has one (played at its registered volume).
void savedSound() {
  const rt::String id("game_saved");
  if (!orvexfl::adv::sound::Sound::getFile(id).isNull()) orvexfl::adv::sound::Sound::play(id);
}

rt::Ref<rt::io::Bytes> slotBytes(const rt::String& slot) {
  if (!orvexfl::adv::AdvApp::saves || slot.isNull() || !orvexfl::adv::AdvApp::saves->exists(slot))
    return nullptr;
  return orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
}

// Where the damaged saves store is kept, for the messages about lost slots.
std::string keptAs() {
  const auto& store = orvexfl::adv::AdvApp::_saves;
  return store && !store->keptAside().empty() ? " (the damaged file is kept as " + store->keptAside() + ")" : "";
}

}  // namespace

bool Main::setSlot(const rt::String& name, const rt::Ref<rt::io::Bytes>& bytes, bool sync) {
  if (!saves) saves = rt::make<rt::DynStringMap>();
  saves->set(name, rt::Dynamic(bytes));
  try {
    if (!_saves) rt::throwString("The saves store is not open");
    if (!_saves->data) _saves->data = rt::make<rt::Anon>();
    _saves->data->set(rt::Atom(name), rt::Dynamic(bytes));
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: slot " + std::string(name.view()) +
                                    " was not stored: " + std::string(rt::currentExceptionValue().toString().view()))));
    return false;
  }
  if (sync) network::CloudSaves::updateSlot(name, bytes);
  return true;
}

bool Main::slotLost(const rt::String& name) {
  const auto& store = AdvApp::_saves;
  if (!store || name.isNull() || slotBytes(name)) return false;
  for (const rt::String& lost : store->lost())
    if (lost == name) return true;
  return false;
}

namespace {

// The headers read inside the open SlotHeaderScopes: slot name -> (the
// bytes read, the answer).
struct HeaderCache {
  int depth = 0;
  uint64_t reads = 0;
  std::unordered_map<std::string, std::pair<rt::Ref<rt::io::Bytes>, rt::Dynamic>> read;
};

HeaderCache& headerCache() {
  static HeaderCache cache;
  return cache;
}

}  // namespace

Main::SlotHeaderScope::SlotHeaderScope() { ++headerCache().depth; }

Main::SlotHeaderScope::~SlotHeaderScope() {
  HeaderCache& c = headerCache();
  if (--c.depth == 0) c.read.clear();
}

rt::Dynamic Main::getSlotHeader(const rt::String& name) {
  HeaderCache& cache = headerCache();
  if (cache.depth == 0 || name.isNull()) return readSlotHeader(name);
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  auto it = cache.read.find(name.std());
  if (it != cache.read.end() && it->second.first == bytes) return it->second.second;
  rt::Dynamic header = readSlotHeader(name);
  cache.read[name.std()] = {bytes, header};
  return header;
}

uint64_t Main::SlotHeaderScope::reads() { return headerCache().reads; }

rt::Dynamic Main::readSlotHeader(const rt::String& name) {
  ++headerCache().reads;
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  if (slotLost(name)) {
    // Not an empty slot: its save went with the damaged part of the store.
    RT_TRACE(rt::Dynamic(rt::String("Warning: the save of slot " + std::string(name.view()) +
                                    " was lost: the saves file was damaged" + keptAs())));
    return rt::Dynamic(false);
  }
  const bool had = bytes && bytes->length() > 0;
  try {
    rt::Ref<rt::io::BytesInput> in = openSave(bytes);
    int32_t version = readSaveVersion(in);
    return rt::Dynamic(readHeader(in, version));
  } catch (...) {
    if (!had) return rt::Dynamic(true);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return rt::Dynamic(false);
  }
}

bool Main::remove(const rt::String& name) {
  if (saves) saves->remove(name);
  // A slot whose save went with a damaged store holds nothing to remove:
  // deleting it lets the loss go, and it becomes an empty slot.
  if (slotLost(name)) {
    _saves->forgetLost(name);
    return true;
  }
  if (!_saves || !_saves->data || _saves->data->get(rt::Atom(name)).isNull()) return false;
  // The key goes, not just its value: a null entry would be read back as a
  // slot on the next start.
  _saves->data->remove(rt::Atom(name));
  try {
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: deleting slot " + std::string(name.view()) + " was not stored: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
  }
  return true;
}

void Main::deleteSave(const rt::String& name, bool showMessage) {
  if (!remove(name)) return;
  if (showMessage) popup("del_save");
  network::CloudSaves::updateSlot(name, nullptr);
}

rt::String Main::exportSlot(const rt::String& name) {
  try {
    rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
    if (!bytes || bytes->length() == 0) return rt::String();
    return rt::io::Base64::encode(bytes);
  } catch (...) {
    return rt::String();
  }
}

rt::Ref<rt::Anon> Main::importSlot(const rt::String& text) { return importSlotFrom(text, "a save text"); }

rt::Ref<rt::Anon> Main::importSlotFrom(const rt::String& text, const std::string& source) {
  rt::Ref<rt::io::Bytes> data;
  int32_t version = 0;
  try {
    data = decodeExport(text, version);
  } catch (...) {
    logRefusedImport(source, rt::currentExceptionValue().toString().std());
    return nullptr;
  }
  return importDecoded(data, version, source);
}

void Main::logRefusedImport(const std::string& source, const std::string& why) {
  // The reason names the part that did not read, no more: a byte dump or a trace would only fill the log.
  constexpr size_t kShownReason = 160;
  RT_TRACE(rt::Dynamic(rt::String("Warning: " + rt::LogText::escape(source) + " was not imported: " +
                                  rt::LogText::escape(why.empty() ? std::string("it did not read") : why,
                                                      kShownReason))));
}

rt::Ref<rt::io::Bytes> Main::decodeExport(const rt::String& text, int32_t& version) {
  rt::Ref<rt::io::Bytes> data = rt::io::Base64::decode(text);
  version = openSave(data)->readUInt16();
  if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION)
    rt::throwString(std::string(BAD_SAVE_VERSION_PREFIX) + std::to_string(version));
  return data;
}

rt::Ref<rt::Anon> Main::importDecoded(const rt::Ref<rt::io::Bytes>& data, int32_t version,
                                       const std::string& source) {
  try {
    // The whole save is read once on a scratch application state, so a body
    // that would not load is refused here rather than after it was stored.
    rt::Ref<rt::Anon> header = checkSave(data, version);
    if (!header) rt::throwString("The save did not read");
    rt::Ref<rt::Anon> r = rt::make<rt::Anon>();
    r->set(rt::Atom("version"), rt::Dynamic(version));
    r->set(rt::Atom("data"), rt::Dynamic(data));
    r->set(rt::Atom("header"), rt::Dynamic(header));
    return r;
  } catch (...) {
    logRefusedImport(source, rt::currentExceptionValue().toString().std());
    return nullptr;
  }
}

void Main::save(const rt::Dynamic& player) {
  rt::Ref<Main> app = running();
  if (network::Client::instance) {
    // Joined to a host: the host saves.
    if (auto state = app ? rt::as<rt::EventDispatcher>(app->state) : nullptr)
      state->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
    return;
  }
  rt::Ref<Player> p = player.as<Player>();
  if (!p) return;
  if (p->vehicle) {
    rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText("warning", "no_use_vehicle");
    p->showWarning(text ? text->getValue() : rt::Dynamic());
    return;
  }
  rt::Ref<world::Area> area = rt::as<world::Area>(p->get_area());
  if (!area && !p->location.isNull()) area = world::Area::getById(p->__location_id);
  if (!area) return;
  if (slot.isNull() || time() - lastSaveTime < 1.0) return;
  rt::Ref<rt::io::Bytes> bytes;
  try {
    bytes = makeSave(player, app ? app->remotePlayers : nullptr, area);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the game was not saved: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
    return;
  }
  if (!setSlot(slot, bytes, true)) return;
  popup("save", 3);
  savedSound();
}

rt::Ref<rt::Anon> Main::checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version) {
  main::SaveCheck check(data, version);
  while (check.step(INT64_MAX, 1e9)) {
  }
  return check.header();
}

int64_t Main::IMPORT_SLICE_RECORDS = INT64_MAX;
double Main::IMPORT_SLICE_SECONDS = 0.004;

namespace {

int32_t underway = 0;

// A check spread over frames and what it hands over at its end.
struct ApartImport {
  main::SaveCheck check;
  rt::Ref<rt::io::Bytes> data;
  int32_t version;
  std::function<void(const rt::Ref<rt::Anon>&)> done;
  std::string source;
  ApartImport(const rt::Ref<rt::io::Bytes>& d, int32_t v, std::function<void(const rt::Ref<rt::Anon>&)> f,
              std::string s)
      : check(d, v), data(d), version(v), done(std::move(f)), source(std::move(s)) {
    ++underway;
  }
  ~ApartImport() { --underway; }
  ApartImport(const ApartImport&) = delete;
  ApartImport& operator=(const ApartImport&) = delete;
};

// One slice of the check; the next one is queued for the next drain (once a
// frame), the last one hands over the record, or null.
void importSlice(const std::shared_ptr<ApartImport>& import) {
  bool more = false;
  try {
    more = import->check.step(Main::IMPORT_SLICE_RECORDS, Main::IMPORT_SLICE_SECONDS);
  } catch (...) {
    Main::logRefusedImport(import->source, rt::currentExceptionValue().toString().std());
  }
  if (more) {
    rt::MainThread::post(rt::fn([import]() { importSlice(import); }));
    return;
  }
  rt::Ref<rt::Anon> r;
  if (rt::Ref<rt::Anon> header = import->check.header()) {
    r = rt::make<rt::Anon>();
    r->set(rt::Atom("version"), rt::Dynamic(import->version));
    r->set(rt::Atom("data"), rt::Dynamic(import->data));
    r->set(rt::Atom("header"), rt::Dynamic(header));
  }
  import->done(r);
}

}  // namespace

int32_t Main::importsUnderway() { return underway; }

void Main::importDecodedApart(const rt::Ref<rt::io::Bytes>& data, int32_t version,
                              std::function<void(const rt::Ref<rt::Anon>&)> done, const std::string& source) {
  auto import = std::make_shared<ApartImport>(data, version, std::move(done), source);
  rt::MainThread::post(rt::fn([import]() { importSlice(import); }));
}

}  // namespace mining
