#include "engine/core/HissGenerator.h"

#include <cmath>
#include <random>

namespace t318
{
HissGenerator::HissGenerator() noexcept
{
    // Both channels start from the default seed; prepare gives each its own sequence.
    shelf = dsp::BiquadCoefficients::lowShelf (shelfHz, shelfA, 1.0, 44100.0);
    setRate (44100.0);
}

void HissGenerator::prepare (double baseRate, double coreRate) noexcept
{
    shelf = dsp::BiquadCoefficients::lowShelf (shelfHz, shelfA, 1.0, baseRate);
    setRate (coreRate);
    reset();

    std::uint64_t value = 0;
    try
    {
        std::random_device device;
        const std::uint64_t first = device(), second = device();
        value = (first << 32) + second;
    }
    catch (...)
    {
    }
    seed (value != 0 ? value : defaultSeed);
}

void HissGenerator::setRate (double coreRate) noexcept
{
    // The even terms of the cell and output-stage polynomials make DC that follows the programme's envelope;
    // a second-order high-pass well below the audio band removes it (20 Hz moves by 0.017 dB).
    dcBlocker = dsp::BiquadCoefficients::highPass (dcBlockHz, dsp::BiquadCoefficients::butterworthQ, coreRate);
}

void HissGenerator::seed (std::uint64_t value) noexcept
{
    generators[0] = value;
    // xorshift stays at zero forever from a zero state
    const auto right = value ^ rightSeedMask;
    generators[1] = right != 0 ? right : defaultSeed;
}

void HissGenerator::reset() noexcept
{
    for (auto* states : { &shelfStates, &dcStates })
        for (auto& s : *states)
            s.reset();
}

bool HissGenerator::isFinite() const noexcept
{
    double sum = 0.0;
    for (const auto* states : { &shelfStates, &dcStates })
        for (const auto& s : *states)
            sum += s.s1 + s.s2;
    return std::isfinite (sum);
}
} // namespace t318
