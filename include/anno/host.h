/* Host document services: the engine functions the annotation module calls.
 *
 * The module imports these from the engine's libraries (system memory,
 * document access, chunker, content access, utility); it never contains
 * them. The project's reference engine (platform/engine) implements exactly
 * these declarations, and a real engine replaces it at link time. Both
 * build against this installed header, <anno/host.h>.
 *
 * Conventions: every function returns a uint32_t result, 0 meaning success,
 * unless its comment says otherwise. Handles are 64-bit values. Ids are the
 * chunker's: item id = (section << 16) | item index, character id =
 * (section << 16) | character index within the section.
 */
#ifndef ANNO_HOST_H
#define ANNO_HOST_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define HOST_API __attribute__((visibility("default")))
#else
#define HOST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- System memory ------------------------------------------------------
 * A block is named by its handle, which on this platform is also its
 * address. Locks nest: every Lock needs one Unlock. */

/* A new block of `size` bytes (contents unspecified); 0 on failure. */
HOST_API uint64_t SYSNativeAlloc(uint32_t size);
/* The block's address, and one more lock on it; null for an unknown handle. */
HOST_API void *SYSNativeLock(uint64_t handle);
/* Releases one lock. */
HOST_API uint32_t SYSNativeUnlock(uint64_t handle);
/* The handle of the block resized to `newSize` (contents kept); 0 on
 * failure, the old block then unchanged. The block must not be locked.
 * `flags` is reserved, 0. */
HOST_API uint64_t SYSNativeReAlloc(uint64_t handle, uint32_t newSize, uint32_t flags);
/* Frees an unlocked block. */
HOST_API uint32_t SYSNativeFree(uint64_t handle);

/* ---- Document access ---------------------------------------------------- */

/* Document options the module reads or writes. */
#define DAOPT_VIEWCHARSET 1u      /* a view's character set (u32) */
#define DAOPT_CHARFLAGS 338482u   /* u32; bit 0x10: the text is 16-bit Unicode */
#define DAOPT_STAMPFILES 286155u  /* list: stamp definitions from files */
#define DAOPT_STAMPURLS 286156u   /* list: stamp definitions from URLs */
#define DAOPT_REDACTCOLOR 286159u /* u32 colour of redacted text */

/* The document's chunker handle in *hChunker; 0 when it has none. */
HOST_API uint32_t DAGetHChunker(uint64_t doc, uint64_t *hChunker);
/* The handle under which the document keeps its annotation record.
 * `which` is 0xFFFFFFFF (the document itself), `flags` 0. */
HOST_API uint32_t DARetrieveDocHandle(uint64_t doc, uint64_t *hDoc, uint32_t which, uint32_t flags);
/* Store and fetch the one 64-bit annotation value of a document (0 = none). */
HOST_API uint32_t DASetAnno(uint64_t hDoc, uint64_t hRecord);
HOST_API uint32_t DAGetAnno(uint64_t hDoc, uint64_t *hRecord);
/* Reads option `optionId` into `value`; *size holds the room on entry and
 * the bytes written on return. Fails for an option the document lacks. */
HOST_API uint32_t DAGetOption(uint64_t doc, uint32_t optionId, void *value, uint32_t *size);
/* Sets option `optionId` of a document or view from `size` bytes. */
HOST_API uint32_t DASetOption(uint64_t doc, uint32_t optionId, const void *value, uint32_t size);
/* Adds one item to a list-valued option. For the stamp options the item is
 * DASTAMPDEF; the host copies the item and the strings it points to. */
HOST_API uint32_t DAAddOptionItem(uint64_t hDoc, uint32_t optionId, const void *item,
                                  uint32_t itemSize, uint32_t flags);
/* Opens a second view of a document. `kind` 18: `target` points to the
 * uint64_t chunker handle of the document to view. */
HOST_API uint32_t DAOpenDocument(uint64_t *hView, uint32_t kind, const void *target,
                                 uint32_t flags);
HOST_API uint32_t DACloseDocument(uint64_t hView);
/* Carries what reading a view found over to its document. */
HOST_API uint32_t DACopyExportStatusInfoFromHandle(uint64_t hView, uint64_t hDoc, uint32_t flags);

/* Item of the stamp-definition options (24 bytes on 64-bit hosts). */
typedef struct DASTAMPDEF {
  const char *name;   /* zero-terminated UTF-8 */
  const char *source; /* file name or URL, zero-terminated UTF-8 */
  uint32_t kind;      /* 15 file, 24 URL */
} DASTAMPDEF;

