/* anno.h: the annotation module's public interface.
 *
 * The module keeps, for every open document of the engine, its annotations
 * (highlighted and redacted text, spans with user data, point values,
 * inserted text, highlighted or redacted areas, image stamps) with their
 * highlight styles, comments and properties, and answers, position by
 * position, what an export filter walking the document must show.
 *
 * Conventions:
 * - Every function returns a uint32_t result code (ANERR_*) unless its
 *   comment says otherwise. Some queries answer small positive values of
 *   their own instead (ANGetAnno, ANGetAnnoText, ANTrackAnno, ...).
 * - A document is named by the engine's 64-bit document handle; every call
 *   after ANInit names only that handle.
 * - Public records begin with a 32-bit size field; each function accepts
 *   the sizes listed for its record and answers ANERR_BADPARAM for others.
 * - Handles of the module's objects (style tables, area trackers, property
 *   keys) are opaque.
 * - The module copies what it is given. Pointers it returns point into its
 *   own tables and stay valid until the item is replaced or the document is
 *   de-initialised; the one array the caller frees is the one from
 *   ANGetAnnoPropertyKeys (free it with ANFreeAnnoPropertyKeys).
 * - Texts are zero-terminated UTF-16 (uint16_t units) unless said otherwise.
 * - Calls for one document come from one thread at a time.
 * - Failures: each function's comment names the codes it fails with. "The
 *   document codes" are those of finding a document's record:
 *   ANERR_BADPARAM for handle 0, the host's own code for a document it
 *   does not know (the reference engine's is 15), ANERR_FAILED when the
 *   document has no annotation record (ANInit was not called or did
 *   nothing) or it cannot be pinned. Every function that answers a code
 *   may also answer ANERR_ALLOCFAILED when memory runs out, and never lets
 *   an exception out.
 */
#ifndef ANNO_H
#define ANNO_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ANNO_API __attribute__((visibility("default")))
#else
#define ANNO_API
#endif

/* Compile-time checks of the records' layout. */
#ifdef __cplusplus
#define ANNO_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define ANNO_STATIC_ASSERT_GLUE(a, b) a##b
#define ANNO_STATIC_ASSERT_NAME(l) ANNO_STATIC_ASSERT_GLUE(anno_layout_check_, l)
#define ANNO_STATIC_ASSERT(c, m) typedef char ANNO_STATIC_ASSERT_NAME(__LINE__)[(c) ? 1 : -1]
#endif

