#include "signal/Spectrum.h"

#include <kissfft/kissfft.hh>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

using TComplex = std::complex<double>;
constexpr double Pi = std::numbers::pi;

// A line weaker than this many times full scale is the rounding noise of a line that is zero: the
// table's transform is exact to about 1e-16 of its largest value times log2 L.
constexpr double NoiseOfFullScale = 1e-11;

// --- Angles as exact fractions -------------------------------------------------------------------

// sin(pi num / den) for den a power of two. num is reduced modulo 2 den in integers and the angle
// folded into [0, pi/2] before the sine is taken, so that a line next to a zero of the sine (a
// frequency next to a multiple of the clock) keeps its relative accuracy however large num is.
double SinPi(std::uint64_t num, std::uint64_t den) {
    std::uint64_t r = num & (2 * den - 1);
    double sign = 1;
    if (r >= den) {
        r -= den;
        sign = -1;
    }
    if (2 * r > den)
        r = den - r;
    return sign * std::sin(Pi * static_cast<double>(r) / static_cast<double>(den));
}

// cos(pi num / den) = sin(pi (num + den/2) / den); den >= 2.
double CosPi(std::uint64_t num, std::uint64_t den) {
    return SinPi(num + den / 2, den);
}

// e^{-i pi num / den}, from the angle reduced exactly into (-pi, pi]: a phase needs no more than
// the absolute accuracy that gives.
TComplex TurnBack(std::uint64_t num, std::uint64_t den) {
    const std::uint64_t r = num & (2 * den - 1);
    const double turn = r > den ? -static_cast<double>(2 * den - r) : static_cast<double>(r);
    return std::polar(1.0, -Pi * turn / static_cast<double>(den));
}

double Db(double ratio) {
    if (!(ratio > 0))
        return TExactSpectrum::FloorDb;
    return std::max(TExactSpectrum::FloorDb, 20 * std::log10(ratio));
}

// sin(pi x) / (pi x) at x = num / den, with the sine taken exactly reduced.
double Sinc(std::uint64_t num, std::uint64_t den) {
    if (num == 0)
        return 1;
    return SinPi(num, den) / (Pi * static_cast<double>(num) / static_cast<double>(den));
}

// The second-order Butterworth low-pass at f / fc: 1 / (1 - r^2 + i sqrt2 r).
TComplex Butterworth(double ratio) {
    return 1.0 / TComplex(1 - ratio * ratio, std::numbers::sqrt2 * ratio);
}

// --- Truncated Taylor series, for the Euler-Maclaurin sums of the harmonic distortion ------------

// f(t0 + tau) = sum_n c[n] tau^n up to tau^Order.
template <int Order> struct TJet {
    std::array<double, Order + 1> c{};

    static TJet Constant(double value) {
        TJet j;
        j.c[0] = value;
        return j;
    }
};

template <int Order> TJet<Order> operator+(TJet<Order> a, const TJet<Order>& b) {
    for (int n = 0; n <= Order; ++n)
        a.c[n] += b.c[n];
    return a;
}

template <int Order> TJet<Order> operator*(const TJet<Order>& a, const TJet<Order>& b) {
    TJet<Order> r;
    for (int n = 0; n <= Order; ++n) {
        double sum = 0;
        for (int i = 0; i <= n; ++i)
            sum += a.c[i] * b.c[n - i];
        r.c[n] = sum;
    }
    return r;
}

template <int Order> TJet<Order> operator*(TJet<Order> a, double s) {
    for (double& x : a.c)
        x *= s;
    return a;
}

template <int Order> TJet<Order> Reciprocal(const TJet<Order>& b) {
    TJet<Order> r;
    r.c[0] = 1 / b.c[0];
    for (int n = 1; n <= Order; ++n) {
        double sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += b.c[i] * r.c[n - i];
        r.c[n] = -sum * r.c[0];
    }
    return r;
}

// The series of x = q0 + t0 + tau: q0 a whole number (exact), t0 a fraction.
template <int Order> TJet<Order> Position(std::uint64_t q0, double t0) {
    TJet<Order> j;
    j.c[0] = static_cast<double>(q0) + t0;
    if constexpr (Order > 0)
        j.c[1] = 1;
    return j;
}

// sin(pi a x / den) or, with shift = den / 2, cos, as a series at x = q0 + t0; den a power of two.
// The whole part's angle is reduced in integers, the fraction's added by the angle-sum formulas.
template <int Order>
TJet<Order> SinSeries(std::uint64_t q0, double t0, std::uint64_t a, std::uint64_t den,
                      std::uint64_t shift = 0) {
    const double rate = Pi * static_cast<double>(a) / static_cast<double>(den);
    const std::uint64_t whole = q0 * a + shift;
    const double s0 = SinPi(whole, den);
    double s = s0, c = 0;
    if (t0 != 0 || Order > 0) {
        const double c0 = CosPi(whole, den);
        c = c0;
        if (t0 != 0) {
            const double d = rate * t0;
            s = s0 * std::cos(d) + c0 * std::sin(d);
            c = c0 * std::cos(d) - s0 * std::sin(d);
        }
    }
    TJet<Order> j;
    double scale = 1;
    for (int n = 0; n <= Order; ++n) {
        const double cycle[4] = {s, c, -s, -c};
        j.c[n] = cycle[n % 4] * scale;
        scale *= rate / (n + 1);
    }
    return j;
}

