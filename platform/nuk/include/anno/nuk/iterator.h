// nuk::Iterator: the forward iteration interface of the container templates.
#ifndef NUK_ITERATOR_H_
#define NUK_ITERATOR_H_

#include "anno/nuk/config.h"

namespace nuk {

// Virtual operations in slot order: destructor (complete, deleting),
// hasNext, next, reset.
template <class T>
class NUK_API Iterator {
 public:
  virtual ~Iterator() {}
  // True while next() has an element to return.
  virtual bool hasNext() const = 0;
  // The next element; throws nuk::Exception (code 137) past the end.
  virtual T next() = 0;
  // Back to the first element.
  virtual void reset() = 0;
};

}  // namespace nuk

#endif  // NUK_ITERATOR_H_
