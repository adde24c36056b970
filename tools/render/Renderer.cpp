#include "Renderer.h"

#include "DemoSignal.h"

#include "presets/ProcessorFactory.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeFile.h"
#include "processor/SafeXml.h"
#include "processor/Utf8.h"

#include <cstring>
#include <limits>
#include <unistd.h>

namespace t318::render
{
namespace
{
[[noreturn]] void fail (const juce::String& message) { throw RenderError (message.toStdString()); }

juce::String nextValue (const juce::StringArray& args, int& i)
{
    if (i + 1 >= args.size())
        fail ("option " + args[i] + " needs a value");
    return args[++i];
}

bool isNumber (const juce::String& text)
{
    const auto t = text.trim();
    return t.isNotEmpty() && t.containsOnly ("0123456789+-.eE") && t.containsAnyOf ("0123456789");
}

bool startsWithNumber (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1);
    if (t.startsWithChar ('.'))
        t = t.substring (1);
    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

struct Levels
{
    double peak = 0.0, sumSquares = 0.0, sum = 0.0;
    juce::int64 count = 0, nonFinite = 0;

    template <typename Buffer>
    void add (const Buffer& buffer, int start, int numSamples)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < start + numSamples; ++i)
            {
                const double x = buffer.getSample (ch, i);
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
        auto db = [] (double v) { return v > 0.0 ? juce::String (20.0 * std::log10 (v), 2) + " dBFS" : juce::String ("-inf dBFS"); };
        const double n = count > 0 ? (double) count : 1.0;
        auto text = "peak " + db (peak) + ", RMS " + db (std::sqrt (sumSquares / n)) + ", DC " + juce::String (sum / n, 6);
        if (nonFinite > 0)
            text << ", " << nonFinite << " NON-FINITE SAMPLES";
        return text;
    }
};

juce::AudioBuffer<float> readAudioFile (const juce::File& file, double& sampleRate, const juce::String& role)
{
    if (! file.existsAsFile())
        fail (role + " file not found: " + file.getFullPathName());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        fail ("cannot read " + role + " file (not WAV, AIFF or FLAC?): " + file.getFullPathName());
    if (reader->numChannels < 1 || reader->numChannels > 2)
        fail (role + " file has " + juce::String (reader->numChannels) + " channels; only mono and stereo are supported");
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
        fail (role + " file is too long");

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
        fail ("cannot read the samples of " + role + " file: " + file.getFullPathName());
    sampleRate = reader->sampleRate;
    return buffer;
}

class ProgressBar
{
public:
    explicit ProgressBar (bool enabled) : shown (enabled && ::isatty (STDERR_FILENO) == 1) {}

    void update (double fraction)
    {
        if (! shown)
            return;
        const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent * 40 / 100;
        std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                      juce::String::repeatedString (" ", 40 - filled).toRawUTF8(), percent);
        std::fflush (stderr);
    }

    ~ProgressBar()
    {
        if (shown && lastPercent >= 0)
            std::fprintf (stderr, "\n");
    }

private:
    bool shown;
    int lastPercent = -1;
};

