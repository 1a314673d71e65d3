#include "framework/graphics/text/RichTextReader.h"

#include <algorithm>
#include <array>

#include "framework/object/Error.h"
#include "framework/object/String.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The body's "\fN" names entries with one or two digits, so larger numbers in a font table can
// never be used: they are read and not kept, and a damaged table cannot ask for a huge one.
constexpr long kFontTableLimit = 100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// What ends an unknown control word.
bool endsWord(char c) { return isBlank(c) || c == '{' || c == '}' || c == '\\'; }
bool isPunctuation(char c) {
  switch (c) {
    case '!': case ',': case '-': case '.': case '/': case ':': case ';': case '?': return true;
    default: return false;
  }
}
// Closing marks that stay with the punctuation before them.
bool closesQuote(char c) { return c == '"' || c == ')' || static_cast<unsigned char>(c) == 148; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool startsWith(std::string_view word, std::string_view prefix) {
  return word.substr(0, prefix.size()) == prefix;
}

// The decimal value of up to `maxDigits` digits at the start of `digits`; -1 when there are none.
long leadingNumber(std::string_view digits, std::size_t maxDigits) {
  long n = -1;
  for (std::size_t i = 0; i < digits.size() && i < maxDigits && isDigit(digits[i]); ++i)
    n = (n < 0 ? 0 : n * 10) + (digits[i] - '0');
  return n;
}

}  // namespace

unsigned char RichTextReader::convertCharacter(unsigned char code) {
  static constexpr std::array<std::pair<unsigned char, unsigned char>, 33> kTable{{
      {130, 199}, {131, 201}, {135, 225}, {136, 224}, {137, 226}, {138, 228}, {139, 227},
      {141, 231}, {142, 233}, {143, 232}, {144, 234}, {153, 244}, {154, 246}, {157, 249},
      {158, 251}, {159, 252}, {163, 163}, {171, 115}, {180, 215}, {202, 32},  {203, 192},
      {208, 150}, {209, 151}, {210, 147}, {211, 148}, {212, 145}, {213, 39},  {218, 50},
      {229, 194}, {230, 202}, {231, 193}, {235, 206}, {242, 218},
  }};
  for (const auto& [from, to] : kTable)
    if (from == code) return to;
  return code;
}

RichTextReader::RichTextReader(std::string_view text, const RichTextReaderOptions& options)
    : text_(text), options_(options) {}

// --- header -------------------------------------------------------------------------------

std::size_t RichTextReader::skipGroup(std::size_t open) const {
  long depth = 0;
  for (std::size_t i = open; i < text_.size(); ++i) {
    if (text_[i] == '{') ++depth;
    else if (text_[i] == '}' && --depth == 0) return i + 1;
  }
  return text_.size();
}

bool RichTextReader::readFontTable(std::size_t& pos) {
  const std::size_t n = text_.size();
  const auto bogus = [] {
    kivError("Bogus font table");
    return false;
  };
  for (;;) {
    // Writers put line ends between the entries.
    while (pos < n && isBlank(text_[pos])) ++pos;
    if (pos >= n) return true;
    if (text_[pos] == '}') {
      ++pos;
      return true;
    }
    if (text_[pos] != '{' || pos + 2 >= n || text_[pos + 1] != '\\' || text_[pos + 2] != 'f') return bogus();
    pos += 3;
    if (pos >= n || !isDigit(text_[pos])) return bogus();
    long number = 0;
    for (; pos < n && isDigit(text_[pos]); ++pos) number = std::min(number * 10 + (text_[pos] - '0'), 1000000L);

    const std::size_t entryEnd = text_.find('}', pos);
    const std::size_t fprq = text_.find("\\fprq", pos);
    if (fprq == npos || (entryEnd != npos && fprq > entryEnd)) {
      // An entry without a pitch gives no name.
      pos = entryEnd == npos ? n : entryEnd + 1;
      continue;
    }
    // The name follows "\fprq", its digit and a blank.
    const std::size_t nameStart = std::min(fprq + 7, n);
    const std::size_t semicolon = text_.find(';', nameStart);
    if (semicolon == npos) return bogus();
    if (number < kFontTableLimit) {
      if (fontTable_.size() <= std::size_t(number)) fontTable_.resize(std::size_t(number) + 1);
      fontTable_[std::size_t(number)] = makeString(text_.substr(nameStart, semicolon - nameStart));
    }
    pos = std::min(semicolon + 2, n);  // past ";}"
  }
}