#ifdef __cplusplus
class HighlightStyleTable;
class AreaAnnoTracker;
namespace nuk {
class WString;
}
typedef nuk::WString ANPROPERTYKEY;
extern "C" {
#else
typedef struct HighlightStyleTable HighlightStyleTable;
typedef struct AreaAnnoTracker AreaAnnoTracker;
typedef struct ANPROPERTYKEY ANPROPERTYKEY;
#endif

/* ---- Result codes ------------------------------------------------------- */

#define ANERR_OK 0u
#define ANERR_ALLOCFAILED 13u /* a host block could not be had or grown; the list is full */
#define ANERR_BADPARAM 15u    /* null handle or pointer, unknown type or record size */
#define ANERR_FAILED 18u      /* no annotation record, or the operation could not be done */
#define ANERR_NOTFOUND 25u    /* no such item, annotation or position */
#define ANERR_OUTOFRANGE 137u /* an index outside a container */

/* A short description of a result code: a static zero-terminated text,
 * never null. Codes other than the ANERR_* above give "unknown result
 * code". */
ANNO_API const char *ANResultText(uint32_t code);

/* ---- Annotation types --------------------------------------------------- */

#define ANTYPE_HILITE 1u      /* text range shown highlighted or redacted */
#define ANTYPE_POINTVALUE 2u  /* single position carrying a 64-bit value */
#define ANTYPE_SPAN 3u        /* text range carrying user data; overlapping spans merge */
#define ANTYPE_POINTVALUE2 4u /* as ANTYPE_POINTVALUE, with its own tracking flag */
#define ANTYPE_INSERTTEXT 5u  /* text inserted at a position */
#define ANTYPE_INSERTMARK 6u  /* a one-position insertion without text */
#define ANTYPE_POINTSPAN 7u   /* an annotation given at one position */
#define ANTYPE_AREAHILITE 8u  /* highlighted or redacted rectangle */
#define ANTYPE_STAMP 9u       /* image stamp on a rectangle */

/* Display word of an ANTYPE_HILITE record. */
#define ANDISPLAY_REDACTION 0x80000000u
#define ANDISPLAY_STYLE 0x40000000u /* the low 16 bits are a style id */
#define ANDISPLAY_NOTEXTCOLOR 0x20000000u
#define ANDISPLAY_NOBACKCOLOR 0x10000000u

/* Flags of ANTrackAnno. */
#define ANTRACK_SPAN 0x01u
#define ANTRACK_HILITE 0x02u
#define ANTRACK_POINTVALUE 0x04u
#define ANTRACK_POINTVALUE2 0x08u
#define ANTRACK_POINTSPAN 0x10u
#define ANTRACK_INSERTTEXT 0x20u

/* Area units. */
#define ANUNITS_PIXELS 1u
#define ANUNITS_TWIPS 2u
#define ANUNITS_CELLS 3u
#define ANUNITS_PERCENT 4u

/* ---- Positions ---------------------------------------------------------- */

/* A chunker position. (itemId, charId) name a place; kind 5 marks a
 * position inside text that annotations insert at that place, textIndex
 * then counting the inserted characters. */
typedef struct ANNOPOS {
  uint32_t itemId;    /* (section << 16) | item index */
  uint32_t charId;    /* character id; 0xFFFFFFFF: the item as a whole */
  uint32_t kind;      /* 5: inserted-text position; otherwise 0 */
  uint32_t textIndex; /* for kind 5: index into the inserted text */
} ANNOPOS;

#define ANPOS_NONE 0xFFFFFFFFu
#define ANPOS_INSERTED 5u

/* ---- The stored annotation record --------------------------------------- */

/* Layout of a stored list annotation (types 1 to 7; stored sizes: type 1
 * 80, types 2, 4 and 5 72, types 3, 6 and 7 64). The public forms of type 1
 * (80 bytes, label as zero-terminated UTF-16 on entry) and of types 2 and 4
 * (72 bytes) are this record up to their size; the other public forms are
 * the structs below (ANNOSPAN48, ANNOINSERTTEXT48, ANNOPOSITION32, ...). */
typedef struct ANNOLISTRECORD {
  uint32_t size;      /* 0 */
  uint32_t annoId;    /* 4: the adder's id; top byte 0x82/0x84: built from tags */
  ANNOPOS start;      /* 8 */
  ANNOPOS end;        /* 24: exclusive for tracking */
  uint32_t eventMask; /* 40: event kinds wanted from ANAnnoEvent */
  uint32_t reserved44;
  uint64_t userData; /* 48: the adder's data item */
  uint32_t flags;    /* 56: 0x20000: `text` is a temporary owned by the record */
  uint32_t reserved60;
  union {
    struct {
      uint32_t display;  /* 64: ANDISPLAY_* bits, palette indices or style id */
      uint32_t anchorId; /* 68: key of the comment and properties */
      const void *label; /* 72: the label text */
    } hilite;            /* type 1 */
    uint64_t value;      /* types 2, 4 */
    const void *text;    /* type 5: the inserted text */
  } data;
  unsigned char reserved80[72];
  uint32_t serial; /* 152: stamped by placement, counting every annotation added */
  uint32_t reserved156;
} ANNOLISTRECORD;

/* Layout of an area annotation (types 8 and 9). Public forms: type 8 152
 * bytes (label: zero-terminated UTF-16) or 144 bytes (no flags, embedId,
 * hasBorder or label), type 9 112 bytes (stampName: zero-terminated 8-bit
 * text or null). */
typedef struct ANNOAREARECORD {
  uint32_t size;                           /* 0 */
  uint32_t annoId;                         /* 4 */
  uint32_t page, left, top, width, height; /* 8: page or section, rectangle */
  uint32_t reserved28;
  double topExact, bottomExact, leftExact, rightExact; /* 32 */
  uint32_t units;                                      /* 64: ANUNITS_* */
  uint32_t reserved68;
  uint32_t areaType; /* 72: 8 or 9 */
  uint32_t flags;    /* 76: 0x80000000 redaction (type 8) */
  uint64_t areaData; /* 80: kept and handed back unchanged */
  uint32_t anchorId; /* 88 */
  union {
    uint32_t backColor; /* type 8: fill colour */
    float opacity;      /* type 9: stamp opacity, 0 to 1 */
  } fill;               /* 92 */
  union {
    double opacity;  /* type 8: fill opacity, 0 to 1 */
    uint32_t sizing; /* type 9: 1 scale, 2 stretch, 3 image */
  } look;            /* 96 */
  union {
    struct {
      uint32_t embedId;                              /* 104 */
      uint32_t borderTopColor, borderTopWidth;       /* 108 */
      uint32_t borderLeftColor, borderLeftWidth;     /* 116 */
      uint32_t borderBottomColor, borderBottomWidth; /* 124 */
      uint32_t borderRightColor, borderRightWidth;   /* 132; widths in twips */
      uint32_t hasBorder;                            /* 140 */
    } hilite;                                        /* type 8 */
    const char *stampName;                           /* type 9 */
  } ext;                                             /* 104 */
  const void *label;                                 /* 144: type 8 */
  uint32_t serial;                                   /* 152 */
  uint32_t reserved156;
} ANNOAREARECORD;

/* Every annotation is stored in this 160-byte record. */
typedef union VTRANNOTYPES {
  struct {
    uint32_t size;
    uint32_t annoId;
  } head;
  ANNOLISTRECORD list;
  ANNOAREARECORD area;
  unsigned char bytes[160];
} VTRANNOTYPES;

/* ---- Older public forms ------------------------------------------------- */

typedef struct ANNOHILITE60 { /* type 1, 60 bytes */
  uint32_t size, annoId;
  ANNOPOS start, end;
  uint32_t eventMask; /* 40 */
  uint32_t userData;  /* 44 */
  uint32_t reserved48[2];
  uint32_t display; /* 56 */
} ANNOHILITE60;

typedef struct ANNOHILITE48 { /* type 1, 48 bytes */
  uint32_t size, annoId;
  ANNOPOS start, end;
  uint32_t eventMask; /* 40 */
  uint32_t display;   /* 44 */
} ANNOHILITE48;

typedef struct ANNOPOINTVALUE64 { /* types 2 and 4, 64 bytes */
  uint32_t size, annoId;
  ANNOPOS start;
  uint32_t reserved24[4];
  uint32_t eventMask; /* 40 */
  uint32_t userData;  /* 44 */
  uint32_t reserved48[2];
  uint64_t value; /* 56 */
} ANNOPOINTVALUE64;

typedef struct ANNOPOINTVALUE32 { /* type 2, 32 bytes */
  uint32_t size, annoId;
  uint32_t itemId; /* 8 */
  uint32_t reserved12;
  uint32_t eventMask; /* 16 */
  uint32_t reserved20;
  uint64_t value; /* 24 */
} ANNOPOINTVALUE32;

typedef struct ANNOSPAN48 { /* type 3, 48 bytes */
  uint32_t size, annoId;
  ANNOPOS start, end;
  uint64_t userData; /* 40 */
} ANNOSPAN48;

typedef struct ANNOSPAN44 { /* type 3, 44 bytes */
  uint32_t size, annoId;
  ANNOPOS start, end;
  uint32_t userData; /* 40 */
} ANNOSPAN44;

typedef struct ANNOSPAN40 { /* type 3, 40 bytes */
  uint32_t size, annoId;
  ANNOPOS start, end;
} ANNOSPAN40;

typedef struct ANNOINSERTTEXT48 { /* type 5, 48 bytes */
  uint32_t size, annoId;
  ANNOPOS start;
  uint64_t userData;    /* 24 */
  const uint16_t *text; /* 32: zero-terminated UTF-16 */
  uint64_t reserved40;
} ANNOINSERTTEXT48;

typedef struct ANNOPOSITION32 { /* types 6 and 7, 32 bytes */
  uint32_t size, annoId;
  ANNOPOS start;
  uint64_t userData; /* 24 */
} ANNOPOSITION32;

typedef struct ANNOPOSITION28 { /* types 6 and 7, 28 bytes */
  uint32_t size, annoId;
  ANNOPOS start;
  uint32_t userData; /* 24 */
} ANNOPOSITION28;

/* ---- Tracking records --------------------------------------------------- */

/* The walk state of ANStartAnnoTrack / ANTrackAnno; owned by the caller. A
 * field is meaningful only when the flag that fills it was returned. */
typedef struct ANNOTRACK {
  uint16_t spanPending;      /* 1 while an ANTYPE_SPAN is in effect */
  uint16_t pointSpanPending; /* the same for ANTYPE_POINTSPAN */
  uint16_t hasTextColor;
  uint16_t hasBackColor;
  uint16_t hasCharAttrs;
  uint16_t hasLabel;  /* a redaction, or a style with flag 0x80000000 */
  uint64_t label;     /* the highlight's label (a module text object) */
  uint32_t textColor; /* 0x00BBGGRR */
  uint32_t backColor;
  uint64_t value;   /* of the last active point value */
  uint32_t current; /* list slot where the next scan begins */
  uint32_t hilite;  /* slot of the highlight in effect; 0xFFFFFFFF none */
  ANNOPOS nextPos;  /* the next position at which anything can change */
  uint32_t charAttrs;
  uint32_t charAttrMask;
  uint64_t text; /* text object of the active ANTYPE_INSERTTEXT */
  uint64_t userData;
  uint32_t annoId;
  uint16_t hasAuxValue;
  uint32_t auxValue;
  uint16_t hasStyleFlag10;
  uint32_t styleFlag10;
  uint32_t serial;
} ANNOTRACK;

/* The per-walk cache of inserted text; owned by the caller. */
typedef struct ANNOTEXTTRACK {
  uint64_t cache; /* host block of the cache; 0 none */
  ANNOPOS first;  /* first inserted-text position cached (all zero: none) */
  ANNOPOS last;
} ANNOTEXTTRACK;

/* One run of a walk by runs (ANNextRun): positions pos, pos + 1, ...
 * over which nothing changes. Version 1 (the only size accepted): every
 * field below. The caller zeroes the record, sets size, and sets pos
 * before each call; the other fields are the call's. */
typedef struct ANNORUN {
  uint32_t size;         /* ANNORUN_SIZE_V1 */
  uint32_t trackFlags;   /* ANTrackAnno's flags at pos (0 without tracking) */
  ANNOPOS pos;           /* in: the run's first position */
  ANNOPOS next;          /* the position after the run, when step is 0 */
  uint32_t step;         /* what ANNextPos answers at the run's last position */
  uint32_t length;       /* positions in the run, at least 1 */
  const uint16_t *text;  /* a run of a text item's characters: its `length`
                            UTF-16 units, the item's own; otherwise null */
  uint32_t insertResult; /* at an inserted-text position: ANGetAnnoText's
                            answer there; 0 elsewhere */
  uint16_t insertChar;   /* with insertResult 5: the inserted unit */
  uint16_t reserved;
  uint64_t memo[14]; /* the walk's own: zero before the first call, kept
                       from call to call, never changed by the caller */
} ANNORUN;

#define ANNORUN_SIZE_V1 176u

/* The area query of ANStartAreaAnnoTrack: a 64-byte block whose first five
 * words are an area position. */
typedef struct ANNOAREAQUERY {
  uint32_t page, left, top, width, height;
  uint32_t reserved[11];
} ANNOAREAQUERY;

/* ---- Finding, events, mapping ------------------------------------------- */

typedef struct ANNOFIND {
  uint32_t size; /* 72 */
  uint32_t
      mode; /* low 8 bits: search kind 1-6; 0x1000 id has every bit of key; 0x2000 id equals key */
  int32_t key;
  ANNOPOS pos;       /* search position (kinds 3 to 6) */
  uint32_t annoId;   /* out */
  ANNOPOS start;     /* out */
  ANNOPOS end;       /* in/out: for kind 4 with flag 0x1 also an upper bound */
  uint64_t userData; /* out */
} ANNOFIND;

typedef struct ANNOEVENT {
  uint32_t size; /* 24 */
  uint32_t eventKind;
  uint32_t annoId;
  uint32_t reserved12;
  uint64_t userData;
} ANNOEVENT;

/* The output of ANGetAnno. */
typedef struct ANNOGETRECORD {
  uint16_t type;
  VTRANNOTYPES anno;
} ANNOGETRECORD;

typedef struct ANNOMAPPOS {
  uint32_t size;      /* 32 */
  uint32_t direction; /* 0x1 character position -> chunker position; 0x2 back */
  ANNOPOS pos;
  uint32_t charPos;
  uint32_t sectionChars; /* out for 0x2: characters of the section */
} ANNOMAPPOS;

/* ---- Highlight styles --------------------------------------------------- */

typedef struct VTRANNOHILITESTYLE81 {
  uint32_t size; /* 28, or 24 for the older form without charAttrMask and auxValue */
  uint32_t styleId;
  uint32_t
      flags; /* 0x1 textColor, 0x2 backColor, 0x4 charAttrs, 0x8 auxValue, 0x10, 0x80000000 label */
  uint32_t textColor; /* red in bits 0-7, green 8-15, blue 16-23, transparency 24-31 */
  uint32_t backColor;
  uint16_t charAttrs; /* 0x1 underline, 0x2 italic, 0x4 bold, 0x8 line-through */
  uint16_t charAttrMask;
  uint32_t auxValue;
} VTRANNOHILITESTYLE81;

/* ---- The JSON import report --------------------------------------------- */

/* What ANParseAnnosWithReport found. Version 1 (the only size accepted):
 * every field below. */
typedef struct ANNOPARSEREPORT {
  uint32_t size;             /* sizeof(ANNOPARSEREPORT) */
  uint32_t result;           /* the code ANParseAnnos would return */
  uint32_t elementsRead;     /* elements of the top-level array begun */
  uint32_t annotationsAdded; /* annotations stored */
  uint32_t elementsSkipped;  /* elements without or with an unknown "type" */
  uint32_t warnings;         /* problems that did not stop the import */
  uint32_t failedElement;    /* 0-based index of the element that stopped it; 0xFFFFFFFF none */
  uint32_t line, column;     /* where it stopped (1-based; 0 when not known) */
  char message[512];         /* UTF-8: the failure, else one warning a line */
} ANNOPARSEREPORT;

#define ANNOPARSEREPORT_SIZE_V1 548u
ANNO_STATIC_ASSERT(sizeof(ANNOPARSEREPORT) == ANNOPARSEREPORT_SIZE_V1, "ANNOPARSEREPORT");

/* How the character positions of an annotation file count. */
#define ANPOSUNIT_UTF16 0u     /* UTF-16 code units (the default) */
#define ANPOSUNIT_CODEPOINT 1u /* Unicode code points */
#define ANPOSUNIT_UTF8 2u      /* bytes of the document's text in UTF-8 */

/* The severity of a problem an import reports without stopping. */
#define ANSEVERITY_WARNING 1u /* may leave text in clear: an export should refuse the file */
#define ANSEVERITY_NOTICE 2u  /* worth telling the producer; no text is at stake */

/* Receives one warning or notice of an import: its ANSEVERITY_* and a
 * zero-terminated UTF-8 line such as "element 3 (\"hl-text\") at line 4,
 * column 3: notice: ...", valid for the call only. */
typedef void (*ANDIAGNOSTICFN)(void *context, uint32_t severity, const char *line);

/* How ANParseAnnosWithOptions reads a file. Version 1 (the only size
 * accepted): every field below. */
typedef struct ANNOPARSEOPTIONS {
  uint32_t size;     /* sizeof(ANNOPARSEOPTIONS) */
  uint32_t unit;     /* ANPOSUNIT_*: positions of a file that names no unit */
  ANDIAGNOSTICFN fn; /* hears every warning and notice, in order (may be null) */
  void *context;     /* handed to fn */
} ANNOPARSEOPTIONS;

ANNO_STATIC_ASSERT(sizeof(ANNOPARSEOPTIONS) == 8 + 2 * sizeof(void *), "ANNOPARSEOPTIONS");

/* ---- The document callback ---------------------------------------------- */

/* message 1: an annotation of a list type was added (argument: its type,
 * record: the VTRANNOTYPES placed); 2: ANClearAnnos removed an entry
 * (argument: its type, record: the stored record); 3: ANAnnoEvent
 * (argument: 1 when the annotation subscribed to the event, record: the
 * ANNOEVENT). The result is used for message 3 only. */
typedef int (*ANCALLBACK)(uint32_t message, uint32_t argument, void *record, uint64_t callbackData);

/* ---- Document state ----------------------------------------------------- */

/* Creates the document's annotation record and registers it with the
 * document. sharedStyles (may be null) stays the caller's. Does nothing
 * and answers ANERR_OK for document handle 0 and for a document without a
 * chunker. Fails with the host's code when it does not know the document
 * or will not keep the record, ANERR_ALLOCFAILED; nothing is left behind. */
ANNO_API uint32_t ANInit(uint64_t doc, HighlightStyleTable *sharedStyles, ANCALLBACK fn,
                         uint64_t callbackData);
/* Releases everything the record owns; ANERR_OK also without record. Fails
 * with ANERR_BADPARAM (handle 0), the host's code for a document it does
 * not know, ANERR_FAILED (the record or its list could not be pinned: it
 * stays registered, whole, for a later call). */
ANNO_API uint32_t ANDeInit(uint64_t doc);
/* The host handle of the document's annotation record. Fails with
 * ANERR_BADPARAM (handle 0 or null recordHandle), the host's code for a
 * document it does not know, ANERR_FAILED (no record). */
ANNO_API uint32_t GetAnnoFromDoc(uint64_t doc, uint64_t *recordHandle);
/* Fails with ANERR_BADPARAM for every document without a usable record. */
ANNO_API uint32_t ANSetCallback(uint64_t doc, ANCALLBACK fn, uint64_t callbackData);
/* Non-zero (low 16 bits) hides the annotation list from tracking,
 * inserted-text queries and ANGetAnno. Fails with the document codes. */
ANNO_API uint32_t ANSuppressAnnos(uint64_t doc, int flag);
/* Frees the user-data host blocks of the list entries (each shared block
 * once). ANERR_OK also without record or list; fails with ANERR_BADPARAM
 * (handle 0) only. */
ANNO_API uint32_t ANClearUserData(uint64_t doc);

/* ---- Positions ---------------------------------------------------------- */

/* -1, 0 or 1: the order of two positions. Returns an int; both pointers
 * must be valid. */
ANNO_API int ANCompPos(const ANNOPOS *a, const ANNOPOS *b);
/* 1 when pos is an inserted-text position, else 0 (also for null). */
ANNO_API uint32_t ANIsAnnoTextPos(const ANNOPOS *pos);
/* Maps a character position to a chunker position or back, as
 * rec->direction asks. Fails with ANERR_BADPARAM (null rec, a size other
 * than 32, no direction bit, a document without record, handle 0),
 * the host's code for a document it does not know, ANERR_NOTFOUND (a
 * position or character the document does not have), 9 (the content
 * library cannot seek there), ANERR_ALLOCFAILED, or the code of a failing
 * chunker or content call. */
ANNO_API uint32_t ANMapPosition(uint64_t doc, ANNOMAPPOS *rec);
/* The chunker position after pos (inserted text not counted). Fails with
 * ANERR_BADPARAM (null pos or next), the document codes, ANERR_NOTFOUND (at
 * the end, or an item the document does not have), ANERR_FAILED (a
 * character the item's numbering does not have, or a failing chunker
 * call); *next is then all zero. */
ANNO_API uint32_t ANNextChunkerPos(uint64_t doc, const ANNOPOS *pos, ANNOPOS *next, uint32_t flags);
/* The next anchor id (1, 2, ...), or 0 for a document without record. */
ANNO_API uint32_t ANNextAnchorId(uint64_t doc);

/* ---- Adding and removing ------------------------------------------------ */

/* Adds one annotation; `type` counts by its low 16 bits, `record` is a
 * public record of that type whose first field is its size. Fails with
 * ANERR_BADPARAM (type 0 or above 9, null record, a size the type does not
 * have, an inserted-text start the place cannot take), the document codes,
 * ANERR_NOTFOUND (a position the document does not have), ANERR_FAILED (an
 * empty inserted text), the code of a failing chunker call, and
 * ANERR_ALLOCFAILED (no memory, or the list is full; when the list could
 * not grow after the entry went in, the entry stays). */
ANNO_API uint32_t ANAddAnno(uint64_t doc, uint32_t type, const void *record);
/* Builds highlights from the document's tags, once per document (later
 * calls answer ANERR_OK). Fails with the document codes, ANERR_ALLOCFAILED;
 * tags that cannot be read or placed are left out. */
ANNO_API uint32_t ANBuildAnnos(uint64_t doc);
/* Imports annotations from a zero-terminated JSON text. Fails with
 * ANERR_BADPARAM (null text, text that is not JSON, an element or member
 * the format refuses), the document codes, ANERR_NOTFOUND (a range or
 * quote the document does not have), ANERR_ALLOCFAILED, ANERR_FAILED, and
 * the codes of ANAddAnno for an element's annotation. The import stops at
 * the first failing element; those before it stay added. */
ANNO_API uint32_t ANParseAnnos(uint64_t doc, const char *text);
/* The same import over `length` bytes (need not be zero-terminated),
 * filling `report` (may be null) with what was found, the failing element
 * and its line and column among it. Fails as ANParseAnnos does, and with
 * ANERR_BADPARAM, before anything is read, for a report of another size. */
ANNO_API uint32_t ANParseAnnosWithReport(uint64_t doc, const char *text, size_t length,
                                         ANNOPARSEREPORT *report);
/* Receives one warning of an import: a zero-terminated UTF-8 line such as
 * "element 3 (\"hl-text\") at line 4, column 3: warning: ...", valid for
 * the call only. */
typedef void (*ANWARNINGFN)(void *context, const char *warning);
/* ANParseAnnosWithReport that also hands every warning and notice, in the
 * order they arose, to `fn` (may be null) before it returns, however many
 * there are: the report's message holds only as many as fit. Fails as
 * ANParseAnnosWithReport does. */
ANNO_API uint32_t ANParseAnnosWithWarnings(uint64_t doc, const char *text, size_t length,
                                           ANNOPARSEREPORT *report, ANWARNINGFN fn, void *context);
/* ANParseAnnosWithReport read as `options` (may be null: UTF-16 units, no
 * callback) say; an options record of another size is refused with
 * ANERR_BADPARAM before anything is read. Otherwise fails as
 * ANParseAnnosWithReport does. */
ANNO_API uint32_t ANParseAnnosWithOptions(uint64_t doc, const char *text, size_t length,
                                          const ANNOPARSEOPTIONS *options, ANNOPARSEREPORT *report);
/* The type of section `sectionNumber` in *type. Fails with ANERR_BADPARAM
 * (null type), ANERR_FAILED (no annotation record), the chunker's code
 * for a section it does not have. */
ANNO_API uint32_t GetSectionType(uint64_t doc, uint32_t sectionNumber, uint32_t *type);
/* mode 0: entries whose annoId has bit 31 clear; 0x2000: annoId equals
 * key; 0x1000: annoId has every bit of key. Returns the last callback
 * result (ANERR_OK without callback or entry); fails with the document
 * codes, ANERR_FAILED (the list could not be pinned). */
ANNO_API uint32_t ANClearAnnos(uint64_t doc, uint16_t mode, uint32_t key);
/* Copies the list entries and the own highlight styles of src into dst.
 * Fails with the document codes of either document; ANERR_ALLOCFAILED
 * when the user data of some entry could not be copied: those entries are
 * left out, the others copied. Entries dst's list refuses are left out. */
ANNO_API uint32_t ANCopyAnnos(uint64_t dst, uint64_t src);

/* ---- Tracking ----------------------------------------------------------- */

/* 0 no tracking (also for null pointers, a document without record or
 * list, suppressed annotations), 1 nothing active at or after pos, 2
 * tracking on. */
ANNO_API uint32_t ANStartAnnoTrack(uint64_t doc, const ANNOPOS *pos, ANNOTRACK *track);
/* The ANTRACK_* flags of what changes at pos (0: nothing, and for every
 * failure). */
ANNO_API uint32_t ANTrackAnno(uint64_t doc, const ANNOPOS *pos, ANNOTRACK *track);
/* The next position to visit (inserted-text positions included). Fails
 * with ANERR_BADPARAM (null pos or next), ANERR_NOTFOUND (at the end, and
 * for a document without record), ANERR_FAILED (the walk cannot go on
 * from pos: a position the document does not have, or a failing step);
 * never answers a position that is not after pos. */
ANNO_API uint32_t ANNextPos(uint64_t doc, const ANNOPOS *pos, ANNOPOS *next, uint32_t flags);
/* Always ANERR_OK; the walk state is the caller's. */
ANNO_API uint32_t ANEndAnnoTrack(uint64_t doc, ANNOTRACK *track);
/* The walk by runs: from run->pos, the longest stretch of positions that
 * the per-position walk (ANTrackAnno when `track` is not null, ANGetAnnoText
 * at inserted-text positions, ANNextPos with `flags`) would visit one after
 * the other inside one text item with nothing reported after its first
 * position: ANTrackAnno reports at pos alone (run->trackFlags) and leaves
 * `track` untouched over the rest, none of them is inserted text. An
 * inserted-text position, the item as a whole, an object, a break and
 * every other item without characters is a run of one position. `track`
 * is the walk's record as ANStartAnnoTrack filled it, or null when that
 * answered 0; `text` the walk's inserted-text cache (null: insertResult
 * 15). ANERR_OK with the run filled (run->step tells whether and where
 * the walk goes on); ANERR_BADPARAM for a null or wrongly sized record.
 * Texts are read from the engine once per item (CHGetItemText); the record
 * keeps the document's annotation record and the item between calls, so
 * end a walk by runs before ANDeInit. */
ANNO_API uint32_t ANNextRun(uint64_t doc, ANNORUN *run, ANNOTRACK *track, ANNOTEXTTRACK *text,
                            uint32_t flags);

/* Starts the inserted-text cache of a walk in *tt. Fails with
 * ANERR_BADPARAM (null tt), ANERR_ALLOCFAILED, ANERR_FAILED (the new block
 * could not be pinned); *tt then holds no cache. */
ANNO_API uint32_t ANStartAnnoTextTrack(uint64_t doc, ANNOTEXTTRACK *tt);
/* Frees the cache. Fails with ANERR_BADPARAM (null tt) only. */
ANNO_API uint32_t ANEndAnnoTextTrack(uint64_t doc, ANNOTEXTTRACK *tt);
/* The next inserted-text position after pos. Fails with ANERR_BADPARAM
 * (null pos or next), the document codes, ANERR_NOTFOUND (none follows). */
ANNO_API uint32_t ANNextAnnoTextPos(uint64_t doc, const ANNOPOS *pos, ANNOPOS *next);
/* 5 with the UTF-16 unit at pos in *ch; 6 at a single-position insertion
 * (0 stored). Fails with ANERR_BADPARAM (a null pointer, handle 0, tt
 * without cache), the document codes, ANERR_NOTFOUND (pos holds no
 * inserted text, or the annotations are suppressed), ANERR_ALLOCFAILED or
 * ANERR_FAILED (the cache could not grow or be pinned). */
ANNO_API uint32_t ANGetAnnoText(uint64_t doc, ANNOTEXTTRACK *tt, const ANNOPOS *pos, uint16_t *ch);

/* mode 1: records inside the query rectangle; 2: records with an edge in
 * its span; other: every record. Null without query, record or area list,
 * and when memory runs out. */
ANNO_API AreaAnnoTracker *ANStartAreaAnnoTrack(uint64_t doc, const void *query, uint32_t mode);
/* The next matching record (owned by the document), or null at the end. */
ANNO_API const VTRANNOTYPES *ANNextAreaAnno(uint64_t doc, AreaAnnoTracker *t);
/* Frees the tracker. Fails with ANERR_BADPARAM (null t) only. */
ANNO_API uint32_t ANEndAreaAnnoTrack(uint64_t doc, AreaAnnoTracker *t);
/* -1, 0 or 1: reading order (page, top, left, width, height) of two area
 * positions of five words; null sorts first. */
ANNO_API int ANCompAreaPos(const uint32_t *a, const uint32_t *b);
/* *section gets the section where area position `page` (an area record's
 * page word) starts. When the document's first section is of a paged type
 * (0, 11, 12), area positions count pages as a reader does, from 0: the
 * page's first section, continuation sections starting no page; otherwise
 * they count sections: section `page` itself. Fails with ANERR_BADPARAM
 * (null section), the document codes, ANERR_NOTFOUND (no such page or
 * section) or a code of the engine's chunker. */
ANNO_API uint32_t ANGetAreaSection(uint64_t doc, uint32_t page, uint32_t *section);

/* ---- Queries and events ------------------------------------------------- */

/* Finds an annotation of the list as find->mode asks and fills the out
 * fields of *find. Fails with the document codes, ANERR_BADPARAM (null find
 * or a size other than 72), ANERR_NOTFOUND (no such annotation, or no
 * list). */
ANNO_API uint32_t ANFindAnno(uint64_t doc, uint32_t flags, ANNOFIND *find);
/* 2 when a record was copied into *out (an ANNOGETRECORD), 0 otherwise
 * (also for every failure). */
ANNO_API uint32_t ANGetAnno(uint64_t doc, uint32_t index, void *out);
/* startSlot 0xFFFFFFFE: the list's head; 0xFFFFFFFF: none. Returns the
 * last callback result, 0 when none was called (also for every failure). */
ANNO_API uint32_t ANAnnoEvent(uint64_t doc, uint32_t eventKind, uint32_t startSlot,
                              const ANNOPOS *pos);

/* ---- Comments and properties -------------------------------------------- */

/* Stores (or replaces) the comment of anchor `id`. Fails with the document
 * codes, ANERR_FAILED (null text: an earlier comment is then gone),
 * ANERR_ALLOCFAILED. */
ANNO_API uint32_t ANAddComment(uint64_t doc, uint32_t id, const uint16_t *text);
/* The comment of `id`, or null (none, or no record). */
ANNO_API const uint16_t *ANGetComment(uint64_t doc, uint32_t id);
/* Sets property `key` of anchor `id`. Fails with the document codes, ANERR_ALLOCFAILED. */
ANNO_API uint32_t ANAddAnnoProperty(uint64_t doc, uint32_t id, const uint16_t *key,
                                    const uint16_t *value);
/* The value of property `key` of `id`, or null (none, or no record). */
ANNO_API const uint16_t *ANGetAnnoProperty(uint64_t doc, uint32_t id, const uint16_t *key);
/* Returns the number of properties of `id` (0 also on failure). */
ANNO_API uint32_t ANGetAnnoPropertyCount(uint64_t doc, uint32_t id);
/* A new array of ANGetAnnoPropertyCount keys, or null (none, no record, no
 * memory); free it with ANFreeAnnoPropertyKeys. The keys belong to the
 * document. */
ANNO_API const ANPROPERTYKEY **ANGetAnnoPropertyKeys(uint64_t doc, uint32_t id);
ANNO_API void ANFreeAnnoPropertyKeys(const ANPROPERTYKEY **keys);
/* The zero-terminated UTF-16 characters of a property key, or of any text
 * object the module hands out (ANNOTRACK.label and .text); null for null. */
ANNO_API const uint16_t *ANTextChars(const void *textObject);

/* ---- Highlight styles --------------------------------------------------- */

/* A new, empty shared style table in *table. Fails with ANERR_BADPARAM
 * (null table), ANERR_ALLOCFAILED. */
ANNO_API uint32_t ANInitGlobalHiliteStyles(HighlightStyleTable **table);
/* Frees *table (null: nothing) and sets it to null. Fails with
 * ANERR_BADPARAM (null table) only. */
ANNO_API uint32_t ANDeInitGlobalHiliteStyles(HighlightStyleTable **table);
/* Adds or replaces a style (size 28, or 24 for the older form). Fails with
 * ANERR_BADPARAM (null table or style, another size), ANERR_ALLOCFAILED. */
ANNO_API uint32_t ANAddGlobalHiliteStyle(HighlightStyleTable *table,
                                         const VTRANNOHILITESTYLE81 *style);
/* Copies style `styleId` into *out (may be null). Fails with
 * ANERR_BADPARAM (null table), ANERR_NOTFOUND (no such style). */
ANNO_API uint32_t ANGetGlobalHiliteStyle(HighlightStyleTable *table, uint32_t styleId,
                                         VTRANNOHILITESTYLE81 *out);
/* Adds or replaces a style of the document's own table. Fails with the
 * document codes and as ANAddGlobalHiliteStyle does. */
ANNO_API uint32_t ANAddHiliteStyle(uint64_t doc, const VTRANNOHILITESTYLE81 *style);
/* Returns 1 when the style is defined (copied into out when not null), 0
 * otherwise (also for a document without record); the document's own
 * table is searched before the shared one. */
ANNO_API uint32_t ANGetHiliteStyle(uint64_t doc, uint32_t styleId, VTRANNOHILITESTYLE81 *out);

/* ---- Version ---------------------------------------------------------- */

/* The build's version number ("0.1.0"): a static zero-terminated text.
 * The exported data (the version marker hosts look up by name, the CSS
 * colour table, the import's maps) are declared in <anno/anno_data.h>. */
ANNO_API const char *ANVersion(void);

#ifdef __cplusplus
}
#endif

