#pragma once
// The game's event-script interpreter: the engine's EventHandler bound to a
// player and an area, with the game's commands, the player-bound script
// variables and the evaluation helpers the rest of the game uses.
//
// A script is run by making a handler over its elements (cur, player or
// null for the local one, the object the script belongs to as "this", a
// completion callback, a prepared variable map or null, the trigger list or
// null) and calling `runAll` (every element) or `start` (the first element
// whose "if" holds). Each element reaches `_handleNode`, the dispatcher of
// the game's 59 commands; other names go to the engine's own elements.
//
// Who acts: a handler records at construction whether it owns the action
// (always in a single-player game; in a hosted or joined game the value of
// TouchAdapter.__is_action_key then) and runs its elements and its end
// callbacks with the flag set to that value, put back by a scope guard on
// every way out. World-changing commands do nothing when `canAct` is false.
//
// The header is written in sections, one per concern, each with its own
// source: handler (npceventhandler/Interpreter.cpp), variables
// (npceventhandler/Variables.cpp), dispatch (npceventhandler/Dispatch.cpp),
// callbacks (npceventhandler/Callbacks.cpp), staging
// (npceventhandler/Staging.cpp), and the commands, one source per family of
// commands (npceventhandler/Combat.cpp ... npceventhandler/Session.cpp; the
// header's "commands" sections name them). NPCEventHandler.cpp holds the statics, the
// registration and the one binding table. Helpers several sources share are
// in npceventhandler/Internal.hpp.
//
// Main thread only.

#include "mining/npc/Requirement.hpp"
#include "ember/Expr.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "runtime/ClassBuilder.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"

#include <string>
#include <vector>

namespace mining {
class Player;
}
namespace mining::world {
class Area;
}
namespace mining::renderer {
class AreaRenderer;
}
namespace mining::item {
class ItemParent;
class Recipe;
}
namespace mining::world {
class Planet;
}
namespace lerps {
class LerpSpriteBase;
}
namespace platform::display {
class DisplayObject;
}
namespace tiles {
class Tile;
}

namespace mining::npc {

class NPC;

class NPCEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(NPCEventHandler)

  // ==== handler ====
  // Binds the player variables into `vars` (a null map becomes a new one),
  // takes "area" from them, stores `self` as "this", records who acts and
  // binds the local script names ("changePlayer", "setPlayer", "updateArea",
  // "lockNPC", "unlockNPC", "setControl"). A local player must exist when
  // `player` is null.
  NPCEventHandler(rt::Dynamic cur, rt::Ref<rt::Object> player, rt::Dynamic self, rt::Ref<rt::Function> onComplete,
                  rt::Ref<rt::DynStringMap> vars, rt::Dynamic events);
  explicit NPCEventHandler(rt::EmptyTag);
  ~NPCEventHandler() override;

  rt::Ref<rt::Object> player;
  rt::Ref<world::Area> area;
  // The triggers the "event" command registered (null until the first).
  rt::Dynamic events;
  // This handler owns the action: it may change the world, and its changes
  // are announced to the other players.
  bool __is_action_key = true;
  // NPCs locked by this run (multiplayer only), released when it ends while
  // `clearNPCs` holds.
  rt::Ref<rt::DynArray> npcs;
  bool clearNPCs = true;
  // The look-ahead's idea of where the script is: area id and the player's
  // tile, floor(pixel / 16 + 0.5).
  rt::String area_id;
  int32_t area_x = 0;
  int32_t area_y = 0;

  // True only while `checkNPC` sets an NPC's talking value.
  static bool __npc_talking_idle;

  // Runs every element (the base start); the result is null.
  static rt::Dynamic runAll(const rt::Ref<NPCEventHandler>& handler);
  // Runs the first element whose "if" holds; completes when none does.
  void start() override;
  rt::Ref<orvexfl::IXml> getRun(const rt::Xml& x) override;
  bool canAct() override;
  // _handleNode with the action flag set to this handler's, put back after.
  bool handleNode(const rt::Xml& x) override;
  // "ellipse", "ellipse_fast", "fade", "fade_fast"; anything else the base's.
  bool handleTransition(const rt::Xml& x, const rt::String& with, const rt::Ref<rt::Function>& cont) override;
  // With the action flag set to this handler's: fireNPCs, then the base.
  void fireComplete() override;
  void fireStop() override;
  // The look-ahead that follows the area a script would move the player to.
  rt::Ref<rt::Xml> peekNode(const rt::Xml& x, const rt::Ref<rt::Array<rt::String>>& names) override;
  rt::Ref<rt::Xml> getFirst(const rt::Ref<rt::Array<rt::String>>& names) override;

