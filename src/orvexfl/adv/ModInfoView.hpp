#pragma once
// What event scripts see of a mod description (getMod, getMods): every field
// of the description for reading, and the queries that change nothing.
//
//   name, description, steamDescription, author, version, path, error,
//   enabled, website, disableWarning, versionCheck   read through to the
//                                 description, so `enabled` and `error` are
//                                 those of the current load
//   init, requires, load_after, tags   copies, made on every read and
//                                 charged to the run's budget
//   isEnabled(), multiplayerSync(), shouldEnable()
//
// Nothing can be set: a write by name throws "Invalid field:" + name. The
// description itself is no script value: the loader, the resource paths
// ("{mod:...}") and the stored choices rely on it, and its `setEnabled`
// would let a mod switch other mods (or the core data) off for every later
// start, its `enable` would run another mod's "init" block again.
//
// A description has at most one live view: asking again while a script
// holds the first gives the same object, so views compare like the
// descriptions. Reflected as "com.tamsinvoll.orvexfl.adv.ModInfoView".
// Main thread only.
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::adv {

class ModInfoView : public rt::Object {
 public:
  RT_CLASS(ModInfoView)
  explicit ModInfoView(rt::Ref<ModInfo> mod) : mod_(std::move(mod)) {}
  explicit ModInfoView(rt::EmptyTag) {}

  // The view of a description (the live one when there is one), or null for none.
  static rt::Dynamic of(const rt::Ref<ModInfo>& mod);

  rt::String get_name();
  rt::String get_description();
  rt::String get_steamDescription();
  rt::String get_author();
  rt::String get_version();
  rt::Ref<rt::Xml> get_init();
  rt::String get_path();
  bool get_error();
  bool get_enabled();
  rt::String get_website();
  rt::String get_disableWarning();
  rt::String get_versionCheck();
  rt::Ref<rt::Array<rt::String>> get_requires();
  rt::Ref<rt::Array<rt::String>> get_load_after();
  rt::Ref<rt::Array<rt::String>> get_tags();

  bool isEnabled();
  bool multiplayerSync();
  bool shouldEnable();

  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;
  bool __holdsRefs() const override;

 private:
  ModInfo& mod();
  static rt::Ref<rt::Array<rt::String>> copied(const rt::Ref<rt::Array<rt::String>>& list);
  rt::Ref<ModInfo> mod_;  // outside the table: scripts never read it
};

}  // namespace orvexfl::adv
