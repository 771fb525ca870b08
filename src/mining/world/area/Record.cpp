#include "mining/world/Area.hpp"

#include "runtime/Event.hpp"

#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RunAction.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace mining::world {

using area_detail::traceText;

// (Named, not anonymous: a paused read's frame holds marks.)
namespace record_detail {

// The numbers a class-wide pool (number -> holder) holds now, to release the
// ones a failed read adds. The pool is read through its static each time, so
// one made during the read is pruned as well.
template <class Map>
class PoolMark {
 public:
  explicit PoolMark(rt::Ref<Map>* pool) : pool_(pool) {
    if (*pool_)
      for (const auto& k : (*pool_)->keys()) before_.insert(k);
  }
  void releaseNew() const {
    if (!*pool_) return;
    for (const auto& k : (*pool_)->keys())
      if (!before_.count(k)) (*pool_)->remove(k);
  }

 private:
  rt::Ref<Map>* pool_;
  std::unordered_set<int32_t> before_;
};

}  // namespace record_detail

namespace {

// The items of a list as they are now (hooks may change the list meanwhile).
std::vector<rt::Ref<orvex::pack::Boundable>> snapshot(const rt::Ref<orvex::pack::AABBObjectList>& list) {
  return list->objectList->items();
}

}  // namespace

void Area::write(const rt::Ref<rt::io::Output>& out) {
  auto tooLong = [&](size_t length) {
    traceText("Area record too long, left out: " + (id.isNull() ? std::string("null") : id.std()) + " (" +
              std::to_string(length) + " bytes)");
  };
  // Room for the cells (position and 1,024 bytes a chunk) spares the body the
  // copies of growing.
  const size_t expected =
      floor && floor->chunks
          ? std::min<size_t>(static_cast<size_t>(floor->chunks->size()) * (4 + tiles::Chunk::RECORD_BYTES) + 4096,
                             static_cast<size_t>(MAX_RECORD_BODY) + 1)
          : 0;
  rt::Ref<rt::io::BytesOutput> direct = rt::as<rt::io::BytesOutput>(out);
  if (direct && direct->position() == direct->length()) {
    // Into the output itself, behind a length placeholder patched at the
    // end; a body that fails or is too long is taken back out again.
    const int32_t start = direct->length();
    direct->reserve(static_cast<size_t>(start) + 3 + expected);
    out->writeUInt24(0);
    try {
      writeBody(out);
    } catch (...) {
      direct->truncate(start);
      throw;
    }
    const size_t length = static_cast<size_t>(direct->length() - start - 3);
    if (length > static_cast<size_t>(MAX_RECORD_BODY)) {
      tooLong(length);
      direct->truncate(start + 3);  // the placeholder 0 alone, which readers skip
      return;
    }
    direct->setPosition(start);
    out->writeUInt24(static_cast<int32_t>(length));
    direct->setPosition(direct->length());
    return;
  }
  rt::Ref<rt::io::BytesOutput> body = rt::make<rt::io::BytesOutput>();
  body->reserve(expected);
  writeBody(body);
  if (body->length() > MAX_RECORD_BODY) {
    tooLong(static_cast<size_t>(body->length()));
    out->writeUInt24(0);
    return;
  }
  out->writeUInt24(body->length());
  const std::vector<uint8_t>& bytes = body->data();
  out->writeData(bytes.data(), bytes.size());
}

void Area::writeBody(const rt::Ref<rt::io::Output>& body) {
  TileMap::write(body);
  body->writeStr(__name);
  if (structures)
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(structures))
      if (rt::Ref<structure::Structure> s = rt::as<structure::Structure>(b)) structure::Structure::save(s, body);
  body->writeUInt16(rt::io::kNullStringLength);
  if (objects)
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(objects)) {
      rt::Ref<world::Object> o = rt::as<world::Object>(b);
      if (!o || !o->canSave() || o->infoId().isNull()) continue;
      world::Object::save(o, body);
    }
  body->writeUInt16(rt::io::kNullStringLength);
  if (openTiles)
    for (const rt::Ref<orvex::common::Node>& n : openTiles->items()) {
      body->writeInt16(n->x);
      body->writeInt16(n->y);
    }
  body->writeInt16(FRONTIER_END);
  if (spawner)
    spawner->write(body);
  else
    enemy::EnemySpawnerHandler::writeEmpty(body);
  if (__WRITE_IDS && __id >= 0) body->writeUInt16(__id);
}

void Area::read(const rt::Ref<rt::io::Input>& in) { read(in, RECORD_VERSION); }

void Area::read(const rt::Ref<rt::io::Input>& in, int32_t v) { readSteps(in, v).runWhole(); }

