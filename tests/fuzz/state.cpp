// Fuzz target: host states, preset blocks and compare slots handed to the processor.
// Input: one byte of operations, then the block that setStateInformation receives.
#include "FuzzSupport.h"

namespace
{
using namespace t318::fuzz;

enum Operation : uint8_t
{
    fixLength = 1 << 0,    /**< rewrite the block's length field to match, so text mutations reach the parser */
    copyToOther = 1 << 1,  /**< copyToOtherCompareSlot after the restore */
    switchToB = 1 << 2,    /**< then switchCompareSlot (1) */
    switchToA = 1 << 3,    /**< then switchCompareSlot (0) */
    restoreAgain = 1 << 4, /**< then restore the block once more, over whatever the slots brought */
};

struct Fixture
{
    Fixture()
    {
        processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        baseline = hostState (*processor);
        reset (true);
    }

    /** Back to the state after construction, both compare slots included, so every input starts alike. */
    void reset (bool slotsToo)
    {
        restore (*processor, baseline);
        if (! slotsToo)
            return;
        processor->switchCompareSlot (1);
        restore (*processor, baseline);
        processor->switchCompareSlot (0);
        restore (*processor, baseline);
    }

    std::unique_ptr<t318::PluginProcessor> processor;
    juce::MemoryBlock baseline;
    bool slotsTouched = false;
};

Fixture& fixture()
{
    Environment::get();
    static auto* f = new Fixture(); // never destroyed, like the environment
    return *f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    auto& p = *f.processor;
    f.reset (f.slotsTouched);

    const auto operations = data[0];
    auto block = exactCopy (data + 1, size - 1);
    if ((operations & fixLength) != 0 && block.getSize() >= 9)
    {
        const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (block.getSize() - 9));
        block.copyFrom (&length, 4, sizeof (length));
    }

    restore (p, block);
    checkParameters (p, "after the restore");

    f.slotsTouched = (operations & (copyToOther | switchToB | switchToA)) != 0;
    if ((operations & copyToOther) != 0)
        p.copyToOtherCompareSlot();
    if ((operations & switchToB) != 0)
    {
        p.switchCompareSlot (1);
        checkParameters (p, "after switching to B");
    }
    if ((operations & switchToA) != 0)
    {
        p.switchCompareSlot (0);
        checkParameters (p, "after switching to A");
    }
    if ((operations & restoreAgain) != 0)
    {
        restore (p, block);
        checkParameters (p, "after the second restore");
    }

    checkStateRestores (p);
    Environment::pumpMessagesNowAndThen();
    return 0;
}
