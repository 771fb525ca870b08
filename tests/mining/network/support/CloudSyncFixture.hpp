#pragma once
// A game with its stores open in a folder of its own, the cloud-save texts
// loaded and the cloud-save service started over a scripted transport (or,
// with `useService`, over HTTP against the local service), for the tests of
// the slot synchronisation. Helpers store readable saves in slots, sign in
// with a slot list and record the per-slot events.

#include <memory>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "mining/support/SaveTest.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/File.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Md5.hpp"
#include "mining/support/CoreTexts.hpp"

namespace cloudtest {

using mining::Main;
using mining::network::CloudSaves;
using orvexfl::adv::AdvApp;

class CloudSyncFixture : public mining::test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    rt::MainThread::drain();
    if (!AdvApp::_saves || !AdvApp::settings) AdvApp::openStores(rt::String(Main::PRODUCT));
    playertest::loadCoreTexts("cloud_login.xml");
    transport = rt::make<mining::network::ScriptedCloudTransport>();
    CloudSaves::useTransport(transport);
    CloudSaves::init();
    for (int32_t i = 0; i < CloudSaves::slots->length(); ++i)
      for (const char* type : {"start_sync", "end_sync"}) {
        auto seen = events;
        CloudSaves::slots->get(i)->addEventListener(rt::String(type), rt::nativeFunction([seen, i, type](rt::Args a) {
          std::string e = std::string(type) + " " + std::to_string(i);
          if (auto o = rt::as<orvexfl::events::ObjectEvent>(rt::arg(a, 0).as<rt::Event>())) {
            const rt::Dynamic v = o->data;
            e += v.isNull() ? " null" : (v.toString().view().size() > 8 ? " data" : " " + v.toString().std());
          }
          seen->push_back(e);
          return rt::Dynamic();
        }));
      }
  }
  void TearDown() override {
    rt::MainThread::drain();
    CloudSaves::clock = nullptr;
    CloudSaves::EXIT_DEADLINE = 15;
    SaveTest::TearDown();
  }

  static rt::String key(int32_t slot) { return rt::String("slot" + std::to_string(slot)); }
  // A readable save whose header time is `time`.
  static rt::Ref<rt::io::Bytes> saveBytes(int32_t time) {
    mining::test::SaveShape s;
    s.realPlayers = true;
    s.areas = {{"cave", "Cave"}};
    s.playTime = time;
    return mining::test::SaveWriter::write(s);
  }
  // Stores a save in the slot as the game does (stamped and flagged).
  static void save(int32_t slot, int32_t time = 100) { ASSERT_TRUE(Main::setSlot(key(slot), saveBytes(time))); }
  static std::string digestOf(int32_t slot) { return rt::io::Md5::hex(CloudSaves::localData(slot)).std(); }
  // Signs in as "ann" with this slot list (lines "slot:md5:time"); `then`
  // answers the requests the sign-in sends (the scripted answers are taken
  // as each request is sent).
  void signIn(const std::string& list, const std::vector<std::string>& then = {}) {
    transport->reply(rt::String("1\n" + list));
    for (const std::string& r : then) transport->reply(rt::String(r));
    CloudSaves::modalLogin(rt::String("ann"), rt::String("secret"), false);
    rt::MainThread::drain();
    ASSERT_TRUE(CloudSaves::isLoggedIn());
  }
  void settle() {
    for (int i = 0; i < 20; ++i) rt::MainThread::drain();
  }
  // The paths sent after the base address, credentials left out.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < transport->requests->length(); ++i) {
      std::string u = transport->urlAt(i).std();
      u = u.substr(u.rfind('/') + 1);
      const size_t cred = u.find("&user=");
      out.push_back(cred == std::string::npos ? u : u.substr(0, cred));
    }
    return out;
  }
  static std::vector<int32_t> flagged() {
    std::vector<int32_t> keys = CloudSaves::sync->keys();
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  rt::Ref<mining::network::ScriptedCloudTransport> transport;
  std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
};

}  // namespace cloudtest
