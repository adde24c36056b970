// Reference renders: three short signals (music-like, a tone burst, impulses) through settings that together
// touch every stage, compared sample by sample with the renders stored in tests/engine/reference-renders.
// Any audible change of the sound fails here; a deliberate one regenerates them with `make reference-renders`
// (T318_WRITE_REFERENCE_RENDERS=1), and its commit says why.
//
// Tolerance: each output sample may differ from the stored one by 2^-23 of its own magnitude plus 2e-9 of the
// peak of its signal's render. The stored samples are float32, rounded by at most 2^-24 of their magnitude;
// the double-precision path differs between builds by far less than the floor: the 2-lane kernels (no FMA)
// against the 4- and 8-lane ones (FMA, wider vectors) by up to 7e-11 of the peak, the aarch64 build (FMA
// everywhere, its own maths library) against x86-64 by up to 9e-11, most of it rounding that the
// low-frequency filters amplify at 8x oversampling. A change of 1e-6 of the signal (1e-5 dB) fails on every
// sample louder than 0.25 % of its render's peak.
#include "engine/SubProcessor.h"
#include "support/Engines.h"
#include "support/KernelWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#ifndef T318_REFERENCE_RENDER_DIR
#error "T318_REFERENCE_RENDER_DIR names the folder of the stored renders"
#endif

using t318::Param;

namespace
{
struct Setting
{
    Param param;
    float value;
};

struct Change
{
    int atSample; /**< applied before the block that starts here */
    Setting setting;
};

struct Case
{
    const char* name;
    std::vector<Setting> settings;
    std::vector<Change> changes;
    double rate = 44100.0;
    int channels = 2, preparedBlock = 64, hostBlock = 64;
    bool externalKey = false;
    bool seededHiss = false;
};

// The identifiers the host sees, so that a stored render's settings read as a session's would.
const char* idOf (Param p)
{
    switch (p)
    {
        case Param::bypass: return "cv_t318_bypass_b";
        case Param::polarityFlip: return "cv_t318_pflip_b";
        case Param::noise: return "cv_t318_noise_s";
        case Param::heft: return "cv_t318_alt_s";
        case Param::air: return "cv_t318_air_b";
        case Param::oversampling: return "cv_t318_os_s";
        case Param::dryMix: return "cv_t318_mix_s";
        case Param::output: return "cv_t318_out_s";
        case Param::programWindow: return "cv_t318_pwin_s";
        case Param::release: return "cv_t318_rls_s";
        case Param::ratio: return "cv_t318_ratio_s";
        case Param::threshold: return "cv_t318_vth_s";
        case Param::sidechainHpf: return "cv_t318_sc_s";
        case Param::sidechainMode: return "cv_t318_scmode_s";
        case Param::sidechainExternal: return "cv_t318_scext_b";
        case Param::link: return "cv_t318_link_s";
        case Param::driveAmount: return "cv_t318_drvamt_s";
        case Param::stockDrive: return "cv_t318_stckdrv_s";
        case Param::trimIn: return "cv_t318_inout_s";
        case Param::trimOut: return "cv_t318_trimout_s";
        case Param::match: return "cv_t318_match_b";
        case Param::gainMatchMode: return "cv_t318_gmmode_b";
        default: return "?";
    }
}

// clang-format off
const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "defaults", {}, {} },
        { "limit-ff", { { Param::ratio, 0 }, { Param::threshold, -20 }, { Param::sidechainMode, 0 } }, {} },
        { "10to1-fb-os1", { { Param::ratio, 1 }, { Param::threshold, -10 }, { Param::release, 150 }, { Param::programWindow, 2 },
                            { Param::oversampling, 1 }, { Param::output, 4 } }, {} },
        { "5to1-drive-heft-os2", { { Param::ratio, 2 }, { Param::threshold, -15 }, { Param::stockDrive, 1 }, { Param::driveAmount, 70 },
                                   { Param::heft, 1 }, { Param::oversampling, 2 } }, {}, 48000.0 },
        { "3to1-air-os3-link50", { { Param::ratio, 3 }, { Param::threshold, -5 }, { Param::stockDrive, 1 }, { Param::air, 1 },
                                   { Param::oversampling, 3 }, { Param::link, 50 }, { Param::sidechainHpf, 120 },
                                   { Param::programWindow, 5 } }, {} },
        { "2to1-external-key", { { Param::ratio, 4 }, { Param::threshold, -25 }, { Param::sidechainExternal, 1 }, { Param::link, 0 },
                                 { Param::sidechainMode, 0 }, { Param::programWindow, 4 } }, {}, 44100.0, 2, 64, 64, true },
        { "limit-mix-trims-flip", { { Param::ratio, 0 }, { Param::threshold, -10 }, { Param::dryMix, 40 }, { Param::trimIn, 6 },
                                    { Param::trimOut, -4 }, { Param::output, -6 }, { Param::polarityFlip, 1 } }, {} },
        { "hiss-full", { { Param::noise, 2 }, { Param::ratio, 3 }, { Param::threshold, 0 }, { Param::release, 400 } }, {},
          44100.0, 2, 64, 64, false, true },
        { "hiss-half-heft", { { Param::noise, 1 }, { Param::heft, 1 }, { Param::programWindow, 3 } }, {}, 44100.0, 2, 64, 64, false, true },
        { "match-transient", { { Param::match, 1 }, { Param::ratio, 0 }, { Param::threshold, -15 } }, {} },
        { "match-sustained-bypass", { { Param::match, 1 }, { Param::gainMatchMode, 0 }, { Param::ratio, 2 }, { Param::threshold, -20 } },
          { { 640, { Param::bypass, 1 } }, { 2560, { Param::bypass, 0 } } } },
        { "changes-while-playing", {},
          { { 512, { Param::threshold, -20 } }, { 512, { Param::ratio, 1 } }, { 1024, { Param::stockDrive, 1 } },
            { 1024, { Param::driveAmount, 50 } }, { 1536, { Param::oversampling, 1 } }, { 2048, { Param::heft, 1 } },
            { 2048, { Param::output, 2 } }, { 2560, { Param::oversampling, 3 } }, { 3072, { Param::stockDrive, 0 } },
            { 3072, { Param::oversampling, 0 } }, { 3584, { Param::sidechainMode, 0 } } } },
        { "stock-os-changes-96k", { { Param::ratio, 0 }, { Param::threshold, -25 }, { Param::sidechainMode, 0 }, { Param::sidechainHpf, 200 } },
          { { 512, { Param::oversampling, 2 } }, { 1536, { Param::oversampling, 1 } }, { 2048, { Param::oversampling, 3 } } },
          96000.0, 2, 128, 128 },
        { "mono-drive", { { Param::ratio, 0 }, { Param::threshold, -15 }, { Param::stockDrive, 1 }, { Param::driveAmount, 30 } }, {},
          44100.0, 1 },
        { "long-host-blocks", { { Param::ratio, 1 }, { Param::threshold, -15 }, { Param::oversampling, 1 } }, {}, 44100.0, 2, 256, 1000 },
    };
    return all;
}
// clang-format on

