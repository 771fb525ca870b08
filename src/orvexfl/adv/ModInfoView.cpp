/*
 * Stands between scripts and a mod description, forwarding reads and offering no setter. The view
 * holds its description strongly while the description remembers the view only weakly, so a view
 * keeps its description alive but not the reverse. Simple values pass through one null-checked
 * accessor; the block and the lists are charged to the run's budget before they are duplicated.
 * The collector hooks report and release the single strong reference.
 */
#include "orvexfl/adv/ModInfoView.hpp"

#include <utility>

#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::adv {

namespace {
// Reading XML text: a fixed cost and a step per 16 bytes, as the event
// scripts charge it; the parsed tree takes about four times the text.
constexpr int64_t kXmlParseSteps = 12;
constexpr int64_t kXmlBytesPerStep = 16;
constexpr int64_t kXmlTreeFactor = 4;
}  // namespace

rt::Dynamic ModInfoView::of(const rt::Ref<ModInfo>& mod) {
  if (!mod) return rt::Dynamic();
  // The weak reference is typed as the base Object, hence the cast. `live` keeps the view from
  // dying until the returned reference exists.
  if (rt::Ref<rt::Object> live = mod->scriptView.lock())
    if (auto* view = dynamic_cast<ModInfoView*>(live.get())) return rt::Dynamic(rt::Ref<ModInfoView>(view));
  auto view = rt::make<ModInfoView>(mod);
  // Stored weakly: once nothing else holds the view it can go, and the next call makes a new one.
  mod->scriptView = rt::Ref<rt::Object>(view);
  return rt::Dynamic(view);
}

ModInfo& ModInfoView::mod() {
  // The reference is null in a blank instance and after __clearRefs, so the getters throw instead
  // of reading through null.
  if (!mod_) rt::throwNullReference();
  return *mod_;
}

rt::String ModInfoView::get_name() { return mod().name; }
rt::String ModInfoView::get_description() { return mod().description; }
rt::String ModInfoView::get_steamDescription() { return mod().steamDescription; }
rt::String ModInfoView::get_author() { return mod().author; }
rt::String ModInfoView::get_version() { return mod().version; }
// A fresh copy on every read (a script may change what it gets), charged
// as the event scripts charge reading XML text: by its length, and its
// tree's memory, so a loop over a large block meets the run's budget.
rt::Ref<rt::Xml> ModInfoView::get_init() {
  ModInfo& m = mod();
  if (!m.init) return nullptr;
  const rt::String text = m.init->toString();
  const int64_t bytes = text.byteLength();
  // The fixed cost is multiplied by 16 because the amount is counted in bytes, 16 to a step. For
  // 1600 bytes that is 192 + 1600 = 1792, or 112 steps (12 + 100), and 6400 bytes of memory. The
  // charge comes before the tree is built.
  rt::RunBudget::chargeWorkAndMemory(kXmlParseSteps * kXmlBytesPerStep + bytes, kXmlTreeFactor * bytes,
                                     kXmlBytesPerStep);
  return rt::Xml::parseElement(text);
}
rt::String ModInfoView::get_path() { return mod().path; }
bool ModInfoView::get_error() { return mod().error; }
bool ModInfoView::get_enabled() { return mod().enabled; }
rt::String ModInfoView::get_website() { return mod().website; }
rt::String ModInfoView::get_disableWarning() { return mod().disableWarning; }
rt::String ModInfoView::get_versionCheck() { return mod().versionCheck; }
rt::Ref<rt::Array<rt::String>> ModInfoView::copied(const rt::Ref<rt::Array<rt::String>>& list) {
  if (!list) return nullptr;
  // Charged before copying, per item and at the size of rt::String itself, not the length of its
  // text.
  rt::RunBudget::chargeItems(list->length(), static_cast<int64_t>(sizeof(rt::String)));
  return list->copy();
}

rt::Ref<rt::Array<rt::String>> ModInfoView::get_requires() { return copied(mod().requires_); }
rt::Ref<rt::Array<rt::String>> ModInfoView::get_load_after() { return copied(mod().load_after); }
rt::Ref<rt::Array<rt::String>> ModInfoView::get_tags() { return copied(mod().tags); }

bool ModInfoView::isEnabled() { return mod().isEnabled(); }
bool ModInfoView::multiplayerSync() { return mod().multiplayerSync(); }
bool ModInfoView::shouldEnable() { return mod().shouldEnable(); }

void ModInfoView::__traverse(rt::Tracer& t) {
  rt::Object::__traverse(t);
  // mod_ is not in the reflection table, so it has to be reported to the tracer by hand.
  t.visit(mod_);
}

void ModInfoView::__clearRefs() {
  rt::Object::__clearRefs();
  // mod_ is already null when the local releases the description at the end of the scope, so code
  // run by that release finds an empty view.
  rt::Ref<ModInfo> m = std::exchange(mod_, nullptr);
}

// Must cover the same reference that __traverse visits and __clearRefs drops; keep the three in
// step when adding a member.
bool ModInfoView::__holdsRefs() const { return static_cast<bool>(mod_) || rt::Object::__holdsRefs(); }

RT_REGISTER(ModInfoView, "com.tamsinvoll.orvexfl.adv.ModInfoView", rt::Object)
void ModInfoView::__reflect(rt::ClassBuilder<ModInfoView>& b) {
  using T = ModInfoView;
  // These are properties and not fields because the values live in another object. No constructor
  // is registered here; `of` is what makes views.
  b.property("name", &T::get_name, nullptr)
      .property("description", &T::get_description, nullptr)
      .property("steamDescription", &T::get_steamDescription, nullptr)
      .property("author", &T::get_author, nullptr)
      .property("version", &T::get_version, nullptr)
      .property("init", &T::get_init, nullptr)
      .property("path", &T::get_path, nullptr)
      .property("error", &T::get_error, nullptr)
      .property("enabled", &T::get_enabled, nullptr)
      .property("website", &T::get_website, nullptr)
      .property("disableWarning", &T::get_disableWarning, nullptr)
      .property("versionCheck", &T::get_versionCheck, nullptr)
      .property("requires", &T::get_requires, nullptr)
      .property("load_after", &T::get_load_after, nullptr)
      .property("tags", &T::get_tags, nullptr)
      .method("isEnabled", &T::isEnabled)
      .method("multiplayerSync", &T::multiplayerSync)
      .method("shouldEnable", &T::shouldEnable);
}

}  // namespace orvexfl::adv
