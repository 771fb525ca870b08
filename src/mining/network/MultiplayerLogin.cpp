#include "mining/network/MultiplayerLogin.hpp"

#include "mining/ui/ContinueList.hpp"

#include <utility>

#include "gog/GoGAPI.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/System.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

rt::String text(const char* section, const char* key) {
  auto t = orvex::common::Lang::getText(rt::String(section), rt::String(key));
  return t ? t->get().toString() : rt::String(key);
}

rt::Ref<ui::MyFormattedText> pendingLabel;

rt::Ref<rt::Object> frameFor(rt::Ref<ui::MyFormattedText>& label) {
  label = rt::make<ui::MyFormattedText>(MultiplayerLogin::WIDTH - 8);
  label->setText(
      rt::String(text("multiplayer", "login").std() + "\n" + text("services", "multiplayer_unavailable").std()));
  return ui::Prompt::frame(MultiplayerLogin::WIDTH, ui::Prompt::heightOf(label) + 14 + ui::Prompt::buttonHeight());
}

}  // namespace

rt::Ref<rt::Array<rt::String>> MultiplayerLogin::asked;

void MultiplayerLogin::record(const char* what) {
  if (asked) asked->push(rt::String(what));
}

MultiplayerLogin::MultiplayerLogin(const rt::Ref<rt::Object>& container)
    : controls::ClickableWindow(container, frameFor(pendingLabel)), name(getDefaultName()) {
  label = std::move(pendingLabel);
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  clickables->allowLoop = false;
  const double y = ui::Prompt::heightOf(label) + 10;
  buttons = rt::make<rt::Array<rt::Ref<ui::TextButton>>>();
  buttons->push(ui::Prompt::addButton(*this, 4, y, "multiplayer", "join", rt::self(this, &MultiplayerLogin::join)));
  buttons->push(ui::Prompt::addButton(*this, 48, y, "multiplayer", "host", rt::self(this, &MultiplayerLogin::host)));
  buttons->push(
      ui::Prompt::addButton(*this, WIDTH - 44, y, "common", "cancel", rt::self(this, &MultiplayerLogin::close)));
  record("open");
}

rt::String MultiplayerLogin::getDefaultName() {
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    const rt::Dynamic stored = settings->get(rt::Atom("multiplayer"));
    if (!stored.isNull()) return stored.toString();
  }
  if (CloudSaves::username) {
    const rt::Dynamic cloud = CloudSaves::username->get();
    if (!cloud.isNull()) return cloud.toString();
  }
  const rt::String gog = ::gog::GoGAPI::getUsername();
  if (!gog.isNull()) return gog;
  const rt::String host = platform::System::hostName();
  if (!host.isNull()) return host;
  return rt::String("");
}

void MultiplayerLogin::upateName() {
  if (name.isNull() || name.view().empty()) {
    name = getDefaultName();
    return;
  }
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    settings->set(rt::Atom("multiplayer"), rt::Dynamic(name));
    orvexfl::adv::ModInfo::flushSettings();
  }
}

void MultiplayerLogin::join() {
  upateName();
  record("join");
  RT_TRACE(rt::Dynamic(rt::String("Joining a game is not available yet: no multiplayer session")));
}

void MultiplayerLogin::host() {
  upateName();
  record("host");
  rt::Ref<orvexfl::ContainerSprite> box =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  if (!box) return;
  auto list = ui::BaseSaveList::make<ui::ContinueList>(
      rt::Ref<rt::Object>(box), orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("save")),
      rt::Ref<rt::Function>(rt::self(this, &MultiplayerLogin::onHost)));
  saveList = list;
  box->addDisplay(list, 2);
  record("host_list");
}

void MultiplayerLogin::onHost(const rt::Dynamic& player) {
  hostPlayer = player;
  record("onHost");
  RT_TRACE(rt::Dynamic(rt::String("Hosting is not available yet: no multiplayer session")));
}

}  // namespace mining::network

RT_REGISTER(mining::network::MultiplayerLogin, "com.tamsinvoll.mining.network.MultiplayerLogin",
            controls::ClickableWindow)
void mining::network::MultiplayerLogin::__reflect(rt::ClassBuilder<mining::network::MultiplayerLogin>& b) {
  using M = mining::network::MultiplayerLogin;
  b.ctor<rt::Ref<rt::Object>>()
      .field("name", &M::name)
      .field("label", &M::label)
      .field("buttons", &M::buttons)
      .field("saveList", &M::saveList)
      .field("hostPlayer", &M::hostPlayer)
      .method("upateName", &M::upateName)
      .method("join", &M::join)
      .method("host", &M::host)
      .method("onHost", &M::onHost)
      .staticMethod("getDefaultName", &M::getDefaultName)
      .staticField("asked", &M::asked);
}
