// Memory per instance of the built VST3 or LV2 without an editor, in a host: JUCE's own plug-in hosting,
// as hosts built on it load us. Part of make artwork-memory.
//   t318_hosted_instances vst3|lv2 <bundle> [instances] [rate] [block]
#include "InstanceCount.h"

#include <cstdio>

// Returns 2 for missing arguments, 1 when no plug-in is found or nothing could be measured, and 0
// once the figures are printed.
int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: t318_hosted_instances vst3|lv2 <bundle> [instances] [rate] [block]\n");
        return 2;
    }
    // Sets up the message manager, whose dispatch loop measureInstances runs; it must outlive the
    // format and the instances.
    const juce::ScopedJuceInitialiser_GUI juce;
    const bool vst3 = juce::String (argv[1]) == "vst3";
    const juce::File bundle (juce::String::fromUTF8 (argv[2]));
    // Text that is not a number reads as 0 and is raised to 1, which also keeps the later division
    // by the count valid.
    const int count = argc > 3 ? juce::jmax (1, atoi (argv[3])) : 32;
    const double rate = argc > 4 ? atof (argv[4]) : 48000.0;
    const int block = argc > 5 ? juce::jmax (1, atoi (argv[5])) : 512;

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier;
    if (vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        identifier = bundle.getFullPathName();
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        // An LV2 plug-in is looked up by its URI, not by its path, so the folder holding the
        // bundle has to be scanned before the search below.
        format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        identifier = T318_LV2_URI;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
    {
        std::fprintf (stderr, "t318_hosted_instances: no plug-in in %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    // The callback runs count + 1 times, 33 by default, because the first instance is left out of
    // the growth. A null result ends the measurement with both figures at zero.
    const auto figures = memorybench::measureInstances (
        [&]() -> std::unique_ptr<juce::AudioProcessor> {
            juce::String error;
            auto instance = format->createInstanceFromDescription (*found[0], rate, block, error);
            if (instance == nullptr)
                std::fprintf (stderr, "t318_hosted_instances: %s\n", error.toRawUTF8());
            return instance;
        },
        count, rate, block);
    std::printf ("%.3f %.3f\n", figures.residentMiB, figures.heapMiB);
    // Zero in both figures is how a failed creation shows up here, so growth in either one is
    // enough for success.
    return figures.residentMiB > 0.0 || figures.heapMiB > 0.0 ? 0 : 1;
}
