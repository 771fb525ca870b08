#include "mining/network/event/RequestStructure.hpp"

#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveStructureId.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RecordIdHold.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::network::event {

namespace {
// Records in the requests are read as this save version.
constexpr int32_t kRecordVersion = 81;

void trace(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }
}  // namespace

RequestStructure::RequestStructure(rt::Ref<world::Area> area, rt::Ref<structure::Structure> structure)
    : AreaNetworkEvent(std::move(area)), structure(std::move(structure)) {}

void RequestStructure::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  if (!structure) rt::throwString(rt::kNullObjectReference);
  AreaNetworkEvent::write(out, users);
  auto record = rt::make<rt::io::BytesOutput>();
  {
    world::Area::WritingIds ids;
    structure::Structure::save(structure, record);
  }
  // `save` leaves out (and logs) a structure it cannot write; the event
  // would be a bare area id that no game can read.
  if (record->length() == 0) rt::throwString("Structure " + structure->infoId().std() + " has no record to send");
  out->writeFullBytes(record->getBytes(), 0, record->length());
}

void RequestStructure::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  structure = nullptr;
  recordId = -1;
  {
    world::RecordIdHold hold;
    rt::Ref<structure::Structure>* into = &structure;
    structure::Structure::load(in, kRecordVersion, rt::Dynamic(rt::nativeFunction([into](rt::Args a) {
                                 // A compound's later parts come without a
                                 // record; the one read is the first.
                                 if (!*into) *into = a[0].as<structure::Structure>();
                                 return rt::Dynamic();
                               }, 1)));
    recordId = hold.id;
  }
  forward = false;
  read_ = true;
  accepted_ = false;
}

bool RequestStructure::isValid() {
  if (read_ && Server::instance) return true;
  return area != nullptr && structure != nullptr;
}

rt::Ref<structure::Structure> RequestStructure::getExistingStructure() {
  if (!area || !structure) return nullptr;
  // A copy: the shared scratch rectangle changes with the next bounds call.
  auto bounds = rt::make<platform::geom::Rectangle>();
  bounds->copyFrom(*structure->getInnerBounds(true));
  const rt::String kind = structure->infoId();
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> found = area->getStructuresInBounds(bounds);
  for (const rt::Ref<structure::Structure>& s : found->items()) {
    if (!s || s.get() == structure.get()) continue;
    if (s->infoId() == kind && s->infoId().isNull() == kind.isNull() && s->xPos == structure->xPos &&
        s->yPos == structure->yPos)
      return s;
  }
  return nullptr;
}

void RequestStructure::answer(IConnection* connection, int32_t id) {
  if (connection) connection->sendEvent(rt::make<ReceiveStructureId>(id & 0xFFFFFF));
}

void RequestStructure::addToArea() {
  if (!area || !structure || structure->getArea()) return;
  area->__addStructure(structure, false);
}

void RequestStructure::execute(IConnection* connection) {
  if (Server::instance) {
    forward = false;
    if (!area || !structure) {
      answer(connection, REFUSED_ID);
      return;
    }
    if (rt::Ref<structure::Structure> existing = getExistingStructure()) {
      // Placed by another game first: the asker gets that structure's id
      // and the copy read here is dropped.
      answer(connection, existing->__id >= 0 ? existing->__id : REFUSED_ID);
      return;
    }
    // Ids are the host's alone: whatever the asker's record carried is
    // ignored (it was never registered).
    recordId = -1;
    structure->__assignId();
    answer(connection, structure->__id);
    forward = true;
    accepted_ = true;
    // In the host's world whether or not the forward goes out.
    addToArea();
    return;
  }
  if (!area || !structure) return;
  if (recordId < 0) {
    // Without the host's id the structure would be asked for again here.
    trace("Structure " + structure->infoId().std() + " came without an id and is not added");
    return;
  }
  if (rt::Ref<structure::Structure> holder = structure::Structure::getById(recordId);
      holder && holder.get() != structure.get()) {
    trace("Structure " + structure->infoId().std() + " came with id " + std::to_string(recordId) +
          ", which another structure holds; it is not added");
    return;
  }
  structure->__loadId(recordId);
  addToArea();
}

void RequestStructure::afterForward(IConnection*) {
  if (accepted_) addToArea();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestStructure, "com.tamsinvoll.mining.network.event.RequestStructure",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::RequestStructure::__reflect(rt::ClassBuilder<RequestStructure>& b) {
  using E = RequestStructure;
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<mining::structure::Structure>>()
      .field("structure", &E::structure)
      .field("forward", &E::forward)
      .field("recordId", &E::recordId)
      .method("getExistingStructure", &E::getExistingStructure)
      .staticValue("CODE", E::CODE);
}
