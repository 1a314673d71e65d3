// Rich text as the application composes it: the RichText builder (a table holding the text so
// far and the style in force) and the layout of a rich text into a region, which gives a text
// layout value of runs, pages and hot rectangles (RichTextLayout.h) that RichTextDrawing.h draws.
//
// The accepted subset of the Rich Text Format and the layout rules are in RichTextReader.h and
// RichTextFlow.h. Errors go through kivError and give a neutral result.
#pragma once

#include <functional>
#include <string_view>

#include "framework/graphics/text/RichTextReader.h"
#include "framework/object/Value.h"

// A new builder: {"rtfData": "", "nStyle": 0, "__type__": "RichText"}.
Value newRichText();
// Adds raw rich text (control words and braces included) to the builder's text.
void appendText(const Value& builder, const Value& text);
void appendText(const Value& builder, std::string_view text);
// Turns style bits on (0: everything off, "\plain") or off, writing the control words that
// change the style from the one in force.
void styleOn(const Value& builder, KIVINT bits);
void styleOff(const Value& builder, KIVINT bits);

struct RichTextLayoutRequest {
  Value region;              // a rectangle or polygon region
  Value font;                // the default font
  KIVINT lineSpacing = 0;    // extra pixels between lines
  KIVINT justification = 0;  // 0 left, 1 centre, 2 right
  KIVINT textColour = 1;
  KIVINT backgroundColour = -1;  // -1: transparent
  KIVINT hotMask = kRichDoubleUnderline;
  KIVINT hotColour = 1;
  bool plain = false;  // the whole text is body: no header is looked for
};

// The general entry: lays out `text` (a string or a buffer). Nil after a reported error.
Value layoutRichText(const Value& text, const RichTextLayoutRequest& request);
// Lays out the builder's text with the hot mask 8 and header parsing on.
Value layoutText(const Value& builder, const Value& region, const Value& font, KIVINT lineSpacing,
                 KIVINT justification, KIVINT textColour, KIVINT backgroundColour, KIVINT hotColour);

// A layout whose default font has no name says "Warning: font problem" through notice().
