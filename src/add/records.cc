// The accepted record forms as one table, and the one conversion that
// reads it. A form is a list of field copies (from the caller's offset to
// the stored offset, widening 32-bit user data where the form is narrow)
// plus a few fix-ups shared between forms.
#include "add/records.h"

#include <cstring>

#include "anno/nuk/string.h"
#include "store/anno_list.h"

namespace anno {

namespace {

struct FieldCopy {
  uint8_t from;   // offset in the caller's record
  uint8_t to;     // offset in the stored record
  uint8_t bytes;  // bytes copied; with `widen` a u32 stored as u64
  bool widen;
};

enum Fixup : uint16_t {
  kEndIsStart = 0x1,  // end = start
  kSpanMarks = 0x2,   // reserved word at 60 all ones
  kTempText = 0x4,    // type 5: text at offset 32 copied into a temporary
  kAreaType = 0x8,    // areaType = the type
  kStampName = 0x10,  // type 9: stampName copied
};

struct RecordForm {
  uint16_t type;
  uint16_t size;        // the caller's size field
  uint16_t storedSize;  // stored size; 0 keeps the caller's
  uint16_t fixups;
  FieldCopy fields[4];
};

constexpr FieldCopy kNoField = {0, 0, 0, false};

// Offsets as in anno.h: the stored record is ANNOLISTRECORD/ANNOAREARECORD;
// the older forms are ANNOHILITE60 ... ANNOPOSITION28.
// The 60-byte type-1 form has no flags word: the stored flags stay 0.
constexpr RecordForm kForms[] = {
    {1, 80, 80, 0, {{0, 0, 80, false}, kNoField, kNoField, kNoField}},
    {1, 72, 80, 0, {{0, 0, 68, false}, kNoField, kNoField, kNoField}},  // up to display
    {1, 60, 80, 0, {{0, 0, 44, false}, {44, 48, 4, true}, {56, 64, 4, false}, kNoField}},
    {1, 48, 80, 0, {{0, 0, 44, false}, {44, 64, 4, false}, kNoField, kNoField}},
    {2, 72, 72, kEndIsStart, {{0, 0, 72, false}, kNoField, kNoField, kNoField}},
    {4, 72, 72, kEndIsStart, {{0, 0, 72, false}, kNoField, kNoField, kNoField}},
    {2,
     64,
     72,
     kEndIsStart,
     {{0, 0, 24, false}, {40, 40, 4, false}, {44, 48, 4, true}, {56, 64, 8, false}}},
    {4,
     64,
     72,
     kEndIsStart,
     {{0, 0, 24, false}, {40, 40, 4, false}, {44, 48, 4, true}, {56, 64, 8, false}}},
    {2,
     32,
     72,
     kEndIsStart,
     {{0, 0, 8, false}, {8, 8, 4, false}, {16, 40, 4, false}, {24, 64, 8, false}}},
    {3, 48, 64, kSpanMarks, {{0, 0, 40, false}, {40, 48, 8, false}, kNoField, kNoField}},
    {3, 44, 64, kSpanMarks, {{0, 0, 40, false}, {40, 48, 4, true}, kNoField, kNoField}},
    {3, 40, 64, kSpanMarks, {{0, 0, 40, false}, kNoField, kNoField, kNoField}},
    {5,
     48,
     72,
     kEndIsStart | kTempText,
     {{0, 0, 24, false}, {24, 48, 8, false}, kNoField, kNoField}},
    {6, 32, 64, kEndIsStart, {{0, 0, 24, false}, {24, 48, 8, false}, kNoField, kNoField}},
    {7, 32, 64, kEndIsStart, {{0, 0, 24, false}, {24, 48, 8, false}, kNoField, kNoField}},
    {6, 28, 64, kEndIsStart, {{0, 0, 24, false}, {24, 48, 4, true}, kNoField, kNoField}},
    {7, 28, 64, kEndIsStart, {{0, 0, 24, false}, {24, 48, 4, true}, kNoField, kNoField}},
    {8, 152, 0, kAreaType, {{0, 0, 152, false}, kNoField, kNoField, kNoField}},
    // The 144-byte form lacks flags (76), embedId (104) and hasBorder (140):
    // it cannot express a redaction.
    {8,
     144,
     0,
     kAreaType,
     {{0, 0, 72, false}, {80, 80, 24, false}, {108, 108, 32, false}, kNoField}},
    {9, 112, 0, kAreaType | kStampName, {{0, 0, 112, false}, kNoField, kNoField, kNoField}},
};

constexpr size_t kInsertTextOffset = offsetof(ANNOINSERTTEXT48, text);

const RecordForm* findForm(uint16_t type, uint32_t size) {
  for (const RecordForm& f : kForms)
    if (f.type == type && f.size == size) return &f;
  return nullptr;
}

void copyField(const unsigned char* in, unsigned char* out, const FieldCopy& f) {
  if (f.widen) {
    uint32_t narrow;
    std::memcpy(&narrow, in + f.from, sizeof narrow);
    const uint64_t wide = narrow;
    std::memcpy(out + f.to, &wide, sizeof wide);
  } else {
    std::memcpy(out + f.to, in + f.from, f.bytes);
  }
}

char* copyName(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t n = std::strlen(name) + 1;
  char* copy = new char[n];
  std::memcpy(copy, name, n);
  return copy;
}

}  // namespace

uint32_t convertAnnoRecord(uint16_t type, const void* record, VTRANNOTYPES* out) {
  if (record == nullptr || out == nullptr) return ANERR_BADPARAM;
  uint32_t size;
  std::memcpy(&size, record, sizeof size);
  const RecordForm* form = findForm(type, size);
  if (form == nullptr) return ANERR_BADPARAM;

  const auto* in = static_cast<const unsigned char*>(record);
  std::memset(out, 0, sizeof *out);
  for (const FieldCopy& f : form->fields)
    if (f.bytes != 0) copyField(in, out->bytes, f);
  if (form->storedSize != 0) out->head.size = form->storedSize;

  ANNOLISTRECORD& list = out->list;
  if (form->fixups & kEndIsStart) list.end = list.start;
  if (form->fixups & kSpanMarks) list.reserved60 = 0xFFFFFFFFu;
  if (form->fixups & kAreaType) out->area.areaType = type;
  if (form->fixups & kTempText) {
    const uint16_t* text;
    std::memcpy(&text, in + kInsertTextOffset, sizeof text);
    list.data.text = new nuk::WString(text);
    list.flags = kTempTextFlag;
  }
  if (form->fixups & kStampName) {
    try {
      out->area.ext.stampName = copyName(out->area.ext.stampName);
    } catch (...) {
      out->area.ext.stampName = nullptr;
      throw;
    }
  }
  return ANERR_OK;
}

void releaseAnnoRecordTemps(VTRANNOTYPES* rec, uint16_t type) {
  if (rec == nullptr) return;
  if (type == ANTYPE_INSERTTEXT && (rec->list.flags & kTempTextFlag) != 0) {
    delete static_cast<const nuk::WString*>(rec->list.data.text);
    rec->list.data.text = nullptr;
    rec->list.flags &= ~kTempTextFlag;
  }
  if (type == ANTYPE_STAMP) {
    delete[] rec->area.ext.stampName;
    rec->area.ext.stampName = nullptr;
  }
}

}  // namespace anno