// --- The design's arithmetic --------------------------------------------------------------------

struct TShape {
    std::uint64_t L = 0; // table length 2^P
    int P = 0;
    std::uint64_t Mp = 1; // the tuning word's odd part M'
    std::uint64_t K = 2;  // period 2^N', N' = N - s
    int B = 0;            // N' - P; below 0 the table is read with a stride
    double clockHz = 0;
    std::optional<double> cutoffHz;
    double fullScale = 1; // 2^D - 1

    std::uint64_t Half() const { return K / 2; }
    bool Stride() const { return B < 0; }
};

TShape ShapeOf(const TDesign& design) {
    TShape s;
    s.L = design.TableLength();
    s.P = design.TableBits();
    const int zeros = std::countr_zero(design.TuningWord());
    s.Mp = design.TuningWord() >> zeros;
    const int Np = design.AccumulatorBits() - zeros;
    s.K = std::uint64_t{1} << Np;
    s.B = Np - s.P;
    s.clockHz = design.ClockHz();
    s.cutoffHz = design.FilterCutoffHz();
    s.fullScale = design.FullScale();
    return s;
}

// The two-sided DFT coefficients of the codes are those of the held table, permuted; this computes
// the held table's coefficient c_k = F[k] / K for 0 <= k <= K/2, and magnitudes cheaply.
class THeldTable {
public:
    THeldTable(const TShape& shape, const TTableTransform& table) : fShape(shape), fTable(table) {
        const auto& bins = table.Bins();
        const double L = static_cast<double>(shape.L);
        if (shape.Stride()) {
            // The entries read, T[phi L / K]: c_k = 1/L sum_a T^[k + a K].
            fStrided.resize(shape.Half() + 1);
            for (std::uint64_t k = 0; k <= shape.Half(); ++k) {
                TComplex sum = 0;
                for (std::uint64_t i = k; i < shape.L; i += shape.K)
                    sum += bins[i];
                fStrided[k] = sum / L;
            }
        } else {
            // |c_k| = A_h / (K sin(pi k / K)), A_h = |T^[h] sin(pi h / L)|, h = k mod L, and
            // sin(pi k / L) = (-1)^m sin(pi h / L) for k = h + m L.
            fWeights.resize(shape.L);
            fUnits.resize(shape.L);
            for (std::uint64_t h = 0; h < shape.L; ++h) {
                const double size = std::sqrt(std::norm(bins[h]));
                fWeights[h] = size * SinPi(h, shape.L);
                fUnits[h] = size > 0 ? bins[h] / size : TComplex(1);
            }
        }
    }

    // c_k for 0 <= k <= K/2, whose magnitude |c_k| is known.
    TComplex Coefficient(std::uint64_t k, double magnitude) const {
        if (fShape.Stride())
            return fStrided[k];
        if (k == 0)
            return fTable.Bins()[0] / static_cast<double>(fShape.L);
        return Direction(k) * magnitude;
    }

    // c_k / |c_k| for a truncating design, 0 < k <= K/2.
    TComplex Direction(std::uint64_t k) const {
        // sum_{r < 2^B} e^{-2 pi i k r / K} = e^{-i pi k (2^B - 1) / K} sin(pi k / L) / sin(pi k /
        // K), and sin(pi k / L) = (-1)^m sin(pi h / L) >= 0 for k = h + m L. The product wraps
        // modulo 2^64, which 2K divides.
        const std::uint64_t turn = k * ((std::uint64_t{1} << fShape.B) - 1);
        const double sign = (k >> fShape.P) & 1 ? -1 : 1;
        return fUnits[k & (fShape.L - 1)] * sign * TurnBack(turn, fShape.K);
    }

    // Direction(k + L) / Direction(k) = e^{i pi L / K}: the sign flips twice and the turn adds
    // L (2^B - 1) = K - L.
    TComplex AliasStep() const { return std::conj(TurnBack(fShape.L, fShape.K)); }

    // |c_k| for any k >= 0 (the held table's spectrum repeats every K).
    double Magnitude(std::uint64_t k) const {
        if (fShape.Stride()) {
            const std::uint64_t r = k & (fShape.K - 1);
            return std::abs(fStrided[std::min(r, fShape.K - r)]);
        }
        if ((k & (fShape.K - 1)) == 0)
            return std::abs(fTable.Bins()[0]) / static_cast<double>(fShape.L);
        return fWeights[k & (fShape.L - 1)] /
               (static_cast<double>(fShape.K) * std::abs(SinPi(k, fShape.K)));
    }

