// Reading a style string: the declarations and what each one sets.
#include "json/jpo_style.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "anno/anno_data.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/string_tokenizer.h"
#include "json/nearest_name.h"

namespace anno {

namespace {

// Splits a style string into name and value pairs and turns them into colours, character
// attributes and borders. The constructor runs parseCSS, which passes each trimmed pair to
// applyDeclaration. That first lets checkValue compare the pair with the tables below and add any
// complaint to problems, then sets the fields whatever the check found. The two judge differently:
// the check wants whole keywords, while the setting of attributes looks for a word anywhere in the
// value. makeHiliteStyle later reads the finished fields and changes none.
bool contains(const nuk::String& value, const char* word) { return value.indexOf(word, 0) >= 0; }

// The properties a style takes.
constexpr std::string_view kProperties[] = {"color",
                                            "background-color",
                                            "font-weight",
                                            "font-style",
                                            "text-decoration",
                                            "border",
                                            "border-top-width",
                                            "border-left-width",
                                            "border-bottom-width",
                                            "border-right-width",
                                            "border-top-color",
                                            "border-left-color",
                                            "border-bottom-color",
                                            "border-right-color"};

constexpr std::string_view kFontWeights[] = {"normal", "bold", "bolder", "lighter", "100",
                                             "200",    "300",  "400",    "500",     "600",
                                             "700",    "800",  "900"};
constexpr std::string_view kFontStyles[] = {"normal", "italic", "oblique"};
constexpr std::string_view kDecorations[] = {
    "none", "underline", "overline", "line-through", "solid", "double", "dotted", "dashed", "wavy"};
constexpr std::string_view kLineStyles[] = {"none",   "hidden", "solid", "dashed", "dotted",
                                            "double", "groove", "ridge", "inset",  "outset"};
// The empty entry lets a bare number pass as a length.
constexpr std::string_view kLengthUnits[] = {"", "in", "cm", "mm", "pt", "pc", "px"};

// Compares whole words and minds case, so "Bold" is not "bold".
template <size_t N>
bool isOneOf(std::string_view word, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The colour names of CSS, for "did you mean".
const std::vector<std::string_view>& colorNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    // The loop takes each row by reference because the views point at the names in the table
    // itself. The list is built at the first call and then shared by later ones.
    for (const ANCSSNAMEDCOLOR& row : cssNamedColors) out.emplace_back(row.name);
    return out;
  }();
  return names;
}

bool isColor(const std::string& value) {
  // Only the verdict matters here; the colour itself is thrown away.
  unsigned color = 0;
  return JPOStyle::colorFromCSS(value.c_str(), &color, nullptr);
}

// A number with one of the units of a width (or none).
bool isLength(const std::string& value) {
  char* end = nullptr;
  std::strtod(value.c_str(), &end);
  // No number was read. Otherwise end points at what follows it: "2px" leaves "px", which is a
  // unit, while "2em" leaves "em" and "2 px" leaves " px", which are not.
  if (end == value.c_str()) return false;
  return isOneOf(std::string_view(end), kLengthUnits);
}

std::vector<std::string> wordsOf(const std::string& value) {
  std::vector<std::string> words;
  std::string word;
  // The added blank closes the last word, which would otherwise never reach the list. Runs of
  // blanks give no empty words.
  for (const char c : value + " ") {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

}  // namespace

// Only reports: it appends to problems and changes no other field, so a new property needs both an
// entry in kProperties and a branch in applyDeclaration.
void JPOStyle::checkValue(const std::string& name, const std::string& value) {
  const std::string head = "the style's \"" + name + "\" value \"" + value + "\" is not ";
  const auto colourProblem = [&](const std::string& v) {
    const std::vector<std::string_view>& names = colorNames();
    problems.push_back(head + "a colour" + didYouMean(nearestName(v, names.data(), names.size())));
  };
  const auto keywordProblem = [&](const std::string& v, const std::string_view* words, size_t n) {
    problems.push_back(head + "one of its keywords" + didYouMean(nearestName(v, words, n)));
  };
  // Unknown names leave first, so the suffix tests below see only listed properties. Their size
  // tests keep size() - 6 from wrapping below zero. "border-top-color" has 16 characters, so the
  // comparison starts at 10 and finds "-color".
  if (!isOneOf(name, kProperties)) {
    problems.push_back("the style's property \"" + name + "\" is unknown" +
                       didYouMean(nearestName(name, kProperties, std::size(kProperties))) +
                       "; it is ignored");
  } else if (name == "color" || name == "background-color" ||
             (name.size() > 6 && name.compare(name.size() - 6, 6, "-color") == 0)) {
    if (!isColor(value)) colourProblem(value);
  } else if (name.size() > 6 && name.compare(name.size() - 6, 6, "-width") == 0) {
    if (!isLength(value))
      problems.push_back(head + "a length (a number and in, cm, mm, pt, pc or px)");
  } else if (name == "font-weight") {
    if (!isOneOf(value, kFontWeights)) keywordProblem(value, kFontWeights, std::size(kFontWeights));
  } else if (name == "font-style") {
    if (!isOneOf(value, kFontStyles)) keywordProblem(value, kFontStyles, std::size(kFontStyles));
  } else if (name == "text-decoration") {
    // Each word is judged alone and may be a keyword or a colour, so "underline red" passes and
    // two bad words give two problems.
    for (const std::string& word : wordsOf(value))
      if (!isOneOf(word, kDecorations) && !isColor(word))
        keywordProblem(word, kDecorations, std::size(kDecorations));
  } else if (name == "border") {
    const std::vector<std::string> words = wordsOf(value);
    // The count is tested first, which makes words[0] to words[2] valid to read. It is a minimum
    // because a colour may hold blanks: "1px solid rgb(1, 2, 3)" splits into five words.
    if (words.size() < 3 || !isLength(words[0]) || !isOneOf(words[1], kLineStyles))
      problems.push_back(head + "WIDTH STYLE COLOUR (such as \"2px solid red\")");
    else if (const std::string colour = value.substr(value.find(words[2])); !isColor(colour))
      colourProblem(colour);
  }
}

JPOStyle::JPOStyle(JSONAnnoParser& p, unsigned long long d, const nuk::String& text)
    : JSONParserObject(p, d) {
  parseCSS(reinterpret_cast<const unsigned char*>(text.chars()));
}

JPOStyle::~JPOStyle() {}

void JPOStyle::parseCSS(const unsigned char* text) {
  try {
    nuk::StringTokenizer declarations(reinterpret_cast<const char*>(text), ";", false);
    while (declarations.hasMoreTokens()) {
      nuk::String declaration = declarations.nextToken();
      // The value ends at the next colon, so "a:b:c" gives the name "a" and the value "b".
      nuk::StringTokenizer parts(declaration.chars(), ":;", false);
      nuk::String name = parts.nextToken();
      name.trim();
      // Blank text after the last semicolon also ends up here, as in "color:red; ". Its trimmed
      // name is empty and no declaration follows, so it is no problem to report.
      if (!parts.hasMoreTokens()) {
        // A declaration without a value ends the reading; what was read stays.
        if (name.length() > 0 || declarations.hasMoreTokens())
          problems.push_back("the style's declaration \"" + std::string(name.chars()) +
                             "\" has no value; it and the declarations after it are ignored");
        return;
      }
      nuk::String value = parts.nextToken();
      value.trim();
      // Applied at once and in order, so a later colour or width replaces an earlier one, and what
      // was set before an exception stays.
      applyDeclaration(name, value);
    }
  } catch (const nuk::Exception&) {
    problems.push_back("the style could not be read to its end");
  }
}

// Bits add up over the declarations: bold (0x4) and then italic (0x2) give 0x6 in both fields.
void JPOStyle::addAttribute(uint16_t bit) {
  charAttrs |= bit;
  charAttrMask |= bit;
}

void JPOStyle::applyDeclaration(const nuk::String& name, const nuk::String& value) {
  struct Side {
    const char* colorName;
    const char* widthName;
    uint32_t* color;
    int32_t* width;
  };
  // Pairs the names of each side with this object's own fields, so that one loop serves all eight
  // properties.
  const Side sides[] = {
      {"border-top-color", "border-top-width", &borderTopColor, &borderTopWidth},
      {"border-left-color", "border-left-width", &borderLeftColor, &borderLeftWidth},
      {"border-bottom-color", "border-bottom-width", &borderBottomColor, &borderBottomWidth},
      {"border-right-color", "border-right-width", &borderRightColor, &borderRightWidth},
  };
  const char* n = name.chars();
  // The result does not hold back the setting below: "boldish" is reported as no keyword, yet it
  // contains "bold" and sets the attribute.
  checkValue(n, value.chars());
  if (std::strcmp(n, "color") == 0) {
    // A bad colour clears the flag but leaves textColor alone. After "color:red; color:nope" the
    // field still holds red, and the false flag keeps it from counting.
    hasTextColor = colorFromCSS(value.chars(), &textColor, nullptr);
  } else if (std::strcmp(n, "background-color") == 0) {
    hasBackColor = colorFromCSS(value.chars(), &backColor, &backAlpha);
  } else if (std::strcmp(n, "border") == 0) {
    // A border that cannot be read does not clear the flag, since an earlier declaration may have
    // set it.
    if (parseBorder(value)) hasBorder = 1;
  } else if (std::strcmp(n, "text-decoration") == 0) {
    if (contains(value, "underline"))
      addAttribute(kAttrUnderline);
    else if (contains(value, "line-through"))
      addAttribute(kAttrLineThrough);
  } else if (std::strcmp(n, "font-weight") == 0) {
    if (contains(value, "bold")) addAttribute(kAttrBold);
  } else if (std::strcmp(n, "font-style") == 0) {
    if (contains(value, "italic")) addAttribute(kAttrItalic);
  } else {
    for (const Side& side : sides) {
      if (std::strcmp(n, side.colorName) == 0) {
        // A side's colour counts only when it is valid, whereas a width below counts even when it
        // comes out as 0.
        if (colorFromCSS(value.chars(), side.color, nullptr)) hasBorder = 1;
        return;
      }
      if (std::strcmp(n, side.widthName) == 0) {
        *side.width = parseCSSWidth(value);
        hasBorder = 1;
        return;
      }
    }
  }
}

bool JPOStyle::makeHiliteStyle(uint32_t styleId, VTRANNOHILITESTYLE81* out) const {
  // Borders do not matter here, so a style with nothing but borders yields no record.
  if (!hasTextColor && !hasBackColor && charAttrs == 0) return false;
  *out = VTRANNOHILITESTYLE81{};
  out->size = sizeof(VTRANNOHILITESTYLE81);
  out->styleId = styleId;
  // Tells which parts of the record count, because the colours are copied either way. A text
  // colour with bold and no background gives 0x1 | 0x4 = 0x5.
  out->flags =
      (hasTextColor ? 0x1u : 0u) | (hasBackColor ? 0x2u : 0u) | (charAttrs != 0 ? 0x4u : 0u);
  out->textColor = textColor;
  out->backColor = backColor;
  // The parser uses the record's bytes, apart from the id, as the key for sharing styles, so a
  // field set here also decides which highlights share one.
  out->charAttrs = charAttrs;
  out->charAttrMask = charAttrMask;
  out->auxValue = 0;
  return true;
}

}  // namespace anno
