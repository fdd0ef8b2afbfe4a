// SPDX-License-Identifier: GPL-3.0-or-later
// One page of the answer: its size, its words in reading order with a box
// per character and why a viewer hides them, its images, and whether it is
// a scan without a text layer.
#ifndef ANNO_PDF_PAGE_TEXT_H
#define ANNO_PDF_PAGE_TEXT_H

#include <poppler/PDFDoc.h>

#include "answer_writer.h"
#include "page_recorder.h"

namespace anno_pdf {

class OcrEngine;

// Writes page `number` (1-based). `ocr` (may be null) reads a page that has
// no text layer and an image over it; without it such a page is marked.
void writePage(PDFDoc& doc, int number, PageRecorder& recorder, OcrEngine* ocr, AnswerWriter& out);

}  // namespace anno_pdf

#endif  // ANNO_PDF_PAGE_TEXT_H
