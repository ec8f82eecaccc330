/*
 * Turns a shorthand text into a melody and a melody into a short string of played degrees, so that
 * a test can compare playing orders as text. Reading goes through SongOf, so a text with errors
 * also fails a test that asks only for the degrees.
 */
#include "performance/PerformanceFixtures.h"

#include <gtest/gtest.h>

#include <cctype>

#include "melody/Diagnostic.h"
#include "performance/Performance.h"
#include "shorthand/Shorthand.h"

namespace tonvela::performance::test {

melody::Melody SongOf(std::string_view text) {
    shorthand::ShorthandResult read = shorthand::ReadShorthand(text);
    EXPECT_FALSE(melody::HasErrors(read.diagnostics)) << text;
    // The move is needed because a member of a local is returned, which would otherwise be copied.
    return std::move(read.melody);
}

std::string PlayedDegrees(std::string_view text) {
    static constexpr const char* NAMES[12] = {"1", "#1", "2", "#2", "3", "4", "#4", "5", "#5", "6", "#6", "7"};
    std::string degrees;
    for (const PlayedNote& note : Perform(SongOf(text)).notes) {
        if (!degrees.empty()) degrees += ' ';
        // Numbers 60 to 71 are named from the table, so 66 gives "#4"; a note outside that octave
        // shows as its plain number, such as "72".
        degrees += note.midi >= 60 && note.midi < 72 ? NAMES[note.midi - 60] : std::to_string(note.midi);
    }
    return degrees;
}

std::string TestName(std::string_view description) {
    std::string name;
    for (const char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace tonvela::performance::test
