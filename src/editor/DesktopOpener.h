#pragma once

#include <juce_core/juce_core.h>

namespace t318::desktop
{
/** Opens a file, a folder or a web address with the desktop's default application (xdg-open). The
    target is handed over as one argument, never through a shell and never run itself, and the opener
    is started so that it leaves no child process behind. False when no opener could be started. */
bool openWithDefaultApplication (const juce::String& fileOrUrl);

/** xdg-open as found on PATH now, or an empty string. */
juce::String findOpener();
} // namespace t318::desktop
