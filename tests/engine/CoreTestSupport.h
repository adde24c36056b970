#pragma once

#include "engine/CompressorCore.h"
#include "engine/dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace coretest
{
constexpr double pi = 3.14159265358979323846;

/** Raw parameter values as the parameter bridge passes them; defaults are the parameters' defaults, except FF. */
struct Settings
{
    float hiss = 0.0f, output = 0.0f, memory = 0.0f, recovery = 40.0f, ratio = 5.0f, threshold = 10.0f;
    float scHpf = 0.0f, scMode = 0.0f, link = 100.0f, driveAmount = 0.0f, stockDrive = 0.0f;
};

/** One raw parameter value into the core's settings, converted as the engine's routing table does. */
inline void setHiss (t318::CompressorCore& core, float v) { core.settings().hissMode.set (std::clamp (t318::nearestInt (v), 0, 2)); }
inline void setOutput (t318::CompressorCore& core, float v) { core.settings().outputDb.set (v); }
inline void setMemory (t318::CompressorCore& core, float v) { core.settings().memoryIndex.set (std::clamp (t318::nearestInt (v), 0, 5)); }
inline void setRecovery (t318::CompressorCore& core, float v) { core.settings().recoveryMs.set (v); }
inline void setRatio (t318::CompressorCore& core, float v) { core.settings().ratioIndex.set (std::clamp (t318::nearestInt (v), 0, 5)); }
inline void setThreshold (t318::CompressorCore& core, float v) { core.settings().thresholdDb.set (v); }
inline void setSidechainHpf (t318::CompressorCore& core, float v) { core.settings().scHpfHz.set (v); }
inline void setSidechainMode (t318::CompressorCore& core, float v) { core.settings().feedback.set (t318::nearestInt (v) > 0); }
inline void setLink (t318::CompressorCore& core, float v) { core.settings().link.set (std::clamp (v / 100.0, 0.0, 1.0)); }
inline void setDriveAmount (t318::CompressorCore& core, float v)
{
    core.settings().driveAmount.set (std::clamp ((double) v / 100.0, 0.0, 1.0));
}
inline void setStockDrive (t318::CompressorCore& core, float v) { core.settings().drive.set (v > 0.5f); }

/** The frame's parameter push, in host order. */
inline void push (t318::CompressorCore& core, const Settings& s)
{
    setHiss (core, s.hiss);
    setOutput (core, s.output);
    setMemory (core, s.memory);
    setRecovery (core, s.recovery);
    setRatio (core, s.ratio);
    setThreshold (core, s.threshold);
    setSidechainHpf (core, s.scHpf);
    setSidechainMode (core, s.scMode);
    setLink (core, s.link);
    setDriveAmount (core, s.driveAmount);
    setStockDrive (core, s.stockDrive);
}

/** prepare as the frame does it: mode, prepare, then every setter. */
inline void prepare (t318::CompressorCore& core, double rate, int blockSize, const Settings& s, int mode = 0, int channels = 2)
{
    core.setOversamplingMode (mode);
    core.prepare (rate, blockSize, channels);
    push (core, s);
}

/** Amplitude that gives a sine the detector level levelDb (RMS of the driven, 0.72694-scaled input). */
inline double amplitudeForDetectorLevel (double levelDb, float threshold)
{
    const double drive = std::pow (10.0, (10.0 - threshold) / 20.0);
    return std::sqrt (2.0) * std::pow (10.0, levelDb / 20.0) / (drive * 0.72694);
}

inline juce::AudioBuffer<double> sine (int numSamples, double hz, double rate, double ampLeft, double ampRight, int channels = 2)
{
    juce::AudioBuffer<double> b (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < numSamples; ++k)
            b.setSample (c, k, (c == 0 ? ampLeft : ampRight) * std::sin (2.0 * pi * hz * k / rate));
    return b;
}

/** Runs samples [start, start + length) of a buffer (all of it by default) through the core in blocks. */
inline void run (t318::CompressorCore& core, juce::AudioBuffer<double>& buffer, int blockSize, juce::AudioBuffer<double>* key = nullptr,
                 int start = 0, int length = -1)
{
    const int end = length < 0 ? buffer.getNumSamples() : start + length;
    for (int pos = start; pos < end; pos += blockSize)
    {
        const int n = std::min (blockSize, end - pos);
        auto sub = juce::dsp::AudioBlock<double> (buffer).getSubBlock ((size_t) pos, (size_t) n);
        if (key != nullptr)
        {
            auto keySub = juce::dsp::AudioBlock<double> (*key).getSubBlock ((size_t) pos, (size_t) n);
            core.process (sub, &keySub);
        }
        else
        {
            core.process (sub, nullptr);
        }
    }
}

/** Feeds one long signal through the core piece by piece (in place), so it runs on across checks. */
struct Feeder
{
    t318::CompressorCore& core;
    juce::AudioBuffer<double> buffer;
    juce::AudioBuffer<double>* key = nullptr;
    int position = 0;

    void feed (int numSamples, int blockSize = 480)
    {
        run (core, buffer, blockSize, key, position, numSamples);
        position += numSamples;
    }

    void feedSeconds (double seconds, double rate, int blockSize = 480) { feed ((int) std::lround (seconds * rate), blockSize); }
};

/** Complex amplitude of the hz component of data[start .. start + n) (n should span whole periods). */
inline std::complex<double> tone (const double* data, int start, int n, double hz, double rate)
{
    std::complex<double> sum;
    for (int k = start; k < start + n; ++k)
        sum += data[k] * std::polar (1.0, -2.0 * pi * hz * k / rate);
    return sum * (2.0 / n);
}

/** Frequency response of a biquad. */
inline std::complex<double> response (const t318::dsp::BiquadCoefficients& c, double hz, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * hz / rate);
    const auto z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

inline double magnitudeDb (const t318::dsp::BiquadCoefficients& c, double hz, double rate)
{
    return 20.0 * std::log10 (std::abs (response (c, hz, rate)));
}

inline double rms (const double* data, int start, int n)
{
    double sum = 0.0;
    for (int k = start; k < start + n; ++k)
        sum += data[k] * data[k];
    return std::sqrt (sum / n);
}
} // namespace coretest