/** Writes the output beside its final name and moves it into place only when complete. */
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target) : finalFile (target), temporary (target, juce::TemporaryFile::useHiddenFile) {}

    void write (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
    {
        if (! finalFile.getParentDirectory().isDirectory())
            fail ("output folder does not exist: " + finalFile.getParentDirectory().getFullPathName());

        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            fail ("cannot write output file: " + finalFile.getFullPathName());

        std::unique_ptr<juce::OutputStream> outStream (stream.release());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (outStream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        if (writer == nullptr)
            fail ("cannot create a " + juce::String (bits) + "-bit " + format.getFormatName() + " writer at " + juce::String (sampleRate)
                  + " Hz");
        outStream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            fail ("writing the output failed: " + finalFile.getFullPathName());
        writer.reset();

        if (! temporary.overwriteTargetFileWithTemporary())
            fail ("cannot move the finished output into place: " + finalFile.getFullPathName());
    }

private:
    juce::File finalFile;
    juce::TemporaryFile temporary; // deleted on failure, so no half-written file remains
};

juce::AudioProcessor::BusesLayout layoutFor (int mainChannels, int sidechainChannels)
{
    const auto set = [] (int channels) { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set (mainChannels));
    layout.inputBuses.add (set (sidechainChannels));
    layout.outputBuses.add (set (mainChannels));
    return layout;
}

template <typename Sample>
void processAll (PluginProcessor& processor, const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& key,
                 juce::AudioBuffer<float>& output, int latency, int blockSize, bool showProgress)
{
    const int mainChannels = input.getNumChannels(), keyChannels = key.getNumChannels();
    const int total = input.getNumSamples() + latency;
    const int blockChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> block (blockChannels, blockSize);
    juce::MidiBuffer midi;
    ProgressBar progress (showProgress && total > 10 * 48000);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (blockChannels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            for (int i = 0; i < n && start + i < input.getNumSamples(); ++i)
                block.setSample (ch, i, (Sample) input.getSample (ch, start + i));
        for (int ch = 0; ch < keyChannels; ++ch)
            for (int i = 0; i < n && start + i < key.getNumSamples(); ++i)
                block.setSample (mainChannels + ch, i, (Sample) key.getSample (ch, start + i));

        processor.processBlock (block, midi);

        for (int ch = 0; ch < mainChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const int outIndex = start + i - latency; // compensate the reported latency
                if (outIndex >= 0)
                    output.setSample (ch, outIndex, (float) block.getSample (ch, i));
            }
        progress.update ((double) (start + n) / total);
    }
}
} // namespace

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
             "  --block N           block size (default 512)\n"
             "  --precision P       float or double (default float)\n"
             "  --bits B            24 (integer) or 32 (float, WAV only) output (default 24)\n"
             "  --no-progress       never draw the progress bar\n";
}

