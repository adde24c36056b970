// CPU cost of our LV2 beside open-source compressor and limiter LV2s from Debian, all hosted through JUCE's
// LV2 hosting with the same stereo signal. Each measurement runs in a child process of this program, so a
// peer that is missing, crashes or hangs is listed as such and the run goes on.
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// This much is processed before the timed part begins, and its second half also serves to measure
// the level change.
constexpr double warmUpSeconds = 2.0;
constexpr double defaultSeconds = 20.0;
constexpr double defaultInstanceSeconds = 5.0;
constexpr int defaultRounds = 5;
// makeSignal scales to this level, and the thresholds and ceilings in entries() are chosen around
// it, so moving it changes how hard each plug-in works.
constexpr float targetRmsDb = -12.0f;
// The padding in signalLength, the headings of the instance table and the 64-sample summary in
// runParent are written for these two sizes and have to follow a change here.
constexpr int blockSizes[] = { 64, 512 };
// Wall-clock limit for a child's whole life, so loading the plug-in and making the signal count
// too and a long --seconds has to fit inside it.
constexpr unsigned childTimeoutSeconds = 600;
constexpr int audioThreadPriority = 70;

struct Setting
{
    // Compared by findParameter with the whole parameter ID or with its last part after a
    // separator.
    const char* symbol;
    const char* value; // a plain number, or the label of a scale point for an enumeration
};

struct Entry
{
    // Printed in the table and searched by --only. Parent and child refer to an entry by its
    // position in the list, and position 0 must stay ours at the defaults: it is the reference for
    // the ratios and is run whatever --only says.
    const char* label;
    const char* uri; // nullptr: ours, from the build folder
    std::vector<Setting> settings;
};

// Limiters aim at a -6 dB ceiling and compressors at a -20 dB threshold, so each works on the -12 dBFS signal.
const std::vector<Entry>& entries()
{
    // clang-format off
    static const std::vector<Entry> list = {
        { "T318 Sable Arc, OS Off (default)", nullptr, {} },
        { "T318 Sable Arc, OS 1", nullptr, { { "cv_t318_os_s", "1" } } },
        { "T318 Sable Arc, OS 2", nullptr, { { "cv_t318_os_s", "2" } } },
        { "T318 Sable Arc, OS 3", nullptr, { { "cv_t318_os_s", "3" } } },
        { "LSP Limiter Stereo, Full x8(3L)", "http://lsp-plug.in/plugins/lv2/limiter_stereo",
          { { "ovs", "Full x8(3L)" }, { "th", "0.5" } } },
        { "Calf Limiter, 4x", "http://calf.sourceforge.net/plugins/Limiter",
          { { "oversampling", "4" }, { "limit", "0.5" }, { "auto_level", "0" } } },
        { "x42 dpl Stereo, true peak", "http://gareus.org/oss/lv2/dpl#stereo",
          { { "truepeak", "1" }, { "threshold", "-6" } } },
        { "LSP Compressor Stereo", "http://lsp-plug.in/plugins/lv2/compressor_stereo", { { "al", "0.1" } } },
        { "Calf Compressor", "http://calf.sourceforge.net/plugins/Compressor", { { "threshold", "0.1" } } },
        { "ZamCompX2", "urn:zamaudio:ZamCompX2", { { "thr", "-20" } } },
    };
    // clang-format on
    return list;
}

