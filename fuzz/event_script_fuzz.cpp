// libFuzzer target: any text as the elements of an event script run by the
// game's handler (NPCEventHandler) through its command dispatcher. The run
// must end (complete, wait, or stop at its budget), never crash or hang; the
// local-action flag is back to its value afterwards.
//
// Transitions ("with") are dropped: they need a running application. Built
// by the `fuzz` preset. Run:
//   build/fuzz/fuzz_event_script_fuzz fuzz/corpus/event_script -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "FuzzSupport.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace {

void dropTransitions(pugi::xml_node node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    child.remove_attribute("with");
    child.remove_attribute("endWith");
    dropTransitions(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 4096)) return 0;
  rt::Ref<rt::Xml> root;
  try {
    root = rt::Xml::parseElement(rt::String("<script>" + std::string(reinterpret_cast<const char*>(data), size) +
                                            "</script>"));
  } catch (...) {
    return 0;  // not XML: nothing to run
  }
  if (!root) return 0;
  dropTransitions(root->node());

  const bool flag = orvexfl::TouchAdapter::__is_action_key;
  try {
    rt::RunBudget budget(200'000, 16 << 20);
    rt::RunBudget::Use use(&budget);
    auto it = rt::make<orvexfl::ENode>(root->elements(), rt::String(""));
    auto handler = rt::make<mining::npc::NPCEventHandler>(rt::Dynamic(it), nullptr, rt::Dynamic(), nullptr, nullptr,
                                                          rt::Dynamic());
    mining::npc::NPCEventHandler::runAll(handler);
  } catch (const rt::LimitExceeded&) {
    // The budget ended the run.
  } catch (...) {
    // A failure that reached the caller (the engine's own elements may throw).
  }
  if (orvexfl::TouchAdapter::__is_action_key != flag) std::abort();
  return 0;
}