    // A_h (truncating designs only).
    const std::vector<double>& Weights() const { return fWeights; }

private:
    const TShape& fShape;
    const TTableTransform& fTable;
    std::vector<TComplex> fStrided;
    std::vector<double> fWeights;
    std::vector<TComplex> fUnits; // T^[h] / |T^[h]|
};

TLineOrigin OriginOf(const TShape& shape, std::uint64_t k) {
    if (shape.Stride())
        return {k, 0};
    const std::uint64_t h = k & (shape.L - 1);
    const auto m = static_cast<std::int64_t>(k >> shape.P);
    // k and -k are the same line; name it by the harmonic in 0 .. L/2.
    if (2 * h <= shape.L)
        return {h, m};
    return {shape.L - h, -(m + 1)};
}

TLineFrequency FrequencyOf(const TShape& shape, std::uint64_t bin) {
    return {bin, shape.K, shape.clockHz * static_cast<double>(bin) / static_cast<double>(shape.K)};
}

// One-sided magnitude of the line of held bin k, 0 <= k <= K/2.
double LineMagnitude(const TShape& shape, const THeldTable& held, std::uint64_t k) {
    const double m = held.Magnitude(k);
    return k == 0 || k == shape.Half() ? m : 2 * m;
}

// The line of held bin k, 0 <= k <= K/2, whose one-sided magnitude is `magnitude`; its
// coefficient's direction, where known already.
TSpectrumLine LineAt(const TShape& shape, const THeldTable& held, std::uint64_t k, double magnitude,
                     double reference, const TComplex* direction = nullptr) {
    const std::uint64_t j = (k * shape.Mp) & (shape.K - 1);
    const bool real = j == 0 || j == shape.Half();
    const double size = real ? magnitude : magnitude / 2;
    const TComplex c = direction ? *direction * size : held.Coefficient(k, size);
    TSpectrumLine line;
    line.origin = OriginOf(shape, k);
    if (real) {
        // DC and f_clk / 2 are real: their own conjugates.
        line.frequency = FrequencyOf(shape, j);
        line.amplitude = c.real();
        line.power = c.real() * c.real();
    } else {
        const bool folded = j > shape.Half();
        line.frequency = FrequencyOf(shape, folded ? shape.K - j : j);
        line.amplitude = 2.0 * (folded ? std::conj(c) : c);
        line.power = magnitude * magnitude / 2;
    }
    line.levelDb = Db(magnitude / reference);
    return line;
}

// --- The strongest lines -------------------------------------------------------------------------

struct TCandidate {
    double magnitude;
    std::uint64_t k;
};

// A max-heap of candidates by magnitude alone, four children to a node: half the levels of a binary
// heap, and the strongest of four children found without a branch that mispredicts.
class TCandidateHeap {
public:
    explicit TCandidateHeap(std::vector<TCandidate> items) : fItems(std::move(items)) {
        for (std::size_t i = fItems.size() / 4 + 1; i-- > 0;)
            SiftDown(i, fItems[i]);
    }

    bool Empty() const { return fItems.empty(); }
    const TCandidate& Top() const { return fItems.front(); }

    void ReplaceTop(TCandidate next) { SiftDown(0, next); }
    void Pop() {
        const TCandidate last = fItems.back();
        fItems.pop_back();
        if (!fItems.empty())
            SiftDown(0, last);
    }

private:
    void SiftDown(std::size_t i, TCandidate item) {
        const std::size_t size = fItems.size();
        for (;;) {
            const std::size_t first = 4 * i + 1;
            if (first >= size)
                break;
            std::size_t best = first;
            double strongest = fItems[first].magnitude;
            const std::size_t end = std::min(first + 4, size);
            for (std::size_t c = first + 1; c < end; ++c) {
                const double m = fItems[c].magnitude;
                best = m > strongest ? c : best;
                strongest = std::max(m, strongest);
            }
            if (!(strongest > item.magnitude))
                break;
            fItems[i] = fItems[best];
            i = best;
        }
        fItems[i] = item;
    }

    std::vector<TCandidate> fItems;
};

