#pragma once
// What every peer-comparison bench binary does around its own cases: each case is one piece of work
// done by several contenders (ours first, then the peers), each checked against a model before any
// timing. The contenders then take turns over many rounds, the one to start moving on by one each
// round, so that every contender sees the machine in every state. Within a turn every drawing is timed
// on its own and the turn counts by the median of its drawings, so that a preemption spoils one drawing
// rather than a round. A contender whose drawings differ one from the next along a fixed stretch of
// work (a game's frames through a scripted stretch of play) times that whole stretch in every turn,
// from the same state, and the turn counts by the mean of its drawings: every turn then weighs the
// same frames alike. Each round gives one ratio of our time to each peer's, and the table shows the
// median ratio with its range, marking cases whose range is wide (a busy machine: run them again).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace BenchSupport {

struct Contender {
    std::string name;
    // Puts the destination back as it was before any drawing.
    std::function<void()> reset;
    // One drawing of the case's work.
    std::function<void()> draw;
    // After reset() and one draw(): an empty string when the output is right, else what is wrong.
    std::function<std::string()> check;
    // Set instead of draw when the contender cannot do the work at all (shown in the table).
    std::string unavailable;
    // Runs untimed before every timed drawing, when set: puts the machine in the state the case is about.
    std::function<void()> prepare;
    // The stages of one drawing that the contender times itself (ours only): their names, and their times
    // in ns in the last drawing. The table gives each part over each peer as well.
    std::vector<std::string> parts;
    std::function<std::vector<double>()> partTimes;
    // Runs untimed before its check and at the start of each of its turns, when set: puts the program
    // in the state the contender is about (a screen mode, a thread count) whatever the one before left.
    std::function<void()> enterTurn;
    // When set (asked after the check): every turn is exactly this many drawings, each timed alone, and
    // counts by their mean (enterTurn puts the work back at the stretch's start).
    std::function<int()> stretch{};
};

// A ratio between two contenders of a case that the case is held to: `over`'s time over `under`'s, per
// round, at most `most` (0: the ratio is shown, not held).
struct Target {
    std::string over, under;
    double most = 0;
};

struct Case {
    std::string name;
    std::vector<Contender> contenders; // ours first
    int minDrawings = 0; // drawings in a turn at least (0: the settings')
    std::vector<Target> targets{};
    // The table gives each contender's processor time per drawing too, all the process's threads.
    bool processorTime = false;
};

struct Spread {
    double median = 0, low = 0, high = 0;
};

