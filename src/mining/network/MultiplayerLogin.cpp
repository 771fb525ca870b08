#include "mining/network/MultiplayerLogin.hpp"

#include "mining/ui/ContinueList.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "gog/GoGAPI.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/System.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

namespace {

const rt::Atom kNameSetting("multiplayer");
const rt::Atom kAddressSetting("mp_host");

// The field rows' label keys and their prompts' keys (section "multiplayer").
constexpr const char* kFieldKeys[] = {"name", "address", "port"};
constexpr const char* kPromptKeys[] = {"enter_name", "enter_ip", "enter_port"};
constexpr int32_t kFieldCount = 3;

rt::String text(const char* section, const char* key) {
  auto t = orvex::common::Lang::getText(rt::String(section), rt::String(key));
  return t ? t->get().toString() : rt::String(key);
}

void trace(const std::string& line) { RT_TRACE(rt::Dynamic(rt::String(line))); }

rt::Ref<ui::MyFormattedText> pendingLabel;

double rowStep() { return ui::Prompt::buttonHeight() + 4; }

rt::Ref<rt::Object> frameFor(rt::Ref<ui::MyFormattedText>& label) {
  label = rt::make<ui::MyFormattedText>(MultiplayerLogin::WIDTH - 8);
  label->setText(text("multiplayer", "login"));
  const double rows = kFieldCount * rowStep() + 4 + ui::Prompt::buttonHeight();
  return ui::Prompt::frame(MultiplayerLogin::WIDTH, ui::Prompt::heightOf(label) + 8 + rows + 6);
}

rt::String storedAddress() {
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    const rt::Dynamic stored = settings->get(kAddressSetting);
    if (stored.isString()) return stored.toString();
  }
  return rt::String("");
}

}  // namespace

rt::Ref<rt::Array<rt::String>> MultiplayerLogin::asked;

void MultiplayerLogin::record(const char* what) {
  if (asked) asked->push(rt::String(what));
}

MultiplayerLogin::MultiplayerLogin(const rt::Ref<rt::Object>& container)
    : controls::ClickableWindow(container, frameFor(pendingLabel)),
      name(getDefaultName()),
      address(storedAddress()),
      port(Server::PORT) {
  label = std::move(pendingLabel);
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  clickables->allowLoop = false;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  double y = ui::Prompt::heightOf(label) + 8;
  fields = rt::make<rt::Array<rt::Ref<ui::TextButton>>>();
  for (int32_t i = 0; i < kFieldCount; ++i) {
    rt::WeakRef<rt::Object> weak(rt::Ref<rt::Object>(this));
    auto edit = rt::fn([weak, i]() {
      if (auto w = rt::as<MultiplayerLogin>(weak.lock())) w->editField(i);
    });
    auto row = rt::make<ui::TextButton>(4, y, rt::make<orvex::common::mutables::Mutable>(), edit, WIDTH - 8);
    addChild(row);
    clickables->clickables->addClickable(row, self, 1);
    fields->push(row);
    y += rowStep();
  }
  relabel();
  y += 4;
  buttons = rt::make<rt::Array<rt::Ref<ui::TextButton>>>();
  buttons->push(ui::Prompt::addButton(*this, 4, y, "multiplayer", "join", rt::self(this, &MultiplayerLogin::join)));
  buttons->push(ui::Prompt::addButton(*this, 48, y, "multiplayer", "host", rt::self(this, &MultiplayerLogin::host)));
  buttons->push(
      ui::Prompt::addButton(*this, WIDTH - 44, y, "common", "cancel", rt::self(this, &MultiplayerLogin::close)));
  record("open");
}

void MultiplayerLogin::relabel() {
  if (!fields) return;
  const rt::String values[] = {name, address, rt::String(std::to_string(port))};
  for (int32_t i = 0; i < kFieldCount && i < fields->length(); ++i) {
    const std::string shown = values[i].isNull() ? std::string() : values[i].std();
    auto m = rt::make<orvex::common::mutables::Mutable>();
    m->set(rt::Dynamic(rt::String(text("multiplayer", kFieldKeys[i]).std() + ": " + shown)));
    fields->get(i)->setText(m);
  }
}

rt::String MultiplayerLogin::getDefaultName() {
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    const rt::Dynamic stored = settings->get(kNameSetting);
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
    relabel();
    return;
  }
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    settings->set(kNameSetting, rt::Dynamic(name));
    orvexfl::adv::ModInfo::flushSettings();
  }
}

int32_t MultiplayerLogin::parsePort(const rt::String& typed) {
  // Whole decimal digits only: "127.0.0.1" typed into the port field is no
  // port 127.
  if (typed.isNull()) return -1;
  std::string_view v = typed.view();
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.empty() || v.size() > 5) return -1;
  int32_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxPort ? n : -1;
}

