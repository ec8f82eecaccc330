// The editor of the test build: the shipped program plus the hooks of TestHooks.h.
#include <optional>

#include "app/Application.h"
#include "cli/ConvertCommand.h"
#include "support/TestHooks.h"

int main(int argc, char** argv) {
    if (const std::optional<int> code = tonvela::RunCommandLineTool(argc, argv)) return *code;
    tonvela::Application app(argc, argv, tonvela::TestHooksFromEnvironment());
    return app.Run();
}
