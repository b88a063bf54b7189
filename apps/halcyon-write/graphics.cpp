/*
 * Decides which graphics back ends the window may use and explains the decision in log lines.
 * `choose_renderer` gives `choose` either the parsed override or the enumerated adapters, logs the
 * lines it gets back and stores the result in the window options. A set is a bit mask, and a
 * single table serves both its parsing and its printing.
 */
#include "graphics.h"

#include "base/ascii.h"
#include "base/log_target.h"
#include "base/spdlog.h"

namespace halcyon_write::graphics {
namespace {

struct BackendName {
  Backend backend;
  std::string_view name;   // in the override variable
  std::string_view shown;  // in the log
};
// Row order is print order: "gl,dx12" parses to 8 | 4 = 12 and prints as "DX12 | GL".
constexpr BackendName kBackends[] = {
    {Vulkan, "vulkan", "VULKAN"}, {Metal, "metal", "METAL"}, {Dx12, "dx12", "DX12"},
    {Gl, "gl", "GL"},             {Browser, "browser", "BROWSER_WEBGPU"},
};

std::string_view type_text(DeviceType type) {
  switch (type) {
    case DeviceType::IntegratedGpu: return "IntegratedGpu";
    case DeviceType::DiscreteGpu: return "DiscreteGpu";
    case DeviceType::VirtualGpu: return "VirtualGpu";
    case DeviceType::Cpu: return "Cpu";
    case DeviceType::Other: break;
  }
  return "Other";
}

}  // namespace

Backends parse_backends(std::string_view list) {
  Backends set = 0;
  while (true) {
    const std::size_t comma = list.find(',');
    // With no comma left, `substr` takes the whole rest. " Vulkan, GL" gives 1 | 8 = 9, and an
    // empty piece matches no row.
    const std::string lower = base::ascii_lowered(base::trim_ascii_space(list.substr(0, comma)));
    for (const BackendName& row : kBackends) {
      if (lower == row.name) set |= row.backend;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return set;
}

std::string backends_text(Backends set) {
  std::string out;
  for (const BackendName& row : kBackends) {
    if ((set & row.backend) == 0) continue;
    if (!out.empty()) out += " | ";
    out += row.shown;
  }
  return out.empty() ? "(none)" : out;
}

Choice choose(const std::optional<Backends>& override_set, const std::vector<AdapterInfo>& adapters) {
  Choice choice;
  if (override_set) {
    // An override is taken as it is, even when it names no known back end and the set is empty;
    // the adapters are not consulted.
    choice.backends = *override_set;
    choice.log_lines.push_back(std::string("graphics: ") + kOverrideVariable + " override, backends " +
                               backends_text(*override_set));
    return choice;
  }
  bool usable_hardware = false;
  // False for an empty list, so that having no adapters leads to OpenGL alone and not to the
  // software case.
  bool all_software = !adapters.empty();
  std::string verdicts = "[";
  for (const AdapterInfo& adapter : adapters) {
    choice.log_lines.push_back("graphics: DirectX 12 adapter " + adapter.name + " (" + std::string(type_text(adapter.type)) +
                               ", driver " + adapter.driver + "), limits ok: " + (adapter.limits_ok ? "true" : "false"));
    if (adapter.type != DeviceType::Cpu && adapter.limits_ok) usable_hardware = true;
    if (adapter.type != DeviceType::Cpu) all_software = false;
    // More than the opening bracket means an entry is already there. Two adapters give "[(true,
    // DiscreteGpu), (false, Cpu)]".
    if (verdicts.size() > 1) verdicts += ", ";
    verdicts += std::string("(") + (adapter.limits_ok ? "true" : "false") + ", " + std::string(type_text(adapter.type)) + ")";
  }
  verdicts += "]";
  // One hardware adapter within the limits is enough for Direct3D 12, and a list of only CPU
  // adapters allows both back ends. A single discrete adapter that fails the limits is neither
  // case, so it ends at OpenGL.
  if (usable_hardware) {
    choice.backends = Dx12;
  } else if (all_software) {
    choice.backends = Dx12 | Gl;
  } else {
    choice.backends = Gl;
  }
  choice.log_lines.push_back("graphics: " + std::to_string(adapters.size()) + " DirectX 12 adapter(s) " + verdicts +
                             ", backends " + backends_text(choice.backends));
  return choice;
}

std::vector<AdapterInfo> enumerate_adapters() { return {}; }

void choose_renderer(ui::toolkit::WindowOptions& options, bool override_set, Backends parsed) {
  const Choice choice =
      choose(override_set ? std::optional<Backends>(parsed) : std::nullopt, override_set ? std::vector<AdapterInfo>{}
                                                                                         : enumerate_adapters());
  // A logging failure is ignored so the window options below are still set.
  try {
    const auto logger = base::target_logger("halcyon_write::graphics");
    for (const std::string& line : choice.log_lines) logger->info("{}", line);
  } catch (...) {
  }
  // The window draws through OpenGL only: without it in the set the window cannot be made.
  options.opengl = (choice.backends & Gl) != 0;
  options.backends_text = backends_text(choice.backends);
}

}  // namespace halcyon_write::graphics
