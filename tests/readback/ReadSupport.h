/*
 * Carries a song through the steps the read-back tests share. ParseClean makes the expected or
 * starting melody from shorthand, ReadBack gives a page's objects to the reader, and Both writes
 * two melodies side by side with the first place where they differ. The reader names objects by
 * their index, so the list given to ReadBack is also the one to look them up in.
 */
#pragma once
// Helpers of the reader's tests: set a melody, read the objects back, and say how two
// melodies differ in the shorthand, which a person can read.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "melody/UnicodeText.h"
#include "model/MuList.h"
#include "readback/SongReader.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "typeset/Typesetter.h"

namespace tonvela::readback::testing {

using namespace melody;

// The pointers are borrowed, so the list must outlive the view. The order is kept, so index k in a
// reading result is object k of the list.
inline std::vector<const CMuObj*> View(const CMuList& objects) {
    std::vector<const CMuObj*> view;
    for (const auto& object : objects) view.push_back(object.get());
    return view;
}

inline ReadResult ReadBack(const CMuList& objects) {
    const std::vector<const CMuObj*> view = View(objects);
    return ReadSongs(view);
}

// The melody of a text that reads without errors (and, unless `warnings`, without warnings).
inline Melody ParseClean(const std::string& text, bool warnings = false) {
    shorthand::ShorthandResult result = shorthand::ReadShorthand(text);
    // With `warnings` set only errors fail, which a test needs when its expected song has a bar
    // too long for its time. EXPECT does not stop the caller: the melody is returned even after a
    // failure.
    EXPECT_TRUE(warnings ? !HasErrors(result.diagnostics) : result.diagnostics.empty())
        << text << "\n" << (result.diagnostics.empty() ? "" : Utf16ToUtf8(Describe(result.diagnostics.front())));
    return std::move(result.melody);
}

// The first event where two melodies differ, for failure messages.
inline std::string FirstDifference(const Melody& a, const Melody& b) {
    if (!(a.header == b.header)) return "headers differ";
    // Stops at the end of the shorter list, so neither is read past its end; when one melody
    // merely goes on longer, the size check below reports it.
    for (std::size_t e = 0; e < std::min(a.events.size(), b.events.size()); ++e)
        if (!(a.events[e] == b.events[e])) {
            // The kind is the index of the variant's alternative, so two different numbers mean
            // two different types of event.
            std::string what = "event " + std::to_string(e) + " (kind " + std::to_string(a.events[e].index()) + " vs " +
                               std::to_string(b.events[e].index()) + ")";
            const auto* x = std::get_if<Note>(&a.events[e]);
            const auto* y = std::get_if<Note>(&b.events[e]);
            // For two notes the differing groups are added by name: a wrong octave and a lost tie
            // give " pitch arcs" after the kinds.
            if (x != nullptr && y != nullptr) {
                const std::pair<const char*, bool> fields[] = {
                    {"pitch", x->degree == y->degree && x->octave == y->octave && x->accidental == y->accidental},
                    {"length", x->written == y->written && x->dots == y->dots},
                    {"grace", x->grace == y->grace && x->graceAfter == y->graceAfter},
                    {"arcs", x->tieToNext == y->tieToNext && x->slurStart == y->slurStart && x->slurEnd == y->slurEnd},
                    {"marks", x->fermata == y->fermata && x->breathAfter == y->breathAfter},
                    {"chords", x->chords == y->chords},
                    {"texts", x->textAbove == y->textAbove && x->textBelow == y->textBelow}};
                for (const auto& [name, same] : fields)
                    if (!same) what += std::string(" ") + name;
            }
            return what;
        }
    if (a.events.size() != b.events.size()) return "event counts " + std::to_string(a.events.size()) + " vs " + std::to_string(b.events.size());
    if (!(a.verses == b.verses)) return "verses differ";
    // Reached when headers, events and verses all compare equal.
    return "none";
}

inline std::string Both(const Melody& read, const Melody& expected) {
    return "read:\n" + shorthand::WriteShorthand(read) + "\nexpected:\n" + shorthand::WriteShorthand(expected) +
           "\nfirst difference: " + FirstDifference(read, expected);
}

}  // namespace tonvela::readback::testing
