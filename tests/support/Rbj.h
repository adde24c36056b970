#pragma once

// The cookbook's biquads written out again for the tests, from frequency, Q or slope and gain, so that an
// expected response never comes from the engine's own filter code.

#include <cmath>
#include <complex>

namespace rbj
{
constexpr double pi = 3.14159265358979323846;

/** Raw cookbook coefficients (not normalised), a0 included. */
struct Biquad
{
    double b0, b1, b2, a0, a1, a2;

    std::complex<double> response (double hz, double rate) const
    {
        const auto z1 = std::polar (1.0, -2.0 * pi * hz / rate), z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
    }

    double magnitudeDb (double hz, double rate) const { return 20.0 * std::log10 (std::abs (response (hz, rate))); }

    /** Runs in direct form I: another structure than the engine's, with the same response. */
    struct Runner
    {
        const Biquad& c;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double operator() (double x)
        {
            const double y = (c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2) / c.a0;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
};

inline double amplitudeA (double gainDb) { return std::pow (10.0, gainDb / 40.0); }

inline Biquad peaking (double hz, double q, double gainDb, double rate)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q), A = amplitudeA (gainDb);
    return { 1.0 + alpha * A, -2.0 * std::cos (w), 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * std::cos (w), 1.0 - alpha / A };
}

/** Shelves from the shelf slope S (1 is the steepest without overshoot). */
inline double shelfAlpha (double w, double A, double slope)
{
    return std::sin (w) / 2.0 * std::sqrt ((A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0);
}

inline Biquad highShelf (double hz, double gainDb, double slope, double rate)
{
    const double w = 2.0 * pi * hz / rate, A = amplitudeA (gainDb), cw = std::cos (w);
    const double beta = 2.0 * std::sqrt (A) * shelfAlpha (w, A, slope);
    return { A * ((A + 1.0) + (A - 1.0) * cw + beta), -2.0 * A * ((A - 1.0) + (A + 1.0) * cw), A * ((A + 1.0) + (A - 1.0) * cw - beta),
             (A + 1.0) - (A - 1.0) * cw + beta,       2.0 * ((A - 1.0) - (A + 1.0) * cw),      (A + 1.0) - (A - 1.0) * cw - beta };
}

/** A low shelf from its Q: alpha = sin w / (2Q). */
inline Biquad lowShelfQ (double hz, double gainDb, double q, double rate)
{
    const double w = 2.0 * pi * hz / rate, A = amplitudeA (gainDb), cw = std::cos (w);
    const double beta = 2.0 * std::sqrt (A) * std::sin (w) / (2.0 * q);
    return { A * ((A + 1.0) - (A - 1.0) * cw + beta), 2.0 * A * ((A - 1.0) - (A + 1.0) * cw), A * ((A + 1.0) - (A - 1.0) * cw - beta),
             (A + 1.0) + (A - 1.0) * cw + beta,       -2.0 * ((A - 1.0) + (A + 1.0) * cw),    (A + 1.0) + (A - 1.0) * cw - beta };
}

inline Biquad highPass (double hz, double q, double rate)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q), cw = std::cos (w);
    return { (1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha };
}

/** Band-pass with a constant 0 dB peak. */
inline Biquad bandPass (double hz, double q, double rate)
{
    const double w = 2.0 * pi * hz / rate, alpha = std::sin (w) / (2.0 * q);
    return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha };
}

/** First-order filters by the bilinear transform with the corner prewarped: K = tan (pi f / rate). */
inline Biquad firstOrderHighPass (double hz, double rate)
{
    const double k = std::tan (pi * hz / rate);
    return { 1.0, -1.0, 0.0, k + 1.0, k - 1.0, 0.0 };
}

inline Biquad firstOrderLowPass (double hz, double rate)
{
    const double k = std::tan (pi * hz / rate);
    return { k, k, 0.0, k + 1.0, k - 1.0, 0.0 };
}

constexpr double butterworthQ = 0.70710678118654752440;
} // namespace rbj