  // Runs the section's children for `player` in a new handler sharing
  // `vars` (and this handler's action flag), when `player` is the local
  // player and stands in an area.
  virtual void invoke(const rt::Ref<orvexfl::IXml>& section, const rt::Ref<rt::Object>& player,
                      const rt::Ref<rt::DynStringMap>& vars);
  // The game command dispatcher (npceventhandler/Dispatch.cpp).
  virtual bool _handleNode(const rt::Xml& x);

  // Sets this handler's and the game-wide action flag, without restoring.
  void setControl(bool flag);
  // handleNext, only while `player` is the local player and in an area.
  void checkContinue(const rt::Ref<rt::Object>& player);
  // Sets "object" and makes the first element's children run next.
  void runEvent(const rt::Dynamic& elements, const rt::Dynamic& object);
  // Kills every trigger of `events` (each one takes itself off the list).
  void killEvents();
  // Ends a staged scene with the element's "endWith" (else "with")
  // transition, then _completeScene.
  void completeScene(const rt::Ref<orvexfl::IXml>& element, const rt::Dynamic& sprite);
  // Removes the sprite from the display and continues the script.
  void _completeScene(const rt::Dynamic& sprite);
  // Morning (hour 6) after 19 or before 6; night (hour 20) from 6 to 19.
  static void sleep();
  static void toNight();
  // "cancel" 3, "finish" 2, "prepare" 1, anything else 0.
  static int32_t parseReserve(const rt::String& text);

  // NPC locks (nothing in a single-player game).
  void checkNPC(const rt::Dynamic& object);
  void unlockNPC(const rt::Dynamic& object);
  void fireNPCs();

  // Player and area changes; the first two bind the player variables again.
  rt::Ref<rt::Object> changePlayer(const rt::String& type, bool keep = true);
  rt::Ref<rt::Object> setPlayer(const rt::Dynamic& newPlayer, bool first = false, bool second = true);
  void updateArea();

  // The requirements of the recipe with that id, in order (a new list); an
  // unknown id gives an empty list.
  static rt::Ref<rt::Array<rt::Ref<Requirement>>> getReqs(const rt::String& recipeId);
  // ==== end handler ====

  // ==== variables ====
  // A new map of the engine's base variables, with the player's bound when
  // `player` is not null.
  static rt::Ref<rt::DynStringMap> createVariables(const rt::Ref<rt::Object>& player = nullptr);
  // Binds "player", "area" and the player and tile functions (null: the
  // local player; none at all binds nothing). The functions keep the player
  // and the area of this moment.
  static void setPlayerVariables(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Object>& player);
  // Removes "player", "area" and the player functions (not "buildStructure",
  // "setBack", the unsynced setters or "inLocation").
  static void clearPlayerVariables(const rt::Ref<rt::DynStringMap>& vars);
  // The live area of that id from the player's registry.
  static rt::Ref<world::Area> getArea(const rt::Ref<rt::Object>& player, const rt::String& id);
  // Digs a cell (the tile's palette index, else the cell's front index);
  // the id of the tile dug, or null.
  static rt::String mine(const rt::Ref<world::Area>& area, int32_t x, int32_t y, const rt::Dynamic& light,
                         const rt::String& tile);
  // Sets one layer's tile; unannounced changes run with the action flag cleared.
  static void setTile(const rt::Ref<world::Area>& area, int32_t layer, bool announce, int32_t x, int32_t y,
                      const rt::String& tile);
  // Whether the iterator's next element exists and its "if" (if any) holds.
  static bool hasXmlElement(const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& elements);
  // The text evaluated as a number (0 for anything else; a failure is
  // reported "Script Error: ..." and gives 0).
  static double evalFloat(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars);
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
  // A parsed expression evaluated with the variables in the shared
  // interpreter, as text; any failure gives the fallback, silently, but a
  // run of its own in play that spends its budget is reported once under
  // the fallback's text (ember::PlayBudget).
  static rt::String evalString2(const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars,
                                const rt::String& fallback);
  // The rectangle of an element's "x", "y", "width", "height" (each an
  // expression; a failure or a result that is no number counts 0), each
  // times the scale and rounded to the nearest whole number, halves up;
  // absent "x", "y" give 0 and absent "width", "height" give 1, unscaled.
  // A negative scale stands for the tile size (16).
  static rt::Ref<platform::geom::Rectangle> getRect(const rt::Dynamic& node, const rt::Ref<rt::DynStringMap>& vars,
                                                     int32_t scale = -1);
  // ==== end variables ====