// Returns a reading in seconds whose zero point has no meaning here; callers subtract two readings
// of the same clock.
double clockSeconds (clockid_t clock)
{
    timespec ts {};
    clock_gettime (clock, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

/** A deterministic music-like stereo signal: kick, a slowly swelling chord, pink noise and hats, at -12 dBFS RMS. */
juce::AudioBuffer<float> makeSignal (int numSamples)
{
    juce::AudioBuffer<float> out (2, numSamples);
    // The fixed seed gives every child process the same samples, so rows can be compared. The
    // order of the draws matters as well: each sample takes one value shared by both channels,
    // then one per channel.
    juce::Random random (318);
    const double twoPi = juce::MathConstants<double>::twoPi;
    const double beat = 0.5;
    const double chord[] = { 110.0, 138.59, 164.81, 220.0 };
    // Filter memory for each channel, three one-pole stages that carry over from sample to sample.
    float pink[2][3] {};
    float hatPrevious = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        // Time since the last kick, which restarts every 0.5 s.
        const double inBeat = std::fmod (t, beat);
        // Pitch falling from 135 Hz to 45 Hz; the phase is the integral of the frequency.
        const double kick = std::sin (twoPi * (45.0 * inBeat + 90.0 * 0.03 * (1.0 - std::exp (-inBeat / 0.03))))
                            * std::exp (-inBeat / 0.18);
        // Runs from 0 to 0.25 s and restarts, so a hat sounds on each beat and halfway between
        // beats.
        const double inHat = std::fmod (t + beat * 0.5, beat * 0.5);
        const float white = random.nextFloat() * 2.0f - 1.0f;
        // Subtracting the previous noise sample removes the lows and leaves a bright hiss, which
        // decays with a time constant of 12 ms.
        const float hat = (white - hatPrevious) * (float) std::exp (-inHat / 0.012);
        hatPrevious = white;

        double pad = 0.0;
        // Each note is a sine plus its octave at 0.3 of the level.
        for (double f : chord)
            pad += std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t + 0.5);
        // The swell has a period of 5 s and moves the factor in brackets between 0.2 and 1.0, so
        // the chord's gain runs from 0.024 to 0.12. This keeps a compressor's gain moving instead
        // of settling.
        pad *= 0.12 * (0.6 + 0.4 * std::sin (twoPi * 0.2 * t));

        for (int ch = 0; ch < 2; ++ch)
        {
            // Paul Kellet's economy pink filter on noise that is partly shared between the channels.
            const float w = 0.6f * white + 0.8f * (random.nextFloat() * 2.0f - 1.0f);
            // A reference, because the filter state has to be updated in place.
            auto& p = pink[ch];
            p[0] = 0.99765f * p[0] + w * 0.0990460f;
            p[1] = 0.96300f * p[1] + w * 0.2965164f;
            p[2] = 0.57000f * p[2] + w * 1.0526913f;
            const float noise = 0.05f * (p[0] + p[1] + p[2] + w * 0.1848f);
            // Slightly different chord levels left and right, so the two channels are never plain
            // copies of each other.
            const double pan = ch == 0 ? 0.9 : 1.1;
            out.setSample (ch, i, (float) (0.5 * kick + pad * pan) + noise + 0.15f * hat * (ch == 0 ? 1.0f : 0.7f));
        }
    }

    // Mastered music has a crest factor near 10 dB: soft-clip the peaks, then bring the RMS back.
    const auto normalise = [&] {
        // One RMS over both channels gives one gain for both, which keeps the balance between left
        // and right. The signal must not be silent, as the gain divides by the RMS.
        double sum = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                sum += (double) out.getSample (ch, i) * out.getSample (ch, i);
        const double rms = std::sqrt (sum / (2.0 * numSamples));
        out.applyGain ((float) (juce::Decibels::decibelsToGain ((double) targetRmsDb) / rms));
    };
    // The tanh curve leaves quiet samples almost alone and bends loud ones towards 0.7: a sample
    // of 1.0 becomes 0.7 * tanh (1.43), about 0.62.
    constexpr float ceiling = 0.7f;
    // The level has to be set before the clipping, because the amount of clipping depends on how
    // far the peaks stand above the ceiling.
    normalise();
    for (int ch = 0; ch < 2; ++ch)
        for (auto* x = out.getWritePointer (ch); x != out.getWritePointer (ch) + numSamples; ++x)
            *x = ceiling * std::tanh (*x / ceiling);
    // Clipping lowered the RMS, so this second pass raises everything again, and the final peak is
    // therefore not bound to 0.7.
    normalise();
    return out;
}

// Rounds up to whole blocks: 2 s is exactly 1500 blocks of 64, but 187.5 blocks of 512, which
// become 188.
int blocksFor (double seconds, int block) { return (int) std::ceil (seconds * sampleRate / block); }

/** One length for every block size, so that every row is fed exactly the same samples. */
int signalLength (double seconds) { return (int) std::ceil ((warmUpSeconds + seconds) * sampleRate) + 4 * 512; }

//==============================================================================
// The child: loads one plug-in, measures one block size and prints one RESULT line.

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& symbol)
{
    // Port plug-ins report the port symbol; patch parameters (ours) report a URI ending in it.
    for (auto* p : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            // A separator is required before the symbol, so a short one such as "al" cannot match
            // an ID that merely ends in those letters.
            const auto id = hosted->getParameterID();
            if (id == symbol || id.endsWith ("#" + symbol) || id.endsWith ("/" + symbol) || id.endsWith (":" + symbol))
                return p;
        }
    // The caller turns this into a failed row, since measuring with a setting left out would put a
    // wrong figure in the table.
    return nullptr;
}

// Reports a failure through the RESULT line and still returns 0, because the parent looks at the
// exit status only when it finds no such line. Line breaks become spaces, as the parent reads no
// further than the first newline.
int fail (const juce::String& reason)
{
    std::printf ("RESULT fail %s\n", reason.replaceCharacters ("\r\n", "  ").toRawUTF8());
    return 0;
}

