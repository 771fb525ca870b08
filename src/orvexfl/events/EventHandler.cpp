#include "orvexfl/events/EventHandler.hpp"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ember/Limits.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/SafeReflect.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/StackGuard.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/LogItem.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/events/FailureFold.hpp"
#include "orvexfl/events/MapBoundFunction.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "orvexfl/events/RepeatNode.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/TypeObjects.hpp"
#include "runtime/io/Bytes.hpp"

namespace orvexfl::events {

using orvex::common::Lang;
using rt::Dynamic;
using rt::String;

namespace {

// Blocks open at once in one run; a script nesting deeper (a procedure that
// runs itself) fails with "Stack overflow" instead of growing without end.
constexpr int32_t kMaxBlocks = 100'000;

// Run-budget steps of the event scripts' own work, weighted so that a step
// takes about as long as a script's loop pass (bench/LoadBudgetBench.cpp):
// taking and running one element, evaluating one script text (the call into
// the interpreter around whatever the script does), and reading XML text
// (files included, text handed to evalXml): a parse, and so many bytes.
constexpr int64_t kElementSteps = 3;
constexpr int64_t kEvalSteps = 2;
constexpr int64_t kXmlParseSteps = 12;
constexpr int64_t kXmlBytesPerStep = 16;

// Repeats of one failure at one place (the same text from the same
// element) while a run is on are folded (FailureFold): the first is written
// in full, the later ones are counted, and at the end of the outermost run
// each one counted more than once is written with the console's count
// (" (xN)") and the rest of the report.
struct RunFailures {
  int32_t runs = 0;                  // handleNext calls open
  const rt::Xml* element = nullptr;  // the element running now
  FailureFold seen;

  void flush() { seen.flush(); }
  // True when the report repeats one seen in this run at the same element
  // (it is counted); otherwise it must be written.
  bool repeat(const std::string& text) {
    if (runs <= 0 || !element) return false;
    return seen.repeat(rt::Ref<rt::Object>(const_cast<rt::Xml*>(element)), text, text);
  }
};

RunFailures& fold() {
  static RunFailures f;
  return f;
}

// Marks a call of handleNext and the element it runs; the outermost one
// writes the folded count at its end.
class RunMark {
 public:
  RunMark() : saved_(fold().element) { ++fold().runs; }
  ~RunMark() {
    RunFailures& f = fold();
    f.element = saved_;
    if (--f.runs > 0) return;
    try {
      f.flush();
    } catch (...) {
      // A trace output that fails must not end the program while unwinding.
    }
  }
  RunMark(const RunMark&) = delete;
  RunMark& operator=(const RunMark&) = delete;
  void running(const rt::Xml* x) { fold().element = x; }

 private:
  const rt::Xml* saved_;
};

// "Script Error: " + failure + "\n" + escaped script.
std::string failureMessage(const String& script) {
  const String failure = rt::currentExceptionValue().toString();
  const String text = Lang::escape(script);
  return "Script Error: " + failure.std() + "\n" + (text.isNull() ? std::string("null") : text.std());
}

// A budget that ran out inside a script is written as a script error (no
// folding, no charge: the run ends with it).
void reportLimit(const String& script) {
  fold().flush();
  // In play the run that owns the budget reports it, once per script.
  if (ember::PlayBudget::running()) return;
  orvex::common::Utils::printExceptionTrace(Dynamic(String(failureMessage(script))));
}

// The mod whose folder holds `folder` (the longest match), or null.
rt::Ref<adv::ModInfo> modOfFolder(const String& folder) {
  if (folder.isNull() || !adv::ModHandler::mods) return nullptr;
  const std::string f = folder.std();
  rt::Ref<adv::ModInfo> best;
  size_t bestLength = 0;
  for (const rt::Ref<adv::ModInfo>& m : adv::ModHandler::mods->items()) {
    if (!m || m->path.isNull()) continue;
    std::string p = m->path.std();
    while (!p.empty() && p.back() == '/') p.pop_back();
    const bool inside = f.compare(0, p.size(), p) == 0 && (f.size() == p.size() || f[p.size()] == '/');
    if (inside && p.size() >= bestLength) {
      best = m;
      bestLength = p.size();
    }
  }
  return best;
}

// The choice whose condition is being asked, while it is (in play only).
using Asking = EventHandler::AskingPlace;
const Asking* asking = nullptr;

// How a stopped script is named in play: its mod, its file's folder and
// its element with the elements above it up to one with an id
// ("mod Wolves, data/mods/wolves/, enemy 'wolf' > inRange > action").
String playWhere(const String& folder, const rt::Xml* element, const String& script) {
  std::string chain;
  static const String kId("id");
  rt::Ref<rt::Xml> x(const_cast<rt::Xml*>(element));
  for (int32_t depth = 0; x && x->isElement() && depth < 6; ++depth) {
    std::string name = x->get_nodeName().std();
    const bool named = x->exists(kId);
    if (named) name += " '" + x->get(kId).std() + "'";
    chain = chain.empty() ? name : name + " > " + chain;
    if (named) break;
    x = x->get_parent();
  }
  if (chain.empty()) {
    std::string text = script.isNull() ? std::string() : script.std();
    if (text.size() > 60) text = text.substr(0, 60) + "...";
    chain = "script '" + text + "'";
  }
  return EventHandler::scriptPlace(folder, String(chain));
}


const rt::Xml& elementOf(const rt::Ref<XmlPath>& v) {
  if (!v || !v->xml) rt::throwNullReference();
  return *v->xml;
}

rt::Ref<rt::Xml> refOf(const rt::Xml& x) { return rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)); }

void requireElement(const rt::Xml& x) {
  if (!x.isElement())
    rt::throwString(String(std::string("Bad node type, expected Element but found ") + rt::Xml::typeName(x.nodeType())));
}

void checkStack() {
  if (!ember::StackGuard::ok()) rt::throwString("Stack overflow");
}