  // ==== dispatch ====
  // The 59 command names in the order they are tested.
  static const std::vector<std::string>& commandNames();
  // ==== end dispatch ====

  // ==== commands: attack, damage, hit-effect and projectile commands (npceventhandler/Combat.cpp) ====
  // "attack"
  bool _cmdAttack(const rt::Xml& x);
  // "damage"
  bool _cmdDamage(const rt::Xml& x);
  // "hitEffect"
  bool _cmdHitEffect(const rt::Xml& x);
  // "projectile"
  bool _cmdProjectile(const rt::Xml& x);
  // ==== end commands: Combat ====

  // ==== commands: dig command and its transition (NPCEventHandlerDig.cpp) ====
  // "dig"
  bool _cmdDig(const rt::Xml& x);
  // ==== end commands: Dig ====

  // ==== commands: presentation commands (npceventhandler/Presentation.cpp) ====
  // "addAnimation"
  bool _cmdAddAnimation(const rt::Xml& x);
  // "call"
  bool _cmdCall(const rt::Xml& x);
  // "clock"
  bool _cmdClock(const rt::Xml& x);
  // "closeWindows"
  bool _cmdCloseWindows(const rt::Xml& x);
  // "credits"
  bool _cmdCredits(const rt::Xml& x);
  // "dialogue"
  bool _cmdDialogue(const rt::Xml& x);
  // "facing"
  bool _cmdFacing(const rt::Xml& x);
  // "hide"
  bool _cmdHide(const rt::Xml& x);
  // The class made by name for "addAnimation" (an animation player of a
  // script element; tests name a recording one).
  static rt::String animationClass;
  // The sprite an "addAnimation" target plays on: a display object itself,
  // a structure's or a world object's renderer; null otherwise.
  static rt::Ref<platform::display::DisplayObject> animationTarget(const rt::Dynamic& target);
  // ==== end commands: Presentation ====

  // ==== commands: progress, equipment, trigger and script commands (npceventhandler/Progress.cpp) ====
  // "achievement"
  bool _cmdAchievement(const rt::Xml& x);
  // "appendArea"
  bool _cmdAppendArea(const rt::Xml& x);
  // "complete"
  bool _cmdComplete(const rt::Xml& x);
  // "displayAction"
  bool _cmdDisplayAction(const rt::Xml& x);
  // "equip"
  bool _cmdEquip(const rt::Xml& x);
  // "event"
  bool _cmdEvent(const rt::Xml& x);
  // ==== end commands: Progress ====

  // ==== commands: item and quest commands (npceventhandler/Items.cpp) ====
  // "item"
  bool _cmdItem(const rt::Xml& x);
  // "quest"
  bool _cmdQuest(const rt::Xml& x);
  // ==== end commands: Items ====

  // ==== commands: world object, placement and removal commands (npceventhandler/Objects.cpp) ====
  // "light"
  bool _cmdLight(const rt::Xml& x);
  // "mine"
  bool _cmdMine(const rt::Xml& x);
  // "move"
  bool _cmdMove(const rt::Xml& x);
  // "object"
  bool _cmdObject(const rt::Xml& x);
  // "objects"
  bool _cmdObjects(const rt::Xml& x);
  // "place"
  bool _cmdPlace(const rt::Xml& x);
  // "remove"
  bool _cmdRemove(const rt::Xml& x);
  // ==== end commands: Objects ====

  // ==== commands: animation commands (lerp and play) (npceventhandler/Animation.cpp) ====
  // "lerp"
  bool _cmdLerp(const rt::Xml& x);
  // "play"
  bool _cmdPlay(const rt::Xml& x);
  // "play" with the element's "modal" replaced by `modal` for this run
  // (the element itself is left as it is).
  bool playCommand(const rt::Xml& x, bool modal);
  // The keyframe sprite a tween text names, through getObject (a keyframe
  // sprite itself, a world object's or a structure's renderer), else null
  // (also for a null text).
  rt::Ref<rt::Object> tweenTarget(const rt::String& text);
  // Sets at once the values the element asks for on the sprite: "alpha",
  // "darkness", "rotation" (literal numbers), "x", "y" (expressions in
  // tiles), "xPos", "yPos" (expressions in pixels).
  void applyLerp(const rt::Ref<rt::Object>& object, const rt::Dynamic& element);
  // Tweens the sprite over `frames` to what the element asks for: "alpha",
  // "darkness", "rotation", a position ("deltaX", "deltaY", "x", "y" in
  // tiles, one track) and "xPos", "yPos" (pixels). The callback (may be
  // null) goes to the first tween started only; all share the length, so it
  // marks the end of the whole animation. True when the element asks for none.
  bool handleLerp(const rt::Ref<rt::Object>& object, int32_t frames, const rt::Dynamic& element,
                  const rt::Ref<rt::Function>& callback);
  // Tweens to `to`, then calls itself with the two swapped, without end (until
  // the first track is replaced or the sprite goes away).
  void lerpFromTo(const rt::Ref<rt::Object>& target, int32_t frames, const rt::Dynamic& from, const rt::Dynamic& to);
  // ==== end commands: Animation ====

