// The area annotation list: appending, removing and freeing area records.
#include "area/area_anno_list.h"

namespace anno {

namespace {
constexpr int kInitialSlots = 5;
}  // namespace

}  // namespace anno

using anno::kInitialSlots;

AreaAnnoList::AreaAnnoList() : nuk::ArrayList<VTRANNOTYPES*>(kInitialSlots) {}

AreaAnnoList::~AreaAnnoList() {
  for (int i = 0; i < count_; ++i) freeRecord(array_->data()[i]);
  count_ = 0;
}

void AreaAnnoList::addAnno(VTRANNOTYPES* rec) { add(rec); }

void AreaAnnoList::removeAnno(int i) {
  VTRANNOTYPES* rec = get(i);  // checks the index
  freeRecord(rec);
  remove(i);
}

void AreaAnnoList::freeRecord(VTRANNOTYPES* rec) {
  if (rec == nullptr) return;
  if (rec->area.areaType == ANTYPE_STAMP && rec->area.ext.stampName != nullptr)
    delete[] rec->area.ext.stampName;
  delete rec;
}
