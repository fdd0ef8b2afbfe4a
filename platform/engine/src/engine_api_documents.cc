// The engine API for documents: loading, closing, looking at the structure
// and at the options and option items.
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "anno/engine.h"
#include "anno/engine_builder.h"
#include "document.h"
#include "document_options.h"
#include "engine_state.h"
#include "file_source.h"
#include "hex_text.h"
#include "last_error.h"
#include "open_document.h"
#include "reader_table.h"

using engine::Document;
using engine::DocumentHandle;
using engine::Engine;
using engine::fail;
using engine::hexText;

namespace {

// Each opening call checks its pointers, packs its arguments into a readers::OpenRequest and ends
// in openWith, which builds the Document, registers it in the handle table and gives the caller a
// number. Calls that look at a document turn that number back into a handle through findDocument;
// the handle keeps the shard locked until it goes out of scope, so results are copied out before
// the return. Failures go through fail, which leaves the message that EngineLastError returns and
// passes the code on.
const char kNoMemory[] = "not enough memory to load the document";

// Reads a source with the readers and registers what they built; `place`
// prefixes messages.
uint32_t openWith(const readers::OpenRequest& request, const std::string& place, uint64_t* doc) {
  // Declared outside the first try because the second one moves it into the handle table.
  std::unique_ptr<Document> document;
  try {
    engine::DocumentBuilder builder;
    readers::readDocument(request, builder);
    document = builder.finish();
    // request.bytes only views a buffer of the caller or of openFile, so the document needs its
    // own copy for EngineSourceBytes to hand out later. Documents without geometry skip the copy,
    // and that call refuses them on the same condition. The copy is made inside the try because it
    // can run out of memory too.
    if (!document->geometry.empty()) document->source.assign(request.bytes);
  } catch (const readers::UnknownName& error) {
    return fail(ENGINE_EBADPARAM, place + error.what());
  } catch (const engine::LoadError& error) {
    return fail(ENGINE_EFAILED, place + error.what());
  } catch (const std::bad_alloc&) {
    return fail(ENGINE_ENOMEM, place + kNoMemory);
  }
  // *doc is assigned only after openDocument returns, so a failed open leaves the caller's
  // variable as it was.
  try {
    *doc = Engine::instance().handles().openDocument(std::move(document));
  } catch (const std::bad_alloc&) {
    return fail(ENGINE_ENOMEM, place + kNoMemory);
  }
  return ENGINE_OK;
}

// A string_view must not be built from a null pointer, so optional C strings pass through here
// first.
std::string_view orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Reads file `path` as `format` in `encoding` (either may be empty).
uint32_t openFile(const char* path, std::string_view format, std::string_view encoding,
                  uint64_t* doc, const readers::ReadOptions* options = nullptr) {
  // bytes owns the file's content for the whole call, and the request given to openWith only views
  // it.
  std::string bytes, error;
  try {
    uint32_t code = engine::readSource(path, &bytes, &error);
    // The message from readSource already names the path, so no prefix is added here, unlike in
    // the two other failure paths.
    if (code != ENGINE_OK) return fail(code, error);
  } catch (const std::bad_alloc&) {
    return fail(ENGINE_ENOMEM, std::string(path) + ": " + kNoMemory);
  }
  // Standard input has no file name to offer the readers, so they get an empty one. Messages still
  // start with the path as given, here "-: ".
  std::string_view name = std::string_view(path) == "-" ? std::string_view() : path;
  return openWith({bytes, name, format, encoding, true, options}, std::string(path) + ": ", doc);
}

// The document behind a document or view handle, with its shard locked, or
// null after leaving a message.
engine::Locked<DocumentHandle> findDocument(uint64_t doc) {
  engine::Locked<DocumentHandle> handle = Engine::instance().handles().document(doc);
  // The code from fail is dropped because this returns a handle; callers test for null and return
  // ENGINE_EBADPARAM themselves, or 0 where the result is a count.
  if (handle == nullptr) fail(ENGINE_EBADPARAM, "unknown document " + hexText(doc));
  return handle;
}

// Hands section `section` of `doc` to `read` under its shard's lock, or
// fails: an unknown document, `outputs` false (a null output pointer,
// `nullMessage`), no such section.
template <typename Read>
uint32_t readSection(uint64_t doc, uint32_t section, bool outputs, const char* nullMessage,
                     Read&& read) {
  // The handle must stay in scope until read has run, since it holds the lock on the sections.
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (!outputs) return fail(ENGINE_EBADPARAM, nullMessage);
  const Document& d = *handle->document;
  // Sections count from 0: with 3 sections, 0 to 2 pass and 3 is refused. The check has to come
  // before the indexing below.
  if (section >= d.sectionCount()) {
    return fail(ENGINE_ENOTFOUND, "no section " + std::to_string(section));
  }
  read(d.sections[section]);
  return ENGINE_OK;
}

}  // namespace

