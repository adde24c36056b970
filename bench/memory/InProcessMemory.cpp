// Memory of the plug-in in its own process (make artwork-memory runs each figure in a fresh process):
//   t318_memory editor <width>            the first editor of a process at that width on the X display: the
//                                         resident memory it adds when it opens, after every knob, switch and
//                                         meter has shown every frame, and what a second editor adds
//   t318_memory instances <n> [rate] [block]   the resident growth per processor over n processors without editors
//   t318_memory frames                    what showing a frame for the first time costs the message thread: its
//                                         decoding, and its resampling for the sizes of 765, 1148 and 1530 wide
#include "InstanceCount.h"
#include "editor/PluginEditor.h"
#include "editor/looks/Artwork.h"
#include "editor/looks/ImageResampler.h"
#include "editor/looks/ScaledFrameCache.h"
#include "presets/ProcessorFactory.h"
#include "processor/ParameterIDs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using memorybench::mib;
using memorybench::residentKiB;

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

std::unique_ptr<t318::PluginProcessor> preparedProcessor (double rate, int block)
{
    auto p = t318::presets::createProcessor();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

void setParameter (t318::PluginProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A 1 kHz tone through the processor on the message thread, its level swept from `fromDb` to `toDb`. */
struct ToneSweep : private juce::Timer
{
    ToneSweep (juce::AudioProcessor& p, float fromDb, float toDb, double seconds)
        : processor (p),
          from (fromDb),
          to (toDb),
          length ((juce::int64) (seconds * 48000.0)),
          block (2, 480)
    {
        startTimer (10);
    }

    bool done() const noexcept { return n >= length; }

    void timerCallback() override
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < block.getNumSamples(); ++i, ++n)
        {
            const auto db = from + (to - from) * (float) juce::jmin (1.0, (double) n / (double) length);
            const auto v = juce::Decibels::decibelsToGain (db)
                           * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (double) n / 48.0);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        processor.processBlock (block, midi);
    }

    juce::AudioProcessor& processor;
    float from, to;
    juce::int64 length, n = 0;
    juce::AudioBuffer<float> block;
};

void collect (juce::Component& c, std::vector<juce::Slider*>& sliders, std::vector<juce::Button*>& buttons)
{
    for (auto* child : c.getChildren())
    {
        if (auto* s = dynamic_cast<juce::Slider*> (child))
            sliders.push_back (s);
        else if (auto* b = dynamic_cast<juce::ToggleButton*> (child); b != nullptr && b->getName().startsWith ("cv_t318_"))
            buttons.push_back (b);
        collect (*child, sliders, buttons);
    }
}

/** Every knob and switch through every value it can show, every parameter button both ways, and both meter
    faces through a tone swept from silence to well over the scale and back. */
void showEveryFrame (t318::PluginProcessor& processor, t318::PluginEditor& editor)
{
    std::vector<juce::Slider*> sliders;
    std::vector<juce::Button*> buttons;
    collect (editor, sliders, buttons);

    const auto sweep = [] (juce::Slider& s) {
        const auto range = s.getRange();
        for (int i = 0; i <= 200; ++i)
        {
            s.setValue (range.getStart() + range.getLength() * i / 200.0, juce::sendNotificationSync);
            pump (4);
        }
    };
    for (auto* s : sliders)
        sweep (*s);
    for (auto* b : buttons)
        for (int i = 0; i < 2; ++i)
        {
            b->setToggleState (! b->getToggleState(), juce::sendNotificationSync);
            pump (20);
            if (b->getName() == t318::ids::sidechainMode) // the other sidechain-filter strip
                for (auto* s : sliders)
                    if (s->getName() == t318::ids::sidechainHpf)
                        sweep (*s);
        }

    setParameter (processor, t318::ids::ratio, 5.0f);
    setParameter (processor, t318::ids::threshold, 10.0f);
    for (int mode : { 1, 2 })
    {
        processor.setIoMeterMode (mode);
        pump (700); // the panel follows the processor's face
        for (auto [from, to] : { std::pair<float, float> (-70.0f, 12.0f), std::pair<float, float> (12.0f, -70.0f) })
        {
            ToneSweep tone (processor, from, to, 6.0);
            while (! tone.done())
                pump (10);
        }
    }
}

/** What the process holds at one moment: resident KiB and heap bytes. */
struct Held
{
    long resident;
    long long heap;

    static Held now() { return { residentKiB(), memorybench::heapBytes() }; }
};