// The run budget of a loop: the installed one, or one of ScriptRunner's
// limits for the scope of the guard.
class LoopBudget {
 public:
  LoopBudget()
      : own_(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun),
        owned_(rt::RunBudget::current() == nullptr),
        use_(owned_ ? &own_ : rt::RunBudget::current()) {}
  // The guard's own budget is a run in play (see ember::PlayBudget).
  bool inPlay() const noexcept { return owned_ && ember::PlayBudget::active(); }

 private:
  rt::RunBudget own_;
  bool owned_;
  rt::RunBudget::Use use_;
};

// "if" of an item that is a raw element, a view or anything asked by name.
String attrOf(const Dynamic& item, const char* name, bool& present) {
  static const rt::Atom kExists("exists"), kGet("get");
  const String a(name);
  if (auto* x = dynamic_cast<rt::Xml*>(item.object())) {
    present = x->exists(a);
    return present ? x->get(a) : String();
  }
  if (auto* v = dynamic_cast<IXml*>(item.object())) {
    present = v->exists(a);
    return present ? v->get(a) : String();
  }
  present = rt::Reflect::callField(item, kExists, {Dynamic(a)}).toBool();
  return present ? rt::Reflect::callField(item, kGet, {Dynamic(a)}).toString() : String();
}

bool iterHasNext(const Dynamic& it) {
  static const rt::Atom kHasNext("hasNext");
  if (auto* x = dynamic_cast<rt::XmlIterator*>(it.object())) return x->hasNext();
  if (auto* e = dynamic_cast<ENode*>(it.object())) return e->hasNext();
  if (auto* r = dynamic_cast<RepeatNode*>(it.object())) return r->hasNext();
  return rt::Reflect::callField(it, kHasNext, {}).toBool();
}

Dynamic iterNext(const Dynamic& it) {
  static const rt::Atom kNext("next");
  if (auto* x = dynamic_cast<rt::XmlIterator*>(it.object())) return Dynamic(x->next());
  if (auto* e = dynamic_cast<ENode*>(it.object())) return Dynamic(e->next());
  if (auto* r = dynamic_cast<RepeatNode*>(it.object())) return Dynamic(r->next());
  return rt::Reflect::callField(it, kNext, {});
}

// The element of a chosen item (a raw element or an element view).
const rt::Xml& chosenElement(const Dynamic& item) {
  if (auto* x = dynamic_cast<rt::Xml*>(item.object())) return *x;
  if (auto* v = dynamic_cast<XmlPath*>(item.object())) return elementOf(rt::Ref<XmlPath>(v));
  rt::throwNullReference();
}

String folderOf(const String& path) {
  if (path.isNull()) return String("");
  const int32_t slash = path.lastIndexOf(String("/"));
  return slash < 0 ? String("") : path.substr(0, slash + 1);
}

// Reading XML text costs steps by its length (a file included on every
// pass of a loop is read and parsed each time).
void chargeXml(const String& text) {
  rt::RunBudget::chargeSteps(kXmlParseSteps + (text.isNull() ? 0 : text.byteLength() / kXmlBytesPerStep));
}

rt::Ref<rt::Xml> readXml(const String& path) {
  rt::Ref<Asset> asset = Assets::getAsset(path);
  const String text = asset->readAll()->toString();
  chargeXml(text);
  return rt::Xml::parse(text);
}

bool assetExists(const String& path) { return !path.isNull() && !Assets::getAsset(path)->file.isNull(); }

Dynamic traceFunction(rt::Args a) {
  rt::PosInfos pos{String("ember"), 0, String(), String(), Dynamic()};
  if (a.size() > 1) pos.customParams = rt::make<rt::DynArray>(std::vector<Dynamic>(a.begin() + 1, a.end()));
  rt::Trace::trace(Dynamic(rt::arg(a, 0).toString()), pos);
  return Dynamic();
}

Dynamic logFunction(rt::Args a) {
  // A missing or null colour is the console's default, white.
  const Dynamic colour = rt::arg(a, 1);
  DeveloperConsole::log(rt::arg(a, 0), colour.isNull() ? 0xFFFFFF : colour.toInt());
  return Dynamic();
}

Dynamic defaultGetResource(rt::Args a) {
  return Dynamic(EventHandler::__default_getResource(rt::arg(a, 0).toStringOrNull(), rt::arg(a, 1).toStringOrNull()));
}

}  // namespace

String EventHandler::scriptPlace(const String& folder, const String& element) {
  std::string where;
  if (rt::Ref<adv::ModInfo> mod = modOfFolder(folder)) where = "mod " + mod->name.std() + ", ";
  where += folder.isNull() || folder.view().empty() ? std::string("(no folder)") : folder.std();
  where += ", ";
  where += element.isNull() ? std::string("script") : element.std();
  return String(where);
}

String EventHandler::scriptPlace(const rt::Ref<IXml>& definition, const String& element) {
  if (!definition) return scriptPlace(String(), element);
  static const String kId("id");
  std::string owner = definition->nodeName().isNull() ? std::string("definition") : definition->nodeName().std();
  const String id = definition->get(kId);
  if (!id.isNull()) owner += " '" + id.std() + "'";
  if (!element.isNull()) owner += " > " + element.std();
  return scriptPlace(definition->getPathForAttr(kId), String(owner));
}

String EventHandler::evaluationPlace(const String& script, const String& folder) {
  if (asking) return playWhere(asking->folder, asking->element, script);
  return playWhere(folder, fold().element, script);
}

namespace {

// How an evaluation of its own is named in play: by the choice being asked,
// else by the element being run, else by its text.
String evaluationWhere(const String& script) { return EventHandler::evaluationPlace(script); }

}  // namespace

// --- statics ------------------------------------------------------------------------------------

rt::Ref<ember::Parser> EventHandler::parser;
rt::Ref<ember::Interp> EventHandler::interp;
rt::Ref<rt::DynStringMap> EventHandler::globals;
rt::Ref<rt::Function> EventHandler::getResource = rt::nativeFunction(&defaultGetResource, 2);
rt::Ref<rt::Function> EventHandler::additionalVars;
rt::Ref<rt::Function> EventHandler::sharedAdditionalVars;
rt::Ref<rt::Xml> EventHandler::lastGroup;
int32_t EventHandler::lastSel = 0;
int64_t EventHandler::documentsRead = 0;

