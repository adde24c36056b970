/*
 * Turns command-line arguments into Options and runs one offline render of the plug-in, returning
 * a text report. render checks the paths, formats and sources first, then loads the preset,
 * applies the settings over it and prepares the processor. renderStream next pushes the stream
 * through processBlock block by block, cutting the lead-in and the latency from what it hands to
 * OutputFile. The output is committed only after the last block, so an error on the way leaves the
 * target as it was. Problems found here are thrown as RenderError with an exit status.
 */
#include "Renderer.h"

#include "OutputFile.h"
#include "ProgressLine.h"
#include "SignalSource.h"

#include "presets/ProcessorFactory.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeFile.h"
#include "processor/SafeXml.h"
#include "processor/Utf8.h"

#include <FLAC/format.h>

#include <cstring>
#include <limits>

namespace t318::render
{
namespace
{
// Being noreturn, it can end functions that return a value, such as readParameterValue, without a
// return after it.
[[noreturn]] void fail (const juce::String& message, ExitStatus status = ExitStatus::usage)
{
    throw RenderError (message.toStdString(), status);
}

// Moves the caller's index onto the value, so that the loop in parseArguments steps past it. The
// value is taken as it stands, even when it begins with "--".
juce::String nextValue (const juce::StringArray& args, int& i)
{
    if (i + 1 >= args.size())
        fail ("option " + args[i] + " needs a value");
    return args[++i];
}

// Needed beside getDoubleValue, which gives 0 for text it cannot read: "--tail abc" would
// otherwise pass as a tail of 0 seconds.
bool isNumber (const juce::String& text)
{
    const auto t = text.trim();
    return t.isNotEmpty() && t.containsOnly ("0123456789+-.eE") && t.containsAnyOf ("0123456789");
}

// Allows one sign and one decimal point before the first digit and ignores what follows: "-6 dB",
// ".5" and "3:1" pass, "Limit" and "-inf" do not.
bool startsWithNumber (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1);
    if (t.startsWithChar ('.'))
        t = t.substring (1);
    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

// Running level totals over all channels together: 100 stereo frames raise count by 200. Nothing
// is kept per channel, so an offset of +0.1 left and -0.1 right shows as a DC of 0.
struct Levels
{
    double peak = 0.0, sumSquares = 0.0, sum = 0.0;
    juce::int64 count = 0, nonFinite = 0;

    template <typename Sample>
    void add (const juce::AudioBuffer<Sample>& buffer, int firstChannel, int numChannels, int start, int numSamples)
    {
        for (int ch = firstChannel; ch < firstChannel + numChannels; ++ch)
            for (int i = start; i < start + numSamples; ++i)
            {
                const double x = buffer.getSample (ch, i);
                // One NaN or infinity would spoil both sums for the rest of the render, so such
                // samples are counted apart and left out of the levels.
                if (! std::isfinite (x))
                {
                    ++nonFinite;
                    continue;
                }
                peak = std::max (peak, std::abs (x));
                sumSquares += x * x;
                sum += x;
                ++count;
            }
    }

