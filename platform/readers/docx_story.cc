// The story walker: a stack of the elements that matter, run and paragraph
// properties read as they come (they precede the content they govern), and
// text collected only inside the elements that hold it (w:t, w:delText,
// w:instrText), so whitespace between elements is never text.
#include "docx_story.h"

#include <string>
#include <vector>

#include "xml_events.h"

namespace readers {

namespace {

// Other also stands for elements the walker has no use for. They still go on the stack, so that
// depth and parent checks stay right.
enum class Tag : uint8_t {
  Other,
  P,
  PPr,
  PStyle,
  PageBreakBefore,
  SectPr,
  SectType,
  R,
  RPr,
  RStyle,
  Vanish,
  T,
  DelText,
  InstrText,
  DelInstrText,
  Tab,
  Br,
  Cr,
  NoBreakHyphen,
  Del,
  MoveFrom,
  Tc,
  Tr,
  FldSimple,
  Hyperlink,
  Drawing,
  Pict,
  Object,
  Footnote,
  Endnote,
  Comment,
};

// By length first: this runs for every element of the part.
Tag tagOf(std::string_view local) {
  struct Known {
    std::string_view name;
    Tag tag;
  };
  // Must stay sorted by name length, because the loop stops at the first name longer than the one
  // sought: "p" is compared with the one-letter names at most and never gets past "br". Order
  // within one length is free. A new element needs its row at the right length, or it may never be
  // found.
  static constexpr Known kTags[] = {
      {"p", Tag::P},
      {"r", Tag::R},
      {"t", Tag::T},
      {"br", Tag::Br},
      {"cr", Tag::Cr},
      {"tc", Tag::Tc},
      {"tr", Tag::Tr},
      {"pPr", Tag::PPr},
      {"rPr", Tag::RPr},
      {"tab", Tag::Tab},
      {"del", Tag::Del},
      {"ptab", Tag::Tab},
      {"pict", Tag::Pict},
      {"type", Tag::SectType},
      {"pStyle", Tag::PStyle},
      {"sectPr", Tag::SectPr},
      {"rStyle", Tag::RStyle},
      {"vanish", Tag::Vanish},
      {"object", Tag::Object},
      {"delText", Tag::DelText},
      {"drawing", Tag::Drawing},
      {"comment", Tag::Comment},
      {"endnote", Tag::Endnote},
      {"moveFrom", Tag::MoveFrom},
      {"footnote", Tag::Footnote},
      {"instrText", Tag::InstrText},
      {"fldSimple", Tag::FldSimple},
      {"hyperlink", Tag::Hyperlink},
      {"delInstrText", Tag::DelInstrText},
      {"noBreakHyphen", Tag::NoBreakHyphen},
      {"pageBreakBefore", Tag::PageBreakBefore},
  };
  for (const Known& known : kTags) {
    if (known.name.size() > local.size()) break;
    if (known.name == local) return known.tag;
  }
  return Tag::Other;
}

// The last segment of a part name or URL: "word/media/image1.png" gives
// "image1.png".
std::string_view fileNameOf(std::string_view target) {
  // Both slashes count, as a linked file may be named by a Windows path. A target that ends in a
  // slash gives an empty name, which nameCandidate treats as no offer.
  size_t slash = target.find_last_of("/\\");
  return slash == std::string_view::npos ? target : target.substr(slash + 1);
}

// Each start event pushes one tag and each end event pops it, except inside a skipped subtree,
// where only `skip_` moves. The handler keeps references to the relationships, styles and flow, so
// all three must outlive it.
class StoryHandler : public XmlHandler {
 public:
  StoryHandler(const Relationships& relationships, const DocxStyles& styles, TextFlow& flow)
      : relationships_(relationships), styles_(styles), flow_(flow) {}

  void start(Ns ns, std::string_view local, const XmlAttributes& attributes) override;
  void end(Ns ns, std::string_view local) override;
  // Appends, so that text delivered in several pieces is joined before end() trims it and passes
  // it on.
  void text(std::string_view chars) override {
    if (collecting_) collected_.append(chars);
  }

 private:
  // The top of the stack is the current element itself, so this holds only after the push in
  // start() and before the pop in end().
  Tag parent() const { return stack_.size() >= 2 ? stack_[stack_.size() - 2] : Tag::Other; }
  bool inRun() const { return runDepth_ > 0; }
  // Why the run's text is hidden: a deletion says more than formatting.
  HiddenKind hidden() const {
    return deleted_ > 0 ? ENGINE_HIDDEN_DELETION : runHidden_ ? ENGINE_HIDDEN_TEXT : kShown;
  }
  void startObjectPart(Ns ns, std::string_view local, const XmlAttributes& attributes);
  // The first offer that is not empty keeps the slot; an empty attribute leaves it open for a
  // later one.
  void nameCandidate(std::string& slot, std::string_view value) {
    if (slot.empty()) slot = value;
  }
  void fileCandidate(std::string_view id) {
    const Relationship* rel = relationships_.find(id);
    if (rel != nullptr) nameCandidate(fileName_, fileNameOf(rel->target));
  }
  void resolveRunHidden();

