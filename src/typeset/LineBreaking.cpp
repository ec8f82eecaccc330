#include "typeset/LineBreaking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonvela::typeset {

namespace {

constexpr double EPSILON = 1e-9;
constexpr double DENSITY_WEIGHT = 100;      // a line 10% off the density costs about 1
constexpr double SHORT_LINE_PENALTY = 1e4;  // a line with fewer stretches than asked
constexpr int MAX_ROUNDS = 3;               // of asking for longer shortest lines
constexpr double WANTED_SPREAD = 1.3;       // the sparsest line's room per beat over the densest's
constexpr int MAX_SPREAD_ROUNDS = 4;        // of choosing sparser for a smaller spread
constexpr double MIN_STEP = 1.05;           // each of them at least this much sparser

double Finite(double value) { return std::isfinite(value) ? value : 0; }

class Breaker {
public:
    Breaker(const std::vector<Stretch>& stretches, const LineFits& fits, double lineWidth)
        : s_(stretches), fits_(fits), width_(std::max(Finite(lineWidth), EPSILON)), before_(stretches.size() + 1, 0),
          sectionStart_(stretches.size()), sectionEnd_(stretches.size()) {
        for (std::size_t i = 0; i < s_.size(); ++i) {
            before_[i + 1] = before_[i] + std::max(0.0, Finite(s_[i].beats));
            sectionStart_[i] = i == 0 || s_[i - 1].forced ? i : sectionStart_[i - 1];
        }
        for (std::size_t i = s_.size(); i-- > 0;)
            sectionEnd_[i] = s_[i].forced || i + 1 == s_.size() ? i + 1 : sectionEnd_[i + 1];
    }

    LineBreaks Run() {
        LineBreaks result;
        if (s_.empty()) return result;
        // The density the lines are chosen for: first as if the fewest lines that hold the
        // song were full (a section that is one line at its natural width); then, while the
        // lines stray too far from each other (a line of wide bars is sparse whatever it
        // holds), sparser, for the others to come near it.
        double target = FullDensity(Greedy());
        std::vector<std::size_t> ends = Solve(target);
        double spread = Spread(ends);
        for (int round = 0; round < MAX_SPREAD_ROUNDS && spread > WANTED_SPREAD; ++round) {
            const Densities d = LineDensities(ends);
            const double next = std::max(target * MIN_STEP, d.sparsest / WANTED_SPREAD);
            if (!(next > target) || !std::isfinite(next)) break;
            target = next;
            std::vector<std::size_t> tried = Solve(target);
            if (const double tighter = Spread(tried); tighter < spread) {
                spread = tighter;
                ends = std::move(tried);
            }
        }
        result.density = SongDensity(ends, target);
        result.ends = std::move(ends);
        return result;
    }

private:
    std::size_t Fits(std::size_t a) const { return std::max<std::size_t>(1, a < fits_.size() ? fits_[a].size() : 0); }
    double Natural(std::size_t a, std::size_t count) const {
        return a < fits_.size() && count - 1 < fits_[a].size() ? Finite(fits_[a][count - 1]) : width_;
    }
    double Beats(std::size_t a, std::size_t b) const { return before_[b] - before_[a]; }
    bool Ragged(std::size_t b) const { return b == s_.size() || s_[b - 1].forced; }

    // The cheapest lines for `target`, then no line shorter than half the fullest: asked
    // again while the fullest changes.
    std::vector<std::size_t> Solve(double target) const {
        std::size_t shortest = 0;
        std::vector<std::size_t> ends = Cheapest(target, shortest);
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            const std::size_t half = (Fullest(ends) + 1) / 2;
            if (half <= shortest || !HasShortLine(ends, half)) break;
            shortest = half;
            ends = Cheapest(target, shortest);
        }
        return ends;
    }

    // The density a song set on `ends` reads at: that of its justified lines, which the
    // ragged ones take on; `target` when every line is ragged.
    double SongDensity(const std::vector<std::size_t>& ends, double target) const {
        double room = 0, beats = 0;
        std::size_t a = 0;
        for (std::size_t b : ends) {
            if (!Ragged(b)) {
                room += width_;
                beats += Beats(a, b);
            }
            a = b;
        }
        return room > 0 && beats > EPSILON ? room / beats : target;
    }