namespace {
rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>>& included() {
  static rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> documents = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
  return documents;
}

// Keeps the first document read at each path.
void noteIncluded(const String& path, const rt::Ref<rt::Xml>& doc) {
  if (path.isNull() || !doc || included()->exists(path)) return;
  included()->set(path, doc);
  ++EventHandler::documentsRead;
}
}  // namespace

const rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>>& EventHandler::includedDocuments() { return included(); }

void EventHandler::forgetIncludedDocuments() {
  included() = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
  ++documentsRead;
}

// --- construction ---------------------------------------------------------------------------------

EventHandler::EventHandler(Dynamic cur, rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars)
    : cur(std::move(cur)), onComplete(std::move(onComplete)) {
  locals = rt::make<ember::Scope>();
  this->vars = vars ? std::move(vars) : createVariables();
  // Weakly bound: a script can only call it while its handler runs it.
  setLocal(String("evalXml"), Dynamic(rt::self(this, &EventHandler::evalXml)));
}

// --- the run ---------------------------------------------------------------------------------------

void EventHandler::start() { handleNext(); }

bool EventHandler::curHasNext() { return !cur.isNull() && iterHasNext(cur); }

rt::Ref<XmlPath> EventHandler::takeNext() {
  Dynamic item = iterNext(cur);
  rt::Ref<XmlPath> v = item.as<XmlPath>();
  if (!v) rt::throwNullReference();
  return v;
}

bool EventHandler::popBlock() {
  if (!stack) return false;
  cur = stack->pop();
  if (stack->length() == 0) stack = nullptr;
  return true;
}

void EventHandler::pushBlock(Dynamic it) {
  if (!cur.isNull()) {
    if (!stack) stack = rt::make<rt::DynArray>();
    if (stack->length() >= kMaxBlocks) rt::throwString("Stack overflow");
    stack->push(cur);
  }
  cur = std::move(it);
}

void EventHandler::handleNext() {
  rt::Ref<EventHandler> hold(this);
  LoopBudget budget;
  RunMark mark;
  const bool inPlay = budget.inPlay();
  auto runElements = [&] {
    for (;;) {
      while (curHasNext()) {
        rt::RunBudget::chargeSteps(kElementSteps);
        node = takeNext();
        rt::Ref<rt::Xml> x = node->xml;  // held: the command may replace node
        if (!x) rt::throwNullReference();
        if (inPlay && ember::PlayBudget::tracking() &&
            ember::PlayBudget::switchedOff(playWhere(node->path, x.get(), String())))
          continue;
        mark.running(x.get());
        if (runNode(*x)) return;
      }
      if (!popBlock()) break;
    }
    fireComplete();
  };
  if (!inPlay) {
    if (!ember::PlayBudget::running()) {
      runElements();
      return;
    }
    // Nested in a run in play: a stop here is this script's doing.
    try {
      runElements();
    } catch (const rt::LimitExceeded&) {
      if (!ember::PlayBudget::blamed()) ember::PlayBudget::blame(playWhere(nodePath(), fold().element, String()));
      throw;
    }
    return;
  }
  // A run of its own in play: a script that spends its budget ends the
  // run here (reported once; a script that keeps doing so is switched
  // off and its element skipped from then on), and the frame goes on.
  ember::PlayBudget::Run play;
  try {
    runElements();
  } catch (const rt::LimitExceeded& e) {
    ember::PlayBudget::stopped(playWhere(nodePath(), fold().element, String()), ember::PlayBudget::reason(e));
    return;
  }
  if (ember::PlayBudget::tracking()) ember::PlayBudget::finished(playWhere(nodePath(), fold().element, String()));
}

bool EventHandler::runNode(const rt::Xml& x) {
  checkStack();
  static const String kIf("if"), kWith("with");
  if (x.exists(kIf) && !test(x.get(kIf), vars)) return false;
  if (x.exists(kWith)) {
    rt::Ref<EventHandler> self(this);
    rt::Ref<rt::Xml> element = refOf(x);
    auto cont = rt::nativeFunction(
        [self, element](rt::Args) {
          self->executeNode(*element);
          return Dynamic();
        },
        0);
    if (handleTransition(x, x.get(kWith), cont)) return true;
  }
  return handleNode(x);
}

void EventHandler::executeNode(const rt::Xml& x) {
  if (!handleNode(x)) handleNext();
}

String EventHandler::nodePath() const { return node ? node->path : String(); }

void EventHandler::enterChild(const rt::Xml& x, const String& path, const rt::Ref<rt::Function>& onStart) {
  Dynamic it(x.elements());
  String p = path;
  if (!cur.isNull() && p.isNull()) p = nodePath();
  pushBlock(Dynamic(rt::make<ENode>(it, p, onStart)));
}

void EventHandler::evalXml(const String& text) {
  chargeXml(text);
  rt::Ref<rt::Xml> doc = rt::Xml::parse(text);
  String p = cur.isNull() ? String() : nodePath();
  pushBlock(Dynamic(rt::make<ENode>(Dynamic(doc->elements()), p)));
}

void EventHandler::setLocal(const String& name, const Dynamic& value) {
  if (!locals) locals = rt::make<ember::Scope>();
  locals->put(rt::Atom(name), rt::make<ember::Cell>(value));
}

// --- virtual operations -------------------------------------------------------------------------

rt::Ref<IXml> EventHandler::getRun(const rt::Xml& x) {
  static const String kProcedure("procedure");
  if (!x.exists(kProcedure)) return nullptr;
  const String name = x.get(kProcedure);
  if (!vars || !vars->exists(name)) return nullptr;
  return vars->get(name).as<IXml>();
}

bool EventHandler::canAct() { return true; }

bool EventHandler::handleTransition(const rt::Xml&, const String&, const rt::Ref<rt::Function>&) { return false; }

void EventHandler::fireComplete() {
  if (onComplete) onComplete->call(rt::Args());
}

void EventHandler::fireStop() {
  if (onStop) onStop->call(rt::Args());
}

