#pragma once

#include "processor/PluginProcessor.h"

#include <memory>

namespace t318::presets
{
/** The processor's construction hook: makes sure the Default preset exists and loads it. */
void installDefaultPreset (PluginProcessor& processor);

/** A processor as hosts get it: built with the Default preset installed. */
std::unique_ptr<PluginProcessor> createProcessor();
} // namespace t318::presets
