#pragma once
// The scripted job: where the NPC goes and what it does there come from
// script expressions of its XML (the job element, or the NPC's own
// definition when the job has none):
//   "getLocation"          each idle step: the tile to walk to, [column, row];
//   "handleLocation"       on arrival there; when it starts an animation the
//                          job waits for its end;
//   "canSleep"             the NPC stays awake while it gives false;
//   "remoteHandleLocation" the arrival on a game that only shows the NPC.
// Without a location the NPC wanders over the whole area when the attribute
// "allowWander" is "true", else it idles. The job does no away work.
//
// The scripts are parsed once, when the job is made (one that does not parse
// is traced and counts as absent), and run on the shared interpreter with
// the NPC's own variables (`NPC.vars`); the interpreter's variables are put
// back afterwards, also after an error. An error is reported as the event
// scripts report theirs ("Script Error: ", the error and the script text,
// repeats folded) and the job then stands idle like any failed job (a script
// that fails once fails on every step); errors of "remoteHandleLocation"
// are ignored. In play a script that runs out of its budget fails its job
// the same way but is reported by ember::PlayBudget instead ("mod M,
// <folder>, npc 'miner' > locate > getLocation: script stopped: ..."), once
// per script; stopped in a few jobs in a row, it is switched off for the
// session and the jobs that would run it stand idle at once.
//
// Locations in a looping area are compared the way the path search sees
// them: a column past the seam names the column it wraps to.

#include <cstdint>

#include "ember/Expr.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "runtime/Array.hpp"

namespace orvexfl {
class IXml;
}

namespace mining::npc {

class Locate : public DefaultNPCIdle {
 public:
  RT_CLASS(Locate)

  Locate(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Locate(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // ---- fields, in declaration order ----
  // The tile the NPC walks to (column, row), or null.
  rt::Ref<rt::Array<int32_t>> loc;
  rt::Ref<ember::Expr> getLocation;
  rt::Ref<ember::Expr> handleLocation;
  rt::Ref<ember::Expr> canSleep;
  rt::Ref<ember::Expr> remoteHandleLocation;
  bool allowWander = false;

  // The parsed text of the first child element `name` of xml, or null when
  // there is none, it holds no text first or the text does not parse (the
  // last two are traced).
  static rt::Ref<ember::Expr> parse(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name);

  // ---- replaced operations ----
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakeFinishPath(const rt::Ref<NPCRenderer>& r) override;
  bool isAwake() override;
  // No away work for this job.
  void handleAway(const rt::Ref<NPC>& npc, double delta) override;

 private:
  // Runs one script with the NPC's variables. `threw` tells whether it
  // raised an error; with `trace` an error is reported with the script's
  // text and the job fails (it stands idle from then on).
  // In play a run that spends its budget is reported once per script by
  // ember::PlayBudget, named by `name`, and fails the same way.
  rt::Dynamic run(const rt::Ref<ember::Expr>& script, const char* name, const rt::String& text, bool trace,
                  bool& threw);
  // Whether the NPC stands on the tile of `loc`.
  bool atLocation();
  // The script texts as written, for the error reports.
  rt::String getLocationText_, handleLocationText_, canSleepText_, remoteHandleLocationText_;
  // The folder and owner ("npc 'miner' > locate") its scripts are named by in play.
  rt::String scriptFolder_, scriptOwner_;
};

}  // namespace mining::npc
