#pragma once

#include "editor/looks/Filmstrip.h"
#include "editor/meters/MeterBallistics.h"
#include "editor/meters/MeterStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace t318
{
/** The gain-reduction meter: one 16-segment LED column per channel over 0-20 dB of reduction, with a
    peak-hold number (up to 50 dB) under each; one column when the main bus is mono. Polls every 30 ms and
    repaints only the segments and numbers that changed. */
class GRMeter : public juce::Component,
                public juce::MultiTimer
{
public:
    /** The deepest reduction of each channel since the last call, in negative dB; consumed by the call. */
    using ReductionSource = std::function<std::pair<float, float>()>;

    struct Images
    {
        Filmstrip column1, column2;
    };

    enum TimerId
    {
        pollTimer = 0,
        hold1Timer = 1,
        hold2Timer = 2
    };

    static constexpr int pollPeriodMs = 30;
    static constexpr int holdMs = 1000;
    static constexpr float barMaxDb = 20.0f;
    static constexpr float holdMaxDb = 50.0f;

    GRMeter (ReductionSource reduction, std::function<int()> channelCount, Images images);
    ~GRMeter() override;

    struct Display
    {
        int frame1 = 0, frame2 = 0;
        juce::String number1 { "0.0" }, number2 { "0.0" };
        bool lit1 = false, lit2 = false;
        bool twoColumns = true;
        bool operator== (const Display& o) const
        {
            return frame1 == o.frame1 && frame2 == o.frame2 && number1 == o.number1 && number2 == o.number2 && twoColumns == o.twoColumns;
        }
    };
    const Display& getDisplay() const noexcept { return display; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;

private:
    struct Channel
    {
        float bar = 0.0f;
        meters::HoldReadout hold { 0.0f };
        bool released = false;
        meters::NeedleSmoother smoother { 0.1f, 0.7f };
        int shownTenths = 0;
    };

    void poll();
    void update (Channel&, float reductionDb, int timerId);
    static int frameOf (Channel&);
    static juce::String numberOf (Channel&, const juce::String& shown);
    void repaintChanges (const Display& before, const Display& after);
    juce::Rectangle<int> numberBox (float designX) const;
    void drawNumber (juce::Graphics&, const juce::String&, bool lit, juce::Rectangle<int>) const;

    ReductionSource reduction;
    std::function<int()> channelCount;
    meters::MeterStrip column1, column2;
    Channel channels[2];
    Display display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeter)
};
} // namespace t318
