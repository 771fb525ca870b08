#include "mining/world/Object.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RecordIdHold.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::world {

using object_detail::attrOf;

namespace {

int32_t clampU16(int32_t v) { return v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v); }

}  // namespace

void Object::save(const rt::Ref<Object>& o, const rt::Ref<rt::io::Output>& out, bool force) {
  if (!o || !out) rt::throwNullReference();
  const bool transfer = Area::__WRITE_IDS;
  const bool selected = (transfer && o->__id >= 0 && !o->parent) || force ||
                        (!o->parent && attrOf(o->info, "save") != rt::String("false"));
  if (!selected) return;
  if (!o->info) rt::throwNullReference();
  const rt::String id = o->info->id;
  if (!id.isNull() && id.std().size() > rt::io::kMaxStringRecord) {
    RT_TRACE(rt::Dynamic(rt::String("Object not saved, definition id too long")));
    return;
  }
  // The record is built whole before a byte reaches `out`, so an object that
  // cannot be written leaves the list around it readable.
  if (!transfer) o->resetShape();
  auto payload = rt::make<rt::io::BytesOutput>();
  o->write(payload);
  if (transfer && o->__id >= 0) o->writeId(payload);
  if (payload->length() > 0xFFFF) {
    RT_TRACE(rt::Dynamic(rt::String("Object not saved, payload too long: ") + id + ", " +
                         rt::String(std::to_string(payload->length())) + " bytes"));
    return;
  }
  out->writeStr(id);
  o->writePosition(out);
  out->writeUInt16(payload->length());
  const std::vector<uint8_t>& bytes = payload->data();
  if (!bytes.empty()) out->writeData(bytes.data(), bytes.size());
}

bool Object::load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback) {
  if (!in) rt::throwNullReference();
  const rt::String id = in->readStr();
  if (id.isNull()) return false;
  int32_t x, y;
  if (version >= 21) {
    x = in->readInt32();
    y = in->readInt32();
  } else {
    x = 16 * in->readInt16();
    y = 16 * in->readInt16();
  }
  rt::Ref<ObjectInfo> def = ObjectInfo::get(id);
  if (version < 56) {
    // No length: the kind reads straight from the stream, so a record of an
    // unknown definition cannot be stepped over and fails the whole list.
    if (!def) rt::throwNullReference();
    rt::Ref<Object> o = def->create(rt::Dynamic(x), rt::Dynamic(y));
    if (!o) rt::throwNullReference();
    o->read(in, version);
    if (callback) rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(o)});
    return true;
  }
  const int32_t length = in->readUInt16();
  // A payload in memory is read where it lies; other sources are copied
  // into a block of its length first.
  rt::Ref<rt::io::BytesInput> payload;
  if (const rt::Ref<rt::io::BytesInput> memory = rt::as<rt::io::BytesInput>(in)) {
    payload = memory->window(length);
  } else {
    auto bytes = rt::io::Bytes::alloc(length);
    if (length > 0) in->readFullBytes(bytes, 0, length);
    payload = rt::make<rt::io::BytesInput>(bytes);
  }
  if (!def) return true;
  rt::Ref<Object> o;
  try {
    o = def->create(rt::Dynamic(x), rt::Dynamic(y));
    if (!o) rt::throwNullReference();
    o->read(payload, version);
    // Transfer records end in the object's 24-bit id; saved records end
    // with the payload.
    if (version >= 75 && payload->bytesAvailable() >= 3) {
      try {
        o->readId(payload);
      } catch (...) {
        // A listener of the id registry failing leaves the object loaded.
      }
    }
  } catch (...) {
    ObjectInfo::raiseMissing();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Failed to load object: ") + id + ", " +
                                                          rt::currentExceptionValue().toString()));
    return true;
  }
  if (callback) {
    const rt::Dynamic arg(std::move(o));
    callback->call(rt::Args(&arg, 1));
  }
  return true;
}

void Object::writeNull(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  out->writeUInt16(rt::io::kNullStringLength);
}

void Object::write(const rt::Ref<rt::io::Output>& out) { out->writeUInt16(clampU16(health)); }

void Object::read(const rt::Ref<rt::io::Input>& in, int32_t) { health = in->readUInt16(); }

void Object::writePosition(const rt::Ref<rt::io::Output>& out) {
  out->writeInt32(xPos);
  out->writeInt32(yTile);
}

void Object::writeId(const rt::Ref<rt::io::Output>& out) { out->writeUInt24(__id < 0 ? NO_ID : (__id & 0xFFFFFF)); }

void Object::readId(const rt::Ref<rt::io::Input>& in) {
  const int32_t id = in->readUInt24();
  // A record read under a hold is registered by its reader, once checked.
  if (id != NO_ID && !RecordIdHold::keep(id)) __loadId(id);
}

}  // namespace mining::world
