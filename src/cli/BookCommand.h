#pragma once
// --book OUT IN...: the songs of the inputs as one book, its table of contents first.

namespace tonvela {

// Runs the book tool on arguments that start with --book; returns the exit code.
int RunBookCommand(int argc, char** argv);

}  // namespace tonvela
