#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of every window the editor opens beside its panel (menus, message boxes): the dark
    anodised plate of the panel's header with a fine rim, its cream legend paint and the amber of its
    reduction LEDs for what is chosen or needs attention. */
namespace t318::palette
{
inline const juce::Colour plate { 0xff1e2023 };
inline const juce::Colour plateLight { 0xff2a2d31 }; /**< the plate's lit top edge */
inline const juce::Colour rim { 0xff4a4d52 };
inline const juce::Colour legend { 0xffe8e2d0 };
inline const juce::Colour dimLegend { 0xff9d978a };
inline const juce::Colour amber { 0xffd9822b };
inline const juce::Colour onAmber { 0xff17130e }; /**< text on an amber highlight */
} // namespace t318::palette
