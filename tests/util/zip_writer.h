// A zip archive written by a test, entry by entry, stored without
// compression: the packages of the word-processing formats are zips, and a
// test that writes its own sees every byte it reads.
#ifndef ANNO_TESTS_UTIL_ZIP_WRITER_H
#define ANNO_TESTS_UTIL_ZIP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace test_zip {

class ZipWriter {
 public:
  // Appends an entry; the first entry of an ODF package is its "mimetype".
  ZipWriter& add(const std::string& name, const std::string& data) {
    Entry entry{name, static_cast<uint32_t>(bytes_.size()), crc32(data),
                static_cast<uint32_t>(data.size())};
    header(&bytes_, 0x04034b50, entry, false);
    bytes_ += name;
    bytes_ += data;
    entries_.push_back(entry);
    return *this;
  }

  // The archive: the entries, their central directory and its end record.
  std::string finish() const {
    std::string out = bytes_;
    uint32_t directory = static_cast<uint32_t>(out.size());
    for (const Entry& entry : entries_) {
      header(&out, 0x02014b50, entry, true);
      out += entry.name;
    }
    uint32_t size = static_cast<uint32_t>(out.size()) - directory;
    put32(&out, 0x06054b50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, static_cast<uint16_t>(entries_.size()));
    put16(&out, static_cast<uint16_t>(entries_.size()));
    put32(&out, size);
    put32(&out, directory);
    put16(&out, 0);
    return out;
  }

 private:
  struct Entry {
    std::string name;
    uint32_t offset, crc, size;
  };

  static void put16(std::string* out, uint16_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
  }
  static void put32(std::string* out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
  }

  // A local header (central false) or a central directory record.
  static void header(std::string* out, uint32_t signature, const Entry& entry, bool central) {
    put32(out, signature);
    if (central) put16(out, 20);  // made by
    put16(out, 20);               // needed to extract
    put16(out, 0);                // flags
    put16(out, 0);                // stored
    put16(out, 0);                // time
    put16(out, 0x21);             // date: 1980-01-01
    put32(out, entry.crc);
    put32(out, entry.size);
    put32(out, entry.size);
    put16(out, static_cast<uint16_t>(entry.name.size()));
    put16(out, 0);  // extra field
    if (!central) return;
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, entry.offset);
  }

  static uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }

  std::string bytes_;
  std::vector<Entry> entries_;
};

}  // namespace test_zip

#endif  // ANNO_TESTS_UTIL_ZIP_WRITER_H