/* ---- Content access ----------------------------------------------------- */

#define CAREC_TEXT 1u
#define CAREC_ATTRSTART 2u
#define CAREC_ATTREND 3u
#define CAREC_END 5u

#define CAATTR_HIDDEN 0x100000u       /* region whose text is not delivered */
#define CAATTR_NOTEXT 0x10000u        /* chunk (or region) without delivered text */
#define CACHARSET_UNICODE 0x14B00000u /* UTF-16 units, 2 bytes a character */

/* The 64-byte record exchanged with CAReadFirst / CAReadNext. */
typedef struct CAREADRECORD {
  uint32_t size;    /* 0: 64 */
  uint32_t zero;    /* 4 */
  uint32_t room;    /* 8: bytes left in the caller's buffer */
  uint32_t type;    /* 12: CAREC_* */
  uint32_t attr;    /* 16: attribute value; CAATTR_NOTEXT on a text chunk */
  uint32_t chars;   /* 20: characters of a text chunk */
  uint32_t charSet; /* 24: character set of the chunk's text */
  uint32_t itemId;  /* 28: item the chunk belongs to */
  uint32_t reserved32;
  uint32_t written; /* 36: bytes this read wrote into the buffer */
  uint32_t reserved40[2];
  void *buffer; /* 48: where the next text is written */
  uint32_t reserved56[2];
} CAREADRECORD;

/* A seek target: item id, character id (all ones: item start), 0, 0. */
typedef struct CAPOSITION {
  uint32_t itemId, charId, kind, textIndex;
} CAPOSITION;

HOST_API uint32_t CAOpenContent(uint64_t hView, uint64_t *hContent);
HOST_API uint32_t CAReadFirst(uint64_t hContent, CAREADRECORD *rec);
/* The next record of the part the last seek chose; CAREC_END at its end. */
HOST_API uint32_t CAReadNext(uint64_t hContent, CAREADRECORD *rec);
/* Positions the reader at the section of pos->itemId; 9 when it cannot. */
HOST_API uint32_t CASeek(uint64_t hContent, const CAPOSITION *pos);
HOST_API uint32_t CACloseContent(uint64_t hContent);

/* ---- Chunker ------------------------------------------------------------ */

#define CHTYPE_STRUCT 0u /* value[0] 1: object position; 0: no position */
#define CHTYPE_TEXT \
  7u /* value[0] first char id, [1] count, [2] second numbering's first id or all ones */
#define CHTYPE_TAGSTART 66u /* value[0] the tag type */
#define CHTYPE_TAGEND 68u   /* value[0] the tag type */
#define CHTYPE_INVISIBLE 240u
#define CHTYPE_INVISIBLE2 241u

/* One change item: its type and the values that follow it. */
typedef struct CHITEM {
  uint32_t type;
  uint32_t value[7];
} CHITEM;

/* Four words of run or section information. */
typedef struct CHINFO {
  uint32_t word[4];
} CHINFO;

/* The item `itemId`; *nextId (when not null) gets the following item's id,
 * all ones after the document's last item. */
HOST_API uint32_t CHGetChangeItem(uint64_t hChunker, uint32_t itemId, CHITEM *item,
                                  uint32_t *nextId);
/* CHGetChangeItem with the item's text, handed over once: for a text item
 * *text points at its item->value[1] UTF-16 units, which stay where they
 * are, unchanged, while the document is open; null for an empty text item
 * and for any other item. */
HOST_API uint32_t CHGetItemText(uint64_t hChunker, uint32_t itemId, CHITEM *item, uint32_t *nextId,
                                const uint16_t **text);
/* Stepping. kind 0: the item after item `id`. kinds 2 (main numbering) and
 * 19 (second numbering): the character id after `id` inside text item
 * `itemId`; when `id` is all ones or equals `other` (the first id of the
 * other numbering) the first id of the stepping kind's numbering. `flags`
 * 0x800000: the item's main numbering is used although it has a second. */
HOST_API uint32_t CHNextItemId(uint64_t hChunker, uint32_t kind, uint32_t id, uint32_t *nextId,
                               uint32_t other, uint32_t flags, uint32_t itemId);
/* kind 1: the id (section << 16) of section `index`; kind 2: the id of the
 * item that holds character position `index` of the document. */
