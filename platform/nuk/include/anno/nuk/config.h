// Build configuration of the core object library: the export macro.
//
// The project compiles with hidden symbol visibility by default; every class
// and function that other libraries use carries NUK_API. Class templates are
// header-only and marked too, so that their type information agrees across
// shared-library boundaries (dynamic_cast in Array::equals relies on it).
#ifndef NUK_CONFIG_H_
#define NUK_CONFIG_H_

#if defined(_WIN32)
#if defined(NUK_BUILD)
#define NUK_API __declspec(dllexport)
#else
#define NUK_API __declspec(dllimport)
#endif
#else
#define NUK_API __attribute__((visibility("default")))
#endif

#endif  // NUK_CONFIG_H_