void MultiplayerLogin::editField(int32_t field) {
  if (field < 0 || field >= kFieldCount) return;
  rt::Ref<orvexfl::ContainerSprite> box =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  if (!box) return;
  const rt::String values[] = {name, address, rt::String(std::to_string(port))};
  rt::WeakRef<rt::Object> weak(rt::Ref<rt::Object>(this));
  auto answer = rt::fn([weak, field](const rt::String& typed) {
    if (auto w = rt::as<MultiplayerLogin>(weak.lock())) w->setField(field, typed);
  });
  auto input = rt::make<ui::TextInput>(rt::Ref<rt::Object>(box),
                                       orvex::common::Lang::getText(rt::String("multiplayer"), rt::String(kPromptKeys[field])),
                                       answer, values[field].isNull() ? rt::String("") : values[field]);
  prompt = input;
  box->addDisplay(input, 2);
}

void MultiplayerLogin::setField(int32_t field, const rt::String& typed) {
  prompt = nullptr;
  const rt::String value = typed.isNull() ? rt::String("") : typed;
  if (field == 0) {
    name = value;
  } else if (field == 1) {
    address = value;
  } else if (field == 2) {
    const int32_t p = parsePort(value);
    if (p < 0)
      trace("Multiplayer: not a port: \"" + value.std() + "\" (1 to " + std::to_string(kMaxPort) + "); kept " +
            std::to_string(port));
    else
      port = p;
  }
  relabel();
}

void MultiplayerLogin::join() {
  upateName();
  record("join");
  if (address.isNull() || address.view().empty()) {
    editField(1);
    return;
  }
  if (rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord()) {
    settings->set(kAddressSetting, rt::Dynamic(address));
    orvexfl::adv::ModInfo::flushSettings();
  }
  joinAddress(name, address, port);
}

void MultiplayerLogin::joinAddress(const rt::String& name, const rt::String& address, int32_t port) {
  record("join_address");
  trace("Multiplayer: joining " + address.std() + " port " + std::to_string(port) + " as " + name.std());
  rt::make<Client>(name, address, port);
}

bool MultiplayerLogin::startHosting(const rt::String& name, int32_t port, const rt::Dynamic& player) {
  rt::Ref<Player> local = player.as<Player>();
  if (!local) {
    trace("Multiplayer: hosting needs a loaded game");
    record("host_failed");
    return false;
  }
  auto server = rt::make<Server>(name, port);
  if (!server->start(local, false)) {
    trace("Multiplayer: hosting on port " + std::to_string(port) + " could not start");
    record("host_failed");
    return false;
  }
  trace("Multiplayer: hosting on port " + std::to_string(port) + " as " + name.std());
  record("hosting");
  return true;
}

void MultiplayerLogin::host() {
  upateName();
  record("host");
  rt::Ref<orvexfl::ContainerSprite> box =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  if (!box) return;
  // Loading the chosen game may clear the windows, this one among them: the
  // session starts from what is chosen now.
  const rt::String who = name;
  const int32_t on = port;
  auto loaded = rt::fn([who, on](const rt::Dynamic& player) {
    record("onHost");
    startHosting(who, on, player);
  });
  auto list = ui::BaseSaveList::make<ui::ContinueList>(
      rt::Ref<rt::Object>(box), orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("save")), loaded);
  saveList = list;
  box->addDisplay(list, 2);
  record("host_list");
}

void MultiplayerLogin::onHost(const rt::Dynamic& player) {
  hostPlayer = player;
  record("onHost");
  startHosting(name, port, player);
}

}  // namespace mining::network

RT_REGISTER(mining::network::MultiplayerLogin, "com.tamsinvoll.mining.network.MultiplayerLogin",
            controls::ClickableWindow)
void mining::network::MultiplayerLogin::__reflect(rt::ClassBuilder<mining::network::MultiplayerLogin>& b) {
  using M = mining::network::MultiplayerLogin;
  b.ctor<rt::Ref<rt::Object>>()
      .field("name", &M::name)
      .field("address", &M::address)
      .field("port", &M::port)
      .field("label", &M::label)
      .field("fields", &M::fields)
      .field("buttons", &M::buttons)
      .field("saveList", &M::saveList)
      .field("prompt", &M::prompt)
      .field("hostPlayer", &M::hostPlayer)
      .method("upateName", &M::upateName)
      .method("join", &M::join)
      .method("host", &M::host)
      .method("onHost", &M::onHost)
      .method("editField", &M::editField)
      .method("setField", &M::setField)
      .staticMethod("getDefaultName", &M::getDefaultName)
      .staticMethod("joinAddress", &M::joinAddress)
      .staticMethod("startHosting", &M::startHosting)
      .staticMethod("parsePort", &M::parsePort)
      .staticField("asked", &M::asked);
}