MINING_STEPS Steps Area::readSteps(rt::Ref<rt::io::Input> in, int32_t v) {
  runInit = false;
  TileMap::read(in);
  if (v >= 43) __name = in->readStr();
  if (v < 33) {
    const int32_t dirt = addTileIndex(rt::String("dirt"));
    for (int32_t y = 1; y <= 94; ++y)
      for (int32_t x = 1; x <= 94; ++x) {
        const int32_t cell = cellAt(x, y);
        if (layerValue(cell, BASE_LAYER) < 0 && layerValue(cell, BACK_LAYER) < 0) setTile(x, y, BACK_LAYER, dirt);
      }
  }
  const rt::Ref<Area> self(this);
  const rt::Ref<rt::Function> addStructure = rt::nativeFunction([self](rt::Args a) {
    if (!a.empty()) self->_addStructure(a[0].as<structure::Structure>());
    return rt::Dynamic();
  });
  while (structure::Structure::load(in, v, addStructure)) co_yield Steps::pause;
  const rt::Ref<rt::Function> addOne = rt::nativeFunction([self](rt::Args a) {
    if (!a.empty()) self->addObject(a[0].as<BaseObject>());
    return rt::Dynamic();
  });
  while (world::Object::load(in, v, addOne)) co_yield Steps::pause;
  if (v >= 14 && v < 25) {
    while (Projectile::load(in, v)) {
    }
  }
  if (v < 31) id = in->readStr();
  // A missing definition is logged and flagged there; what was read is kept.
  readXmlForRecord();
  if (v < 80) {
    updateChunks(v);
  } else {
    openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    for (;;) {
      const int32_t x = in->readInt16();
      if (x == FRONTIER_END) break;
      const int32_t y = in->readInt16();
      addToOpen(x, y, true);
    }
  }
  if (!spawner) spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
  spawner->read(in, v);
  if (v >= 75) {
    // Saved records end after the spawners; only network records carry the
    // number. A source that knows what is left says so without a failed read.
    int32_t number = -1;
    if (const int64_t left = in->knownLeft(); left < 0 || left >= 2) {
      try {
        number = in->readUInt16();
      } catch (...) {
      }
    }
    if (number >= 0) __loadId(number);
  }
  if (structures)
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(structures)) {
      rt::Ref<structure::Structure> s = rt::as<structure::Structure>(b);
      if (!s) continue;
      s->set___reshapeArea(nullptr);
      s->addedToArea(self, false);
    }
  // Links made while the structures joined one by one may have been dropped
  // by a power test that ran before the rest were in; what links now relinks.
  if (structures) dispatchEvent(rt::make<rt::Event>(rt::Atom(STRUCTURES_LOADED)));
  if (v <= 45 && !id.isNull() && id.view() == "start") {
    rt::Ref<tiles::Tile> t = getTile(1, 95, BASE_LAYER);
    if (!t || t->id.isNull() || t->id.view() != "bedrock") {
      const int32_t bedrock = addTileIndex(rt::String("bedrock"));
      for (int32_t x = 0; x <= 95; ++x) setTile(x, 95, BASE_LAYER, bedrock);
    }
  }
}

rt::Ref<Area> Area::readArea(const rt::String& areaId, const rt::Ref<rt::io::Input>& in, int32_t v,
                             const rt::Ref<rt::Object>& vehicle) {
  rt::Ref<Area> read;
  readAreaSteps(areaId, in, v, vehicle, &read).runWhole();
  return read;
}

MINING_STEPS Steps Area::readAreaSteps(rt::String areaId, rt::Ref<rt::io::Input> in, int32_t v,
                                       rt::Ref<rt::Object> vehicle, rt::Ref<Area>* read) {
  *read = nullptr;
  orvexfl::transition::ActionKeyScope actionKey(true);
  const bool named = !areaId.isNull() && !areaId.view().empty();
  // A missing definition is reported by the lookup; the record is read anyway.
  const rt::Ref<orvexfl::IXml> definition = named ? Generate::get(areaId) : nullptr;
  const int32_t loop = definition ? parseLoop(areaId) : -1;
  rt::Ref<Area> area = rt::make<Area>(rt::String(), loop);
  area->id = areaId;
  area->set_vehicle(rt::Dynamic(vehicle));
  const record_detail::PoolMark objectsMark(&world::Object::__objects);
  const record_detail::PoolMark structuresMark(&structure::Structure::__structures);
  if (v < 64) {
    try {
      Steps body = area->readSteps(in, v);
      co_await body;
    } catch (...) {
      area->__recycleId();
      objectsMark.releaseNew();
      structuresMark.releaseNew();
      throw;
    }
  } else {
    const int32_t n = in->readUInt24();
    // The body is read where it lies when the record comes from memory; other
    // sources are copied into a block of its length first.
    rt::Ref<rt::io::BytesInput> body;
    if (const rt::Ref<rt::io::BytesInput> memory = rt::as<rt::io::BytesInput>(in)) {
      body = memory->window(n);
    } else {
      rt::Ref<rt::io::Bytes> bytes = rt::io::Bytes::alloc(n);
      in->readFullBytes(bytes, 0, n);
      body = rt::make<rt::io::BytesInput>(bytes);
    }
    bool failed = false;
    try {
      Steps steps = area->readSteps(body, v);
      co_await steps;
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Failed to load area: " + (areaId.isNull() ? std::string("null") : areaId.std()))));
      area->__recycleId();
      objectsMark.releaseNew();
      structuresMark.releaseNew();
      Main::error = true;
      failed = true;
    }
    if (failed) co_return;
  }
  // Old saves rely on the definition's "onRead" actions to bring them up to date.
  rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, v, area)->run(rt::Dynamic(), nullptr);
  *read = area;
}

int32_t Area::parseLayer(const rt::String& name) {
  if (name.isNull()) return BASE_LAYER;
  if (name.view() == "back") return BACK_LAYER;
  if (name.view() == "ore") return ORE_LAYER;
  return BASE_LAYER;
}

}  // namespace mining::world