extern "C" {

uint32_t EngineOpenText(const char* utf8, size_t length, uint64_t* doc) {
  // A null pointer with length 0 is accepted and stands for an empty text.
  if (doc == nullptr || (utf8 == nullptr && length > 0)) {
    return fail(ENGINE_EBADPARAM, "EngineOpenText: null pointer");
  }
  return openWith({std::string_view(utf8, length), {}, "text", {}, false}, "", doc);
}

uint32_t EngineOpenFixture(const char* json, size_t length, uint64_t* doc) {
  if (doc == nullptr || (json == nullptr && length > 0)) {
    return fail(ENGINE_EBADPARAM, "EngineOpenFixture: null pointer");
  }
  return openWith({std::string_view(json, length), {}, "fixture", {}, false}, "", doc);
}

uint32_t EngineOpenFile(const char* path, uint64_t* doc) {
  return EngineOpenFileAs(path, ENGINE_READ_AUTO, doc);
}

uint32_t EngineOpenFileAs(const char* path, uint32_t readAs, uint64_t* doc) {
  if (path == nullptr || doc == nullptr) {
    return fail(ENGINE_EBADPARAM, "EngineOpenFile: null pointer");
  }
  // Indexed by readAs, so the order must follow the values of the ENGINE_READ_ constants. A new
  // way to read needs an entry here and a higher bound in the check below, which keeps the index
  // inside the table.
  static const char* const kFormats[] = {"", "text", "fixture"};
  if (readAs > ENGINE_READ_FIXTURE) {
    return fail(ENGINE_EBADPARAM,
                "EngineOpenFileAs: unknown way to read " + std::to_string(readAs));
  }
  return openFile(path, kFormats[readAs], {}, doc);
}

uint32_t EngineOpenFileFormat(const char* path, const char* format, const char* encoding,
                              uint64_t* doc) {
  if (path == nullptr || doc == nullptr) {
    return fail(ENGINE_EBADPARAM, "EngineOpenFileFormat: null pointer");
  }
  return openFile(path, orEmpty(format), orEmpty(encoding), doc);
}

uint32_t EngineOpenFileWith(const char* path, const char* format, const char* encoding,
                            const ENGINEREADOPTIONS* options, uint64_t* doc) {
  if (path == nullptr || doc == nullptr) {
    return fail(ENGINE_EBADPARAM, "EngineOpenFileWith: null pointer");
  }
  if (options == nullptr) return openFile(path, orEmpty(format), orEmpty(encoding), doc);
  // A caller's struct that is shorter than this one is refused before its later fields are read,
  // as they would lie past its end. A longer one passes, and its extra fields are ignored.
  if (options->size < sizeof(ENGINEREADOPTIONS)) {
    return fail(ENGINE_EBADPARAM,
                "EngineOpenFileWith: options of unknown size " + std::to_string(options->size));
  }
  readers::ReadOptions read;
  // orEmpty turns a null password and an empty one into the same text, so this flag keeps "none
  // given" apart from "given, but empty".
  read.hasPassword = options->password != nullptr;
  read.password = orEmpty(options->password);
  read.ocr = options->ocr != 0;
  read.ocrLang = orEmpty(options->ocrLang);
  // read lives on this stack frame and is passed by address, which holds because openFile finishes
  // reading before it returns.
  return openFile(path, orEmpty(format), orEmpty(encoding), doc, &read);
}

uint32_t EngineOpenMemory(const char* bytes, size_t length, const char* name, const char* format,
                          const char* encoding, uint64_t* doc) {
  if (doc == nullptr || (bytes == nullptr && length > 0)) {
    return fail(ENGINE_EBADPARAM, "EngineOpenMemory: null pointer");
  }
  // Without a name the prefix stays empty, so that a message does not begin with a bare colon; the
  // name "a.txt" gives "a.txt: ".
  std::string place = name != nullptr && *name != '\0' ? std::string(name) + ": " : "";
  return openWith(
      {std::string_view(bytes, length), orEmpty(name), orEmpty(format), orEmpty(encoding), true},
      place, doc);
}

const char* EngineReaderName(uint32_t index) {
  // The formats this build reads, in the table's order.
  for (size_t i = 0, readable = 0; const readers::Reader *reader = readers::readerAt(i); ++i) {
    // Entries that cannot read are passed over without being counted. If the second of three
    // entries has no read function, index 1 gives the third.
    if (reader->read == nullptr) continue;
    if (readable++ == index) return reader->name;
  }
  // Null past the last readable format lets a caller count index up from 0 until it gets null.
  return nullptr;
}

uint32_t EngineCloseDocument(uint64_t doc) {
  if (!Engine::instance().handles().close(doc)) {
    return fail(ENGINE_EBADPARAM, "unknown document " + hexText(doc));
  }
  return ENGINE_OK;
}

const char* EngineLastError(void) { return engine::lastError(); }

uint32_t EngineSectionCount(uint64_t doc, uint32_t* count) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (count == nullptr) return fail(ENGINE_EBADPARAM, "null count");
  *count = handle->document->sectionCount();
  return ENGINE_OK;
}

