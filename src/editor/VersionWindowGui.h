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

    /** Refreshes the text from the host's format and the operating system's description. */
    void setHostInformation (const juce::String& wrapperTypeName, const juce::String& systemDescription);

    static juce::String makeText (const juce::String& wrapperTypeName, const juce::String& systemDescription);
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
