/* The reference engine's own C API, for tools and tests.
 *
 * The engine is the embedded default host of the annotation module: an
 * in-memory document model (sections of items) behind the host services of
 * anno/host.h. This header opens and closes documents and shows their structure and the
 * option items the module added; what tests use to look inside the engine
 * (blocks, locks, misuse, call counts, fault injection) is in
 * anno/engine_testing.h.
 *
 * Conventions: functions return 0 on success or a non-zero result code;
 * a failed open leaves a message for EngineLastError(). The engine is
 * process-wide and thread-safe: documents may be used from several threads
 * (one thread per document at a time); fault injection and call counts are
 * meant for single-threaded tests.
 */
#ifndef ANNO_ENGINE_H
#define ANNO_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ENGINE_API __attribute__((visibility("default")))
#else
#define ENGINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ENGINE_OK 0u
#define ENGINE_ENOMEM 13u    /* not enough memory: nothing was made */
#define ENGINE_EBADPARAM 15u /* null pointer, unknown handle */
#define ENGINE_EFAILED 18u   /* the input was refused: see EngineLastError() */
#define ENGINE_ENOTFOUND 25u /* no such file, section or item */

/* ---- Documents ---------------------------------------------------------- */

/* A plain-text document from UTF-8 text: one text item per line (the line
 * break included); a form feed ends its line and the section. Invalid UTF-8
 * is refused with a message naming the byte offset. */
ENGINE_API uint32_t EngineOpenText(const char *utf8, size_t length, uint64_t *doc);
/* A document from a JSON fixture (format: docs/fixture-format.md). A malformed
 * fixture is refused with a message naming the place. */
ENGINE_API uint32_t EngineOpenFixture(const char *json, size_t length, uint64_t *doc);
/* A file in the format its content shows (a zip holding word/document.xml,
 * an ODF package, an HTML page, a mail, a fixture: its first non-blank byte
 * is '{'), or else its name's extension (.md, .csv, .html, .eml, ...), or
 * else plain text. "-" reads standard input; a directory or a device is
 * refused, and so is a format this build recognises but cannot read, with
 * a message naming it and the formats it reads (docs/formats.md). Text is
 * UTF-8, or UTF-16 or UTF-8 with a byte-order mark. */
ENGINE_API uint32_t EngineOpenFile(const char *path, uint64_t *doc);
/* How EngineOpenFileAs reads a file. */
#define ENGINE_READ_AUTO 0u    /* as EngineOpenFile */
#define ENGINE_READ_TEXT 1u    /* plain text, whatever its first byte */
#define ENGINE_READ_FIXTURE 2u /* a fixture */
ENGINE_API uint32_t EngineOpenFileAs(const char *path, uint32_t readAs, uint64_t *doc);
/* A file read as `format` ("text", "fixture", "html", "markdown", "csv",
 * ... as EngineReaderName lists them; null or "" finds it as
 * EngineOpenFile does), its text in `encoding` (an ICU converter name:
 * "latin1", "cp1252", "utf-16le", ...; null or "": UTF-8 unless a
 * byte-order mark says otherwise). An unknown format or encoding is
 * refused with ENGINE_EBADPARAM. */
ENGINE_API uint32_t EngineOpenFileFormat(const char *path, const char *format, const char *encoding,
                                         uint64_t *doc);
/* The same from `length` bytes in memory; `name` (may be null) stands for
 * the file's name, in finding the format by extension and in messages. */
ENGINE_API uint32_t EngineOpenMemory(const char *bytes, size_t length, const char *name,
                                     const char *format, const char *encoding, uint64_t *doc);
/* What readers that take options read with them (PDF: docs/pdf-helper.md).
 * `size` is sizeof(ENGINEREADOPTIONS). */
typedef struct ENGINEREADOPTIONS {
  uint32_t size;
  uint32_t ocr;         /* 1: read pages without a text layer by OCR */
  const char *password; /* of an encrypted file (UTF-8), or null: none */
  const char *ocrLang;  /* the OCR language ("eng", "deu", ...), or null: "eng" */
} ENGINEREADOPTIONS;
/* EngineOpenFileFormat with `options` (null: none). */
ENGINE_API uint32_t EngineOpenFileWith(const char *path, const char *format, const char *encoding,
                                       const ENGINEREADOPTIONS *options, uint64_t *doc);
/* The name of the `index`-th format this build reads ("text", "html", ...,
 * as `format` above takes them), or null past the last. */
ENGINE_API const char *EngineReaderName(uint32_t index);
ENGINE_API uint32_t EngineCloseDocument(uint64_t doc);
/* The message of the calling thread's last failed call (never null). */
ENGINE_API const char *EngineLastError(void);

/* ---- Structure (for dumps and tests) ------------------------------------ */

typedef struct ENGINEITEM {
  uint32_t itemId; /* (section << 16) | index */
  uint32_t
      type; /* change type: 7 text, 0 object/break, 66 tag start, 68 tag end, 240/241 invisible */
  uint32_t value[3];    /* as CHITEM.value[0..2] */
  uint32_t firstPos;    /* document character position of its first character */
  uint32_t chars;       /* character positions it holds */
  uint32_t hidden;      /* 1: hidden text (not delivered by content reads) */
  const uint16_t *text; /* its UTF-16 text (U+FFFC for an object), or null */
} ENGINEITEM;

