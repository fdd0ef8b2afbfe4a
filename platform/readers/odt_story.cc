// One handler walks both parts. Every open element has a frame saying what
// its character data is (text, an object's title or description, a
// comment's author, or nothing), which story it goes to and whether it
// hides what it holds. Whitespace in character data collapses as the
// format asks: runs of spaces, tabs and line breaks are one space, and
// none at the start of a paragraph.
#include "odt_story.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xml_events.h"

namespace readers {

namespace {

// An element takes over its parent's mode unless start() sets another, so text in a span is still
// Text and text under an ignored element stays ignored until a paragraph opens.
enum class Mode : uint8_t { Ignore, Text, Title, Desc, Creator };

// Replays a recorded story into a flow as hidden text (a tracked
// deletion at the place it was made).
class HiddenInto : public ItemSink {
 public:
  explicit HiddenInto(TextFlow& flow) : flow_(flow) {}
  // The recorded kind is dropped: text that was shown or hidden within the deletion becomes
  // deleted text alike.
  void text(std::string_view utf8, HiddenKind) override {
    flow_.text(utf8, ENGINE_HIDDEN_DELETION);
  }
  // A deleted picture is no longer an object on the page, so its name goes in as deleted text.
  void object(std::string_view name) override { flow_.text(name, ENGINE_HIDDEN_DELETION); }
  // The replay lands in the middle of another story, so a section in the recording must not start
  // one there.
  void section(uint32_t) override {}

 private:
  TextFlow& flow_;
};

// The part after the last slash: "Pictures/a.png" gives "a.png", and a target without a slash is
// returned whole.
std::string_view fileNameOf(std::string_view target) {
  size_t slash = target.find_last_of('/');
  return slash == std::string_view::npos ? target : target.substr(slash + 1);
}

// One instance reads one part, and the flows that are null tell which: styles.xml has only
// headersFlow_, content.xml the other three. Code that picks a flow must therefore allow for null.
class OdtHandler : public XmlHandler {
 public:
  // For styles.xml.
  OdtHandler(OdtStyleMap& common, RecordedItems& headers)
      : styles_(automatic_, common),
        headersFlow_(std::make_unique<TextFlow>(headers, ENGINE_SECTION_HEADER)),
        collectInto_(&common) {}
  // For content.xml.
  OdtHandler(const OdtStyleMap& common, ItemSink& body, RecordedItems& notes,
             RecordedItems& comments)
      : styles_(automatic_, common),
        bodyFlow_(std::make_unique<TextFlow>(body, ENGINE_SECTION_BODY)),
        notesFlow_(std::make_unique<TextFlow>(notes, ENGINE_SECTION_NOTES)),
        commentsFlow_(std::make_unique<TextFlow>(comments, ENGINE_SECTION_COMMENTS)) {
    // Both stories are recorded and replayed after the body, so each recording has to name its own
    // section first.
    notesFlow_->section(ENGINE_SECTION_NOTES);
    commentsFlow_->section(ENGINE_SECTION_COMMENTS);
  }

  void start(Ns ns, std::string_view local, const XmlAttributes& attributes) override;
  void end(Ns ns, std::string_view local) override;
  void text(std::string_view chars) override;

  // The deletions no change mark placed, then every story's held text.
  void finish();

 private:
  // start() copies the parent's frame, so mode and flow are inherited, while hides, records and
  // lastSpace are set anew for each element.
  struct Frame {
    Mode mode;
    TextFlow* flow;
    bool hides;
    bool lastSpace;  // of the story it interrupts, to resume with
    bool records;    // a tracked deletion whose flow it opened
  };
  Frame& top() { return frames_.back(); }
  TextFlow* flow() { return frames_.empty() ? nullptr : top().flow; }
  // hidden_ counts the open elements that hide, so a hidden span that ends within a hidden section
  // takes it from 2 to 1 and the text after it stays hidden.
  HiddenKind hidden() const { return hidden_ > 0 ? ENGINE_HIDDEN_TEXT : kShown; }
  // Called from startText() before the new frame is pushed, so top() is then the parent, the
  // paragraph or span the character belongs to.
  void emit(std::string_view utf8) {
    if (flow() != nullptr && top().mode == Mode::Text) flow()->text(utf8, hidden());
  }
  void startText(Ns ns, std::string_view local, const XmlAttributes& attributes, Frame& frame);
  void startObjectPart(Ns ns, std::string_view local, const XmlAttributes& attributes,
                       Frame& frame);
  void placeDeletion(std::string_view id);

