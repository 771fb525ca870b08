// Save slots: the in-memory slot map mirrored into the "saves" store,
// slot headers, deleting, export and import, and the player's save command.
#include "mining/Main.hpp"

#include "mining/MainInternal.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Bytes.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace mining {

using orvexfl::adv::AdvApp;
using rt::Dynamic;
using rt::String;
using main_detail::fieldOf;
using main_detail::setFieldOf;
using main_detail::callOn;
using main_detail::numericOf;
using main_detail::areaOf;

// The name of the slot that save writes to. While it is null, save stores nothing.
rt::String Main::slot;
// Optional receiver of save messages, called with a section and a key. Without it the messages go
// to the trace as "section/key".
rt::Ref<rt::Function> Main::onSaveMessage;

namespace {

void saveMessage(const char* section, const char* key) {
  if (Main::onSaveMessage) {
    rt::callFunction(rt::Dynamic(Main::onSaveMessage), {rt::Dynamic(rt::String(section)), rt::Dynamic(rt::String(key))});
    return;
  }
  RT_TRACE(rt::Dynamic(rt::String(std::string(section) + "/" + key)));
}

// Gives null when the slot map is not made yet, the name is null or the slot is absent, so the
// callers have one case to test.
rt::Ref<rt::io::Bytes> slotBytes(const rt::String& slot) {
  if (!orvexfl::adv::AdvApp::saves || slot.isNull() || !orvexfl::adv::AdvApp::saves->exists(slot))
    return nullptr;
  return orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
}

}  // namespace

// Updates the map in memory first, then the store, then the cloud copy if asked. When the store
// fails the result is false and the cloud is not told, but the map in memory already holds the new
// bytes.
bool Main::setSlot(const rt::String& name, const rt::Ref<rt::io::Bytes>& bytes, bool sync) {
  if (!saves) saves = rt::make<rt::DynStringMap>();
  saves->set(name, rt::Dynamic(bytes));
  try {
    if (!_saves) rt::throwString("The saves store is not open");
    if (!_saves->data) _saves->data = rt::make<rt::Anon>();
    // The same bytes object goes into the map and the store; the flush after it is what asks the
    // store to write.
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

// Has three kinds of result: the header record, true for a slot without data, and false for data
// whose version or header cannot be read. The body is not read here, so a header is no promise
// that the rest loads.
rt::Dynamic Main::getSlotHeader(const rt::String& name) {
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  // Taken before the try because an empty slot also throws, in openSave. In the handler this flag
  // is what separates empty from unreadable.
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

// The result tells whether the store held the slot, not whether the deletion was flushed: a failed
// flush is traced and still gives true. The map in memory loses the slot in either case.
bool Main::remove(const rt::String& name) {
  if (saves) saves->remove(name);
  if (!_saves || !_saves->data || _saves->data->get(rt::Atom(name)).isNull()) return false;
  // The entry is set to null instead of being taken out. The test above counts null as absent, so
  // removing the same slot a second time gives false.
  _saves->data->set(rt::Atom(name), rt::Dynamic());
  try {
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: deleting slot " + std::string(name.view()) + " was not stored: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
  }
  return true;
}

// A slot that the store does not hold gives neither a message nor a cloud update. Null bytes tell
// the cloud copy that the slot is gone.
void Main::deleteSave(const rt::String& name, bool showMessage) {
  if (!remove(name)) return;
  if (showMessage) saveMessage("common", "del_save");
  network::CloudSaves::updateSlot(name, nullptr);
}

// An absent slot, an empty one and a failed encoding all give a null string.
rt::String Main::exportSlot(const rt::String& name) {
  try {
    rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
    if (!bytes || bytes->length() == 0) return rt::String();
    return rt::io::Base64::encode(bytes);
  } catch (...) {
    return rt::String();
  }
}

// Decodes and checks the text but stores nothing: the caller gets the bytes with their version and
// header. Any failure is traced and gives null.
rt::Ref<rt::Anon> Main::importSlot(const rt::String& text) {
  try {
    rt::Ref<rt::io::Bytes> data = rt::io::Base64::decode(text);
    rt::Ref<rt::io::BytesInput> in = openSave(data);
    // The version is read here, not through readSaveVersion, so that the message can carry the
    // refused number.
    int32_t version = in->readUInt16();
    if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION)
      rt::throwString(std::string(BAD_SAVE_VERSION_PREFIX) + std::to_string(version));
    // The whole save is read once on a scratch application state, so a body
    // that would not load is refused here rather than after it was stored.
    rt::Ref<rt::Anon> header = checkSave(data, version);
    rt::Ref<rt::Anon> r = rt::make<rt::Anon>();
    r->set(rt::Atom("version"), rt::Dynamic(version));
    r->set(rt::Atom("data"), rt::Dynamic(data));
    r->set(rt::Atom("header"), rt::Dynamic(header));
    return r;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return nullptr;
  }
}

// The checks run from the outside in: a joined network game, a player in a vehicle, no area, no
// slot, a save less than a second ago. Only then are bytes made, and the two messages at the end
// are sent only after the slot was stored.
void Main::save(const rt::Dynamic& player) {
  rt::Ref<Main> app = running();
  bool joined = false;
  // The client class is looked up by name; if it is not registered the game counts as not joined.
  if (const rt::ClassInfo* client = rt::ClassInfo::byName("com.tamsinvoll.mining.network.Client")) {
    rt::Dynamic instance = rt::Reflect::field(rt::Dynamic(client->value()), rt::Atom("instance"));
    joined = !instance.isNull();
  }
  if (joined) {
    rt::Dynamic state = app ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
    // In a joined game nothing is written here. The request goes out as an event on the
    // application's state.
    if (!state.isNull()) callOn(state, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("request_save")))});
    return;
  }
  if (!fieldOf(player, "vehicle").isNull()) {
    rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText("warning", "no_use_vehicle");
    callOn(player, "showWarning", {text ? text->getValue() : rt::Dynamic()});
    return;
  }
  rt::Ref<world::Area> area = areaOf(fieldOf(player, "area"));
  // Without a direct area the player's numeric location id is looked up, but only if the player
  // has a location at all.
  if (!area && !fieldOf(player, "location").isNull())
    area = world::Area::getById(numericOf(fieldOf(player, "__location_id")));
  if (!area) return;
  // Both cases return without a message. With the last save at 100.0, a call at 100.6 is dropped
  // and one at 101.0 goes through.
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
  saveMessage("common", "save");
  saveMessage("sound", "game_saved");
}