bool EventHandler::handleNode(const rt::Xml& x) {
  requireElement(x);
  const std::string_view name = x.node().name();
  if (name == "section") {
    enterChild(x, String(), nullptr);
    return false;
  }
  if (name == "action") {
    if (!canAct()) return false;
    rt::Ref<rt::Xml> first = x.firstChild();
    if (!first || first->isElement()) return false;
    guarded(Lang::escape(first->get_nodeValue()), locals);
    return false;
  }
  if (name == "set") {
    const String id = x.get(String("id"));
    Dynamic v = guarded(x.get(String("value")));
    vars->set(id, v);
    if (x.get(String("global")).view() == "true") setGlobal(id, v);
    return false;
  }
  if (name == "include") return include(x);
  if (name == "choose") return handleChoose(Dynamic(x.elements()));
  if (name == "group") return handleGroup(x);
  if (name == "stop") {
    if (x.get(String("complete")).view() == "true") fireComplete();
    fireStop();
    return true;
  }
  if (name == "repeat") return repeat(x);
  if (name == "select") return select(x);
  if (name == "procedure") return procedure(x);
  if (name == "run") return runProcedure(x);
  if (name == "function") return function(x);
  if (onUnknownNode) return rt::callFunction(Dynamic(onUnknownNode), {Dynamic(refOf(x)), Dynamic(nodePath())}).toBool();
  return false;
}

// --- commands ---------------------------------------------------------------------------------------

bool EventHandler::include(const rt::Xml& x) {
  const String path = resolve(nodePath(), x.get(String("id")));
  if (!assetExists(path)) {
    RT_TRACE(Dynamic(String("Warning: cannot include \"" + (path.isNull() ? std::string("null") : path.std()) +
                            "\", asset does not exist.")));
    return false;
  }
  currentFile = path;
  rt::Ref<rt::Xml> doc = readXml(path);
  noteIncluded(path, doc);
  rt::Ref<rt::Xml> target = doc;
  if (x.get(String("includeRoot")).view() != "true") target = doc->firstElement();
  if (!target) return false;  // a document without elements: nothing to run
  if (x.exists(String("child"))) {
    auto it = rt::make<rt::XmlIterator>(target, rt::XmlIterator::Filter::Named, x.get(String("child")));
    if (it->hasNext()) target = it->next();
  }
  enterChild(*target, folderOf(path), nullptr);
  return false;
}

bool EventHandler::repeat(const rt::Xml& x) {
  const int32_t count = guarded(x.get(String("count"))).toInt();
  if (count <= 0) return false;
  if (count == 1) {
    enterChild(x, String(), nullptr);
    return false;
  }
  String p = cur.isNull() ? String() : nodePath();
  pushBlock(Dynamic(rt::make<RepeatNode>(refOf(x), p, count)));
  return false;
}

bool EventHandler::select(const rt::Xml& x) {
  const int32_t count = guarded(x.get(String("count"))).toInt();
  rt::Ref<rt::DynArray> list = getAvailable(Dynamic(x.elements()));
  const int32_t n = list->length();
  if (count < n) {
    for (int32_t k = 0; k < n - count; ++k) {
      const int32_t len = list->length();
      if (len == 0) break;
      const double r = rt::Math::random();
      int32_t i = rt::floatToInt(std::floor(len * r));
      if (i >= len) i = len - 1;
      if (i < 0) i = 0;
      list->splice(i, 1);
    }
  }
  pushBlock(Dynamic(rt::make<ENode>(rt::Reflect::iterator(Dynamic(list)), nodePath())));
  return false;
}

bool EventHandler::procedure(const rt::Xml& x) {
  const String name = x.get(String("id"));
  if (vars->exists(name)) RT_TRACE(Dynamic(String("Overwrite Procedure: " + (name.isNull() ? std::string("null") : name.std()))));
  rt::Ref<IXml> proc = rt::make<XmlPath>(refOf(x), nodePath());
  if (x.exists(String("extends"))) {
    if (rt::Ref<IXml> base = vars->get(x.get(String("extends"))).as<IXml>()) proc = rt::make<XmlDual>(proc, base);
  }
  vars->set(name, Dynamic(proc));
  return false;
}

bool EventHandler::runProcedure(const rt::Xml& x) {
  rt::Ref<IXml> proc = getRun(x);
  if (!proc) return false;
  Dynamic it = proc->elements();
  pushBlock(std::move(it));
  return false;
}

bool EventHandler::function(const rt::Xml& x) {
  if (!canAct()) return false;
  static const String kObject("object"), kArgs("args"), kRun("run");
  Dynamic object;
  if (x.exists(kObject)) object = guarded(x.get(kObject));
  rt::Ref<rt::Function> cont = rt::bind(this, &EventHandler::handleNext);
  const String runName = x.get(kRun);
  Dynamic result;
  if (!object.isNull()) {
    rt::Ref<rt::DynArray> list;
    if (x.exists(kArgs)) list = guarded(String("[" + x.get(kArgs).std() + "]")).as<rt::DynArray>();
    if (!list) list = rt::make<rt::DynArray>();
    list->push(Dynamic(cont));
    Dynamic fn = rt::Reflect::field(object, rt::Atom(ember::SafeReflect::escape(runName)));
    LoopBudget budget;
    result = rt::callFunction(fn, rt::Args(list->items().data(), list->items().size()));
  } else {
    // The call is evaluated in steps so that a failure before the function
    // is entered (a script that does not parse, a name that is not a
    // function, arguments that fail) is reported and the run goes on; a
    // failure after it was entered counts as a null result (it may hold the
    // continuation).
    const String argText = x.exists(kArgs) ? x.get(kArgs) : String("null");
    const String script(runName.std() + "(" + argText.std() + ",handleNext)");
    static const String kHandleNext("handleNext");
    vars->set(kHandleNext, Dynamic(cont));
    struct Remove {
      rt::Ref<rt::DynStringMap> m;
      ~Remove() { m->remove(String("handleNext")); }
    } remove{vars};
    Dynamic fn;
    rt::Ref<rt::DynArray> args;
    try {
      ember::ScriptRunner::parse(Lang::escape(script));
      fn = _execute(runName, vars);
      if (!fn.isFunction()) rt::throwString(String(Lang::escape(runName).std() + " is not a function"));
      args = _execute(String("[" + argText.std() + "]"), vars).as<rt::DynArray>();
      if (!args) args = rt::make<rt::DynArray>();
    } catch (...) {
      reportFailure(script);
      return false;
    }
    args->push(Dynamic(cont));
    try {
      LoopBudget budget;
      result = rt::callFunction(fn, rt::Args(args->items().data(), args->items().size()));
    } catch (...) {
      reportFailure(script);
      result = Dynamic();
    }
  }
  if (result.isNull()) return true;
  const int32_t flags = result.toInt();
  if (flags & 1) enterChild(x, String(), nullptr);
  return (flags & 2) != 0;
}

