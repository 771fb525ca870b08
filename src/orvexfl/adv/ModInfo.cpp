/*
 * Builds a mod's description by running its file through the event interpreter with a map of
 * closures that write straight into the object, then checks what came out. The remaining methods
 * answer from that result: the kept block supplies the multiplayer flag and, joined with the path,
 * a new interpreter, while the path is the key into the settings record. The settings helpers
 * share one store reached through AdvApp and accept that it may be absent. The registration at the
 * end gives out plain fields as const members, and the lists and the block through copying
 * getters.
 */
#include "orvexfl/adv/ModInfo.hpp"

#include <string>

#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::adv {

using rt::Dynamic;
using rt::String;

namespace {

// Looked up on each call and not kept, so a store assigned to AdvApp later is the one used.
rt::Ref<platform::SharedObject> settingsStore() { return AdvApp::settings; }

// A field bound for reading only: a write by name throws "Invalid field:".
template <class F>
const F ModInfo::*readOnly(F ModInfo::*p) {
  // Adding const to a member pointer is an implicit conversion; the field itself stays writable
  // for C++ code.
  return p;
}

// Blank instances made with EmptyTag have null lists, so null is passed on as null.
rt::Ref<rt::Array<String>> copyOf(const rt::Ref<rt::Array<String>>& list) { return list ? list->copy() : nullptr; }

}  // namespace
ModInfo::ModInfo(const String& file) {
  // The list actions push without a null check, so the three lists must exist before the parse
  // starts.
  tags = rt::make<rt::Array<String>>();
  load_after = rt::make<rt::Array<String>>();
  requires_ = rt::make<rt::Array<String>>();
  error = false;
  enabled = false;
  // The actions run only inside this constructor, while the description is
  // alive, so they refer to it directly.
  ModInfo* self = this;
  // Makes one action per target field. The member pointer is captured by value because this
  // parameter is gone by the time the action runs.
  auto text = [self](String ModInfo::*field) {
    return rt::nativeFunction([self, field](rt::Args a) {
      rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
      if (!x) rt::throwNullReference();
      self->*field = getText(*x);
      return Dynamic();
    });
  };
  auto list = [self](rt::Ref<rt::Array<String>> ModInfo::*field) {
    return rt::nativeFunction([self, field](rt::Args a) {
      rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
      if (!x) rt::throwNullReference();
      (self->*field)->push(getText(*x));
      return Dynamic();
    });
  };
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(String("name"), Dynamic(text(&ModInfo::name)));
  actions->set(String("description"), Dynamic(text(&ModInfo::description)));
  actions->set(String("steamDesc"), Dynamic(text(&ModInfo::steamDescription)));
  actions->set(String("author"), Dynamic(text(&ModInfo::author)));
  actions->set(String("version"), Dynamic(text(&ModInfo::version)));
  actions->set(String("website"), Dynamic(text(&ModInfo::website)));
  actions->set(String("disableWarning"), Dynamic(text(&ModInfo::disableWarning)));
  actions->set(String("versionCheck"), Dynamic(text(&ModInfo::versionCheck)));
  actions->set(String("requires"), Dynamic(list(&ModInfo::requires_)));
  actions->set(String("loadAfter"), Dynamic(list(&ModInfo::load_after)));
  actions->set(String("tag"), Dynamic(list(&ModInfo::tags)));
  // Keeps the element without running it and takes the path from the second argument. Both are set
  // together, so with several such elements the last one supplies block and path alike.
  actions->set(String("init"), Dynamic(rt::nativeFunction([self](rt::Args a) {
                 self->init = rt::arg(a, 0).as<rt::Xml>();
                 self->path = rt::arg(a, 1).toStringOrNull();
                 return Dynamic();
               })));
  // The two checks below read what the actions stored, so they must follow this call.
  events::EventHandler::parse(file, actions, nullptr);
  // Only null triggers the fallback. With description "A" and no steamDesc element the result is
  // "A"; with neither, it stays null.
  if (steamDescription.isNull()) steamDescription = description;
  if (!init) rt::throwString("No init block.");
}

// Reads the first child alone: for an element holding the text "Foo" it returns "Foo" escaped, and
// anything after that first child is ignored. An element with no child, or one starting with a
// nested element, throws.
String ModInfo::getText(const rt::Xml& x) {
  const rt::Xml::Type t = x.nodeType();
  if (t != rt::Xml::Element && t != rt::Xml::Document)
    rt::throwString(String(std::string("Bad node type, expected Element or Document but found ") + rt::Xml::typeName(t)));
  rt::Ref<rt::Xml> child = x.firstChild();
  if (!child) rt::throwString(String("Text element <" + x.get_nodeName().std() + "> has no content"));
  const rt::Xml::Type ct = child->nodeType();
  if (ct == rt::Xml::Element || ct == rt::Xml::Document)
    rt::throwString(String(std::string("Bad node type, unexpected ") + rt::Xml::typeName(ct)));
  return orvex::common::Lang::escape(child->get_nodeValue());
}

