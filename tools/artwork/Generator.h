#pragma once

#include "Paint.h"

#include <functional>
#include <vector>

/** The artwork generator's pieces. Every function returns one image at its final pixel size; strips hold
    their frames top to bottom. */
namespace art
{
struct Output
{
    String fileName;
    int width, height, frames;
    std::function<Image()> make;
};

/** Every image the program embeds, in the order they are written. */
std::vector<Output> catalogue();

// Knobs.cpp
Image largeKnobStrip (int type);          /**< knob types 1 to 5 */
Image smallKnobStrip (int type);          /**< knob types 7, 8, 9, 11, 12 */
Image sidechainKnobStrip (bool feedback); /**< knob type 17, FB or FF strip */

// Controls.cpp
Image buttonStrip (int type);        /**< button types 2 to 44 */
Image steppedSwitchStrip (int type); /**< switch types 13 and 14 */
Image matchLabelBackground();

// Meters.cpp
Image needleStrip (bool red);
Image arcStrip (bool peak);
Image gainReductionStrip (int channel);
void drawVuFace (Graphics& g); /**< into the panel, in panel pixels */
void drawPeakFace (Graphics& g);
void drawMeterWindow (Graphics& g); /**< bezel and glass, under the face */

// Panel.cpp
Image background (bool mono);
Image peakOverlay();

// Extras.cpp
Image aboutLogo();
Image applicationIcon();

// Gallery.cpp
int writeGallery (const File& artworkFolder, const File& galleryFolder);

/** Renders a knob body (skirt and cap) around centre, turned to angleDegrees: shared by the panel
    previews and the strips. */
struct KnobLook
{
    float skirtRadius, capRadius, knurlWidth;
    int ridges;
    float pointerWidth;
    Colour capColour { 0xff17181b };
    bool skirt = true;
};
} // namespace art