// --- selection -----------------------------------------------------------------------------------

namespace {

// A condition of a choice; in play, a stop in it names the choice's element.
bool testChoice(const Dynamic& item, const String& cond, const rt::Ref<rt::DynStringMap>& vars) {
  if (!ember::PlayBudget::active()) return EventHandler::test(cond, vars);
  auto* view = dynamic_cast<XmlPath*>(item.object());
  return EventHandler::askedAt(view ? view->xml.get() : dynamic_cast<rt::Xml*>(item.object()),
                               view ? view->path : String(), cond, [&] { return EventHandler::test(cond, vars); });
}

}  // namespace

Dynamic EventHandler::choose(const Dynamic& iterator) {
  while (iterHasNext(iterator)) {
    Dynamic item = iterNext(iterator);
    bool present = false;
    const String cond = attrOf(item, "if", present);
    if (!present || testChoice(item, cond, vars)) return item;
  }
  return Dynamic();
}

rt::Ref<rt::DynArray> EventHandler::getAvailable(const Dynamic& iterator) {
  auto out = rt::make<rt::DynArray>();
  while (iterHasNext(iterator)) {
    Dynamic item = iterNext(iterator);
    bool present = false;
    const String cond = attrOf(item, "if", present);
    if (!present || testChoice(item, cond, vars)) out->push(item);
  }
  return out;
}

bool EventHandler::handleChoose(const Dynamic& iterator) {
  Dynamic e = choose(iterator);
  if (e.isNull()) return false;
  return runNode(chosenElement(e));
}

bool EventHandler::handleGroup(const rt::Xml& x) {
  rt::Ref<rt::DynArray> list = getAvailable(Dynamic(x.elements()));
  const int32_t n = list->length();
  if (n == 0) return false;
  if (lastGroup.get() == &x) {
    ++lastSel;
    if (lastSel >= n || lastSel < 0) lastSel = 0;
  } else {
    lastGroup = refOf(x);
    lastSel = 0;
  }
  return runNode(chosenElement(list->get(lastSel)));
}

// --- look-ahead ------------------------------------------------------------------------------------

rt::Ref<rt::Xml> EventHandler::getFirst(const rt::Ref<rt::Array<String>>& names) { return _getFirst(names); }

rt::Ref<rt::Xml> EventHandler::_getFirst(const rt::Ref<rt::Array<String>>& names) {
  LoopBudget budget;
  const bool inPlay = budget.inPlay();
  const rt::Xml* running = nullptr;
  auto find = [&]() -> rt::Ref<rt::Xml> {
    for (;;) {
      while (curHasNext()) {
        rt::RunBudget::chargeSteps(kElementSteps);
        node = takeNext();
        rt::Ref<rt::Xml> x = node->xml;
        if (!x) rt::throwNullReference();
        if (inPlay && ember::PlayBudget::tracking() &&
            ember::PlayBudget::switchedOff(playWhere(node->path, x.get(), String())))
          continue;
        running = x.get();
        static const String kIf("if");
        if (x->exists(kIf) && !test(x->get(kIf), vars)) continue;
        requireElement(*x);
        if (x->node().name() == std::string_view("stop")) return nullptr;
        if (rt::Ref<rt::Xml> found = peekNode(*x, names)) return found;
      }
      if (!popBlock()) return nullptr;
    }
  };
  if (!inPlay) {
    if (!ember::PlayBudget::running()) return find();
    try {
      return find();
    } catch (const rt::LimitExceeded&) {
      if (!ember::PlayBudget::blamed()) ember::PlayBudget::blame(playWhere(nodePath(), running, String()));
      throw;
    }
  }
  // In play, as a run of handleNext: a stop ends the search with nothing found.
  ember::PlayBudget::Run play;
  rt::Ref<rt::Xml> found;
  try {
    found = find();
  } catch (const rt::LimitExceeded& e) {
    ember::PlayBudget::stopped(playWhere(nodePath(), running, String()), ember::PlayBudget::reason(e));
    return nullptr;
  }
  if (ember::PlayBudget::tracking()) ember::PlayBudget::finished(playWhere(nodePath(), running, String()));
  return found;
}

rt::Ref<rt::Xml> EventHandler::peekNode(const rt::Xml& x, const rt::Ref<rt::Array<String>>& names) {
  checkStack();
  requireElement(x);
  const std::string_view name = x.node().name();
  if (name == "section" || name == "repeat") {
    enterChild(x, String(), nullptr);
    return nullptr;
  }
  if (name == "include") {
    // Resolved through the resource hook, as the run resolves it.
    const String path = resolve(nodePath(), x.get(String("id")));
    if (!assetExists(path)) return nullptr;
    rt::Ref<rt::Xml> doc = readXml(path);
    noteIncluded(path, doc);
    rt::Ref<rt::Xml> root = doc->firstElement();
    if (root) enterChild(*root, folderOf(path), nullptr);
    return nullptr;
  }
  if (name == "choose" || name == "group") {
    Dynamic e = choose(Dynamic(x.elements()));
    if (e.isNull()) return nullptr;
    return peekNode(chosenElement(e), names);
  }
  if (name == "run") {
    if (rt::Ref<IXml> proc = getRun(x)) pushBlock(proc->elements());
    return nullptr;
  }
  if (names) {
    for (const String& n : names->items())
      if (n.view() == name) return refOf(x);
  }
  return nullptr;
}

