#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

/** Geometry shared by the panel and the artwork generator, so that every control sits exactly where the
    artwork printed its scale and legends. Control bounds are on the 765 x 562 design canvas; art
    geometry (knob centres, scale positions, meter pivots) is in image pixels, twice the canvas. */
namespace t318::layout
{
constexpr float canvasWidth = 765.0f;
constexpr float canvasHeight = 562.0f;
constexpr int artScale = 2; /**< image pixels per design-canvas pixel */
constexpr int artWidth = 1530;
constexpr int artHeight = 1124;

/** A rectangle as plain constexpr data (juce::Rectangle has no constexpr constructor). */
struct Box
{
    float x, y, w, h;

    juce::Rectangle<float> toRectangle() const noexcept { return { x, y, w, h }; }
    /** The same area in image pixels. */
    constexpr Box toArt() const noexcept { return { x * artScale, y * artScale, w * artScale, h * artScale }; }
};

//==============================================================================
// Control bounds on the design canvas.
namespace bounds
{
constexpr Box bypass { 3.5f, 2.0f, 31.0f, 19.0f };
constexpr Box polarity { 36.0f, 2.0f, 30.0f, 19.0f };
constexpr Box sidechainKey { 67.5f, 2.0f, 29.0f, 19.0f };
constexpr Box oversampling { 98.5f, 2.0f, 23.5f, 19.0f };
constexpr Box hiss { 128.0f, 2.0f, 44.5f, 19.0f };
constexpr Box presetBrowser { 117.5f, 2.0f, 382.5f, 281.0f };
constexpr Box abSlot { 447.0f, 2.0f, 48.0f, 19.0f };
constexpr Box abCopy { 498.0f, 2.0f, 32.0f, 19.0f };
constexpr Box air { 546.5f, 2.0f, 32.5f, 19.0f };
constexpr Box match { 607.0f, 2.0f, 44.5f, 19.0f };
constexpr Box gainMatchMode { 654.5f, 2.0f, 60.0f, 19.0f };
constexpr Box settings { 730.5f, 2.0f, 31.0f, 19.0f };

constexpr Box release { 95.5f, 160.5f, 138.0f, 164.0f };
constexpr Box output { 390.0f, 160.5f, 138.0f, 164.0f };
constexpr Box programWindow { 95.5f, 324.5f, 138.0f, 164.0f };
constexpr Box ratio { 237.0f, 324.5f, 149.5f, 164.0f };
constexpr Box threshold { 390.0f, 326.0f, 139.0f, 163.0f };
constexpr Box needleMeter { 250.5f, 161.5f, 120.0f, 76.0f };
constexpr Box needleMeterClick { 242.5f, 145.0f, 135.0f, 95.0f }; /**< (242.5, 145) to (377.5, 240) */
constexpr Box vuSpeed { 288.0f, 254.0f, 45.0f, 50.0f };
constexpr Box normHeft { 433.0f, 288.5f, 49.5f, 50.0f };
constexpr Box normCaption { 410.0f, 295.0f, 35.0f, 20.0f };
constexpr Box heftCaption { 470.0f, 295.0f, 35.0f, 20.0f };
constexpr Box sidechainHighPass { 212.0f, 442.5f, 36.5f, 55.0f };
constexpr Box sidechainMode { 233.5f, 446.5f, 31.0f, 39.5f };
constexpr Box mix { 355.5f, 451.5f, 37.0f, 45.0f };
constexpr Box gainReductionMeter { 547.5f, 127.0f, 107.0f, 185.5f };
constexpr float gainReductionMeterMonoX = 575.0f;
constexpr Box stereoLink { 582.0f, 313.5f, 38.0f, 45.0f };
constexpr Box stockDrive { 558.5f, 344.0f, 85.5f, 80.5f };
constexpr Box stockCaption { 545.0f, 363.0f, 35.0f, 20.0f };
constexpr Box driveCaption { 627.5f, 363.0f, 35.0f, 20.0f };
constexpr Box inOut { 555.0f, 381.5f, 93.0f, 90.0f };
constexpr Box driveAmount { 625.0f, 383.0f, 37.0f, 45.0f };
constexpr Box trimIn { 536.5f, 442.5f, 54.0f, 50.0f };
constexpr Box trimOut { 614.5f, 442.5f, 53.0f, 50.0f };

constexpr Box helpBar { 57.5f, 515.0f, 650.0f, 41.0f };
constexpr float helpBandTop = 509.0f; /**< a click below this toggles the help bar */
} // namespace bounds

/** How a small knob is drawn: its frame is drawn imageWidth design pixels wide, centred horizontally, its
    top at (anchor - 0.5) x its height; the frame is frameWidth x frameHeight art pixels, and the panel
    prints a ring of dots scaleRadius art pixels round the knob's centre. */
struct SmallKnobPlacement
{
    float imageWidth, anchor;
    float frameWidth, frameHeight;
    float scaleRadius;