    juce::String describe() const
    {
        // Zero has no finite logarithm and gets its own text; 0.5 gives "-6.02 dBFS".
        auto db = [] (double v) { return v > 0.0 ? juce::String (20.0 * std::log10 (v), 2) + " dBFS" : juce::String ("-inf dBFS"); };
        // With no finite samples the divisor is 1, so RMS and DC come out as zero and not as 0 /
        // 0.
        const double n = count > 0 ? (double) count : 1.0;
        auto text = "peak " + db (peak) + ", RMS " + db (std::sqrt (sumSquares / n)) + ", DC " + juce::String (sum / n, 6);
        if (nonFinite > 0)
            text << ", " << nonFinite << " NON-FINITE SAMPLES";
        return text;
    }
};

// The order of the input buses matters: the main input comes first and the sidechain second, which
// is why renderStream puts the key in the channels after the main ones. The output has as many
// channels as the main input.
juce::AudioProcessor::BusesLayout layoutFor (int mainChannels, int sidechainChannels)
{
    const auto set = [] (int channels) { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set (mainChannels));
    layout.inputBuses.add (set (sidechainChannels));
    layout.outputBuses.add (set (mainChannels));
    return layout;
}

/** Where input and output sit in the processed stream: silence for the lead-in, the input (and the key
    beside it), then silence on for the latency and the tail. Output sample k is processed sample
    leadIn + latency + k. */
struct Timeline
{
    // All counted in samples per channel. outputLength includes the tail; the lead-in and the
    // latency are processed on top of it and never written.
    juce::int64 leadIn = 0, latency = 0, outputLength = 0;
    juce::int64 total() const noexcept { return leadIn + latency + outputLength; }
};

/** A render's lead-in: whole blocks, so that the input meets the same block boundaries as without one,
    and at least one, for Trim In and Trim Out fade up over the first block after the processor is made.
    A fifth of a second also carries the dry blend's 50 ms ramp and the drive and output ramps. */
juce::int64 leadInFor (double sampleRate, int blockSize)
{
    constexpr double leadInSeconds = 0.2;
    // Rounds up to whole blocks: at 48 kHz with blocks of 512, 9600 / 512 is 18.75, so 19 blocks
    // or 9728 samples. A block of 65536 is longer than 0.2 s there, and one block is enough.
    return (juce::int64) blockSize * juce::jmax (1, (int) std::ceil (leadInSeconds * sampleRate / blockSize));
}

/** The part of a block at stream position start that carries the signal: its first sample in the block
    and how many samples follow, for a signal occupying stream positions [offset, offset + length). */
std::pair<int, int> overlap (juce::int64 start, int numSamples, juce::int64 offset, juce::int64 length)
{
    // Both ends are clamped to the block. For a block of 512 at 512 and a signal of 100 samples at
    // 700, first is 188 and end is 288. A signal wholly before or after the block has both ends
    // clamped to the same edge, which gives a count of 0.
    const auto first = juce::jlimit ((juce::int64) 0, (juce::int64) numSamples, offset - start);
    const auto end = juce::jlimit ((juce::int64) 0, (juce::int64) numSamples, offset + length - start);
    return { (int) first, (int) juce::jmax ((juce::int64) 0, end - first) };
}

// Runs the whole timeline through the processor. Sample is the type of the processed block and
// must match the precision set on the processor; the sources deliver float in either case. key may
// be null, and then the sidechain channels stay silent.
template <typename Sample>
void renderStream (PluginProcessor& processor, SignalSource& input, SignalSource* key, OutputFile& output, const Timeline& timeline,
                   int blockSize, Levels& inLevels, Levels& outLevels, ProgressLine& progress)
{
    const int mainChannels = input.getNumChannels(), keyChannels = key != nullptr ? key->getNumChannels() : 0;
    // processBlock works in place, so the one buffer must hold all input channels, sidechain
    // included, or all output channels, whichever are more.
    const int blockChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> block (blockChannels, blockSize);
    juce::AudioBuffer<float> frames (2, blockSize);
    juce::MidiBuffer midi;

    // Copies the part of a source that falls into this block to its channels. The source is read
    // strictly forwards and only for the samples that are used, so its first sample lands exactly
    // at the end of the lead-in.
    const auto feed = [&] (SignalSource& source, int firstChannel, juce::int64 start, int n, Levels* levels) {
        const auto [first, count] = overlap (start, n, timeline.leadIn, source.getLengthInSamples());
        // Before its start and after its end a source is not read at all, and the cleared block
        // supplies the silence. A key longer than the input goes on through the latency and the
        // tail, until the stream ends.
        if (count == 0)
            return;
        source.readNext (frames, count);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            for (int i = 0; i < count; ++i)
                block.setSample (firstChannel + ch, first + i, (Sample) frames.getSample (ch, i));
        // Taken from the source samples alone, so the silence of the lead-in and the tail does not
        // pull down the input's RMS.
        if (levels != nullptr)
            levels->add (frames, 0, source.getNumChannels(), 0, count);
    };

    const auto total = timeline.total();
    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        // Only the last block can be shorter. With a total of 10828 and blocks of 512, the 22nd
        // block starts at 10752 and has 76 samples.
        const int n = (int) juce::jmin ((juce::int64) blockSize, total - start);
        // The last argument keeps the memory already allocated, so the buffer can shrink for the
        // final block without a new allocation.
        block.setSize (blockChannels, n, false, false, true);
        // The block still holds the previous output. Without this, old output would go back in
        // wherever no source writes.
        block.clear();
        feed (input, 0, start, n, &inLevels);
        if (key != nullptr && keyChannels > 0)
            feed (*key, mainChannels, start, n, nullptr);

        processor.processBlock (block, midi);

        // With a lead-in of 9728 and a latency of 100, output starts at stream position 9828: the
        // block at 9728 gives first 100 and, for a long enough output, 412 samples.
        const auto [first, count] = overlap (start, n, timeline.leadIn + timeline.latency, timeline.outputLength);
        if (count > 0)
        {
            output.write (block, first, count);
            // Measured before write converts to float and the file format limits the range, so
            // peaks above full scale still show in the report. Unlike the input levels, these
            // include the tail.
            outLevels.add (block, 0, mainChannels, first, count);
        }
        progress.update (start + n, total);
    }
}
} // namespace

