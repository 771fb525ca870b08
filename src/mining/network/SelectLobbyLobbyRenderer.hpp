#pragma once
// The row maker of the lobby list: one LobbyButton per row, 180 pixels wide
// and one text line high, whatever the row. The handler (the list window,
// whose list holds this renderer) is kept weakly.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network::_SelectLobby {

class LobbyRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(LobbyRenderer)

  static constexpr double WIDTH = 180;

  explicit LobbyRenderer(const rt::Ref<rt::Object>& handler);
  explicit LobbyRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& lobby, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& lobby) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& lobby) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::network::_SelectLobby
