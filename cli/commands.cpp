// The commands of loknummer: the table of them, which the program's command line is made of,
// and the form every command has.
#include "commands.h"

#include "output.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace cli {

void addCommands(CLI::App &app, int &exitCode) {
    for (const Command &command : kCommands)
        command.add(*app.add_subcommand(std::string(command.name), std::string(command.summary)),
                    exitCode);
}

void takeWords(CLI::App &command, const std::string &words, const std::string &wordsHelp, Run run,
               int &exitCode, bool required) {
    auto given = std::make_shared<std::vector<std::string>>();
    // Its help flag again, in the group of the options it inherits by now.
    command.group("Befehle");
    command.set_help_flag("-h,--help", "Diese Hilfe");
    command.add_option(words, *given, wordsHelp);
    command.callback([given, run = std::move(run), &exitCode, required, wordsHelp] {
        if (required && given->empty()) {
            fail("es fehlt: " + wordsHelp + " (Hilfe: loknummer --help)");
            exitCode = kUsage;
            return;
        }
        exitCode = run(*given);
    });
}

} // namespace cli