    constexpr float imageHeight() const noexcept { return imageWidth * frameHeight / frameWidth; }
    /** The knob's centre from the top of its slider, design pixels. */
    constexpr float centreY() const noexcept { return anchor * imageHeight(); }
    /** The knob as drawn with its ring of dots, design pixels from the centre. */
    constexpr float drawnRadius() const noexcept { return 0.5f * (scaleRadius + 7.0f); }

    /** The skirt of a small knob's frame of this size, art pixels from its centre. */
    static constexpr float skirtRadiusIn (float frameSize) noexcept
    {
        return frameSize * 0.5f - (2.5f > frameSize * 0.075f ? 2.5f : frameSize * 0.075f);
    }
    /** The knob's body (its skirt) as the panel shows it, design pixels from the centre. */
    constexpr float bodyRadius() const noexcept
    {
        const auto size = frameWidth < frameHeight ? frameWidth : frameHeight;
        return skirtRadiusIn (size) * imageWidth / frameWidth;
    }
};

namespace smallKnob
{
constexpr SmallKnobPlacement vuSpeed { 22.5f, 0.55f, 45.0f, 45.0f, 19.0f };
constexpr SmallKnobPlacement mix { 18.5f, 0.5f, 37.0f, 37.0f, 15.0f };
constexpr SmallKnobPlacement stereoLink { 19.0f, 0.5f, 38.0f, 38.0f, 15.5f };
constexpr SmallKnobPlacement driveAmount { 18.5f, 0.5f, 37.0f, 37.0f, 15.0f };
constexpr SmallKnobPlacement trimIn { 27.0f, 0.5f, 54.0f, 54.0f, 22.0f };
constexpr SmallKnobPlacement trimOut { 26.5f, 0.5f, 54.0f, 53.0f, 22.0f };

/** The sidechain filter's trimmer: its frame is drawn as wide as its slider, the screw's centre at
    (36.5, 28) of the 73-pixel frame, its lit ring 21.5 art pixels round it. */
constexpr float sidechainCentreX = 36.5f, sidechainCentreY = 28.0f, sidechainRingRadius = 21.5f;
constexpr float sidechainDrawnRadius = 0.5f * (sidechainRingRadius + 3.0f);
} // namespace smallKnob

//==============================================================================
// Where the panel shows each knob's value read-out: blank metal next to the knob that no print, scale or
// other control touches (the artwork keeps these clear), design pixels.
namespace readOut
{
constexpr Box release { 141.0f, 280.5f, 44.0f, 14.0f };
constexpr Box vuSpeed { 291.5f, 302.5f, 38.0f, 14.0f };
constexpr Box sidechainHighPass { 212.0f, 490.0f, 36.0f, 14.0f };
constexpr Box mix { 355.0f, 490.0f, 38.0f, 14.0f };
constexpr Box stereoLink { 616.0f, 320.0f, 40.0f, 14.0f };
constexpr Box driveAmount { 657.0f, 385.0f, 40.0f, 14.0f };
constexpr Box trimIn { 537.5f, 490.0f, 52.0f, 14.0f };
constexpr Box trimOut { 615.0f, 490.0f, 52.0f, 14.0f };
} // namespace readOut

/** The gain-match display: the offset Match applies (or commits) and the level it measures, in a window of
    the panel under its legend, design pixels. */
namespace gainMatch
{
constexpr Box offset { 435.0f, 70.0f, 60.0f, 19.0f };
constexpr Box level { 435.0f, 92.0f, 60.0f, 19.0f };
} // namespace gainMatch

/** The parts of the switches' frames that carry what is drawn (the lever and its sweep, the pointer knob,
    the lever and its legends), as fractions of their bounds: only there do they take the mouse. */
namespace hitArea
{
constexpr Box normHeft { 0.16f, 0.03f, 0.68f, 0.42f };
constexpr Box stockDrive { 0.287f, 0.137f, 0.433f, 0.4f };
constexpr Box sidechainMode { 0.45f, 0.0f, 0.55f, 1.0f };
} // namespace hitArea

//==============================================================================
// Scales around the large knobs, in image pixels: each value is printed centred on (x, y), where an
// invisible 25 x 20 button at ((x - 25) / 2, (y - 20) / 2) on the canvas sets the knob to it.
struct ScaleMark
{
    float value, x, y;
    float buttonWidth = 25.0f; /**< design pixels: wider where the printed word is */
};

namespace scale
{
// clang-format off
constexpr std::array<ScaleMark, 11> release { {
    { 40, 270, 540 }, { 76, 235, 498 }, { 112, 222, 446 }, { 148, 235, 394 }, { 184, 273, 358 },
    { 220, 325, 343 }, { 256, 378, 358 }, { 292, 416, 394 }, { 328, 431, 446 }, { 364, 418, 498 },
    { 400, 380, 540 } } };
constexpr std::array<ScaleMark, 11> output { {
    { -12, 917, 561 }, { -10, 854, 539 }, { -8, 819, 498 }, { -6, 810, 445 }, { -4, 822, 396 },
    { -2, 862, 359 }, { 0, 918, 343 }, { 2, 965, 358 }, { 4, 1004, 396 }, { 6, 1016, 444 }, { 8, 1006, 496 } } };
constexpr std::array<ScaleMark, 6> programWindow { {
    { 0, 235, 725 }, { 1, 272, 690 }, { 2, 325, 674 }, { 3, 378, 688 }, { 4, 416, 725 }, { 5, 438, 775 } } };
constexpr std::array<ScaleMark, 6> ratio { {
    { 0, 524, 725, 30 }, { 1, 564, 687 }, { 2, 622, 674 }, { 3, 676, 687 }, { 4, 719, 725 }, { 5, 748, 776, 34 } } };
constexpr std::array<ScaleMark, 8> threshold { {
    { -25, 853, 870 }, { -20, 815, 828 }, { -15, 807, 775 }, { -10, 823, 725 }, { -5, 865, 690 },
    { 0, 918, 675 }, { 5, 966, 690 }, { 10, 1004, 725 } } };
// clang-format on

constexpr float buttonWidth = 25.0f; /**< design pixels */
constexpr float buttonHeight = 20.0f;

/** The invisible button that sits on a printed value, on the design canvas. */
constexpr Box buttonFor (const ScaleMark& m) noexcept
{
    return { m.x * 0.5f - 0.5f * m.buttonWidth, (m.y - 20.0f) * 0.5f, m.buttonWidth, buttonHeight };
}
} // namespace scale

//==============================================================================
// Large knobs as drawn: centre in image pixels and pointer angle (degrees clockwise from straight up)
// of the first frame and per frame. The printed scales above sit at these angles.
struct KnobArt
{
    float centreX, centreY;
    float firstAngle, angleStep;
    int frames;