void RichTextReader::readHeader() {
  std::size_t pos = 0;
  if (std::size_t table = text_.find("{\\fonttbl"); table != npos) {
    hasFontTable_ = true;
    pos = table + 9;
    readFontTable(pos);
  }
  if (std::size_t colours = text_.find("{\\colortbl", pos); colours != npos) {
    // Colours are not read.
    const std::size_t close = text_.find('}', colours);
    pos = close == npos ? text_.size() : close + 1;
  }
  if (std::size_t sheet = text_.find("{\\stylesheet", pos); sheet != npos) pos = skipGroup(sheet);
  if (std::size_t info = text_.find("{\\info", pos); info != npos) pos = skipGroup(info);

  // The body begins after the first "\pard" outside every group, if there is one.
  bodyStart_ = pos;
  long depth = 0;
  for (std::size_t i = pos; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    } else if (c == '\\' && depth == 0 && text_.substr(i, 5) == "\\pard") {
      bodyStart_ = i + 5;
      // The blank that ends the control word is not text.
      if (bodyStart_ < text_.size() && text_[bodyStart_] == ' ') ++bodyStart_;
      break;
    }
  }
}

// --- body ---------------------------------------------------------------------------------

struct RichTextReader::Body {
  Body(RichTextReader& reader, RichTextSink& sink)
      : reader(reader), sink(sink), text(reader.text_), options(reader.options_), state(options.defaults) {}

  RichTextReader& reader;
  RichTextSink& sink;
  std::string_view text;
  const RichTextReaderOptions& options;
  RichTextState state;
  std::vector<RichTextState> stack;
  std::string current;  // the piece being gathered
  std::size_t currentSource = 0;
  bool ended = false;

  bool hot() const { return (state.style & options.hotMask) != 0; }

  void append(char c, std::size_t source) {
    if (current.empty()) currentSource = source;
    current.push_back(c);
  }

  void emit(PieceEnd end, std::size_t next) {
    RichTextPiece piece;
    piece.text = current;
    piece.state = &state;
    piece.end = end;
    piece.source = current.empty() ? next : currentSource;
    piece.hot = hot();
    piece.spaceFollows = next < text.size() && text[next] == ' ';
    sink.piece(piece);
    current.clear();
  }

  // The text colour follows the style: hot text takes the hot colour.
  void setStyle(KIVINT style) {
    if (style == state.style) return;
    state.style = style;
    state.textColour = hot() ? options.hotColour : options.defaults.textColour;
  }

  void run(std::size_t pos) {
    while (pos < text.size() && !ended && sink.wantsMore()) {
      const char c = text[pos];
      switch (c) {
        case ' ':
          append(c, pos);
          emit(PieceEnd::space, ++pos);
          break;
        case '\r':
        case '\n':
        case '\t':
          emit(PieceEnd::delimiter, ++pos);
          break;
        case '{':
          emit(PieceEnd::delimiter, pos);
          stack.push_back(state);
          sink.boundary();
          ++pos;
          break;
        case '}':
          emit(PieceEnd::delimiter, pos);
          // A closing brace with nothing open ends the text.
          if (stack.empty()) {
            ended = true;
            break;
          }
          state = std::move(stack.back());
          stack.pop_back();
          sink.boundary();
          ++pos;
          break;
        case '\\':
          pos = controlWord(pos);
          break;
        default:
          append(c, pos++);
          if (isPunctuation(c) && !hot()) {
            for (; pos < text.size() && closesQuote(text[pos]); ++pos) append(text[pos], pos);
            emit(PieceEnd::punctuation, pos);
          }
          break;
      }
    }
    emit(PieceEnd::end, pos);
  }

