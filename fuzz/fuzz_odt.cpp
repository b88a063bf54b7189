// OpenDocument text packages: the whole reader, and its passes (styles, content, the stories of
// master pages, MathML) over the same bytes taken as one XML part, so that mutations reach the
// XML without first having to survive the archive.
#include <cstddef>
#include <cstdint>
#include <span>

#include "doc/document.h"
#include "odt/mathml_read.h"
#include "odt/read.h"
#include "odt/read_content.h"
#include "odt/read_context.h"
#include "odt/read_pages.h"
#include "odt/read_styles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)odt::read_odt(bytes);
  (void)odt::read_mathml(bytes);

  // The bytes as styles.xml with its master pages, then as content.xml.
  doc::Document document;
  odt::read::Styles styles;
  odt::read::Context context(document, styles);
  odt::read::Pages pages(context);
  for (const bool in_content : {false, true}) {
    odt::read::StylePass pass(styles, in_content);
    odt::read::ContentReader reader(context, pages);
    odt::read::EventReader events(bytes);
    while (const odt::read::Event* event = events.next()) {
      pass.handle(*event);
      reader.handle(*event);
      if (pass.take_story_start()) reader.begin_story(odt::read::StoryKind::header);
      (void)reader.take_story();
    }
    reader.finish();
  }
  return 0;
}
