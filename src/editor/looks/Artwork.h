#pragma once

#include "editor/looks/Filmstrip.h"

#include <juce_core/juce_core.h>

namespace t318
{
/** The panel's images, compiled into the program. Every Artwork object in the process shares one store:
    a single image is decoded the first time anyone asks for it and is then handed out again, never copied,
    so several open editors of several instances hold one set of pixels. Filmstrips stay compressed frame by
    frame (FramePack); a frame is decoded when first drawn, and only at the size it is drawn at
    (ScaledFrameCache), shared the same way. The store lets its images and frames go keepAfterLastMs after
    the last Artwork object of the message thread is destroyed (at once where there is no message thread),
    so that closing and opening a window again decodes nothing; images already handed out stay valid.
    Keep an Artwork as a member of whatever draws the images (a look, a meter, the panel). */
class Artwork
{
public:
    static constexpr int keepAfterLastMs = 30000;

    Artwork();
    ~Artwork();
    Artwork (const Artwork&);
    Artwork& operator= (const Artwork&);

    /** The filmstrip of a knob or stepped switch look (types 1-5, 7-9, 11-14, 17). For type 17, variant
        is the look's variant flag: 1 = the FB strip, 0 = the FF strip. An unknown type gives an invalid strip. */
    Filmstrip knobStrip (int type, int variant = 0) const;

    /** The filmstrip of a button look (types 2, 3, 16, 17, 18, 21, 22, 35, 37, 39-44). */
    Filmstrip buttonStrip (int type) const;

    /** Any image by name as a filmstrip: "needle_black", "needle_red", "arc_vu", "arc_peak", "gr_column_1",
        "gr_column_2", the strips of the looks, and the single images below as strips of one frame. */
    Filmstrip strip (const juce::String& name) const;

    /** A single image by name: "background_main", "background_mono", "face_peak", "match_label",
        "about_logo", "app_icon". An unknown name or a strip's gives an invalid image. */
    juce::Image image (const juce::String& name) const;

    /** Every name the store knows, for tests and the memory report. */
    static juce::StringArray names();

    /** Bytes of decoded pixels the shared store holds right now: the single images and the frames resampled
        for the screen. */
    std::size_t decodedBytes() const;

    class Store;

private:
    juce::SharedResourcePointer<Store> store;
};
} // namespace t318