juce::String argumentText (const char* argument)
{
    // Checked before JUCE copies it: JUCE sizes its copy by the characters it decodes but copies the raw
    // bytes, and its own check lets overlong forms through.
    if (const auto text = utf8::toString (argument, std::strlen (argument)))
        return *text;
    fail ("an argument is not valid UTF-8");
}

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
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! assignment.contains ("=") || id.isEmpty())
                fail ("--set needs NAME=VALUE, got '" + assignment + "'");
            options.settings.set (id, assignment.fromFirstOccurrenceOf ("=", false, false));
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
            options.sampleRateGiven = true;
            if (! isNumber (v) || options.sampleRate < 8000.0 || options.sampleRate > 768000.0)
                fail ("--rate must be a sample rate between 8000 and 768000 Hz, got '" + v + "'");
        }
        else if (arg == "--seconds")
        {
            const auto v = nextValue (args, i);
            options.seconds = v.getDoubleValue();
            if (! isNumber (v) || options.seconds <= 0.0 || options.seconds > 3600.0)
                fail ("--seconds must be between 0 and 3600, got '" + v + "'");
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

float readParameterValue (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // The parameter reads its own texts ("3:1", "Limit", "-6 dB") and numbers; anything else is refused
    // here rather than landing on whatever the numeric fallback makes of it.
    const auto wanted = text.trim();
    const float normalised = parameter.getValueForText (wanted);
    if (startsWithNumber (wanted) || parameter.getText (normalised, 1024).trim().equalsIgnoreCase (wanted))
        return normalised;
    if (parameter.isBoolean() && juce::StringArray { "on", "off", "yes", "no", "true", "false" }.contains (wanted, true))
        return normalised;

    fail ("parameter " + parameter.getParameterID() + " cannot read '" + text + "'");
}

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

juce::String listParameters()
{
    PluginProcessor processor { presets::installDefaultPreset };
    juce::String list;
    const auto column = [] (const juce::String& text, int width) { return text.paddedRight (' ', width) + "  "; };
    list << column ("ID", 25) << column ("NAME", 13) << column ("RANGE", 28) << column ("DEFAULT", 13) << "TEXTS\n";
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        const auto number = [] (float v) { return juce::String (v, 6, false).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); };
        const auto textAt = [parameter] (float value) { return parameter->getText (parameter->convertTo0to1 (value), 1024); };
        const bool isBool = parameter->isBoolean();

        juce::String rangeText = isBool ? juce::String ("off/on") : number (range.start) + " to " + number (range.end);
        if (! isBool && range.interval > 0.0f)
            rangeText << " step " << number (range.interval);
        if (! isBool && range.skew != 1.0f)
            rangeText << " skew " << number (range.skew);

        const float defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        const auto shownDefault = textAt (defaultValue).trim();
        const auto defaultText = number (defaultValue) + (shownDefault.isEmpty() ? juce::String() : " (" + shownDefault + ")");

        // Every step's text where there are few steps; otherwise the texts of the ends.
        juce::StringArray texts;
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

juce::String render (const Options& options)
{
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    if (outputFile.isDirectory())
        fail ("output is a folder: " + outputFile.getFullPathName());
    const auto outputFormat = outputFormatFor (outputFile, options.bitsPerSample);

    // Input: a file or a synthetic signal.
    double sampleRate = options.sampleRate;
    juce::AudioBuffer<float> input;
    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
    if (syntheticSignalNames().contains (options.input) && ! inputFile.existsAsFile())
    {
        input = makeSyntheticSignal (options.input, sampleRate, options.seconds);
    }
    else
    {
        input = readAudioFile (inputFile, sampleRate, "input");
        if (options.sampleRateGiven && std::abs (sampleRate - options.sampleRate) > 0.5)
            fail ("--rate " + juce::String (options.sampleRate) + " differs from the input file's " + juce::String (sampleRate)
                  + " Hz (no resampling)");
    }

    juce::AudioBuffer<float> key;
    if (options.sidechain.isNotEmpty())
    {
        double keyRate = 0.0;
        key = readAudioFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.sidechain), keyRate, "sidechain");
        if (std::abs (keyRate - sampleRate) > 0.5)
            fail ("sidechain is at " + juce::String (keyRate) + " Hz but the input is at " + juce::String (sampleRate) + " Hz");
        if (key.getNumSamples() < input.getNumSamples()) // a shorter key is padded with silence
        {
            juce::AudioBuffer<float> padded (key.getNumChannels(), input.getNumSamples());
            padded.clear();
            for (int ch = 0; ch < key.getNumChannels(); ++ch)
                padded.copyFrom (ch, 0, key, ch, 0, key.getNumSamples());
            key = std::move (padded);
        }
    }

    // The processor, set up as a host does.
    PluginProcessor processor { presets::installDefaultPreset };
    const int keyChannels = key.getNumChannels() > 0 ? key.getNumChannels() : 2;
    if (! processor.setBusesLayout (layoutFor (input.getNumChannels(), keyChannels)))
        fail ("the plug-in refuses a " + juce::String (input.getNumChannels()) + "-channel input");

    if (options.preset.isNotEmpty())
    {
        const juce::File presetFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.preset);
        juce::MemoryBlock block;
        const auto reading = safeFile::read (presetFile, safeXml::Limits().maxBytes, block);
        if (reading == safeFile::ReadResult::tooLarge)
            fail ("preset file is too large: " + presetFile.getFullPathName());
        if (reading != safeFile::ReadResult::ok)
            fail ("cannot read preset file: " + presetFile.getFullPathName());
        if (safeXml::fromStateBlock (block.getData(), block.getSize()) == nullptr)
            fail ("not a preset or state file: " + presetFile.getFullPathName());
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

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

    processor.setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                              : juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);
    const int latency = processor.getLatencySamples();

    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();
    if (options.doublePrecision)
        processAll<double> (processor, input, key, output, latency, options.blockSize, options.showProgress);
    else
        processAll<float> (processor, input, key, output, latency, options.blockSize, options.showProgress);
    processor.releaseResources();

    OutputFile (outputFile).write (*outputFormat, output, sampleRate, options.bitsPerSample);

    Levels in, out;
    in.add (input, 0, input.getNumSamples());
    out.add (output, 0, output.getNumSamples());

    juce::String report;
    report << "T318 Sable Arc " << PluginProcessor::versionString << " render\n"
           << "  input:  " << options.input << " (" << input.getNumChannels() << " ch, " << sampleRate << " Hz, "
           << juce::String (input.getNumSamples() / sampleRate, 2) << " s)\n"
           << "  output: " << outputFile.getFullPathName() << " (" << options.bitsPerSample
           << (options.bitsPerSample == 32 ? "-bit float " : "-bit ") << outputFormat->getFormatName() << ")\n"
           << "  block " << options.blockSize << ", " << (options.doublePrecision ? "double" : "float") << " precision\n"
           << "  reported latency: " << latency << " samples (" << juce::String (1000.0 * latency / sampleRate, 2)
           << " ms), compensated in the output\n";
    if (changed.isNotEmpty())
        report << "  parameters:\n" << changed;
    report << "  input  " << in.describe() << "\n"
           << "  output " << out.describe() << "\n";
    if (out.peak > 1.0 && options.bitsPerSample == 24)
        report << "  warning: the output peaks above 0 dBFS and was clipped in the 24-bit file; "
                  "lower Trim Out or write --bits 32\n";
    return report;
}
} // namespace t318::render