// Takes an index already checked by main. The order is load, prepare, apply settings, warm up,
// measure; each early exit goes through fail so that the parent gets a reason.
int runChild (size_t index, int block, double seconds)
{
    alarm (childTimeoutSeconds); // a hung plug-in ends its own child, which the parent reports
    // Declared before the format and the instance, so it is destroyed after them.
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto& entry = entries()[index];

    juce::LV2PluginFormat format;
    // Plug-ins are looked up by URI rather than by file. For ours, the folder that holds the built
    // bundle is searched first, so that the lookup can find it.
    const juce::String uri = entry.uri != nullptr ? juce::String (entry.uri) : juce::String (T318_LV2_URI);
    if (entry.uri == nullptr)
        format.searchPathsForPlugins (juce::FileSearchPath (juce::File (T318_LV2_BUNDLE).getParentDirectory().getFullPathName()), false,
                                      false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
        return fail ("not installed: no plug-in " + uri);

    juce::String error;
    // The instance is created synchronously, so the pointer and the error text can be checked at
    // once.
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, block, error);
    if (instance == nullptr)
        return fail ("cannot instantiate: " + error);

    // Extra buses such as a side chain are switched on too, and the channel counts are read only
    // after this. It comes before prepareToPlay, which needs the final layout.
    instance->enableAllBuses();
    // processBlock works in place on one buffer, which therefore needs room for the larger of the
    // two channel counts.
    const int channels = std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    if (instance->getTotalNumInputChannels() < 2 || instance->getTotalNumOutputChannels() < 2)
        return fail ("not stereo: " + juce::String (instance->getTotalNumInputChannels()) + " in, "
                     + juce::String (instance->getTotalNumOutputChannels()) + " out");
    instance->prepareToPlay (sampleRate, block);

    // Collects what the host reports back after each change, not what was asked for, so a text the
    // plug-in took differently shows in the table.
    juce::StringArray applied;
    for (const auto& s : entry.settings)
    {
        auto* p = findParameter (*instance, s.symbol);
        if (p == nullptr)
            return fail (juce::String ("no control ") + s.symbol);
        // getValueForText turns either a number or a scale point's label into the 0 to 1 value
        // that setValue expects.
        p->setValue (p->getValueForText (s.value));
        applied.add (juce::String (s.symbol) + "=" + p->getCurrentValueAsText());
    }

    const int warmUpBlocks = blocksFor (warmUpSeconds, block);
    const int measuredBlocks = blocksFor (seconds, block);
    // Normally signalLength wins: for 20 s it gives 1058048 samples, while blocks of 512 need (1 +
    // 188 + 1875) * 512 = 1056768. The second term guards larger blocks against reading past the
    // end. A length that differed between rows would also change the RMS gain and with it every
    // sample.
    const auto source = makeSignal (std::max (signalLength (seconds), (1 + warmUpBlocks + measuredBlocks) * block));
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int position = 0;
    // Loads the next stretch of the signal and moves on, so it must run exactly once per
    // processBlock. Clearing first silences any channels above the first two, which would
    // otherwise still hold the previous block's output.
    const auto fill = [&] {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, block);
        position += block;
    };

    // As a host's audio thread runs: real-time priority, so other work on the machine does not stretch the block times.
    sched_param priority {};
    // Raised only now, after loading and signal generation, so that just the processing runs at
    // real-time priority.
    priority.sched_priority = audioThreadPriority;
    // The system may refuse this without the right privileges; the run then continues at normal
    // priority and the flag tells the parent.
    const bool realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority) == 0;
    juce::ScopedNoDenormals noDenormals;

    // JUCE's LV2 host passes parameter changes to the plug-in with the next run.
    fill();
    instance->processBlock (buffer, midi);
    // The same MIDI buffer carries a plug-in's output, so it is emptied before it can be fed back
    // as input.
    midi.clear();

    // The second half of the warm-up gives the level change, which shows that the dynamics are working.
    double inSum = 0.0, outSum = 0.0;
    // Checked over the counted half of the warm-up, which keeps the cost of the test out of the
    // timed loop.
    bool finite = true;
    for (int b = 0; b < warmUpBlocks; ++b)
    {
        fill();
        // With blocks of 64 this counts from block 750 of 1500, the last second, when the settings
        // have been active for a while.
        const bool count = b >= warmUpBlocks / 2;
        // The input has to be summed before processBlock, which overwrites the buffer with the
        // output.
        if (count)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    inSum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        instance->processBlock (buffer, midi);
        midi.clear();
        if (count)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float y = buffer.getSample (ch, i);
                    finite = finite && std::isfinite (y);
                    outSum += (double) y * y;
                }
    }
    // A plug-in that puts out NaN or infinity gets no timing at all.
    if (! finite)
        return fail ("non-finite output");

    // Sized in advance so that the timed loop does not allocate.
    std::vector<double> blockSeconds ((size_t) measuredBlocks);
    // The thread clock covers this thread alone, while the process clock adds any helper threads
    // the plug-in runs. Both span the whole loop, including fill and the time readings; the wall
    // times inside it cover processBlock only.
    const double thread0 = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
    const double process0 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
    for (int b = 0; b < measuredBlocks; ++b)
    {
        fill();
        const auto start = std::chrono::steady_clock::now();
        instance->processBlock (buffer, midi);
        blockSeconds[(size_t) b] = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        midi.clear();
    }
    const double threadCpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID) - thread0;
    const double processCpu = clockSeconds (CLOCK_PROCESS_CPUTIME_ID) - process0;

    // Uses the audio really processed, not the seconds asked for: 0.1 s in blocks of 512 rounds up
    // to 10 blocks, or about 0.107 s.
    const double audioSeconds = measuredBlocks * block / sampleRate;
    std::sort (blockSeconds.begin(), blockSeconds.end());
    // Nearest-rank percentile on the sorted times. For 1875 blocks the rank is 1857, index 1856;
    // for 10 blocks it is the slowest one. At least one block must have been measured, or the
    // index would wrap.
    const auto p99Index = (size_t) std::ceil (0.99 * measuredBlocks) - 1;
    // The budget is the time the block lasts when played, 1.333 ms for 64 samples, so 1.0 means no
    // time to spare.
    const double p99Fraction = blockSeconds[p99Index] / (block / sampleRate);
    // Both sums cover the same number of samples, so their ratio is the power ratio. The tiny
    // constants keep the logarithm finite when either side is silent.
    const double levelChangeDb = 10.0 * std::log10 ((outSum + 1.0e-30) / (inSum + 1.0e-30));

    // Field order and count must match the sscanf in runMeasurement. The settings come last
    // because they may contain spaces.
    std::printf ("RESULT ok %d %.9f %.9f %.6f %d %.2f %s\n", realTime ? 1 : 0, threadCpu / audioSeconds, processCpu / audioSeconds,
                 p99Fraction, instance->getLatencySamples(), levelChangeDb, applied.joinIntoString (" ").toRawUTF8());
    // Standard output is a pipe here, so the RESULT line normally stays buffered until the process
    // exits; a crash during teardown is then listed as a crash.
    instance->releaseResources();
    return 0;
}