  const Relationships& relationships_;
  const DocxStyles& styles_;
  TextFlow& flow_;

  std::vector<Tag> stack_;
  int skip_ = 0;  // depth inside a subtree that is not read (mc:Fallback, separators)

  // Paragraph
  Toggle paragraphVanish_ = Toggle::Unset;  // from its style
  Toggle markVanish_ = Toggle::Unset;       // of its mark, from its w:pPr/w:rPr
  bool markDeleted_ = false;                // its mark is a tracked deletion
  bool breakAfter_ = false;                 // a section break in its properties
  bool sectionContinuous_ = false;

  // Run
  int runDepth_ = 0;
  Toggle runVanish_ = Toggle::Unset;
  std::string runStyle_;
  bool runHidden_ = false;
  int deleted_ = 0;  // w:del and w:moveFrom open

  // Text being collected
  bool collecting_ = false;
  HiddenKind collectedHidden_ = kShown;
  bool preserveSpace_ = false;
  std::string collected_;

  // Objects: the outermost drawing, picture or embedded object, and the
  // names its parts offer.
  int objectDepth_ = 0;
  std::string altText_, title_, fileName_, shapeName_;

  // One entry for each open link, empty when there is no external target, so that every end tag
  // pops its own.
  std::vector<std::string> linkTargets_;  // of the open hyperlinks
};

void StoryHandler::start(Ns ns, std::string_view local, const XmlAttributes& attributes) {
  if (skip_ > 0) {
    // Counts the open elements of the skipped subtree, the skipped element included. With one
    // child inside, the depth goes 1, 2, 1, 0, and reading resumes after the matching end tag.
    ++skip_;
    return;
  }
  if (ns == Ns::Mc && local == "Fallback") {
    // The same content again, for readers that do not know mc:Choice's.
    skip_ = 1;
    return;
  }
  Tag tag = ns == Ns::W ? tagOf(local) : Tag::Other;
  stack_.push_back(tag);
  // Runs before the switch raises `objectDepth_`, so the outermost object element is not examined
  // itself, only what lies inside it.
  if (objectDepth_ > 0) startObjectPart(ns, local, attributes);
  switch (tag) {
    case Tag::P:
      flow_.startParagraph();
      paragraphVanish_ = Toggle::Unset;
      markVanish_ = Toggle::Unset;
      markDeleted_ = false;
      breakAfter_ = false;
      break;
    case Tag::PStyle:
      if (parent() == Tag::PPr) paragraphVanish_ = styles_.vanish(attributes.get(Ns::W, "val"));
      break;
    case Tag::PageBreakBefore:
      // The break goes out at once, while the paragraph is open but before its text, because the
      // properties come first.
      if (parent() == Tag::PPr && toggleOf(attributes.get(Ns::W, "val"), true) == Toggle::On) {
        flow_.pageBreak();
      }
      break;
    case Tag::SectPr:
      if (parent() == Tag::PPr) {
        // The break waits for the end of this paragraph, which is the last one of its section. A
        // w:sectPr outside paragraph properties asks for no break. The flag for a continuous
        // section is cleared here because a w:type child, if there is one, comes later.
        breakAfter_ = true;
        sectionContinuous_ = false;
      }
      break;
    case Tag::SectType:
      if (parent() == Tag::SectPr && attributes.get(Ns::W, "val") == "continuous") {
        sectionContinuous_ = true;
      }
      break;
    case Tag::R:
      // Runs can nest, as a drawing in a run may hold a text box with runs of its own. Only the
      // outermost one starts from cleared state.
      if (++runDepth_ == 1) {
        runVanish_ = Toggle::Unset;
        runStyle_.clear();
        resolveRunHidden();  // until its w:rPr (its first child) says more
      }
      break;
    case Tag::RStyle:
      // Only stored here; resolveRunHidden looks the style up when the w:rPr ends, after a
      // w:vanish beside it has been read too.
      if (parent() == Tag::RPr && runDepth_ > 0) runStyle_ = attributes.get(Ns::W, "val");
      break;
    case Tag::Vanish:
      if (parent() == Tag::RPr && stack_.size() >= 3) {
        Toggle vanish = toggleOf(attributes.find(Ns::W, "val").value_or(""), true);
        // The element around the w:rPr tells whose property this is: under w:r it governs the
        // run's text, under w:pPr only the paragraph mark.
        if (stack_[stack_.size() - 3] == Tag::R) runVanish_ = vanish;
        if (stack_[stack_.size() - 3] == Tag::PPr) markVanish_ = vanish;
      }
      break;
    case Tag::T:
    case Tag::DelText:
    case Tag::InstrText:
    case Tag::DelInstrText:
      if (inRun()) {
        collecting_ = true;
        collected_.clear();
        // Fixed when the element opens. Only w:t follows the state of the run; an instruction is a
        // field code even in a hidden run, and the two deleted forms count as deletions whether or
        // not a w:del is open.
        collectedHidden_ = tag == Tag::T           ? hidden()
                           : tag == Tag::InstrText ? ENGINE_HIDDEN_FIELD_CODE
                                                   : ENGINE_HIDDEN_DELETION;
        preserveSpace_ = attributes.get(Ns::Xml, "space") == "preserve";
      }
      break;
    case Tag::Tab:
      // The parent check matters because w:tab is also the name of a tab stop definition inside
      // paragraph properties, which is not text.
      if (inRun() && parent() == Tag::R) flow_.text("\t", hidden());
      break;
    case Tag::Cr:
      if (inRun()) flow_.text("\n", hidden());
      break;
    case Tag::NoBreakHyphen:
      if (inRun()) flow_.text("\u2011", hidden());
      break;
    case Tag::Br:
      if (inRun()) {
        // A page break in hidden or deleted text must not split the visible flow, so it becomes a
        // hidden line break, as column and plain breaks become line breaks.
        if (attributes.get(Ns::W, "type") == "page" && hidden() == kShown) {
          flow_.pageBreak();
        } else {
          flow_.text("\n", hidden());
        }
      }
      break;
    case Tag::Del:
    case Tag::MoveFrom:
      // Around content, w:del and w:moveFrom are containers and are counted; inside properties
      // they only describe a mark.
      if (parent() != Tag::RPr && parent() != Tag::PPr) {
        ++deleted_;
      } else {
        // A deleted paragraph mark: the paragraph runs on into the next.
        if (parent() == Tag::RPr && stack_.size() >= 3 && stack_[stack_.size() - 3] == Tag::PPr)
          markDeleted_ = true;
        // Not counted above, so the tag is neutralised: otherwise end() would lower `deleted_` for
        // an element that never raised it.
        stack_.back() = Tag::Other;
      }
      break;
    case Tag::FldSimple:
      // The instruction is an attribute here, so there is nothing to collect; the field's result
      // follows as ordinary runs.
      flow_.text(attributes.get(Ns::W, "instr"), ENGINE_HIDDEN_FIELD_CODE);
      break;
    case Tag::Hyperlink: {
      const Relationship* rel = relationships_.find(attributes.get(Ns::R, "id"));
      linkTargets_.push_back(rel != nullptr && rel->external ? rel->target : std::string());
      break;
    }
    case Tag::Drawing:
    case Tag::Pict:
    case Tag::Object:
      // Only the outermost object clears the names. Objects nested in it offer theirs to the same
      // slots, and the whole nest is reported once.
      if (objectDepth_++ == 0) {
        altText_.clear();
        title_.clear();
        fileName_.clear();
        shapeName_.clear();
      }
      break;
    case Tag::Footnote:
    case Tag::Endnote: {
      std::string_view type = attributes.get(Ns::W, "type");
      if (type == "separator" || type == "continuationSeparator" || type == "continuationNotice") {
        // In skip mode end() returns before it pops, so the tag pushed above has to come off now.
        // The 1 accounts for this element's own end tag.
        stack_.pop_back();
        skip_ = 1;
      }
      break;
    }
    case Tag::Comment: {
      std::string_view author = attributes.get(Ns::W, "author");
      if (author.empty()) break;
      // The author gets a paragraph of its own ahead of the comment's paragraphs.
      flow_.startParagraph();
      flow_.text(author);
      flow_.endParagraph();
      break;
    }
    default:
      break;
  }
}

void StoryHandler::startObjectPart(Ns ns, std::string_view local, const XmlAttributes& attributes) {
  if ((ns == Ns::Wp && local == "docPr") || (ns == Ns::Pic && local == "cNvPr")) {
    nameCandidate(altText_, attributes.get(Ns::None, "descr"));
    nameCandidate(title_, attributes.get(Ns::None, "title"));
    nameCandidate(shapeName_, attributes.get(Ns::None, "name"));
  } else if (ns == Ns::A && local == "blip") {
    // The embedded file is offered before the linked one, so its name wins when a picture has
    // both.
    fileCandidate(attributes.get(Ns::R, "embed"));
    fileCandidate(attributes.get(Ns::R, "link"));
  } else if (ns == Ns::V && local == "imagedata") {
    nameCandidate(title_, attributes.get(Ns::O, "title"));
    fileCandidate(attributes.get(Ns::R, "id"));
  } else if (ns == Ns::V) {
    nameCandidate(altText_, attributes.get(Ns::None, "alt"));
  } else if (ns == Ns::O && local == "OLEObject") {
    fileCandidate(attributes.get(Ns::R, "id"));
  }
}

// The most specific source that says anything decides: the run itself, its character style, the
// paragraph's style, then the document defaults. A run with w:vanish set to "0" is therefore shown
// even when its paragraph style hides text.
void StoryHandler::resolveRunHidden() {
  Toggle vanish = runVanish_;
  if (vanish == Toggle::Unset) vanish = styles_.vanish(runStyle_);
  if (vanish == Toggle::Unset) vanish = paragraphVanish_;
  if (vanish == Toggle::Unset) vanish = styles_.defaultVanish();
  runHidden_ = vanish == Toggle::On;
}

void StoryHandler::end(Ns, std::string_view) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (stack_.empty()) return;
  Tag tag = stack_.back();
  switch (tag) {
    case Tag::P: {
      // The mark's own property goes before the paragraph style. Character styles and document
      // defaults are not consulted for it, and a tracked deletion outranks both.
      const Toggle vanish = markVanish_ != Toggle::Unset ? markVanish_ : paragraphVanish_;
      flow_.endParagraph(markDeleted_           ? ENGINE_HIDDEN_DELETION
                         : vanish == Toggle::On ? ENGINE_HIDDEN_TEXT
                                                : kShown);
      // After endParagraph, so that the break falls between this paragraph and the next.
      if (breakAfter_ && !sectionContinuous_) flow_.pageBreak();
      breakAfter_ = false;
      break;
    }
    case Tag::RPr:
      if (parent() == Tag::R) resolveRunHidden();
      break;
    case Tag::R:
      if (--runDepth_ == 0) runHidden_ = false;
      break;
    case Tag::T:
    case Tag::DelText:
    case Tag::InstrText:
    case Tag::DelInstrText:
      if (collecting_) {
        collecting_ = false;
        std::string_view text = collected_;
        // Without xml:space="preserve", spaces at both ends are dropped, but not tabs or line
        // breaks. For "  a b " the first kept index is 2 and the last is 4, so 3 characters
        // remain: "a b". Text of spaces alone needs its own case, since substr(npos) would throw.
        if (!preserveSpace_) {
          size_t first = text.find_first_not_of(' ');
          text = first == std::string_view::npos
                     ? std::string_view()
                     : text.substr(first, text.find_last_not_of(' ') - first + 1);
        }
        flow_.text(text, collectedHidden_);
      }
      break;
    case Tag::Del:
    case Tag::MoveFrom:
      --deleted_;
      break;
    case Tag::Tc:
      flow_.endCell();
      break;
    case Tag::Tr:
      flow_.endRow();
      break;
    case Tag::Hyperlink:
      if (!linkTargets_.empty()) {
        // Follows the link's visible text; a link without an external target passes an empty text
        // here.
        flow_.text(linkTargets_.back(), ENGINE_HIDDEN_LINK_TARGET);
        linkTargets_.pop_back();
      }
      break;
    case Tag::Drawing:
    case Tag::Pict:
    case Tag::Object:
      if (--objectDepth_ == 0) {
        // Moves on only while the current name is empty, in the order alt text, title, file name,
        // shape name. With no alt text or title, "image1.png" is chosen before a shape name such
        // as "Picture 1". If all are empty, the object goes out unnamed.
        const std::string* name = &altText_;
        for (const std::string* next : {&title_, &fileName_, &shapeName_}) {
          if (name->empty()) name = next;
        }
        flow_.object(*name);
      }
      break;
    default:
      break;
  }
  stack_.pop_back();
}

}  // namespace

void readDocxStory(std::string_view part, std::string_view xml, const Relationships& relationships,
                   const DocxStyles& styles, TextFlow& flow) {
  // A new handler for each part, so no paragraph, run or link state carries over. When parsing
  // throws, finish() is not reached.
  StoryHandler handler(relationships, styles, flow);
  parseXml(part, xml, handler);
  flow.finish();
}

}  // namespace readers