  // A control word that stands for characters joins the piece being gathered, so a word with
  // an accent or an apostrophe in it is never cut there. Every other one ends the piece.
  std::size_t controlWord(std::size_t at) {
    std::size_t p = at + 1;
    if (p >= text.size()) return p;
    if (text[p] == '\'') return hexEscape(at);

    std::size_t q = p;
    while (q < text.size() && isLetter(text[q])) ++q;
    const std::size_t digitsStart = q;
    if (q + 1 < text.size() && text[q] == '-' && isDigit(text[q + 1])) ++q;
    while (q < text.size() && isDigit(text[q])) ++q;
    const std::string_view word = text.substr(p, q - p);
    const std::string_view letters = text.substr(p, digitsStart - p);
    const std::string_view digits = text.substr(digitsStart, q - digitsStart);

    // Returns past the word and the one blank that ends it.
    const auto after = [&](std::size_t end) { return end < text.size() && text[end] == ' ' ? end + 1 : end; };
    const auto character = [&](unsigned char code) {
      append(char(code), at);
      return after(q);
    };

    if (startsWith(word, "bu")) return character(239);
    if (startsWith(word, "rq")) return character(39);
    if (startsWith(word, "em")) return character(151);
    if (startsWith(word, "en")) return character(150);
    if (startsWith(word, "tab")) {
      // Four blanks, each a break as a typed blank is.
      for (int i = 0; i < 4; ++i) {
        append(' ', at);
        emit(PieceEnd::space, after(q));
      }
      return after(q);
    }

    emit(PieceEnd::delimiter, at);
    const bool known = apply(word, letters, digits);
    sink.boundary();
    if (known) return after(q);
    // Anything else is passed over up to the next blank, brace or backslash.
    while (q < text.size() && !endsWord(text[q])) ++q;
    return after(q);
  }

  // The control words that change the state or break lines; false for an unknown word.
  bool apply(std::string_view word, std::string_view letters, std::string_view digits) {
    if (startsWith(word, "plain")) {
      state.style = 0;
      state.textColour = options.defaults.textColour;
    } else if (startsWith(word, "page")) {
      sink.page();
    } else if (startsWith(word, "pard")) {
      state = options.defaults;
    } else if (startsWith(word, "pa")) {
      sink.paragraph();
    } else if (startsWith(word, "i0")) {
      setStyle(state.style & ~kRichItalic);
    } else if (startsWith(word, "i")) {
      setStyle(state.style | kRichItalic);
    } else if (startsWith(word, "b0")) {
      setStyle(state.style & ~kRichBold);
    } else if (startsWith(word, "b")) {
      setStyle(state.style | kRichBold);
    } else if (letters == "fs" && !digits.empty() && isDigit(digits[0])) {
      state.size = KIVINT(leadingNumber(digits, 3) / 2);
    } else if (letters == "f" && !digits.empty() && isDigit(digits[0])) {
      if (reader.hasFontTable_) {
        const auto n = std::size_t(leadingNumber(digits, 2));
        state.fontName = n < reader.fontTable_.size() ? reader.fontTable_[n] : kivNil;
      }
    } else if (startsWith(word, "fi")) {
      // first-line indent: not laid out
    } else if (word == "ql" || word == "qc" || word == "qr") {
      state.justification = word == "ql" ? 0 : word == "qc" ? 1 : 2;
    } else if (startsWith(word, "li") || startsWith(word, "ri")) {
      // indents: not laid out
    } else if (startsWith(word, "k")) {
      sink.keep();
    } else if (startsWith(word, "uldb0")) {
      setStyle(state.style & ~kRichDoubleUnderline);
    } else if (startsWith(word, "uldb")) {
      setStyle(state.style | kRichDoubleUnderline);
    } else if (startsWith(word, "ul0")) {
      setStyle(state.style & ~kRichUnderline);
    } else if (startsWith(word, "ul")) {
      setStyle(state.style | kRichUnderline);
    } else {
      return false;
    }
    return true;
  }

  // "\'hh": one character. The blank after it is text, as in every writer's output.
  std::size_t hexEscape(std::size_t at) {
    const std::size_t h = at + 2;
    const int high = h < text.size() ? hexValue(text[h]) : -1;
    const int low = h + 1 < text.size() ? hexValue(text[h + 1]) : -1;
    if (high < 0 || low < 0) {
      kivError("Bad hex character while parsing rtf");
      return h;  // what follows the quote is read as text
    }
    append(char(convertCharacter(static_cast<unsigned char>(high * 16 + low))), at);
    return h + 2;
  }
};

void RichTextReader::read(RichTextSink& sink) {
  bodyStart_ = 0;
  fontTable_.clear();
  hasFontTable_ = false;
  if (!options_.plain) readHeader();
  Body body(*this, sink);
  body.run(bodyStart_);
}