/** Ours at its defaults, `count` instances run one after the other on this thread as a host runs that many
    tracks, each on its own copy of the signal: every block's wall time for all of them, as a share of the
    block's budget. Prints one RESULT line with the mean and the 99th percentile. */
int runInstancesChild (int count, int block, double seconds)
{
    alarm (childTimeoutSeconds);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (T318_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, T318_LV2_URI);
    if (found.isEmpty())
        return fail ("not installed: no plug-in " T318_LV2_URI);

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    // Starts at the two channels the signal fills and grows to the widest instance, so one buffer
    // shape fits all.
    int channels = 2;
    for (int i = 0; i < count; ++i)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], sampleRate, block, error);
        if (instance == nullptr)
            return fail ("cannot instantiate: " + error);
        instance->enableAllBuses();
        channels = std::max ({ channels, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels() });
        instance->prepareToPlay (sampleRate, block);
        instances.push_back (std::move (instance));
    }

    const int warmUpBlocks = blocksFor (warmUpSeconds, block);
    const int measuredBlocks = blocksFor (seconds, block);
    const auto source = makeSignal (std::max (signalLength (seconds), (1 + warmUpBlocks + measuredBlocks) * block));
    // A separate buffer per instance, allocated up front, makes the memory traffic grow with the
    // number of instances as it does with real tracks.
    std::vector<juce::AudioBuffer<float>> buffers ((size_t) count, juce::AudioBuffer<float> (channels, block));
    juce::MidiBuffer midi;
    int position = 0;
    // Runs every instance once on the same stretch of signal. The position moves on only after the
    // loop, so no instance gets a later block than another.
    const auto runBlock = [&] {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            auto& buffer = buffers[i];
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, block);
            instances[i]->processBlock (buffer, midi);
            midi.clear();
        }
        position += block;
    };

    sched_param priority {};
    priority.sched_priority = audioThreadPriority;
    pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority);
    juce::ScopedNoDenormals noDenormals;
    // No extra block is needed before the warm-up here, as the parameters stay at their defaults.
    for (int b = 0; b < warmUpBlocks; ++b)
        runBlock();

    std::vector<double> blockSeconds ((size_t) measuredBlocks);
    for (auto& t : blockSeconds)
    {
        // The measured time includes copying the input into each buffer, unlike in runChild, where
        // fill is outside the wall time.
        const auto start = std::chrono::steady_clock::now();
        runBlock();
        t = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    const double budget = block / sampleRate;
    double sum = 0.0;
    for (double t : blockSeconds)
        sum += t;
    std::sort (blockSeconds.begin(), blockSeconds.end());
    // The same nearest-rank rule as in runChild.
    const double p99 = blockSeconds[(size_t) std::ceil (0.99 * measuredBlocks) - 1];
    // Two fractions of the budget, so 0.25 stands for 25 %. runMeasurement reads them into cpu and
    // p99.
    std::printf ("RESULT ok %.6f %.6f\n", sum / measuredBlocks / budget, p99 / budget);
    for (auto& instance : instances)
        instance->releaseResources();
    return 0;
}