/** A fixed integer generator, so that every platform makes the same noise: uniform in −1..1. */
struct FixedNoise
{
    std::uint64_t state = 0x2545f4914f6cdd1dULL;
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (double) (state >> 11) * 0x1.0p-53 * 2.0 - 1.0;
    }
};

constexpr double twoPi = 6.283185307179586476925;

/** A bar of a band in 0.12 s: bass, a chord, two kicks and hats, each side its own mix. */
juce::AudioBuffer<double> music (double rate, int channels)
{
    const int n = (int) std::lround (0.12 * rate);
    juce::AudioBuffer<double> b (channels, n);
    FixedNoise noise;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double bass = 0.3 * std::sin (twoPi * 55.0 * t) * std::exp (-4.0 * t);
        double chord = 0.0;
        for (const double hz : { 220.0, 277.18, 329.63, 440.0 })
            chord += 0.05 * std::sin (twoPi * hz * t + hz) * (1.0 + 0.3 * std::sin (twoPi * 6.0 * t));
        double kick = 0.0;
        for (const double at : { 0.005, 0.065 })
            if (t >= at)
            {
                const double k = t - at;
                kick += 0.5 * std::sin (twoPi * (50.0 * k + 0.4 * (1.0 - std::exp (-k / 0.01))))
                        * std::exp (-k / 0.03); // 90 Hz falling to 50
            }
        const double hatGate = std::fmod (t, 0.03) < 0.004 ? 1.0 : 0.0;
        const double hat = 0.08 * hatGate * noise.next();
        b.setSample (0, i, bass + chord + kick + hat);
        if (channels > 1)
            b.setSample (1, i, 0.8 * bass + 1.2 * chord + 0.9 * kick - hat);
    }
    return b;
}

