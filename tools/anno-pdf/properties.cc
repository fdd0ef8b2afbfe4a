// SPDX-License-Identifier: GPL-3.0-or-later
// writeProperties: each kind of property in its own small walker.
#include "properties.h"

#include <poppler/Annot.h>
#include <poppler/Catalog.h>
#include <poppler/Form.h>
#include <poppler/Link.h>
#include <poppler/Outline.h>

#include <vector>

namespace anno_pdf {

namespace {

// Outlines and form trees may be deep or, in a damaged file, cyclic.
constexpr int kMaxDepth = 64;

// Numbers, arrays, null and other kinds give an empty string, which the walkers below take as
// nothing to write. Names pass through undecoded, unlike strings.
std::string textOf(const Object& value) {
  if (value.isString()) return utf8OfTextString(value.getString()->toStr());
  if (value.isName()) return value.getName();
  return std::string();
}

std::string textOf(const GooString* value) {
  return value ? utf8OfTextString(value->toStr()) : std::string();
}

// Page 0 stands for the whole document here and in the outline, XMP and field walkers; only notes
// and links carry a page number.
void writeInfo(PDFDoc& doc, AnswerWriter& out) {
  Object info = doc.getDocInfo();
  if (!info.isDict()) return;
  Dict* dict = info.getDict();
  for (int i = 0; i < dict->getLength(); ++i) {
    std::string value = textOf(dict->getVal(i));
    if (!value.empty()) out.property("info", 0, dict->getKey(i), value);
  }
}

void writeXmp(PDFDoc& doc, AnswerWriter& out) {
  std::unique_ptr<GooString> xmp = doc.readMetadata();
  if (xmp && !xmp->toStr().empty()) out.property("xmp", 0, "metadata", xmp->toStr());
}

// Writes a title before its children's, with its depth as the property's name: 1 at the top, 2 for
// a child. The limit is on nesting, not on siblings, so levels 1 to 64 are written and deeper ones
// dropped.
void writeOutline(const std::vector<OutlineItem*>* items, int depth, AnswerWriter& out) {
  if (items == nullptr || depth > kMaxDepth) return;
  for (OutlineItem* item : *items) {
    const Unicode* title = item->getTitle();
    std::vector<unsigned> text(title, title + item->getTitleLength());
    out.property("outline", 0, std::to_string(depth), utf8Of(text));
    if (item->hasKids()) {
      // poppler reads children on demand, so open() comes before getKids().
      item->open();
      writeOutline(item->getKids(), depth + 1, out);
    }
  }
}

// The action's kind decides which static_cast is valid. An empty result means no link property: a
// missing action, another kind, or a jump inside the document without a named destination.
std::string linkTarget(const LinkAction* action) {
  if (action == nullptr) return std::string();
  switch (action->getKind()) {
    case actionURI:
      return static_cast<const LinkURI*>(action)->getURI();
    case actionGoToR:
      return textOf(static_cast<const LinkGoToR*>(action)->getFileName());
    case actionLaunch:
      return textOf(static_cast<const LinkLaunch*>(action)->getFileName());
    case actionGoTo: {
      const GooString* name = static_cast<const LinkGoTo*>(action)->getNamedDest();
      return name ? name->toStr() : std::string();
    }
    default:
      return std::string();
  }
}

// One annotation can give a note, its author and a link target, each only when not empty. Widgets
// are passed over because writeFields reads form values.
void writeAnnotations(PDFDoc& doc, int number, AnswerWriter& out) {
  Page* page = doc.getPage(number);
  Annots* annots = page ? page->getAnnots() : nullptr;
  if (annots == nullptr) return;
  for (Annot* annot : annots->getAnnots()) {
    // A popup shows its parent's note again.
    if (annot->getType() == Annot::typePopup || annot->getType() == Annot::typeWidget) continue;
    // With subtype Text the note is named "Text" and its author "Text.author".
    Object subtype = annot->getAnnotObj().dictLookup("Subtype");
    std::string kind = subtype.isName() ? subtype.getName() : "Annot";
    std::string contents = textOf(annot->getContents());
    if (!contents.empty()) out.property("note", number, kind, contents);
    // The cast gives null for annotations that are not markup, such as links, which have no label
    // to read.
    if (auto* markup = dynamic_cast<AnnotMarkup*>(annot)) {
      std::string author = textOf(markup->getLabel());
      if (!author.empty()) out.property("note", number, kind + ".author", author);
    }
    if (annot->getType() == Annot::typeLink) {
      std::string target = linkTarget(static_cast<AnnotLink*>(annot)->getAction());
      if (!target.empty()) out.property("link", number, "target", target);
    }
  }
}

// Recurses to the leaves and writes only those; a field with children gives no value of its own.
void writeField(FormField* field, int depth, AnswerWriter& out) {
  if (field == nullptr || depth > kMaxDepth) return;
  for (int i = 0; i < field->getNumChildren(); ++i)
    writeField(field->getChildren(i), depth + 1, out);
  if (field->getNumChildren() > 0) return;
  // V may be a string or, as for a check box, a name; textOf takes both.
  std::string value = textOf(field->getObj()->dictLookup("V"));
  if (value.empty()) return;
  out.property("field", 0, textOf(field->getFullyQualifiedName()), value);
}

void writeFields(PDFDoc& doc, AnswerWriter& out) {
  Form* form = doc.getCatalog()->getForm();
  if (form == nullptr) return;
  for (int i = 0; i < form->getNumFields(); ++i) writeField(form->getRootField(i), 0, out);
}

}  // namespace

// Outline depth and page numbers start at 1, field depth at 0.
void writeProperties(PDFDoc& doc, AnswerWriter& out) {
  writeInfo(doc, out);
  writeXmp(doc, out);
  if (Outline* outline = doc.getOutline()) writeOutline(outline->getItems(), 1, out);
  for (int page = 1; page <= doc.getNumPages(); ++page) writeAnnotations(doc, page, out);
  writeFields(doc, out);
}

}  // namespace anno_pdf
