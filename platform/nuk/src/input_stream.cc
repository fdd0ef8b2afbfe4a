// DataBufferInputStream: the out-of-line destructor anchors its vtable here.
#include "anno/nuk/input_stream.h"

namespace nuk {

DataBufferInputStream::~DataBufferInputStream() {}

}  // namespace nuk
