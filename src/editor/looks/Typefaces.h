#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class LookAndFeel;
}

/** The two typefaces compiled into the program, each loaded once per process. */
namespace t318::Typefaces
{
/** Inter Regular: the panel's, the read-outs' and the menus' sans-serif. */
juce::Typeface::Ptr panelSans();

/** Roboto Condensed Regular: the help bar. */
juce::Typeface::Ptr condensed();

/** Makes the panel sans the default sans-serif typeface of lookAndFeel (the editor calls this for
    juce::LookAndFeel::getDefaultLookAndFeel() and for its own look). */
void installAsDefaultSans (juce::LookAndFeel& lookAndFeel);
} // namespace t318::Typefaces