  // ==== commands: camera, music, radar and locator commands (npceventhandler/Camera.cpp) ====
  // "locate"
  bool _cmdLocate(const rt::Xml& x);
  // "music"
  bool _cmdMusic(const rt::Xml& x);
  // "pan"
  bool _cmdPan(const rt::Xml& x);
  // "radar"
  bool _cmdRadar(const rt::Xml& x);
  // Moves the camera of the shown area so that it shows the first target the
  // element names: "toObject" or "toStructure" centred, the renderer position
  // "x", "y" itself, the tile "tileX", "tileY" centred, or a move by "deltaX",
  // "deltaY" pixels. Under one frame ("minutes", "seconds", "frames") the
  // move is made at once in whole pixels and the answer is false; otherwise
  // a modal holds the world while the camera slides, and the answer is true
  // (the script resumes once, at the end). No shown area or no target: false.
  bool doPan(const rt::Xml& x);
  // ==== end commands: Camera ====

  // ==== commands: deferred call, event-kill and menu commands (npceventhandler/Deferred.cpp) ====
  // "invokeLater"
  bool _cmdInvokeLater(const rt::Xml& x);
  // "killEvents"
  bool _cmdKillEvents(const rt::Xml& x);
  // "menu"
  bool _cmdMenu(const rt::Xml& x);
  // ==== end commands: Deferred ====

  // ==== commands: area removal, return, teleport and area-load commands (npceventhandler/Areas.cpp) ====
  // "removeObjects"
  bool _cmdRemoveObjects(const rt::Xml& x);
  // "removeStructures"
  bool _cmdRemoveStructures(const rt::Xml& x);
  // "return"
  bool _cmdReturn(const rt::Xml& x);
  // "runAreaLoad"
  bool _cmdRunAreaLoad(const rt::Xml& x);
  // "teleport"
  bool _cmdTeleport(const rt::Xml& x);
  // ==== end commands: Areas ====

  // ==== commands: tile and structure commands (npceventhandler/Tiles.cpp) ====
  // "setTile"
  bool _cmdSetTile(const rt::Xml& x);
  // "spreadTiles"
  bool _cmdSpreadTiles(const rt::Xml& x);
  // "structure"
  bool _cmdStructure(const rt::Xml& x);
  // "tile"
  bool _cmdTile(const rt::Xml& x);
  // "tiles"
  bool _cmdTiles(const rt::Xml& x);
  // ==== end commands: Tiles ====

  // ==== commands: weather command (npceventhandler/Weather.cpp) ====
  // "weather"
  bool _cmdWeather(const rt::Xml& x);
  // The storm form of "weather" (start or stop).
  bool stormWeather(const rt::Xml& x, const rt::Ref<renderer::AreaRenderer>& renderer);
  // The fog form of "weather": the fog layer, entered under "id" when given.
  rt::Ref<platform::display::DisplayObject> fogWeather(const rt::Xml& x, const rt::Ref<renderer::AreaRenderer>& renderer);
  // ==== end commands: Weather ====

  // ==== commands: scene, show, shake, wait, sound and window commands (npceventhandler/Scenes.cpp) ====
  // "scene"
  bool _cmdScene(const rt::Xml& x);
  // "shake"
  bool _cmdShake(const rt::Xml& x);
  // "show"
  bool _cmdShow(const rt::Xml& x);
  // "sound"
  bool _cmdSound(const rt::Xml& x);
  // "wait"
  bool _cmdWait(const rt::Xml& x);
  // "window"
  bool _cmdWindow(const rt::Xml& x);
  // ==== end commands: Scenes ====