  // Must stay declared before styles_, which is constructed from it.
  OdtStyleMap automatic_;
  OdtStyles styles_;
  std::unique_ptr<TextFlow> headersFlow_, bodyFlow_, notesFlow_, commentsFlow_;

  std::vector<Frame> frames_;
  int skip_ = 0;  // depth inside a subtree that is not read
  int hidden_ = 0;
  // Whether the story's last character was white space; true at first, so that leading white space
  // is dropped.
  bool lastSpace_ = true;

  // Styles being collected, and where they go.
  OdtStyleMap* collectInto_ = nullptr;
  int collectDepth_ = 0;  // of the styles container; 0: none open
  std::unique_ptr<OdtStyleCollector> collector_;

  // Tracked deletions by change id, and the one being recorded.
  std::map<std::string, RecordedItems> deletions_;
  // The ids whose deletion went in at a change mark; finish() writes the others.
  std::vector<std::string> placed_;
  std::string regionId_;
  // The deletions being recorded (one inside another in a malformed file).
  std::vector<std::unique_ptr<TextFlow>> deletionFlows_;

  // The outermost frame (draw:frame) and the names it offers.
  int frameDepth_ = 0;
  // Set by an image or an embedded object; a frame without one, such as a plain text box, gives no
  // object.
  bool frameHasObject_ = false;
  std::string title_, desc_, fileName_, shapeName_;

