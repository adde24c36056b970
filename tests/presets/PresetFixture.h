/*
 * Common ground for tests that need a processor and a preset manager on a real library folder.
 * Each test gets its own pair on a wiped home, can add presets made from the processor's present
 * state, and can compare file lists by name.
 */
#pragma once

#include "presets/PresetLibrary.h"
#include "presets/PresetManager.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

inline juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    return names;
}

/** A fresh HOME with a processor (which has made the library and its Default preset) and a manager. */
class PresetFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        /* The wipe must come first, because making the processor already writes the Default preset
           into the home. */
        support::wipeHome();
        processor = support::makeProcessor();
        root = processor->getPresetsFolder();
        manager = std::make_unique<t318::presets::PresetManager> (*processor);
    }

    void TearDown() override
    {
        /* The manager was built on *processor, so it has to go first. */
        manager.reset();
        processor.reset();
    }

    /** A valid preset file holding the processor's current state. */
    juce::File makePreset (const juce::File& folder, const juce::String& name)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name + t318::presets::presetExtension);
        juce::MemoryBlock block;
        processor->getPresetState (block);
        /* EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. */
        EXPECT_TRUE (t318::presets::writePresetData (file, block)) << file.getFullPathName();
        return file;
    }

    juce::var extra (const juce::String& id) const { return processor->getExtraValue (id, "EXTRA"); }

    std::unique_ptr<t318::PluginProcessor> processor;
    juce::File root;
    std::unique_ptr<t318::presets::PresetManager> manager;
};