/** A 1 kHz burst at −6 dBFS (the right side 3 dB lower) from 5 to 35 ms, with 1 ms raised-cosine edges. */
juce::AudioBuffer<double> toneBurst (double rate, int channels)
{
    const int n = (int) std::lround (0.06 * rate);
    juce::AudioBuffer<double> b (channels, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate, from = 0.005, to = 0.035, edge = 0.001;
        double gate = 0.0;
        if (t >= from && t <= to)
            gate = t < from + edge ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (t - from) / edge)
                                   : (t > to - edge ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (to - t) / edge) : 1.0);
        const double x = 0.5 * gate * std::sin (twoPi * 1000.0 * t);
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, ch == 0 ? x : 0.7071 * x);
    }
    return b;
}

/** One full-scale-half impulse on the left at 2 ms, a quarter on the right at 3 ms. */
juce::AudioBuffer<double> impulses (double rate, int channels)
{
    juce::AudioBuffer<double> b (channels, (int) std::lround (0.03 * rate));
    b.clear();
    b.setSample (0, (int) std::lround (0.002 * rate), 0.5);
    if (channels > 1)
        b.setSample (1, (int) std::lround (0.003 * rate), 0.25);
    return b;
}

/** The external key: kicks of its own, every 40 ms. */
juce::AudioBuffer<double> keyFor (double rate, int samples)
{
    juce::AudioBuffer<double> b (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const double k = std::fmod (i / rate, 0.04);
        const double x = 0.7 * std::sin (twoPi * 70.0 * k) * std::exp (-k / 0.01);
        b.setSample (0, i, x);
        b.setSample (1, i, 0.5 * x);
    }
    return b;
}

constexpr std::uint64_t hissSeed = 0x5eed0f7318a5c0deULL;

std::vector<juce::AudioBuffer<double>> signalsFor (const Case& c)
{
    return { music (c.rate, c.channels), toneBurst (c.rate, c.channels), impulses (c.rate, c.channels) };
}

/** The stored render's text header: everything the render depends on. */
juce::String headerFor (const Case& c)
{
    juce::String h;
    h << "T318 reference render 1\ncase " << c.name << "\nrate " << c.rate << "\nchannels " << c.channels << "\nprepared block "
      << c.preparedBlock << "\nhost block " << c.hostBlock << "\n";
    for (const auto& s : c.settings)
        h << "set " << idOf (s.param) << " " << s.value << "\n";
    for (const auto& ch : c.changes)
        h << "at " << ch.atSample << " set " << idOf (ch.setting.param) << " " << ch.setting.value << "\n";
    if (c.externalKey)
        h << "key kicks\n";
    if (c.seededHiss)
        h << "hiss seed " << juce::String::toHexString ((juce::int64) hissSeed) << "\n";
    for (const auto& s : signalsFor (c))
        h << "signal " << s.getNumSamples() << " samples\n";
    h << "data float32 little-endian, signal by signal and channel by channel, in byte planes, zlib\n\n";
    return h;
}

/** Every signal of the case through a freshly prepared engine, one after the other, channel by channel. */
std::vector<double> render (const Case& c)
{
    std::vector<double> out;
    for (auto signal : signalsFor (c))
    {
        auto e = std::make_unique<t318::SubProcessor>();
        e->prepare (c.rate, c.preparedBlock, c.channels);
        for (int i = 0; i < t318::numParams; ++i)
            e->setParameter (static_cast<Param> (i), t318::defaultValueOf (static_cast<Param> (i)));
        for (const auto& s : c.settings)
            e->setParameter (s.param, s.value);
        if (c.seededHiss)
            e->getCore().seedHiss (hissSeed);

        const auto key = keyFor (c.rate, signal.getNumSamples());
        const auto apply = [&] (int position) {
            for (const auto& ch : c.changes)
                if (ch.atSample == position)
                    e->setParameter (ch.setting.param, ch.setting.value);
        };
        apply (0);
        support::run (*e, signal, c.hostBlock, c.externalKey ? &key : nullptr, 0, -1, apply);
        for (int ch = 0; ch < c.channels; ++ch)
            out.insert (out.end(), signal.getReadPointer (ch), signal.getReadPointer (ch) + signal.getNumSamples());
    }
    return out;
}

juce::File fileFor (const Case& c) { return juce::File (T318_REFERENCE_RENDER_DIR).getChildFile (juce::String (c.name) + ".render"); }

