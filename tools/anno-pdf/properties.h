// SPDX-License-Identifier: GPL-3.0-or-later
// The properties part of the answer: what a PDF carries beside its pages'
// text — document info, XMP metadata, outline titles, annotation notes,
// link targets and form field values.
#ifndef ANNO_PDF_PROPERTIES_H
#define ANNO_PDF_PROPERTIES_H

#include <poppler/PDFDoc.h>

#include "answer_writer.h"

namespace anno_pdf {

void writeProperties(PDFDoc& doc, AnswerWriter& out);

}  // namespace anno_pdf

#endif  // ANNO_PDF_PROPERTIES_H