    // The sparsest and densest room per beat of the lines on `ends`, the ragged ones at
    // the song's density.
    struct Densities {
        double sparsest = 0;
        double densest = std::numeric_limits<double>::infinity();
    };
    Densities LineDensities(const std::vector<std::size_t>& ends) const {
        const double song = SongDensity(ends, 0);
        Densities d;
        std::size_t a = 0;
        for (std::size_t b : ends) {
            const double beats = Beats(a, b);
            if (beats > EPSILON) {
                const double room = Ragged(b) ? RaggedRoom(beats, Natural(a, b - a), song, width_) : width_;
                d.sparsest = std::max(d.sparsest, room / beats);
                d.densest = std::min(d.densest, room / beats);
            }
            a = b;
        }
        return d;
    }
    double Spread(const std::vector<std::size_t>& ends) const {
        const Densities d = LineDensities(ends);
        return d.densest > 0 && std::isfinite(d.densest) ? d.sparsest / d.densest : 1;
    }

    // Lines filled as far as they go.
    std::vector<std::size_t> Greedy() const {
        std::vector<std::size_t> ends;
        for (std::size_t a = 0; a < s_.size();) {
            a = std::min(a + Fits(a), sectionEnd_[a]);
            ends.push_back(a);
        }
        return ends;
    }

    // Whether a line holds fewer than `need` stretches where its section has them.
    bool HasShortLine(const std::vector<std::size_t>& ends, std::size_t need) const {
        std::size_t a = 0;
        for (std::size_t b : ends) {
            if (b - a < std::min(need, sectionEnd_[a] - sectionStart_[a])) return true;
            a = b;
        }
        return false;
    }

    // The room per beat of the song on `ends` with every line full, but a section of one
    // line at its natural width.
    double FullDensity(const std::vector<std::size_t>& ends) const {
        double room = 0;
        std::size_t a = 0;
        for (std::size_t b : ends) {
            const bool alone = sectionStart_[a] == a && sectionEnd_[a] == b;
            room += alone ? std::min(Natural(a, b - a), width_) : width_;
            a = b;
        }
        return before_.back() > EPSILON ? room / before_.back() : 1;
    }

    std::size_t Fullest(const std::vector<std::size_t>& ends) const {
        std::size_t fullest = 0, a = 0;
        for (std::size_t b : ends) {
            fullest = std::max(fullest, b - a);
            a = b;
        }
        return fullest;
    }

    double Badness(std::size_t a, std::size_t b, double density, std::size_t shortest) const {
        const double beats = Beats(a, b);
        const bool ragged = Ragged(b);
        const double room = ragged ? RaggedRoom(beats, Natural(a, b - a), density, width_) : width_;
        double badness = 0;
        if (beats > EPSILON && density > 0) {
            const double stray = std::log(room / beats / density);
            badness += DENSITY_WEIGHT * stray * stray;
        }
        if (!ragged) badness += s_[b - 1].penalty;
        // A section shorter than asked holds what it has.
        const std::size_t need = std::min(shortest, sectionEnd_[a] - sectionStart_[a]);
        if (b - a < need) badness += SHORT_LINE_PENALTY;
        return badness;
    }

    std::vector<std::size_t> Cheapest(double density, std::size_t shortest) const {
        const std::size_t n = s_.size();
        std::vector<double> best(n + 1, std::numeric_limits<double>::infinity());
        std::vector<std::size_t> from(n + 1, 0);
        best[0] = 0;
        for (std::size_t a = 0; a < n; ++a) {
            if (!std::isfinite(best[a])) continue;
            const std::size_t last = std::min(a + Fits(a), sectionEnd_[a]);
            for (std::size_t b = a + 1; b <= last; ++b) {
                const double cost = best[a] + Badness(a, b, density, shortest);
                if (cost < best[b]) {
                    best[b] = cost;
                    from[b] = a;
                }
            }
        }
        std::vector<std::size_t> ends;
        for (std::size_t b = n; b > 0; b = from[b]) ends.push_back(b);
        std::reverse(ends.begin(), ends.end());
        return ends;
    }

    const std::vector<Stretch>& s_;
    const LineFits& fits_;
    double width_;
    std::vector<double> before_;            // beats before each stretch
    std::vector<std::size_t> sectionStart_; // the first stretch after the forced break before each
    std::vector<std::size_t> sectionEnd_;   // one past the forced break or song end at or after each
};

}  // namespace

double RaggedRoom(double beats, double natural, double density, double lineWidth) {
    const double wanted = Finite(beats * density);
    return std::clamp(wanted, std::min(natural, lineWidth), std::max(natural, lineWidth));
}

LineBreaks BreakLines(const std::vector<Stretch>& stretches, const LineFits& fits, double lineWidth) {
    return Breaker(stretches, fits, lineWidth).Run();
}

}  // namespace tonvela::typeset