  // ==== commands: save, score, time, unequip and title commands (npceventhandler/Session.cpp) ====
  // "save"
  bool _cmdSave(const rt::Xml& x);
  // "score"
  bool _cmdScore(const rt::Xml& x);
  // "setTime"
  bool _cmdSetTime(const rt::Xml& x);
  // "title"
  bool _cmdTitle(const rt::Xml& x);
  // "unequip"
  bool _cmdUnequip(const rt::Xml& x);
  // ==== end commands: Session ====

  // ==== callbacks ====
  // Filters over areas and recipes from a parsed expression: each call
  // stores its argument as "area" / "recipe" and runs the expression in the
  // shared interpreter with this handler's variables; true only for true.
  // The expression text is decoded (Lang.escape) and parsed once by the
  // shared parser: null text or no expression gives null; a syntax error is
  // raised. A run-time error inside a call is reported once per filter and
  // answers false.
  rt::Ref<rt::Function> getAreaFilter(const rt::String& expr);
  rt::Ref<rt::Function> getRecipeFilter(const rt::String& expr);
  // The continuation that removes a sprite from the display, then
  // continues (the waiting "show", "addAnimation").
  rt::Ref<rt::Function> removeThenContinue(const rt::Dynamic& sprite);
  // Callbacks that forward to a captured function: (node, a, b) with the
  // window's arguments passed through, and (value) ignoring them.
  static rt::Ref<rt::Function> forwardNode(const rt::Dynamic& node, const rt::Ref<rt::Function>& f);
  static rt::Ref<rt::Function> forwardValue(const rt::Dynamic& value, const rt::Ref<rt::Function>& f);
  // The builder of a shop's entries: called with one item element, it
  // appends an ItemValueCt to `entries` (the definition of its "id", count
  // "cost", value the definition's "durability" minus the element's
  // "value", kept within 0 .. 65,535, or 0 without "value"); an unknown id
  // is reported and skipped.
  static rt::Ref<rt::Function> shopEntry(const rt::Ref<rt::DynArray>& entries);
  // Ends a modal (LerpModal or transition Modal: `kill(null)`), then
  // continues the script (the waiting "lerp", the timed pan).
  rt::Ref<rt::Function> killModalThenContinue(const rt::Dynamic& modal);
  // Ends a modal only (the modal "play": its own completion continues).
  static rt::Ref<rt::Function> killModal(const rt::Dynamic& modal);
  // Calls f with no arguments, whatever it is called with.
  static rt::Ref<rt::Function> ignoreArgumentThenCall(const rt::Ref<rt::Function>& f);
  // The end of one leg of `lerpFromTo`: starts the leg back (from and to swapped).
  rt::Ref<rt::Function> lerpBackAndForth(const rt::Ref<rt::Object>& target, int32_t frames, const rt::Dynamic& from,
                                         const rt::Dynamic& to);
  // The legs of an endless alpha pulse (to 0.75, then to 0.5, 40 frames
  // each) and of an endless bob (a tile up, then a tile down, from the y at
  // the leg's start, 120 frames each): each starts its leg and, when it
  // ends, the other.
  static void alphaPulse1(const rt::Ref<rt::Object>& sprite);
  static void alphaPulse2(const rt::Ref<rt::Object>& sprite);
  static void bob1(const rt::Ref<rt::Object>& sprite);
  static void bob2(const rt::Ref<rt::Object>& sprite);
  // ==== end callbacks ====

