// The documents the engine builds in code: the sample handbook and three starting points
// (letter, report, résumé). Each starts from a new document (page setup, built-in styles,
// settings) and replaces the body. They cannot fail.
#pragma once

#include "doc/document.h"

namespace engine::sample {

// The sample document: 22 body blocks (the table is the fourteenth), a bulleted and a
// numbered list, a default header and a footer with the page number.
doc::Document handbook();
// Fifteen paragraphs; the fourth is today's date.
doc::Document letter();
// Eleven paragraphs of headings and prompts.
doc::Document report();
// Name, contact line and three sections whose entries end in right-aligned dates.
doc::Document resume();

}  // namespace engine::sample
