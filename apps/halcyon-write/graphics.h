// The graphics back-end choice, made once on the main thread before the window exists:
// Direct3D 12 when a hardware adapter of it meets the renderer's limits, OpenGL otherwise,
// unless HALCYON_WRITE_GPU_BACKENDS names the back ends. This system has no Direct3D 12, so
// the enumeration finds no adapter and OpenGL is chosen; the choice itself is a pure
// function of the adapter list. Logged under "halcyon_write::graphics".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/window.h"

namespace halcyon_write::graphics {

inline constexpr const char* kOverrideVariable = "HALCYON_WRITE_GPU_BACKENDS";

// A set of back ends, one bit each.
enum Backend : std::uint8_t { Vulkan = 1, Metal = 2, Dx12 = 4, Gl = 8, Browser = 16 };
using Backends = std::uint8_t;

enum class DeviceType : std::uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };

struct AdapterInfo {
  std::string name;
  DeviceType type = DeviceType::Other;
  std::string driver;
  bool limits_ok = false;
};

// A comma list of "vulkan", "metal", "dx12", "gl" and "browser" (any case, spaces around the
// names ignored; unknown names add nothing).
Backends parse_backends(std::string_view list);

// "DX12 | GL", "(none)" for the empty set.
std::string backends_text(Backends set);

struct Choice {
  Backends backends = Gl;
  std::vector<std::string> log_lines;
};

// The choice and its log lines: the override when set, else from the adapters.
Choice choose(const std::optional<Backends>& override_set, const std::vector<AdapterInfo>& adapters);

// The Direct3D 12 adapters of this machine: none here.
std::vector<AdapterInfo> enumerate_adapters();

// Reads nothing itself: logs the choice and stores it in the window options.
void choose_renderer(ui::toolkit::WindowOptions& options, bool override_set, Backends parsed);

}  // namespace halcyon_write::graphics
