// The commands of loknummer, each in a file of its own: each adds itself to the program's
// command line, and sets exitCode when it has run.
#pragma once

namespace CLI {
class App;
}

namespace cli {

void addCheck(CLI::App &app, int &exitCode);
void addEvn(CLI::App &app, int &exitCode);
void addSolve(CLI::App &app, int &exitCode);
void addExplain(CLI::App &app, int &exitCode);
void addFind(CLI::App &app, int &exitCode);
void addFoto(CLI::App &app, int &exitCode);

} // namespace cli
