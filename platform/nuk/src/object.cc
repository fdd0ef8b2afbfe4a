// The root classes: identity hash and equality, class names.
#include "anno/nuk/object.h"

#include <cstdio>
#include <typeinfo>

#include "anno/nuk/string.h"

namespace nuk {

AbstractObject::~AbstractObject() {}

String AbstractObject::toString() const { return String(typeid(*this).name()); }

Object::~Object() {}

uint32_t Object::hashCode() const {
  // Mix the address (a 64-bit finaliser, folded to 32 bits).
  uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<uint32_t>(x ^ (x >> 32));
}

bool Object::equals(const Object& other) const { return this == &other; }

String Object::toString() const {
  char hash[16];
  std::snprintf(hash, sizeof hash, "@%08x", static_cast<unsigned>(hashCode()));
  String s(className());
  s.append(hash, -1);
  return s;
}

const char* Object::className(const Object& object) const { return typeid(object).name(); }

const char* Object::className() const { return className(*this); }

}  // namespace nuk
