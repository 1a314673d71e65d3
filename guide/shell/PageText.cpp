/*
 * Builds a record page's rich text and keeps a table of its hot links. appendSection and markLinks
 * add each "=label=code=" link to the LinkTable in the order it is composed. After the text is
 * laid out, resolveLinks walks the layout's hot entries page by page and hands out codes from that
 * same table in the same order, so the table has to come from the same composition as the layout.
 * plainText and plainTextOfRichText supply the words that finding and reading aloud work on.
 */
#include "guide/shell/PageText.h"

#include <cstdio>

#include "framework/graphics/text/RichTextLayout.h"
#include "framework/graphics/text/RichTextReader.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace pagetext {

namespace {

// Null unless the value is a list whose elements are Values; hot lists and runs are read only
// through this check.
const kivList* valueList(const Value& v) {
  const kivList* l = asList(v);
  return l && l->elementKind() == KIV_VALUE_ELEMENTS ? l : nullptr;
}

}  // namespace

std::string stripMarker(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (char c : body) {
    if (c != '|') out += c;
  }
  return out;
}

// body (64 extra bytes): The reserve leaves room for the markup wrapped around labels.
std::string markLinks(std::string_view body, LinkTable& links, const LinkCheck& check) {
  std::string out;
  out.reserve(body.size() + 64);
  std::size_t pos = 0;
  while (true) {
    const std::size_t labelStart = body.find('=', pos);
    // A link needs three more "=" signs; once fewer than three remain, the loop ends and the rest
    // of the body is copied unchanged.
    if (labelStart == std::string_view::npos) break;
    const std::size_t codeStart = body.find('=', labelStart + 1);
    if (codeStart == std::string_view::npos) break;
    const std::size_t codeEnd = body.find('=', codeStart + 1);
    if (codeEnd == std::string_view::npos) break;
    out.append(body.substr(pos, labelStart - pos));
    const std::string_view label = body.substr(labelStart + 1, codeStart - labelStart - 1);
    const std::string_view code = body.substr(codeStart + 1, codeEnd - codeStart - 1);
    if (!label.empty() && (!check || check(code))) {
      out += "{\\b\\ul\\uldb ";
      out.append(label);
      out += "}";
      links.push_back({std::string(label), std::string(code)});
    } else {
      // A link to a record this catalogue does not hold: its words, without the link.
      out.append(label);
    }
    // Scanning resumes after the closing "=", so one link's closing sign never opens the next
    // link.
    pos = codeEnd + 1;
  }
  // An odd piece at the end (a label without its code) stays as written.
  out.append(body.substr(pos));
  return out;
}

std::string sectionHeading(std::string_view heading) { return "{\\b " + std::string(heading) + "}{\\par\\pard }"; }

std::string appendSection(std::string_view text, std::string_view heading, std::string_view body, LinkTable& links,
                          const LinkCheck& check) {
  std::string out(text);
  if (!heading.empty()) out += sectionHeading(heading);
  out += markLinks(stripMarker(body), links, check);
  // Two paragraph ends leave a blank line before the next section.
  out += "{\\par\\pard }{\\par\\pard }";
  return out;
}

void resolveLinks(const Value& layout, const LinkTable& links) {
  const kivTextLayout* text = asTextLayout(layout);
  if (!text) return;
  // Index of the first link not yet handed out. Links are used at most once and strictly in order,
  // and any link passed over to reach a match is never used again.
  std::size_t next = 0;
  for (KIVINT page = 0; page < text->pageCount(); ++page) {
    const kivList* hot = valueList(text->hotList(page));
    if (!hot) continue;
    // Span tracking starts over on each page.
    const kivObject* span = nullptr;
    Value code;
    for (KIVINT i = 0; i < hot->count(); ++i) {
      kivList* entry = asList(hot->elements()[i]);
      // An entry that is malformed or too short to hold a target is left as it is.
      if (!entry || entry->elementKind() != KIV_VALUE_ELEMENTS || entry->count() <= kHotTarget) continue;
      const Value target = entry->get(kHotTarget);
      // Neighbouring entries that share one target object belong to the same span, for example a
      // label broken across lines, and all of them get the code found for its first entry.
      if (target.object() != span || span == nullptr) {
        // A new span: the next composed link whose label begins with the span's words. The
        // layout cuts a label's words at a control word, so an accented label is matched by
        // its start.
        span = target.object();
        code = kivNil;
        const std::string_view words = isString(target) ? stringView(target) : std::string_view();
        for (std::size_t k = next; k < links.size(); ++k) {
          if (!words.empty() && links[k].label.starts_with(words)) {
            code = makeString(links[k].code);
            next = k + 1;
            break;
          }
        }
      }
      // The code is written even when it is nil, so a span with no matching link cannot be
      // followed.
      entry->put(kHotTarget, code);
    }
  }
}

namespace {

class PlainTextSink final : public RichTextSink {
 public:
  explicit PlainTextSink(std::string& out) : out_(out) {}
  void piece(const RichTextPiece& piece) override { out_.append(piece.text); }
  // Each paragraph end and each page break becomes a single blank.
  void paragraph() override { out_ += ' '; }
  void page() override { out_ += ' '; }
  void keep() override {}
  void boundary() override {}

 private:
  std::string& out_;
};

}  // namespace

std::string plainTextOfRichText(std::string_view richText) {
  std::string out;
  PlainTextSink sink(out);
  RichTextReaderOptions options;
  options.plain = true;
  RichTextReader reader(richText, options);
  reader.read(sink);
  return out;
}

std::string plainText(const Value& layout) {
  const kivTextLayout* text = asTextLayout(layout);
  std::string out;
  if (!text) return out;
  // Only the runs of page 0 are read.
  const kivList* runs = valueList(text->runs(0));
  if (!runs) return out;
  KIVINT lineY = 0;
  bool first = true;
  for (KIVINT i = 0; i < runs->count(); ++i) {
    const kivList* run = valueList(runs->elements()[i]);
    if (!run || run->count() < kRunFieldCount) continue;
    const KIVINT y = run->get(kRunY).asInt();
    // A change in a run's y starts a new line, and the blanks at the end of the previous line are
    // trimmed first. Runs "A " and "B " at y=0 followed by "C" at y=14 give "A B\nC".
    if (!first && y != lineY) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '\n';
    }
    first = false;
    lineY = y;
    const Value words = run->get(kRunText);
    if (isString(words)) out.append(stringView(words));
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

}  // namespace pagetext
