// The reader of the rich-text subset: skips the header (font table, colour table, style sheet,
// information group), then scans the body into pieces of text, each with the character state in
// force, and tells a sink about paragraph and page breaks and the ends of groups and control
// words. The reader knows nothing of fonts or geometry; RichTextFlow lays the pieces out.
//
// Malformed text (unbalanced braces, unknown control words, truncated escapes) is read as far as
// it makes sense and never read past its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

// Style bits of the builder and the layout.
constexpr KIVINT kRichItalic = 1;
constexpr KIVINT kRichBold = 2;
constexpr KIVINT kRichUnderline = 4;
constexpr KIVINT kRichDoubleUnderline = 8;  // marks hot text

struct RichTextState {
  Value fontName;  // nil: the default font
  KIVINT size = 0;   // points
  KIVINT style = 0;  // the bits above
  KIVINT textColour = 0;
  KIVINT backgroundColour = -1;
  KIVINT justification = 0;  // 0 left, 1 centre, 2 right
};

// How a piece ended.
enum class PieceEnd {
  space,        // at a blank, which belongs to the piece: more words may join it
  punctuation,  // after a punctuation mark (outside hot text), which belongs to the piece
  delimiter,    // at a brace, a control word, a line end or a tab, which does not
  end,          // at the end of the text
};

struct RichTextPiece {
  std::string_view text;
  const RichTextState* state = nullptr;
  PieceEnd end = PieceEnd::delimiter;
  std::size_t source = 0;  // where its first character came from in the text
  bool hot = false;        // its style has a bit of the hot mask
  bool spaceFollows = false;  // the character after it in the text is a blank
};

class RichTextSink {
 public:
  virtual ~RichTextSink() = default;
  // Every break gives a piece; at a delimiter its text may be empty.
  virtual void piece(const RichTextPiece& piece) = 0;
  virtual void paragraph() = 0;  // "\par"
  virtual void page() = 0;       // "\page"
  virtual void keep() = 0;       // a "\k" word
  // A brace or a control word other than one that stands for characters: a hot span ends here.
  virtual void boundary() = 0;
  // False once the sink wants nothing more (its region is full for good).
  virtual bool wantsMore() const { return true; }
};

struct RichTextReaderOptions {
  RichTextState defaults;
  KIVINT hotMask = kRichDoubleUnderline;
  KIVINT hotColour = 0;
  bool plain = false;  // take the whole text as body, without looking for a header
};

class RichTextReader {
 public:
  RichTextReader(std::string_view text, const RichTextReaderOptions& options);

  // Reads the header (unless plain) and then the body into the sink.
  void read(RichTextSink& sink);

  // After read: where the body began, and the font table (empty unless one was read).
  std::size_t bodyStart() const { return bodyStart_; }
  const std::vector<Value>& fontTable() const { return fontTable_; }
  bool hasFontTable() const { return hasFontTable_; }

  // The display character of a character code of the text's own (Macintosh-style) set.
  static unsigned char convertCharacter(unsigned char code);

 private:
  struct Body;

  void readHeader();
  bool readFontTable(std::size_t& pos);
  std::size_t skipGroup(std::size_t open) const;

  std::string_view text_;
  RichTextReaderOptions options_;
  std::size_t bodyStart_ = 0;
  std::vector<Value> fontTable_;
  bool hasFontTable_ = false;
};
