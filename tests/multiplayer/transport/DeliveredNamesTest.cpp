// The delivered names share the reader's vocabulary: every path that replaces the vocabulary must
// leave them reading their text (AddressSanitizer reports a name left pointing at a freed entry).
#include "multiplayer/transport/NetworkPackage.h"
#include "tests/multiplayer/transport/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;

namespace {

const std::string First = "Trailer-Coupling-State-Changed";  // longer than any short-string buffer
const std::string Second = "Cargo-Manifest-Replaced-Entirely";

TEST(DeliveredNames, ReadTheirTextOnEveryPathThatReplacesTheVocabulary) {
    const struct {
        const char* why;
        std::function<void(NetworkPackage& reader, NetworkPackage& writer)> replace;
        std::string current, previous, type;  // what the names read afterwards
    } paths[] = {
        {"reset", [](NetworkPackage& reader, NetworkPackage&) { reader.Reset(); }, Second, First, "Vector3"},
        // The snapshot is read by the next call, which first moves the last delivery to PrevReceive_.
        {"snapshot",
         [](NetworkPackage& reader, NetworkPackage& writer) { ReadRun(reader, writer.CommandReStructure()); },
         "", Second, ""},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.why);
        NetworkPackage writer;
        NetworkPackage reader;
        writer.CommandAdd(First, 7, 1);
        writer.CommandAdd(Second, 0, Vector3(1, 2, 3));
        ASSERT_TRUE(reader.ReceiveBegin(writer.CommandFinish(false)));
        while (reader.ReceiveParse(false) && reader.Receive_Command != Second) {
        }
        ASSERT_EQ(reader.Receive_Command, Second);
        ASSERT_EQ(reader.PrevReceive_Command, First);
        const NameText copy = reader.Receive_Command;

        path.replace(reader, writer);
        EXPECT_EQ(reader.Receive_Command.str(), path.current);
        EXPECT_EQ(reader.PrevReceive_Command.str(), path.previous);
        EXPECT_EQ(reader.Receive_DataType.str(), path.type);
        EXPECT_EQ(copy, Second) << "a copy owns its text";
        reader.ReceiveParse(false);  // and the names move on afterwards
        EXPECT_EQ(reader.PrevReceive_Command.str(), path.current.empty() ? path.previous : path.current);
    }
}

TEST(DeliveredNames, ReadCompareAndConvertAsText) {
    NameText name;
    name = std::string("Pause");
    EXPECT_TRUE(name == "Pause");
    EXPECT_TRUE("Pause" == name);
    EXPECT_FALSE(name == std::string("Paus"));
    const std::string& text = name;
    EXPECT_EQ(text.size(), 5u);
    name.clear();
    EXPECT_TRUE(name.empty());
}

}  // namespace