// The signal names come from syntheticSignalNames, but the ranges and choices are typed out here,
// so a change to the limits in parseArguments needs one here too.
juce::String usage()
{
    return "Usage: t318-render INPUT OUTPUT [options]\n"
           "       t318-render --list\n"
           "  INPUT               an audio file (WAV, AIFF, FLAC) or a signal: "
           + syntheticSignalNames().joinIntoString (", ")
           + "\n"
             "  OUTPUT              a .wav, .aif/.aiff or .flac file (the extension picks the format)\n"
             "  --set NAME=VALUE    set a parameter by its ID or its name (\"Ratio=3:1\", \"Trim Out=-10 dB\");\n"
             "                      VALUE is a number or the parameter's own text (\"3:1\", \"Limit\", \"-6 dB\")\n"
             "  --list              print every parameter: ID, name, range, default and texts\n"
             "  --preset FILE       load a preset or host state block first\n"
             "  --sidechain FILE    external key (mono or stereo, same sample rate)\n"
             "  --rate HZ           sample rate of a synthetic signal (default 48000)\n"
             "  --seconds S         length of a synthetic signal (default 8)\n"
             "  --tail S            also render S seconds after the input's end (release, ringing; default 0)\n"
             "  --block N           block size (default 512)\n"
             "  --precision P       float or double (default float)\n"
             "  --bits B            24 (integer) or 32 (float, WAV only) output (default 24)\n"
             "  --no-progress       never show the progress line (shown only on a terminal)\n";
}

juce::String argumentText (const char* argument)
{
    // Checked before JUCE copies it: JUCE sizes its copy by the characters it decodes but copies the raw
    // bytes, and its own check lets overlong forms through.
    if (const auto text = utf8::toString (argument, std::strlen (argument)))
        return *text;
    fail ("an argument is not valid UTF-8");
}

