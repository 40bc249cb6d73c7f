/*
 * Types lines into the console backend and compares the coloured replies exactly, then checks the
 * effects on the player's money and cards. A line is split into a prefix and arguments, the prefix
 * selects a command from the table, and the command's reply is turned into an output line that
 * ends in a line break. The helpers at the top build the expected texts. Further tests cover
 * reading argument values, rebuilding the table and numbering several lines, and the last one
 * feeds in random lines to check that the output keeps its form.
 */
#include "game/DevConsoleBackend.h"

#include <random>

#include "foundation/Prefs.h"
#include "tests/game/ConsoleFixtures.h"

namespace Orvex {
namespace {

using Backend = DevConsoleBackend;

// The line break stands after the closing tag, so it isn't coloured, and the comparisons are
// sensitive to its place.
std::string Red(const std::string& text) {
    return "<color=red>" + text + "</color>\n";
}
// The space at the start belongs to the expected text, as does the break inside it, so the result
// spans two lines within one colour tag.
std::string Missing(const std::string& prefix) {
    return Red(" Missing argument(s)!\nType '" + prefix + " help' for more information.");
}
std::string Invalid(const std::string& prefix) {
    return Red(" Invalid argument(s)!\nType '" + prefix + " help' for more information.");
}
const std::string Executed = "<color=green>Command Executed</color>\n";

// The entries follow each other with no break between them: a command's last usage runs straight
// into the next bullet. The final line break is added by the output step, so the tests append it
// themselves.
const std::string HelpListing =
    "• add: Adds items to the player's inventory.Usage(s):\n• add card <cardID> [amount]\n• add money "
    "<amount>\n• add energy [amount]"
    "• controls: Sets the game controls.Usage(s):\n• controls vertical-buttons\n• controls "
    "vertical-joystick\n• controls vertical-tilt\n• controls vertical-steering-wheel\n• controls "
    "horizontal-buttons\n• controls horizontal-tilt\n• controls horizontal-steering-wheel"
    "• event: Creates a roadside event.Usage(s):\n• event police\n• event refugee\n• event "
    "hitchhiker\n• event distress"
    "• finish: Finishes the game.Usage(s):\n• finish"
    "• hello-world: Returns 'Hello World!' for testing purposes.Usage(s):\n• hello-world"
    "• help: Displays available commands.Usage(s):\n• help"
    "• orientation: Sets the game orientation.Usage(s):\n• orientation portrait\n• orientation landscape"
    "• scene: Handles various scene operations.Usage(s):\n• screen reload";

class DevConsoleBackendTest : public ConsoleScene {};

// The table holds the finer points of parsing. Prefixes ignore case, but a leading space means
// that no command is found, and a double space after "add" makes an empty first argument, which is
// invalid. An unreadable card amount is an error, while an unreadable money amount falls back to
// 1. Replies repeat the amount as it was read, so "+7" becomes 7 and -4 stays -4 even though no
// card is added.
TEST_F(DevConsoleBackendTest, TypedLinesGiveTheirOutputLinesByteForByte) {
    struct Case {
        std::string line, output;
    };
    // The cases run in order against one profile, so money and cards add up from case to case.
    // None of the expected replies contains a balance, which keeps them independent of the order.
    // The padded greeting is 11 + 289 = 300 characters long, the same as the unknown word of 300
    // letters, so length alone does not reject a line.
    const Case cases[] = {
        {"hello-world", "Hello World!\n"},
        {"HELLO-World extra words", "Hello World!\n"},
        {"hello-world" + std::string(289, ' '), "Hello World!\n"},
        {"", Red("Command not found")},
        {" hello-world", Red("Command not found")},
        {"foo bar", Red("Command not found")},
        {std::string(300, 'x'), Red("Command not found")},
        {"add", Missing("add")},
        {"add help",
         "<color=yellow>Adds items to the player's inventory.Usage(s):\n• add card <cardID> "
         "[amount]\n• add money <amount>\n• add energy [amount]</color>\n"},
        {"hello-world HELP",
         "<color=yellow>Returns 'Hello World!' for testing purposes.Usage(s):\n• "
         "hello-world</color>\n"},
        {"scene help", "<color=yellow>Handles various scene operations.Usage(s):\n• screen reload</color>\n"},
        {"add  money 5", Invalid("add")},
        {"add gold 5", Invalid("add")},
        {"add card", Missing("add")},
        {"add card nope 3", Red("Card nope not found!")},
        {"add card repair abc", Red("Invalid amount!")},
        {"add card repair 0", "Added 0x Repair Kit card\n"},
        {"add card repair -4", "Added -4x Repair Kit card\n"},
        {"add card energy", "Added 1x energy card\n"},
        {"add money", "Added 1x money\n"},
        {"add money lots", "Added 1x money\n"},
        {"ADD MONEY 500", "Added 500x money\n"},
        {"add money -100", "Added -100x money\n"},
        {"add money +7", "Added 7x money\n"},
        {"add energy", "Added 1x energy\n"},
        {"controls", Missing("controls")},
        {"controls vertical-tilt", Invalid("controls")},
        {"controls TILT", "Controls successfully changed\n"},
        {"event", Missing("event")},
        {"event Police", Executed},
        {"event fireworks", Executed},
        {"finish", Red("There is no GameEndTrigger!")},
        {"orientation", Missing("orientation")},
        {"orientation portrait", Red(" orientation command not implemented!")},
        {"orientation sideways", Red(" orientation command not implemented!")},
        {"scene", Missing("scene")},
        {"scene foo", Invalid("scene")},
        {"help", HelpListing + "\n"},
        {"HELP me", HelpListing + "\n"},
    };
    Backend::RefreshCommandList();
    // EXPECT and not ASSERT, so one wrong reply doesn't hide the others; the typed line is printed
    // in quotes to make stray spaces visible.
    for (const Case& c : cases)
        EXPECT_EQ(Backend::ApplyCommand(c.line, false), c.output) << '"' << c.line << '"';
}

TEST_F(DevConsoleBackendTest, AmountsReachTheProfile) {
    Backend::ApplyCommand("ADD MONEY 500", true);
    Backend::ApplyCommand("add money -100", false);
    Backend::ApplyCommand("add money lots", false);
    // The last command has an unreadable amount and still adds 1, so the sum is 1401.
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::MoneyKey), 1000 + 500 - 100 + 1);
    Backend::ApplyCommand("add card repair 0", false);
    Backend::ApplyCommand("add card repair -4", false);
    EXPECT_EQ(player->GetCardAmount("repair"), 0) << "an amount below 1 adds nothing";
    // The second number makes the amount unusable, and the command adds a single card instead of 2
    // or 3. The following command adds 3, which gives 4.
    Backend::ApplyCommand("add card repair 2 3", false);
    EXPECT_EQ(player->GetCardAmount("repair"), 1) << "with two numbers after the id, one card";
    Backend::ApplyCommand("add card repair 3", false);
    EXPECT_EQ(player->GetCardAmount("repair"), 4);
}