// Lists the strongest lines into result.lines and finds the spur. With truncation, every table
// harmonic h contributes the held bins h, h + L, h + 2L, ... up to K/2, whose magnitudes fall, so a
// heap holding the next bin of each harmonic hands the lines out strongest first; without
// truncation there are at most L/2 + 1 lines, all in the heap from the start.
// Lines of equal magnitude leave the heap one after another (each one's predecessor in its own
// sequence is stronger, so all of them are in the heap when the first leaves); they are put in
// order of frequency afterwards, and a run at the end is completed before it is cut.
void ListLines(const TShape& shape, const THeldTable& held, std::size_t maxLines, double noise,
               TExactSpectrum& result) {
    const std::uint64_t first = shape.Stride() ? shape.Half() : std::min(shape.L - 1, shape.Half());
    std::vector<TCandidate> items;
    items.reserve(first + 1);
    for (std::uint64_t k = 0; k <= first; ++k) {
        const double magnitude = LineMagnitude(shape, held, k);
        if (magnitude >= noise)
            items.push_back({magnitude, k});
    }
    TCandidateHeap heap(std::move(items));

    std::vector<TSpectrumLine>& lines = result.lines;
    const std::size_t listed = std::min<std::uint64_t>(maxLines, shape.Half() + 1);
    lines.reserve(listed + 1);
    std::vector<double> magnitudes; // the heap's, to find equal ones exactly
    magnitudes.reserve(listed + 1);
    bool spurSeen = false;
    // Each harmonic's coefficient direction, carried from one of its lines to the next by one
    // rotation: its lines leave the heap in order.
    std::vector<TComplex> directions(shape.Stride() ? 0 : shape.L);
    const TComplex step = shape.Stride() ? TComplex(1) : held.AliasStep();
    while (!heap.Empty()) {
        const TCandidate top = heap.Top();
        const TComplex* direction = nullptr;
        if (!shape.Stride() && top.k != 0) {
            TComplex& d = directions[top.k & (shape.L - 1)];
            d = top.k < shape.L ? held.Direction(top.k) : d * step;
            direction = &d;
        }
        const bool full = lines.size() >= maxLines;
        const bool tie = !magnitudes.empty() && top.magnitude == magnitudes.back();
        if (full && spurSeen && !tie)
            break;
        if (!full || tie) {
            lines.push_back(
                LineAt(shape, held, top.k, top.magnitude, result.referenceAmplitude, direction));
            magnitudes.push_back(top.magnitude);
        } else if (top.k >= 2) {
            // Past the list: only the spur is wanted.
            result.spur =
                LineAt(shape, held, top.k, top.magnitude, result.referenceAmplitude, direction);
        }
        spurSeen = spurSeen || top.k >= 2;
        // DC's harmonic has no other line: sin(pi k / L) is zero at every other multiple of L.
        const std::uint64_t next = top.k + shape.L;
        const double magnitude = !shape.Stride() && top.k != 0 && next <= shape.Half()
                                     ? LineMagnitude(shape, held, next)
                                     : 0;
        if (magnitude >= noise)
            heap.ReplaceTop({magnitude, next});
        else
            heap.Pop();
    }

    // Runs of equal magnitude in order of frequency; then the spur, and the list cut to length.
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i + 1;
        while (j < lines.size() && magnitudes[j] == magnitudes[i])
            ++j;
        if (j - i > 1)
            std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i),
                      lines.begin() + static_cast<std::ptrdiff_t>(j),
                      [](const TSpectrumLine& a, const TSpectrumLine& b) {
                          return a.frequency.bin < b.frequency.bin;
                      });
        i = j;
    }
    for (const TSpectrumLine& line : lines) {
        const bool dcOrFundamental =
            line.origin == TLineOrigin{0, 0} || line.origin == TLineOrigin{1, 0};
        if (!dcOrFundamental) {
            result.spur = line;
            break;
        }
    }
    if (lines.size() > maxLines)
        lines.resize(maxLines);
    for (const TSpectrumLine& line : lines)
        result.listedPower += line.power;
}

// --- Harmonic distortion ---------------------------------------------------------------------

// The weight of harmonic q in one output's distortion: the power of the line at q f_out is
// 2 |c_q|^2 Weight(q) = 2 A_h^2 / K^2 csc^2(pi q / K) Weight(q). For the codes, csc^2 alone; for
// the analog output also the hold's sinc^2(q M' / K) and the filter's |H|^2, written as
// Fejer(q) (K / (pi M' q))^2 |H|^2 so that the csc^2 of a harmonic at a multiple of the clock,
// where the sinc's zero cancels it, never appears.
struct THarmonicWeight {
    const TShape* shape = nullptr;
    bool analog = false;
    // (M' f_clk / K) / f_c: the filter's argument per harmonic; 0 without a filter.
    double perCutoff = 0;
    // M' at most this: Fejer's kernel as its cosine sum; above, as a ratio of sines (q < K there).
    std::uint64_t cosineSumUpTo = 0;