/* ---- Layout checks ------------------------------------------------------ */

ANNO_STATIC_ASSERT(sizeof(ANNOPOS) == 16, "ANNOPOS");
ANNO_STATIC_ASSERT(sizeof(VTRANNOTYPES) == 160, "VTRANNOTYPES");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, start) == 8, "start");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, end) == 24, "end");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, eventMask) == 40, "eventMask");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, userData) == 48, "userData");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, flags) == 56, "flags");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, data.hilite.display) == 64, "display");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, data.hilite.anchorId) == 68, "anchorId");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, data.hilite.label) == 72, "label");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, data.value) == 64, "value");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, data.text) == 64, "text");
ANNO_STATIC_ASSERT(offsetof(ANNOLISTRECORD, serial) == 152, "serial");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, page) == 8, "page");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, height) == 24, "height");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, topExact) == 32, "topExact");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, rightExact) == 56, "rightExact");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, units) == 64, "units");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, areaType) == 72, "areaType");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, flags) == 76, "area flags");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, areaData) == 80, "areaData");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, anchorId) == 88, "area anchorId");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, fill) == 92, "backColor/opacity");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, look) == 96, "opacity/sizing");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, ext.hilite.embedId) == 104, "embedId");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, ext.hilite.borderTopColor) == 108, "borders");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, ext.hilite.hasBorder) == 140, "hasBorder");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, ext.stampName) == 104, "stampName");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, label) == 144, "area label");
ANNO_STATIC_ASSERT(offsetof(ANNOAREARECORD, serial) == 152, "area serial");
ANNO_STATIC_ASSERT(sizeof(ANNOHILITE60) == 60, "ANNOHILITE60");
ANNO_STATIC_ASSERT(offsetof(ANNOHILITE60, display) == 56, "60 display");
ANNO_STATIC_ASSERT(sizeof(ANNOHILITE48) == 48, "ANNOHILITE48");
ANNO_STATIC_ASSERT(sizeof(ANNOPOINTVALUE64) == 64, "ANNOPOINTVALUE64");
ANNO_STATIC_ASSERT(offsetof(ANNOPOINTVALUE64, value) == 56, "64 value");
ANNO_STATIC_ASSERT(sizeof(ANNOPOINTVALUE32) == 32, "ANNOPOINTVALUE32");
ANNO_STATIC_ASSERT(offsetof(ANNOPOINTVALUE32, value) == 24, "32 value");
ANNO_STATIC_ASSERT(sizeof(ANNOSPAN48) == 48, "ANNOSPAN48");
ANNO_STATIC_ASSERT(sizeof(ANNOSPAN44) == 44, "ANNOSPAN44");
ANNO_STATIC_ASSERT(sizeof(ANNOSPAN40) == 40, "ANNOSPAN40");
ANNO_STATIC_ASSERT(sizeof(ANNOINSERTTEXT48) == 48, "ANNOINSERTTEXT48");
ANNO_STATIC_ASSERT(offsetof(ANNOINSERTTEXT48, text) == 32, "48 text");
ANNO_STATIC_ASSERT(sizeof(ANNOPOSITION32) == 32, "ANNOPOSITION32");
ANNO_STATIC_ASSERT(sizeof(ANNOPOSITION28) == 28, "ANNOPOSITION28");
ANNO_STATIC_ASSERT(sizeof(ANNOTRACK) == 112, "ANNOTRACK");
ANNO_STATIC_ASSERT(offsetof(ANNOTRACK, label) == 16, "track label");
ANNO_STATIC_ASSERT(offsetof(ANNOTRACK, nextPos) == 48, "track nextPos");
ANNO_STATIC_ASSERT(offsetof(ANNOTRACK, serial) == 108, "track serial");
ANNO_STATIC_ASSERT(sizeof(ANNOTEXTTRACK) == 40, "ANNOTEXTTRACK");
#if UINTPTR_MAX > 0xFFFFFFFFu
ANNO_STATIC_ASSERT(sizeof(ANNORUN) == ANNORUN_SIZE_V1, "ANNORUN");
ANNO_STATIC_ASSERT(offsetof(ANNORUN, memo) == 64, "run memo");
#endif
ANNO_STATIC_ASSERT(sizeof(ANNOAREAQUERY) == 64, "ANNOAREAQUERY");
ANNO_STATIC_ASSERT(sizeof(ANNOFIND) == 72, "ANNOFIND");
ANNO_STATIC_ASSERT(offsetof(ANNOFIND, userData) == 64, "find userData");
ANNO_STATIC_ASSERT(sizeof(ANNOEVENT) == 24, "ANNOEVENT");
ANNO_STATIC_ASSERT(offsetof(ANNOEVENT, userData) == 16, "event userData");
ANNO_STATIC_ASSERT(sizeof(ANNOMAPPOS) == 32, "ANNOMAPPOS");
ANNO_STATIC_ASSERT(sizeof(VTRANNOHILITESTYLE81) == 28, "VTRANNOHILITESTYLE81");
ANNO_STATIC_ASSERT(offsetof(VTRANNOHILITESTYLE81, charAttrs) == 20, "charAttrs");
ANNO_STATIC_ASSERT(offsetof(VTRANNOHILITESTYLE81, auxValue) == 24, "auxValue");

#endif /* ANNO_H */
