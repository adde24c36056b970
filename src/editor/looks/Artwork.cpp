#include "editor/looks/Artwork.h"

#include "editor/looks/ScaledFrameCache.h"

#include <T318Artwork.h>
#include <juce_events/juce_events.h>

#include <map>
#include <optional>

namespace t318
{
namespace
{
// One image the program may ask for. The name is also the stem of its resource name, and frames
// must be at least 1 because strip divides by it.
struct Entry
{
    const char* name;
    int frames;
};

// Frame counts of the strips the looks and meters cut.
constexpr Entry entries[] {
    { "background_main", 1 },
    { "background_mono", 1 },
    { "face_peak", 1 },
    { "knob01_release", 161 },
    { "knob02_output", 11 },
    { "knob03_program_window", 6 },
    { "knob04_ratio", 6 },
    { "knob05_threshold", 8 },
    { "knob07_small", 81 },
    { "knob08_vu_speed", 101 },
    { "knob09_link", 81 },
    { "knob11_trim_in", 101 },
    { "knob12_trim_out", 101 },
    { "switch13_oversampling", 4 },
    { "switch14_hiss", 3 },
    { "knob17_sidechain_fb", 81 },
    { "knob17_sidechain_ff", 81 },
    { "button02_bypass", 2 },
    { "button03_polarity", 2 },
    { "button16_ab", 2 },
    { "button17_copy", 4 },
    { "button18_settings", 2 },
    { "button21_previous", 2 },
    { "button22_next", 2 },
    { "button35_in_out", 2 },
    { "button37_match", 2 },
    { "button39_match_mode", 2 },
    { "button40_air", 2 },
    { "button41_stock_drive", 2 },
    { "button42_norm_heft", 2 },
    { "button43_sidechain_mode", 2 },
    { "button44_sidechain_key", 2 },
    { "needle_black", 149 },
    { "needle_red", 149 },
    { "arc_vu", 111 },
    { "arc_peak", 111 },
    { "gr_column_1", 17 },
    { "gr_column_2", 17 },
    { "match_label", 1 },
    { "about_logo", 1 },
    { "app_icon", 1 },
};

// A linear search, so the table's order matters only to names(). The pointer refers to the
// constant table and stays valid.
const Entry* find (const juce::String& name)
{
    for (const auto& e : entries)
        if (name == e.name)
            return &e;
    return nullptr;
}

// Types without a case, such as 6 or 10, give null, which knobStrip turns into an invalid strip. A
// name returned here must also be in the entries table, or strip refuses it.
const char* knobName (int type, int variant)
{
    switch (type)
    {
        case 1: return "knob01_release";
        case 2: return "knob02_output";
        case 3: return "knob03_program_window";
        case 4: return "knob04_ratio";
        case 5: return "knob05_threshold";
        case 7: return "knob07_small";
        case 8: return "knob08_vu_speed";
        case 9: return "knob09_link";
        case 11: return "knob11_trim_in";
        case 12: return "knob12_trim_out";
        case 13: return "switch13_oversampling";
        case 14: return "switch14_hiss";
        // Only type 17 looks at the variant, and any value other than 1 selects the FF strip.
        case 17: return variant == 1 ? "knob17_sidechain_fb" : "knob17_sidechain_ff";
        default: return nullptr;
    }
}

const char* buttonName (int type)
{
    switch (type)
    {
        case 2: return "button02_bypass";
        case 3: return "button03_polarity";
        case 16: return "button16_ab";
        case 17: return "button17_copy";
        case 18: return "button18_settings";
        case 21: return "button21_previous";
        case 22: return "button22_next";
        case 35: return "button35_in_out";
        case 37: return "button37_match";
        case 39: return "button39_match_mode";
        case 40: return "button40_air";
        case 41: return "button41_stock_drive";
        case 42: return "button42_norm_heft";
        case 43: return "button43_sidechain_mode";
        case 44: return "button44_sidechain_key";
        default: return nullptr;
    }
}

bool isSingleImage (const Entry& e) { return e.frames == 1; }

/** Data compiled into the program, never copied; empty when there is none of that name. */
struct Resource
{
    const char* data = nullptr;
    std::size_t size = 0;
};

Resource resource (const char* name, const char* suffix)
{
    const auto resourceName = juce::String (name) + suffix;
    int size = 0;
    const auto* data = T318Artwork::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr && size > 0 ? Resource { data, (std::size_t) size } : Resource {};
}
} // namespace

/** Decodes each embedded single image once and reads each strip's frame index once, and keeps them while any
    Artwork object exists; with them the frames resampled for the screen (ScaledFrameCache). */
class Artwork::Store
{
public:
    juce::Image image (const Entry& entry)
    {
        const juce::ScopedLock sl (lock);
        if (const auto it = images.find (entry.name); it != images.end())
            return it->second;

        const auto png = resource (entry.name, "_png");
        if (png.size == 0)
            return {};
        auto decoded = juce::ImageFileFormat::loadFrom (png.data, png.size);
        // The backgrounds are opaque (and written without alpha): RGB takes a quarter less memory and draws faster.
        if (decoded.isValid() && juce::String (entry.name).startsWith ("background_") && decoded.getFormat() != juce::Image::RGB)
            decoded = decoded.convertedToFormat (juce::Image::RGB);
        if (decoded.isValid())
            images[entry.name] = decoded;
        return decoded;
    }

