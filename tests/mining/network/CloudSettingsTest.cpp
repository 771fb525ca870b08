// Settings that come down from the cloud-save service in a running game:
// the store takes them, they are applied and written, and they count as in
// step (no upload of them follows).
#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/network/CloudSaves.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/io/Md5.hpp"

namespace {

using mining::network::CloudSaves;
using orvexfl::adv::AdvApp;

class CloudSettingsTest : public minetest::MainFixture {};

TEST_F(CloudSettingsTest, DownloadedSettingsAreAppliedAndInStep) {
  start();
  CloudSaves::init();
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("text_speed"), rt::Dynamic(7.0));
  const rt::String text = rt::Serializer::serialize(rt::Dynamic(record));
  CloudSaves::getSave(-1, rt::io::Md5::hex(text), text);
  EXPECT_EQ(AdvApp::settings->data->get(rt::Atom("text_speed")).toFloat(), 7.0);
  EXPECT_EQ(CloudSaves::startSettings, text);
  EXPECT_FALSE(CloudSaves::settingsCheck()) << "in step: not stamped nor sent again";
  platform::SharedObject::closeAll();  // read back from disk
  auto again = platform::SharedObject::getLocal(rt::String("settings"), AdvApp::storeFolder(rt::String("Cragmere")));
  EXPECT_EQ(again->data->get(rt::Atom("text_speed")).toFloat(), 7.0);
}

}  // namespace
