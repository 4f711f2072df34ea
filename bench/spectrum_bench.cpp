// The exact spectrum of a design against a brute-force FFT of its whole period. The exact rows list
// the 10,000 strongest lines of a random 16-bit table of 4096 entries with SFDR and SINAD (the
// table's transform included), at accumulators of 16 to 48 bits; the analog row adds every listed
// line's images up to four times the clock. The brute-force row (FFTW, planned once outside the
// timing) puts out the 2^20 codes of one period clock by clock, transforms them and picks the
// 10,000 strongest bins.
#include "signal/Spectrum.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

namespace {

constexpr std::size_t Lines = 10000;

TDesign RandomDesign(int accumulatorBits, int tableBits) {
    std::mt19937_64 random(48);
    TDesignFields f;
    f.table = TTableShape::Custom;
    f.customTable.resize(std::size_t{1} << tableBits);
    for (TDacCode& code : f.customTable)
        code = static_cast<TDacCode>(random() >> 48);
    f.dacBits = 16;
    f.accumulatorBits = accumulatorBits;
    // An odd word: the whole period, 2^N clocks, and phase truncation at every N > P.
    f.tuningWord = (random() >> (64 - accumulatorBits)) | 1;
    f.clockHz = 100e6;
    f.filterCutoffHz = 40e6;
    return TDesign(f);
}

void Exact(benchmark::State& state, std::uint32_t imageMultiple) {
    const TDesign design =
        RandomDesign(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TSpectrumOptions options;
    options.maxLines = Lines;
    options.imageMultiple = imageMultiple;
    for (auto _ : state) {
        const TExactSpectrum s = AnalyseSpectrum(design, options);
        benchmark::DoNotOptimize(s.sfdrDb);
        benchmark::DoNotOptimize(s.sinadDb);
        benchmark::DoNotOptimize(s.lines.data());
    }
    state.counters["lines"] = static_cast<double>(Lines);
    state.counters["period"] = static_cast<double>(design.PeriodClocks());
}

void BM_ExactSpectrum(benchmark::State& state) {
    Exact(state, 0);
}

void BM_ExactSpectrumAnalog(benchmark::State& state) {
    Exact(state, 4);
}

void BM_BruteForceSpectrum(benchmark::State& state) {
    const TDesign design = RandomDesign(static_cast<int>(state.range(0)), 12);
    const std::uint64_t K = design.PeriodClocks();
    std::vector<double> codes(K);
    std::vector<std::complex<double>> bins(K / 2 + 1);
    fftw_plan plan =
        fftw_plan_dft_r2c_1d(static_cast<int>(K), codes.data(),
                             reinterpret_cast<fftw_complex*>(bins.data()), FFTW_ESTIMATE);
    std::vector<std::pair<double, std::uint64_t>> strongest(K / 2 + 1);
    for (auto _ : state) {
        for (std::uint64_t n = 0; n < K; ++n)
            codes[n] = design.CodeAt(n);
        fftw_execute(plan);
        for (std::uint64_t j = 0; j <= K / 2; ++j)
            strongest[j] = {std::norm(bins[j]), j};
        std::nth_element(strongest.begin(), strongest.begin() + Lines, strongest.end(),
                         std::greater<>());
        std::sort(strongest.begin(), strongest.begin() + Lines, std::greater<>());
        benchmark::DoNotOptimize(strongest.data());
    }
    fftw_destroy_plan(plan);
    state.counters["period"] = static_cast<double>(K);
}

} // namespace

BENCHMARK(BM_ExactSpectrum)
    ->ArgNames({"N", "P"})
    ->Args({16, 12})
    ->Args({24, 12})
    ->Args({32, 12})
    ->Args({48, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactSpectrumAnalog)
    ->ArgNames({"N", "P"})
    ->Args({48, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceSpectrum)->ArgNames({"N"})->Arg(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
