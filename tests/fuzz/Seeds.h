#pragma once

#include <juce_core/juce_core.h>

namespace t318::fuzz
{
/** Writes every target's seed corpus (corpusRoot/<target>/) and dictionary (corpusRoot/<target>.dict)
    with the product's own code: real host states, preset files, settings and favourites, value texts. */
void writeSeeds (const juce::File& corpusRoot);
} // namespace t318::fuzz