// --- evaluation ----------------------------------------------------------------------------------

const EventHandler::AskingPlace* EventHandler::swapAsking(const AskingPlace* place) noexcept {
  return std::exchange(asking, place);
}

void EventHandler::blameAsking(const AskingPlace& place, const String& script) noexcept {
  if (ember::PlayBudget::blamed()) return;
  try {
    ember::PlayBudget::blame(playWhere(place.folder, place.element, script));
  } catch (...) {
    // No name to give (out of memory): the owner's name stands.
  }
}

Dynamic EventHandler::_execute(const String& script, const rt::Ref<rt::DynStringMap>& vars,
                               const rt::Ref<ember::Scope>& locals) {
  if (script.isNull()) return Dynamic();
  if (!parser) parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree = ember::ScriptRunner::parse(Lang::escape(script));
  if (!tree) return Dynamic();
  if (!interp) interp = rt::make<ember::Interp>(createVariables());
  rt::Ref<ember::Interp> in = interp;
  LoopBudget budget;
  std::optional<ember::PlayBudget::Run> play;
  String where;
  if (budget.inPlay()) {
    // An evaluation of its own in play (a condition or value the game asks
    // for outside a run): named by the element being run, if any.
    if (ember::PlayBudget::tracking()) {
      where = evaluationWhere(script);
      if (ember::PlayBudget::switchedOff(where)) return Dynamic();
    }
    play.emplace();
  }
  rt::Ref<rt::DynStringMap> previous = in->variables;
  in->variables = vars;
  Dynamic result;
  try {
    rt::RunBudget::chargeSteps(kEvalSteps);
    result = in->execute(tree, locals);
  } catch (const rt::LimitExceeded& e) {
    in->variables = previous;
    if (!play) throw;
    if (where.isNull()) where = evaluationWhere(script);
    ember::PlayBudget::stopped(where, ember::PlayBudget::reason(e));
    return Dynamic();
  } catch (...) {
    in->variables = previous;
    throw;
  }
  in->variables = previous;
  if (play && ember::PlayBudget::tracking()) {
    if (where.isNull()) where = evaluationWhere(script);
    ember::PlayBudget::finished(where);
  }
  return result;
}

void EventHandler::reportFailure(const String& script) {
  // Charged before it is written, as the interpreter charges a failure it logs.
  rt::RunBudget::chargeSteps(ember::Limits::failureSteps);
  std::string message = failureMessage(script);
  if (fold().repeat(message)) return;
  orvex::common::Utils::printExceptionTrace(Dynamic(String(std::move(message))));
}

Dynamic EventHandler::guarded(const String& script, const rt::Ref<ember::Scope>& withLocals) {
  try {
    return _execute(script, vars, withLocals);
  } catch (const rt::LimitExceeded&) {
    reportLimit(script);
    throw;
  } catch (...) {
    reportFailure(script);
    return Dynamic();
  }
}

bool EventHandler::test(const String& condition, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    Dynamic v = _execute(condition, vars);
    return v.isBool() && v.rawBool();
  } catch (const rt::LimitExceeded&) {
    // Not a condition that fails but a run that must end: reported and
    // passed on as a value's would be.
    reportLimit(condition);
    throw;
  } catch (...) {
    return false;
  }
}

Dynamic EventHandler::eval(const rt::Ref<rt::DynStringMap>& vars, const String& script) {
  try {
    return _execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    reportLimit(script);
    throw;
  } catch (...) {
    reportFailure(script);
    return Dynamic();
  }
}

bool EventHandler::exists(const rt::Ref<rt::DynStringMap>& vars, const String& name) {
  if (!vars) rt::throwNullReference();
  return vars->exists(name);
}

rt::Ref<rt::DynStringMap> EventHandler::getVars(const rt::Ref<rt::DynStringMap>& vars) { return vars; }

rt::Ref<rt::DynStringMap> EventHandler::getGlobals() {
  if (!globals) globals = rt::make<rt::DynStringMap>();
  return globals;
}

void EventHandler::setGlobal(const String& name, const Dynamic& value) { getGlobals()->set(name, value); }

Dynamic EventHandler::getGlobal(const String& name) { return getGlobals()->get(name); }

rt::Ref<platform::geom::Rectangle> EventHandler::makeRect(double x, double y, double width, double height) {
  return rt::make<platform::geom::Rectangle>(x, y, width, height);
}

namespace {

// Holds the standard entries the shared hook gave, as a static the reset of
// all statics drops (with whatever of an ended session they hold); never
// handed out or written again: new maps read it as their shared layer.
class StandardVarsHolder : public rt::Object {
 public:
  RT_CLASS(StandardVarsHolder)
  static rt::Ref<rt::DynStringMap> map;
};

rt::Ref<rt::DynStringMap> StandardVarsHolder::map;

RT_REGISTER(StandardVarsHolder, "com.tamsinvoll.orvexfl.events.StandardVarsHolder", rt::Object)
void StandardVarsHolder::__reflect(rt::ClassBuilder<StandardVarsHolder>& b) {
  b.staticField("map", &StandardVarsHolder::map);
}

// The standard entries as the shared hook last gave them, with what they
// were made from. The map itself is never handed out: new maps are layered
// over it.
struct StandardVars {
  // StandardVarsHolder::map when it was built (a reset of the statics
  // drops that map and what it holds: then it is built again).
  const rt::DynStringMap* map = nullptr;
  // The names whose functions are tied to `map`: each copy gets its own.
  std::vector<String> tied;
  rt::WeakRef<rt::Function> hook;
  rt::WeakRef<rt::DynStringMap> modVars;
  adv::ModHandler::VarsStamp stamp;
  // Built while a load ran: the load's variables as they were then, name by
  // name (see sameLoadVars), and the store the hook read.
  bool duringLoad = false;
  std::vector<std::pair<String, Dynamic>> loadVars;
  const void* loadStore = nullptr;
};

// The same value for a script: the same kind and bits, the same object, or
// strings of the same text.
bool sameValue(const Dynamic& a, const Dynamic& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case rt::Kind::Null: return true;
    case rt::Kind::Bool: return a.rawBool() == b.rawBool();
    case rt::Kind::Int: return a.rawInt() == b.rawInt();
    case rt::Kind::Float: {
      const double x = a.rawFloat(), y = b.rawFloat();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case rt::Kind::Int64: return a.rawInt64() == b.rawInt64();
    case rt::Kind::String: return a.rawString() == b.rawString();
    case rt::Kind::Object: return a.object() == b.object();
  }
  return false;
}

// Whether the load's variables hold exactly the names and values, in order,
// they held when the standard entries were built.
bool sameLoadVars(const rt::DynStringMap& vars, const std::vector<std::pair<String, Dynamic>>& seen) {
  if (static_cast<size_t>(vars.size()) != seen.size()) return false;
  size_t i = 0;
  for (const auto& entry : vars) {
    if (!(entry.key == seen[i].first) || !sameValue(entry.value, seen[i].second)) return false;
    ++i;
  }
  return true;
}

StandardVars& standardState() {
  static StandardVars s;
  return s;
}

rt::Ref<rt::DynStringMap> buildVariables();

}  // namespace

