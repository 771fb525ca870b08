#pragma once
// The event-script interpreter: runs a sequence of XML elements, one command
// per element, and the program's single entry for evaluating a script from
// data against a variable map.
//
// A run takes XmlPath items from `cur` (any object answering hasNext/next;
// ENode and the other iterators of the XML views are asked directly, others
// by name). A command may open a block (its children run next, the current
// iterator is saved on `stack`), make the run wait (its node operation
// answers true; whoever made it wait calls `handleNext` later), or end the
// run ("stop"). Node operations answer true for "the run now waits", false
// for "go on at once".
//
// The loop is iterative: blocks are popped in a loop, and "repeat" runs its
// children count times from one saved iterator (RepeatNode), so long and
// deeply nested scripts need no native stack per block or pass. Commands
// that run a child directly ("choose", "group") nest natively and fail with
// "Stack overflow" before the thread's stack runs out.
//
// Run budget: a call of handleNext that starts with no rt::RunBudget
// installed installs one with ember::ScriptRunner's limits for the length of
// the call and charges one step per element, and every evaluation inside it
// draws on that budget. Data therefore cannot hang loading: a run past the
// budget ends with rt::LimitExceeded thrown to the caller of handleNext
// (start, parse); a budget exhausted inside a command's script is reported
// like a script error first. In play (ember::PlayBudget) such a run, a
// getFirst search and an evaluation of their own take the in-play figure
// and do not throw: a stop ends the run there and is reported once, named
// by the innermost element or choice it happened in (`scriptPlace`), and a
// script stopped three times in a row is switched off (its element is
// skipped from then on).
//
// Evaluation (`_execute`): the text passes through Lang.escape, is parsed
// (trees come from ember::ScriptRunner's cache: the same trees and errors as
// a fresh parse), and runs on the shared interpreter `interp` with the given
// variable map swapped in, the previous map put back afterwards whatever
// happens, so evaluations nest. Outside a run budget it installs one.
//
// Every member is reachable by name ("com.tamsinvoll.orvexfl.events.EventHandler").
// Main thread only.

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/Scope.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::events {

class EventHandler : public rt::Object {
 public:
  // The first iterator, the completion callback and the variable map, each
  // may be null (a null map becomes a new one from createVariables). Stores
  // this handler's evalXml as the local "evalXml". Nothing runs yet.
  EventHandler(rt::Dynamic cur, rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars);
  explicit EventHandler(rt::EmptyTag) {}  // blank instances

  // --- state of one run, in declaration order ------------------------------------
  rt::Dynamic cur;                  // the iterator elements are taken from
  rt::Ref<rt::DynArray> stack;      // enclosing blocks' iterators, innermost last; null when empty
  rt::Ref<rt::Function> onComplete;
  rt::Ref<rt::DynStringMap> vars;   // the run's variables (procedures too)
  rt::Ref<rt::Function> onStop;
  rt::Ref<ember::Scope> locals;     // the locals "action" scripts see
  rt::String currentFile;           // the resource path last included
  rt::Ref<rt::Function> onUnknownNode;  // (element, path) -> Bool
  rt::Ref<XmlPath> node;            // the item last taken from cur

  // --- the run --------------------------------------------------------------------
  virtual void start();
  // Runs elements until one makes the run wait or the run completes.
  void handleNext();
  // One element with its condition ("if") and transition ("with"); true when
  // the run now waits.
  bool runNode(const rt::Xml& x);
  // The continuation of a transition: handleNode, then handleNext unless it waits.
  void executeNode(const rt::Xml& x);
  // Makes x's element children the next elements to run, as a block with the
  // path (null: node's path while a run is on) and a first-item callback.
  void enterChild(const rt::Xml& x, const rt::String& path, const rt::Ref<rt::Function>& onStart);
  // Parses the text as XML and runs its top-level elements next, as a block.
  void evalXml(const rt::String& text);
  // Stores the value as the local `name`, in a new cell.
  void setLocal(const rt::String& name, const rt::Dynamic& value);

  // --- virtual operations, in slot order ----------------------------------------------
  // (start above)
  // The procedure named by x's "procedure" attribute in vars, or null.
  virtual rt::Ref<IXml> getRun(const rt::Xml& x);
  virtual bool canAct();
  // The base command table.
  virtual bool handleNode(const rt::Xml& x);
  // The base plays no transition (false).
  virtual bool handleTransition(const rt::Xml& x, const rt::String& with, const rt::Ref<rt::Function>& cont);
  virtual void fireComplete();
  virtual void fireStop();
  // One step of the look-ahead; the first element among `names` reached
  // through x, or null.
  virtual rt::Ref<rt::Xml> peekNode(const rt::Xml& x, const rt::Ref<rt::Array<rt::String>>& names);
  virtual rt::Ref<rt::Xml> getFirst(const rt::Ref<rt::Array<rt::String>>& names);
  // The look-ahead over the handler's iterators (advances them).
  rt::Ref<rt::Xml> _getFirst(const rt::Ref<rt::Array<rt::String>>& names);

  // --- selection -----------------------------------------------------------------------
  // The first item (raw element or view, asked by name) without "if" or whose
  // "if" holds; null when none. Condition errors count as false, silently.
  rt::Dynamic choose(const rt::Dynamic& iterator);
  // All items whose condition holds, in order.
  rt::Ref<rt::DynArray> getAvailable(const rt::Dynamic& iterator);
  bool handleChoose(const rt::Dynamic& iterator);
  // Runs the next available child of a group, rotating over repeated runs.
  bool handleGroup(const rt::Xml& x);

  // --- evaluation (statics) --------------------------------------------------------------
  static rt::Ref<ember::Parser> parser;
  static rt::Ref<ember::Interp> interp;
  static rt::Ref<rt::DynStringMap> globals;
  // (path, reference) -> resolved path; by default __default_getResource.
  static rt::Ref<rt::Function> getResource;
  // (variable map) -> nothing; adds the application's variables; or null.
  static rt::Ref<rt::Function> additionalVars;
  // The application's or loader's own additionalVars, set beside it: a hook
  // that gives every map the same entries while ModHandler::varsStamp stays
  // the same. While it is the one in additionalVars, createVariables builds
  // the standard entries once and gives each new map a copy of them (the
  // map-bound functions made again for the copy); any other hook is called
  // for every map.
  static rt::Ref<rt::Function> sharedAdditionalVars;
  // The group rotation: the "group" element run last and its child index.
  static rt::Ref<rt::Xml> lastGroup;
  static int32_t lastSel;
  // Every document an include read, by its path, each once: the loaded data
  // as it stands, for readers that ask what it names (the host's check of a
  // joined game's shared state keys). `documentsRead` counts each new one,
  // so a reader's cache knows when to look again; a reload of the data
  // forgets them.
  static const rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>>& includedDocuments();
  static int64_t documentsRead;
  static void forgetIncludedDocuments();

  // Evaluates a script against a variable map and locals (or null); null for
  // a null, empty or blank text. Parse and run failures are thrown.
  static rt::Dynamic _execute(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars,
                              const rt::Ref<ember::Scope>& locals = nullptr);
  // Runs `ask` (an evaluation through _execute or test) as the condition or
  // value of `element`, read from a file in `folder`: in play, a budget stop
  // in it is named by that element ("mod Wolves, data/mods/wolves/, object
  // 'sign' > tooltip"), as the choices the event scripts ask are. Outside
  // play it only runs `ask`. Its value and failures pass through.
  template <class Ask>
  static auto askedAt(const rt::Xml* element, const rt::String& folder, const rt::String& script, Ask&& ask)
      -> decltype(ask());
  // _execute without locals; a failure is reported ("Script Error: ...") and gives null.
  static rt::Dynamic eval(const rt::Ref<rt::DynStringMap>& vars, const rt::String& script);
  // Whether the map has the name (an entry holding null counts); a null map
  // throws "Null Object Reference".
  static bool exists(const rt::Ref<rt::DynStringMap>& vars, const rt::String& name);
  static rt::Ref<rt::DynStringMap> getVars(const rt::Ref<rt::DynStringMap>& vars);
  static void setGlobal(const rt::String& name, const rt::Dynamic& value);
  static rt::Dynamic getGlobal(const rt::String& name);
  static rt::Ref<rt::DynStringMap> getGlobals();
  static rt::Ref<platform::geom::Rectangle> makeRect(double x, double y, double width, double height);
  // A new variable map with the standard entries, then additionalVars (a
  // copy of the shared standard map, see sharedAdditionalVars). Each map is
  // the script's own: a name it sets is seen by no other map.
  static rt::Ref<rt::DynStringMap> createVariables();
  // Runs a whole data file with a MapEventHandler (nothing when it is missing).
  static void parse(const rt::String& file, const rt::Ref<rt::DynStringMap>& actionMap,
                    const rt::Ref<rt::DynStringMap>& vars);
  // path followed directly by reference.
  static rt::String __default_getResource(const rt::String& path, const rt::String& reference);
  // The reference resolved through the getResource hook (the default when
  // the hook is null); the hook's answer as a string.
  static rt::String resolve(const rt::String& path, const rt::String& reference);

  // --- C++ helpers ------------------------------------------------------------------------
  // Whether a condition text holds: its value is the boolean true (errors: false).
  static bool test(const rt::String& condition, const rt::Ref<rt::DynStringMap>& vars);
  // Reports a failed script: "Script Error: " + failure + "\n" + escaped script.
  static void reportFailure(const rt::String& script);
  // How a script stopped in play is named (ember::PlayBudget): its mod (the
  // one whose folder holds `folder`), the folder and the element
  // ("mod Wolves, data/mods/wolves/, enemy 'wolf' > inRange > action").
  static rt::String scriptPlace(const rt::String& folder, const rt::String& element);
  // The same for a script of a definition (its folder from the definition's
  // "id"): "mod Wolves, data/mods/wolves/, enemy 'wolf' > onFrame" for the
  // element "onFrame" of <enemy id="wolf">.
  static rt::String scriptPlace(const rt::Ref<IXml>& definition, const rt::String& element);
  // How an evaluation the game asks for itself is named in play: by the
  // choice being asked or the element being run, else as "script '<text>'"
  // in `folder` (the name `_execute` gives its own evaluations).
  static rt::String evaluationPlace(const rt::String& script, const rt::String& folder = rt::String());
  // The path of the current node (null when there is none).
  rt::String nodePath() const;

  RT_CLASS(EventHandler)

  // The element whose condition is being asked, while it is (in play
  // only): what askedAt and the choices install.
  struct AskingPlace {
    const rt::Xml* element;
    rt::String folder;
  };
  // Installs `place` (or puts back the one it replaced) as the one asked.
  static const AskingPlace* swapAsking(const AskingPlace* place) noexcept;
  // A stop in the asking of `place`: blamed on it, unless one is already.
  static void blameAsking(const AskingPlace& place, const rt::String& script) noexcept;

 protected:
  // A guarded evaluation for commands: the value, or null after a report.
  rt::Dynamic guarded(const rt::String& script, const rt::Ref<ember::Scope>& withLocals = nullptr);
  // Saves cur on the stack (when a run is on) and makes `it` the current iterator.
  void pushBlock(rt::Dynamic it);

 private:
  bool include(const rt::Xml& x);
  bool repeat(const rt::Xml& x);
  bool select(const rt::Xml& x);
  bool procedure(const rt::Xml& x);
  bool runProcedure(const rt::Xml& x);
  bool function(const rt::Xml& x);
  // The next item of cur as a view; throws "Null Object Reference" for a
  // value that is not one.
  rt::Ref<XmlPath> takeNext();
  bool curHasNext();
  bool popBlock();
};

template <class Ask>
auto EventHandler::askedAt(const rt::Xml* element, const rt::String& folder, const rt::String& script, Ask&& ask)
    -> decltype(ask()) {
  if (!ember::PlayBudget::active()) return ask();
  const AskingPlace place{element, folder};
  struct Restore {
    const AskingPlace* saved;
    ~Restore() { swapAsking(saved); }
  } restore{swapAsking(&place)};
  try {
    return ask();
  } catch (const rt::LimitExceeded&) {
    swapAsking(restore.saved);
    blameAsking(place, script);
    throw;
  }
}

}  // namespace orvexfl::events
