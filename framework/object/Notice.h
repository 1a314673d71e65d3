// The one channel for notices: warnings and messages the user should see that do not stop the
// program (a picture not on the disc, a print job that could not start, a damaged file of
// globals). The framework's layers install where they go: the headless run prints each on
// standard error, the window shows it in a message box. With no channel installed (the kit's
// tools, unit tests) a notice is a line on standard error, so that it is never lost.
#pragma once

#include <functional>
#include <string_view>

#include "framework/object/CurrentLayers.h"

class NoticeChannel {
 public:
  using Show = std::function<void(std::string_view message)>;
  explicit NoticeChannel(Show show);
  NoticeChannel(const NoticeChannel&) = delete;
  NoticeChannel& operator=(const NoticeChannel&) = delete;

  void show(std::string_view message) const;

 private:
  Show show_;
  LayerSlot<NoticeChannel> slot_{&CurrentLayers::notices, this};
};

void notice(std::string_view message);
// A line on standard error: the headless channel and the fallback.
void noticeOnStandardError(std::string_view message);