// Reads the arguments in one pass, options and file names in any order. The numeric options check
// the text as well as the value, because JUCE's conversions stop quietly at the first character
// they cannot use: "8x" would read as 8.
Options parseArguments (const juce::StringArray& args)
{
    Options options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (arg == "--set")
        {
            const auto assignment = nextValue (args, i);
            // Splits at the first "=", so the value may hold more of them. An empty value passes
            // here and is left to readParameterValue.
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! assignment.contains ("=") || id.isEmpty())
                fail ("--set needs NAME=VALUE, got '" + assignment + "'");
            options.settings.set (id, assignment.fromFirstOccurrenceOf ("=", false, false));
            // A name given again takes the new value but keeps its first place: A=1, B=2, A=3
            // applies A=3 and then B=2.
            options.settingOrder.addIfNotAlreadyThere (id);
        }
        else if (arg == "--preset")
            options.preset = nextValue (args, i);
        else if (arg == "--sidechain")
            options.sidechain = nextValue (args, i);
        else if (arg == "--rate")
        {
            const auto v = nextValue (args, i);
            options.sampleRate = v.getDoubleValue();
            // Remembered apart from the rate itself, because render compares the rate with an
            // input file's only when the user gave one.
            options.sampleRateGiven = true;
            // Only digits are taken, so "48000.5" and "4.8e4" are refused. An empty value reads as
            // 0 and fails the lower limit.
            if (! v.containsOnly ("0123456789") || options.sampleRate < minSampleRate || options.sampleRate > maxSampleRate)
                fail ("--rate must be a whole number of Hz from 8000 to 768000, got '" + v + "'");
        }
        else if (arg == "--seconds")
        {
            const auto v = nextValue (args, i);
            options.seconds = v.getDoubleValue();
            if (! isNumber (v) || options.seconds <= 0.0 || options.seconds > 3600.0)
                fail ("--seconds must be between 0 and 3600, got '" + v + "'");
        }
        else if (arg == "--tail")
        {
            const auto v = nextValue (args, i);
            options.tailSeconds = v.getDoubleValue();
            // Zero is a valid tail, unlike for --seconds, so here the range check alone would not
            // catch unreadable text.
            if (! isNumber (v) || options.tailSeconds < 0.0 || options.tailSeconds > 60.0)
                fail ("--tail must be between 0 and 60 seconds, got '" + v + "'");
        }
        else if (arg == "--block")
        {
            const auto v = nextValue (args, i);
            options.blockSize = v.getIntValue();
            if (! v.containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > 65536)
                fail ("--block must be between 1 and 65536, got '" + v + "'");
        }
        else if (arg == "--precision")
        {
            const auto v = nextValue (args, i);
            if (v != "float" && v != "double")
                fail ("--precision must be float or double, got '" + v + "'");
            options.doublePrecision = v == "double";
        }
        else if (arg == "--bits")
        {
            const auto v = nextValue (args, i);
            if (v != "24" && v != "32")
                fail ("--bits must be 24 or 32, got '" + v + "'");
            options.bitsPerSample = v.getIntValue();
        }
        else if (arg == "--no-progress")
            options.showProgress = false;
        else if (arg == "--list")
            options.listParameters = true;
        else if (arg.startsWith ("--"))
            fail ("unknown option " + arg);
        else
            positional.add (arg);
    }

    // Judged after the loop, so --list works in any position. It returns with input and output
    // empty, so the caller must look at listParameters before it renders.
    if (options.listParameters)
    {
        if (! positional.isEmpty())
            fail ("--list takes no input or output");
        return options;
    }
    if (positional.size() != 2)
        fail ("expected an input and an output, got " + juce::String (positional.size()) + " arguments (see --help)");
    options.input = positional[0];
    options.output = positional[1];
    return options;
}

// Returns the normalised value, 0 to 1, as setValueNotifyingHost expects it, and throws when the
// text is not understood.
float readParameterValue (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // The parameter reads its own texts ("3:1", "Limit", "-6 dB") and numbers; anything else is refused
    // here rather than landing on whatever the numeric fallback makes of it.
    const auto wanted = text.trim();
    const float normalised = parameter.getValueForText (wanted);
    // Text without a leading number must survive the round trip to a value and back, ignoring
    // case: "limit" passes if its value shows as "Limit", while an unknown word comes back as some
    // other text.
    if (startsWithNumber (wanted) || parameter.getText (normalised, 1024).trim().equalsIgnoreCase (wanted))
        return normalised;
    // A switch shows just one word for each state, so synonyms such as "yes" would fail the round
    // trip and are let in here.
    if (parameter.isBoolean() && juce::StringArray { "on", "off", "yes", "no", "true", "false" }.contains (wanted, true))
        return normalised;

    fail ("parameter " + parameter.getParameterID() + " cannot read '" + text + "'");
}

// Searches all IDs, with exact case, before any name, so a name that equals another parameter's ID
// cannot hide that parameter. Names match in any case. Returns null when neither fits.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& idOrName)
{
    const auto wanted = idOrName.trim();
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (parameter->getParameterID() == wanted)
                return parameter;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (parameter->getName (1024).equalsIgnoreCase (wanted))
                return parameter;
    return nullptr;
}