    template <int Order> TJet<Order> operator()(std::uint64_t q0, double t0) const {
        const TShape& s = *shape;
        if (!analog) {
            const auto sine = SinSeries<Order>(q0, t0, 1, s.K);
            return Reciprocal(sine * sine);
        }
        const TJet<Order> x = Position<Order>(q0, t0);
        TJet<Order> fejer;
        if (s.Mp == 1) {
            fejer = TJet<Order>::Constant(1);
        } else if (s.Mp <= cosineSumUpTo) {
            // sin^2(pi M' x) / sin^2(pi x) = M' + 2 sum_{r=1}^{M'-1} (M' - r) cos(2 pi r x).
            fejer = TJet<Order>::Constant(static_cast<double>(s.Mp));
            for (std::uint64_t r = 1; r < s.Mp; ++r)
                fejer = fejer + SinSeries<Order>(q0, t0, 2 * r, s.K, s.K / 2) *
                                    (2.0 * static_cast<double>(s.Mp - r));
        } else {
            const auto num = SinSeries<Order>(q0, t0, s.Mp, s.K);
            const auto den = SinSeries<Order>(q0, t0, 1, s.K);
            const auto ratio = num * Reciprocal(den);
            fejer = ratio * ratio;
        }
        const double scale = static_cast<double>(s.K) / (Pi * static_cast<double>(s.Mp));
        const auto inverse = Reciprocal(x) * scale;
        TJet<Order> w = fejer * inverse * inverse;
        if (perCutoff > 0) {
            const auto r = x * perCutoff;
            const auto r2 = r * r;
            w = w * Reciprocal(r2 * r2 + TJet<Order>::Constant(1));
        }
        return w;
    }

    double At(std::uint64_t q) const { return (*this).operator()<0>(q, 0).c[0]; }
    double At(double q) const {
        const double whole = std::floor(q);
        return (*this).operator()<0>(static_cast<std::uint64_t>(whole), q - whole).c[0];
    }
};

// Gauss-Kronrod 7/15 on [a, b], halved until the two agree to `tolerance` (absolute). Their
// difference overstates the Kronrod sum's error by orders of magnitude on a smooth integrand.
template <typename TFunction>
double Integrate(const TFunction& f, double a, double b, double tolerance, int depth = 0) {
    static constexpr std::array<double, 8> x{
        0.991455371120812639, 0.949107912342758525, 0.864864423359769073, 0.741531185599394440,
        0.586087235467691130, 0.405845151377397167, 0.207784955007898468, 0.0};
    static constexpr std::array<double, 8> wk{
        0.022935322010529225, 0.063092092629978553, 0.104790010322250184, 0.140653259715525919,
        0.169004726639267903, 0.190350578064785410, 0.204432940075298892, 0.209482141084727828};
    static constexpr std::array<double, 4> wg{0.129484966168869693, 0.279705391489276668,
                                              0.381830050505118945, 0.417959183673469388};
    const double mid = (a + b) / 2, half = (b - a) / 2;
    double kronrod = wk[7] * f(mid);
    double gauss = wg[3] * f(mid);
    for (int i = 0; i < 7; ++i) {
        const double sum = f(mid - half * x[i]) + f(mid + half * x[i]);
        kronrod += wk[i] * sum;
        if (i % 2 == 1)
            gauss += wg[i / 2] * sum;
    }
    kronrod *= half;
    gauss *= half;
    if (std::abs(kronrod - gauss) <= tolerance || depth >= 16 || b - a < 4)
        return kronrod;
    return Integrate(f, a, mid, tolerance / 2, depth + 1) +
           Integrate(f, mid, b, tolerance / 2, depth + 1);
}

// A weight's Taylor series about the middle of a window of L whole numbers, from which its value,
// its odd derivatives and its integral anywhere in the window follow by Horner's rule: one series
// of high order instead of one for every point. The nearest singularity lies at least 6 L away, so
// the series converges like 12^-n.
constexpr int WindowOrder = 15;
constexpr int EulerMaclaurinTerms = 6;

class TWindowSeries {
public:
    TWindowSeries(const THarmonicWeight& weight, std::uint64_t first, std::uint64_t length)
        : fCentre(first + length / 2) {
        const auto series = weight.operator()<WindowOrder>(fCentre, 0);
        // The series of W^(k) / k! is sum_n C(n + k, k) c_{n+k} d^n.
        for (int k = 0; k <= WindowOrder; ++k) {
            double binomial = 1; // C(n + k, k)
            for (int n = 0; n + k <= WindowOrder; ++n) {
                fDerivatives[k][n] = binomial * series.c[n + k];
                binomial = binomial * (n + k + 1) / (n + 1);
            }
        }
        for (int n = 0; n <= WindowOrder; ++n)
            fIntegral[n] = series.c[n] / (n + 1);
    }

    // The k-th Taylor coefficient, W^(k)(q) / k!.
    double Coefficient(int k, std::uint64_t q) const {
        const double d = Offset(q);
        double sum = 0;
        for (int n = WindowOrder - k; n >= 0; --n)
            sum = sum * d + fDerivatives[k][n];
        return sum;
    }
    // The integral of W from the window's centre to q.
    double Integral(std::uint64_t q) const {
        const double d = Offset(q);
        double sum = 0;
        for (int n = WindowOrder; n >= 0; --n)
            sum = sum * d + fIntegral[n];
        return sum * d;
    }

private:
    double Offset(std::uint64_t q) const {
        return q >= fCentre ? static_cast<double>(q - fCentre) : -static_cast<double>(fCentre - q);
    }

