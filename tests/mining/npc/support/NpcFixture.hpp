#pragma once
// A running game for the NPC tests: the local player standing in the area
// "field" (unpaused) on a floor of dirt under row 3, NPC definitions made from XML text (registered under
// their id when asked), a probe job that records what is asked of it, and
// the language texts of a small "npc" section.
//
// The probe job is the class "com.tamsinvoll.mining.npc.ProbeJob" (job name
// "probeJob"); "com.tamsinvoll.mining.npc.BrokenJob" throws in its
// constructor. Every probe made is in `ProbeJob::made`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/enemy/Attack.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "runtime/Array.hpp"

namespace npctest {

class ProbeJob : public rt::Object, public mining::npc::NPCIdle {
 public:
  RT_CLASS(ProbeJob)
  ProbeJob(const rt::Ref<mining::npc::NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit ProbeJob(rt::EmptyTag) {}

  rt::WeakRef<mining::npc::NPC> npc;
  rt::Ref<orvexfl::XmlPath> xml;
  // What the NPC looked like when the job was made.
  bool hadTalking = false, hadVars = false;
  rt::String tileThen;
  // The calls, in order ("handleIdle", "onCancel", "handleAway 1.5", ...).
  std::vector<std::string> calls;
  // The answer of handleIdle.
  bool idleAnswer = true;
  // When set, handleAway throws this text (after recording the call).
  std::string awayFailure;

  void init(const rt::Ref<mining::npc::NPCRenderer>& renderer) override;
  void destroy() override;
  bool handleIdle(const rt::Ref<mining::npc::NPCRenderer>& renderer) override;
  void advanceFrame(const rt::Ref<mining::npc::NPCRenderer>& renderer, double delta) override;
  rt::Ref<rt::Array<rt::Ref<mining::enemy::Attack>>> getAttacks() override;
  void onCancel() override;
  void handleAway(const rt::Ref<mining::npc::NPC>& npc, double delta) override;

  static std::vector<rt::WeakRef<ProbeJob>>& made();
};

class NpcFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A definition from `xml` ("npc" element), registered under its id.
  static rt::Ref<mining::npc::NPCInfo> def(const std::string& xml);
  // An NPC of that definition at (x, y), in the field when `inField`.
  rt::Ref<mining::npc::NPC> npc(const rt::Ref<mining::npc::NPCInfo>& info, int32_t x = 64, int32_t y = 48,
                                bool inField = true);
  // The probe job of the NPC, or null.
  static ProbeJob* probe(const rt::Ref<mining::npc::NPC>& n);
  // How many trace lines start with `prefix`.
  static int reportsOf(const std::string& prefix);
  // Records every event of that type the dispatcher sends, in `events`.
  void record(const rt::Ref<rt::EventDispatcher>& d, const char* type);

  rt::Ref<mining::Player> player;
  std::vector<std::string> events;
  std::vector<rt::Ref<rt::Function>> listeners_;
};

}  // namespace npctest