/** The processor's name, as the kernel reports it. */
std::string processorName()
{
    std::FILE* info = std::fopen ("/proc/cpuinfo", "r");
    std::string name = "unknown processor";
    // Without the file the table is still printed, with the placeholder name.
    if (info == nullptr)
        return name;
    char line[512];
    // Each logical processor has its own entry in the file, and the first one found is enough.
    while (std::fgets (line, sizeof (line), info) != nullptr)
        if (std::strncmp (line, "model name", 10) == 0)
        {
            const char* colon = std::strchr (line, ':');
            if (colon != nullptr)
            {
                name = colon + 1;
                // Trims both ends, so "model name\t: Some CPU\n" yields "Some CPU". A value of
                // blanks alone becomes empty, since npos + 1 wraps to 0.
                name.erase (0, name.find_first_not_of (" \t"));
                name.erase (name.find_last_not_of (" \n") + 1);
            }
            break;
        }
    std::fclose (info);
    return name;
}

/** The widest of our vector kernels this processor runs, within the T318_KERNEL_WIDTH limit the children inherit. */
std::string kernelWidthText()
{
    const char* limitText = std::getenv ("T318_KERNEL_WIDTH");
    // Text that is not a number reads as 0, which the tests below treat like no limit.
    const long limit = limitText != nullptr ? std::strtol (limitText, nullptr, 10) : 8;
    // Both features are needed for this width, and the AVX-512 test builds on it.
    const bool avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq")
                        && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512bw");
    // Only 2 and 4 hold the width back: with a limit of 4, a processor with AVX-512 falls through
    // to the AVX2 text.
    if (avx512 && limit != 2 && limit != 4)
        return "AVX-512 (8 doubles)";
    if (avx2 && limit != 2)
        return "AVX2 with FMA (4 doubles)";
    return "SSE2 (2 doubles)";
}

//==============================================================================
// The parent: runs one child per plug-in and block size, then prints the table.

struct Row
{
    // Position in entries(), which gives the label and URI for printing.
    size_t entry;
    int block;
    // While this is false, failure holds the reason and the figures must not be used.
    bool ok = false;
    std::string failure;
    // CPU figures are seconds per second of audio, and p99 is a fraction of the block budget, not
    // a percentage.
    double cpu = 0.0, processCpu = 0.0, p99 = 0.0, levelDb = 0.0;
    int latency = 0;
    bool realTime = false;
    std::string applied;
};

std::string selfPath()
{
    // readlink adds no terminator, so the string is built from the returned length. An empty
    // result makes the later exec fail, and each row then reports that.
    char path[4096];
    const auto n = readlink ("/proc/self/exe", path, sizeof (path) - 1);
    return n > 0 ? std::string (path, (size_t) n) : std::string();
}

/** One child: a row's measurement, or with instances > 0 that many of ours at the defaults (the RESULT line
    then gives the mean and p99 shares in cpu and p99). */
