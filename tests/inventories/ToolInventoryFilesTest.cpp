/*
 * Runs the parsers for mise tools tables, Conda environment names and Rust toolchain channels over
 * tables of sample texts. Each row pairs the text of a file with the expected result; a loop
 * decodes the text, parses it and prints it when the comparison fails. The texts are literals, so
 * no file on disk is involved. A missing or empty value is expected as an empty optional, not as
 * an empty string.
 */
#include "inventories/ToolInventory.h"

#include <gtest/gtest.h>

namespace {
using Tools = QList<std::pair<QString, std::optional<QString>>>;
const std::optional<QString> none = std::nullopt;
} // namespace

TEST(VersionFileParsing, MiseToolsTable)
{
    struct Case {
        const char *text;
        Tools expected;
    };
    // The expected lists are compared in order, so a row also fixes that tools come back in the
    // order of their lines.
    const Case cases[] = {
        {"[tools]\nnode = \"20\"\npython = '3.12'\nruby = latest\n",
         {{"node", "20"}, {"python", "3.12"}, {"ruby", "latest"}}},
        // Other tables, lines without "=", comments, empty keys and values.
        {"[env]\nNODE_ENV = \"production\"\n[tools]\n# node = 18\njust-a-line\n = 3\ngo = \"\"\n[settings]\nx = 1\n",
         {{"go", none}}},
        // A "[tools.*]" header keeps the flag on; values stay literal.
        {"[tools.node]\nversion = \"20\"\n[tools]\n  erlang = [\"26\", \"25\"]  \nbun = 1.1 # pinned\n",
         {{"version", "20"}, {"erlang", "[\"26\", \"25\"]"}, {"bun", "1.1 # pinned"}}},
        // One quote is removed at each end, and every newline kind splits.
        {"[tools]\r\nnode = \"\"20\"\"\r\rpython = 3.11\x0bruby = 3\xe2\x80\xa8go=1.22", 
         {{"node", "\"20\""}, {"python", "3.11"}, {"ruby", "3"}, {"go", "1.22"}}},
        {"node = \"20\"\n", {}},
        {"", {}},
        {"[toolsx]\nnode = 20\n", {}},
    };
    // Decoding as UTF-8 matters for the fourth row: its bytes e2 80 a8 become the single character
    // U+2028, a line separator, which has to end the ruby line before "go=1.22".
    for (const Case &c : cases)
        EXPECT_EQ(MiseToml::parseTools(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VersionFileParsing, CondaEnvironmentNameAndRustChannel)
{
    struct Case {
        const char *text;
        std::optional<QString> expected;
    };
    const Case names[] = {
        {"name: \"ml-env\"\nchannels:\n  - conda-forge\n", "ml-env"},
        {"  name: 'web'  \n", "web"},
        {"channels: []\ndependencies:\n  - name: x\n", none}, // "- name:" does not begin with "name:"
        {"name:\nname: later\n", none},                      // the first name line decides
        {"name: \"\"\n", none},
        {"", none},
    };
    for (const Case &c : names)
        EXPECT_EQ(CondaEnvironmentFile::name(QString::fromUtf8(c.text)), c.expected) << c.text;

    // A text without a table is itself the channel once trimmed, so "\n\n  1.70  \n" gives "1.70".
    // With a [toolchain] header only the channel line counts, wherever it stands in the table.
    const Case channels[] = {
        {"stable\n", "stable"},
        {"[toolchain]\nchannel = \"1.75.0\"\ncomponents = [\"rustfmt\"]\n", "1.75.0"},
        {"[toolchain]\ncomponents = [\"clippy\"]\nchannel = 'nightly-2024-01-01'\n", "nightly-2024-01-01"},
        {"[toolchain]\nchannel = \"\"\n", none},
        {"[toolchain]\nprofile = \"minimal\"\n", none},
        {"\n\n  1.70  \n", "1.70"},
        {"", none},
    };
    for (const Case &c : channels)
        EXPECT_EQ(RustToolchainFile::channel(QString::fromUtf8(c.text)), c.expected) << c.text;
}
