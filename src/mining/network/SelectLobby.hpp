#pragma once
// The list of GOG Galaxy lobbies a search of the host-or-join dialog found:
// a scroll window of 180-pixel rows, one text line high, floor(100 / row
// height) visible, headed "join" (of "multiplayer"). The first row is
// "other" (null: typing an address instead), then one row per lobby in the
// order found; the list is made once and not refreshed while open.
//
// Choosing a lobby closes the window and then joins that lobby under
// `username`, the name the dialog's search was started with; choosing
// "other" closes it and then runs `selectOther`. Closing the window any
// other way runs nothing. A second choice while it closes does nothing.

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "gog/Lobby.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class SelectLobby : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(SelectLobby)

  static constexpr double VISIBLE_HEIGHT = 100;
  static constexpr int32_t LABEL_WIDTH = 100;

  SelectLobby(const rt::Ref<rt::Object>& container, const rt::String& username,
              const rt::Ref<rt::Array<rt::Ref<::gog::Lobby>>>& lobbies, const rt::Ref<rt::Function>& selectOther);

  rt::String username;
  rt::Ref<rt::Function> selectOther;

  // The row height: the default font's rounded line height.
  static double rowHeight();

  void onSelect(const rt::Dynamic& lobby) override;
  void onHover(const rt::Dynamic& lobby) override;
  bool isEnabled(const rt::Dynamic& lobby) override;

 private:
  bool chosen_ = false;
};

}  // namespace mining::network