// Builds its own processor just to read the parameter definitions; nothing is prepared or
// rendered.
juce::String listParameters()
{
    PluginProcessor processor { presets::installDefaultPreset };
    juce::String list;
    const auto column = [] (const juce::String& text, int width) { return text.paddedRight (' ', width) + "  "; };
    // The widths must match those of the rows below. Longer text is not cut but pushes the rest of
    // its row to the right.
    list << column ("ID", 25) << column ("NAME", 13) << column ("RANGE", 28) << column ("DEFAULT", 13) << "TEXTS\n";
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        // Six decimals are always printed, so the first trim stops at the point and cannot eat
        // zeros of the whole part: "10.000000" becomes "10." and then "10".
        const auto number = [] (float v) { return juce::String (v, 6, false).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); };
        // Takes a value in the parameter's own units, while getText wants a normalised one.
        const auto textAt = [parameter] (float value) { return parameter->getText (parameter->convertTo0to1 (value), 1024); };
        const bool isBool = parameter->isBoolean();

        juce::String rangeText = isBool ? juce::String ("off/on") : number (range.start) + " to " + number (range.end);
        if (! isBool && range.interval > 0.0f)
            rangeText << " step " << number (range.interval);
        if (! isBool && range.skew != 1.0f)
            rangeText << " skew " << number (range.skew);

        // JUCE gives the default normalised; it is converted so that it reads in the same units as
        // the range.
        const float defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        const auto shownDefault = textAt (defaultValue).trim();
        const auto defaultText = number (defaultValue) + (shownDefault.isEmpty() ? juce::String() : " (" + shownDefault + ")");

        // Every step's text where there are few steps; otherwise the texts of the ends.
        juce::StringArray texts;
        // A range from 0 to 4 in steps of 1 has 5 values, both ends counted. The quotient is
        // rounded because float division can land just under a whole number. A range without an
        // interval gets 0 and shows only its ends.
        const int steps = isBool ? 2 : (range.interval > 0.0f ? (int) std::lround ((range.end - range.start) / range.interval) + 1 : 0);
        if (steps >= 2 && steps <= 16)
            for (int s = 0; s < steps; ++s)
                texts.add ("\"" + textAt (isBool ? (float) s : range.start + (float) s * range.interval) + "\"");
        else
            texts.add ("\"" + textAt (range.start) + "\" .. \"" + textAt (range.end) + "\"");

        list << column (parameter->getParameterID(), 25) << column ("\"" + parameter->getName (1024) + "\"", 13) << column (rangeText, 28)
             << column (defaultText, 13) << texts.joinIntoString (", ") << "\n";
    }
    return list;
}