rt::Ref<rt::DynStringMap> EventHandler::createVariables() {
  StandardVars& s = standardState();
  rt::Ref<rt::DynStringMap>& standardVars = StandardVarsHolder::map;
  const bool sharedHook = additionalVars && additionalVars == sharedAdditionalVars;
  std::optional<adv::ModHandler::VarsStamp> stamp;
  if (sharedHook) stamp = adv::ModHandler::varsStamp();
  // While a load runs its variables change as its mods run: the standard
  // entries are shared then only while those variables hold the very names
  // and values they held when the entries were built (a load's first map,
  // made before it has variables, is built on its own).
  const rt::Ref<rt::DynStringMap> loadVars = sharedHook && !stamp ? adv::ModHandler::vars : nullptr;
  const void* store = achievement::Achievements::instance.get();
  if (!stamp && !loadVars) {
    s = StandardVars();
    standardVars = nullptr;
    return buildVariables();
  }
  const bool stale =
      !standardVars || s.map != standardVars.get() || s.hook.lock() != additionalVars ||
      s.modVars.lock().get() != adv::ModHandler::vars.get() || s.duringLoad != !stamp ||
      (stamp ? !(s.stamp == *stamp) : s.loadStore != store || !sameLoadVars(*loadVars, s.loadVars));
  if (stale) {
    s = StandardVars();
    standardVars = nullptr;
    rt::Ref<rt::DynStringMap> built = buildVariables();
    for (const String& name : built->keys())
      if (rt::Ref<MapBoundFunction> f = built->get(name).as<MapBoundFunction>())
        if (f->map.lock() == built) s.tied.push_back(name);
    standardVars = built;
    s.map = built.get();
    s.hook = rt::WeakRef<rt::Function>(additionalVars);
    s.modVars = rt::WeakRef<rt::DynStringMap>(adv::ModHandler::vars);
    if (stamp) {
      s.stamp = *stamp;
    } else {
      s.duringLoad = true;
      s.loadStore = store;
      s.loadVars.reserve(static_cast<size_t>(loadVars->size()));
      for (const auto& entry : *loadVars) s.loadVars.emplace_back(entry.key, entry.value);
    }
  }
  // Each map reads the standard entries from the one shared map and holds
  // only what is set in it: its own tied functions first, then whatever its
  // caller and its scripts set ("this", the player's, ...), room for a few
  // of them made at once.
  constexpr size_t kRoom = 8;
  rt::Ref<rt::DynStringMap> v = rt::DynStringMap::over(standardVars);
  v->reserve(static_cast<size_t>(standardVars->size()) + kRoom);
  for (const String& name : s.tied)
    if (rt::Ref<MapBoundFunction> f = standardVars->get(name).as<MapBoundFunction>())
      v->set(name, Dynamic(f->boundTo(v)));
  return v;
}

namespace {

rt::Ref<rt::DynStringMap> buildVariables() {
  using H = EventHandler;
  auto v = rt::make<rt::DynStringMap>();
  auto classValue = [](const char* name) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
    return ci ? Dynamic(ci->value()) : Dynamic();
  };
  auto staticOf = [&](const char* cls, const char* member) {
    return rt::Reflect::field(classValue(cls), rt::Atom(member));
  };
  v->set(String("null"), Dynamic());
  v->set(String("true"), Dynamic(true));
  v->set(String("false"), Dynamic(false));
  v->set(String("Math"), classValue("Math"));
  v->set(String("trace"), Dynamic(rt::nativeFunction(&traceFunction)));
  v->set(String("Std"), classValue("Std"));
  v->set(String("remove"), staticOf("com.tamsinvoll.orvexfl.OrvexFL", "remove"));
  v->set(String("makeRect"), staticOf("com.tamsinvoll.orvexfl.events.EventHandler", "makeRect"));
  v->set(String("exists"), Dynamic(rt::make<MapBoundFunction>(MapBoundFunction::Op::Exists, v)));
  v->set(String("getVars"), Dynamic(rt::make<MapBoundFunction>(MapBoundFunction::Op::GetVars, v)));
  v->set(String("setGlobal"), staticOf("com.tamsinvoll.orvexfl.events.EventHandler", "setGlobal"));
  v->set(String("getGlobal"), staticOf("com.tamsinvoll.orvexfl.events.EventHandler", "getGlobal"));
  v->set(String("eval"), Dynamic(rt::make<MapBoundFunction>(MapBoundFunction::Op::Eval, v)));
  v->set(String("Int"), Dynamic(rt::TypeObjects::Int()));
  v->set(String("Float"), Dynamic(rt::TypeObjects::Float()));
  v->set(String("String"), Dynamic(rt::TypeObjects::String()));
  v->set(String("Array"), Dynamic(rt::TypeObjects::Array()));
  v->set(String("Bool"), Dynamic(rt::TypeObjects::Bool()));
  v->set(String("log"), Dynamic(rt::nativeFunction(&logFunction, 2)));
  if (H::additionalVars) H::additionalVars->call(rt::Args(std::initializer_list<Dynamic>{Dynamic(v)}));
  return v;
}

}  // namespace