std::unique_ptr<t318::PluginProcessor> processorWithWindowWidth (int width)
{
    auto processor = preparedProcessor (48000.0, 512);
    processor->getEditorFace().setStoredValue (t318::ids::windowWidth, width);
    processor->getEditorFace().setStoredValue (t318::ids::windowHeight, 0);
    pump (300);
    return processor;
}

/** The processor's editor on the screen, painted. */
std::unique_ptr<t318::PluginEditor> openEditor (t318::PluginProcessor& processor, juce::Point<int> at)
{
    std::unique_ptr<t318::PluginEditor> editor (dynamic_cast<t318::PluginEditor*> (processor.createEditorIfNeeded()));
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (at);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (1000);
    }
    return editor;
}

int editorMemory (int width)
{
    auto processor = processorWithWindowWidth (width);
    const auto before = Held::now();
    auto editor = openEditor (*processor, {});
    if (editor == nullptr)
        return 1;
    const auto opened = Held::now();

    showEveryFrame (*processor, *editor);
    pump (500);
    const auto used = Held::now();

    auto secondProcessor = processorWithWindowWidth (width);
    const auto beforeSecond = Held::now();
    auto second = openEditor (*secondProcessor, { 40, 40 });
    if (second == nullptr)
        return 1;
    const auto afterSecond = Held::now();

    const auto residentMiB = [] (const Held& from, const Held& to) { return mib ((double) (to.resident - from.resident)); };
    const auto heapMiB = [] (const Held& from, const Held& to) { return (double) (to.heap - from.heap) / (1024.0 * 1024.0); };
    std::printf ("%d %d %.1f %.1f %.1f %.1f %.1f %.1f\n", editor->getWidth(), editor->getHeight(), residentMiB (before, opened),
                 residentMiB (before, used), residentMiB (beforeSecond, afterSecond), heapMiB (before, opened), heapMiB (before, used),
                 heapMiB (beforeSecond, afterSecond));
    second->removeFromDesktop();
    editor->removeFromDesktop();
    return 0;
}

int instanceMemory (int count, double rate, int block)
{
    const auto figures = memorybench::measureInstances (
        [&] { return std::unique_ptr<juce::AudioProcessor> (t318::presets::createProcessor()); }, count, rate, block);
    std::printf ("%.3f %.3f\n", figures.residentMiB, figures.heapMiB);
    return figures.residentMiB > 0.0 || figures.heapMiB > 0.0 ? 0 : 1;
}
/** Median and worst of a set of times in ms. */
std::pair<double, double> medianAndWorst (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

int frameCost()
{
    const t318::Artwork artwork;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    std::printf ("%-26s %6s %15s %15s %15s %15s\n", "strip", "frames", "decode", "at 765 wide", "at 1148 wide", "at 1530 wide");
    double worst = 0.0;
    for (const auto& name : t318::Artwork::names())
    {
        const auto strip = artwork.strip (name);
        if (strip.getNumFrames() < 2)
            continue;
        std::vector<double> decode, scaled[3];
        for (int f = 0; f < strip.getNumFrames(); ++f)
        {
            const auto start = now();
            const auto frame = strip.frame (f);
            decode.push_back (now() - start);
            int i = 0;
            for (const auto scale : { 0.5, 0.75, 1.0 })
            {
                // What the cache does on a first draw: decode, then resample the painted part.
                t318::ScaledFrameCache cache;
                const juce::Point<int> size ((int) std::lround (strip.frameWidth() * scale),
                                             (int) std::lround (strip.frameHeight() * scale));
                const auto t = now();
                cache.get (strip, f, size);
                scaled[i++].push_back (now() - t);
            }
        }
        const auto d = medianAndWorst (decode);
        std::printf ("%-26s %6d %6.2f / %5.2f", name.toRawUTF8(), strip.getNumFrames(), d.first, d.second);
        for (auto& s : scaled)
        {
            const auto m = medianAndWorst (s);
            worst = std::max (worst, m.second);
            std::printf (" %6.2f / %5.2f", m.first, m.second);
        }
        std::printf ("\n");
    }
    std::printf ("ms, median / worst of the strip's frames; a size's figure includes the decoding. Worst of all: %.2f ms\n", worst);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode (argc > 1 ? argv[1] : "");
    if (mode == "editor" && argc > 2)
        return editorMemory (atoi (argv[2]));
    if (mode == "frames")
        return frameCost();
    if (mode == "instances")
        return instanceMemory (argc > 2 ? juce::jmax (1, atoi (argv[2])) : 32, argc > 3 ? atof (argv[3]) : 48000.0,
                               argc > 4 ? juce::jmax (1, atoi (argv[4])) : 512);
    std::fprintf (stderr, "usage: t318_memory editor <width> | instances [n] [rate] [block]\n");
    return 2;
}