  std::string creator_;                   // of the comment being read
  int annotations_ = 0;                   // office:annotation elements open
  std::vector<std::string> linkTargets_;  // of the open links
  // A stack, because paragraphs nest: one in a note or a comment opens and ends while the body
  // paragraph around it is still open.
  std::vector<bool> breakAfter_;          // of the open paragraphs
};

void OdtHandler::start(Ns ns, std::string_view local, const XmlAttributes& attributes) {
  // A skipped element pushes no frame, so this count has to be checked first here and in end();
  // otherwise its end tag would pop a frame of another element.
  if (skip_ > 0) {
    ++skip_;
    return;
  }
  if (collectDepth_ > 0) {
    ++collectDepth_;
    collector_->start(ns, local, attributes);
    return;
  }
  if (ns == Ns::Office && (local == "styles" || local == "automatic-styles")) {
    // Only styles.xml has a collectInto_, so its common styles go to the caller's map; automatic
    // styles, and whatever content.xml holds, go to this handler's own.
    collector_ = std::make_unique<OdtStyleCollector>(
        local == "styles" && collectInto_ != nullptr ? *collectInto_ : automatic_);
    // The container itself counts as 1 and is not passed to the collector; end() likewise keeps
    // its end tag back when the count returns to 0.
    collectDepth_ = 1;
    return;
  }
  Frame frame = frames_.empty() ? Frame{Mode::Ignore, nullptr, false, true, false} : top();
  frame.hides = false;
  frame.records = false;
  // Saved before startText() can change it. A note after "word " may end in a full stop, which
  // leaves lastSpace_ false; end() puts back true, so the body does not get a second space. Within
  // one story nothing is put back, so "a " in a span followed by " b" gives "a b".
  frame.lastSpace = lastSpace_;
  if (ns == Ns::Office && local == "text") frame.flow = bodyFlow_.get();
  if (ns == Ns::Style && headersFlow_ &&
      (local == "header" || local == "header-left" || local == "header-first" ||
       local == "footer" || local == "footer-left" || local == "footer-first")) {
    frame.flow = headersFlow_.get();
    frame.mode = Mode::Ignore;
    frame.flow->section(local.substr(0, 6) == "header" ? ENGINE_SECTION_HEADER
                                                       : ENGINE_SECTION_FOOTER);
  }
  if (ns == Ns::Text || ns == Ns::Table || ns == Ns::Office)
    startText(ns, local, attributes, frame);
  // startText() may have begun a skip at this very element, which then gets no frame.
  if (skip_ > 0) return;
  startObjectPart(ns, local, attributes, frame);
  // Raised only now, so hidden() in the two calls above speaks of the elements around this one.
  if (frame.hides) ++hidden_;
  frames_.push_back(frame);
}

void OdtHandler::startText(Ns ns, std::string_view local, const XmlAttributes& attributes,
                           Frame& frame) {
  TextFlow* flow = frame.flow;
  if (ns == Ns::Text && (local == "p" || local == "h")) {
    std::string_view style = attributes.get(Ns::Text, "style-name");
    // The page break has to precede the paragraph it belongs to, while hideParagraph() needs the
    // paragraph already started.
    if (flow != nullptr && styles_.breakBefore("paragraph", style)) flow->pageBreak();
    if (flow != nullptr) flow->startParagraph();
    if (flow != nullptr && styles_.hidden("paragraph", style)) flow->hideParagraph();
    // Pushed also when there is no flow, since end() pops one entry for each paragraph.
    breakAfter_.push_back(styles_.breakAfter("paragraph", style));
    frame.mode = Mode::Text;
    lastSpace_ = true;
  } else if (ns == Ns::Text && local == "span") {
    frame.hides = styles_.hidden("text", attributes.get(Ns::Text, "style-name"));
  } else if (ns == Ns::Text && local == "section") {
    frame.hides = attributes.get(Ns::Text, "display") == "none";
  } else if (ns == Ns::Table && local == "table") {
    if (flow != nullptr && styles_.breakBefore("table", attributes.get(Ns::Table, "style-name")))
      flow->pageBreak();
  } else if (frame.mode != Mode::Text) {
    // What follows holds text only within a paragraph.
    if (ns == Ns::Text && local == "tracked-changes") frame.mode = Mode::Ignore;
    if (ns == Ns::Text && local == "changed-region") {
      regionId_ = attributes.get(Ns::Text, "id");
      if (regionId_.empty()) regionId_ = attributes.get(Ns::Xml, "id");
    }
    if (ns == Ns::Text && local == "deletion") {
      // The entry is made on first use, and a std::map entry stays where it is when others are
      // added, so a deletion opened inside another does not move the outer recording.
      deletionFlows_.push_back(
          std::make_unique<TextFlow>(deletions_[regionId_], ENGINE_SECTION_BODY));
      frame.flow = deletionFlows_.back().get();
      frame.records = true;
    }
    if (ns == Ns::Office && local == "change-info") frame.mode = Mode::Ignore;
    // An index's source element, such as table-of-content-source, holds templates for its entries
    // and not text of the document. The size check keeps the subtraction from wrapping below zero.
    if (local.size() > 7 && local.substr(local.size() - 7) == "-source") skip_ = 1;
  } else if (ns == Ns::Text && local == "s") {
    auto count = attributes.find(Ns::Text, "c");
    long n = count ? std::strtol(std::string(*count).c_str(), nullptr, 10) : 1;
    // These spaces are meant, so they bypass the collapsing in text(). A count of "3" gives three;
    // "0", a negative number or no number gives one; a huge one stops at 65536, which bounds the
    // memory a file can ask for.
    emit(std::string(static_cast<size_t>(std::clamp(n, 1L, 65536L)), ' '));
    lastSpace_ = true;
  } else if (ns == Ns::Text && local == "tab") {
    emit("\t");
    lastSpace_ = true;
  } else if (ns == Ns::Text && local == "line-break") {
    emit("\n");
    lastSpace_ = true;
  } else if (ns == Ns::Text && local == "a") {
    // The target is known at the start tag but written at the end tag, after the link's own words.
    linkTargets_.emplace_back(attributes.get(Ns::Xlink, "href"));
  } else if (ns == Ns::Text && local == "change") {
    placeDeletion(attributes.get(Ns::Text, "change-id"));
  } else if (ns == Ns::Text && local == "hidden-text") {
    if (flow != nullptr) {
      // The text comes from the attribute, and the element's content is skipped so that it does
      // not appear twice. Without an is-hidden attribute it counts as hidden.
      flow->text(attributes.get(Ns::Text, "string-value"),
                 attributes.get(Ns::Text, "is-hidden") != "false" ? ENGINE_HIDDEN_TEXT : hidden());
    }
    skip_ = 1;
  } else if (ns == Ns::Text && local == "hidden-paragraph") {
    if (flow != nullptr && attributes.get(Ns::Text, "is-hidden") != "false") flow->hideParagraph();
  } else if (ns == Ns::Text && local == "note-body") {
    // In styles.xml (a note in a header) it stays in the header's story.
    if (notesFlow_) frame.flow = notesFlow_.get();
    // The note opens inside a paragraph and would inherit Text; white space between its tags is no
    // text until its own paragraphs open.
    frame.mode = Mode::Ignore;
  } else if (ns == Ns::Office && local == "annotation") {
    if (commentsFlow_) frame.flow = commentsFlow_.get();
    frame.mode = Mode::Ignore;
    creator_.clear();
    ++annotations_;
  }
}

void OdtHandler::startObjectPart(Ns ns, std::string_view local, const XmlAttributes& attributes,
                                 Frame& frame) {
  if (ns == Ns::Draw && local == "frame") {
    // Only the outermost frame resets the names, so a picture in a text box in a frame is reported
    // once, with that outer frame.
    if (frameDepth_++ == 0) {
      frameHasObject_ = false;
      title_.clear();
      desc_.clear();
      fileName_.clear();
      shapeName_ = attributes.get(Ns::Draw, "name");
    }
    frame.mode = Mode::Ignore;
  } else if (frameDepth_ > 0 && ns == Ns::Draw &&
             (local == "image" || local == "object" || local == "object-ole" ||
              local == "plugin")) {
    frameHasObject_ = true;
    // The first name found is kept: an object "./Object 1" followed by its replacement image
    // "./ObjectReplacements/Object 1" is named "Object 1".
    if (fileName_.empty()) fileName_ = fileNameOf(attributes.get(Ns::Xlink, "href"));
  } else if (frameDepth_ > 0 && ns == Ns::Svg && local == "title") {
    frame.mode = Mode::Title;
  } else if (frameDepth_ > 0 && ns == Ns::Svg && local == "desc") {
    frame.mode = Mode::Desc;
  } else if (ns == Ns::Dc && local == "creator" && annotations_ > 0) {
    // Only a comment's author is text for a reader; a creator elsewhere, as in a tracked change,
    // falls to the branch below and is ignored.
    frame.mode = Mode::Creator;
  } else if (ns == Ns::Dc || ns == Ns::Meta) {
    frame.mode = Mode::Ignore;
  }
}

void OdtHandler::placeDeletion(std::string_view id) {
  // A change mark inside a deletion (a malformed file) places nothing: the
  // deletion may be the one being recorded.
  if (!deletionFlows_.empty()) return;
  auto found = deletions_.find(std::string(id));
  // Without a recorded deletion or a story to write to, the id is not noted as placed.
  if (found == deletions_.end() || flow() == nullptr) return;
  HiddenInto into(*flow());
  found->second.replay(into);
  placed_.emplace_back(id);
}

void OdtHandler::text(std::string_view chars) {
  if (skip_ > 0 || collectDepth_ > 0 || frames_.empty()) return;
  switch (top().mode) {
    case Mode::Ignore:
      return;
    case Mode::Title:
      // Appended, as a parser may hand over one text in several pieces.
      title_.append(chars);
      return;
    case Mode::Desc:
      desc_.append(chars);
      return;
    case Mode::Creator:
      creator_.append(chars);
      return;
    case Mode::Text:
      break;
  }
  std::string collapsed;
  collapsed.reserve(chars.size());
  // lastSpace_ outlives the call, so a run split between two calls still gives one space: "a \n"
  // then " b" emits "a " and then "b".
  for (char c : chars) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!lastSpace_) collapsed += ' ';
      lastSpace_ = true;
    } else {
      collapsed += c;
      lastSpace_ = false;
    }
  }
  emit(collapsed);
}