    constexpr float angleOf (int frame) const noexcept { return firstAngle + angleStep * (float) frame; }
};

namespace knob
{
constexpr KnobArt release { 326.0f, 446.0f, -150.0f, 300.0f / 160.0f, 161 };
constexpr KnobArt output { 917.0f, 446.0f, 180.0f, 30.0f, 11 }; /**< -12 dB points straight down */
constexpr KnobArt programWindow { 326.0f, 780.0f, -60.0f, 30.0f, 6 };
constexpr KnobArt ratio { 622.0f, 780.0f, -60.0f, 30.0f, 6 };
constexpr KnobArt threshold { 918.0f, 780.0f, -150.0f, 30.0f, 8 };

constexpr float skirtRadius = 76.0f;                           /**< image pixels; the scale ticks start outside it */
constexpr float tickInnerRadius = 80.0f;                       /**< image pixels: the scale's arc and the ticks' feet */
constexpr float tickOuterRadius = 88.0f;                       /**< where the major ticks end: the knob as drawn */
constexpr float drawnRadius = 0.5f * (tickOuterRadius + 1.0f); /**< design pixels */
constexpr float smallSweep = 135.0f;                           /**< small knobs turn from -135 to +135 degrees */
} // namespace knob

//==============================================================================
// The needle meter, in image pixels of the panel. The needles turn about a pivot just below the meter's
// box; a scale position p (0..1) points at -sweep + 2 sweep p degrees from straight up.
namespace meter
{
constexpr Box box { 501.0f, 323.0f, 240.0f, 152.0f };  /**< IOMeter's design box */
constexpr Box face { 485.0f, 291.0f, 270.0f, 189.0f }; /**< cream face window */
constexpr float pivotX = 621.0f, pivotY = 483.0f;
constexpr float sweepDegrees = 44.0f;
constexpr float arcRadius = 109.5f, arcWidth = 4.5f; /**< the input arc, inside the scale */
constexpr Box arcRect { box.x + 0.17f * box.w, box.y + 0.31f * box.h, 0.66f * box.w, 0.24f * box.h };
constexpr Box grBox { 1095.0f, 254.0f, 214.0f, 371.0f }; /**< GRMeter's design box */
constexpr float grColumnGap = 110.0f;                    /**< column 2 starts 110 px right of column 1 */
constexpr float grMonoX = 1150.0f;

/** VU value -> scale position. */
struct VuRow
{
    float vu, position;
};
// clang-format off
constexpr std::array<VuRow, 12> vuTable { {
    { -20, 0.0274f }, { -10, 0.1341f }, { -7, 0.2212f }, { -5, 0.3121f }, { -4, 0.3706f }, { -3, 0.4187f },
    { -2, 0.4809f }, { -1, 0.5609f }, { 0, 0.6552f }, { 1, 0.7692f }, { 2, 0.8797f }, { 3, 1.0f } } };
// clang-format on

inline float vuPos (float vu) noexcept
{
    vu = juce::jlimit (-20.0f, 3.0f, vu);
    for (size_t i = 1; i < vuTable.size(); ++i)
    {
        const auto& hi = vuTable[i];
        if (hi.vu >= vu)
        {
            const auto& lo = vuTable[i - 1];
            return lo.position + (hi.position - lo.position) * (vu - lo.vu) / (hi.vu - lo.vu);
        }
    }
    return 1.0f;
}

inline float peakPos (float dbfs) noexcept
{
    const auto t = (juce::jlimit (-60.0f, 0.0f, dbfs) + 60.0f) / 60.0f;
    return std::pow (t, 3.1f);
}

/** Marks printed on the PEAK face, in dBFS. */
constexpr std::array<float, 9> peakMarks { -40, -29, -23, -19, -12, -8, -5, -2, 0 };
} // namespace meter
} // namespace t318::layout
