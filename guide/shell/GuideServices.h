// What the guide's start-up owner (guide/app) hands the shell: the registration of every class,
// and the few things the shell starts that live in the libraries above it (a movie, the category
// screen chosen from the genre menu, the on-line store). The shell names none of those libraries,
// so they can build on it without a cycle. A member left empty does nothing, as in tests that run
// the shell alone.
#pragma once

#include <functional>
#include <string_view>

#include "framework/object/Value.h"

class GuideApplication;

struct GuideServices {
  // Registers every class of the guide with the class registry; the application is installed.
  std::function<void()> registerClasses;
  // Plays a clip the way the screens play one, going on to `nextForm` (a form name or nil) with
  // `data` when it ends.
  std::function<void(std::string_view clip, const Value& nextForm, const Value& data)> playMovie;
  // Opens the on-line store's page for a command ("OnLine", "Upgrade"), or says the store is
  // not open.
  std::function<void(std::string_view command)> goOnline;
  // Opens the command's page when the disc names a web address for it; nothing otherwise.
  std::function<void(std::string_view command)> openOnlinePage;
  // Removes the files the hand-off to the browser left, at exit.
  std::function<void(GuideApplication& app)> removeWebFiles;
  // Whether the page of a record key ("A217" an album, "P39" an artist, "C4" a genre) is one of
  // the user's favourites; and the star of a record screen, which adds the page or takes it
  // away and says whether it is one now.
  std::function<bool(GuideApplication& app, std::string_view key)> isFavourite;
  std::function<bool(GuideApplication& app, std::string_view key)> toggleFavourite;
};
