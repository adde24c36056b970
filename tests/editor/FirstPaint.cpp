#include "EditorHarness.h"
#include "XServer.h"

namespace editortest
{
// JUCE's windows have no background of their own, so the server draws nothing into a window: every change
// of its content is JUCE painting it. The server is asked to expose all of the window, which sends the
// window's client an Expose after every event it has been sent before: when JUCE's repaint of the whole
// window has reached the screen, JUCE has handled all those events too, and the repaints they asked for
// were painted with it or before it.
void waitUntilSettled (juce::Component& window)
{
    ServerView server (window);
    server.takeDamage();
    server.exposeAll();
    juce::RectangleList<int> painted;
    const auto whole = window.getLocalBounds();
    EXPECT_GE (pumpUntil ([&] {
                   for (const auto& r : server.takeDamage())
                       painted.add (r);
                   return painted.containsRectangle (whole);
               }),
               0.0)
        << "JUCE never painted the whole window";
}

void showAndWaitForFirstPaint (juce::Component& window)
{
    jassert (window.getPeer() != nullptr);
    window.setVisible (true);
    {
        ServerView server (window);
        ASSERT_GE (pumpUntil ([&] { return server.isViewable(); }), 0.0) << "the X server never showed the window";
    }
    waitUntilSettled (window);
}

bool waitUntilViewable (juce::Component& window)
{
    if (window.getPeer() == nullptr)
        return false;
    ServerView server (window);
    return pumpUntil ([&] { return server.isViewable(); }) >= 0.0;
}
} // namespace editortest
