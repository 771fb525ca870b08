#pragma once
// The game's event-script interpreter: an event run for a player, with the
// object the script runs for as its variable "this".
//
// Construction (nodes, player, self, onComplete, vars, events): nodes is a
// script node or an iterator of nodes; a null player means the local one;
// self (when not null) is stored as "this" and the player as "player" in the
// variables (a null map becomes a new one). `__is_action_key` starts as the
// touch adapter's flag during a multiplayer session and true otherwise.
//
// Interim: the game's own commands are not built yet; the engine's event
// handler runs every node (its commands, blocks and scripts), and `events`
// is only kept.

#include "mining/npc/Requirement.hpp"
#include "runtime/Array.hpp"
#include "ember/Expr.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {
class Area;
}

namespace mining::npc {

class NPCEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(NPCEventHandler)

  // ==== handler ====
  NPCEventHandler(rt::Dynamic nodes, rt::Ref<rt::Object> player, rt::Dynamic self, rt::Ref<rt::Function> onComplete,
                  rt::Ref<rt::DynStringMap> vars, rt::Dynamic events);
  explicit NPCEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> player;
  rt::Dynamic self;
  rt::Dynamic events;
  bool __is_action_key = true;

  // Starts the handler; the result of its start (null: the run reports
  // through its callbacks).
  static rt::Dynamic runAll(const rt::Ref<NPCEventHandler>& handler);
  // The requirements of the recipe with that id, in order (a new list); an
  // unknown id logs "No Recipe found: " and gives an empty list.
  static rt::Ref<rt::Array<rt::Ref<Requirement>>> getReqs(const rt::String& recipeId);
  // ==== end handler ====

  // ==== eval ====
  // The text evaluated with the variables: a whole number (or a decimal
  // without fraction) is the result, anything else 0; a failure is reported
  // ("Script Error: ...") and gives 0. Without a map the text is parsed as a
  // whole number.
  static int32_t evalInt(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars);
  // The text evaluated with the variables: a text result is returned; no
  // value gives null with `noneForNoValue`, else prefix + text; any other
  // value or a failure gives prefix + text. Without a map the text itself.
  static rt::String evalString(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars,
                               const rt::String& prefix = rt::String(""), bool noneForNoValue = false);
  // A parsed expression evaluated with the variables, as text; any failure
  // gives the fallback, silently.
  static rt::String evalString2(const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars,
                                const rt::String& fallback);
  // The rectangle of an element's "x", "y", "width", "height" (each an
  // expression, 0 when it fails; "x", "y" absent 0, "width", "height"
  // absent 1), each times the scale and rounded to the nearest whole number.
  static rt::Ref<platform::geom::Rectangle> getRect(const rt::Dynamic& node, const rt::Ref<rt::DynStringMap>& vars,
                                                     double scale);
  // ==== end eval ====

  // ==== staging ====
  // Creates the world object of the element's "id" (or its "eval"
  // expression's text) at the tile "x", "y" (expressions; "y" -1 when
  // absent) plus the offsets, in pixels (times 16, rounded), binds it to the
  // variable named by "name" and puts it into the area with `_addObject`.
  // Null (after "No Object found: ") for an id without a definition.
  static rt::Ref<rt::Object> addObject(const rt::Dynamic& element, const rt::Ref<world::Area>& area,
                                       const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY);
  // Puts a new object into the area as the object element says: at once
  // unless "pre" is "true"; "mine" "true" digs the cell it stands in;
  // "facing" ("left", "right" or an expression) is handed to the object's
  // `setFacing` when its class has one; the element's text runs as a script
  // with "this" bound to the object; a "pre" object is added after it.
  static void _addObject(const rt::Ref<rt::Object>& object, const rt::Dynamic& element,
                         const rt::Ref<world::Area>& area, const rt::Ref<rt::DynStringMap>& vars);
  // Builds the structure of the element's "id" (or "eval") at the tile "x",
  // "y" (expressions) plus the offsets, the element (with the data path
  // `path`) as its view, then runs the element's child elements with "this"
  // bound to it. Null (after "No Structure found: ") for an unknown id.
  static rt::Ref<rt::Object> buildStructure(const rt::Ref<rt::Object>& handler, const rt::Ref<world::Area>& area,
                                            const rt::Dynamic& element, const rt::String& path,
                                            const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY);
  // Builds the structure of definition `id` at tile (x, y) of the area,
  // without a view; null (after "No Structure found: ") for an unknown id.
  static rt::Ref<rt::Object> _buildStructure(const rt::Ref<rt::Object>& handler, const rt::Ref<world::Area>& area,
                                             const rt::String& id, int32_t x, int32_t y, const rt::Dynamic& options);
  // ==== end staging ====

};

}  // namespace mining::npc
