// FavouriteMarks: the star of the record screens, for the user's favourites in the application's
// globals: whether a page is one, and adding it (with its name and the day) or taking it away.
#pragma once

#include <string>
#include <string_view>

class GuideApplication;

class FavouriteMarks {
 public:
  explicit FavouriteMarks(GuideApplication& app) : app_(app) {}

  bool isFavourite(std::string_view key);
  // Adds the page when it is no favourite, else removes it; whether it is one now.
  bool toggle(std::string_view key);

  // The day a favourite is added: the "ThisDayDate" setting when it names a day (demonstrations
  // and scripted runs fix it), else today's local date; "YYYY-MM-DD".
  static std::string today();

 private:
  GuideApplication& app_;
};
