/*
 * Routes each notice to the show function of the installed channel; with no channel, or a channel
 * made with an empty function, it becomes one flushed line on standard error.
 */
#include "framework/object/Notice.h"

#include <cstdio>

NoticeChannel::NoticeChannel(Show show) : show_(std::move(show)) {}

void NoticeChannel::show(std::string_view message) const {
  if (show_) show_(message);
  else noticeOnStandardError(message);
}

void notice(std::string_view message) {
  if (const NoticeChannel* channel = currentLayers().notices) channel->show(message);
  else noticeOnStandardError(message);
}

void noticeOnStandardError(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}
