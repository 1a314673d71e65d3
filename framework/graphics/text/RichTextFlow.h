// Lays the pieces the rich-text reader finds into a region: words are gathered into runs of one
// font and colour, wrapped at the region's edges (which follow its shape when it is a polygon),
// lines are justified and share a baseline, the text is cut into pages of the region's height,
// and every hot run gets a rectangle and the target of its span.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/text/RichTextReader.h"
#include "framework/object/Region.h"
#include "framework/object/Value.h"

class RichTextFlow final : public RichTextSink {
 public:
  // `source` is the whole text the reader reads (hot targets are cut from it); `defaultFont` a
  // font value, whose height an empty line takes.
  RichTextFlow(std::string_view source, const kivRegion& region, const Value& defaultFont, KIVINT lineSpacing);

  void piece(const RichTextPiece& piece) override;
  void paragraph() override;
  void page() override;
  void keep() override { keep_ = true; }
  void boundary() override { spanOpen_ = false; }
  bool wantsMore() const override { return !full_; }

  // Places what is pending, finishes the last line and page, and gives the text layout value.
  Value finish();

 private:
  struct Run {
    int x = 0;
    int y = 0;
    std::string text;
    KIVINT font = 0;
    KIVINT colour = 0;
    KIVINT background = -1;
    int width = 0;
    int height = 0;
    int baseline = 0;
  };
  // Hot text covers exactly its run, so its rectangle is the run's wherever the run moves.
  struct Hot {
    Value target;
    std::size_t run = 0;  // the run it covers, on the same page
  };
  struct Page {
    std::vector<Run> runs;
    std::vector<Hot> hot;
  };
  struct Font {
    Value name;
    KIVINT size = 0;
    KIVINT style = 0;
    Value value;
    gfx::FontFace* face = nullptr;
  };

  void selectFont(const RichTextState& state);
  int measure(std::string_view text);
  void addPending(std::string_view text, int width, std::size_t source, const RichTextPiece& piece);
  void placePending();
  void placeRun(std::string text, int width, std::size_t source);
  void finishLine();
  void breakLine(bool keepLastRun);
  void newPage(bool keepLastRun);
  void startLine(int top);
  void computeBounds(int top, int bottom);
  int topOfRegion() const;
  int bottomOfRegion() const;
  Value hotTarget(std::size_t source, const std::string& runText);

  std::string_view source_;
  const kivRegion& region_;
  Value defaultFont_;
  gfx::FontFace* defaultFace_ = nullptr;
  KIVINT lineSpacing_;

  std::vector<Font> fonts_;
  std::size_t font_ = 0;
  gfx::FontMetrics metrics_;

  std::vector<Page> pages_;
  Page page_;

  // The line being filled.
  int top_ = 0;
  int left_ = 0;
  int right_ = 0;
  int x_ = 0;
  int lineHeight_ = 0;
  int lineBaseline_ = 0;
  KIVINT lineJustification_ = 0;
  std::size_t lineFirstRun_ = 0;
  int nextTop_ = 0;

  // Words that fit and wait for more of the same run.
  std::string pending_;
  int pendingWidth_ = 0;
  std::size_t pendingSource_ = 0;
  KIVINT pendingColour_ = 0;
  KIVINT pendingBackground_ = -1;
  KIVINT pendingJustification_ = 0;
  bool pendingHot_ = false;

  bool spanOpen_ = false;
  Value spanTarget_;
  bool keep_ = false;
  bool full_ = false;  // the region has no room for a line at all
};
