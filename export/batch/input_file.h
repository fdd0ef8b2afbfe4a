// Annotation files as the tool reads them. A name that exists in any form
// (a file, a directory, a device, a FIFO, a symbolic link, dangling or
// looping) is read or refused with the reason, never taken as absent, so
// that a companion file of redactions cannot be skipped unnoticed.
#ifndef ANNO_EXPORT_INPUT_FILE_H
#define ANNO_EXPORT_INPUT_FILE_H

#include <string>

namespace annoexport {

// How the tool came to read an annotation file.
enum class Origin {
  Named,      // the user named it: a FIFO or a terminal is read too
  Companion,  // found by its name beside the document: a regular file only
};

// Whether anything, even a dangling symbolic link, has the name `path`.
bool pathExists(const std::string& path);

// Reads the annotation file `path` ("-": standard input) whole into
// `text`. Only regular files are read, and FIFOs and terminals when
// `origin` is Named (a FIFO companion would wait for a writer for ever).
// False with `error` naming the file and the reason.
bool readAnnotationFile(const std::string& path, Origin origin, std::string& text,
                        std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_INPUT_FILE_H