TEST_F(DevConsoleBackendTest, MoneySaturatesAtTheLimits) {
    // 1000 + 2147483647 already exceeds int, so even the first addition has to stop at the limit;
    // the second one starts from the limit and must stay there.
    Backend::ApplyCommand("add money 2147483647", true);
    Backend::ApplyCommand("add money 2147483647", false);
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::MoneyKey), 2147483647);
    // This amount is not clamped like the balance. It can't be read as an int at all, so the
    // default of 1 applies.
    EXPECT_EQ(Backend::ApplyCommand("add money 99999999999", false), "Added 1x money\n")
        << "an amount past int reads as unreadable";
}

TEST_F(DevConsoleBackendTest, ArgumentValuesReadTheWholeText) {
    // Starts with a value that is neither expected result. After -12 has been read, the first
    // failing text must set it back to 0, so a caller can't go on with a stale number.
    int whole = 9;
    EXPECT_TRUE(Command::GetArgumentValue("-12", whole));
    EXPECT_EQ(whole, -12);
    // Each text breaks the rule that the whole argument must be a number: a trailing letter, a
    // leading space, a fraction, a sign without digits, two signs, or a value beyond int.
    for (const char* bad : {"", "12a", " 12", "1.5", "+", "+-1", "99999999999"}) {
        EXPECT_FALSE(Command::GetArgumentValue(bad, whole)) << bad;
        EXPECT_EQ(whole, 0) << "the default on failure";
    }
    float number = 0;
    EXPECT_TRUE(Command::GetArgumentValue("2.5", number));
    EXPECT_FLOAT_EQ(number, 2.5f);
    bool flag = false;
    // Letter case is ignored for true, but "yes" is not accepted as a substitute.
    EXPECT_TRUE(Command::GetArgumentValue("TRUE", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(Command::GetArgumentValue("yes", flag));
    // A string target fails even for ordinary text, so the function can't be used to fetch a raw
    // argument.
    std::string other;
    EXPECT_FALSE(Command::GetArgumentValue("text", other)) << "no other type reads";
}

TEST_F(DevConsoleBackendTest, TheTableIsTheEightCommandsInDeclarationOrder) {
    Backend::RefreshCommandList();
    std::vector<std::string> prefixes;
    for (const auto& command : Backend::GetCommandList()) prefixes.emplace_back(command->Prefix());
    EXPECT_EQ(prefixes, (std::vector<std::string>{"add", "controls", "event", "finish", "hello-world", "help",
                                                  "orientation", "scene"}));
    // Counting from 0, hello-world is at index 4. The lookup ignores case but needs the full
    // prefix, which is why "hello" finds nothing.
    EXPECT_EQ(Backend::GetCommand("Hello-World"), Backend::GetCommandList()[4]);
    EXPECT_EQ(Backend::GetCommand("hello"), nullptr);
    const auto before = Backend::GetCommandList()[0];
    Backend::ApplyCommand("help", false);
    // The objects are replaced and not just listed again, so a command taken from the table
    // earlier no longer equals the current entry.
    EXPECT_NE(Backend::GetCommandList()[0], before) << "help rebuilds the table";
}

TEST_F(DevConsoleBackendTest, SeveralLinesAreNumberedAndOneLineIsNot) {
    // A single line keeps the plain reply. With two, each gets a number from 1, the typed text in
    // quotes and two extra line breaks after the reply's own.
    EXPECT_EQ(Backend::ApplyCommands("hello-world"), "Hello World!\n");
    EXPECT_EQ(Backend::ApplyCommands("hello-world\nfoo"),
              "Command 1: \"> hello-world\" Hello World!\n\n\nCommand 2: \"> foo\" " +
                  Red("Command not found") + "\n\n");
}

TEST_F(DevConsoleBackendTest, RepliesBecomeColouredLines) {
    EXPECT_EQ(Backend::ProcessOutput(""), Executed);
    // The marker in front selects the colour and is removed from the text. An unknown marker such
    // as "$X$" is left in place and the line stays uncoloured.
    EXPECT_EQ(Backend::ProcessOutput("$E$oops"), Red("oops"));
    EXPECT_EQ(Backend::ProcessOutput("$H$help"), "<color=yellow>help</color>\n");
    EXPECT_EQ(Backend::ProcessOutput("$X$plain"), "$X$plain\n");
}

// Random lines, of bytes and of the commands' own words: nothing crashes and every output is a
// coloured line, the help listing or one of the commands' plain replies.
TEST_F(DevConsoleBackendTest, RandomLinesAlwaysGiveAWellFormedOutputLine) {
    // Nothing to act on, so the fuzz changes no profile.
    Object::DestroyImmediate(manager->gameObject());
    // With manager and player gone, the commands meet missing neighbours on top of odd input and
    // must still produce a reply.
    Object::DestroyImmediate(player->gameObject());
    // Real command words get past the prefix lookup, which random bytes hardly ever do. The list
    // also has a byte that is not valid UTF-8, a tab and a backtick.
    const char* words[] = {
        "add",   "card",   "money",  "energy",      "help",        "HELP",  "controls", "tilt",
        "event", "police", "finish", "hello-world", "orientation", "scene", "reload",   "repair",
        "5",     "-1",     "",       "\xff",        "\t",          "`"};
    // The fixed seed and the plain remainder operations give the same 20000 lines in each run, so
    // a failure can be repeated.
    std::mt19937 random(20261227);
    // The replies that carry no colour tag. A new command with a plain reply has to be added here,
    // or the test fails as soon as the random lines reach it.
    const auto plain = [](const std::string& output) {
        return output == "Hello World!\n" || output == "Controls successfully changed\n" ||
               output.starts_with("Added ") || output == HelpListing + "\n";
    };
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        // Between 0 and 5 parts, so some lines are entirely empty.
        const int parts = int(random() % 6);
        for (int p = 0; p < parts; ++p) {
            // About one gap in eight is a double space, which yields an empty argument.
            if (p > 0) line += random() % 8 == 0 ? "  " : " ";
            // About a third of the parts are 0 to 11 arbitrary bytes, line breaks and zero bytes
            // included; the rest come from the word list.
            if (random() % 3 == 0) {
                const int length = int(random() % 12);
                for (int b = 0; b < length; ++b) line += static_cast<char>(random() % 256);
            } else {
                line += words[random() % std::size(words)];
            }
        }
        const std::string output = Backend::ApplyCommand(line, false);
        ASSERT_FALSE(output.empty());
        // The check for an empty output comes first because back() on an empty string is
        // undefined.
        ASSERT_EQ(output.back(), '\n') << line;
        // An opening tag counts only with its closing tag and line break at the very end, so a
        // reply cut short by odd bytes fails. Green is accepted for the one fixed success line
        // alone.
        const bool coloured = (output.starts_with("<color=red>") || output.starts_with("<color=yellow>") ||
                               output == Executed) &&
                              output.ends_with("</color>\n");
        ASSERT_TRUE(coloured || plain(output)) << "line: " << line << "\noutput: " << output;
    }
}

}  // namespace
}  // namespace Orvex
