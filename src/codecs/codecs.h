// The codec table of the program: the file formats, readers, writers and page renderer of the
// modules above the engine and the commands, as the engine's open and save routing, the file
// commands and the interface reach them. The program's services hold it beside the layout
// engine and the command registry (wiring::make_services).
#pragma once

#include <vector>

#include "engine/io_codecs.h"

namespace codecs {

// The table with every slot filled and `file_formats` as its formats. Builds a value and
// changes nothing else.
engine::io::Codecs make_codecs();

// The one table of file formats (file_formats.cpp), a row per format in the order the
// interface lists them: PDF, the word-processing package, legacy binary documents,
// OpenDocument, RTF, web pages, Markdown, LaTeX, plain text, the JSON document form and the
// page picture.
std::vector<engine::io::FileFormat> file_formats();

}  // namespace codecs