/** float32 in byte planes (all first bytes, then all second bytes, …), which zlib packs far better. */
juce::MemoryBlock encode (const std::vector<double>& samples)
{
    const size_t n = samples.size();
    std::vector<std::uint8_t> planes (4 * n);
    for (size_t i = 0; i < n; ++i)
    {
        const float f = (float) samples[i];
        std::uint32_t bits = 0;
        std::memcpy (&bits, &f, 4);
        for (size_t b = 0; b < 4; ++b)
            planes[b * n + i] = (std::uint8_t) (bits >> (8 * b));
    }
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zip (packed, 9);
        zip.write (planes.data(), planes.size());
    }
    return packed.getMemoryBlock();
}

std::vector<float> decode (const void* data, size_t size)
{
    juce::MemoryInputStream packed (data, size, false);
    juce::GZIPDecompressorInputStream zip (packed);
    juce::MemoryBlock planes;
    zip.readIntoMemoryBlock (planes);
    const size_t n = planes.getSize() / 4;
    const auto* bytes = static_cast<const std::uint8_t*> (planes.getData());
    std::vector<float> samples (n);
    for (size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits = 0;
        for (size_t b = 0; b < 4; ++b)
            bits |= (std::uint32_t) bytes[b * n + i] << (8 * b);
        std::memcpy (&samples[i], &bits, 4);
    }
    return samples;
}

bool writing() { return std::getenv ("T318_WRITE_REFERENCE_RENDERS") != nullptr; }
} // namespace

TEST (ReferenceRender, EverySettingRendersAsStored)
{
    if (writing())
    {
        for (const auto& c : cases())
        {
            const support::ScopedKernelWidth width (2); // the kernels every x86-64 runs; aarch64 runs the same pairs
            const auto header = headerFor (c);
            const auto data = encode (render (c));
            const auto file = fileFor (c);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk()) << file.getFullPathName();
            out.write (header.toRawUTF8(), header.getNumBytesAsUTF8());
            out.write (data.getData(), data.getSize());
            out.flush();
            ASSERT_TRUE (out.getStatus().wasOk()) << file.getFullPathName();
            std::cout << "wrote " << file.getFullPathName() << " (" << file.getSize() << " bytes)\n";
        }
        return;
    }

    double widestDifference = 0.0; // between the kernel widths' renders, relative to the signal's peak
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock stored;
        ASSERT_TRUE (fileFor (c).loadFileAsData (stored)) << "no stored render: make reference-renders";
        const auto header = headerFor (c);
        ASSERT_GE (stored.getSize(), header.getNumBytesAsUTF8());
        ASSERT_EQ (juce::String::fromUTF8 (static_cast<const char*> (stored.getData()), (int) header.getNumBytesAsUTF8()), header)
            << "the stored render was made with other settings or signals: make reference-renders";
        const auto reference = decode (static_cast<const char*> (stored.getData()) + header.getNumBytesAsUTF8(),
                                       stored.getSize() - header.getNumBytesAsUTF8());

        // Each sample's share of the tolerance's floor: 2e-9 of the peak of its signal's render.
        std::vector<double> floorOf (reference.size());
        size_t from = 0;
        for (const auto& signal : signalsFor (c))
        {
            const size_t length = (size_t) (signal.getNumSamples() * c.channels);
            ASSERT_LE (from + length, reference.size());
            double peak = 0.0;
            for (size_t i = from; i < from + length; ++i)
                peak = std::max (peak, (double) std::abs (reference[i]));
            std::fill (floorOf.begin() + (long) from, floorOf.begin() + (long) (from + length), 2.0e-9 * peak);
            from += length;
        }
        ASSERT_EQ (from, reference.size());

        std::vector<double> narrowest;
        for (const auto lanes : support::kernelWidths)
        {
            SCOPED_TRACE (testing::Message() << lanes << " lanes");
            const support::ScopedKernelWidth width (lanes);
            const auto output = render (c);
            ASSERT_EQ (output.size(), reference.size());
            if (narrowest.empty())
                narrowest = output;

            size_t worst = 0;
            double worstExcess = -1.0;
            for (size_t i = 0; i < output.size(); ++i)
            {
                const double ref = reference[i], tolerance = 0x1.0p-23 * std::abs (ref) + floorOf[i];
                const double excess = std::abs (output[i] - ref) / tolerance;
                if (excess > worstExcess)
                {
                    worstExcess = excess;
                    worst = i;
                }
                widestDifference = std::max (widestDifference, std::abs (output[i] - narrowest[i]) / (floorOf[i] / 2.0e-9));
            }
            EXPECT_LE (worstExcess, 1.0) << "sample " << worst << " of the render: " << output[worst] << " instead of " << reference[worst];
        }
    }
    std::cout << "largest difference between the kernel widths' renders: " << widestDifference << " of the signal's peak\n";
}
