// Fuzz target: XML documents as the product reads them (state blocks, preset files, settings and
// favourites files), deep nesting and long documents among them.
// Input: one byte of operations, then the document's text.
#include "FuzzSupport.h"

#include "presets/Favourites.h"
#include "processor/Locations.h"
#include "processor/PropertiesStore.h"
#include "processor/SafeXml.h"

namespace
{
using namespace t318::fuzz;
namespace safeXml = t318::safeXml;

enum Operation : uint8_t
{
    asState = 1 << 0,      /**< wrapped in a state block and restored */
    asFavourites = 1 << 1, /**< the favourites store's file, read and changed */
    smallLimits = 1 << 2,  /**< parsed with limits small enough for the inputs to reach them */
};

/** JUCE's own reader, which the checks use as a reference, takes time that grows with the square of an
    attribute's entities: it checks documents up to this size (the product's reader takes them all). */
constexpr size_t juceCheckBytes = 32 * 1024;

struct Fixture
{
    Fixture() : processor (support::makeProcessor (juce::AudioProcessor::wrapperType_VST3)) { baseline = hostState (*processor); }

    std::unique_ptr<t318::PluginProcessor> processor;
    juce::MemoryBlock baseline;
};

Fixture& fixture()
{
    Environment::get();
    static auto* f = new Fixture(); // never destroyed, like the environment
    return *f;
}

/** The depth, element count and widest attribute list of a parsed document, walked without recursion. */
struct Shape
{
    int depth = 0, elements = 0, widest = 0;
};

Shape shapeOf (const juce::XmlElement& root)
{
    Shape shape;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        shape.depth = std::max (shape.depth, depth);
        ++shape.elements;
        shape.widest = std::max (shape.widest, element->getNumAttributes());
        for (const auto* child : element->getChildIterator())
            pending.push_back ({ child, depth + 1 });
    }
    return shape;
}

juce::MemoryBlock textOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock text;
    juce::MemoryOutputStream out (text, false);
    xml.writeTo (out, {});
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    const auto operations = data[0];
    const auto document = exactCopy (data + 1, size - 1);

    safeXml::Limits limits;
    if ((operations & smallLimits) != 0)
    {
        limits.maxDepth = 4;
        limits.maxElements = 16;
        limits.maxAttributesPerElement = 4;
        limits.maxAttributes = 24;
        limits.maxDistinctNames = 8;
    }

    if (const auto xml = safeXml::parse (document.getData(), document.getSize(), limits))
    {
        const auto shape = shapeOf (*xml);
        require (shape.depth <= limits.maxDepth && shape.elements <= limits.maxElements && shape.widest <= limits.maxAttributesPerElement,
                 "a document past the limits was taken");

        // What it read, written again, reads back the same, by this reader and by JUCE's (safe on a
        // document of bounded depth that JUCE itself wrote).
        const auto text = textOf (*xml);
        const auto again = safeXml::parse (text.getData(), text.getSize(), limits);
        require (again != nullptr && again->isEquivalentTo (xml.get(), false), "a document read differs once written and read again");
        if (text.getSize() <= juceCheckBytes)
        {
            const auto byJuce = juce::parseXML (text.toString());
            require (byJuce != nullptr && byJuce->isEquivalentTo (xml.get(), false), "JUCE reads the written document otherwise");
        }
    }

    if ((operations & asState) != 0 && document.getSize() <= juceCheckBytes)
    {
        restore (*f.processor, f.baseline);
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) safeXml::stateBlockMagic);
        out.writeInt ((int) document.getSize());
        out.write (document.getData(), document.getSize());
        out.writeByte (0);
        out.flush();
        restore (*f.processor, block);
        checkParameters (*f.processor, "after restoring the document");
        checkStateRestores (*f.processor);
    }

    if ((operations & asFavourites) != 0)
    {
        const auto store = t318::locations::favouritesFile();
        store.getParentDirectory().createDirectory();
        require (store.replaceWithData (document.getData(), document.getSize()), "cannot write the store");
        t318::presets::Favourites favourites;
        favourites.add (favouritesLibrary().getChildFile ("Drums/Snare.T318Preset"));
        require (t318::presets::Favourites().contains (favouritesLibrary().getChildFile ("Drums/Snare.T318Preset")),
                 "a star was lost after reading the document as the store");
        for (const auto& file : store.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable*"))
            file.deleteFile();
        t318::StoreNotices::take();
    }

    Environment::pumpMessagesNowAndThen();
    return 0;
}
