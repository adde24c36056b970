// What scaling one frame of the panel's art costs: the area-averaging resampler against JUCE's bilinear
// drawing, for a needle frame at the design size and a large knob frame at 1148 x 843.
#include "editor/looks/ImageResampler.h"

#include <benchmark/benchmark.h>

namespace
{
juce::Image frameArt (int width, int height)
{
    // Cleared to transparent, so the shapes drawn below have soft edges against empty pixels, and
    // most of the frame stays blank.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.drawLine (0.1f * (float) width, 0.9f * (float) height, 0.9f * (float) width, 0.1f * (float) height, 3.0f);
    g.fillEllipse (0.3f * (float) width, 0.3f * (float) height, 0.4f * (float) width, 0.4f * (float) height);
    return image;
}

void areaAveraged (benchmark::State& state)
{
    // The source is drawn once, outside the loop, so only the scaling is timed.
    const auto source = frameArt ((int) state.range (0), (int) state.range (1));
    const auto w = (int) state.range (2), h = (int) state.range (3);
    for (auto _ : state)
        benchmark::DoNotOptimize (t318::ImageResampler::resampled (source, w, h));
}

void juceBilinear (benchmark::State& state)
{
    const auto source = frameArt ((int) state.range (0), (int) state.range (1));
    const auto w = (int) state.range (2), h = (int) state.range (3);
    for (auto _ : state)
    {
        // The target must start out transparent, because drawImage blends onto what is already
        // there. Its allocation and clearing therefore count towards the measured time.
        juce::Image out (juce::Image::ARGB, w, h, true);
        juce::Graphics g (out);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (source, out.getBounds().toFloat());
        benchmark::DoNotOptimize (out);
    }
}
} // namespace

// Arguments are source width and height, then target width and height. 240 x 152 to 120 x 76 is
// exactly half, 119 x 75 is just off it, so source and target pixels no longer line up, and 276 x
// 328 to 207 x 246 is three quarters.
BENCHMARK (areaAveraged)
    ->Args ({ 240, 152, 120, 76 })
    ->Args ({ 240, 152, 119, 75 })
    ->Args ({ 276, 328, 207, 246 })
    ->Unit (benchmark::kMicrosecond);
// The same sizes as above, so the two sets of results compare row by row.
BENCHMARK (juceBilinear)
    ->Args ({ 240, 152, 120, 76 })
    ->Args ({ 240, 152, 119, 75 })
    ->Args ({ 276, 328, 207, 246 })
    ->Unit (benchmark::kMicrosecond);