    std::uint64_t fCentre;
    std::array<std::array<double, WindowOrder + 1>, WindowOrder + 1> fDerivatives{};
    std::array<double, WindowOrder + 1> fIntegral{};
};

// sum over q = 2 .. last of A_{q mod L}^2 weight(q), for a truncating design. Harmonics below a
// start qa0 are added one by one; from qa0 on, each table harmonic's terms q = h + m L are a
// smooth function of m, summed by Euler-Maclaurin: an integral, the ends' halves and the odd
// derivatives at the ends, to the sixth Bernoulli term. That needs the weight smooth on the scale
// of L: every singularity at least J L from the harmonics summed, and a hold whose Fejer factor
// turns more than once in 16 L summed term by term. The first omitted term is then below 1e-11 of
// the sum from qa0 on.
double HarmonicSum(const TShape& shape, const std::vector<double>& A, const THarmonicWeight& weight,
                   std::uint64_t last) {
    constexpr std::uint64_t J = 6;
    // B_2p / (2p) for p = 1..6.
    constexpr std::array<double, EulerMaclaurinTerms> Bernoulli{
        1.0 / 12, -1.0 / 120, 1.0 / 252, -1.0 / 240, 1.0 / 132, -691.0 / 32760};
    const std::uint64_t L = shape.L;

    // The filter's poles lie at |q| = 1 / perCutoff, 45 degrees off the real axis: at least that
    // over sqrt 2 from any harmonic. Nearer than J L, the sums start J L beyond them.
    std::uint64_t poles = 0; // in whole tables, rounded up
    if (weight.perCutoff > 0) {
        const double offAxis = 1 / (weight.perCutoff * std::numbers::sqrt2);
        if (offAxis < static_cast<double>(J * L))
            poles = static_cast<std::uint64_t>(std::ceil(offAxis / static_cast<double>(L)));
    }
    const std::uint64_t qa0 = (J + poles) * L;
    const bool slowHold = !weight.analog || shape.Mp == 1 || 16 * (shape.Mp - 1) * L <= shape.K;

    const auto term = [&](std::uint64_t q) {
        const double a = A[q & (L - 1)];
        return a == 0 ? 0.0 : a * a * weight.At(q);
    };
    double sum = 0;
    if (!slowHold || last < qa0 + 2 * L) {
        for (std::uint64_t q = 2; q <= last; ++q)
            sum += term(q);
        return sum;
    }
    for (std::uint64_t q = 2; q < qa0; ++q)
        sum += term(q);

    // Each harmonic h sums m from qa(h) = qa0 + h to qb(h) = h + mEnd L, the last q <= `last`;
    // the qa are the L whole numbers from qa0 on, the qb the L up to `last`.
    const std::uint64_t qb0 = last - L + 1;
    const TWindowSeries atA(weight, qa0, L), atB(weight, qb0, L);
    // From the window at qa0 to the one at qb0, in stretches that double, so that the 1/q^2 fall
    // is followed; each to a part in 1e13 of its own size as a first estimate gives it.
    const double from = static_cast<double>(qa0 + L - 1), to = static_cast<double>(qb0);
    const auto w = [&](double q) { return weight.At(q); };
    double middle = 0;
    for (double a = from; a < to;) {
        const double b = std::min(to, 2 * a);
        const double size = std::abs(Integrate(w, a, b, HUGE_VAL));
        middle += Integrate(w, a, b, 1e-13 * size + 1e-300);
        a = b;
    }
    // From qa0 + L - 1 to qb0 through the windows' centres.
    const double across = atA.Integral(qa0 + L - 1) + middle - atB.Integral(qb0);

    for (std::uint64_t h = 0; h < L; ++h) {
        const double a = A[h];
        if (a == 0)
            continue;
        const std::uint64_t qa = qa0 + h;
        const std::uint64_t qb = qb0 + ((h + L - (qb0 & (L - 1))) & (L - 1));
        double s = (across - atA.Integral(qa) + atB.Integral(qb)) / static_cast<double>(L);
        s += (atA.Coefficient(0, qa) + atB.Coefficient(0, qb)) / 2;
        double lPower = static_cast<double>(L);
        for (int p = 1; p <= EulerMaclaurinTerms; ++p) {
            s += Bernoulli[p - 1] * lPower *
                 (atB.Coefficient(2 * p - 1, qb) - atA.Coefficient(2 * p - 1, qa));
            lPower *= static_cast<double>(L) * static_cast<double>(L);
        }
        sum += a * a * s;
    }
    return sum;
}