String EventHandler::__default_getResource(const String& path, const String& reference) {
  return String((path.isNull() ? std::string("null") : path.std()) +
                (reference.isNull() ? std::string("null") : reference.std()));
}

String EventHandler::resolve(const String& path, const String& reference) {
  if (!getResource) return __default_getResource(path, reference);
  return getResource->call(rt::Args(std::initializer_list<Dynamic>{Dynamic(path), Dynamic(reference)})).toStringOrNull();
}

void EventHandler::parse(const String& file, const rt::Ref<rt::DynStringMap>& actionMap,
                         const rt::Ref<rt::DynStringMap>& vars) {
  if (!assetExists(file)) return;
  const String text = Assets::getAsset(file)->readAll()->toString();
  chargeXml(text);
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(text);
  // A bare file name gets the empty base, so references in it resolve
  // against the data root as the file itself did.
  auto handler = rt::make<MapEventHandler>(rt::make<XmlPath>(root, folderOf(file)), actionMap, vars);
  handler->start();
}

// --- reflection --------------------------------------------------------------------------------------

namespace {

Dynamic handleNodeByName(EventHandler& h, rt::Args a) {
  rt::Ref<rt::Xml> x = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!x) rt::throwNullReference();
  return Dynamic(h.handleNode(*x));
}

rt::Ref<rt::Xml> xmlArg(rt::Args a, size_t i) {
  rt::Ref<rt::Xml> x = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, i));
  if (!x) rt::throwNullReference();
  return x;
}

}  // namespace

RT_REGISTER(EventHandler, "com.tamsinvoll.orvexfl.events.EventHandler", rt::Object)
void EventHandler::__reflect(rt::ClassBuilder<EventHandler>& b) {
  b.ctor<Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>>()
      .field("cur", &EventHandler::cur)
      .field("stack", &EventHandler::stack)
      .field("onComplete", &EventHandler::onComplete)
      .field("vars", &EventHandler::vars)
      .field("onStop", &EventHandler::onStop)
      .field("locals", &EventHandler::locals)
      .field("currentFile", &EventHandler::currentFile)
      .field("onUnknownNode", &EventHandler::onUnknownNode)
      .field("node", &EventHandler::node)
      .method("start", &EventHandler::start)
      .method("handleNext", &EventHandler::handleNext)
      .rawMethod("handleNode", &handleNodeByName, 1)
      .rawMethod(
          "runNode", [](EventHandler& h, rt::Args a) { return Dynamic(h.runNode(*xmlArg(a, 0))); }, 1)
      .rawMethod(
          "executeNode",
          [](EventHandler& h, rt::Args a) {
            h.executeNode(*xmlArg(a, 0));
            return Dynamic();
          },
          1)
      .rawMethod(
          "enterChild",
          [](EventHandler& h, rt::Args a) {
            h.enterChild(*xmlArg(a, 0), rt::arg(a, 1).toStringOrNull(),
                         rt::fromDynamic<rt::Ref<rt::Function>>(rt::arg(a, 2)));
            return Dynamic();
          },
          3)
      .method("evalXml", &EventHandler::evalXml)
      .method("setLocal", &EventHandler::setLocal)
      .method("canAct", &EventHandler::canAct)
      .rawMethod(
          "getRun", [](EventHandler& h, rt::Args a) { return Dynamic(h.getRun(*xmlArg(a, 0))); }, 1)
      .method("choose", &EventHandler::choose)
      .method("getAvailable", &EventHandler::getAvailable)
      .method("handleChoose", &EventHandler::handleChoose)
      .rawMethod(
          "handleGroup", [](EventHandler& h, rt::Args a) { return Dynamic(h.handleGroup(*xmlArg(a, 0))); }, 1)
      .rawMethod(
          "handleTransition",
          [](EventHandler& h, rt::Args a) {
            return Dynamic(h.handleTransition(*xmlArg(a, 0), rt::arg(a, 1).toStringOrNull(),
                                              rt::fromDynamic<rt::Ref<rt::Function>>(rt::arg(a, 2))));
          },
          3)
      .method("fireComplete", &EventHandler::fireComplete)
      .method("fireStop", &EventHandler::fireStop)
      .rawMethod(
          "peekNode",
          [](EventHandler& h, rt::Args a) {
            return Dynamic(h.peekNode(*xmlArg(a, 0), rt::fromDynamic<rt::Ref<rt::Array<String>>>(rt::arg(a, 1))));
          },
          2)
      .method("getFirst", &EventHandler::getFirst)
      .method("_getFirst", &EventHandler::_getFirst)
      .staticField("parser", &EventHandler::parser)
      .staticField("interp", &EventHandler::interp)
      .staticField("globals", &EventHandler::globals)
      .staticField("lastGroup", &EventHandler::lastGroup)
      .staticField("lastSel", &EventHandler::lastSel)
      .staticField("getResource", &EventHandler::getResource)
      .staticField("additionalVars", &EventHandler::additionalVars)
      .staticField("sharedAdditionalVars", &EventHandler::sharedAdditionalVars)
      .staticMethod("_execute", &EventHandler::_execute, rt::opt(Dynamic()))
      .staticMethod("eval", &EventHandler::eval)
      .staticMethod("exists", &EventHandler::exists)
      .staticMethod("getVars", &EventHandler::getVars)
      .staticMethod("setGlobal", &EventHandler::setGlobal)
      .staticMethod("getGlobal", &EventHandler::getGlobal)
      .staticMethod("getGlobals", &EventHandler::getGlobals)
      .staticMethod("makeRect", &EventHandler::makeRect)
      .staticMethod("createVariables", &EventHandler::createVariables)
      .staticMethod("parse", &EventHandler::parse)
      .staticMethod("__default_getResource", &EventHandler::__default_getResource);
}

}  // namespace orvexfl::events
