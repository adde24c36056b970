#include "EditorHarness.h"
#include "XServer.h"

namespace editortest
{
// JUCE's windows have no background of their own, so the server draws nothing into a window it maps: the
// first damage after the window is viewable is JUCE's first paint of it.
void showAndWaitForFirstPaint (juce::Component& window)
{
    jassert (window.getPeer() != nullptr);
    ServerView server (window);
    window.setVisible (true);
    bool painted = false;
    EXPECT_GE (pumpUntil ([&] {
                   painted = painted || (server.isViewable() && ! server.takeDamage().isEmpty());
                   return painted;
               }),
               0.0)
        << "the X server never showed the window painted";
}

bool waitUntilViewable (juce::Component& window)
{
    if (window.getPeer() == nullptr)
        return false;
    ServerView server (window);
    return pumpUntil ([&] { return server.isViewable(); }) >= 0.0;
}
} // namespace editortest