uint32_t EngineSectionInfo(uint64_t doc, uint32_t section, uint32_t* type, uint32_t* items,
                           uint32_t* chars) {
  // The three pointers are folded into one flag, so a single null one fails the call before
  // anything is written. The lambda may capture by reference because it runs inside readSection.
  return readSection(doc, section, type && items && chars, "null output pointer",
                     [&](const engine::Section& s) {
                       *type = s.type;
                       *items = s.itemCount();
                       *chars = s.chars();
                     });
}

// EngineSectionFlags passes the engine's flag word on unconverted, so the public constant has to
// be the same bit.
static_assert(ENGINE_SECTION_CONTINUATION == engine::kSectionContinuation,
              "one flag word for the chunker and the engine API");

uint32_t EngineSectionFlags(uint64_t doc, uint32_t section, uint32_t* flags) {
  return readSection(doc, section, flags != nullptr, "null flags",
                     [&](const engine::Section& s) { *flags = engine::sectionFlags(s); });
}

uint32_t EngineGetItem(uint64_t doc, uint32_t itemId, ENGINEITEM* item) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (item == nullptr) return fail(ENGINE_EBADPARAM, "null item");
  const Document& d = *handle->document;
  std::optional<engine::Item> found = d.item(itemId);
  // The caller's struct is filled only after this check, so a failed call leaves it untouched.
  if (!found) return fail(ENGINE_ENOTFOUND, "no item " + hexText(itemId));
  item->itemId = itemId;
  item->type = found->type;
  for (int i = 0; i < 3; ++i) item->value[i] = found->value[i];
  // firstChar counts from the start of the section, while firstPos counts through the document: a
  // section starting at 100 and an item at 7 within it give 107.
  item->firstPos = d.sections[engine::sectionOf(itemId)].firstPos + found->firstChar;
  item->chars = found->chars;
  item->hidden = found->hidden ? 1 : 0;
  item->text = d.textOf(itemId);
  return ENGINE_OK;
}