  // ==== staging ====
  // The sprite a "tile" element describes, not added anywhere: a group of
  // "tile" children composed into one tile layer batch, an ambient world
  // type ("type", only when `area` is given), or `makeTile`; at its tile
  // position ("x", "y"; `y` rows when it has no "y"), wrapped by "lerp" or
  // "glow", with its animations, "alpha", "scale", "flip" and tint. Null
  // when the single tile's id names no tile. The "tile" command, structure
  // overlays and vehicle sprites build theirs here.
  static rt::Ref<platform::display::DisplayObject> addTile(const rt::Ref<world::Area>& area, const rt::Ref<rt::Xml>& element,
                                                           const rt::Ref<rt::DynStringMap>& vars, double y = -1);
  // Starts the endless loops the element asks for on a keyframe sprite:
  // "alphaPulse" (alpha set to 0.5 first) and "bob" (exactly "true"), each
  // at a random phase of its first leg; answers the sprite itself.
  static rt::Ref<rt::Object> handleAnimations(const rt::Ref<rt::Object>& sprite, const rt::Ref<rt::Object>& element);
  // Creates the world object of the element's "id" (or the text its "eval"
  // gives through evalString) at the tile "x", "y" (evalFloat; "y" -1 when
  // absent) plus the offsets, in pixels floor(16 v + 0.5), binds it to the
  // variable named by "name" (else by "id") and finishes it with
  // `_addObject`. Null, creating nothing, for an id without a definition
  // (reported "No Object found: " by the lookup).
  static rt::Ref<rt::Object> addObject(const rt::Dynamic& element, const rt::Ref<world::Area>& area,
                                       const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY);
  // Puts a new object into the area as the element says: at once unless
  // "pre" is "true"; "mine" "true" digs the front tile of the cell it stands
  // in; "facing" "left", "right" or a script naming a world object whose
  // facing it copies; the element's text runs as a script with "this" the
  // object; a "pre" object joins after it; then the definition's "onPlaced"
  // event; "this" is put back as it was. Answers the object.
  static rt::Ref<rt::Object> _addObject(const rt::Ref<rt::Object>& object, const rt::Dynamic& element,
                                        const rt::Ref<world::Area>& area, const rt::Ref<rt::DynStringMap>& vars);
  // Builds the structure of the element's "id" (or its "eval" script's
  // text) for `player` (null in generation) at the tile "x", "y" ("y" -1
  // when absent) plus the whole-tile offsets, in pixels floor(16 v + 0.5),
  // handing it the element with the data path `path`; stores it in the
  // variable "var" names and runs the element's text as a script with
  // "this" the structure, put back afterwards. Throws "No structure found: "
  // and the id when no definition has it.
  static void buildStructure(const rt::Ref<Player>& player, const rt::Ref<world::Area>& area,
                             const rt::Dynamic& element, const rt::String& path,
                             const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY);
  // Builds the structure of definition `id` for `player` (null in
  // generation) at tile (x, y) into `target`, else into `area`, without an
  // element; the player's position is evaluated again when it was built in
  // `area`. Null, building nothing, for an unknown id (reported "No
  // Structure found: " by the lookup).
  static rt::Ref<rt::Object> _buildStructure(const rt::Ref<Player>& player, const rt::Ref<world::Area>& area,
                                             const rt::String& id, int32_t x, int32_t y,
                                             const rt::Ref<world::Area>& target = nullptr);
  // Durations of script elements in frames (60 to the second): "minutes"
  // x 3600, else "seconds" x 60, else "frames", else 0; the longest leading
  // decimal number of the text counts, a text that starts with none gives
  // not-a-number. Not rounded.
  static double parseFrames(const rt::Dynamic& element);
  // A region in pixels from tile attributes, each evaluated with `vars`
  // (failures report and count as 0) and taken to floor(16 v + 0.5):
  // "height" puts the bottom that far above row 0, "fromX", "toX", "fromY"
  // and "toY" set the edges ("toY" over "height"); absent edges stay at
  // -100000 / 100000. Edges are not ordered against each other.
  static rt::Ref<orvex::common::Bounds2D_Int> parseBounds(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);
  // The keyframe sprite an "object" text names: the text evaluated with
  // `vars` (a failure is reported); a keyframe sprite itself, a world
  // object's renderer, a structure's renderer when it is a keyframe sprite;
  // null for anything else.
  rt::Ref<platform::display::DisplayObject> getObject(const rt::String& text);
  // The display a shake moves when it names no object (the name is not
  // used): with display layer 2 of the application's container visible,
  // layer 0 when it is a keyframe sprite; otherwise the lowest cutscene
  // display on layer 3; null when there is none.
  rt::Ref<platform::display::DisplayObject> getLayer(const rt::String& name);