void OdtHandler::end(Ns ns, std::string_view local) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (collectDepth_ > 0) {
    if (--collectDepth_ > 0) collector_->end(ns, local);
    return;
  }
  if (frames_.empty()) return;
  Frame frame = top();
  frames_.pop_back();
  // Lowered before the branches below, so hidden() there describes what surrounds the element.
  if (frame.hides) --hidden_;
  TextFlow* flow = frame.flow;
  if (ns == Ns::Text && (local == "p" || local == "h")) {
    if (flow != nullptr) flow->endParagraph(hidden());
    bool after = !breakAfter_.empty() && breakAfter_.back();
    if (!breakAfter_.empty()) breakAfter_.pop_back();
    if (flow != nullptr && after) flow->pageBreak();
  } else if (ns == Ns::Table && local == "table-cell") {
    if (flow != nullptr) flow->endCell();
  } else if (ns == Ns::Table && local == "table-row") {
    if (flow != nullptr) flow->endRow();
  } else if (ns == Ns::Text && local == "a") {
    if (flow != nullptr && !linkTargets_.empty())
      flow->text(linkTargets_.back(), ENGINE_HIDDEN_LINK_TARGET);
    if (!linkTargets_.empty()) linkTargets_.pop_back();
  } else if (frame.records) {
    // The deletion is replayed inside another paragraph, so the break held after its last
    // paragraph is dropped before finish() can write it.
    deletionFlows_.back()->dropHeldBreak();
    deletionFlows_.back()->finish();
    deletionFlows_.pop_back();
  } else if (ns == Ns::Dc && local == "creator" && frame.mode == Mode::Creator && flow) {
    // The author's name becomes a paragraph of its own in the comment's story.
    flow->startParagraph();
    flow->text(creator_, hidden());
    flow->endParagraph();
  } else if (ns == Ns::Office && local == "annotation") {
    --annotations_;
  } else if (ns == Ns::Draw && local == "frame") {
    if (--frameDepth_ == 0 && frameHasObject_ && flow != nullptr) {
      const std::string* name = &desc_;
      // The first name that is not empty wins, in the order description, title, file name, shape
      // name: with no description, title "Logo" and file "a.png" the object is "Logo". If all are
      // empty the object is still written, without a name.
      for (const std::string* next : {&title_, &fileName_, &shapeName_}) {
        if (name->empty()) name = next;
      }
      flow->object(*name);
    }
  }
  // Back in the story this element interrupted.
  if (frames_.empty() || top().flow != flow) lastSpace_ = frame.lastSpace;
}

