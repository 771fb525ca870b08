#include "mining/network/CloudSaves.hpp"
#include "mining/network/cloudsaves/Internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/HttpCloudTransport.hpp"
#include "mining/network/LoginWindow.hpp"
#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Block.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Application.hpp"
#include "runtime/Event.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Md5.hpp"
#include "runtime/io/Zlib.hpp"
namespace mining::network {

using orvexfl::adv::AdvApp;
using namespace cloudsaves;

// ---- the queue ----

rt::Ref<CloudSaves> CloudSaves::get() {
  if (!instance) instance = rt::make<CloudSaves>();
  return instance;
}

rt::String CloudSaves::queuedUrl(int32_t index) const {
  if (index < 0 || index >= queueLength()) return rt::String();
  return queue[static_cast<size_t>(index)].url;
}

void CloudSaves::enqueue(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                         const rt::Ref<rt::io::Bytes>& bytes) {
  // The head that is being sent keeps the data it went out with; only the
  // requests still waiting take newer data.
  for (size_t i = sending ? 1 : 0; i < queue.size(); ++i) {
    if (queue[i].url == url) {
      queue[i].data = data;
      queue[i].bytes = bytes;
      return;
    }
  }
  queue.push_back(_CloudSaves::Request{url, data, bytes, onComplete, 0});
}

void CloudSaves::processQueue() {
  if (queue.size() == 1 && !sending) handleNext();
}

void CloudSaves::handleNext() {
  if (!isLoggedIn()) {
    queue.clear();
    sending = false;
    return;
  }
  if (queue.empty()) return;
  const _CloudSaves::Request& r = queue.front();
  if (isPlayedDownload(r.url)) {
    _handleNext(rt::String());
    return;
  }
  trace(r.url.std());
  const rt::Dynamic name = username->get();
  if (name.isNull()) return;
  sending = true;
  const uint64_t serial = ++sent;
  queue.front().serial = serial;
  rt::WeakRef<CloudSaves> self(rt::Ref<CloudSaves>(this));
  auto reply = handler([self, serial](const rt::String& text) {
    if (auto s = self.lock()) s->replyTo(serial, text);
  });
  const rt::String full(baseAddress().std() + r.url.std() + credentials().std());
  // Only a download's reply carries a slot; uploads and deletions are answered in a word.
  const bool download = r.url.view().substr(0, 18) == "download_save.php?";
  sendBody(full, reply, r.data, r.bytes, true, download ? CloudRequest::TRANSFER_REPLY : CloudRequest::SMALL_REPLY);
}

void CloudSaves::replyTo(uint64_t serial, const rt::String& reply) {
  if (!sending || queue.empty() || queue.front().serial != serial) return;
  _handleNext(reply);
}

void CloudSaves::_handleNext(const rt::String& reply) {
  sending = false;
  if (queue.empty()) return;
  _CloudSaves::Request r = std::move(queue.front());
  queue.pop_front();
  if (r.onComplete) {
    rt::Dynamic value = isPlayedDownload(r.url) ? rt::Dynamic() : rt::Dynamic(reply);
    r.onComplete->call(rt::Args(&value, 1));
  }
  if (!queue.empty()) handleNext();
}

}  // namespace mining::network
