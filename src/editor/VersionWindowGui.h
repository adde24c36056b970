#pragma once

#include "editor/looks/ScaledFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** The about box: the logo, the product and version, the build date and the host's plug-in format, with a
    link to the maker's web site. Shown by the editor over a blurred snapshot of the panel. */
class VersionWindowGui : public juce::Component
{
public:
    VersionWindowGui();

    /** Refreshes the text from the host's format, the operating system's description and the version the
        loaded state was saved with ("-1" or empty when it names none). */
    void setHostInformation (const juce::String& wrapperTypeName, const juce::String& systemDescription,
                             const juce::String& savedWithVersion = {});

    static juce::String makeText (const juce::String& wrapperTypeName, const juce::String& systemDescription,
                                  const juce::String& savedWithVersion = {});

    /** The compiler's build date ("Aug  9 2026", day padded with a space) as "Aug 9 2026". */
    static juce::String formatBuildDate (const char* compilerDate);

    const juce::String& getText() const noexcept { return text; }
    juce::HyperlinkButton& getWebLink() noexcept { return webLink; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String text;
    juce::Image logo;
    ScaledFrames scaledLogo;
    juce::HyperlinkButton webLink;
};
} // namespace t318
