// What marks a name of the export library's interface: the library is
// built with hidden names, and exports only these.
#ifndef ANNO_EXPORT_API_H
#define ANNO_EXPORT_API_H

#define ANNO_EXPORT_API __attribute__((visibility("default")))

#endif  // ANNO_EXPORT_API_H
