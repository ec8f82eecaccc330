#include "performance/PlayingOrder.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tonvela::performance {

namespace {

using namespace melody;

constexpr std::size_t NONE = SIZE_MAX;

unsigned PassBit(int pass) { return pass >= 1 && pass <= MAX_PASSES ? 1u << pass : 0u; }

// The passes an ending's label names, as bits: "1." "2." "1, 2" "1-3" "1.2.".
unsigned EndingPasses(std::u16string_view label) {
    unsigned mask = 0;
    long number = -1;
    long rangeFrom = -1;
    const auto take = [&] {
        if (number < 0) return;
        const long from = std::max(rangeFrom >= 0 ? rangeFrom : number, 1L);
        for (long pass = from; pass <= std::min<long>(number, MAX_PASSES); ++pass) mask |= PassBit(int(pass));
        number = rangeFrom = -1;
    };
    for (const char16_t c : label) {
        if (c >= u'0' && c <= u'9') {
            number = std::min<long>((number < 0 ? 0 : number) * 10 + (c - u'0'), 1000);
        } else if ((c == u'-' || c == u'–') && number >= 0) {
            rangeFrom = number;
            number = -1;
        } else {
            take();
        }
    }
    take();
    return mask;
}

int HighestPass(unsigned mask) {
    for (int pass = MAX_PASSES; pass >= 1; --pass)
        if (mask & PassBit(pass)) return pass;
    return 0;
}

// What the walk needs to know about each event, found in one scan and one scan back.
struct Structure {
    explicit Structure(const std::vector<Event>& events);

    // An ending: where skipping it goes on (after its end); D.S.: the segno; To Coda: the coda.
    std::vector<std::size_t> target;
    // An ending: the passes it is played on.
    std::vector<unsigned> endings;
    // :| and :|: : how many times the section is played. An ending: the last pass of its
    // group of endings.
    std::vector<int> passes;
    // The end of the last ending of a group: the repeated section is over.
    std::vector<bool> groupEnd;
    // A :| in or just after an ending.
    std::vector<bool> inEnding;
};

Structure::Structure(const std::vector<Event>& events)
    : target(events.size(), NONE), endings(events.size(), 0), passes(events.size(), 0),
      groupEnd(events.size(), false), inEnding(events.size(), false) {
    const std::size_t n = events.size();
    // Endings that follow one another with no note between make one group (the first,
    // second, ... endings of one section); a :| in or just after an ending belongs to it.
    std::vector<std::size_t> groupOf(n, NONE);
    std::vector<int> groupLast;
    std::size_t openVolta = NONE;
    std::size_t lastClose = NONE;   // the VoltaEnd of the group's latest ending
    bool notesSinceVolta = true;
    std::size_t lastSegno = NONE;
    std::vector<std::size_t> toCodas;
    for (std::size_t i = 0; i < n; ++i) {
        const Event& event = events[i];
        if (const auto* volta = std::get_if<VoltaStart>(&event)) {
            if (openVolta != NONE) target[openVolta] = i;
            const bool joins = !notesSinceVolta && !groupLast.empty();
            if (!joins) groupLast.push_back(0);
            if (joins && lastClose != NONE) groupEnd[lastClose] = false;
            groupOf[i] = groupLast.size() - 1;
            endings[i] = EndingPasses(volta->label);
            groupLast.back() = std::max(groupLast.back(), HighestPass(endings[i]));
            openVolta = i;
            lastClose = NONE;
            notesSinceVolta = false;
        } else if (std::holds_alternative<VoltaEnd>(event)) {
            if (openVolta == NONE) continue;
            target[openVolta] = i + 1;
            openVolta = NONE;
            lastClose = i;
            groupEnd[i] = true;
        } else if (std::holds_alternative<Note>(event) || std::holds_alternative<Dash>(event)) {
            if (openVolta == NONE) notesSinceVolta = true;
        } else if (const auto* bar = std::get_if<Bar>(&event)) {
            if ((bar->kind == BarKind::RepeatEnd || bar->kind == BarKind::RepeatBoth) && !notesSinceVolta &&
                !groupLast.empty())
                groupOf[i] = groupLast.size() - 1;
        } else if (const auto* jump = std::get_if<Jump>(&event)) {
            if (jump->kind == JumpKind::Segno) lastSegno = i;
            if (jump->kind == JumpKind::DalSegno) target[i] = lastSegno;
            if (jump->kind == JumpKind::ToCoda) toCodas.push_back(i);
        }
    }
    if (openVolta != NONE) target[openVolta] = n;
    for (std::size_t i = 0; i < n; ++i) {
        const int last = groupOf[i] == NONE ? 0 : groupLast[groupOf[i]];
        if (std::holds_alternative<VoltaStart>(events[i])) passes[i] = last;
        else if (std::holds_alternative<Bar>(events[i])) passes[i] = std::clamp(last, 2, MAX_PASSES);
        inEnding[i] = groupOf[i] != NONE && std::holds_alternative<Bar>(events[i]);
    }
    // To Coda goes to the first coda mark after a note after it: a coda sign printed beside
    // the instruction itself is not where the coda starts.
    std::vector<std::size_t> nextNote(n + 1, NONE), nextCoda(n + 1, NONE);
    for (std::size_t i = n; i-- > 0;) {
        nextNote[i] = std::holds_alternative<Note>(events[i]) ? i : nextNote[i + 1];
        const auto* jump = std::get_if<Jump>(&events[i]);
        nextCoda[i] = jump && jump->kind == JumpKind::Coda ? i : nextCoda[i + 1];
    }
    for (const std::size_t i : toCodas)
        if (nextNote[i + 1] != NONE) target[i] = nextCoda[nextNote[i + 1]];
}

}  // namespace