// The distortion power of the harmonics 2 .. last: 2 |c_q|^2 times the weight, summed.
double DistortionOfHarmonics(const TShape& shape, const THeldTable& held,
                             const THarmonicWeight& weight, std::uint64_t last) {
    if (last < 2)
        return 0;
    if (shape.Stride()) {
        // At most imageMultiple L harmonics: one by one, 2 |c_q|^2 times the hold's and the
        // filter's power gains.
        double sum = 0;
        for (std::uint64_t q = 2; q <= last; ++q) {
            const double c = held.Magnitude(q);
            double gain = 1;
            if (weight.analog) {
                gain = Sinc(q * shape.Mp, shape.K);
                gain *= gain;
                if (weight.perCutoff > 0)
                    gain *= std::norm(Butterworth(static_cast<double>(q) * weight.perCutoff));
            }
            sum += 2 * c * c * gain;
        }
        return sum;
    }
    const double K = static_cast<double>(shape.K);
    return 2 * HarmonicSum(shape, held.Weights(), weight, last) / (K * K);
}

THarmonicDistortion Distortion(double fundamentalPower, double fundamentalAmplitude,
                               double harmonicsPower, std::uint64_t last, bool hasFundamental) {
    THarmonicDistortion d;
    d.fundamental = fundamentalAmplitude;
    d.highestHarmonic = std::max<std::uint64_t>(last, 1);
    if (hasFundamental) {
        const double ratio = std::sqrt(std::max(0.0, harmonicsPower) / fundamentalPower);
        d.thdPercent = 100 * ratio;
        d.thdDb = Db(ratio);
    }
    return d;
}

// --- The analog output --------------------------------------------------------------------------

// Every listed line's images up to imageMultiple clocks, in order of frequency without sorting
// them: the band between two half clocks holds one image of every line, upper images (n f_clk + f)
// in the order of f, mirrored ones (n f_clk - f) in the reverse order.
void AddAnalogLines(const TShape& shape, TExactSpectrum& result) {
    const std::uint64_t K = shape.K;
    const std::uint64_t V = result.imageMultiple;
    const auto& lines = result.lines;
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lines[a].frequency.bin < lines[b].frequency.bin;
    });
    std::vector<double> magnitudes(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        magnitudes[i] = lines[i].Magnitude();

    result.analog.reserve(lines.size() * 2 * V);
    const double reference = result.referenceAmplitude;
    const auto add = [&](std::size_t index, std::uint64_t n, bool mirrored) {
        const TSpectrumLine& line = lines[index];
        const std::uint64_t j = line.frequency.bin;
        TAnalogLine a;
        a.line = index;
        a.clockMultiple = n;
        a.mirrored = mirrored;
        const std::uint64_t bin = mirrored ? n * K - j : n * K + j;
        a.frequency = FrequencyOf(shape, bin);
        // A line at f_clk / 2 is a (-1)^n, held into a square wave: one line at each odd multiple
        // of f_clk / 2, carrying both of the code line's halves. The hold averages over one clock
        // and delays by half of one.
        const double twice = j != 0 && 2 * j == K ? 2 : 1;
        const double sinc = twice * Sinc(bin, K);
        const TComplex base = mirrored ? std::conj(line.amplitude) : line.amplitude;
        a.held = base * sinc * TurnBack(bin, K);
        const double heldMagnitude = magnitudes[index] * std::abs(sinc);
        a.heldDb = Db(heldMagnitude / reference);
        a.output = a.held;
        a.outputDb = a.heldDb;
        if (shape.cutoffHz) {
            const double r = a.frequency.hz / *shape.cutoffHz;
            const TComplex denominator(1 - r * r, std::numbers::sqrt2 * r);
            a.output *= std::conj(denominator) / std::norm(denominator);
            a.outputDb = Db(heldMagnitude / std::sqrt(1 + r * r * r * r) / reference);
        }
        result.analog.push_back(a);
    };
    for (std::uint64_t n = 0; n <= V; ++n) {
        // Mirrored images just below n f_clk: f from the highest down; not DC's, which fall on the
        // hold's zeros, nor f_clk / 2's, which are upper images.
        if (n > 0)
            for (auto i = order.rbegin(); i != order.rend(); ++i)
                if (const std::uint64_t j = lines[*i].frequency.bin; j != 0 && 2 * j != K)
                    add(*i, n, true);
        if (n == V)
            break;
        // Upper images from n f_clk on; DC only as itself.
        for (const std::size_t i : order)
            if (n == 0 || lines[i].frequency.bin != 0)
                add(i, n, false);
    }
}

} // namespace

// --- The table's transform
// ------------------------------------------------------------------------

TTableTransform::TTableTransform(std::span<const double> table)
    : fTable(table.begin(), table.end()), fBins(table.size()) {
    if (!std::has_single_bit(table.size()))
        throw std::invalid_argument("A table of " + std::to_string(table.size()) +
                                    " entries: its length must be a power of two.");
    std::vector<TComplex> in(fTable.begin(), fTable.end());
    kissfft<double>(table.size(), false).transform(in.data(), fBins.data());
}

TTableTransform::TTableTransform(const TCodeTable& table)
    : TTableTransform(std::vector<double>(table.begin(), table.end())) {}

// --- The analysis ------------------------------------------------------------------------------

