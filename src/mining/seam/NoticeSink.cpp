/*
 * Relays each call to the one installed sink, if any.
 */
#include "mining/seam/NoticeSink.hpp"

namespace mining::seam {

// The old sink is not deleted; a sink must be replaced here before it is destroyed, or `current_`
// dangles.
void NoticeSink::install(NoticeSink* sink) noexcept { current_ = sink; }

void NoticeSink::notify(const rt::Ref<orvexfl::ui::Tooltip>& notice) {
  if (current_) current_->show(notice);
}

void NoticeSink::notifyFormatted(const rt::String& text, int32_t color, int32_t bg) {
  if (current_) current_->showFormatted(text, color, bg);
}

int32_t NoticeSink::notificationOptions() { return current_ ? current_->options() : 0; }

}  // namespace mining::seam