inline Spread Summarise(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

inline double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

struct Settings {
    int rounds = 21;       // odd, so that the median is one round's ratio
    double turnMs = 8.0;   // how long one contender's turn in a round lasts
    int minDrawings = 3;   // drawings in a turn however long each takes
    double wideRange = 1.25; // a case whose highest ratio is this far above its lowest is marked wide
};

inline Settings& CurrentSettings()
{
    static Settings settings;
    return settings;
}

struct CaseResult {
    std::string name;
    std::vector<std::string> contenders;
    std::vector<Spread> times;  // ns per drawing, per contender
    std::vector<Spread> ratios; // ours over each contender (index 0 unused)
    std::vector<std::string> notes;
    bool wide = false; // some peer's ratios spread past Settings::wideRange
    std::vector<std::string> parts;              // of our drawing
    std::vector<std::vector<Spread>> partRatios; // [peer][part]: our part over the peer's drawing
    std::vector<std::vector<double>> rounds;     // [contender][round]: ns per drawing
    std::vector<Spread> processor;               // ns of processor time per drawing, when asked
    std::vector<Target> targets{};
};

inline std::vector<CaseResult>& Results()
{
    static std::vector<CaseResult> results;
    return results;
}

inline double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Checks every contender, then runs the interleaved rounds. False when a check failed (the case is
// then not timed: a fast wrong answer proves nothing).
inline bool RunCase(Case& c, CaseResult& out)
{
    out.name = c.name;
    std::vector<Contender*> timed;
    for (Contender& k : c.contenders) {
        out.contenders.push_back(k.name);
        out.notes.push_back(k.unavailable);
        if (!k.unavailable.empty())
            continue;
        if (k.enterTurn)
            k.enterTurn();
        k.reset();
        k.draw();
        const std::string problem = k.check ? k.check() : std::string();
        if (!problem.empty()) {
            out.notes.back() = "check failed: " + problem;
            std::fprintf(stderr, "%s/%s: %s\n", c.name.c_str(), k.name.c_str(), problem.c_str());
            return false;
        }
        timed.push_back(&k);
    }
    const Settings& settings = CurrentSettings();
    // One timed sample is one drawing, or a few in a row when a drawing is too short for the clock
    // (under 20 us); a turn is as many samples as fill it. Both measured after one warm-up drawing.
    const size_t n = timed.size();
    const int minDrawings = c.minDrawings > 0 ? c.minDrawings : settings.minDrawings;
    std::vector<int> perSample(n, 1), samples(n, minDrawings);
    for (size_t i = 0; i < n; ++i) {
        Contender* k = timed[i];
        if (k->stretch) {
            samples[i] = std::max(1, k->stretch());
            continue;
        }
        if (k->enterTurn)
            k->enterTurn();
        k->reset();
        if (k->prepare)
            k->prepare();
        k->draw();
        const auto start = std::chrono::steady_clock::now();
        int drawn = 0;
        do {
            if (k->prepare)
                k->prepare();
            k->draw();
            ++drawn;
        } while (Seconds(std::chrono::steady_clock::now() - start) * 1000.0 < settings.turnMs / 4);
        const double each = Seconds(std::chrono::steady_clock::now() - start) / drawn;
        perSample[i] = std::max(1, static_cast<int>(20e-6 / each));
        samples[i] = std::max(minDrawings, static_cast<int>(settings.turnMs / 1000.0 / (each * perSample[i])));
        k->reset();
    }
    std::vector<std::vector<double>> perRound(n), processorPerRound(n);
    // Our drawing's parts, per round: the median of each part over the turn's drawings.
    const bool withParts = !timed.empty() && timed[0] == &c.contenders[0] && timed[0]->partTimes;
    const size_t partCount = withParts ? timed[0]->parts.size() : 0;
    std::vector<std::vector<double>> partsPerRound(partCount);
    std::vector<double> turn;
    std::vector<std::vector<double>> turnParts(partCount);
    for (int round = 0; round < settings.rounds; ++round) {
        for (size_t t = 0; t < n; ++t) {
            const size_t i = (static_cast<size_t>(round) + t) % n;
            Contender* k = timed[i];
            const bool parted = i == 0 && withParts;
            turn.clear();
            for (std::vector<double>& p : turnParts)
                p.clear();
            if (k->enterTurn)
                k->enterTurn();
            const std::clock_t processorStart = std::clock();
            for (int s = 0; s < samples[i]; ++s) {
                if (k->prepare)
                    k->prepare();
                const auto start = std::chrono::steady_clock::now();
                for (int d = 0; d < perSample[i]; ++d)
                    k->draw();
                benchmark::ClobberMemory();
                turn.push_back(Seconds(std::chrono::steady_clock::now() - start) * 1e9 / perSample[i]);
                if (parted) {
                    const std::vector<double> times = k->partTimes();
                    for (size_t p = 0; p < partCount && p < times.size(); ++p)
                        turnParts[p].push_back(times[p]);
                }
            }
            processorPerRound[i].push_back(static_cast<double>(std::clock() - processorStart) * 1e9 / CLOCKS_PER_SEC /
                                           (static_cast<double>(samples[i]) * perSample[i]));
            const bool stretch = static_cast<bool>(k->stretch);
            perRound[i].push_back(stretch ? Mean(turn) : Summarise(turn).median);
            if (parted)
                for (size_t p = 0; p < partCount; ++p)
                    partsPerRound[p].push_back(stretch ? Mean(turnParts[p]) : Summarise(turnParts[p]).median);
        }
    }
    out.times.assign(c.contenders.size(), Spread{});
    out.ratios.assign(c.contenders.size(), Spread{});
    out.rounds.assign(c.contenders.size(), {});
    out.processor.assign(c.processorTime ? c.contenders.size() : 0, Spread{});
    out.targets = c.targets;
    const bool oursTimed = !timed.empty() && timed[0] == &c.contenders[0];
    for (size_t i = 0; i < n; ++i) {
        const size_t slot = static_cast<size_t>(timed[i] - c.contenders.data());
        out.times[slot] = Summarise(perRound[i]);
        out.rounds[slot] = perRound[i];
        if (c.processorTime)
            out.processor[slot] = Summarise(processorPerRound[i]);
        if (i == 0 || !oursTimed)
            continue;
        std::vector<double> ratios;
        for (int r = 0; r < settings.rounds; ++r)
            ratios.push_back(perRound[0][static_cast<size_t>(r)] / perRound[i][static_cast<size_t>(r)]);
        out.ratios[slot] = Summarise(ratios);
        if (out.ratios[slot].high > out.ratios[slot].low * settings.wideRange)
            out.wide = true;
    }
    if (withParts) {
        out.parts = timed[0]->parts;
        out.partRatios.assign(c.contenders.size(), std::vector<Spread>(partCount));
        for (size_t i = 1; i < n; ++i) {
            const size_t slot = static_cast<size_t>(timed[i] - c.contenders.data());
            for (size_t p = 0; p < partCount; ++p) {
                std::vector<double> ratios;
                for (int r = 0; r < settings.rounds; ++r)
                    ratios.push_back(partsPerRound[p][static_cast<size_t>(r)] / perRound[i][static_cast<size_t>(r)]);
                out.partRatios[slot][p] = Summarise(ratios);
            }
        }
    }
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) inline void ClearUpperHalves() { _mm256_zeroupper(); }
#else
inline void ClearUpperHalves() {}
#endif

// A peer's time right after one of our drawings, against its time after the same drawing with the
// upper halves of the vector registers cleared by hand: equal when our vector loops leave them clean
// (SSE2 code, a peer's or ours, runs several times slower when they do not). Our drawing runs untimed
// before every timed drawing of the peer, so that both see the same caches. Each peer is made afresh
// by `makePeer`; its own check has already been done in its own case.
inline Case PeerAfterUs(const std::string& name, const Contender& ours, const std::function<Contender()>& makePeer)
{
    auto afterUs = [&](const char* label, bool clear) {
        Contender peer = makePeer();
        peer.name = label;
        auto peerReset = peer.reset;
        auto oursReset = ours.reset;
        auto oursDraw = ours.draw;
        peer.reset = [peerReset, oursReset] {
            peerReset();
            oursReset();
        };
        peer.prepare = [oursDraw, clear] {
            oursDraw();
            if (clear)
                ClearUpperHalves();
        };
        peer.check = nullptr;
        return peer;
    };
    return {name, {afterUs((ours.name + "-then-peer").c_str(), false), afterUs("clean-then-peer", true)}};
}

// Registers each case as one benchmark (its time is our median per drawing; counters hold each
// median ratio and its range).
inline void RegisterCases(std::vector<Case>* cases)
{
    for (Case& c : *cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) {
            for (auto _ : state) {
                CaseResult result;
                if (!RunCase(c, result)) {
                    state.SkipWithError("output check failed");
                    Results().push_back(result);
                    continue;
                }
                state.SetIterationTime(result.times[0].median / 1e9);
                for (size_t i = 1; i < result.contenders.size(); ++i) {
                    if (result.ratios[i].median <= 0)
                        continue;
                    state.counters["x" + result.contenders[i]] = result.ratios[i].median;
                }
                Results().push_back(result);
            }
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
}

// A target's ratio, round by round; false when either contender was not timed.
inline bool TargetRatio(const CaseResult& r, const Target& t, Spread& ratio)
{
    const auto slot = [&r](const std::string& name) {
        const auto at = std::find(r.contenders.begin(), r.contenders.end(), name);
        return at == r.contenders.end() ? r.rounds.size() : static_cast<size_t>(at - r.contenders.begin());
    };
    const size_t a = slot(t.over), b = slot(t.under);
    if (a >= r.rounds.size() || b >= r.rounds.size() || r.rounds[a].empty() ||
        r.rounds[a].size() != r.rounds[b].size())
        return false;
    std::vector<double> ratios;
    for (size_t i = 0; i < r.rounds[a].size(); ++i)
        ratios.push_back(r.rounds[a][i] / r.rounds[b][i]);
    ratio = Summarise(ratios);
    return true;
}

inline void PrintTable()
{
    std::printf("\nOur time over each peer's, median of %d interleaved rounds of per-drawing medians (a stretch's "
                "turn: its mean) [lowest - highest] (below 1.00: we are faster)\n",
                CurrentSettings().rounds);
    for (const CaseResult& r : Results()) {
        std::printf("%-42s ours %9.1f us", r.name.c_str(), r.times.empty() ? 0.0 : r.times[0].median / 1000.0);
        if (!r.notes.empty() && !r.notes[0].empty())
            std::printf("  (%s)", r.notes[0].c_str());
        if (r.wide)
            std::printf("  (wide range: a busy machine, run again)");
        std::printf("\n");
        for (size_t i = 1; i < r.contenders.size(); ++i) {
            std::printf("    %-10s", r.contenders[i].c_str());
            if (!r.notes[i].empty())
                std::printf(" %s\n", r.notes[i].c_str());
            else if (i < r.ratios.size() && r.ratios[i].median > 0)
                std::printf(" %6.2fx  [%5.2f - %5.2f]  (peer %9.1f us)%s\n", r.ratios[i].median, r.ratios[i].low,
                            r.ratios[i].high, r.times[i].median / 1000.0,
                            r.ratios[i].high > r.ratios[i].low * CurrentSettings().wideRange ? "  wide" : "");
            else
                std::printf(" -\n");
            for (size_t p = 0; i < r.partRatios.size() && p < r.parts.size(); ++p)
                std::printf("      of which %-10s %6.2fx  [%5.2f - %5.2f]\n", r.parts[p].c_str(),
                            r.partRatios[i][p].median, r.partRatios[i][p].low, r.partRatios[i][p].high);
        }
        for (size_t i = 0; i < r.processor.size(); ++i)
            if (r.processor[i].median > 0)
                std::printf("    processor time of %-22s %9.1f us a drawing, all threads (%.2f cores busy)\n",
                            r.contenders[i].c_str(), r.processor[i].median / 1000.0,
                            r.processor[i].median / std::max(1.0, r.times[i].median));
        for (const Target& t : r.targets) {
            Spread ratio;
            if (!TargetRatio(r, t, ratio))
                continue;
            std::printf("    %-22s over %-14s %6.2fx  [%5.2f - %5.2f]", t.over.c_str(), t.under.c_str(), ratio.median,
                        ratio.low, ratio.high);
            if (t.most > 0)
                std::printf("  at most %.2fx: %s", t.most, ratio.median <= t.most ? "met" : "MISSED");
            std::printf("\n");
        }
    }
}

// Takes --rounds=N, --turn_ms=M and --min_drawings=K out of the arguments (the rest goes to Google
// Benchmark).
inline void TakeOwnFlags(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            CurrentSettings().rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--turn_ms=", 10) == 0)
            CurrentSettings().turnMs = std::max(0.1, std::atof(argv[i] + 10));
        else if (std::strncmp(argv[i], "--min_drawings=", 15) == 0)
            CurrentSettings().minDrawings = std::max(1, std::atoi(argv[i] + 15));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// SDL on its dummy video driver (the peers need no window), the flags, the cases, the run, then the
// ratio table. The exit code for main: 1 when any output check failed.
inline int RunCases(int argc, char** argv, std::vector<Case> (*makeCases)())
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    TakeOwnFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    static std::vector<Case> cases = makeCases();
    RegisterCases(&cases);
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    benchmark::Shutdown();
    for (const CaseResult& r : Results())
        for (const std::string& note : r.notes)
            if (note.rfind("check failed", 0) == 0)
                return 1;
    return 0;
}

} // namespace BenchSupport