    Filmstrip strip (const Entry& entry)
    {
        const juce::ScopedLock sl (lock);
        if (const auto it = strips.find (entry.name); it != strips.end())
            return it->second;

        Filmstrip made;
        if (isSingleImage (entry))
            made = Filmstrip (image (entry), 1);
        else if (const auto pack = resource (entry.name, "_frames"); pack.size > 0)
            made = Filmstrip::fromPack (pack.data, pack.size);
        if (made.getNumFrames() != entry.frames)
            return {};
        strips[entry.name] = made;
        return made;
    }

    std::size_t bytes()
    {
        const juce::ScopedLock sl (lock);
        std::size_t total = frames->getBytes();
        for (const auto& [name, image] : images)
            total += ScaledFrameCache::pixelBytes (image);
        return total;
    }

private:
    juce::CriticalSection lock;
    std::map<juce::String, juce::Image> images;
    std::map<juce::String, Filmstrip> strips;
    juce::SharedResourcePointer<ScaledFrameCache> frames; // kept as long as the images, for a fast reopen
};

namespace
{
/** Holds the store for a while after the last Artwork object has gone, so that a window closed and opened
    again finds its images decoded. Lives on the message thread; JUCE deletes it at shutdown, and with it
    its hold on the store. */
class StoreKeeper : private juce::Timer,
                    private juce::DeletedAtShutdown
{
public:
    ~StoreKeeper() override { clearSingletonInstance(); }

    void keep (const juce::SharedResourcePointer<Artwork::Store>& store)
    {
        if (! kept.has_value())
            kept.emplace (store);
        startTimer (Artwork::keepAfterLastMs);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (StoreKeeper)

private:
    void timerCallback() override
    {
        stopTimer();
        kept.reset();
    }

    std::optional<juce::SharedResourcePointer<Artwork::Store>> kept;
};

JUCE_IMPLEMENT_SINGLETON (StoreKeeper)

bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
} // namespace

Artwork::Artwork()
{
    // Made here rather than in the destructor: never while JUCE is shutting its singletons down.
    if (onMessageThread())
        StoreKeeper::getInstance();
}

Artwork::~Artwork()
{
    if (onMessageThread())
        if (auto* keeper = StoreKeeper::getInstanceWithoutCreating())
            keeper->keep (store);
}

Artwork::Artwork (const Artwork& other) : store (other.store) {}
Artwork& Artwork::operator= (const Artwork&) { return *this; } // both already share the one store

Filmstrip Artwork::knobStrip (int type, int variant) const
{
    const auto* name = knobName (type, variant);
    return name != nullptr ? strip (name) : Filmstrip {};
}

Filmstrip Artwork::buttonStrip (int type) const
{
    const auto* name = buttonName (type);
    return name != nullptr ? strip (name) : Filmstrip {};
}

Filmstrip Artwork::strip (const juce::String& name) const
{
    const auto* entry = find (name);
    return entry != nullptr ? store->strip (*entry) : Filmstrip();
}

juce::Image Artwork::image (const juce::String& name) const
{
    const auto* entry = find (name);
    return entry != nullptr && isSingleImage (*entry) ? store->image (*entry) : juce::Image();
}

juce::StringArray Artwork::names()
{
    juce::StringArray all;
    for (const auto& e : entries)
        all.add (e.name);
    return all;
}

std::size_t Artwork::decodedBytes() const { return store->bytes(); }
} // namespace t318
