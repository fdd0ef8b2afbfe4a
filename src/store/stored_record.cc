// The stored form of a list record (anno_list.h): ANNOLISTRECORD's first
// bytes and its serial.
#include <cstring>

#include "store/anno_list.h"

namespace anno {

StoredAnno storedAnno(const VTRANNOTYPES& record) {
  StoredAnno stored;
  std::memcpy(&stored.list, &record.list, kStoredListBytes);
  stored.list.serial = record.list.serial;
  return stored;
}

VTRANNOTYPES recordOf(const StoredAnno& stored) {
  VTRANNOTYPES record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record.list, &stored.list, kStoredListBytes);
  record.list.serial = stored.list.serial;
  return record;
}

}  // namespace anno