Row runMeasurement (const std::string& self, size_t index, int block, double seconds, bool verbose, int instances = 0)
{
    Row row {};
    row.entry = index;
    row.block = block;
    // Carries the child's standard output back to the parent.
    int pipeFds[2];
    if (pipe (pipeFds) != 0)
    {
        row.failure = "cannot create a pipe";
        return row;
    }

    // Built before the fork, so the child has only system calls left to make before it is
    // replaced.
    const auto indexText = std::to_string (index), blockText = std::to_string (block), secondsText = std::to_string (seconds);
    const char* mode = instances > 0 ? "--child-instances" : "--child";
    const auto firstText = instances > 0 ? std::to_string (instances) : indexText;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Everything the child prints goes into the pipe, a plug-in's own messages included.
        dup2 (pipeFds[1], STDOUT_FILENO);
        if (! verbose)
        {
            // Plug-ins and lilv chatter on stderr; the table is what matters here.
            const int devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, STDERR_FILENO);
        }
        // Standard output already refers to the write end, so neither original descriptor is
        // needed after the exec.
        close (pipeFds[0]);
        close (pipeFds[1]);
        execl (self.c_str(), self.c_str(), mode, firstText.c_str(), blockText.c_str(), secondsText.c_str(), static_cast<char*> (nullptr));
        // Reached only when the exec failed. _exit skips flushing the output buffer copied from
        // the parent, which could otherwise put unprinted table text into the pipe.
        _exit (127);
    }
    // The parent must give up its write end, or the read loop below would never see the end of the
    // output.
    close (pipeFds[1]);
    if (pid < 0)
    {
        close (pipeFds[0]);
        row.failure = "cannot fork";
        return row;
    }

    std::string output;
    char chunk[4096];
    // Reads to the end before waiting for the child: a child that filled the pipe would block, and
    // a parent already waiting would block with it.
    for (ssize_t n; (n = read (pipeFds[0], chunk, sizeof (chunk))) > 0;)
        output.append (chunk, (size_t) n);
    close (pipeFds[0]);
    int status = 0;
    // Collects the exit status and keeps finished children from piling up over the rounds.
    waitpid (pid, &status, 0);

    // Searches from the end, because a plug-in may have printed to standard output before the
    // result.
    const auto at = output.rfind ("RESULT ");
    if (at == std::string::npos)
    {
        // A hang arrives here too, as the child's alarm ends it with SIGALRM.
        if (WIFSIGNALED (status))
            row.failure = std::string ("crashed (") + strsignal (WTERMSIG (status))
                          + (WTERMSIG (status) == SIGALRM ? ", hung past the time limit)" : ")");
        else
            row.failure = "exited with status " + std::to_string (WEXITSTATUS (status)) + " and no result";
        return row;
    }

    // Skips the 7 characters of "RESULT " and keeps the rest of that line.
    auto line = output.substr (at + 7);
    line = line.substr (0, line.find ('\n'));
    if (line.rfind ("fail ", 0) == 0)
    {
        row.failure = line.substr (5);
        return row;
    }

    if (instances > 0)
    {
        row.ok = std::sscanf (line.c_str(), "ok %lf %lf", &row.cpu, &row.p99) == 2;
        if (! row.ok)
            row.failure = "unreadable result: " + line;
        return row;
    }

    // One byte larger than the 1023 characters sscanf may store, which leaves room for the
    // terminator.
    char applied[1024] = {};
    int realTime = 0;
    const int fields = std::sscanf (line.c_str(), "ok %d %lf %lf %lf %d %lf %1023[^\n]", &realTime, &row.cpu, &row.processCpu, &row.p99,
                                    &row.latency, &row.levelDb, applied);
    // Six fields are enough: for an entry without settings the last one is empty and sscanf does
    // not count it.
    row.ok = fields >= 6;
    row.realTime = realTime != 0;
    row.applied = applied;
    if (! row.ok)
        row.failure = "unreadable result: " + line;
    return row;
}

