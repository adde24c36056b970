// The gain reduction reaches a VST3 host as the read-only meter's output from process(), never as an
// edit from the plug-in's controller: hosts take an edit for a change of the project (Ardour marks its
// session modified at each one).
#include "hosts/HostedPlugins.h"
#include "support/MessageLoop.h"
#include "support/PacedAudio.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wcast-align",
                                     "-Wunused-parameter", "-Wsign-conversion")
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
#include <pluginterfaces/base/funknown.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <mutex>
#include <vector>

namespace
{
/** The values the host side of a parameter hears: JUCE's VST3 hosting hears edits (performEdit) and
    hands output changes of process() to the controller only. */
struct HeardValues : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values.push_back (value);
    }
    void parameterGestureChanged (int, bool) override {}

    size_t count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return values.size();
    }

    std::mutex mutex;
    std::vector<float> values;
};

/** The gain reduction the host reads through the PreSonus interface of the plug-in's component. */
double queriedGainReductionDb (juce::AudioPluginInstance& plugin)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        // IComponent derives from FUnknown alone (through IPluginBase): the same address.
        void visitVST3Client (const VST3Client& client) override
        {
            component = reinterpret_cast<Steinberg::FUnknown*> (client.getIComponentPtr());
        }
        Steinberg::FUnknown* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    auto* component = visitor.component;
    Presonus::IGainReductionInfo* info = nullptr;
    if (component == nullptr || component->queryInterface (Presonus::IGainReductionInfo_iid, (void**) &info) != Steinberg::kResultOk
        || info == nullptr)
        return 1.0;
    const double db = info->getGainReductionValueInDb();
    info->release();
    return db;
}
} // namespace

TEST (HostedMeter, Vst3GainReductionIsAnOutputOfProcessNotAnEdit)
{
    auto plugin = hosts::load (true);
    ASSERT_NE (plugin, nullptr);
    auto* meter = hosts::find (*plugin, "Gain Reduction");
    ASSERT_NE (meter, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 480);
    hosts::find (*plugin, "Ratio")->setValueNotifyingHost (0.0f); // Limit
    hosts::find (*plugin, "Vth")->setValueNotifyingHost (0.0f);   // -25, the most drive

    HeardValues heard;
    meter->addListener (&heard);
    double reportedDb = 0.0;
    {
        support::PacedAudio audio (*plugin, 480, support::PacedAudio::everyChannel (2, [] (juce::int64 n) {
            return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / 48000.0);
        }));
        // Heavy limiting of a -6 dBFS tone: well over 10 dB, reported every 50 ms.
        EXPECT_GE (support::runUntil ([&] { return (reportedDb = queriedGainReductionDb (*plugin)) <= -10.0; }, 20000), 0.0);
        // Half a second of audio more (ten reports), the host's message loop running all the while.
        const int blocks = audio.blocks;
        EXPECT_GE (support::runUntil ([&] { return audio.blocks - blocks >= 50; }, 20000), 0.0);
        audio.stop();
    }
    support::runPosted();
    meter->removeListener (&heard);

    EXPECT_LT (reportedDb, -10.0);
    EXPECT_GE (reportedDb, -35.0);
    EXPECT_EQ (heard.count(), 0u) << "the meter reached the host as edits";
    plugin->releaseResources();
}
