/*
 * Lists the images the artwork tool can produce, each as a file name, a pixel size, a frame count
 * and a function that draws it. Nothing is drawn while the list is built: the lambdas just fix the
 * arguments, and a picture is made when a caller runs one. Drawing functions shared by several
 * entries take a number or a flag that picks the variant, such as buttonStrip (17) for the copy
 * button.
 */
#include "Generator.h"

namespace art
{
// Frames are stacked downwards, so the height is the frame count times the height of one frame:
// the release knob has 161 frames of 328 pixels, 52808 in all, and the copy button 4 of 38, 152 in
// all. A height that is no multiple of its count would put the cuts between frames at the wrong
// rows. The drawing functions for buttons and stepped switches hold these sizes themselves, so a
// new size has to be entered in both places.
std::vector<Output> catalogue()
{
    // Sizes and frame counts are those the program's looks cut the images by.
    return {
        { "background_main.png", 1530, 1124, 1, [] { return background (false); } },
        { "background_mono.png", 1530, 1124, 1, [] { return background (true); } },
        { "face_peak.png", 762, 490, 1, [] { return peakOverlay(); } },

        { "knob01_release.png", 276, 52808, 161, [] { return largeKnobStrip (1); } },
        { "knob02_output.png", 278, 3608, 11, [] { return largeKnobStrip (2); } },
        { "knob03_program_window.png", 276, 1968, 6, [] { return largeKnobStrip (3); } },
        { "knob04_ratio.png", 299, 1968, 6, [] { return largeKnobStrip (4); } },
        { "knob05_threshold.png", 278, 2608, 8, [] { return largeKnobStrip (5); } },
        { "knob07_small.png", 37, 2997, 81, [] { return smallKnobStrip (7); } },
        { "knob08_vu_speed.png", 45, 4545, 101, [] { return smallKnobStrip (8); } },
        { "knob09_link.png", 38, 3078, 81, [] { return smallKnobStrip (9); } },
        { "knob11_trim_in.png", 54, 5454, 101, [] { return smallKnobStrip (11); } },
        { "knob12_trim_out.png", 54, 5353, 101, [] { return smallKnobStrip (12); } },
        { "switch13_oversampling.png", 47, 152, 4, [] { return steppedSwitchStrip (13); } },
        { "switch14_hiss.png", 89, 114, 3, [] { return steppedSwitchStrip (14); } },
        { "knob17_sidechain_fb.png", 73, 5913, 81, [] { return sidechainKnobStrip (true); } },
        { "knob17_sidechain_ff.png", 73, 5913, 81, [] { return sidechainKnobStrip (false); } },

        { "button02_bypass.png", 60, 76, 2, [] { return buttonStrip (2); } },
        { "button03_polarity.png", 60, 76, 2, [] { return buttonStrip (3); } },
        { "button16_ab.png", 96, 76, 2, [] { return buttonStrip (16); } },
        { "button17_copy.png", 64, 152, 4, [] { return buttonStrip (17); } },
        { "button18_settings.png", 46, 76, 2, [] { return buttonStrip (18); } },
        { "button21_previous.png", 22, 76, 2, [] { return buttonStrip (21); } },
        { "button22_next.png", 22, 76, 2, [] { return buttonStrip (22); } },
        { "button35_in_out.png", 186, 360, 2, [] { return buttonStrip (35); } },
        { "button37_match.png", 89, 76, 2, [] { return buttonStrip (37); } },
        { "button39_match_mode.png", 120, 76, 2, [] { return buttonStrip (39); } },
        { "button40_air.png", 65, 76, 2, [] { return buttonStrip (40); } },
        { "button41_stock_drive.png", 171, 322, 2, [] { return buttonStrip (41); } },
        { "button42_norm_heft.png", 99, 200, 2, [] { return buttonStrip (42); } },
        { "button43_sidechain_mode.png", 62, 158, 2, [] { return buttonStrip (43); } },
        { "button44_sidechain_key.png", 58, 76, 2, [] { return buttonStrip (44); } },

        { "needle_black.png", 240, 22648, 149, [] { return needleStrip (false); } },
        { "needle_red.png", 240, 22648, 149, [] { return needleStrip (true); } },
        { "arc_vu.png", 155, 4218, 111, [] { return arcStrip (false); } },
        { "arc_peak.png", 155, 4218, 111, [] { return arcStrip (true); } },
        { "gr_column_1.png", 104, 6307, 17, [] { return gainReductionStrip (1); } },
        { "gr_column_2.png", 104, 6307, 17, [] { return gainReductionStrip (2); } },

        { "match_label.png", 120, 38, 1, [] { return matchLabelBackground(); } },
        { "about_logo.png", 348, 400, 1, [] { return aboutLogo(); } },
        { "app_icon.png", 256, 256, 1, [] { return applicationIcon(); } },
    };
}
} // namespace art