uint32_t EngineGetHiddenKind(uint64_t doc, uint32_t itemId, uint32_t* kind) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (kind == nullptr) return fail(ENGINE_EBADPARAM, "null kind");
  std::optional<engine::Item> found = handle->document->item(itemId);
  // A missing item and one that is not text get the same code and message.
  if (!found || !found->isText()) return fail(ENGINE_ENOTFOUND, "no text item " + hexText(itemId));
  *kind = found->hiddenKind;
  return ENGINE_OK;
}

const char* EngineHiddenKindName(uint32_t kind, uint32_t count) {
  static const char* const kNames[][2] = {{"hidden run", "hidden runs"},
                                          {"tracked deletion", "tracked deletions"},
                                          {"field code", "field codes"},
                                          {"link target", "link targets"},
                                          {"piece of markup", "pieces of markup"}};
  // Kinds count from 1: kind 2 with count 1 reads kNames[1][0], "tracked deletion", and with count
  // 0 or 5 the plural beside it. The rows must stay in the order of the hiddenKind values.
  if (kind == 0 || kind > std::size(kNames)) return nullptr;
  return kNames[kind - 1][count == 1 ? 0 : 1];
}

uint32_t EngineGetObjectName(uint64_t doc, uint32_t itemId, const char** name) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (name == nullptr) return fail(ENGINE_EBADPARAM, "null name");
  const Document& d = *handle->document;
  std::optional<engine::Item> found = d.item(itemId);
  if (!found || !found->isObject()) return fail(ENGINE_ENOTFOUND, "no object " + hexText(itemId));
  // An object without a stored name succeeds with an empty string, not null. Otherwise the caller
  // gets a pointer into the document's own string, which is valid only while the document keeps
  // that string unchanged.
  const std::string* stored = d.objectName(itemId);
  *name = stored != nullptr ? stored->c_str() : "";
  return ENGINE_OK;
}

uint32_t EngineSetOption(uint64_t doc, uint32_t optionId, uint32_t value) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  // The handle is passed rather than its document, so that an option set through a view's number
  // can stay with the view.
  uint32_t code = engine::writeOption(handle.get(), optionId, &value, sizeof value);
  if (code != 0) {
    return fail(ENGINE_EBADPARAM,
                hexText(value) + " is no value for option " + std::to_string(optionId));
  }
  return ENGINE_OK;
}

uint32_t EngineOptionItemCount(uint64_t doc, uint32_t optionId) {
  auto handle = findDocument(doc);
  // An unknown document gives 0, just like an option without items; only the message left by
  // findDocument tells them apart.
  if (handle == nullptr) return 0;
  // Items are looked up in the document even when the number is a view's. Using find keeps a query
  // from adding an empty list for the option.
  const auto& items = handle->document->optionItems;
  auto it = items.find(optionId);
  return it == items.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

uint32_t EngineGetStampDef(uint64_t doc, uint32_t optionId, uint32_t index, const char** name,
                           const char** source, uint32_t* kind) {
  auto handle = findDocument(doc);
  if (handle == nullptr) return ENGINE_EBADPARAM;
  if (name == nullptr || source == nullptr || kind == nullptr) {
    return fail(ENGINE_EBADPARAM, "null output pointer");
  }
  const auto& items = handle->document->optionItems;
  auto it = items.find(optionId);
  // The end test must come first, because the size is read through the iterator.
  if (it == items.end() || index >= it->second.size()) {
    return fail(ENGINE_ENOTFOUND,
                "option " + std::to_string(optionId) + " has no item " + std::to_string(index));
  }
  // The name and source handed out point into this stored item, so they last only as long as it
  // stays in place and unchanged.
  const engine::OptionItem& item = it->second[index];
  // The test is made for the item asked for, not for the whole list.
  if (!item.isStampDef) {
    return fail(ENGINE_EBADPARAM,
                "option " + std::to_string(optionId) + " holds no stamp definitions");
  }
  *name = item.name.c_str();
  *source = item.source.c_str();
  *kind = item.kind;
  return ENGINE_OK;
}

}  // extern "C"