int runParent (double seconds, int rounds, const std::string& only, bool verbose, double instanceSeconds)
{
    const auto self = selfPath();

    // A fresh HOME: no copy of ours installed in ~/.lv2 shadows the one just built, and nothing lands in the real one.
    char homePattern[] = "/tmp/t318-peer-bench-XXXXXX";
    // mkdtemp fills in the pattern in place and returns a pointer to it, so homePattern has to
    // live until the folder is deleted at the end.
    const char* home = mkdtemp (homePattern);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    // With this variable gone, programs that honour it fall back to the configuration folder under
    // the new HOME.
    unsetenv ("XDG_CONFIG_HOME");

    {
        // Made only to print its peak, with the length the children normally use. The enclosing
        // block frees it before any child is measured.
        const auto signal = makeSignal (signalLength (seconds));
        std::printf ("Peer CPU bench: %.0f kHz stereo, music-like signal at %.1f dBFS RMS, peak %.1f dBFS; "
                     "%.0f s of audio measured after %.0f s of warm-up, one child process per row and round.\n",
                     sampleRate / 1000.0, (double) targetRmsDb,
                     (double) juce::Decibels::gainToDecibels (
                         std::max (signal.getMagnitude (0, 0, signal.getNumSamples()), signal.getMagnitude (1, 0, signal.getNumSamples()))),
                     seconds, warmUpSeconds);
        std::printf ("Processor: %s; our vector kernels: %s.\n", processorName().c_str(), kernelWidthText().c_str());
        std::printf ("%d rounds through all rows; each row shows its cheapest round (other work on the machine only "
                     "ever adds time) and its worst p99.\n",
                     rounds);
        std::printf ("CPU = thread CPU seconds per second of audio (process CPU in brackets when helper threads add to it); "
                     "p99 = 99th-percentile block wall time / block budget,\nwith the measuring thread at SCHED_FIFO %d "
                     "where allowed; Out-In dB = level change late in the warm-up.\n\n",
                     audioThreadPriority);
    }

    // Rounds through every row rather than repeats of one row, so that a busy spell on the machine
    // falls on different rows each time.
    std::vector<Row> rows;
    for (int round = 0; round < rounds; ++round)
    {
        // Counts rows within the round. The same entries are skipped each time, so rows[index] is
        // always the same plug-in and block size.
        size_t index = 0;
        for (size_t e = 0; e < entries().size(); ++e)
        {
            if (! only.empty() && std::string (entries()[e].label).find (only) == std::string::npos && e != 0)
                continue;
            for (int block : blockSizes)
            {
                auto row = runMeasurement (self, e, block, seconds, verbose);
                if (verbose)
                    std::fprintf (stderr, "%s @ %d: %s\n", entries()[e].label, block, row.ok ? "ok" : row.failure.c_str());
                // The first round stores every row, failed ones included, so that the positions
                // hold for later rounds.
                if (round == 0)
                {
                    rows.push_back (row);
                }
                else if (row.ok)
                {
                    auto& kept = rows[index];
                    // Taken before the row may be replaced, and only from rounds that worked. If
                    // CPU 0.010 with p99 0.05 is followed by 0.009 with 0.04, the row shows 0.009
                    // and 0.05.
                    const double worstP99 = kept.ok ? std::max (kept.p99, row.p99) : row.p99;
                    // A first success replaces an earlier failure; a later failure never replaces
                    // a success.
                    if (! kept.ok || row.cpu < kept.cpu)
                        kept = row;
                    kept.p99 = worstP99;
                }
                ++index;
            }
        }
    }

    // Finds the reference row for the same block size. It is null when that measurement failed,
    // and the ratio column then shows a dash.
    const auto oursAt = [&] (int block) -> const Row* {
        for (const auto& r : rows)
            if (r.entry == 0 && r.block == block && r.ok)
                return &r;
        return nullptr;
    };

    std::printf ("%-34s %5s %10s %8s %7s %8s %8s  %s\n", "Plug-in", "Block", "CPU s/s", "x ours", "p99", "Latency", "Out-In dB",
                 "Settings as the host reports them");
    // Points into rows, which must not grow from here on.
    std::vector<const Row*> failures;
    for (const auto& r : rows)
    {
        if (! r.ok)
        {
            std::printf ("%-34s %5d %10s\n", entries()[r.entry].label, r.block, "not loaded");
            failures.push_back (&r);
            continue;
        }
        const auto* ours = oursAt (r.block);
        char ratio[32] = "-";
        if (ours != nullptr && ours->cpu > 0.0)
            std::snprintf (ratio, sizeof (ratio), "%.2f", r.cpu / ours->cpu);
        char cpu[64];
        // The margin of 10 % plus 0.0001 hides clock noise: with a thread figure of 0.01000 the
        // brackets appear only above 0.01110.
        if (r.processCpu > r.cpu * 1.10 + 1.0e-4)
            std::snprintf (cpu, sizeof (cpu), "%.5f (%.5f)", r.cpu, r.processCpu);
        else
            std::snprintf (cpu, sizeof (cpu), "%.5f", r.cpu);
        std::printf ("%-34s %5d %10s %8s %6.1f%% %8d %+9.2f  %s\n", entries()[r.entry].label, r.block, cpu, ratio, 100.0 * r.p99, r.latency,
                     r.levelDb, r.applied.empty() ? "defaults" : r.applied.c_str());
    }

    if (const auto* ours = oursAt (64))
        std::printf ("\nOurs (default) at 64-sample blocks: 99th-percentile block time is %.1f %% of the %.3f ms budget.\n",
                     100.0 * ours->p99, 1000.0 * 64.0 / sampleRate);
    // Ours at the defaults, 1, 8 and 32 instances on one thread: what a host's audio thread sees.
    std::printf ("\nOurs (default), instances in series on one thread, each block's wall time for all of them as a share of the\n"
                 "block's budget (mean; 99th percentile), the cheapest of %d rounds of %.0f s:\n",
                 rounds, instanceSeconds);
    std::printf ("%-10s %24s %24s\n", "Instances", "block 64", "block 512");
    for (int count : { 1, 8, 32 })
    {
        std::printf ("%-10d", count);
        for (int block : blockSizes)
        {
            // Starts as not ok, so the first result is taken whatever it is.
            Row best {};
            for (int round = 0; round < rounds; ++round)
            {
                const auto row = runMeasurement (self, 0, block, instanceSeconds, verbose, count);
                // A failure is kept only until a round succeeds. Unlike in the table above, the
                // p99 shown belongs to the cheapest round and is not the worst of all.
                if (row.ok && (! best.ok || row.cpu < best.cpu))
                    best = row;
                else if (! best.ok)
                    best = row;
            }
            char cell[64];
            if (best.ok)
                std::snprintf (cell, sizeof (cell), "%6.2f %%; %6.2f %%", 100.0 * best.cpu, 100.0 * best.p99);
            else
                std::snprintf (cell, sizeof (cell), "%s", "failed");
            std::printf (" %24s", cell);
        }
        std::printf ("\n");
    }

    // Looks at the round that was kept for each row.
    const auto normalPriority = std::count_if (rows.begin(), rows.end(), [] (const Row& r) { return r.ok && ! r.realTime; });
    if (normalPriority > 0)
        std::printf ("%d row(s) ran at normal priority (SCHED_FIFO refused), so their p99 includes other work on the machine.\n",
                     (int) normalPriority);

    if (! failures.empty())
    {
        std::printf ("\nNot loaded:\n");
        for (const auto* r : failures)
            std::printf ("  %s (%s), block %d: %s\n", entries()[r->entry].label,
                         entries()[r->entry].uri != nullptr ? entries()[r->entry].uri : T318_LV2_URI, r->block, r->failure.c_str());
    }

    // All children have ended by now, so nothing uses the folder. The return value is 0 even with
    // failed rows, since a missing peer is an expected outcome.
    juce::File (home).deleteRecursively();
    return 0;
}