std::vector<Passage> PlayingOrder(const Melody& melody) {
    const std::vector<Event>& events = melody.events;
    const std::size_t n = events.size();
    const Structure structure(events);
    std::vector<Passage> order;
    std::vector<bool> taken(n, false);
    std::size_t i = 0;
    std::size_t runBegin = 0;
    std::size_t sectionStart = 0;
    int pass = 1;
    bool afterJump = false;
    // The event at i is played; the performance goes on at `to`.
    const auto goTo = [&](std::size_t to) {
        order.push_back({runBegin, i + 1});
        runBegin = i = to;
    };
    const auto jumpBack = [&](std::size_t to) {
        taken[i] = true;
        afterJump = true;
        pass = 1;
        sectionStart = to;
        goTo(to);
    };
    for (std::size_t played = 0; i < n && played < MAX_PLAYED_EVENTS; ++played) {
        const Event& event = events[i];
        if (const auto* bar = std::get_if<Bar>(&event)) {
            const bool ends = bar->kind == BarKind::RepeatEnd || bar->kind == BarKind::RepeatBoth;
            if (ends && !afterJump && pass < structure.passes[i]) {
                ++pass;
                goTo(sectionStart);
                continue;
            }
            // The section after a :| or |: starts afresh; within a group of endings the pass
            // still chooses the endings that follow.
            if (bar->kind == BarKind::RepeatStart || bar->kind == BarKind::RepeatBoth ||
                (ends && !structure.inEnding[i])) {
                sectionStart = i + 1;
                pass = 1;
            }
        } else if (std::holds_alternative<VoltaStart>(event)) {
            const int wanted = afterJump ? structure.passes[i] : pass;
            const unsigned passes = structure.endings[i];
            if (passes != 0 && !(passes & PassBit(wanted))) {
                goTo(structure.target[i]);
                continue;
            }
        } else if (std::holds_alternative<VoltaEnd>(event)) {
            if (structure.groupEnd[i]) {
                sectionStart = i + 1;
                pass = 1;
            }
        } else if (const auto* jump = std::get_if<Jump>(&event)) {
            const std::size_t target = structure.target[i];
            if (jump->kind == JumpKind::DaCapo && !taken[i]) {
                jumpBack(0);
                continue;
            }
            if (jump->kind == JumpKind::DalSegno && !taken[i] && target != NONE) {
                jumpBack(target);
                continue;
            }
            if (jump->kind == JumpKind::ToCoda && afterJump && !taken[i] && target != NONE) {
                taken[i] = true;
                goTo(target);
                continue;
            }
            if (jump->kind == JumpKind::Fine && afterJump) {
                ++i;
                break;
            }
        }
        ++i;
    }
    if (i > runBegin) order.push_back({runBegin, std::min(i, n)});
    return order;
}

}  // namespace tonvela::performance
