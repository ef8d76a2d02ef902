// The commands of loknummer: the table of them, which the program's command line is made of,
// and the form every command has. Each command is in a file of its own, which fills in the
// subcommand made for it and sets exitCode when it has run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

void addCheck(CLI::App &command, int &exitCode);
void addEvn(CLI::App &command, int &exitCode);
void addSolve(CLI::App &command, int &exitCode);
void addExplain(CLI::App &command, int &exitCode);
void addFind(CLI::App &command, int &exitCode);
void addFoto(CLI::App &command, int &exitCode);
void addMerge(CLI::App &command, int &exitCode);

struct Command {
    std::string_view name;
    std::string_view summary; // for the help
    void (*add)(CLI::App &command, int &exitCode);
};
// Every command, in the order of the help; the bash completion and the manual page name these.
inline constexpr Command kCommands[] = {
    {"check", "Prüft Nummern, Dateien mit einer Nummer je Zeile oder - (Standardeingabe)",
     addCheck},
    {"evn", "Rechnet eine DB-Nummer in die EVN um und zurück", addEvn},
    {"solve", "Ergänzt unleserliche Ziffern (?) zu allen gültigen Nummern, aufsteigend", addSolve},
    {"explain", "Zeigt die Rechnung der Kontrollziffer Schritt für Schritt", addExplain},
    {"find", "Findet alle Loknummern und EVN in beliebigem Text (Forum, Texterkennung, CSV, Mail)",
     addFind},
    {"foto", "Liest Loknummern von Fotos (JPEG, PNG) und sagt, ob die Kontrollziffer sie bestätigt",
     addFoto},
    {"merge",
     "Übernimmt die Kopien einer Liste, die Synchronisierungsprogramme anlegen, in die Liste",
     addMerge},
};

// The subcommands of app, one for each command.
void addCommands(CLI::App &app, int &exitCode);

// The form of every command: its arguments are one list of words, run on them once the command
// line has been read, its exit code in exitCode. Without words where they are required, the
// command says what is missing and ends with kUsage.
using Run = std::function<int(const std::vector<std::string> &words)>;
void takeWords(CLI::App &command, const std::string &words, const std::string &wordsHelp, Run run,
               int &exitCode, bool required = true);

} // namespace cli
