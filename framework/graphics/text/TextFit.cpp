#include "framework/graphics/text/TextFit.h"

#include "framework/graphics/drawing/DrawingContext.h"

namespace {

constexpr std::string_view kEllipsis = "\x85";  // Windows-1252

}  // namespace

std::string fitTextToWidth(DrawingContext& dc, std::string_view text, int width, const Value& font) {
  const auto widthOf = [&](std::string_view t) { return dc.measureText(t, font).width; };
  if (widthOf(text) <= width) return std::string(text);
  // The longest start that fits with the ellipsis: found by halving, widths grow with length.
  std::size_t low = 0;
  std::size_t high = text.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (widthOf(std::string(text.substr(0, mid)) + std::string(kEllipsis)) <= width) low = mid;
    else high = mid - 1;
  }
  std::string_view kept = text.substr(0, low);
  // Cut at the last word break when it keeps most of the line, so no word is left in pieces.
  const std::size_t space = kept.find_last_of(' ');
  if (space != std::string_view::npos && space * 3 >= kept.size() * 2) kept = kept.substr(0, space);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == ':')) kept.remove_suffix(1);
  return std::string(kept) + std::string(kEllipsis);
}
