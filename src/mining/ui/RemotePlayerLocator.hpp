#pragma once
// The tag of another player in a multiplayer game, in a column at the left
// edge of the HUD: the compass of ObjectLocator pointing at that player, a
// small animated figure of the player with a health bar, and the player's
// name; the player's chat texts are shown beside it for a while. Clicking or
// touching the tag opens the chat window prefilled with a whisper ("/to "
// and the name).
//
// The tag is drawn at half scale; positions below are in its own unscaled
// coordinates: the face at (0, 0), the needle at (8, 8), the figure at
// (16, 8), the name under the face from x 2 (the label at x 242 holds the
// left-aligned line of the full wrap width), a chat text beside the figure
// from x 32 (at x 152, the left-aligned half wrap width). Tags stand at y 34,
// 51, 68 ... in the order the players joined.
//
// The session keeps the list: `connectPlayer` when a player joins,
// `disconnectPlayer` when one leaves, `reset` when hosting or joining starts
// or ends; the HUD calls `reload` when it is rebuilt, and event scripts hide
// or show all tags with "showRemotePlayers" (`showAll`). A name already
// listed is not listed twice, even for another player object.
//
// A chat text fades in over 10 frames, holds 120 and fades out over 10
// (2.8 seconds in all); a newer text makes the older one fade out at once.
// A tag off the HUD hears no texts and keeps none.

#include "mining/ui/ObjectLocator.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class RemotePlayerLocator : public ObjectLocator {
 public:
  RT_CLASS(RemotePlayerLocator)

  static constexpr int32_t LAYER = 2;
  static constexpr int32_t FADE = 10;
  static constexpr int32_t HOLD = 120;
  static constexpr int32_t BOX = static_cast<int32_t>(0x99000000u);
  static constexpr int32_t TEXT_COLOR = 0xFFFFFF;
  // The hit box of a tag in its own coordinates (the face and the start of
  // the figure).
  static constexpr double HIT = 24;

  RemotePlayerLocator(const rt::Ref<Player>& from, const rt::Ref<Player>& to, const rt::String& user, bool fadeIn);
  explicit RemotePlayerLocator(rt::EmptyTag);
  ~RemotePlayerLocator() override;

  // The remote player's name; it identifies the tag in the list.
  rt::String user;
  // The chat text shown now, or null.
  rt::Ref<lerps::LerpSprite> message;
  // The pointer or touch that went down on the tag; -1 when none.
  int32_t touch = -1;

  // A scratch point for hit tests, made on first use.
  static rt::Ref<platform::geom::Point> point;
  // The tags in display order, top first; null until the first player joins.
  static rt::Ref<rt::Array<rt::Ref<RemotePlayerLocator>>> players;
  // Whether the tags are on the HUD.
  static bool showRemotePlayers;

  // Stage entry: listens to the player's "message" and the touch adapter.
  void init(const rt::Ref<rt::Event>& event) override;
  // Stage exit: stops listening and drops the chat text at once.
  void destroy(const rt::Ref<rt::Event>& event) override;

  // A chat text (the event's data) replaces the one shown.
  void onMessage(const rt::Ref<rt::Event>& event);
  // Keeps a fully shown text 120 frames more, then hides it.
  void holdMessage();
  // Drops the text: at once, or fading out over 10 frames.
  void hideMessage(bool immediate = false);
  // Whether a pointer event hits the visible tag.
  bool inBounds(const rt::Ref<rt::Event>& event);
  void mouse_down(const rt::Ref<rt::Event>& event);
  void mouse_up(const rt::Ref<rt::Event>& event);
  // The click: the select sound and the chat window with "/to " + user.
  void action();

  static void boot();
  // Lists a tag for the player (the local player's compass pointing at it);
  // a name already listed is ignored.
  static void connectPlayer(const rt::String& user, const rt::Ref<rt::Object>& player, bool fadeIn);
  // Fades the tag of that name out, and the tags below it move up.
  static void disconnectPlayer(const rt::String& user);
  // Takes every tag away and empties the list; tags are shown again.
  static void reset();
  // Puts the tags back on the HUD (when they are shown).
  static void reload();
  // Shows or hides every tag.
  static void showAll(bool show);

 private:
  rt::Subscription messageSub_;
  rt::Subscription touchDown_;
  rt::Subscription touchUp_;
};

}  // namespace mining::ui
