#pragma once

#include "AudioFileCheck.h"
#include "DemoSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace t318::render
{
/** A signal read in turn, block by block: a checked audio file or a synthetic signal. */
class SignalSource
{
public:
    virtual ~SignalSource() = default;
    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;
    virtual juce::int64 getLengthInSamples() const = 0;

    /** The next numSamples frames into dest, from its sample 0; never past the signal's end. */
    virtual void readNext (juce::AudioBuffer<float>& dest, int numSamples) = 0;
};

/** An audio file, checked before anything renders, then read through a buffered stream: blocks of any
    size read the disk in large pieces, and memory stays bounded whatever the file's length. */
class FileSource final : public SignalSource
{
public:
    /** Checks the file (checkAudioFile) and opens its reader; throws RenderError (badInput) on failure. */
    FileSource (const juce::File& file, const juce::String& role);

    int getNumChannels() const override { return facts.numChannels; }
    double getSampleRate() const override { return reader->sampleRate; }
    juce::int64 getLengthInSamples() const override { return facts.lengthInSamples; }
    const AudioFileFacts& getFacts() const noexcept { return facts; }

    void readNext (juce::AudioBuffer<float>& dest, int numSamples) override;

private:
    [[noreturn]] void refuse (const juce::String& problem) const;

    juce::File file;
    juce::String role;
    AudioFileFacts facts;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
};

/** A synthetic signal by name (syntheticSignalNames()), made as it is read. */
class SyntheticSource final : public SignalSource
{
public:
    SyntheticSource (const juce::String& name, double sampleRate, double seconds)
        : signal (SyntheticSignal::create (name, sampleRate, seconds)),
          rate (sampleRate)
    {
        jassert (signal != nullptr);
    }

    int getNumChannels() const override { return 2; }
    double getSampleRate() const override { return rate; }
    juce::int64 getLengthInSamples() const override { return signal->getLengthInSamples(); }
    void readNext (juce::AudioBuffer<float>& dest, int numSamples) override { signal->generate (dest, numSamples); }

private:
    std::unique_ptr<SyntheticSignal> signal;
    double rate;
};
} // namespace t318::render