void printUsage()
{
    std::printf ("usage: t318_peer_bench [--seconds S] [--rounds N] [--only TEXT] [--kernel-width 2|4|8] [--instance-seconds S] "
                 "[--verbose]\n"
                 "  --seconds S           audio measured per row (default %.0f)\n"
                 "  --rounds N            rounds through all rows, each row's cheapest kept (default %d)\n"
                 "  --only TEXT           only the rows whose label contains TEXT (ours at default is always run)\n"
                 "  --kernel-width N      our vector kernels at most N doubles wide (SSE2 2, AVX2 4, AVX-512 8)\n"
                 "  --instance-seconds S  audio measured per round of 1, 8 and 32 instances (default %.0f)\n"
                 "  --verbose             pass the plug-ins' own messages through\n",
                 defaultSeconds, defaultRounds, defaultInstanceSeconds);
}
} // namespace

int main (int argc, char** argv)
{
    // The child modes come before the option parsing and need exactly the argument list that
    // runMeasurement builds.
    if (argc == 5 && std::strcmp (argv[1], "--child-instances") == 0)
        return runInstancesChild (std::clamp (std::atoi (argv[2]), 1, 256), std::atoi (argv[3]), std::atof (argv[4]));
    if (argc == 5 && std::strcmp (argv[1], "--child") == 0)
    {
        const auto index = (size_t) std::strtoul (argv[2], nullptr, 10);
        // Guards the unchecked list access in runChild.
        if (index >= entries().size())
            return 2;
        return runChild (index, std::atoi (argv[3]), std::atof (argv[4]));
    }

    double seconds = defaultSeconds, instanceSeconds = defaultInstanceSeconds;
    int rounds = defaultRounds;
    std::string only;
    bool verbose = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option without its value fails this test and ends in the usage text. Text that is not
        // a number reads as 0 and is raised to the 0.1 s minimum, which still gives at least one
        // block.
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max (0.1, std::atof (argv[++i]));
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::clamp (std::atoi (argv[++i]), 1, 100);
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--kernel-width" && i + 1 < argc)
            setenv ("T318_KERNEL_WIDTH", argv[++i], 1); // our LV2 in every child reads it
        else if (arg == "--instance-seconds" && i + 1 < argc)
            instanceSeconds = std::max (0.1, std::atof (argv[++i]));
        else
        {
            printUsage();
            // Asking for help is a success; an unknown or incomplete option is an error.
            return arg == "--help" ? 0 : 2;
        }
    }
    return runParent (seconds, rounds, only, verbose, instanceSeconds);
}
