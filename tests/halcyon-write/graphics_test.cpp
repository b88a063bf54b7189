// The graphics back-end choice from given adapter lists, and the override list.
#include <gtest/gtest.h>

#include "graphics.h"

namespace {

using namespace halcyon_write::graphics;

// Each case pairs an adapter list with the back ends and the summary line it must give. No
// adapter, or one that fails its limits, leaves GL; a lone Cpu adapter gives both; GPUs within
// their limits give DX12 alone.
TEST(GraphicsChoice, VerdictsFromAdapterLists) {
  struct Case {
    std::vector<AdapterInfo> adapters;
    Backends expected;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {{}, Gl, "graphics: 0 DirectX 12 adapter(s) [], backends GL"},
      {{{"Basic Render Driver", DeviceType::Cpu, "10.0", true}},
       Dx12 | Gl,
       "graphics: 1 DirectX 12 adapter(s) [(true, Cpu)], backends DX12 | GL"},
      {{{"Big GPU", DeviceType::DiscreteGpu, "31.0", true}, {"Small GPU", DeviceType::IntegratedGpu, "27.1", true}},
       Dx12,
       "graphics: 2 DirectX 12 adapter(s) [(true, DiscreteGpu), (true, IntegratedGpu)], backends DX12"},
      {{{"Old GPU", DeviceType::DiscreteGpu, "9.9", false}},
       Gl,
       "graphics: 1 DirectX 12 adapter(s) [(false, DiscreteGpu)], backends GL"},
  };
  for (const Case& c : cases) {
    const Choice choice = choose(std::nullopt, c.adapters);
    EXPECT_EQ(choice.backends, c.expected) << c.summary;
    // One line for each adapter and then the summary, so two adapters make three lines. It is an
    // ASSERT because back() needs a line to read.
    ASSERT_EQ(choice.log_lines.size(), c.adapters.size() + 1);
    EXPECT_EQ(choice.log_lines.back(), c.summary);
  }
  const Choice two = choose(std::nullopt, cases[2].adapters);
  EXPECT_EQ(two.log_lines[0], "graphics: DirectX 12 adapter Big GPU (DiscreteGpu, driver 31.0), limits ok: true");
}

TEST(GraphicsChoice, OverrideLogsOnlyItsLine) {
  const std::vector<AdapterInfo> adapters = {{"Big GPU", DeviceType::DiscreteGpu, "31.0", true}};
  // Spaces around a name and its case are ignored, and the unknown "bogus" is dropped without
  // spoiling the other names.
  const Choice choice = choose(parse_backends(" Vulkan , gl,bogus"), adapters);
  EXPECT_EQ(choice.backends, Vulkan | Gl);
  // The adapter is passed in, yet no line about it may appear once an override decides.
  EXPECT_EQ(choice.log_lines,
            std::vector<std::string>{"graphics: HALCYON_WRITE_GPU_BACKENDS override, backends VULKAN | GL"});
  EXPECT_EQ(parse_backends(""), 0);
  EXPECT_EQ(backends_text(0), "(none)");
  EXPECT_EQ(parse_backends("metal,dx12,browser"), Metal | Dx12 | Browser);
}

TEST(GraphicsChoice, WindowOptionsFollowTheChoice) {
  ui::toolkit::WindowOptions options;
  choose_renderer(options, true, parse_backends("vulkan"));
  EXPECT_FALSE(options.opengl);
  // The same options object is used again, so the second call has to turn opengl back on.
  choose_renderer(options, false, 0);
  EXPECT_TRUE(options.opengl);
}

}  // namespace
