#include "mining/network/event/RequestStructure.hpp"

#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveStructureId.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {
// Records in the requests are read as this save version.
constexpr int32_t kRecordVersion = 81;

void requestStructureTrace(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }
}  // namespace

RequestStructure::RequestStructure(rt::Ref<world::Area> area, rt::Ref<structure::Structure> structure)
    : IdRequest(std::move(area)), structure(std::move(structure)) {}

std::string RequestStructure::describe() const { return "Structure " + structure->infoId().std(); }

void RequestStructure::writeRecord(const rt::Ref<rt::io::Output>& out) {
  structure::Structure::save(structure, out);
}

void RequestStructure::readRecord(const rt::Ref<rt::io::Input>& in) {
  rt::Ref<structure::Structure>* into = &structure;
  structure::Structure::load(in, kRecordVersion, rt::Dynamic(rt::nativeFunction([into](rt::Args a) {
                               // A compound's later parts come without a
                               // record; the one read is the first.
                               if (!*into) *into = a[0].as<structure::Structure>();
                               return rt::Dynamic();
                             }, 1)));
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

rt::Ref<structure::Structure> RequestStructure::getBlockingStructure() {
  if (!area || !structure) return nullptr;
  auto footprint = rt::make<platform::geom::Rectangle>();
  footprint->copyFrom(*structure->getInnerBounds(true));
  // Widened by a loop width on both sides, so that the index is asked about
  // what stands across the seam too; the exact test is the loop-aware one.
  auto query = rt::make<platform::geom::Rectangle>();
  query->copyFrom(*footprint);
  if (const int32_t loop = area->getLoop(); loop > 0) {
    const double w = 16.0 * loop;
    query->x -= w;
    query->width += 2 * w;
  }
  static const rt::String kFalse("false");
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> found = area->getStructuresInBounds(query);
  for (const rt::Ref<structure::Structure>& s : found->items()) {
    if (!s || s.get() == structure.get()) continue;
    if (s->isBack() || s->attr("remove") == kFalse) continue;
    auto theirs = rt::make<platform::geom::Rectangle>();
    theirs->copyFrom(*s->getInnerBounds(true));
    if (theirs->width <= 0 || theirs->height <= 0) continue;
    if (area->intersectsLoop(footprint, theirs)) return s;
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
    if (!beginAnswer(connection)) return;
    if (rt::Ref<structure::Structure> existing = getExistingStructure()) {
      // Placed by another game first: the asker gets that structure's id
      // and the copy read here is dropped.
      requestStructureTrace("Structure " + structure->infoId().std() + " at " + std::to_string(structure->xPos) + ", " +
                            std::to_string(structure->yPos) + " stands there already: the asker is given its id");
      answer(connection, existing->__id >= 0 ? existing->__id : REFUSED_ID);
      return;
    }
    if (rt::Ref<structure::Structure> blocking = getBlockingStructure()) {
      // Another structure took the place first: the host's world has no room
      // for this one. The asker takes its copy out of its world again.
      requestStructureTrace("Structure " + structure->infoId().std() + " at " + std::to_string(structure->xPos) + ", " +
                            std::to_string(structure->yPos) + " is refused: " + blocking->infoId().std() +
                            " stands there");
      answer(connection, REFUSED_ID);
      return;
    }
    // Ids are the host's alone: whatever the asker's record carried is
    // ignored (it was never registered).
    recordId = -1;
    structure->__assignId();
    answer(connection, structure->__id);
    accept();
    // In the host's world whether or not the forward goes out.
    addToArea();
    return;
  }
  if (!area || !structure) return;
  if (recordId < 0) {
    // Without the host's id the structure would be asked for again here.
    requestStructureTrace("Structure " + structure->infoId().std() + " came without an id and is not added");
    return;
  }
  if (rt::Ref<structure::Structure> holder = structure::Structure::getById(recordId);
      holder && holder.get() != structure.get()) {
    requestStructureTrace("Structure " + structure->infoId().std() + " came with id " + std::to_string(recordId) +
                          ", which another structure holds; it is not added");
    return;
  }
  structure->__loadId(recordId);
  addToArea();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestStructure, "com.tamsinvoll.mining.network.event.RequestStructure",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::RequestStructure::__reflect(rt::ClassBuilder<RequestStructure>& b) {
  using E = RequestStructure;
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<mining::structure::Structure>>()
      .field("structure", &E::structure)
      .field<bool>("forward", &E::forward)
      .field<int32_t>("recordId", &E::recordId)
      .method("getExistingStructure", &E::getExistingStructure)
      .staticValue("CODE", E::CODE);
}
