#pragma once

#include "editor/looks/Filmstrip.h"
#include "editor/meters/MeterBallistics.h"
#include "editor/meters/MeterStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

namespace t318
{
/** The needle meter: black input and red output needles, the input arc after Trim In and two peak-hold
    numbers, over the VU face printed in the panel or the panel's PEAK overlay. Polls every 30 ms and
    repaints only the parts that moved: the strokes of a needle, the changed stretch of the arc, a number. */
class IOMeter : public juce::Component,
                public juce::MultiTimer
{
public:
    struct Levels
    {
        float inputRmsDb, outputRmsDb, inputPeakDb, outputPeakDb;
    };
    /** Called once per tick; the RMS values are consumed, so the meter must be their only reader. */
    using LevelSource = std::function<Levels()>;

    struct Images
    {
        Filmstrip blackNeedle, redNeedle, vuArc, peakArc;
    };

    enum Face
    {
        vuFace = 0,
        peakFace = 2
    };

    enum TimerId
    {
        pollTimer = 0,
        inputHoldTimer = 1,
        outputHoldTimer = 2
    };

    static constexpr int pollPeriodMs = 30;
    static constexpr int inputHoldMs = 1000;
    static constexpr int outputHoldMs = 800;
    static constexpr float numberFloorDb = -60.0f;
    static constexpr float redFromDb = -3.0f;

    IOMeter (LevelSource levels, std::function<float()> trimInDb, Images images);
    ~IOMeter() override;

    /** 0 VU face, 2 PEAK face; both numbers restart at -60, the needles glide on from where they are. */
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    /** VU speed -100..100: higher is faster. */
    void setVuSpeed (int speed);
    float getAttackTime() const noexcept { return attackTime; }
    float getReleaseTime() const noexcept { return releaseTime; }

    /** What the meter shows now (what the next paint draws). */
    struct Display
    {
        int blackNeedle = 0, redNeedle = 0, arc = 0;
        juce::String inputNumber, outputNumber;
        bool inputRed = false, outputRed = false;
        bool operator== (const Display& o) const
        {
            return blackNeedle == o.blackNeedle && redNeedle == o.redNeedle && arc == o.arc && inputNumber == o.inputNumber
                   && outputNumber == o.outputNumber;
        }
    };
    const Display& getDisplay() const noexcept { return display; }

    /** Scale positions 0..1 of the two faces. */
    static float vuPos (float vu) noexcept;
    static float peakPos (float dbfs) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;

private:
    void poll();
    void updateHold (meters::HoldReadout& hold, bool& released, float level, int timerId, int holdMs);
    Display computeDisplay();
    void repaintChanges (const Display& before, const Display& after);
    meters::MeterStrip& arc() noexcept { return mode == peakFace ? peakArc : vuArc; }
    float position (float levelDb) const noexcept;
    juce::Rectangle<int> numberBox (float designX) const;
    void drawNumber (juce::Graphics&, const juce::String& text, bool red, juce::Rectangle<int> box) const;

    LevelSource levels;
    std::function<float()> trimInDb;
    meters::MeterStrip blackNeedle, redNeedle, vuArc, peakArc;

    float attackTime = 0.5f, releaseTime = 0.7f;
    int mode = vuFace;
    float inputLevel = -100.0f, outputLevel = -100.0f;
    meters::HoldReadout inputHold { numberFloorDb }, outputHold { numberFloorDb };
    bool inputReleased = false, outputReleased = false;
    meters::NeedleSmoother inputSmoother { 0.5f, 0.7f }, outputSmoother { 0.5f, 0.7f };
    Display display;
    float shownInput = std::numeric_limits<float>::quiet_NaN(), shownOutput = std::numeric_limits<float>::quiet_NaN();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
} // namespace t318