namespace {

// A class's static registries swapped for empty ones for the length of a
// scope and put back afterwards (the same objects, untouched).
class ScratchStatics {
 public:
  // Only pointers to the field names are kept, so the names must outlive this object; the callers
  // pass literals. A class that is not registered leaves nothing to swap or put back.
  ScratchStatics(const char* className, std::initializer_list<const char*> names) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(className);
    if (!ci) return;
    cls_ = rt::Dynamic(ci->value());
    for (const char* n : names) {
      if (!rt::Reflect::hasField(cls_, rt::Atom(n))) continue;
      rt::Dynamic v = rt::Reflect::field(cls_, rt::Atom(n));
      kept_.push_back({n, v});
      // A value that is not an object keeps its value inside the scope. It is still recorded, so a
      // counter moved on during the scope returns to its earlier value.
      rt::Dynamic fresh = v;
      if (v.isObject()) {
        const rt::ClassInfo* kind = rt::Reflect::classOf(v);
        try {
          // The replacement is a new object of the same class, made without arguments, so code
          // that uses the table finds the kind it expects.
          fresh = kind ? rt::Dynamic(kind->create({})) : rt::Dynamic();
        } catch (const rt::Throw&) {
          fresh = rt::Dynamic();  // a table its owner makes on first use
        }
      }
      rt::Reflect::setField(cls_, rt::Atom(n), fresh);
    }
  }
  ~ScratchStatics() {
    for (const auto& [n, v] : kept_) rt::Reflect::setField(cls_, rt::Atom(n), v);
  }

 private:
  rt::Dynamic cls_;
  std::vector<std::pair<const char*, rt::Dynamic>> kept_;
};

}  // namespace

// Reads the whole save as a real load would, with the registries and the application's state
// replaced, and throws if any part fails. The guards are destroyed in reverse order on every way
// out, so the state comes back first and the registries after it.
rt::Ref<rt::Anon> Main::checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version) {
  ScratchStatics areas("com.tamsinvoll.mining.world.Area", {"__areas", "__current_id"});
  ScratchStatics objects(OBJECT_CLASS, {"__objects", "__current_id"});
  ScratchStatics structures("com.tamsinvoll.mining.structure.Structure", {"__structures", "__current_id"});
  rt::Ref<Main> app = running();
  const bool swapState = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("state"));
  const rt::Dynamic keptState = swapState ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
  const rt::ClassInfo* stateClass = rt::ClassInfo::byName(STATE_CLASS);
  if (!stateClass) rt::throwString(std::string("Class not available: ") + STATE_CLASS);
  // A new state takes what the body holds, so the running game's quests, variables, contacts and
  // recipes are not the ones being filled.
  rt::Dynamic state(stateClass->create({}));
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic kept;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("state"), kept);
    }
  } restore{app, swapState, keptState};
  if (swapState) setFieldOf(rt::Dynamic(app), "state", state);
  rt::Ref<rt::io::BytesInput> in = openSave(data);
  // Skips the version word, which the caller has already read and checked.
  in->readUInt16();
  rt::Ref<rt::Anon> header = readHeader(in, version);
  // The returned area is dropped, since only a read without a throw matters. The remote players go
  // into a map nobody keeps, and nothing is granted.
  readBody(in, version, header->get(rt::Atom("player")), state, rt::make<rt::DynStringMap>(), false);
  return header;
}

}  // namespace mining
