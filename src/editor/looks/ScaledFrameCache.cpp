/*
 * Keeps scaled frames, cropped to what they paint, under two byte budgets. get looks a frame up by
 * source, size and index, makes it on a miss and then trims; claim and release count the users of
 * a strip at one size, and frames without a claim fall under a budget of their own. entries,
 * drawnOrder and bytes describe the same set of frames and must change together, which erase does
 * for removal. get, claim, release and the two getters take the lock; isClaimed, erase and trim
 * rely on their caller holding it.
 */
#include "editor/looks/ScaledFrameCache.h"

#include "editor/looks/ImageResampler.h"

#include <cmath>
#include <vector>

namespace t318
{
std::size_t ScaledFrameCache::pixelBytes (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return (std::size_t) data.lineStride * (std::size_t) image.getHeight();
}

ScaledFrameCache::Frame ScaledFrameCache::make (const Filmstrip& strip, int index, juce::Point<int> size)
{
    Frame made;
    const auto painted = strip.paintedBounds (index);
    if (painted.isEmpty())
        return made;

    // The target pixels whose footprint reaches a painted pixel, with a margin for the footprint (one art pixel
    // wide when enlarging) and rounding; all others come out transparent and are left out.
    const auto sx = (double) size.x / strip.frameWidth(), sy = (double) size.y / strip.frameHeight();
    // Scaling a width of 100 to 250 gives sx 2.5 and mx 5, so a painted span from 10 to 20 becomes
    // 20 to 55 in the target before clipping.
    const int mx = 2 + (int) std::ceil (sx), my = 2 + (int) std::ceil (sy);
    const auto part = juce::Rectangle<int>::leftTopRightBottom (
                          (int) std::floor (painted.getX() * sx) - mx, (int) std::floor (painted.getY() * sy) - my,
                          (int) std::ceil (painted.getRight() * sx) + mx, (int) std::ceil (painted.getBottom() * sy) + my)
                          .getIntersection ({ size.x, size.y });

    const auto frame = strip.frame (index);
    made.offset = part.getPosition();
    made.pixels = ImageResampler::resampled (frame, frame.getBounds().toFloat(), size.x, size.y, part);
    // At the art's own size that is a view of the frame, which may be a whole frame decoded just for this.
    if (size.x == strip.frameWidth() && size.y == strip.frameHeight())
        made.pixels = made.pixels.createCopy();
    return made;
}

ScaledFrameCache::ScaledFrameCache (std::size_t budgetBytes, std::size_t idleBudgetBytes)
    : budget (budgetBytes),
      idleBudget (idleBudgetBytes)
{
}

ScaledFrameCache::Frame ScaledFrameCache::get (const Filmstrip& strip, int index, juce::Point<int> size)
{
    if (! strip.isValid() || size.x <= 0 || size.y <= 0)
        return {};
    index = strip.clampFrame (index);

    const juce::ScopedLock sl (lock);
    // The source's address identifies the strip, so copies of one Filmstrip share entries while
    // the same image loaded twice does not.
    const Key key { { strip.getSource().get(), size.x, size.y }, index };
    if (const auto it = entries.find (key); it != entries.end())
    {
        // splice moves the node without invalidating the iterator the entry holds.
        drawnOrder.splice (drawnOrder.begin(), drawnOrder, it->second.drawn);
        return it->second.frame;
    }

    Entry entry;
    entry.frame = make (strip, index, size);
    entry.source = strip.getSource();
    // The bookkeeping counts too, so blank frames, which have no pixels, still weigh on the
    // budgets.
    entry.bytes = pixelBytes (entry.frame.pixels) + sizeof (Entry) + sizeof (Key);
    drawnOrder.push_front (key);
    entry.drawn = drawnOrder.begin();
    bytes += entry.bytes;
    // Taken before entry is moved from.
    const auto frame = entry.frame;
    entries.emplace (key, std::move (entry));
    trim (&key);
    return frame;
}

void ScaledFrameCache::claim (const Filmstrip& strip, juce::Point<int> size)
{
    if (! strip.isValid())
        return;
    const juce::ScopedLock sl (lock);
    // Claims are counted: two claims need two releases before the frames count as idle.
    ++claims[{ strip.getSource().get(), size.x, size.y }];
}

void ScaledFrameCache::release (const Filmstrip& strip, juce::Point<int> size)
{
    if (! strip.isValid())
        return;
    const juce::ScopedLock sl (lock);
    const auto it = claims.find ({ strip.getSource().get(), size.x, size.y });
    if (it == claims.end())
        return;
    if (--it->second <= 0)
    {
        claims.erase (it);
        trim (nullptr);
    }
}

bool ScaledFrameCache::isClaimed (const Use& use) const { return claims.find (use) != claims.end(); }

void ScaledFrameCache::erase (std::map<Key, Entry>::iterator it)
{
    // The map entry goes last, since it holds the byte count and the list position used here.
    bytes -= it->second.bytes;
    drawnOrder.erase (it->second.drawn);
    entries.erase (it);
}

void ScaledFrameCache::trim (const Key* keep)
{
    const auto kept = [keep] (const Key& k) { return keep != nullptr && ! (k < *keep) && ! (*keep < k); };

    // Frames nobody claims beyond their own budget, those drawn longest ago first.
    std::size_t idle = 0;
    // Collected first because erase removes nodes from the list being walked. With an idle budget
    // of 100 and idle frames of 60, 50 and 40 bytes, oldest first, the total of 150 falls to 90
    // once the 60 goes, and the loop stops.
    std::vector<Key> idleOldestFirst;
    for (auto k = drawnOrder.rbegin(); k != drawnOrder.rend(); ++k)
        if (! isClaimed (k->use) && ! kept (*k))
        {
            idle += entries.at (*k).bytes;
            idleOldestFirst.push_back (*k);
        }
    for (const auto& k : idleOldestFirst)
    {
        if (idle <= idleBudget)
            break;
        const auto it = entries.find (k);
        idle -= it->second.bytes;
        erase (it);
    }

    // Then any frames beyond the whole budget, never the one just made (it is drawn first).
    while (bytes > budget && drawnOrder.size() > 1)
        erase (entries.find (drawnOrder.back()));
}

std::size_t ScaledFrameCache::getBytes() const
{
    const juce::ScopedLock sl (lock);
    return bytes;
}

int ScaledFrameCache::getNumFrames() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}
} // namespace t318
