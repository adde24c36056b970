#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor window's size rules: the design size, the fixed aspect ratio, the size restored from the
    state and fitted to the display, and the resize limits the display allows. */
namespace t318::windowSizing
{
constexpr int designWidth = 765;
constexpr int designHeight = 562;
/** 765 / 562 in single precision, the constrainer's fixed ratio. */
constexpr float aspectRatio = 1.36121f;

/** The size a stored width and height ask for (either may be missing: 0 or less). */
juce::Point<int> storedSize (int storedWidth, int storedHeight);

/** Shrinks a size to 90 % of the display's user area at the design aspect ratio when it does not fit. */
juce::Point<int> fitToDisplay (juce::Point<int> size, juce::Rectangle<int> displayArea);

struct Limits
{
    juce::Point<int> minimum, maximum;
};

/** The smallest size is the design size unless 90 % of the display is smaller; the largest is 90 % of it. */
Limits limitsFor (juce::Rectangle<int> displayArea);

/** The display a window lies on: the one it overlaps most (the later one on a tie), else the main one. */
const juce::Displays::Display* displayFor (juce::Rectangle<int> screenBounds);

/** The largest size of the given aspect ratio inside `available`, within the limits (the minimum wins
    over `available`, so a frame smaller than the minimum clips the window rather than squeezing it). */
juce::Point<int> fitInside (juce::Point<int> available, double ratio, const Limits& limits);

/** The editor's constrainer: whatever size a host's frame or the corner grip asks for, the window takes
    the largest size at the fixed aspect ratio that fits inside it, so it is never stretched and never
    larger than the frame. The edges being dragged move; the others stay. */
class FittingConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                      bool stretchingTop, bool stretchingLeft, bool stretchingBottom, bool stretchingRight) override;
};
} // namespace t318::windowSizing
