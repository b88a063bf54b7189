/*
 * Small in-place edits of run and paragraph properties, each changing only the fields it names in
 * the struct it is handed.
 */
#include "commands/insert/insert_util.h"

#include <cstdint>

#include "commands/command_kit.h"

namespace commands::insert {

void set_link(doc::CharProps& props, const std::string& address) {
  props.link = address;
  props.style = "Hyperlink";
}

void clear_link(doc::CharProps& props) {
  props.link.reset();
  // A linked run that was given another character style keeps it.
  if (props.style == "Hyperlink") props.style.reset();
}

void set_drop_cap(doc::ParaProps& props, std::uint8_t lines) { props.dropCap = lines; }

void horizontal_line_borders(doc::ParaProps& props) {
  doc::Borders borders;
  borders.bottom = doc::Border{doc::BorderStyle::Single, 1.5F, std::nullopt, 0.0F};
  props.borders = borders;
}

}  // namespace commands::insert
