#pragma once
// A notice sink for tests without a HUD: installed for its lifetime, it keeps
// the text and colours of every formatted notice and drops built ones.

#include <string>
#include <utility>
#include <vector>

#include "mining/seam/NoticeSink.hpp"

namespace nettest {

class RecordingNotices : public mining::seam::NoticeSink {
 public:
  RecordingNotices() : saved_(installed()) { install(this); }
  ~RecordingNotices() override { install(saved_); }
  RecordingNotices(const RecordingNotices&) = delete;
  RecordingNotices& operator=(const RecordingNotices&) = delete;

  void show(const rt::Ref<orvexfl::ui::Tooltip>&) override {}
  void showFormatted(const rt::String& text, int32_t color, int32_t bg) override {
    texts.push_back(text.std());
    colors.push_back({color, bg});
  }
  int32_t options() const override { return 0; }

  std::vector<std::string> texts;
  std::vector<std::pair<int32_t, int32_t>> colors;

 private:
  mining::seam::NoticeSink* saved_;
};

}  // namespace nettest
