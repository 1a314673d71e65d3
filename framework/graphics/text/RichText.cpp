/*
 * Builds and lays out rich text. The builder is a table whose "rtfData" string grows with each
 * appendText, styleOn and styleOff, while "nStyle" holds the style bits in force, so that only
 * changes are written. layoutRichText checks its arguments and takes the default name, size, style
 * and colours from the font and the request. It then has RichTextReader read the bytes into a
 * RichTextFlow, whose finish() gives the layout value. layoutText runs the same path with a
 * builder's text.
 */
#include "framework/graphics/text/RichText.h"

#include <cstdio>
#include <string>

#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichTextFlow.h"
#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/Notice.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

constexpr const char* kData = "rtfData";
constexpr const char* kStyle = "nStyle";

void showNotice(std::string_view message) { notice(message); }

// Any table is accepted; anything else reports a type error for argument 1 and gives null, and the
// callers then do nothing.
kivTableObject* builderTable(const Value& builder, const char* signature) {
  kivTableObject* table = asTable(builder);
  if (!table) kivTypeError(signature, 1);
  return table;
}

// The whole text is copied and stored again, so each append costs the length of the text so far.
void appendRaw(kivTableObject* table, std::string_view text) {
  std::string data(stringView(table->get(kData)));
  data.append(text);
  table->put(kData, makeString(data));
}

// The control words of the style bits, in the order the builder writes them.
std::string styleWords(KIVINT bits) {
  // Words follow a fixed order, whatever order the bits were set in: italic and bold together give
  // "\i\b".
  std::string words;
  if (bits & kRichItalic) words += "\\i";
  if (bits & kRichBold) words += "\\b";
  if (bits & kRichUnderline) words += "\\ul";
  if (bits & kRichDoubleUnderline) words += "\\uldb";
  return words;
}

}  // namespace

Value newRichText() {
  Value builder = makeTable();
  kivTableObject* table = asTable(builder);
  table->put(kData, emptyString());
  table->put(kStyle, makeInt(0));
  table->put("__type__", makeString("RichText"));
  return builder;
}

void appendText(const Value& builder, std::string_view text) {
  if (kivTableObject* table = builderTable(builder, "appendText(richText,string)")) appendRaw(table, text);
}

// Nil is ignored without an error; any other value that is not a string reports argument 2.
void appendText(const Value& builder, const Value& text) {
  if (!isString(text)) {
    if (!text.isNil()) kivTypeError("appendText(richText,string)", 2);
    return;
  }
  appendText(builder, stringView(text));
}

void styleOn(const Value& builder, KIVINT bits) {
  kivTableObject* table = builderTable(builder, "styleOn(richText,KIVINT)");
  if (!table) return;
  // Zero clears both the recorded style and the text's style.
  if (bits == 0) {
    table->put(kStyle, makeInt(0));
    appendRaw(table, "\\plain ");
    return;
  }
  // Only bits that are not already on get control words: with italic on, turning on italic and
  // bold writes "\b " and records both.
  const KIVINT old = table->getInt(makeString(kStyle));
  table->put(kStyle, makeInt(old | bits));
  appendRaw(table, styleWords(bits & ~old) + " ");
}

void styleOff(const Value& builder, KIVINT bits) {
  kivTableObject* table = builderTable(builder, "styleOff(richText,KIVINT)");
  if (!table) return;
  // Styles are not switched off one by one: \plain clears them all and the remaining ones are
  // written again, so with italic and bold on, turning bold off writes "\plain\i ".
  const KIVINT remaining = table->getInt(makeString(kStyle)) & ~bits;
  table->put(kStyle, makeInt(remaining));
  appendRaw(table, "\\plain" + styleWords(remaining) + " ");
}

Value layoutRichText(const Value& text, const RichTextLayoutRequest& request) {
  static constexpr const char* kSignature =
      "layoutRichText(strOrBuf,rgn,font,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT)";
  // The view points into the string's or buffer's own storage, so the value must outlive the
  // layout below.
  std::string_view bytes;
  if (isString(text)) {
    bytes = stringView(text);
  } else if (text.type() == KIV_BUFFER_TYPE) {
    const auto* buffer = text.as<kivBufferObject>();
    bytes = {reinterpret_cast<const char*>(buffer->bytes()), std::size_t(buffer->length())};
  } else {
    kivTypeError(kSignature, 1);
    return kivNil;
  }
  const kivRegion* region = asRegion(request.region);
  if (!region) {
    kivTypeError(kSignature, 2);
    return kivNil;
  }
  if (!asFont(request.font)) {
    kivTypeError(kSignature, 3);
    return kivNil;
  }
  // The default font has no name, so a layout with it gives this notice but still goes on.
  if (fontName(request.font).isNil()) showNotice("Warning: font problem");

  RichTextReaderOptions options;
  options.defaults.fontName = fontName(request.font);
  options.defaults.size = fontSize(request.font);
  options.defaults.style = fontStyle(request.font);
  options.defaults.textColour = request.textColour;
  options.defaults.backgroundColour = request.backgroundColour;
  options.defaults.justification = request.justification;
  options.hotMask = request.hotMask;
  options.hotColour = request.hotColour;
  options.plain = request.plain;

  // The text is read from the value that holds it, which lives until the layout is done.
  RichTextFlow flow(bytes, *region, request.font, request.lineSpacing);
  RichTextReader reader(bytes, options);
  reader.read(flow);
  return flow.finish();
}

Value layoutText(const Value& builder, const Value& region, const Value& font, KIVINT lineSpacing,
                 KIVINT justification, KIVINT textColour, KIVINT backgroundColour, KIVINT hotColour) {
  kivTableObject* table =
      builderTable(builder, "layoutText(richText,rgn,font,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT)");
  if (!table) return kivNil;
  RichTextLayoutRequest request;
  request.region = region;
  request.font = font;
  request.lineSpacing = lineSpacing;
  request.justification = justification;
  request.textColour = textColour;
  request.backgroundColour = backgroundColour;
  // The hot mask is fixed to double underline, and plain stays false, so a header is looked for.
  request.hotMask = kRichDoubleUnderline;
  request.hotColour = hotColour;
  Value data = table->get(kData);
  // Text that is not a string lays out as empty text.
  return layoutRichText(isString(data) ? data : emptyString(), request);
}


