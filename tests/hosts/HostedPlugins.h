#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace hosts
{
inline juce::File vst3Bundle() { return juce::File (T318_VST3_BUNDLE); }
inline juce::File lv2Bundle() { return juce::File (T318_LV2_BUNDLE); }

/** Loads the built plug-in through JUCE's own hosting, as a host would. */
inline std::unique_ptr<juce::AudioPluginInstance> load (bool vst3, double rate = 48000.0, int block = 512)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer names a library's functions by the place it was loaded at first, and a binary unloaded
    // with its last instance makes room for the next one there: under it both binaries stay loaded for the
    // whole test process.
    static const bool pinned = [] {
        for (const auto& bundle : { vst3Bundle(), lv2Bundle() })
            for (const auto& binary : bundle.findChildFiles (juce::File::findFiles, true, "*.so"))
                dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    juce::ignoreUnused (pinned);
#endif
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier;
    if (vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        identifier = vst3Bundle().getFullPathName();
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), false, false);
        identifier = T318_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
    {
        ADD_FAILURE() << "JUCE's " << format->getName() << " hosting finds no plug-in at " << identifier;
        return {};
    }

    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], rate, block, error);
    if (instance == nullptr)
        ADD_FAILURE() << "cannot instantiate: " << error;
    return instance;
}

/** Parameter of a hosted instance by its ID (VST3 and LV2 hosting both report our IDs) or its display
    name; one that is not there fails the test (and is null). */
inline juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& id)
{
    for (auto* p : instance.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == id || withId->getParameterID().endsWith (id))
                return p;
    for (auto* p : instance.getParameters())
        if (p->getName (128) == id)
            return p;
    ADD_FAILURE() << "the hosted " << instance.getPluginDescription().pluginFormatName << " has no parameter " << id;
    return nullptr;
}
/** Prepares and runs one silent block: LV2 hosts deliver parameter changes and latency with a run. */
inline void runOneBlock (juce::AudioPluginInstance& plugin)
{
    plugin.enableAllBuses();
    plugin.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 64);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}
} // namespace hosts