rt::Ref<rt::Array<String>> ModInfo::get_requires() const { return copyOf(requires_); }
rt::Ref<rt::Array<String>> ModInfo::get_load_after() const { return copyOf(load_after); }
rt::Ref<rt::Array<String>> ModInfo::get_tags() const { return copyOf(tags); }

// Serialising and parsing again yields a separate tree, so changes made by the reader do not reach
// the block that enable() uses.
rt::Ref<rt::Xml> ModInfo::get_init() const { return init ? rt::Xml::parseElement(init->toString()) : nullptr; }

bool ModInfo::multiplayerSync() const {
  if (!init) return true;
  const String v = init->get(String("multiplayerSync"));
  // The comparison is exact: a missing attribute, "False" or "0" all count as true.
  return v.isNull() || v != String("false");
}

rt::Ref<rt::Anon> ModInfo::settingsRecord() {
  rt::Ref<platform::SharedObject> s = settingsStore();
  if (!s) return nullptr;
  // The new record is attached to the store, so what callers write into the returned record is
  // what a later flush finds there.
  if (!s->data) s->data = rt::make<rt::Anon>();
  return s->data;
}

void ModInfo::flushSettings() {
  if (rt::Ref<platform::SharedObject> s = settingsStore()) s->flush();
}

bool ModInfo::storedChoice(const String& path) {
  if (path.isNull()) return false;
  rt::Ref<rt::Anon> record = settingsRecord();
  if (!record) return true;
  const Dynamic v = record->get(rt::Atom(path));
  // Only a stored boolean false turns a mod off. A missing entry, true, or a value of another type
  // such as the string "false" gives true.
  return !(v.isBool() && !v.toBool());
}

bool ModInfo::shouldEnable() const { return storedChoice(path); }

// Records a choice for later and leaves `enabled` alone, so isEnabled() does not change. Without a
// path or an open store the call does nothing.
void ModInfo::setEnabled(bool on) {
  if (path.isNull()) return;
  rt::Ref<rt::Anon> record = settingsRecord();
  if (!record) return;
  record->set(rt::Atom(path), Dynamic(on));
  flushSettings();
}

rt::Ref<events::EventHandler> ModInfo::enable(const rt::Ref<rt::DynStringMap>& actionMap,
                                              const rt::Ref<rt::DynStringMap>& vars) {
  // Passes the block itself, not a copy, together with its path. It does not look at `enabled` or
  // the stored choice, so callers must decide beforehand.
  return rt::make<events::MapEventHandler>(rt::make<XmlPath>(init, path), actionMap, vars);
}

RT_REGISTER(ModInfo, "com.tamsinvoll.orvexfl.adv.ModInfo", rt::Object)
void ModInfo::__reflect(rt::ClassBuilder<ModInfo>& b) {
  using T = ModInfo;
  // The lists and the block go through getters because a const reference would still let a reader
  // change the object behind it.
  b.ctor<String>()
      .field("name", readOnly(&T::name))
      .field("description", readOnly(&T::description))
      .field("steamDescription", readOnly(&T::steamDescription))
      .field("author", readOnly(&T::author))
      .field("version", readOnly(&T::version))
      .property("init", &T::get_init, nullptr)
      .field("path", readOnly(&T::path))
      .field("error", readOnly(&T::error))
      .field("enabled", readOnly(&T::enabled))
      .field("website", readOnly(&T::website))
      .field("disableWarning", readOnly(&T::disableWarning))
      .field("versionCheck", readOnly(&T::versionCheck))
      .property("requires", &T::get_requires, nullptr)
      .property("load_after", &T::get_load_after, nullptr)
      .property("tags", &T::get_tags, nullptr)
      .rawStatic("getText",
                 [](rt::Args a) -> Dynamic {
                   rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
                   // getText takes a reference, so an argument that gives no XML node has to be
                   // stopped here.
                   if (!x) rt::throwNullReference();
                   return Dynamic(getText(*x));
                 })
      .method("isEnabled", &T::isEnabled)
      .method("multiplayerSync", &T::multiplayerSync)
      .method("shouldEnable", &T::shouldEnable)
      .method("setEnabled", &T::setEnabled)
      .method("enable", &T::enable);
}

}  // namespace orvexfl::adv
