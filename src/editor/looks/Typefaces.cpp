/*
 * Wraps the embedded font data in shared JUCE typefaces, each created on first request and reused
 * afterwards.
 */
#include "editor/looks/Typefaces.h"

#include <T318Typefaces.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::Typefaces
{
namespace
{
juce::Typeface::Ptr load (const char* data, int size) { return juce::Typeface::createSystemTypefaceFor (data, (size_t) size); }
} // namespace

juce::Typeface::Ptr panelSans()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const auto typeface = load (T318Typefaces::InterRegular_otf, T318Typefaces::InterRegular_otfSize);
    return typeface;
}

juce::Typeface::Ptr condensed()
{
    static const auto typeface = load (T318Typefaces::RobotoCondensedRegular_ttf, T318Typefaces::RobotoCondensedRegular_ttfSize);
    return typeface;
}

void installAsDefaultSans (juce::LookAndFeel& lookAndFeel)
{
    // A null typeface leaves the look's current default in place.
    if (auto typeface = panelSans())
        lookAndFeel.setDefaultSansSerifTypeface (typeface);
}
} // namespace t318::Typefaces
