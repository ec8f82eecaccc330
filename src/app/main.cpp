/*
 * Tries the command-line tool first; the editor starts only without an exit code.
 */
#include <optional>

#include "app/Application.h"
#include "cli/ConvertCommand.h"

int main(int argc, char** argv) {
    if (const std::optional<int> code = tonvela::RunCommandLineTool(argc, argv)) return *code;
    tonvela::Application app(argc, argv);
    return app.Run();
}