  // ---- window hooks: dialogue, choices, cards and windows (npceventhandler/Windows.cpp) ----
  // Opens the dialogue box of the element on layer 3: its text from "eval"
  // (a text reference computed by script), else "text" (literal), else "id"
  // in "section"; "title" (a text reference) replaces it when it resolves.
  // "font" names a registered font or a font file; "speaker" (script) talks
  // while the box is shown. The box continues the script when it closes;
  // a modal box pauses a single-player world. Null when there is no text.
  virtual rt::Ref<rt::Object> showDialogue(const rt::Xml& x, bool modal = true);
  // The choice list window over the labels (a new, not yet shown
  // mining.ui.Choice made from the same arguments); each label's callback of
  // the same index continues the script with that option.
  virtual rt::Ref<rt::Object> createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                           const rt::Ref<rt::DynArray>& labels,
                                           const rt::Ref<rt::DynArray>& callbacks, double width = 80,
                                           bool darken = true, bool closeable = true, double xalign = 0.5,
                                           double yalign = 0.5, int32_t cols = 1, bool autoselect = true);
  // The layer of the application container windows of scripts go to.
  virtual int32_t getWindowLayer();
  // Opens the window the element's "type" names; true when the script
  // waits for it.
  bool showWindow(const rt::Xml& x);
  // What a "show" element puts on screen, not yet placed: a tile picture
  // ("type" "tile") or a text box ("tooltip": "key", "popup" or plain), at
  // its fractional place on a 256 x 144 screen. Null when there is nothing
  // to show.
  rt::Ref<lerps::LerpSpriteBase> createShow(const rt::Xml& x);
  // The renderers of the world objects the element's "operate" children
  // name ("object", evaluated; a failure is reported and the child skipped)
  // that animate while a wait runs; null when none does.
  rt::Ref<rt::Array<rt::Ref<lerps::LerpSpriteBase>>> getOperate(const rt::Xml& x);
  // Runs the element's child elements at once as a script of their own: a
  // new handler with this handler's player, variables and action flag.
  void run(const rt::Xml& x);
  // ==== end staging ====

  // ---- scene tiles: tile pictures and world types (npceventhandler/TileSprites.cpp) ----
  // The picture of one tile an element asks for, at x = y = 0 and not added
  // anywhere: the tile animation of "animation" / "animationEval" (at "fps",
  // 5 when absent, from "startFrame" as a share of its length), else the
  // still cell shifted by "tile_x", "tile_y"; both moved by "offsetX",
  // "offsetY" tiles.
  static rt::Ref<platform::display::DisplayObject> makeTile(const rt::Ref<tiles::Tile>& tile,
                                                            const rt::Ref<rt::Xml>& element,
                                                            const rt::Ref<rt::DynStringMap>& vars);
  // The class name a world type is looked up by: the text in lower case,
  // then its first letter in upper case ("BIRD", "bird" -> "Bird").
  static rt::String worldTypeName(const rt::String& type);
  // A new sprite of the world type of that name ("Bird", "Random" of the
  // fixed registry) made with (area, tile, element); null for any other
  // name, or without an area or a tile.
  static rt::Ref<lerps::LerpSpriteBase> makeWorldType(const rt::String& type, const rt::Ref<world::Area>& area,
                                                      const rt::Ref<tiles::Tile>& tile,
                                                      const rt::Ref<rt::Xml>& element);
  // ---- end scene tiles ----

 private:
  // The look-ahead fields from `area` and the player's position.
  void trackPosition();
  // Binds the player variables again after a player change.
  rt::Ref<rt::Object> rebind(const rt::Ref<rt::Object>& newPlayer);
  // ==== dialogue: dialogue, menu and choices (npceventhandler/Dialogue.cpp) ====
 public:
  // Builds and shows the menu of a "menu" element: its first "dialogue"
  // child (when its "if" holds) through showDialogue, one entry per "choice"
  // child (or per value of its "values" iterator, the value held in "value"
  // while the entry is made), a single entry taken at once unless
  // "allowSingle", else a list window on layer 3. True while the script
  // waits; false when there is neither a list nor a dialogue box.
  bool handleChoice(const rt::Xml& x);
  // Runs a picked option: its children become the next elements of the
  // script, "value" set to the captured value just before the first one;
  // then the menu's dialogue box (or null) closes, or the script goes on.
  void selectChoice(const rt::Dynamic& dialogue, const rt::Dynamic& choice, const rt::Dynamic& value);
  // A handler that does nothing (windows that need one with nothing to do).
  static void empty();
  // ==== end dialogue ====

  // ==== window command: common values, window types, answers and filters ====
  // (npceventhandler/Windows.cpp, npceventhandler/Callbacks.cpp,
  // npceventhandler/Panels.cpp, npceventhandler/WindowTypes.cpp)
  // What `showWindow` works out from a "window" element before it looks at
  // the type, handed to the builder of that type.
  struct WindowArgs {
    // The application's layered container, parent of every window (null
    // without a running application).
    rt::Ref<orvexfl::ContainerSprite> root;
    // "titleMutable" (an observable text) or "title"; null for none.
    rt::Ref<orvex::common::mutables::Mutable> title;
    // "includeStorehouse" gave the boolean true.
    bool includeStorehouse = false;
    // The display layer the window goes on; a builder may change it.
    int32_t layer = 2;
    // "fuelable" when it gave a fuel holder (an IFuelable), else null.
    rt::Ref<rt::Object> fuelable;
  };
  // One builder per window type: the window, not yet shown (the command
  // adds function buttons, the fuel gauge, the close callback and shows
  // it), or null when the element opens nothing.
  rt::Ref<rt::Object> windowBuild(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowChangeEquip(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowCharacter(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowContacts(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowCount(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowCraft(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowDismantle(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowEquipment(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowInput(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowInventory(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowItems(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowMap(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowNav(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowOptions(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowPortal(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowPrompt(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowQuests(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowRecipes(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowRepair(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowShop(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowSkill(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowSmelter(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowStats(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowStore(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowStorehouse(const rt::Xml& x, WindowArgs& args);
  rt::Ref<rt::Object> windowUncraft(const rt::Xml& x, WindowArgs& args);
  // The XML window of the element ("id" names a window definition, else the
  // element is its own); null when the id names none.
  rt::Ref<rt::Object> windowXml(const rt::Xml& x, WindowArgs& args);
  // An evaluated attribute under the script-error rule: its value, null when
  // absent; a failing expression is reported once ("Script Error: ...") and
  // gives null. `failed` (when given) tells the two nulls apart.
  rt::Dynamic evalGuarded(const rt::Xml& x, const char* name, bool* failed = nullptr);
  // The one warning of a window that opens nothing because something it
  // needs is missing (the builder then answers null): the trace line
  // "<type> window: missing \"<name>\"; nothing opened".
  static void warnMissing(const rt::Xml& x, const char* type, const char* attribute);

  // The answers windows report. Each takes the window element first; the
  // variables they set stay set. acceptInput, selectCount, selectItem,
  // selectRecipe and selectRecipeCt set their variables, then `run` the
  // element's children once; portal enters the children (they run when the
  // closing window continues the script); selectPlanet enters them and
  // continues the script itself.
  void acceptInput(const rt::Xml& x, const rt::String& text);
  void selectCount(const rt::Xml& x, int32_t value);
  void selectItem(const rt::Xml& x, const rt::Ref<item::ItemParent>& entry);
  void selectRecipe(const rt::Xml& x, const rt::Ref<item::Recipe>& recipe);
  void selectRecipeCt(const rt::Xml& x, const rt::Ref<item::Recipe>& recipe, int32_t count);
  void portal(const rt::Xml& x, const rt::Ref<world::Area>& area, int32_t px, int32_t py);
  // The planet element is a raw element or a data view of one.
  void selectPlanet(const rt::Xml& x, const rt::Ref<world::Planet>& planet, const rt::Dynamic& planetXml);
  // The answer callbacks a window is given, bound to this handler and the
  // element: the window calls them with the answer only.
  //   onInput(text), onCount(value), onItem(entry), onRecipe(recipe),
  //   onRecipeCt(recipe, count), onPortal(area, x, y), onPlanet(planet, xml)
  rt::Ref<rt::Function> onInput(const rt::Xml& x);
  rt::Ref<rt::Function> onCount(const rt::Xml& x);
  rt::Ref<rt::Function> onItem(const rt::Xml& x);
  rt::Ref<rt::Function> onRecipe(const rt::Xml& x);
  rt::Ref<rt::Function> onRecipeCt(const rt::Xml& x);
  rt::Ref<rt::Function> onPortal(const rt::Xml& x);
  rt::Ref<rt::Function> onPlanet(const rt::Xml& x);
  // A filter built from an attribute's text (null attribute: null, no
  // filter); a syntax error is reported and raised to the caller.
  rt::Ref<rt::Function> recipeFilterOf(const rt::Xml& x, const char* name);
  rt::Ref<rt::Function> areaFilterOf(const rt::Xml& x, const char* name);
  // ==== end window command ====

 public:
  // ---- scene motion: tween targets, idle loops, camera, rectangles ----
  // Moves the sprite's running track of the keyframe kind forward by
  // (period - 1) x r frames in one step, r from `phaseRandom` (uniform in
  // [0, 1)); the callbacks of a leg that ends then run. Nothing when the
  // sprite has no track of that kind.
  static void advanceTrack(const rt::Ref<rt::Object>& sprite, const rt::Ref<rt::ClassValue>& kind, int32_t period);
  // The random source of `advanceTrack` (tests set a fixed one; null is
  // the runtime's Math.random).
  static double (*phaseRandom)();
  // The horizontal scale of display layer 0 of the application's container:
  // 1 without one, and for a scale that is not a finite number other than 0.
  static double viewScale();
};

}  // namespace mining::npc
