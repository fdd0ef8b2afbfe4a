// Conversions through ICU's converters, which stop at the first byte
// sequence the encoding cannot map, so nothing is replaced silently.
#include "text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "anno/nuk/utf8_decoder.h"

namespace readers {

// Without a mark, *markLength is left as it was, so callers must test the result before using it.
const char* byteOrderMark(std::string_view bytes, size_t* markLength) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    *markLength = 3;
    return "UTF-8";
  }
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    *markLength = 2;
    // The first byte settles the order: FF FE is little-endian, FE FF big-endian.
    return bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
  }
  return nullptr;
}

namespace {

using Converter = std::unique_ptr<UConverter, void (*)(UConverter*)>;

// The caller must check *status: on failure the pointer is null, and ucnv_close is then not
// called.
Converter openConverter(const char* encoding, UErrorCode* status) {
  return Converter(ucnv_open(encoding, status), ucnv_close);
}

}  // namespace

bool isKnownEncoding(const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  // The temporary converter is closed at the end of this statement; only the status is kept.
  openConverter(encoding, &status);
  return U_SUCCESS(status);
}

std::string toUtf8(std::string_view bytes, const char* encoding, size_t base) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter = openConverter(encoding, &status);
  if (U_FAILURE(status)) {
    throw UnknownName(std::string("unknown encoding '") + encoding +
                      "' (ICU converter names: latin1, cp1252, iso-8859-15, utf-16le, ...)");
  }
  // By default ICU puts a substitute character in place of bad bytes. The stop callback turns them
  // into an error instead, which the check after the conversion reports.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // Every byte gives at most two UTF-16 units.
  std::vector<UChar> units(bytes.size() * 2 + 2);
  std::vector<int32_t> offsets(units.size());
  UChar* target = units.data();
  const char* source = bytes.data();
  // `true` says that no more input follows, so a sequence cut off at the end is an error and not
  // held back for a next call.
  ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source,
                 bytes.data() + bytes.size(), offsets.data(), true, &status);
  if (U_FAILURE(status)) {
    // The converter stopped after the sequence it could not map.
    size_t bad = static_cast<size_t>(source - bytes.data());
    char invalid[32];
    // Goes in as the room in `invalid` and comes back as the number of bytes in the bad sequence.
    int8_t length = sizeof invalid;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter.get(), invalid, &length, &ignored);
    // Steps back to the start of the sequence: stopped at 12 after a bad pair, it reports 10, plus
    // `base`. The comparison keeps the unsigned subtraction from wrapping.
    if (U_SUCCESS(ignored) && static_cast<size_t>(length) <= bad) bad -= length;
    throw LoadError(std::string("not valid ") + encoding + " at byte offset " +
                    std::to_string(bad + base));
  }
  int32_t count = static_cast<int32_t>(target - units.data());
  int32_t needed = 0;
  status = U_ZERO_ERROR;
  // This call only measures. With no room it sets a buffer overflow error, and ICU functions do
  // nothing when handed a failed status, so the status is reset before the real call.
  u_strToUTF8(nullptr, 0, &needed, units.data(), count, &status);
  std::string utf8(static_cast<size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  // The capacity is exactly the text, without a terminator. ICU answers that with a warning, which
  // U_FAILURE does not count; std::string supplies its own terminator.
  u_strToUTF8(utf8.data(), needed, &needed, units.data(), count, &status);
  if (U_FAILURE(status)) throw LoadError(std::string("not valid ") + encoding);
  return utf8;
}

void checkUtf8(std::string_view bytes, size_t base, bool suggest) {
  size_t bad = nuk::UTF8Decoder::decodeStrict(bytes.data(), bytes.size(), nullptr);
  // A result equal to the size means that no bad byte was found. Past this line `bad` is a valid
  // index, which the lookup of the first bad byte relies on.
  if (bad == bytes.size()) return;
  std::string message = "invalid UTF-8 at byte offset " + std::to_string(bad + base);
  if (suggest) {
    // Bytes 0x80-0x9F are control codes in Latin-1 but quotes and dashes
    // in Windows-1252, the usual source of such text.
    unsigned char first = static_cast<unsigned char>(bytes[bad]);
    bool windows = first >= 0x80 && first <= 0x9F;
    // 0x93 suggests cp1252 and 0xE9 latin1; the message offers the other one as the alternative.
    const char* guess = windows ? "cp1252" : "latin1";
    message += std::string("; if the text is in another encoding, name it: --encoding ") + guess +
               " (or another ICU converter name: " + (windows ? "latin1" : "cp1252") +
               ", iso-8859-15, shift_jis, ...)";
  }
  throw LoadError(message);
}

}  // namespace readers