TExactSpectrum AnalyseSpectrum(const TDesign& design, const TSpectrumOptions& options) {
    return AnalyseSpectrum(design, TTableTransform(design.Table()), options);
}

TExactSpectrum AnalyseSpectrum(const TDesign& design, const TTableTransform& table,
                               const TSpectrumOptions& options) {
    if (table.Length() != design.TableLength())
        throw std::invalid_argument("The table's transform has " + std::to_string(table.Length()) +
                                    " entries, the design's table " +
                                    std::to_string(design.TableLength()) + ".");
    const TShape shape = ShapeOf(design);
    const THeldTable held(shape, table);

    TExactSpectrum result;
    result.clockHz = shape.clockHz;
    result.outputHz = design.OutputFrequencyHz();
    result.periodClocks = shape.K;
    result.outputBins = shape.Mp;
    result.truncated = shape.B > 0;
    result.linePositions = shape.Half() + 1;
    result.fullScaleAmplitude = shape.fullScale / 2;
    const double noise = NoiseOfFullScale * shape.fullScale;

    // Parseval: the codes are a permutation of the held table, whose entries are the table's
    // (each 2^B times) or, with a stride, the entries read.
    const auto& values = table.Table();
    const std::uint64_t stride = shape.Stride() ? shape.L / shape.K : 1;
    double sum = 0, count = 0;
    for (std::uint64_t i = 0; i < shape.L; i += stride, ++count)
        sum += values[i];
    const double mean = sum / count;
    double ac = 0;
    for (std::uint64_t i = 0; i < shape.L; i += stride)
        ac += (values[i] - mean) * (values[i] - mean);
    ac /= count;
    result.dc = mean;
    result.totalPower = mean * mean + ac;

    // The fundamental first: every level is relative to it.
    const double fundamental = LineMagnitude(shape, held, 1);
    result.fundamental = LineAt(shape, held, 1, fundamental, 1);
    result.hasFundamental = fundamental >= noise;
    result.referenceAmplitude = result.hasFundamental ? fundamental : result.fullScaleAmplitude;
    result.fundamental.levelDb = Db(fundamental / result.referenceAmplitude);

    ListLines(shape, held, options.maxLines, noise, result);

    result.distortionPower = std::max(0.0, ac - result.fundamental.power);
    const double ceiling = -TExactSpectrum::FloorDb;
    const double spurLevel =
        result.spur ? std::abs(result.spur->amplitude) / result.referenceAmplitude : 0;
    result.sfdrDb = std::min(ceiling, -Db(spurLevel));
    if (result.hasFundamental) {
        const double sinad = result.distortionPower > 0
                                 ? std::min(ceiling, 10 * std::log10(result.fundamental.power /
                                                                     result.distortionPower))
                                 : ceiling;
        result.sinadDb = sinad;
        result.enobBits = (sinad - 1.76) / 6.02;
    }

    // The codes' harmonics up to f_clk / 2: harmonic q lies at q M' / K of the clock, which is
    // held bin q itself while q M' <= K / 2. With M' = 1 that is every line but DC and the
    // fundamental, and Parseval gives their sum.
    const std::uint64_t codesLast = shape.Half() / shape.Mp;
    THarmonicWeight weight;
    weight.shape = &shape;
    const double codesPower = shape.Mp == 1 ? result.distortionPower
                                            : DistortionOfHarmonics(shape, held, weight, codesLast);
    result.codes = Distortion(result.fundamental.power, fundamental, codesPower, codesLast,
                              result.hasFundamental);

    result.imageMultiple = std::min(options.imageMultiple, TSpectrumOptions::MaxImageMultiple);
    if (result.imageMultiple > 0) {
        AddAnalogLines(shape, result);
        // Harmonic q lies at q M' / K of the clock, up to imageMultiple clocks.
        const std::uint64_t last = result.imageMultiple * shape.K / shape.Mp;
        weight.analog = true;
        weight.cosineSumUpTo = result.imageMultiple;
        const double c1 = held.Magnitude(1);
        const double hold = Sinc(shape.Mp, shape.K);
        const double heldAmplitude = 2 * c1 * std::abs(hold);
        result.held = Distortion(heldAmplitude * heldAmplitude / 2, heldAmplitude,
                                 DistortionOfHarmonics(shape, held, weight, last), last,
                                 result.hasFundamental);
        if (shape.cutoffHz) {
            weight.perCutoff = static_cast<double>(shape.Mp) * shape.clockHz /
                               (static_cast<double>(shape.K) * *shape.cutoffHz);
            const double outputAmplitude =
                heldAmplitude * std::abs(Butterworth(result.outputHz / *shape.cutoffHz));
            result.output = Distortion(outputAmplitude * outputAmplitude / 2, outputAmplitude,
                                       DistortionOfHarmonics(shape, held, weight, last), last,
                                       result.hasFundamental);
        } else {
            result.output = result.held;
        }
    }
    return result;
}