HOST_API uint32_t CHGetItemId(uint64_t hChunker, uint32_t kind, uint32_t index, uint32_t *itemId);
/* kind 1: the section record of section id `id`: `type` is the section
 * type; value words 0 to 3: items, character positions, the document
 * position of its first character, flags (0x1: a continuation, started only
 * because the section before it was full). `flags` 0. */
HOST_API uint32_t CHGetItem(uint64_t hChunker, uint32_t kind, uint32_t id, CHITEM *item,
                            uint32_t flags);
/* kind 2: the document character position of the first character at or
 * after item `id`. */
HOST_API uint32_t CHGetItemCountById(uint64_t hChunker, uint32_t kind, uint32_t id,
                                     uint32_t *count);
/* The run (here: the section number) holding item `itemId`. */
HOST_API uint32_t CHGetRunFromItemId(uint64_t hChunker, uint32_t itemId, uint32_t *run);
/* kind 0: word[0] run, word[1] the run's first item id (section << 16).
 * kind 2: word[0], word[1] first and last character id of the run's
 * character positions (word[0] all ones: none). kind 9: the range of a
 * second numbering; answers 37 with none when the run has none. */
HOST_API uint32_t CHGetRunInfo(uint64_t hChunker, uint32_t run, uint32_t kind, CHINFO *info);
/* Section `index`: word[0] type, word[1] items, word[2] first item id,
 * word[3] character positions. Fails past the last section. */
HOST_API uint32_t CHGetSectionInfo(uint64_t hChunker, uint32_t index, CHINFO *info);
/* The number of tags of `tagType` (returned directly, not a result code). */
HOST_API uint32_t CHGetTagTypeListSize(uint64_t hChunker, uint32_t tagType, uint32_t flags);
/* Fills `count` 12-byte records: word 0 the tag item's id, word 1 the id of
 * its closing item (all ones: none), word 2 reserved. */
HOST_API uint32_t CHGetTagsOfType(uint64_t hChunker, uint32_t tagType, void *buffer,
                                  uint32_t count);

/* ---- Utility ------------------------------------------------------------ */

#define UTCHARSET_LATIN1 0x00000001u

/* The operating system's character set (an 8-bit set here). Returned
 * directly. */
HOST_API uint32_t UTGetOSCharSet(void);

#ifdef __cplusplus
}
#endif

/* Compile-time checks of the records' layout: the module and the engine are
 * built apart and exchange these records by address. */
#ifdef __cplusplus
#define HOST_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define HOST_STATIC_ASSERT_GLUE(a, b) a##b
#define HOST_STATIC_ASSERT_NAME(l) HOST_STATIC_ASSERT_GLUE(host_layout_check_, l)
#define HOST_STATIC_ASSERT(c, m) typedef char HOST_STATIC_ASSERT_NAME(__LINE__)[(c) ? 1 : -1]
#endif

HOST_STATIC_ASSERT(offsetof(DASTAMPDEF, source) == sizeof(const char *), "DASTAMPDEF.source");
HOST_STATIC_ASSERT(offsetof(DASTAMPDEF, kind) == 2 * sizeof(const char *), "DASTAMPDEF.kind");
HOST_STATIC_ASSERT(sizeof(DASTAMPDEF) == 3 * sizeof(const char *), "DASTAMPDEF");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, room) == 8, "CAREADRECORD.room");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, type) == 12, "CAREADRECORD.type");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, attr) == 16, "CAREADRECORD.attr");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, chars) == 20, "CAREADRECORD.chars");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, charSet) == 24, "CAREADRECORD.charSet");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, itemId) == 28, "CAREADRECORD.itemId");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, written) == 36, "CAREADRECORD.written");
HOST_STATIC_ASSERT(offsetof(CAREADRECORD, buffer) == 48, "CAREADRECORD.buffer");
#if UINTPTR_MAX > 0xFFFFFFFFu
HOST_STATIC_ASSERT(sizeof(CAREADRECORD) == 64, "CAREADRECORD");
#endif
HOST_STATIC_ASSERT(sizeof(CAPOSITION) == 16, "CAPOSITION");
HOST_STATIC_ASSERT(offsetof(CAPOSITION, textIndex) == 12, "CAPOSITION.textIndex");
HOST_STATIC_ASSERT(sizeof(CHITEM) == 32, "CHITEM");
HOST_STATIC_ASSERT(offsetof(CHITEM, value) == 4, "CHITEM.value");
HOST_STATIC_ASSERT(sizeof(CHINFO) == 16, "CHINFO");

#endif /* ANNO_HOST_H */