void OdtHandler::finish() {
  if (bodyFlow_) {
    for (const auto& [id, deletion] : deletions_) {
      bool placed = false;
      for (const std::string& seen : placed_) placed = placed || seen == id;
      if (placed) continue;
      // Each leftover deletion gets its own paragraph at the end of the body, in the order of the
      // ids, as the map sorts them.
      bodyFlow_->startParagraph();
      HiddenInto into(*bodyFlow_);
      deletion.replay(into);
      bodyFlow_->endParagraph();
    }
  }
  // Runs after the leftover deletions, which still write to the body's flow.
  for (TextFlow* flow :
       {headersFlow_.get(), bodyFlow_.get(), notesFlow_.get(), commentsFlow_.get()}) {
    if (flow != nullptr) flow->finish();
  }
}

}  // namespace

// Has to run before readOdtContent(), whose paragraphs look up their inherited styles in the map
// filled here. The headers are only recorded, as they are shown after the body.
void readOdtStyles(std::string_view part, std::string_view xml, OdtStyleMap& common,
                   RecordedItems& headers) {
  OdtHandler handler(common, headers);
  parseXml(part, xml, handler);
  handler.finish();
}

void readOdtContent(std::string_view part, std::string_view xml, const OdtStyleMap& common,
                    ItemSink& body, RecordedItems& notes, RecordedItems& comments) {
  // The notes and comments are complete only after finish(), so the caller replays them once this
  // returns.
  OdtHandler handler(common, body, notes, comments);
  parseXml(part, xml, handler);
  handler.finish();
}

}  // namespace readers
