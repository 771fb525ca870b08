#pragma once
// A structure that appears in every game of a session under one id (code
// 45, deflated). A joined game sends it to the host to ask an id for a
// structure it has just placed; the host sends it to the joined games to
// make the structure there. Only the host hands ids out.
//
// Body: u16 area id (the area event header), then the structure record
// (str definition id, i32 x, i32 y, u16 payload length, payload) written
// with the record ids on, so a structure with an id ends its payload with
// it as u24. A record that cannot be written (no definition id, a payload
// too large) fails the write: the session logs it and sends nothing.
//
// Reading keeps the record's id aside (`recordId`) instead of registering it:
// only `execute` registers an id, and only for an event that passed its
// check.
//
// On the host every request read is answered on the asking connection with a
// `ReceiveStructureId`, so the asking game's queue of waiting structures
// stays paired with the answers:
//   - the area or definition is unknown here: `REFUSED_ID`, nothing else;
//   - a structure of the same definition already stands at the same place in
//     that area (another game placed it first): that structure's id, and the
//     request goes no further;
//   - a structure already standing in the host's area blocks it as a build
//     would be blocked there (a front structure, not one marked
//     remove="false", whose footprint meets the new one's): the host's world
//     has no room for it any more (another game built there first), so the
//     asker gets `REFUSED_ID` and the request goes no further;
//   - otherwise the structure gets a new id of the host's (an id in the
//     asker's record is ignored), is added to the host's area at once
//     (whether or not the forward then goes out), and the request is
//     forwarded with that id to the other games.
// On a joined game the host's record registers its id and the structure is
// added to the area; a record without an id, or with an id another live
// structure holds here already (a copy announced twice), adds nothing.

#include "mining/network/event/IdRequest.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

class RequestStructure : public IdRequest {
 public:
  RT_CLASS(RequestStructure)
  static constexpr int32_t CODE = 45;

  RequestStructure() = default;
  RequestStructure(rt::Ref<world::Area> area, rt::Ref<structure::Structure> structure);

  rt::Ref<structure::Structure> structure;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;

  // A structure of the same definition at the same place in the event's
  // area, other than the event's own; null when none.
  rt::Ref<structure::Structure> getExistingStructure();
  // A structure of the event's area that would keep a build of the event's
  // structure out (front, replaceable, its footprint meeting the new
  // one's, across the seam of a looping area too); null when none.
  rt::Ref<structure::Structure> getBlockingStructure();

 protected:
  bool hasRecord() const override { return structure != nullptr; }
  std::string describe() const override;
  void writeRecord(const rt::Ref<rt::io::Output>& out) override;
  void clearRecord() override { structure = nullptr; }
  void readRecord(const rt::Ref<rt::io::Input>& in) override;
  void answer(IConnection* connection, int32_t id) override;
  // Into the area's structures, unless it stands in one already.
  void addToArea() override;
};

}  // namespace mining::network::event
