// The virtual root classes of the core object library.
//
// Every table and list class of the module derives from nuk::Object. The
// default hashCode/equals are identity based; String and WString override
// them with value semantics.
#ifndef NUK_OBJECT_H_
#define NUK_OBJECT_H_

#include <cstdint>

#include "anno/nuk/config.h"

namespace nuk {

class String;

// The most basic root: something that can be destroyed through a base
// pointer and described as text.
class NUK_API AbstractObject {
 public:
  virtual ~AbstractObject();
  // A description of the object; by default its class name.
  virtual String toString() const;
};

// Virtual operations, in slot order after the destructors: hashCode, equals,
// toString, className(const Object&), className().
// (Itanium C++ ABI note: toString overrides AbstractObject's slot, so in the
// emitted vtable it precedes the operations that Object introduces.)
class NUK_API Object : public AbstractObject {
 public:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
  ~Object() override;

  // Identity hash by default (mixes the object's address).
  virtual uint32_t hashCode() const;
  // Identity by default: true only for the same object.
  virtual bool equals(const Object& other) const;
  // "<class name>@<hash in hex>" by default.
  String toString() const override;
  // The (implementation-defined, mangled) type name of `object`.
  virtual const char* className(const Object& object) const;
  // className(*this).
  virtual const char* className() const;
};

}  // namespace nuk

#endif  // NUK_OBJECT_H_