// Chooses by extension in any case, so "OUT.WAV" works, and throws for an unknown one.
std::unique_ptr<juce::AudioFormat> outputFormatFor (const juce::File& output, int bitsPerSample)
{
    const auto extension = output.getFileExtension().toLowerCase();
    std::unique_ptr<juce::AudioFormat> format;
    if (extension == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aif" || extension == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        fail ("output must end in .wav, .aif, .aiff or .flac, got '" + output.getFileName() + "'");

    if (bitsPerSample == 32 && extension != ".wav")
        fail ("--bits 32 (float) is for WAV output only; " + format->getFormatName() + " takes --bits 24");
    return format;
}

// Refuses a length or rate the format cannot hold before any audio is processed, so that a long
// render does not fail only when it is written.
void checkOutputLimits (const juce::AudioFormat& format, double sampleRate, int numChannels, juce::int64 numSamples, int bitsPerSample)
{
    const auto rateText = juce::String ((juce::int64) sampleRate) + " Hz";
    // The whole-number test comes first, because the cast for the FLAC check would drop a fraction
    // and let such a rate through.
    if (dynamic_cast<const juce::FlacAudioFormat*> (&format) != nullptr
        && (sampleRate != std::floor (sampleRate) || ! FLAC__format_sample_rate_is_subset ((unsigned) sampleRate)))
        fail ("a FLAC output cannot be written at " + rateText
                  + ": its encoder takes up to 655350 Hz, above 65535 Hz only in steps of 10 Hz (write WAV or AIFF)",
              ExitStatus::badOutput);

    // The AIFF writer keeps the size of its sound data in a signed 32-bit field.
    const auto aiffBytes = numSamples * numChannels * (bitsPerSample / 8);
    // Counted in 64 bits, so the product itself does not wrap. Stereo at 24 bits and 48 kHz makes
    // 288000 bytes a second and reaches the limit after about 124 minutes.
    if (dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr && aiffBytes > std::numeric_limits<juce::int32>::max() - 1024)
        fail ("an AIFF output holds at most 2 GiB of samples, and this render makes " + juce::String (aiffBytes / (1 << 20))
                  + " MiB (write WAV or FLAC)",
              ExitStatus::badOutput);
}

// The order of the steps matters: refusals that need no processor come first, the bus layout,
// state and precision are set before prepareToPlay, and the output is opened last.
juce::String render (const Options& options)
{
    // Relative paths start from the working directory; getChildFile takes an absolute path as it
    // is.
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    if (outputFile.isDirectory())
        fail ("output is a folder: " + outputFile.getFullPathName(), ExitStatus::badOutput);
    const auto outputFormat = outputFormatFor (outputFile, options.bitsPerSample);
    if (! outputFile.getParentDirectory().isDirectory())
        fail ("output folder does not exist: " + outputFile.getParentDirectory().getFullPathName(), ExitStatus::badOutput);

    // Input and key: checked files or a synthetic signal, all refused here, before anything renders.
    std::unique_ptr<SignalSource> input;
    juce::String inputDescription;
    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
    // An existing file wins over a signal: with a file called "sine" in the working directory,
    // "sine" means that file.
    if (syntheticSignalNames().contains (options.input) && ! inputFile.existsAsFile())
    {
        input = std::make_unique<SyntheticSource> (options.input, options.sampleRate, options.seconds);
        inputDescription = "synthetic";
    }
    else
    {
        auto file = std::make_unique<FileSource> (inputFile, "input");
        const auto& facts = file->getFacts();
        inputDescription << juce::String (facts.bitsPerSample) << "-bit " << (facts.floatingPoint ? "float " : "") << facts.formatName;
        // A file brings its own rate, so --rate can only confirm it. The half hertz leaves room
        // for rates that are not whole numbers.
        if (options.sampleRateGiven && std::abs (file->getSampleRate() - options.sampleRate) > 0.5)
            fail ("--rate " + juce::String (options.sampleRate) + " differs from the input file's " + juce::String (file->getSampleRate())
                  + " Hz (no resampling)");
        input = std::move (file);
    }
    const double sampleRate = input->getSampleRate();

    std::unique_ptr<SignalSource> key;
    if (options.sidechain.isNotEmpty())
    {
        key = std::make_unique<FileSource> (juce::File::getCurrentWorkingDirectory().getChildFile (options.sidechain), "sidechain");
        if (std::abs (key->getSampleRate() - sampleRate) > 0.5) // a shorter key goes on as silence, a longer one is cut
            fail ("sidechain is at " + juce::String (key->getSampleRate()) + " Hz but the input is at " + juce::String (sampleRate) + " Hz",
                  ExitStatus::badInput);
    }

    // Rounded to the nearest sample at the input's rate: 0.5 s at 44100 Hz is 22050 samples.
    const auto tailSamples = (juce::int64) std::llround (options.tailSeconds * sampleRate);
    const auto outputLength = input->getLengthInSamples() + tailSamples;
    checkOutputLimits (*outputFormat, sampleRate, input->getNumChannels(), outputLength, options.bitsPerSample);

    // The processor, set up as a host does.
    PluginProcessor processor { presets::installDefaultPreset };
    // Without a key the sidechain bus is still asked for, in stereo, and is fed silence.
    const int keyChannels = key != nullptr ? key->getNumChannels() : 2;
    if (! processor.setBusesLayout (layoutFor (input->getNumChannels(), keyChannels)))
        fail ("the plug-in refuses a " + juce::String (input->getNumChannels()) + "-channel input", ExitStatus::badInput);

    if (options.preset.isNotEmpty())
    {
        const juce::File presetFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.preset);
        juce::MemoryBlock block;
        // The size limit is the XML reader's own, and a file above it gets its own message.
        const auto reading = safeFile::read (presetFile, safeXml::Limits().maxBytes, block);
        if (reading == safeFile::ReadResult::tooLarge)
            fail ("preset file is too large: " + presetFile.getFullPathName(), ExitStatus::badInput);
        if (reading != safeFile::ReadResult::ok)
            fail ("cannot read preset file: " + presetFile.getFullPathName(), ExitStatus::badInput);
        // Parsed here first only to see whether it is valid: setStateInformation returns nothing,
        // so a wrong file would otherwise go unnoticed and the render would run with other
        // settings.
        if (safeXml::fromStateBlock (block.getData(), block.getSize()) == nullptr)
            fail ("not a preset or state file: " + presetFile.getFullPathName(), ExitStatus::badInput);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Applied after the preset, so --set overrides it, and in the order given.
    for (const auto& id : options.settingOrder)
    {
        auto* parameter = findParameter (processor, id);
        if (parameter == nullptr)
            fail ("unknown parameter '" + id + "': neither an ID nor a name (see --list)");
        parameter->setValueNotifyingHost (readParameterValue (*parameter, options.settings[id]));
    }

    // Every parameter away from its default, whether a preset or --set put it there.
    juce::String changed;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (parameter->getValue() != parameter->getDefaultValue())
                changed << "  " << parameter->getParameterID() << " (" << parameter->getName (64)
                        << ") = " << parameter->getCurrentValueAsText() << "\n";

    // Must come before prepareToPlay, and must agree with the renderStream instance chosen below.
    processor.setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                              : juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);
    // The latency is read only after prepareToPlay, since a processor may set it there for the
    // given rate.
    const Timeline timeline { leadInFor (sampleRate, options.blockSize), processor.getLatencySamples(), outputLength };

    // From here on a temporary file exists. If anything below throws, its destructor removes it.
    OutputFile output (outputFile, *outputFormat, sampleRate, input->getNumChannels(), options.bitsPerSample);
    Levels in, out;
    {
        // The inner scope ends the progress line, and so clears it, before the report or a commit
        // error can be printed.
        ProgressLine progress (options.showProgress, sampleRate);
        if (options.doublePrecision)
            renderStream<double> (processor, *input, key.get(), output, timeline, options.blockSize, in, out, progress);
        else
            renderStream<float> (processor, *input, key.get(), output, timeline, options.blockSize, in, out, progress);
    }
    processor.releaseResources();
    // Reached only when every block has been processed and written; the last partly filled buffer
    // goes out here.
    output.commit();

    const auto inputSamples = input->getLengthInSamples();
    juce::String report;
    report << "T318 Sable Arc " << PluginProcessor::versionString << " render\n"
           << "  input:  " << options.input << " (" << inputDescription << ", " << input->getNumChannels() << " ch, " << sampleRate
           << " Hz, " << juce::String ((double) inputSamples / sampleRate, 2) << " s)\n"
           << "  output: " << outputFile.getFullPathName() << " (" << options.bitsPerSample
           << (options.bitsPerSample == 32 ? "-bit float " : "-bit ") << outputFormat->getFormatName() << ", "
           << juce::String ((double) outputLength / sampleRate, 2) << " s)\n"
           << "  block " << options.blockSize << ", " << (options.doublePrecision ? "double" : "float") << " precision\n"
           << "  reported latency: " << timeline.latency << " samples ("
           << juce::String (1000.0 * (double) timeline.latency / sampleRate, 2) << " ms), compensated in the output\n"
           << "  lead-in: " << timeline.leadIn << " samples of silence before the input, left out of the output\n";
    if (tailSamples > 0)
        report << "  tail: " << tailSamples << " samples after the input's end\n";
    if (changed.isNotEmpty())
        report << "  parameters:\n" << changed;
    report << "  input  " << in.describe() << "\n"
           << "  output " << out.describe() << "\n";
    // Float output keeps values above 1.0, so the warning is for 24-bit files only. A peak of
    // exactly 1.0 does not set it off.
    if (out.peak > 1.0 && options.bitsPerSample == 24)
        report << "  warning: the output peaks above 0 dBFS and was clipped in the 24-bit file; "
                  "lower Trim Out or write --bits 32\n";
    return report;
}
} // namespace t318::render
