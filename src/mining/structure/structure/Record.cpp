// The structure record, inside area records and network messages:
//   str definition id (null: the end-of-list record, nothing follows)
//   i32 x, i32 y (pixels)
//   u16 payload length, payload: what `write` produced (base: the inventory
//   when the structure keeps one, the custom name when "includeName" is set,
//   then the kind's fields), then the u24 id while `Area.__WRITE_IDS` is set.
// Older saves: version 11 has an i16 tile x and no y (y = -16), 12..22 i16
// tile x and y, 23..55 i32 pixels; before 56 the payload has no length and is
// read in place. Before 32 a flipped definition's x stood at the other edge.

#include "mining/structure/Structure.hpp"

#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RecordIdHold.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::structure {

namespace {

int32_t tileWidthOf(const rt::Dynamic& tile) {
  if (tile.isNull()) return 0;
  if (auto e = tile.as<tiles::EmptyTile>()) return e->getTileWidth(0, 0);
  if (auto t = tile.as<tiles::Tile>()) return t->getTileWidth(0, 0);
  return rt::Reflect::callField(tile, rt::Atom("getTileWidth"), {rt::Dynamic(0), rt::Dynamic(0)}).toInt();
}

void trace(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

}  // namespace

bool Structure::hasName() { return attr("includeName") == rt::String("true"); }

void Structure::save(const rt::Ref<Structure>& s, const rt::Ref<rt::io::Output>& out) {
  if (!s) rt::throwNullReference();
  if (!out) rt::throwNullReference();
  // The payload first: a structure whose payload cannot be framed is left
  // out whole (logged) instead of breaking the record list.
  const rt::String id = s->info ? s->info->id : rt::String();
  auto payload = rt::make<rt::io::BytesOutput>();
  try {
    s->write(payload);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& e) {
    trace("Structure " + (id.isNull() ? std::string("null") : id.std()) + " at " + std::to_string(s->xPos) + ", " +
          std::to_string(s->yPos) + " is not saved: " + e.value().toString().std());
    return;
  }
  if (world::Area::__WRITE_IDS && s->__id >= 0) payload->writeUInt24(s->__id & 0xFFFFFF);
  if (payload->length() > MAX_PAYLOAD) {
    trace("Structure " + (id.isNull() ? std::string("null") : id.std()) + " at " + std::to_string(s->xPos) + ", " +
          std::to_string(s->yPos) + " is not saved: its record holds " + std::to_string(payload->length()) +
          " bytes, more than " + std::to_string(MAX_PAYLOAD));
    return;
  }
  if (id.isNull()) {
    // A null id is the end-of-list mark; a structure without one cannot be
    // told apart from it, so it is left out.
    trace("A structure without a definition id is not saved");
    return;
  }
  out->writeStr(id);
  out->writeInt32(s->xPos);
  out->writeInt32(s->yPos);
  out->writeUInt16(payload->length());
  rt::Ref<rt::io::Bytes> bytes = payload->getBytes();
  out->writeFullBytes(bytes, 0, payload->length());
}

void Structure::writeNull(const rt::Ref<rt::io::Output>& out) { out->writeUInt16(0xFFFF); }

void Structure::write(const rt::Ref<rt::io::Output>& out) {
  if (canReadInventory(81)) {
    if (!inventory) inventory = rt::make<item::Inventory>();
    inventory->write(out);
  }
  if (hasName()) out->writeStr(name);
}

void Structure::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic&) {
  // Stops quietly where the fields run out; what was read stays.
  try {
    if (canReadInventory(version)) {
      if (!inventory) inventory = rt::make<item::Inventory>();
      inventory->read(in, version);
    }
    if (hasName()) {
      const rt::String n = in->readStr();
      set_name(n);
    }
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
  }
}

void Structure::onLoad(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (version <= 74 || !in) return;
  // A save's payload ends before the id: a source that knows what is left
  // says so without a failed read (and its thrown value) per structure.
  if (const int64_t left = in->knownLeft(); left >= 0 && left < 3) return;
  int32_t id = -1;
  try {
    id = in->readUInt24();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return;  // a save file: no id
  }
  // A record read from the network is registered by its reader once it was
  // accepted.
  if (world::RecordIdHold::keep(id)) return;
  __loadId(id);
}

bool Structure::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& onLoaded) {
  if (!in) rt::throwNullReference();
  const rt::String id = in->readStr();
  if (id.isNull()) return false;
  int32_t x = 0, y = 0;
  if (version <= 11) {
    x = in->readInt16() * 16;
    y = -16;
  } else if (version <= 22) {
    x = in->readInt16() * 16;
    y = in->readInt16() * 16;
  } else {
    x = in->readInt32();
    y = in->readInt32();
  }
  // The entry may be a plain definition or a compound; each loads its own.
  rt::Ref<rt::Object> entry = StructureInfo::get(id);
  Buildable* info = Buildable::of(entry);
  if (auto plain = rt::as<StructureInfo>(entry); version < 32 && plain && plain->attr("flip") == rt::String("true"))
    x -= tileWidthOf(plain->tile);

  if (version >= 56) {
    const int32_t length = in->readUInt16();
    rt::Ref<rt::io::Input> payload;
    if (auto bytes = rt::as<rt::io::BytesInput>(in)) {
      if (bytes->bytesAvailable() < length) rt::throwString("Eof");
      payload = bytes->window(length);
    } else {
      rt::Ref<rt::io::Bytes> buf = rt::io::Bytes::alloc(length);
      in->readFullBytes(buf, 0, length);
      payload = rt::make<rt::io::BytesInput>(buf);
    }
    if (!info) return true;  // reported by the lookup; the payload is skipped
    try {
      info->load(payload, version, x, y, onLoaded, rt::Dynamic());
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      trace("Failed to load structure: " + id.std());
    }
    return true;
  }
  if (!info) {
    // Before 56 a payload has no length: without its definition there is no
    // telling where the next record starts, so the list cannot go on.
    rt::throwString("Structure record of " + id.std() + " (save version " + std::to_string(version) +
                    ") has no definition; the records after it cannot be read");
  }
  info->load(in, version, x, y, onLoaded, rt::Dynamic());
  return true;
}

}  // namespace mining::structure