ENGINE_API uint32_t EngineSectionCount(uint64_t doc, uint32_t *count);
/* Section `section`: its type, item count and character positions. */
ENGINE_API uint32_t EngineSectionInfo(uint64_t doc, uint32_t section, uint32_t *type,
                                      uint32_t *items, uint32_t *chars);
/* Section flags, as the chunker's section record (CHGetItem kind 1) gives
 * them in value word 3. */
#define ENGINE_SECTION_CONTINUATION        \
  0x1u /* started only because the section \
        * before it was full: not a page */
ENGINE_API uint32_t EngineSectionFlags(uint64_t doc, uint32_t section, uint32_t *flags);
/* Section types the readers give (docs/formats.md). Types 0, 11 and 12 are
 * pages, whose numbers annotation files may use. The properties section
 * holds the document's title, author, ...: one text item "Name: value\n"
 * each; it is always the last section. */
#define ENGINE_SECTION_BODY 0u
#define ENGINE_SECTION_PROPERTIES 0x100u
#define ENGINE_SECTION_HEADER 0x101u       /* page headers */
#define ENGINE_SECTION_FOOTER 0x102u       /* page footers */
#define ENGINE_SECTION_NOTES 0x103u        /* footnotes and endnotes */
#define ENGINE_SECTION_COMMENTS 0x104u     /* the source's comments */
#define ENGINE_SECTION_MAIL_HEADERS 0x105u /* a mail's From, To, Subject, ... */
ENGINE_API uint32_t EngineGetItem(uint64_t doc, uint32_t itemId, ENGINEITEM *item);
/* Why a text item is hidden, as its reader said (docs/formats.md). */
#define ENGINE_HIDDEN_TEXT 1u        /* hidden by its formatting: a hidden run, display:none */
#define ENGINE_HIDDEN_DELETION 2u    /* a tracked deletion */
#define ENGINE_HIDDEN_FIELD_CODE 3u  /* the code of a field */
#define ENGINE_HIDDEN_LINK_TARGET 4u /* where a link goes */
#define ENGINE_HIDDEN_MARKUP 5u /* markup the file holds: comments, form values, front matter */
/* The kind of hidden text item `itemId` holds in *kind: ENGINE_HIDDEN_*,
 * or 0 for visible text. ENGINE_ENOTFOUND when the item is no text. */
ENGINE_API uint32_t EngineGetHiddenKind(uint64_t doc, uint32_t itemId, uint32_t *kind);
/* A hidden kind in words, for messages: "hidden run", "tracked deletion",
 * ... (`count` != 1: "hidden runs", ...); null for an unknown kind. */
ENGINE_API const char *EngineHiddenKindName(uint32_t kind, uint32_t count);
/* The name of object `itemId` (its alt text or file name, UTF-8, valid
 * until the document is closed); "" for an object without a name.
 * ENGINE_ENOTFOUND when the item is no object. */
ENGINE_API uint32_t EngineGetObjectName(uint64_t doc, uint32_t itemId, const char **name);
/* Sets a 32-bit document option (as DAGetOption reads it). */
ENGINE_API uint32_t EngineSetOption(uint64_t doc, uint32_t optionId, uint32_t value);

/* ---- Geometry of paged documents (PDF) ---------------------------------- */

/* A box in points (72 per inch) from the top left corner of its page, x to
 * the right, y downwards. */
typedef struct ENGINEBOX {
  double left, top, right, bottom;
} ENGINEBOX;

/* The page size of section `section` in points. ENGINE_ENOTFOUND when the
 * section has none (its reader knows no page size: every format but PDF). */
ENGINE_API uint32_t EngineSectionSize(uint64_t doc, uint32_t section, double *width,
                                      double *height);
/* The box of the character at document position `pos` (as ENGINEITEM's
 * firstPos counts them). ENGINE_ENOTFOUND when it has none: a document
 * without geometry, a space or line break the reader added between words,
 * a position beyond the document. */
ENGINE_API uint32_t EngineCharBox(uint64_t doc, uint32_t pos, ENGINEBOX *box);
/* The bytes a paged document was read from, for a writer that draws its
 * pages again from the very file whose boxes it has: `*bytes` stays valid
 * until the document is closed. ENGINE_ENOTFOUND for a document without
 * geometry (every format but PDF). */
ENGINE_API uint32_t EngineSourceBytes(uint64_t doc, const char **bytes, size_t *length);

/* ---- Option items added by the module ----------------------------------- */

ENGINE_API uint32_t EngineOptionItemCount(uint64_t doc, uint32_t optionId);
/* Item `index` of a list option: the engine's copy, valid until the
 * document is closed. For the stamp options name, source and kind. */
ENGINE_API uint32_t EngineGetStampDef(uint64_t doc, uint32_t optionId, uint32_t index,
                                      const char **name, const char **source, uint32_t *kind);

#ifdef __cplusplus
}
#endif

#endif /* ANNO_ENGINE_H */
