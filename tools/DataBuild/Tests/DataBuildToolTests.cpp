// The data tool as its users run it: the built executable, started on files
// and sources these tests write, its exit status and both output streams
// checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/HostileSerializedFiles.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "fuzz/serialized_file/FuzzSupport.h"

// POSIX leaves it to the program to declare this variable. Run passes it to posix_spawn, which
// wants the child's environment spelled out, so the tool sees the same environment as the tests.
extern char** environ;

using nlohmann::json;

namespace
{
// What one finished run of the tool leaves behind. The tests tell three exit codes apart: 0 for
// success, 1 for input that is refused and 2 for an argument that makes no sense on the command
// line.
struct ToolRun
{
    // The exit code, or -1 when the tool did not exit by itself (a signal).
    int exitCode;
    // Both streams are read back from files after the tool has ended. A long dump therefore cannot
    // fill a pipe and stall the tool while nobody reads the other end.
    std::string out;
    std::string err;
};

// The success of the read is not reported. Where that matters by itself, as for the bundle further
// down, a test calls ReadWholeFile and asserts on its result; elsewhere the comparison or parse
// that follows judges the text.
std::string ReadAll(const std::string& path)
{
    std::string text;
    ReadWholeFile(text, path);
    return text;
}

// The written PNG file's pixels as the engine's decoder gives them: ARGB,
// the file's top row last; empty when it does not decode.
std::vector<uint8_t> DecodedPng(const std::string& path)
{
    const std::string png = ReadAll(path);
    std::vector<uint8_t> argb;
    // The vector travels through the user pointer, so the lambda needs no capture. It is sized to
    // four bytes a pixel before its address is handed out, because a later resize could move the
    // storage the decoder writes to.
    auto target = [](void* user, int width, int height) -> uint8_t* {
        std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(user);
        out.assign(size_t(width) * size_t(height) * 4, 0);
        return out.data();
    };
    // The callback may have sized the vector before the decoding failed, so it is emptied here to
    // keep the promise of an empty result.
    if (!DecodePNGToARGB32(reinterpret_cast<const uint8_t*>(png.data()), png.size(), target, &argb))
        argb.clear();
    return argb;
}

// ASSERT_TRUE can stand only in a function that returns nothing. When it fails it marks the test
// as failed and leaves this helper, but the caller goes on with its next statement.
void WriteAll(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), (int)bytes.size(), path)) << path;
}

// Gives each suite a temporary folder and the means to run the tool on files in it. The tests of
// one suite share the folder, so a name used twice is overwritten. The folder's name is a single
// static shared by all derived fixtures; that works because suites run one after another, each
// setting it at its start and deleting the folder at its end.
class DataBuildTool : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/tavro-databuild-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        s_Folder = pattern;
    }
    static void TearDownTestSuite() { DeletePathRecursive(s_Folder); }

    static std::string Path(const std::string& name) { return JoinPath(s_Folder, name); }

    // Runs the tool to its end and gives back its status and both streams. The two output files
    // have fixed names and each run truncates them, so runs have to follow one another; the text
    // is copied into the result before the next run can overwrite it.
    static ToolRun Run(const std::vector<std::string>& arguments)
    {
        std::string outPath = Path("tool.out"), errPath = Path("tool.err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The redirections take effect in the child alone. O_TRUNC drops the output of the run
        // before, whose tail would otherwise stay behind a shorter text and spoil comparisons with
        // the whole stream.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The strings are copied because posix_spawn takes pointers to writable characters. The
        // vector must not change from here until the child is started, since argv points into its
        // strings.
        std::vector<std::string> all = {TAVRO_DATABUILD_TOOL};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(&argument[0]);
        // The null pointer marks the end of the argument list; without it the call would read past
        // the vector.
        argv.push_back(nullptr);
        pid_t child = 0;
        // posix_spawn does not search PATH, so the first argument has to be the path of the tool.
        // The result is an error number and not -1 with errno, hence the comparison with 0.
        int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ToolRun run{-1, "", ""};
        if (spawned != 0)
        {
            // ADD_FAILURE marks the test as failed without returning, which a function with a
            // result needs. The caller then gets exit code -1 and two empty streams.
            ADD_FAILURE() << "cannot start " << argv[0];
            return run;
        }
        int status = 0;
        // The output files are complete only once the child has ended, so the wait comes before
        // they are read. A child stopped by a signal does not satisfy WIFEXITED and gives -1,
        // which no real exit code equals, as those lie between 0 and 255.
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        return run;
    }

    static std::string s_Folder;
};
std::string DataBuildTool::s_Folder;

// Dumps: JSON alone on standard output, or a failure of one line. Never an
// abort, and never a crash.
class DataBuildDump : public DataBuildTool
{
protected:
    // The arguments have to hold the option and then the file, because failure messages quote the
    // second one as the file's name. The caller may ask for standard error as well when the test
    // has to look at warnings of a run that succeeded.
    static json ExpectDump(const std::vector<std::string>& arguments, std::string* err = nullptr)
    {
        ToolRun run = Run(arguments);
        EXPECT_EQ(0, run.exitCode) << arguments[1] << "\n" << run.err;
        // The false switches exceptions off: output that is not JSON becomes a discarded value,
        // which the next check reports together with the text itself.
        json dump = json::parse(run.out, nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << arguments[1] << ": standard output is not JSON:\n" << run.out;
        if (err != nullptr)
            *err = run.err;
        return dump;
    }

    // One line naming the file and the reason, nothing on standard output.
    static void ExpectRefused(const std::vector<std::string>& arguments, const std::string& reason)
    {
        // The exit code must be exactly 1, which tells a refusal from a crash (-1) and from a bad
        // command line (2). Standard output must be empty so that a program reading the dump never
        // takes half of one for a result.
        ToolRun run = Run(arguments);
        EXPECT_EQ(1, run.exitCode) << arguments[1] << "\n" << run.err;
        EXPECT_EQ("", run.out) << arguments[1];
        EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
        // A position of 0 means that nothing was printed ahead of the message. The path has to
        // appear just as it was passed in, so the expected text is put together from the argument.
        EXPECT_EQ(0u, run.err.find("TavroDataBuild: cannot read the serialized file " + arguments[1] + ": "))
            << run.err;
        EXPECT_NE(std::string::npos, run.err.find(reason)) << run.err;
    }
};

// Stored bytes back from a dump string: every "\xNN" is the byte NN.
std::string Unescape(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); i++)
    {
        // An escape takes four characters, which is why i + 3 must still lie inside the text. For
        // "\xff" the two digits give the byte 255, i moves on by three and the loop's own step
        // passes the last digit. A backslash that starts no such group is copied as it stands; a
        // stored backslash that would look like one comes as "\x5c".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x')
        {
            bytes += (char)std::stoi(text.substr(i + 2, 2), nullptr, 16);
            i += 3;
        }
        else
        {
            bytes += text[i];
        }
    }
    return bytes;
}

// A record with one string, stored with its type tree.
struct Labelled
{
    DECLARE_SERIALIZE_NO_PPTR(Labelled)
    std::string m_Label;
};

// Works with any transfer object that TRANSFER accepts. The test on escaping calls it with a
// BinaryTransferWriter to get the bytes of one object.
template<class TransferFunction>
void Labelled::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Label);
}

// Gives the first object of the class in the dump's order, or null when there is none. The pointer
// leads into the document passed in, which has to stay alive and unchanged while it is used; a
// temporary will not do. Each entry must have a "class", since indexing a const json with an
// absent key is undefined behaviour.
const json* FindObjectOfClass(const json& dump, const std::string& className)
{
    for (const json& object : dump["objects"])
        if (object["class"] == className)
            return &object;
    return nullptr;
}

// A change of good sources that the build must refuse, with a text its
// error carries.
struct SourceRefusal
{
    const char* fault;
    // Edits a copy of the good sources in place. What it receives is the whole document, so a
    // change can reach managers, assets and levels alike.
    std::function<void(json&)> change;
    // A part of the message that is distinctive enough to tell this refusal from others; the rest
    // of standard error is left open.
    const char* message;
};

// Each change applied alone to the sources makes the build fail with its text.
template<size_t N, class BuildFunction>
void ExpectEachRefused(const json& sources, const SourceRefusal (&refusals)[N], BuildFunction build)
{
    for (const SourceRefusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.fault);
        // A fresh copy for each case keeps one change from reaching the next, so every message is
        // caused by the change beside it.
        json bad = sources;
        refusal.change(bad);
        const ToolRun run = build(bad);
        // A crash would also give a nonzero code, as Run reports it as -1. It is the message on
        // the next line that shows the build refused the sources for the expected reason.
        EXPECT_NE(0, run.exitCode);
        EXPECT_NE(std::string::npos, run.err.find(refusal.message)) << run.err;
    }
}
} // namespace

// Each prepared file carries a flag for which of two answers is due: that its metadata is
// corrupted, or that no header is recognised at all. ExpectRefused asks for exit code 1 as well,
// which a tool stopped by a signal could not give.
TEST_F(DataBuildDump, HostileFilesAreRefusedWithOneLine)
{
    for (const HostileSerializedFile& hostile : HostileSerializedFiles())
    {
        std::string path = Path("hostile");
        // The string is built from iterators because the bytes may contain zeros, at which a C
        // string would end. The same path is written again for each case.
        WriteAll(path, std::string(hostile.bytes.begin(), hostile.bytes.end()));
        SCOPED_TRACE(hostile.fault);
        ExpectRefused({"--dump", path}, hostile.reportedCorrupt ? "its metadata is corrupted"
                                                                : "no serialized file header at byte 0");
    }
}

// Well-formed files whose objects hold other bytes than their class stores
// (the fuzz seeds: records of every field kind filed under engine classes)
// dump whatever they hold.
TEST_F(DataBuildDump, ObjectsOfTheWrongShapeDumpAsJson)
{
    // Seeds count as passed when the tool exits with 0, prints JSON and lists at least one object.
    // The last condition matters because an empty dump would meet the first two.
    std::vector<std::vector<UInt8>> seeds = MakeFuzzSeeds();
    for (size_t i = 0; i < seeds.size(); i++)
    {
        std::string path = Path("seed" + std::to_string(i));
        WriteAll(path, std::string(seeds[i].begin(), seeds[i].end()));
        json dump = ExpectDump({"--dump", path});
        EXPECT_FALSE(dump["objects"].empty()) << path;
    }
}

// Six inputs that fail at different points: opening the file, its kind, its header, and the target
// platform and engine version that a sound header states. Each has its own reason, so a user can
// tell a wrong path from a file of another build.
TEST_F(DataBuildDump, FilesThatCannotBeReadAreRefusedWithOneLine)
{
    WriteAll(Path("empty"), "");
    WriteAll(Path("text"), "not a serialized file, only some words of text\n");
    // This writer gets no object, so the refusal can rest on nothing but the target platform it
    // was given.
    SerializedFileWriter otherTarget;
    otherTarget.SetTargetPlatform(5);
    std::vector<UInt8> bytes;
    otherTarget.WriteToVector(bytes);
    WriteAll(Path("other-target"), std::string(bytes.begin(), bytes.end()));
    SerializedFileWriter otherEngine;
    otherEngine.SetEngineVersion("1.0");
    otherEngine.AddObject(1, 49, Twelve());
    otherEngine.WriteToVector(bytes);
    WriteAll(Path("other-engine"), std::string(bytes.begin(), bytes.end()));
    mkdir(Path("folder").c_str(), 0755);

    const struct
    {
        // The path owns its text because Path returns a temporary, whose characters a plain
        // pointer would outlive. The reasons are string literals and can stay pointers.
        std::string path;
        const char* reason;
    } cases[] = {
        {Path("no-such-file"), "No such file or directory"},
        {Path("folder"), "not a regular file"},
        {Path("empty"), "no serialized file header at byte 0"},
        {Path("text"), "no serialized file header at byte 0"},
        {Path("other-target"), "it was built for another target platform"},
        {Path("other-engine"), "it was written by another engine version"},
    };
    for (const auto& c : cases)
        ExpectRefused({"--dump", c.path}, c.reason);
}

// A text asset holding every byte value, under a name that is not UTF-8,
// and a stored field name that is not UTF-8 either: each string dumps
// escaped, and unescaping gives the stored bytes back.
TEST_F(DataBuildDump, BytesThatAreNotUtf8AreEscapedReversibly)
{
    // Every value from 0 to 255 once. The text begins with a zero byte, so it has to be built and
    // compared as a std::string with a length; as a C string it would be empty.
    std::string everyByte;
    for (int byte = 0; byte < 256; byte++)
        everyByte += (char)byte;
    // Mixes a valid two-byte character with bytes that UTF-8 does not allow: ff and fe, an encoded
    // surrogate, an overlong form of a slash, and the first byte of a longer character at the very
    // end. The backslash followed by x41 is plain text that looks like an escape, so a careless
    // reader would turn it into the letter A.
    std::string name = "caf\xc3\xa9 \xff\xfe \\x41 \xed\xa0\x80 \xc0\xaf end\xe6";
    {
        // This part runs the engine inside the test process, so the asset is stored by the
        // engine's own writer from a real object. The engine is cleaned up before the tool starts
        // on the file.
        InitializeEngine();
        BuildMessageHandler();
        PathNamePersistentManager persistent(0, 0);
        TextAsset* text = Object::Produce<TextAsset>();
        text->SetName(name.c_str());
        ASSERT_TRUE(text->SetScriptText(everyByte + "\xe6\x94\xaf", true));
        ASSERT_TRUE(persistent.MakeObjectPersistent(text->GetInstanceID(), Path("binary.asset"), 1));
        ASSERT_TRUE(persistent.WriteFile(Path("binary.asset")));
        CleanupEngine();
    }
    json dump = ExpectDump({"--dump", Path("binary.asset")});
    const json* text = FindObjectOfClass(dump, "TextAsset");
    ASSERT_NE(nullptr, text) << dump.dump(2);
    const json& fields = (*text)["fields"];
    // The stored script ends in a whole three-byte character after the 256 single bytes, so
    // escaping must find its way back to valid text after bytes that are not.
    EXPECT_EQ(everyByte + "\xe6\x94\xaf", Unescape(fields["m_Script"].get<std::string>()));
    EXPECT_EQ(name, Unescape(fields["m_Name"].get<std::string>()));
    // The exact spelling shows which bytes are escaped and which are left readable: the accented
    // letter stays as it is, while the backslash before x41 becomes "\x5c". Without that one the
    // reverse step could not tell stored text from an escape.
    EXPECT_EQ("caf\xc3\xa9 \\xff\\xfe \\x5cx41 \\xed\\xa0\\x80 \\xc0\\xaf end\\xe6", fields["m_Name"].get<std::string>());

    Labelled labelled;
    labelled.m_Label = "\x80label";
    TypeTree tree;
    GenerateTypeTreeOf(labelled, tree);
    // A field's name lives in the type tree and not among the object's bytes, so changing it here
    // gives a file with an odd field name and ordinary data. The first child is the record's one
    // field. The change has to come before the tree is handed to the writer.
    tree.m_Children.front().m_Name = "m_\xffLabel";
    SerializedFileWriter writer;
    writer.AddTypeTree(49, tree);
    std::vector<UInt8> data;
    MemoryCacheWriter memory(data);
    BinaryTransferWriter transfer;
    transfer.InitWrite(memory, 0);
    labelled.Transfer(transfer);
    transfer.CompleteWriting();
    writer.AddObject(1, 49, data, 49);
    std::vector<UInt8> bytes;
    writer.WriteToVector(bytes);
    WriteAll(Path("typed.asset"), std::string(bytes.begin(), bytes.end()));
    json typed = ExpectDump({"--dump", Path("typed.asset")});
    // The field is looked up by its escaped name, so this line checks both at once: the byte ff in
    // the key and the byte 80 in the value.
    EXPECT_EQ("\\x80label", typed["objects"][0]["fields"]["m_\\xffLabel"]) << typed.dump(2);
}

// A serialized file inside another one reads from its own first byte on.
TEST_F(DataBuildDump, BaseOffsetReadsAFileInsideAnother)
{
    // One seed is stored alone and once more behind 100 filler bytes, with seven zero bytes after
    // it. The dumps must list the same objects and externals, which would fail if a position
    // inside the file were counted from the start of the outer one. The seed is copied because the
    // list it comes from is a temporary.
    std::vector<UInt8> seed = MakeFuzzSeeds()[1];
    std::string alone(seed.begin(), seed.end());
    WriteAll(Path("alone"), alone);
    WriteAll(Path("inside"), std::string(100, '\x5a') + alone + std::string(7, '\0'));
    json expected = ExpectDump({"--dump", Path("alone")});
    json inside = ExpectDump({"--dump", Path("inside"), "--base-offset", "100"});
    EXPECT_EQ(100, inside["header"]["baseOffset"]);
    EXPECT_EQ(expected["objects"], inside["objects"]);
    EXPECT_EQ(expected["externals"], inside["externals"]);

    // The same file without the option fails, and so does an offset one byte short of the right
    // one: the header is looked for at that byte and not searched for. An offset beyond the end
    // has a message of its own.
    ExpectRefused({"--dump", Path("inside")}, "no serialized file header at byte 0");
    ExpectRefused({"--dump", Path("inside"), "--base-offset", "99"}, "no serialized file header at byte 99");
    ExpectRefused({"--dump", Path("inside"), "--base-offset", "100000"}, "the base offset 100000 is past its end");
    // A sign, letters, a number with a letter behind it, nothing at all, and a number of 23 digits
    // that no 64-bit count can hold. The code is 2 because the command line is wrong and not the
    // file. The message quotes the text as given, which for the empty one leaves two quotes side
    // by side.
    for (const char* bad : {"-1", "abc", "12x", "", "99999999999999999999999"})
    {
        ToolRun run = Run({"--dump", Path("inside"), "--base-offset", bad});
        EXPECT_EQ(2, run.exitCode) << bad;
        EXPECT_EQ("", run.out) << bad;
        EXPECT_EQ("TavroDataBuild: --base-offset needs a byte count, not '" + std::string(bad) + "'\n", run.err);
    }
}

// The shipped data dumps with its script fields named, and without the
// script manager's complaint that behaviours exist before its assemblies
// are loaded.
TEST_F(DataBuildDump, ShippedDataDumpsCleanly)
{
    for (const char* file : {"mainData", "sharedassets0.assets", "level0"})
    {
        std::string err;
        json dump = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, file)}, &err);
        EXPECT_EQ(std::string::npos, err.find("FindAllDerivedObjects")) << file << ":\n" << err;
        // ExpectDump checks only the exit code and that the output is JSON, so each object is
        // looked at for an "error" member of its own.
        for (const json& object : dump["objects"])
            EXPECT_FALSE(object.contains("error")) << file << ": " << object.dump();
    }
    json level = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "level0")});
    const json* behaviour = FindObjectOfClass(level, "MonoBehaviour");
    ASSERT_NE(nullptr, behaviour);
    // The label is a field of the script and not of the engine's behaviour class. Finding it by
    // name shows that the dump knew the script's class when it read the object.
    EXPECT_EQ("lobby", (*behaviour)["fields"]["label"]) << behaviour->dump(2);
}

// The built-in resources file holds the vertex-lit shader at the table's
// local ID, and the registry in mainData names it there.
TEST_F(DataBuildDump, BuiltinShadersAndTheirRegistry)
{
    json builtin = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "tavro default resources")});
    const json* shader = FindObjectOfClass(builtin, "Shader");
    ASSERT_NE(nullptr, shader) << builtin.dump(2);
    // References from other files consist of a file and this number, so the id must not move when
    // the table of built-in resources grows.
    EXPECT_EQ(6, (*shader)["localID"]);
    EXPECT_EQ("VertexLit", (*shader)["fields"]["m_Name"]);
    EXPECT_EQ(false, (*shader)["fields"]["m_ShaderIsBaked"]);
    EXPECT_NE(std::string::npos, (*shader)["fields"]["m_Script"].get<std::string>().find("Shader \"VertexLit\""));

    json main = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "mainData")});
    const json* mapper = FindObjectOfClass(main, "ScriptMapper");
    ASSERT_NE(nullptr, mapper) << main.dump(2);
    EXPECT_EQ(5, (*mapper)["localID"]);
    // The count asserted below is a sum: 12 built-in shaders, 5 of the widget toolkit, 1 of the
    // table, 2 splat passes, 3 detail shaders and 5 tree shaders make 28. A shader added to the
    // shipped data changes the count, whichever group it belongs to.
    const json& entries = (*mapper)["fields"]["m_Shaders"]["m_ObjectToName"];
    // The built-in ones below, and the widget toolkit's five, the table's
    // one, the terrain's two splat passes, its three detail shaders and its
    // five tree shaders in their own file.
    ASSERT_EQ(28u, entries.size()) << mapper->dump(2);
    bool table = false;
    for (const json& entry : entries)
        table |= entry["second"] == "Table/Unlit";
    EXPECT_TRUE(table) << mapper->dump(2);
    // The vertex-lit and diffuse shaders, the blit copy, the GUI's three, the
    // screen-space GUI textures', the fonts', the halos', the flares' and the
    // camera's two depth passes', at their table local IDs.
    const std::pair<const char*, int> expected[] = {{"VertexLit", 6},
                                                    {"Diffuse", 7},
                                                    {"Hidden/BlitCopy", 66},
                                                    {"Hidden/Internal-GUITextureClip", 9000},
                                                    {"Hidden/Internal-GUITextureClipText", 9001},
                                                    {"Hidden/Internal-GUITextureBlit", 9003},
                                                    {"Hidden/Internal-GUITexture", 9002},
                                                    {"GUI/Text Shader", 10101},
                                                    {"Hidden/Internal-Flare", 102},
                                                    {"Hidden/Internal-Halo", 105},
                                                    {"Hidden/Camera-DepthTexture", 61},
                                                    {"Hidden/Camera-DepthNormalTexture", 62}};
    // Each name is searched for in the whole registry, since its order is not part of what is
    // promised. The reference found with it must lead to the right file and the right id in it;
    // the id alone would not do, because ids are unique only within one file.
    for (const auto& shaderEntry : expected)
    {
        const json* found = nullptr;
        for (const json& entry : entries)
            if (entry["second"] == shaderEntry.first)
                found = &entry;
        ASSERT_NE(nullptr, found) << shaderEntry.first << mapper->dump(2);
        // File ids count from 1 within the list of externals, while 0 stands for the file itself.
        // The entry for id 1 is therefore externals[0], and the assertion has to come before the
        // subtraction so that a reference to the same file does not index at -1.
        const int file = (*found)["first"]["m_FileID"];
        ASSERT_GE(file, 1);
        EXPECT_EQ("library/tavro default resources", main["externals"][file - 1]["path"]);
        EXPECT_EQ(shaderEntry.second, (*found)["first"]["m_PathID"]) << shaderEntry.first;
    }
    // These are looked up in the same way but must lead to widgets.assets, the toolkit's own file.
    // Its path is stored without the "library/" that the built-in file has.
    const std::pair<const char*, int> widgetShaders[] = {{"Kit/Unlit Transparent Colored", 5110},
                                                         {"Kit/Unlit Transparent Colored (Clip)", 5111},
                                                         {"Kit/Unlit Transparent Colored (HardClip)", 5112},
                                                         {"Kit/Unlit Transparent Colored (SoftClip)", 5113},
                                                         {"Kit/Depth Pass", 5114}};
    for (const auto& shaderEntry : widgetShaders)
    {
        const json* found = nullptr;
        for (const json& entry : entries)
            if (entry["second"] == shaderEntry.first)
                found = &entry;
        ASSERT_NE(nullptr, found) << shaderEntry.first << mapper->dump(2);
        const int file = (*found)["first"]["m_FileID"];
        ASSERT_GE(file, 1);
        EXPECT_EQ("widgets.assets", main["externals"][file - 1]["path"]);
        EXPECT_EQ(shaderEntry.second, (*found)["first"]["m_PathID"]) << shaderEntry.first;
    }
    // The terrain's splat passes, detail shaders and tree shaders are found by name.
    for (const char* name : {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                             "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
                             "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                             "Hidden/TerrainEngine/Details/Vertexlit",
                             "Hidden/TerrainEngine/Details/WavingDoublePass",
                             "Hidden/TerrainEngine/BillboardTree",
                             "Hidden/Nature/Tree Soft Occlusion Leaves Rendertex",
                             "Hidden/Nature/Tree Soft Occlusion Bark Rendertex",
                             "Nature/Tree Soft Occlusion Leaves",
                             "Nature/Tree Soft Occlusion Bark"})
    {
        // For these shaders it is enough that the name is listed; neither the file nor the id is
        // fixed here.
        bool found = false;
        for (const json& entry : entries)
            found |= entry["second"] == name;
        EXPECT_TRUE(found) << name << mapper->dump(2);
    }
}

// The data tables' text assets sit in the shared assets at their ids, and the
// resource manager lists them by their lower-case paths.
TEST_F(DataBuildDump, TableAssetsAreListedByPath)
{
    json main = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "mainData")});
    const json* resources = FindObjectOfClass(main, "ResourceManager");
    ASSERT_NE(nullptr, resources) << main.dump(2);
    const json& container = (*resources)["fields"]["m_Container"];
    // The ten tables (the table scene's texts and the game's help among
    // them), the table's 42 faces and their alternatives, its nineteen sound
    // clips, and the compute shader the engine's tests load.
    ASSERT_EQ(10u + 84u + 19u + 1u, container.size()) << resources->dump(2);
    for (const char* path : {"table/faces/tile_1", "table/faces/tile_42_alt", "sounds/tile_place", "sounds/table_music",
                             "tabletexts", "tables/infosheet", "compute/fixture"})
    {
        bool listed = false;
        for (const json& entry : container)
            listed |= entry["first"] == path;
        EXPECT_TRUE(listed) << path;
    }
    const json* config = nullptr;
    for (const json& entry : container)
        if (entry["first"] == "tables/gameconfig")
            config = &entry;
    ASSERT_NE(nullptr, config) << resources->dump(2);
    // The reference is followed in two steps. The container's entry in mainData gives a file and
    // an id, and then the object with that id is looked up in the dump of that file. A path that
    // led to another asset would show in the class and the name checked below.
    const int file = (*config)["second"]["m_FileID"];
    ASSERT_GE(file, 1);
    EXPECT_EQ("sharedassets0.assets", main["externals"][file - 1]["path"]);
    EXPECT_EQ(6350, (*config)["second"]["m_PathID"]);

    json shared = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "sharedassets0.assets")});
    const json* text = nullptr;
    // Searched by id and not by class, because the file holds several text assets and
    // FindObjectOfClass would give the first of them.
    for (const json& object : shared["objects"])
        if (object["localID"] == 6350)
            text = &object;
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("TextAsset", (*text)["class"]);
    EXPECT_EQ("GameConfig", (*text)["fields"]["m_Name"]);
    EXPECT_NE(std::string::npos, (*text)["fields"]["m_Script"].get<std::string>().find("<configNumber>258</configNumber>"));
}

// Fixes the stored form of one asset through three measures: its size in bytes, the parts of its
// first kernel, and single entries of its constant buffers. The fixture is addressed by its id
// 8900.
TEST_F(DataBuildDump, AComputeShaderIsStoredKernelsThenConstantBuffers)
{
    json shared = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "sharedassets0.assets")});
    const json* shader = nullptr;
    for (const json& object : shared["objects"])
        if (object["localID"] == 8900)
            shader = &object;
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ("ComputeShader", (*shader)["class"]);
    EXPECT_EQ(72, (*shader)["classID"]);
    // Every name a length and its bytes padded to four, every list a count,
    // the five code bytes padded to eight: 440 bytes for this asset.
    EXPECT_EQ(440, (*shader)["byteSize"]);
    const json& fields = (*shader)["fields"];
    EXPECT_EQ("Compute Fixture", fields["m_Name"]);
    ASSERT_EQ(3u, fields["kernels"].size());
    const json& blur = fields["kernels"][0];
    EXPECT_EQ("Blur", blur["name"]);
    // Comparing whole parsed lists checks the number of entries, their order and that no entry has
    // further members. The order of the members inside an object plays no part, since json
    // compares them by name.
    EXPECT_EQ(json::parse(R"([{"bindPoint": 0, "name": "Params"}, {"bindPoint": 1, "name": "Extra"},
                             {"bindPoint": 5, "name": "Unknown"}])"),
              blur["cbs"]);
    EXPECT_EQ(json::parse(R"([{"bindPoint": 1, "sampler": 2}])"), blur["builtinSamplers"]);
    // The five bytes come back as numbers and without the padding that follows them in the file.
    EXPECT_EQ(json::parse("[68, 88, 66, 67, 1]"), blur["code"]);
    ASSERT_EQ(2u, fields["constantBuffers"].size());
    EXPECT_EQ(32, fields["constantBuffers"][1]["byteSize"]);
    EXPECT_EQ(json::parse(R"({"arraySize": 4, "colCount": 1, "name": "weights", "offset": 8, "rowCount": 1,
                              "type": 0})"),
              fields["constantBuffers"][1]["params"][1]);
}

TEST_F(DataBuildDump, NavigationLayersAndALevelsNavigationMesh)
{
    json main = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "mainData")});
    const json* layers = FindObjectOfClass(main, "NavMeshLayers");
    ASSERT_NE(nullptr, layers) << main.dump(2);
    // Global manager slot 17 at local ID 18.
    EXPECT_EQ(18, (*layers)["localID"]);
    EXPECT_EQ("Jump", (*layers)["fields"]["Built-in Layer 2"]["name"]);

    json scene = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "example navigation")});
    const json* mesh = FindObjectOfClass(scene, "NavMesh");
    const json* settings = FindObjectOfClass(scene, "NavMeshSettings");
    const json* link = FindObjectOfClass(scene, "OffMeshLink");
    ASSERT_NE(nullptr, mesh) << scene.dump(2);
    ASSERT_NE(nullptr, settings) << scene.dump(2);
    ASSERT_NE(nullptr, link) << scene.dump(2);
    // A file id of 0 stands for the file the reference is stored in. The scene's settings must
    // therefore lead to the mesh beside them and not to one in the shared assets.
    EXPECT_EQ(0, (*settings)["fields"]["m_NavMesh"]["m_FileID"]);
    EXPECT_EQ((*mesh)["localID"], (*settings)["fields"]["m_NavMesh"]["m_PathID"]);
    EXPECT_FALSE((*mesh)["fields"]["m_MeshData"].empty());
    // The link is stored switched off and must still carry a polygon reference, so that switching
    // it on later does not depend on a new search through the mesh.
    EXPECT_EQ(false, (*link)["fields"]["m_Activated"]);
    EXPECT_NE(0, (*link)["fields"]["m_DtPolyRef"]);
}

TEST_F(DataBuildDump, PrimitivesAndTheirMaterialAreBuiltIn)
{
    json builtin = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "tavro default resources")});
    const json* material = nullptr;
    // Both the class and the name are compared, because the file holds another material, the one
    // of the built-in font.
    for (const json& object : builtin["objects"])
        if (object["class"] == "Material" && object["fields"]["m_Name"] == "Default-Diffuse")
            material = &object;
    ASSERT_NE(nullptr, material) << builtin.dump(2);
    EXPECT_EQ(10302, (*material)["localID"]);
    EXPECT_EQ("Default-Diffuse", (*material)["fields"]["m_Name"]);
    // 7 is the id under which the registry test above expects the Diffuse shader.
    EXPECT_EQ(7, (*material)["fields"]["m_Shader"]["m_PathID"]);
    std::map<std::string, int> meshes;
    for (const json& object : builtin["objects"])
        if (object["class"] == "Mesh")
            meshes[object["fields"]["m_Name"].get<std::string>()] = object["localID"];
    // Indexing the map with a name that is not there adds it with the value 0, so a missing mesh
    // fails here as 0 against its id and does not crash the test.
    EXPECT_EQ(10202, meshes["Cube"]);
    EXPECT_EQ(10207, meshes["Sphere"]);
    EXPECT_EQ(10208, meshes["Capsule"]);
    EXPECT_EQ(10206, meshes["Cylinder"]);
    EXPECT_EQ(10209, meshes["Plane"]);
}

// "Arial.ttf" is a dynamic font over DejaVu Sans, with its empty glyph
// texture and its material on the font shader.
TEST_F(DataBuildDump, TheBuiltinFont)
{
    json builtin = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "tavro default resources")});
    std::map<std::string, const json*> byClass;
    // Not every object has a name, so its presence is asked for before it is read. The font, its
    // texture and its material share one name and are told apart by class; the count of 3 below
    // holds only when the classes differ. The map's pointers lead into the dump, which lives to
    // the end of the test.
    for (const json& object : builtin["objects"])
        if (object["fields"].contains("m_Name") && object["fields"]["m_Name"] == "Arial.ttf")
            byClass[object["class"].get<std::string>()] = &object;
    ASSERT_EQ(3u, byClass.size()) << builtin.dump(2).substr(0, 4000);
    const json& font = *byClass["Font"];
    EXPECT_EQ(10102, font["localID"]);
    EXPECT_EQ(-2, font["fields"]["m_ConvertCase"]);
    EXPECT_EQ(16, font["fields"]["m_FontSize"]);
    // DejaVu Sans measured at 16 pixels: text hangs below its anchor and
    // lines are a face's height apart.
    EXPECT_NEAR(15.0, font["fields"]["m_Ascent"].get<double>(), 1.0);
    // One pixel of room either way leaves the rounding of the font's measures open while still
    // catching a value taken at another size.
    EXPECT_NEAR(19.0, font["fields"]["m_LineSpacing"].get<double>(), 1.0);
    // The links are followed from object to object: the font names texture 10103 and material
    // 10100, and that material names 10101, the id the registry test expects for "GUI/Text
    // Shader".
    EXPECT_EQ(10103, font["fields"]["m_Texture"]["m_PathID"]);
    EXPECT_EQ(10100, font["fields"]["m_DefaultMaterial"]["m_PathID"]);
    EXPECT_EQ(10103, (*byClass["Texture2D"])["localID"]);
    EXPECT_EQ(10101, (*byClass["Material"])["fields"]["m_Shader"]["m_PathID"]);
}

// "GameSkin/GameSkin.guiskin" is a GUISkin script asset over its images and
// the built-in font, with the GUISkin script beside it.
// The engine's own behaviours that the player adds by class name, and the
// skin class scripts create instances of, sit in the built-in file at their
// table IDs, and the script registry lists them.
TEST_F(DataBuildDump, BuiltinBehavioursAreRegisteredScripts)
{
    json builtin = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "tavro default resources")});
    // An index by local id, since the objects are checked at fixed ids. It holds pointers into the
    // dump, so the dump must not be assigned anew while the map is used.
    std::map<int, const json*> byID;
    for (const json& object : builtin["objects"])
        byID[object["localID"].get<int>()] = &object;
    json main = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "mainData")});
    const json* manager = FindObjectOfClass(main, "MonoManager");
    ASSERT_NE(nullptr, manager) << main.dump(2);
    const std::pair<int, const char*> scripts[] = {
        {11999, "UserAuthorizationDialog"}, {12000, "Terrain"}, {12001, "GUISkin"}};
    for (const auto& expected : scripts)
    {
        // Has to be asserted before the map is indexed: for an absent id the square brackets would
        // add a null pointer, and the next statement would follow it.
        ASSERT_TRUE(byID.count(expected.first)) << expected.second;
        const json& script = *byID[expected.first];
        EXPECT_EQ("MonoScript", script["class"]) << expected.second;
        EXPECT_EQ(expected.second, script["fields"]["m_ClassName"]);
        EXPECT_EQ("TavroEngine", script["fields"]["m_Namespace"]) << expected.second;
        EXPECT_EQ("TavroEngine.dll", script["fields"]["m_AssemblyName"]) << expected.second;
        bool listed = false;
        for (const json& entry : (*manager)["fields"]["m_Scripts"])
        {
            const int file = entry["m_FileID"];
            // The test for file >= 1 comes first and keeps a reference within the same file from
            // indexing the externals at -1. File and id must both fit, because the same id can
            // occur in several files.
            listed |= file >= 1 && main["externals"][file - 1]["path"] == "library/tavro default resources" &&
                      entry["m_PathID"] == expected.first;
        }
        EXPECT_TRUE(listed) << expected.second << (*manager)["fields"]["m_Scripts"].dump();
    }
}

TEST_F(DataBuildDump, TheBuiltinSkin)
{
    json builtin = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "tavro default resources")});
    std::map<int, const json*> byID;
    for (const json& object : builtin["objects"])
        byID[object["localID"].get<int>()] = &object;
    // Both objects are asserted together before either pointer is followed: 11000 is the skin,
    // 12001 the script that its m_Script has to name.
    ASSERT_TRUE(byID.count(11000) && byID.count(12001));
    const json& script = *byID[12001];
    EXPECT_EQ("MonoScript", script["class"]);
    EXPECT_EQ("GUISkin", script["fields"]["m_ClassName"]);
    EXPECT_EQ("TavroEngine", script["fields"]["m_Namespace"]);
    // The skin's images take 26 ids in a row. They are checked one by one so that a gap is
    // reported with its number.
    for (int id = 11001; id <= 11026; id++)
    {
        ASSERT_TRUE(byID.count(id)) << id;
        EXPECT_EQ("Texture2D", (*byID[id])["class"]) << id;
    }
    const json& skin = (*byID[11000])["fields"];
    EXPECT_EQ(12001, skin["m_Script"]["m_PathID"]);
    EXPECT_EQ(10102, skin["m_Font"]["m_PathID"]);
    const char* const slots[] = {"box", "button", "toggle", "label", "textField", "textArea", "window",
                                 "horizontalSlider", "horizontalSliderThumb", "verticalSlider",
                                 "verticalSliderThumb", "horizontalScrollbar", "horizontalScrollbarThumb",
                                 "horizontalScrollbarLeftButton", "horizontalScrollbarRightButton",
                                 "verticalScrollbar", "verticalScrollbarThumb", "verticalScrollbarUpButton",
                                 "verticalScrollbarDownButton", "scrollView"};
    for (const char* slot : slots)
    {
        std::string name = slot;
        // The member keeps its mixed case while the style's own name is all lower case:
        // m_textField holds a style called "textfield". Both spellings are derived from the one
        // list, so a slot has to be added in one place.
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        EXPECT_EQ(name, skin[std::string("m_") + slot]["m_Name"]) << slot;
    }
    // Two images of one style are enough to show that the states are not mixed up: 11006 belongs
    // to the normal state and 11005 to the switched-on one. Both lie in the range of textures
    // checked above.
    EXPECT_EQ(11006, skin["m_button"]["m_Normal"]["m_Background"]["m_PathID"]);
    EXPECT_EQ(11005, skin["m_button"]["m_OnNormal"]["m_Background"]["m_PathID"]);
    EXPECT_EQ(4, skin["m_button"]["m_Alignment"]);
    EXPECT_TRUE(skin["m_AdditionalStyles"].empty());
}

namespace
{
// Sources that use every kind of value the build reads.
json GoodSources()
{
    // The starting point for most tests below, which change one spot of it; it must therefore
    // build as it stands, and SetUp checks that before each test. The tests address it by
    // position: managers[0] is the PlayerSettings, managers[2] the BuildSettings, managers[3] the
    // QualitySettings, level[0] is Root and level[1] Child. Inserting an entry moves these places
    // and the paths that the expected messages name.
    return json::parse(R"({
      "managers": [
        {"class": "PlayerSettings", "companyName": "Tavro", "defaultScreenWidth": 640},
        "TagManager",
        {"class": "BuildSettings", "levels": ["Assets/A.tavro", "Assets/B.tavro", "Assets/C.tavro"]},
        {"class": "QualitySettings", "currentQuality": 1}
      ],
      "sharedAssets": [{"id": 1, "class": "MonoScript", "name": "S", "className": "S", "namespace": "N",
                        "assembly": "G.dll"}],
      "level": [
        {"name": "Root", "tag": 5, "layer": 3, "position": [0, 1.5, -2], "components": [
          {"class": "MonoBehaviour", "script": 1, "fields": [
            {"name": "count", "type": "int", "value": -7},
            {"name": "scale", "type": "float", "value": 1.5},
            {"name": "flags", "type": "byte", "value": 255},
            {"name": "at", "type": "Vector3", "value": [1, 2, 3]},
            {"name": "list", "type": "int[]", "value": [1, 2]},
            {"name": "pace", "type": "AnimationCurve",
             "value": {"keys": [[0, 0, 0, 1], [1, 1, 1, 0]], "postInfinity": 1}}]}]},
        {"name": "Child", "parent": "Root"}
      ],
      "levels": [[{"name": "Second"}], [{"name": "Third"}]]
    })");
}

std::string Nested(size_t depth)
{
    // Nested(3) gives "[[[]]]". The brackets match, so the text is valid JSON and only its depth
    // can be the reason for a refusal.
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each test starts with a finished build in the output folder and that build's files in memory. A
// refused build can then be shown to have changed nothing, and a successful one to have replaced
// what was there.
class DataBuildSources : public DataBuildTool
{
protected:
    void SetUp() override
    {
        m_Out = Path("out");
        // A fatal failure in SetUp keeps the test's body from running, so no test has to ask
        // whether the first build is there.
        ASSERT_EQ(0, Build(GoodSources().dump()).exitCode);
        // The three levels of the good sources end up in these files: the first level in mainData,
        // the second in level0 and the third in level1. The contents must be read now, before a
        // test builds into the same folder.
        for (const char* file : {"mainData", "sharedassets0.assets", "level0", "level1"})
            m_Built[file] = ReadAll(JoinPath(m_Out, file));
    }
    // The next test of the suite uses the same folder name, so everything is removed, including
    // what a test's own builds have written.
    void TearDown() override { DeletePathRecursive(m_Out); }

    // Takes text and not a json value, so that malformed documents and nesting of 100,000 levels
    // can be passed on as well. It builds over whatever the output folder holds, which is what the
    // tests on replacing and on refusing depend on.
    ToolRun Build(const std::string& text)
    {
        std::string sources = Path("sources.json");
        WriteAll(sources, text);
        return Run({"--sources", sources, "--out", m_Out});
    }

    // The output folder holds the first build's files and nothing else.
    // A build of `sources` refused with one error line holding `message`,
    // leaving the first build's files as they were.
    void ExpectBuildRefused(const std::string& sources, const std::string& fault, const std::string& message)
    {
        // Four things make a refusal: exit code 1, a message that starts standard error, the
        // expected part in it, and a single line end. Checking the folder afterwards also lets
        // many cases share one first build, because each case proves that it left the folder as it
        // found it.
        ToolRun run = Build(sources);
        EXPECT_EQ(1, run.exitCode) << fault << "\n" << run.err;
        EXPECT_EQ(0u, run.err.find("TavroDataBuild: ")) << fault << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(message)) << fault << "\n" << run.err;
        EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << fault << "\n" << run.err;
        ExpectFirstBuildIntact(fault);
    }

    // Looks at the names first and then at the bytes. The set of names catches files that a
    // broken-off build has left over as well as files it has removed.
    void ExpectFirstBuildIntact(const std::string& what)
    {
        std::set<std::string> entries;
        ListDirectory(m_Out, entries);
        std::set<std::string> names;
        // The entries are cut down to their last part, so the comparison does not depend on
        // whether the listing gives whole paths.
        for (const std::string& entry : entries)
            names.insert(LastPathComponent(entry));
        EXPECT_EQ((std::set<std::string>{"mainData", "sharedassets0.assets", "level0", "level1",
                                         "tavro default resources"}),
                  names)
            << what;
        // The comparison is made inside EXPECT_TRUE because EXPECT_EQ would print both binary
        // files when they differ. The built-in resources file is not among these; only its
        // presence is checked, by name.
        for (const auto& built : m_Built)
            EXPECT_TRUE(built.second == ReadAll(JoinPath(m_Out, built.first))) << what << ": " << built.first;
    }

    std::string m_Out;
    // The first build's bytes by file name. Nothing writes to it after SetUp.
    std::map<std::string, std::string> m_Built;
};
} // namespace

// Each case breaks one spot of sources that are otherwise good, and names the message with the
// path to that spot. No build is repeated between cases: every refusal has to leave the first
// build as it was, so a case that wrote anything fails where it happened.
TEST_F(DataBuildSources, BadSourcesAreRefusedAndThePreviousBuildStays)
{
    typedef std::function<void(json&)> Change;
    // Gives the changed document as text, because the cases further down also contain texts that
    // could not be made from a json value, such as a number of 1e400 or a list that is not closed.
    auto changed = [](Change change) {
        json sources = GoodSources();
        change(sources);
        return sources.dump();
    };
    // Gives the field list of Root's behaviour: 0 is count, 1 scale, 2 flags, 3 at, 4 list and 5
    // pace. The return type has to be written out as a reference; a deduced one would be a copy,
    // and the changes would be lost.
    auto field = [](json& sources) -> json& { return sources["level"][0]["components"][0]["fields"]; };
    // Many values are picked because a careless conversion would hide them. 4294967296 is 2 to the
    // 32nd and would become 0 in an int; 4294967297 would become 1, which is the id of an asset
    // that exists, so the build would quietly take it. In a byte 256 would become 0. The messages
    // have to quote the number as it was written.
    const struct
    {
        const char* fault;
        std::string sources;
        std::string message;
    } cases[] = {
        {"tag past 16 bits", changed([](json& s) { s["level"][0]["tag"] = 1ULL << 40; }),
         "level[0].tag: 1099511627776 is outside the field's range 0 to 65535"},
        {"tag of the wrong kind", changed([](json& s) { s["level"][0]["tag"] = "five"; }),
         "level[0].tag: \"five\" is not a whole number"},
        {"layer 32", changed([](json& s) { s["level"][0]["layer"] = 32; }),
         "level[0].layer: 32 is outside the field's range 0 to 31"},
        {"screen width 1e30", changed([](json& s) { s["managers"][0]["defaultScreenWidth"] = 1e30; }),
         "PlayerSettings.defaultScreenWidth: 1e+30 is outside the field's range -2147483648 to 2147483647"},
        {"quality past int", changed([](json& s) { s["managers"][3]["currentQuality"] = 4294967296LL; }),
         "QualitySettings.currentQuality: 4294967296 is outside the field's range"},
        {"quality naming no level", changed([](json& s) { s["managers"][3]["currentQuality"] = 99; }),
         "QualitySettings.currentQuality: 99 names no quality level"},
        {"script int 2^64-1", changed([&](json& s) { field(s)[0]["value"] = 18446744073709551615ULL; }),
         "level[0].components[0].fields[0].value: 18446744073709551615 is outside the field's range "
         "-2147483648 to 2147483647"},
        {"script int below int", changed([&](json& s) { field(s)[0]["value"] = -2147483649LL; }),
         "fields[0].value: -2147483649 is outside the field's range"},
        {"script int 1.5", changed([&](json& s) { field(s)[0]["value"] = 1.5; }),
         "fields[0].value: 1.5 is not a whole number"},
        {"script float 1e39", changed([&](json& s) { field(s)[1]["value"] = 1e39; }),
         "fields[1].value: 1e+39 is outside the range of a float"},
        {"script byte 256", changed([&](json& s) { field(s)[2]["value"] = 256; }),
         "fields[2].value: 256 is outside the field's range 0 to 255"},
        {"script vector 1e300", changed([&](json& s) { field(s)[3]["value"][2] = 1e300; }),
         "fields[3].value[2]: 1e+300 is outside the range of a float"},
        {"script list element", changed([&](json& s) { field(s)[4]["value"][1] = 1ULL << 33; }),
         "fields[4].value[1]: 8589934592 is outside the field's range"},
        {"curve keys that are not a list", changed([&](json& s) { field(s)[5]["value"]["keys"] = 3; }),
         "fields[5].value.keys: 3 is not a list of keys"},
        {"a curve key of three numbers", changed([&](json& s) { field(s)[5]["value"]["keys"][1] = {1, 1, 0}; }),
         "fields[5].value.keys[1]: [1,1,0] is not a key of [time, value, inSlope, outSlope]"},
        {"curve keys out of time order", changed([&](json& s) { field(s)[5]["value"]["keys"][1][0] = -1; }),
         "fields[5].value.keys[1]: [-1,1,1,0] comes before the key ahead of it"},
        {"a curve wrap mode past clamp", changed([&](json& s) { field(s)[5]["value"]["postInfinity"] = 3; }),
         "fields[5].value.postInfinity: 3 is outside the field's range 0 to 2"},
        {"a curve member it does not have", changed([&](json& s) { field(s)[5]["value"]["loop"] = true; }),
         "fields[5].value: an AnimationCurve has no member loop"},
        {"a curve key past a float", changed([&](json& s) { field(s)[5]["value"]["keys"][0][1] = 1e39; }),
         "fields[5].value.keys[0][1]: 1e+39 is outside the range of a float"},
        {"script field of an unknown type", changed([&](json& s) { field(s)[0]["type"] = "long"; }),
         "fields[0].type: \"long\" is not a script field type the build knows"},
        {"script field without a value", changed([&](json& s) { field(s)[0].erase("value"); }),
         "fields[0]: the script field 'count' has no \"value\""},
        {"position 1e300", changed([](json& s) { s["level"][0]["position"][1] = 1e300; }),
         "level[0].position[1]: 1e+300 is outside the range of a float"},
        {"position of two numbers", changed([](json& s) { s["level"][0]["position"] = {1, 2}; }),
         "level[0].position: [1,2] is not a list of three numbers"},
        {"asset id 1.5", changed([](json& s) { s["sharedAssets"][0]["id"] = 1.5; }),
         "sharedAssets[0].id: 1.5 is not a whole number"},
        {"asset id 2^31", changed([](json& s) { s["sharedAssets"][0]["id"] = 2147483648LL; }),
         "sharedAssets[0].id: 2147483648 is outside the field's range 1 to 2147483647"},
        {"asset id 0", changed([](json& s) { s["sharedAssets"][0]["id"] = 0; }),
         "sharedAssets[0].id: 0 is outside the field's range 1 to 2147483647"},
        {"script id 2^32", changed([](json& s) { s["level"][0]["components"][0]["script"] = 4294967297LL; }),
         "level[0].components[0].script: 4294967297 is outside the field's range"},
        {"a built-in shader the table lacks", changed([](json& s) { s["builtinShaders"] = {"Mine.shader"}; }),
         "builtinShaders[0]: \"Mine.shader\" is not a shader of the built-in resource table"},
        {"a built-in shader without its text",
         changed([](json& s) { s["builtinShaders"] = {"Normal-Diffuse.shader"}; }),
         "builtinShaders[0]: \"Normal-Diffuse.shader\" cannot be opened in Shaders/"},
        {"a build level with no source", changed([](json& s) { s["levels"].erase(1); }),
         "BuildSettings.levels[2]: \"Assets/C.tavro\" has no level source"},
        {"the first build level with no source", changed([](json& s) { s.erase("level"); }),
         "BuildSettings.levels[0]: \"Assets/A.tavro\" has no level source"},
        {"levels 100,000 deep", "{\"managers\": [], \"levels\": [" + Nested(100000) + "]}",
         "\"levels\" nest deeper than 32 levels"},
        {"a script value 100,000 deep",
         "{\"managers\": [], \"level\": [{\"name\": \"Deep\", \"components\": [{\"class\": \"MonoBehaviour\", "
         "\"script\": 1, \"fields\": [{\"name\": \"v\", \"type\": \"int[]\", \"value\": " +
             Nested(100000) + "}]}]}]}",
         "\"level\" nest deeper than 32 levels"},
        {"malformed JSON", "{\"managers\": [", "malformed JSON in "},
        {"a number past a double", "{\"managers\": [], \"level\": [{\"tag\": 1e400}]}", "malformed JSON in "},
        {"an unknown settings field", changed([](json& s) { s["managers"][0]["screenWidth"] = 3; }),
         "PlayerSettings has no field screenWidth"},
        {"a settings field of the wrong kind", changed([](json& s) { s["managers"][0]["companyName"] = 3; }),
         "PlayerSettings.companyName: 3 is not a string"},
        {"levels that are not a list", changed([](json& s) { s["levels"] = 3; }),
         "levels: 3 is not a list"},
        {"an unknown parent", changed([](json& s) { s["level"][1]["parent"] = "Nobody"; }),
         "level[1].parent: \"Nobody\" names no game object before it in its level"},
        {"a game shader without its text",
         changed([](json& s) { s["sharedAssets"].push_back({{"id", 50}, {"class", "Shader"}, {"source", "Shaders/No.shader"}}); }),
         "sharedAssets[1].source: \"Shaders/No.shader\" cannot be opened"},
        {"a compute kernel code byte of 256",
         changed([](json& s) {
             // The good sources have one shared asset, so the one added here is number 1 in the
             // message. Its first code byte is fine, which is why the path has to end in the
             // second, code[1].
             s["sharedAssets"].push_back({{"id", 50}, {"class", "ComputeShader"},
                                          {"kernels", {{{"name", "Main"}, {"code", {1, 256}}}}}});
         }),
         "sharedAssets[1].kernels[0].code[1]: 256 is outside the field's range 0 to 255"},
        {"a compute parameter offset that is not a number",
         changed([](json& s) {
             // The braces decide what is a list and what is an object: a group made only of pairs
             // that begin with a string becomes an object, and the pair of braces around it a list
             // of one. The offset is a string, so the path runs through both lists down to the
             // member.
             s["sharedAssets"].push_back(
                 {{"id", 50}, {"class", "ComputeShader"},
                  {"constantBuffers", {{{"name", "P"}, {"byteSize", 16}, {"params", {{{"name", "a"}, {"offset", "x"}}}}}}}});
         }),
         "sharedAssets[1].constantBuffers[0].params[0].offset: \"x\" is not a whole number"},
        {"a widget atlas without the script classes",
         changed([](json& s) { s["sharedAssets"].push_back({{"id", 50}, {"class", "WidgetAtlas"}, {"script", 1}}); }),
         "sharedAssets[1]: a WidgetAtlas needs the script classes"},
        {"a particle renderer's material that is no shared material",
         changed([](json& s) {
             // Asset 1 exists but is a script. The refusal is therefore about the kind of asset
             // and not about an id that is missing.
             s["level"][1]["components"] = {{{"class", "ParticleRenderer"}, {"material", 1}}};
         }),
         "level[1].components[0].material: 1 names no shared material asset"},
    };
    for (const auto& c : cases)
    {
        ExpectBuildRefused(c.sources, c.fault, c.message);
    }
}

// A curve field is stored as the engine stores a script's AnimationCurve,
// and the dump names its keys when the script's assembly is beside the data.
TEST_F(DataBuildTool, CurveFieldsBuildAndDumpAsTheirKeys)
{
    // Builds into a folder of its own, since this test wants the script's assembly beside the
    // data.
    std::string out = Path("curved");
    std::string sources = Path("curved.json");
    WriteAll(sources, R"({
      "managers": ["TagManager", {"class": "BuildSettings", "levels": ["Assets/A.tavro"]}],
      "sharedAssets": [{"id": 1, "class": "MonoScript", "name": "Curved", "className": "Curved",
                        "namespace": "FieldFixture", "assembly": "HostFixture.dll"}],
      "level": [{"name": "Mover", "components": [{"class": "MonoBehaviour", "script": 1, "fields": [
        {"name": "curve", "type": "AnimationCurve",
         "value": {"keys": [[0, 0, 0, 2], [0.5, 1, 2, 0]], "preInfinity": 0, "postInfinity": 1}},
        {"name": "after", "type": "int", "value": 9}]}]}]
    })");
    // The build runs before the folder for assemblies exists, so it has to take the field types
    // from the sources. The assemblies are added afterwards, for the dump.
    ToolRun build = Run({"--sources", sources, "--out", out});
    ASSERT_EQ(0, build.exitCode) << build.err;
    std::string managed = JoinPath(out, "Managed");
    // The build has made the output folder by now. The assertion on mkdir also shows that the
    // build did not make a Managed folder itself.
    ASSERT_EQ(0, mkdir(managed.c_str(), 0755));
    // The assemblies are linked and not copied. Each link keeps the file's own name, because the
    // sources name the script's assembly by it.
    for (const std::string& assembly : {JoinPath(TAVRO_DATA_DIR, "Managed/TavroEngine.dll"),
                                        JoinPath(TAVRO_BINARY_DIR, "ManagedTests/HostFixture.dll")})
        ASSERT_EQ(0, symlink(assembly.c_str(), JoinPath(managed, LastPathComponent(assembly)).c_str())) << assembly;

    ToolRun dump = Run({"--dump", JoinPath(out, "mainData")});
    ASSERT_EQ(0, dump.exitCode) << dump.err;
    json level = json::parse(dump.out, nullptr, false);
    ASSERT_FALSE(level.is_discarded()) << dump.out;
    const json* behaviour = FindObjectOfClass(level, "MonoBehaviour");
    ASSERT_NE(nullptr, behaviour) << dump.out;
    const json& fields = (*behaviour)["fields"];
    EXPECT_FALSE(behaviour->contains("error")) << behaviour->dump(2);
    // The dump gives names to what the sources list by place: a key is time, value, in slope, out
    // slope, so [0.5, 1, 2, 0] must come back with an in slope of 2 and an out slope of 0.
    EXPECT_EQ(json::parse(R"({"m_Curve": [{"time": 0.0, "value": 0.0, "inSlope": 0.0, "outSlope": 2.0},
                                          {"time": 0.5, "value": 1.0, "inSlope": 2.0, "outSlope": 0.0}],
                              "m_PreInfinity": 0, "m_PostInfinity": 1})"),
              fields["curve"])
        << behaviour->dump(2);
    // The number behind the curve comes out right only if the reader took exactly as many bytes
    // for the curve as the build wrote.
    EXPECT_EQ(9, fields["after"]) << behaviour->dump(2);
    DeletePathRecursive(out);
}

// A build that succeeds replaces the previous one whole: a level file that
// the new build no longer has is gone, and the values read back are the
// sources' own.
TEST_F(DataBuildSources, BadNavigationSourcesAreRefused)
{
    // All three scene files exist and are valid JSON, so each refusal has to come from what a
    // scene says about navigation: a description with broken contents, one outside the sources'
    // folder, and a link in a scene that has no mesh.
    WriteAll(Path("broken.navtiles"), "tileset origin 0 0 0 size 10 10 maxtiles 1 maxpolys 16\nvert 0 0\n");
    WriteAll(Path("nav scene.json"), R"({"objects": [{"navMesh": "broken.navtiles"}]})");
    WriteAll(Path("escape scene.json"), R"({"objects": [{"navMesh": "../outside.navtiles"}]})");
    WriteAll(Path("link scene.json"),
             R"({"objects": [{"name": "Link", "components": [{"class": "OffMeshLink", "connection": 0}]}]})");
    const struct
    {
        const char* fault;
        const char* source;
        std::string message;
    } cases[] = {
        {"a description that does not parse", "nav scene.json", "objects[0].navMesh: "},
        {"a description above the sources", "escape scene.json", "is not a tile-set description below the sources"},
        {"a link without a mesh", "link scene.json", "names no off-mesh connection of the level's navigation mesh"},
    };
    for (const auto& c : cases)
    {
        json sources = GoodSources();
        // The list is asked for by name because nested braces alone could be taken for an object.
        // It replaces no earlier list, as the good sources have no example scenes.
        sources["exampleScenes"] = json::array({{{"file", "example nav"}, {"source", c.source}}});
        ExpectBuildRefused(sources.dump(), c.fault, c.message);
    }
}

TEST_F(DataBuildSources, BadAnimatorSourcesAreRefused)
{
    // The smallest set of assets that depend on one another: both states play clip 900, the
    // transition asks for the parameter Go, and the avatar's second node hangs below its first.
    // Each case cuts or twists one of these ties.
    const json clip = json::parse(R"({"id": 900, "class": "AnimationClip", "name": "c", "loop": true,
        "muscleCurves": [{"path": "", "attribute": "PositionX", "keys": [[0, 0], [1, 1]]}]})");
    const json avatar = json::parse(R"({"id": 901, "class": "Avatar", "name": "a",
        "nodes": [{"name": "", "parent": -1}, {"name": "Arm", "parent": 0}]})");
    const json controller = json::parse(R"({"id": 902, "class": "AnimatorController", "name": "k",
        "parameters": [{"name": "Go", "type": "bool"}],
        "states": [{"name": "A", "clip": 900}, {"name": "B", "clip": 900}],
        "transitions": [{"from": 0, "to": 1, "if": "Go"}]})");
    struct Case
    {
        const char* fault;
        // A JSON pointer below "sharedAssets". There 0 is the script of the good sources, and 1, 2
        // and 3 are the clip, the avatar and the controller in the order in which they are added.
        const char* pointer;
        json value;
        std::string message;
    } cases[] = {
        {"a curve on no transform channel", "/1/muscleCurves/0/attribute", "m_LocalPosition.x",
         "is not a transform channel"},
        {"keys out of order", "/1/muscleCurves/0/keys", json::parse("[[1, 0], [0.5, 1]]"),
         "does not come after the key before it"},
        {"a node whose parent comes after it", "/2/nodes/1/parent", 1, "nodes[1].parent"},
        {"a node without a name", "/2/nodes/1/name", "", "needs a name and an earlier parent"},
        {"a state naming no clip", "/3/states/1/clip", 12345, "names no shared animation clip asset"},
        {"a condition naming no parameter", "/3/transitions/0/if", "Gone", "names no parameter of the controller"},
        {"a parameter of no known type", "/3/parameters/0/type", "string", "is not bool, float or int"},
        {"a key too late for the rate", "/1/muscleCurves/0/keys", json::parse("[[0, 0], [1e30, 1]]"),
         "holds more than 16777216 samples"},
    };
    // In the last case the key at 1e30 still fits a float and comes after the one before it. It is
    // refused for the number of samples a clip of that length would need, before any of them are
    // made.
    for (const Case& c : cases)
    {
        json sources = GoodSources();
        sources["sharedAssets"].push_back(clip);
        sources["sharedAssets"].push_back(avatar);
        sources["sharedAssets"].push_back(controller);
        // The pointer picks one value inside the assets just added, so the assignment has to come
        // after all three are in place.
        sources["sharedAssets"][json::json_pointer(c.pointer)] = c.value;
        ExpectBuildRefused(sources.dump(), c.fault, c.message);
    }
    // The same assets as given build, with an animator on the root.
    json sources = GoodSources();
    for (const json& asset : {clip, avatar, controller})
        sources["sharedAssets"].push_back(asset);
    // With this name the objects Root and Arm form the same tree as the avatar's two nodes. The
    // build that follows shows that the refusals above were caused by the changes and not by the
    // assets.
    sources["level"][1]["name"] = "Arm";
    sources["level"][0]["components"].push_back(json::parse(R"({"class": "Animator", "avatar": 901, "controller": 902})"));
    ToolRun run = Build(sources.dump());
    EXPECT_EQ(0, run.exitCode) << run.err;
}

namespace
{
// A humanoid standing on its root, hips 1 above it, facing +z: legs, spine,
// head and arms out to the sides.
json HumanFigure()
{
    // The tests address the nodes by their place in this list: 1 is the hips, 2 the left upper
    // leg, 4 the left foot, 8 the spine, 9 the head and 10 the left upper arm. Parents come before
    // their children, and the left side lies at negative x. Node 2 alone has limits and node 4
    // alone a length of its own, so each can be told from a default.
    return json::parse(R"({"id": 910, "class": "Avatar", "name": "Figure", "nodes": [
        {"name": "", "parent": -1},
        {"name": "Hips", "parent": 0, "position": [0, 1, 0], "bone": "Hips"},
        {"name": "LUL", "parent": 1, "position": [-0.1, 0, 0], "bone": "LeftUpperLeg",
         "min": [-30, -40, -60], "max": [30, 40, 90]},
        {"name": "LLL", "parent": 2, "position": [0, -0.5, 0], "bone": "LeftLowerLeg"},
        {"name": "LF", "parent": 3, "position": [0, -0.5, 0], "bone": "LeftFoot", "length": 0.1},
        {"name": "RUL", "parent": 1, "position": [0.1, 0, 0], "bone": "RightUpperLeg"},
        {"name": "RLL", "parent": 5, "position": [0, -0.5, 0], "bone": "RightLowerLeg"},
        {"name": "RF", "parent": 6, "position": [0, -0.5, 0], "bone": "RightFoot"},
        {"name": "Spine", "parent": 1, "position": [0, 0.1, 0], "bone": "Spine"},
        {"name": "Head", "parent": 8, "position": [0, 0.5, 0], "bone": "Head"},
        {"name": "LUA", "parent": 8, "position": [-0.2, 0.4, 0], "bone": "LeftUpperArm"},
        {"name": "LLA", "parent": 10, "position": [-0.3, 0, 0], "bone": "LeftLowerArm"},
        {"name": "LH", "parent": 11, "position": [-0.2, 0, 0], "bone": "LeftHand"},
        {"name": "RUA", "parent": 8, "position": [0.2, 0.4, 0], "bone": "RightUpperArm"},
        {"name": "RLA", "parent": 13, "position": [0.3, 0, 0], "bone": "RightLowerArm"},
        {"name": "RH", "parent": 14, "position": [0.2, 0, 0], "bone": "RightHand"}],
      "human": {"armTwist": 0.25}})");
}

json HumanWalk()
{
    // The order matters: the stored clip refers to these curves by their index, 0 to 4. The keys
    // at 0 and 1 seconds are chosen so that the start and the difference between start and end can
    // be read off them, as 0 and 2 for RootT.z.
    return json::parse(R"({"id": 911, "class": "AnimationClip", "name": "Walk", "loop": true, "sampleRate": 10,
      "humanCurves": [{"channel": "RootT.y", "keys": [[0, 1], [1, 1]]},
                      {"channel": "RootT.z", "keys": [[0, 0], [1, 2]]},
                      {"muscle": 18, "keys": [[0, 0.5], [1, -0.5]]},
                      {"leftFinger": 3, "keys": [[0, 0]]},
                      {"channel": "LeftFootT.x", "keys": [[0, -0.1], [1, 0.3]]}]})");
}

// v turned by the unit quaternion q of a dump.
std::array<double, 3> Rotate(const json& q, std::array<double, 3> v)
{
    // Adds 2w(q x v) + 2 q x (q x v) to v, with the cross product of q's vector part and v worked
    // out first in cx, cy and cz. A quarter turn about z, (0, 0, 0.7071, 0.7071), takes (1, 0, 0)
    // to (0, 1, 0). The formula holds for quaternions of length 1 and does not normalize.
    double x = q["x"], y = q["y"], z = q["z"], w = q["w"];
    double cx = y * v[2] - z * v[1], cy = z * v[0] - x * v[2], cz = x * v[1] - y * v[0];
    return {v[0] + 2 * (w * cx + y * cz - z * cy), v[1] + 2 * (w * cy + z * cx - x * cz),
            v[2] + 2 * (w * cz + x * cy - y * cx)};
}
} // namespace

TEST_F(DataBuildSources, BadHumanSourcesAreRefused)
{
    // The hips and the spine swapped: the hips hang below the spine.
    json swapped = HumanFigure()["nodes"];
    swapped[1]["bone"] = "Spine";
    swapped[8]["bone"] = "Hips";
    struct Case
    {
        const char* fault;
        // Below "sharedAssets" the figure is number 1 and the walk number 2, in the order in which
        // the loop adds them.
        const char* pointer;
        json value;
        std::string message;
    } cases[] = {
        {"a bone the human model lacks", "/1/nodes/3/bone", "Knee", "nodes[3].bone: \"Knee\" is not a human bone"},
        {"one bone on two nodes", "/1/nodes/5/bone", "LeftUpperLeg", "is a human bone an earlier node already is"},
        {"a needed bone missing", "/1/nodes/9/bone", "Neck", "has no Head bone, which a human avatar needs"},
        {"the hips below another bone", "/1/nodes", swapped, "has the hips elsewhere than at node 1"},
        {"a bone on the root", "/1/nodes/0/bone", "Jaw", "is on the root node"},
        {"limits the wrong way round", "/1/nodes/2/min", json::parse("[-30, 50, -60]"),
         "the limits 50.000000 to 40.000000 of axis y are not degrees from -180 to 180"},
        {"a bone of no length", "/1/nodes/4/length", 0, "nodes[4]: the bone needs a length above 0"},
        {"a figure hanging below its root", "/1/nodes/1/position", json::parse("[0, -1, 0]"),
         "centre of mass at or below its root"},
        {"a channel of no transform lane", "/2/humanCurves/0/channel", "RootT.w",
         "is not a body root or goal channel"},
        {"a muscle past the body's", "/2/humanCurves/2/muscle", 52, "humanCurves[2].muscle"},
        {"a curve of two kinds", "/2/humanCurves/2/channel", "RootT.x", "needs one of \"channel\", \"muscle\""},
        {"two curves on one channel", "/2/humanCurves/1/channel", "RootT.y",
         "drives a channel an earlier curve already drives"},
        {"generic and human curves at once", "/2/muscleCurves",
         json::parse(R"([{"path": "", "attribute": "PositionX", "keys": [[0, 0]]}])"),
         "cannot go with \"humanCurves\""},
    };
    // The case with the limits changes nothing but the minimum of node 2. Its y value of 50 then
    // lies above the maximum of 40 that the figure keeps, and those are the two numbers the
    // message prints.
    for (const Case& c : cases)
    {
        json sources = GoodSources();
        sources["sharedAssets"].push_back(HumanFigure());
        sources["sharedAssets"].push_back(HumanWalk());
        // The pointer may also name a member that is not there yet, such as the root's "bone" or
        // the walk's "muscleCurves"; the assignment then adds it.
        sources["sharedAssets"][json::json_pointer(c.pointer)] = c.value;
        ExpectBuildRefused(sources.dump(), c.fault, c.message);
    }
}

// The stored human avatar and clip: bones mapped, axes along the figure,
// limits in radians, the human skeleton the avatar's own, the scale the
// height of the centre of mass; the clip's channels in their slots and its
// start and start-to-end difference from its curves.
TEST_F(DataBuildSources, HumanAvatarsAndClipsAreStoredForTheRuntime)
{
    // Builds the figure and the walk as they stand and reads them back through a dump. Most of the
    // numbers expected below can be worked out from the two sources.
    json sources = GoodSources();
    sources["sharedAssets"].push_back(HumanFigure());
    sources["sharedAssets"].push_back(HumanWalk());
    // A state's feet held by IK only when it says so.
    sources["sharedAssets"].push_back(json::parse(R"({"id": 912, "class": "AnimatorController", "name": "k",
        "states": [{"name": "Walk", "clip": 911, "footIK": true}, {"name": "Stand", "clip": 911}]})"));
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;
    run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    const json* avatar = FindObjectOfClass(dump, "Avatar");
    const json* clip = FindObjectOfClass(dump, "AnimationClip");
    ASSERT_TRUE(avatar != nullptr && clip != nullptr) << dump.dump(2);

    const json& constant = (*avatar)["fields"]["m_Avatar"];
    const json& human = constant["m_Human"]["data"];
    // Each place stands for one human bone and holds the index of the node that carries it, or -1
    // when the figure has none. Left and right take turns: 2 and 5 are the upper legs, 12 and 15
    // the hands. Of the 24 places 15 are filled, one for each node but the root.
    EXPECT_EQ(json::parse("[1, 2, 5, 3, 6, 4, 7, 8, -1, -1, 9, -1, -1, 10, 13, 11, 14, 12, 15, -1, -1, -1, -1, -1]"),
              human["m_HumanBoneIndex"]);
    EXPECT_EQ(json::parse("[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]"),
              constant["m_HumanSkeletonIndexArray"]);
    // The arm's value is the one given under "human". The leg's is not in the sources, so 0.5 is
    // the default.
    EXPECT_EQ(0.25, human["m_ArmTwist"]);
    EXPECT_EQ(0.5, human["m_LegTwist"]);
    double scale = human["m_Scale"];
    // The scale is held to a range because it depends on how the mass is spread over the bones;
    // the hips themselves stand at a height of 1. What has to agree closely is the scale and the
    // height stored in m_RootX.
    EXPECT_GT(scale, 0.9);
    EXPECT_LT(scale, 1.2);
    EXPECT_NEAR(scale, human["m_RootX"]["t"]["y"].get<double>(), 1e-6);
    const json& skeleton = constant["m_Skeleton"]["data"];
    // The figure has sixteen nodes, and the root carries no bone. Nodes refer to their record by
    // an index of its own, so the root is marked with -1 and the records of other nodes have to be
    // looked up through m_AxesId.
    ASSERT_EQ(15u, skeleton["m_AxesArray"].size()) << "one axes record per human bone";
    EXPECT_EQ(-1, skeleton["m_Node"][0]["m_AxesId"]);
    const json& leg = skeleton["m_AxesArray"][(int)skeleton["m_Node"][2]["m_AxesId"]];
    EXPECT_EQ(1, leg["m_Type"]);
    // The sources give limits in degrees and the file holds radians: -60 becomes about -1.0472 and
    // 90 about 1.5708.
    EXPECT_NEAR(-60 * 0.0174533, leg["m_Limit"]["m_Min"]["z"].get<double>(), 1e-5);
    EXPECT_NEAR(90 * 0.0174533, leg["m_Limit"]["m_Max"]["z"].get<double>(), 1e-5);
    // The sources give no length for this bone, so the distance to its child stands in for it: the
    // lower leg lies 0.5 below.
    EXPECT_NEAR(0.5, leg["m_Length"].get<double>(), 1e-6);
    EXPECT_EQ(leg["m_PreQ"], leg["m_PostQ"]);
    // The leg's x axis points down it, its z axis to the figure's right.
    std::array<double, 3> down = Rotate(leg["m_PreQ"], {1, 0, 0}), right = Rotate(leg["m_PreQ"], {0, 0, 1});
    for (int k = 0; k < 3; k++)
    {
        // Compared part by part, down has to be (0, -1, 0) and right (1, 0, 0). The two rotated
        // axes show the record's orientation without fixing the sign of the quaternion, of which
        // two describe the same turn.
        EXPECT_NEAR(k == 1 ? -1.0 : 0.0, down[(size_t)k], 1e-5) << k;
        EXPECT_NEAR(k == 0 ? 1.0 : 0.0, right[(size_t)k], 1e-5) << k;
    }
    // An arm lies along the right: its z axis is the figure's front.
    const json& arm = skeleton["m_AxesArray"][(int)skeleton["m_Node"][10]["m_AxesId"]];
    // The left arm runs towards negative x. One part of each vector is enough: a rotated unit
    // vector with -1 or 1 in one part has next to nothing left for the others.
    std::array<double, 3> out = Rotate(arm["m_PreQ"], {1, 0, 0}), front = Rotate(arm["m_PreQ"], {0, 0, 1});
    EXPECT_NEAR(-1.0, out[0], 1e-5);
    EXPECT_NEAR(1.0, front[2], 1e-5);
    // The foot is the last node of its leg and has no child to measure to, so its length is the
    // 0.1 written in the sources.
    EXPECT_NEAR(0.1, skeleton["m_AxesArray"][(int)skeleton["m_Node"][4]["m_AxesId"]]["m_Length"].get<double>(), 1e-6);

    const json& fields = (*clip)["fields"];
    EXPECT_EQ(3, fields["m_AnimationType"]) << "a human clip";
    const json& muscle = fields["m_MuscleClip"];
    // Each of the 134 slots holds the index of the curve that drives it, or -1. The pairs below
    // give the slot and then the curve's place in HumanWalk, so muscle 18, the third curve, is
    // expected as 2 in slot 60.
    const json& slots = muscle["m_IndexArray"];
    ASSERT_EQ(134u, slots.size());
    // RootT.y, RootT.z, muscle 18, left finger 3, left foot x.
    for (auto [slot, curve] : std::vector<std::pair<int, int>>{{8, 0}, {9, 1}, {60, 2}, {97, 3}, {14, 4}})
        EXPECT_EQ(curve, slots[(size_t)slot]) << slot;
    // 134 slots less the five that are driven. The count shows that no curve was entered a second
    // time elsewhere.
    EXPECT_EQ(129, std::count(slots.begin(), slots.end(), json(-1)));
    EXPECT_EQ(true, muscle["m_LoopBlend"]);
    EXPECT_EQ(1.0, muscle["m_StartX"]["t"]["y"]);
    // The stored difference is the start less the end, which turns the sign round: RootT.z goes
    // from 0 to 2 and gives -2, muscle 18 goes from 0.5 to -0.5 and gives 1, and the left foot's x
    // goes from -0.1 to 0.3 and gives -0.4.
    EXPECT_NEAR(-2.0, muscle["m_DeltaPose"]["m_RootX"]["t"]["z"].get<double>(), 1e-5);
    EXPECT_EQ(1.0, muscle["m_DeltaPose"]["m_RootX"]["s"]["x"]);
    EXPECT_NEAR(1.0, muscle["m_DeltaPose"]["m_DoFArray"][18].get<double>(), 1e-6);
    EXPECT_NEAR(-0.1, muscle["m_LeftFootStartX"]["t"]["x"].get<double>(), 1e-6);
    EXPECT_NEAR(-0.4, muscle["m_DeltaPose"]["m_GoalArray"][0]["m_X"]["t"]["x"].get<double>(), 1e-5);
    // The speed has the sign of the movement itself: 2 units forward in the one second between the
    // keys.
    EXPECT_NEAR(2.0, muscle["m_AverageSpeed"]["z"].get<double>(), 1e-5);

    const json* controller = FindObjectOfClass(dump, "AnimatorController");
    ASSERT_NE(nullptr, controller);
    const json& machine = (*controller)["fields"]["m_Controller"]["m_StateMachineArray"][0]["data"];
    const json& states = machine["m_StateConstantArray"];
    // The order of the states is the order in the sources, so 0 is Walk, which asks for foot IK,
    // and 1 is Stand, which says nothing about it.
    EXPECT_EQ(true, states[0]["data"]["m_IKOnFeet"]);
    EXPECT_EQ(false, states[1]["data"]["m_IKOnFeet"]);
}

TEST_F(DataBuildSources, ASuccessfulBuildReplacesThePreviousOne)
{
    json sources = GoodSources();
    // The level's contents and its name in the build settings have to go together, because a
    // listed level without a source is refused. The indices differ by one: the first level sits in
    // "level", so "levels" begins with the second.
    sources["levels"].erase(1);
    sources["managers"][2]["levels"].erase(2);
    // 65535 is the highest tag the field can hold. Together with the refusal of larger numbers
    // this pins the upper end of the range, and the dump below must give it back unchanged.
    sources["level"][0]["tag"] = 65535;
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_TRUE(IsRegularFile(JoinPath(m_Out, "level0")));
    // The file was written by the build in SetUp, so its absence shows that the new build does not
    // merely write over the old one.
    EXPECT_FALSE(IsRegularFile(JoinPath(m_Out, "level1")));

    run = Run({"--dump", JoinPath(m_Out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    const json* root = nullptr;
    for (const json& object : dump["objects"])
        if (object["class"] == "GameObject" && object["fields"]["m_Name"] == "Root")
            root = &object;
    ASSERT_NE(nullptr, root) << dump.dump(2);
    EXPECT_EQ(65535, (*root)["fields"]["m_Tag"]) << root->dump(2);
    EXPECT_EQ(3, (*root)["fields"]["m_Layer"]) << root->dump(2);
}

// Example scenes come from sources files of their own and go into data files
// of their own names, beside the levels and in no build settings.
TEST_F(DataBuildSources, ExampleScenesBuildIntoFilesOfTheirOwn)
{
    // This scene is sound, and the cases about file names all use it, so that nothing but the name
    // can be the reason for a refusal. The second file is valid JSON too but lacks the "objects"
    // list.
    WriteAll(Path("scene.json"), R"({"objects": [{"name": "Example Root"}, {"name": "Example Child", "parent": "Example Root"}]})");
    WriteAll(Path("empty scene.json"), R"({"things": []})");
    // Puts one entry into otherwise good sources. It takes any json value because one case passes
    // a bare number where an object belongs.
    auto withScene = [](const json& scene) {
        json sources = GoodSources();
        sources["exampleScenes"] = json::array({scene});
        return sources.dump();
    };
    const struct
    {
        const char* fault;
        json scene;
        std::string message;
    } cases[] = {
        {"a level's file name", {{"file", "level7"}, {"source", "scene.json"}},
         "exampleScenes[0].file: \"level7\" is not a file name of its own"},
        {"the main data file", {{"file", "mainData"}, {"source", "scene.json"}}, "\"mainData\" is not a file name"},
        {"a path out of the folder", {{"file", "../escaped"}, {"source", "scene.json"}}, "\"../escaped\" is not a file name"},
        {"no file name", {{"source", "scene.json"}}, "exampleScenes[0].file: "},
        {"a source above the sources", {{"file", "example"}, {"source", "../scene.json"}},
         "exampleScenes[0].source: \"../scene.json\" is not a sources file below the main one"},
        {"a source that is not there", {{"file", "example"}, {"source", "none.json"}}, "exampleScenes[0].source: "},
        {"a source without objects", {{"file", "example"}, {"source", "empty scene.json"}}, "gives no \"objects\""},
        {"an entry that is no object", json(3), "exampleScenes[0]: 3 is not an object"},
    };
    for (const auto& c : cases)
    {
        ExpectBuildRefused(withScene(c.scene), c.fault, c.message);
    }

    ToolRun run = Build(withScene({{"file", "example one"}, {"source", "scene.json"}}));
    ASSERT_EQ(0, run.exitCode) << run.err;
    // The good sources alone give level0 and level1. Both the presence of level1 and the absence
    // of level2 are checked, so a scene that replaced a level would be noticed as well as one
    // counted as a level.
    EXPECT_TRUE(IsRegularFile(JoinPath(m_Out, "level1")));
    EXPECT_FALSE(IsRegularFile(JoinPath(m_Out, "level2"))) << "a scene is no level";
    run = Run({"--dump", JoinPath(m_Out, "example one")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    // The objects are counted and not just looked for, so that one stored twice fails like one
    // that is missing.
    int roots = 0, children = 0;
    for (const json& object : dump["objects"])
    {
        if (object["class"] == "GameObject" && object["fields"]["m_Name"] == "Example Root")
            roots++;
        if (object["class"] == "GameObject" && object["fields"]["m_Name"] == "Example Child")
            children++;
    }
    EXPECT_EQ(1, roots) << dump.dump(2);
    EXPECT_EQ(1, children) << dump.dump(2);
}

TEST_F(DataBuildSources, MeshCollidersMarkTheirMeshesForPrecooking)
{
    // The collider is a component of the level while the flags belong to a shared asset in another
    // file, so the build has to carry the collider's settings back to the mesh it names. The two
    // cases have to give different flags for the same mesh.
    struct Case
    {
        const char* collider;
        int usage;
        // Serves as the expected trigger flag too, as the second case switches both on and the
        // first neither.
        bool convex;
    };
    const Case cases[] = {
        {R"({"class": "MeshCollider", "mesh": 2})", 4, false},
        {R"({"class": "MeshCollider", "mesh": 2, "convex": true, "isTrigger": true})", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.collider);
        // Each case begins with fresh sources, so the mesh bears the mark of one collider alone.
        json sources = GoodSources();
        sources["sharedAssets"].push_back(json::parse(R"({"id": 2, "class": "Mesh", "name": "Floor",
            "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]],
            "submeshes": [{"topology": 0, "indices": [0, 2, 1, 0, 3, 2]}]})"));
        sources["level"][1]["components"] = json::array({json::parse(c.collider)});
        ToolRun run = Build(sources.dump());
        ASSERT_EQ(0, run.exitCode) << run.err;

        // The mesh is looked for in the shared assets and the collider in mainData, because the
        // changed level is the first one.
        run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
        ASSERT_EQ(0, run.exitCode) << run.err;
        json shared = json::parse(run.out);
        const json* mesh = FindObjectOfClass(shared, "Mesh");
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(c.usage, (*mesh)["fields"]["m_MeshUsageFlags"]) << mesh->dump(2);

        run = Run({"--dump", JoinPath(m_Out, "mainData")});
        ASSERT_EQ(0, run.exitCode) << run.err;
        json level = json::parse(run.out);
        const json* collider = FindObjectOfClass(level, "MeshCollider");
        ASSERT_NE(nullptr, collider) << level.dump(2);
        EXPECT_EQ(c.convex, (*collider)["fields"]["m_Convex"]) << collider->dump(2);
        EXPECT_EQ(c.convex, (*collider)["fields"]["m_IsTrigger"]);
        EXPECT_FALSE((*collider)["fields"]["m_Mesh"].is_null());
    }
    // These sources have no mesh at all, so the reference to 9 must stop the build.
    json sources = GoodSources();
    sources["level"][1]["components"] = json::parse(R"([{"class": "MeshCollider", "mesh": 9}])");
    ToolRun run = Build(sources.dump());
    EXPECT_NE(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find("names no shared mesh asset")) << run.err;
}

// The table scene's pieces: drawn tile faces listed by path, a material on a
// built shader, a box collider, a rotated camera with a culling mask, and
// project tags and layers in the tag manager.
TEST_F(DataBuildSources, TableScenePiecesBuild)
{
    json sources = GoodSources();
    // The manager is given as an object here and as a bare name in the good sources; the build
    // takes both forms. It replaces the entry so that there is still one tag manager.
    sources["managers"][1] = json::parse(R"({"class": "TagManager", "tags": ["OwnTile"], "layers": ["TableHand", "TableTop"]})");
    sources["managers"].push_back("ResourceManager");
    // Once all three assets are in, the tile faces are sharedAssets[1], the shader [2] and the
    // material [3]. The refusals at the end use these places, so the order has to be kept.
    sources["sharedAssets"].push_back(json::parse(R"({"class": "TileFaces", "firstId": 40, "path": "Table/Faces/tile_",
        "font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "size": [32, 32],
        "faces": [{"code": 5, "text": "中"}, {"code": 10, "text": "一\n万", "color": [200, 0, 0]}]})"));
    // The material refers to the shader by the name inside this text, "Test/Plain", and not by the
    // name of the file.
    WriteAll(Path("Plain.shader"), "Shader \"Test/Plain\" { SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }");
    sources["sharedAssets"].push_back(json::parse(R"({"id": 49, "class": "Shader", "source": "Plain.shader"})"));
    // No entry of the sources has the id 41. It is the alternative of the first tile face, 40 + 2
    // * 0 + 1, so the material shows that assets made by the build can be referred to. The shader
    // has to come earlier in the list, because a material finds only those built before it.
    sources["sharedAssets"].push_back(json::parse(R"({"id": 50, "class": "Material", "name": "Face",
        "shader": "Test/Plain", "texture": 41, "color": [1, 0.5, 0.5, 1]})"));
    sources["level"][1]["rotation"] = {0, 90, 0};
    // The mask 512 is bit 9 alone, which is the layer that "TableTop" becomes below.
    sources["level"][1]["components"] = json::parse(R"([{"class": "BoxCollider", "size": [0.3, 0.4, 0.2]},
        {"class": "MeshRenderer", "material": 50}, {"class": "Camera", "cullingMask": 512}])");
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;

    run = Run({"--dump", JoinPath(m_Out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json main = json::parse(run.out);
    const json* tags = FindObjectOfClass(main, "TagManager");
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(json::parse(R"(["OwnTile", ""])"), (*tags)["fields"]["tags"]);
    // The project's layers begin at 8, so the second one named is User Layer 9. Of 32 layers that
    // leaves 24 for the project.
    EXPECT_EQ("TableHand", (*tags)["fields"]["User Layer 8"]);
    EXPECT_EQ("TableTop", (*tags)["fields"]["User Layer 9"]);
    const json* resources = FindObjectOfClass(main, "ResourceManager");
    ASSERT_NE(nullptr, resources);
    std::map<std::string, int> listed;
    // The sources write the folder as "Table/Faces", and the list holds it in lower case.
    // Comparing the whole map also shows that nothing else is listed.
    for (const json& entry : (*resources)["fields"]["m_Container"])
        listed[entry["first"]] = entry["second"]["m_PathID"];
    EXPECT_EQ((std::map<std::string, int>{{"table/faces/tile_5", 40}, {"table/faces/tile_5_alt", 41},
                                          {"table/faces/tile_10", 42}, {"table/faces/tile_10_alt", 43}}),
              listed);
    const json* box = FindObjectOfClass(main, "BoxCollider");
    ASSERT_NE(nullptr, box) << main.dump(2);
    EXPECT_FLOAT_EQ(0.4f, (*box)["fields"]["m_Size"]["y"].get<float>()) << box->dump(2);
    const json* camera = FindObjectOfClass(main, "Camera");
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(512, (*camera)["fields"]["m_CullingMask"]["m_Bits"]) << camera->dump(2);
    const json* renderer = FindObjectOfClass(main, "MeshRenderer");
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(50, (*renderer)["fields"]["m_Materials"][0]["m_PathID"]) << renderer->dump(2);

    run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json shared = json::parse(run.out);
    // Two codes, each with a face and its alternative, make four textures. No other asset of these
    // sources is one.
    int faces = 0;
    for (const json& object : shared["objects"])
        if (object["class"] == "Texture2D")
        {
            faces++;
            EXPECT_EQ(32, object["fields"]["m_Width"]) << object.dump(2);
        }
    EXPECT_EQ(4, faces);

    // The case of 33 layers passes 25 names, which together with the 8 layers below the project's
    // make 33. Each of the cases starts from the sources that have just been built without
    // complaint.
    const SourceRefusal refusals[] = {
        {"a font that is not one", [](json& s) { s["sharedAssets"][1]["font"] = "/nowhere.ttf"; },
         "is not a font file FreeType can open"},
        {"a face code of 0", [](json& s) { s["sharedAssets"][1]["faces"][0]["code"] = 0; }, "outside the field's range"},
        {"a tag twice", [](json& s) { s["managers"][1]["tags"] = {"OwnTile", "OwnTile"}; }, "a tag already known"},
        {"33 layers", [](json& s) { s["managers"][1]["layers"] = json(std::vector<std::string>(25, "L")); },
         "more than the 24 user layers"},
        {"a shader the build lacks", [](json& s) { s["sharedAssets"][3]["shader"] = "Nowhere"; },
         "names no shader built before it"},
        {"a material that is not there", [](json& s) { s["level"][1]["components"][1]["material"] = 99; },
         "names no shared material asset"},
    };
    ExpectEachRefused(sources, refusals, [&](const json& bad) { return Build(bad.dump()); });
}

// Images the build paints: a texture from shape and text operations, and
// tile faces drawn as pips, sticks and numerals with the tile's edge and back
// beside the face.
TEST_F(DataBuildSources, PaintedImagesBuild)
{
    json sources = GoodSources();
    sources["managers"].push_back("ResourceManager");
    sources["sharedAssets"].push_back(json::parse(R"({"id": 40, "class": "Texture2D", "name": "Digits",
        "draw": {"size": [64, 32], "font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "ops": [
          {"rect": [0, 0, 64, 32], "radius": 4, "color": [10, 10, 10], "to": [40, 40, 40]},
          {"circle": [16, 16, 10], "color": [255, 0, 0, 128]}, {"ring": [48, 16, 10, 2], "color": [0, 255, 0]},
          {"capsule": [2, 2, 60, 2, 1], "color": [0, 0, 255]}, {"star": [32, 16, 8, 4], "points": 5},
          {"polygon": [0, 0, 8, 0, 4, 8]}, {"text": "7萬", "box": [0, 0, 64, 32], "size": 20, "bold": 1}]}})"));
    // Six entries beginning at id 50 take the ids 50 to 61. The tile is 128 wide and its face 90,
    // which leaves 38 pixels for the edge and the back. The last entry gives a code and no design
    // at all, and has to build all the same.
    sources["sharedAssets"].push_back(json::parse(R"({"class": "TileFaces", "firstId": 50, "path": "Table/Faces/tile_",
        "font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "size": [128, 128], "faceWidth": 90,
        "faces": [{"code": 32, "dots": 9}, {"code": 21, "bamboo": 1}, {"code": 10, "numeral": "一", "suit": "萬"},
                  {"code": 7, "picture": "white"}, {"code": 41, "picture": "flower"}, {"code": 8}]})"));
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;
    run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // Width and height by local id, so that single textures can be picked out without regard to
    // the order in the dump.
    std::map<int, std::pair<int, int>> sizes;
    // The parsed dump is kept: a loop over a member of a temporary would read
    // a destroyed document.
    json dump = json::parse(run.out);
    for (const json& object : dump["objects"])
        if (object["class"] == "Texture2D")
            sizes[object["localID"].get<int>()] = {object["fields"]["m_Width"], object["fields"]["m_Height"]};
    EXPECT_EQ(std::make_pair(64, 32), sizes[40]);
    EXPECT_EQ(13u, sizes.size()) << "the painted texture and six faces with their alternatives";
    // The texture keeps the full width of the tile although the face takes only 90 pixels of it.
    EXPECT_EQ(std::make_pair(128, 128), sizes[50]);

    // Among the shared assets 1 is the drawn texture and 2 the tile faces; of the operations 5 is
    // the polygon and 6 the text. The character put into the text is a well-formed UTF-8 sequence
    // of four bytes, so it has to be the font that turns it down and not the decoding.
    const SourceRefusal refusals[] = {
        {"an operation the painter lacks", [](json& s) { s["sharedAssets"][1]["draw"]["ops"][0] = {{"blob", 1}}; },
         "is not a rect, circle, ring, capsule, star, polygon or text"},
        {"a text without a font", [](json& s) { s["sharedAssets"][1]["draw"].erase("font"); },
         "needs a \"font\" for its text"},
        {"a character the font lacks", [](json& s) { s["sharedAssets"][1]["draw"]["ops"][6]["text"] = "\xF0\x9F\x82\xA1"; },
         "lacks a character"},
        {"a source and a drawing", [](json& s) { s["sharedAssets"][1]["source"] = "Textures/x.png"; },
         "not both"},
        {"a size of nothing", [](json& s) { s["sharedAssets"][1]["draw"]["size"] = {0, 32}; },
         "is not a size of 1 to 4096 pixels a side"},
        {"ten pips", [](json& s) { s["sharedAssets"][2]["faces"][0]["dots"] = 10; }, "outside the field's range"},
        {"a polygon of two corners", [](json& s) { s["sharedAssets"][1]["draw"]["ops"][5]["polygon"] = {0, 0, 1, 1}; },
         "is not a list of at least three x, y corners"},
    };
    ExpectEachRefused(sources, refusals, [&](const json& bad) { return Build(bad.dump()); });
}

// Pictures painted into PNG files of the data folder, one per name.
TEST_F(DataBuildSources, PicturesBuildIntoPngFilesOfTheirOwn)
{
    // The second picture is blue with a red band along its top four rows. Its first and last rows
    // differ, which is what the check for the right way up needs.
    json sources = GoodSources();
    sources["pictures"] = json::parse(R"([
        {"name": "shop-item1", "draw": {"size": [48, 40], "font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "ops": [
          {"rect": [0, 0, 48, 40], "radius": 6, "color": [240, 196, 70]}, {"text": "金币", "box": [0, 0, 48, 40], "size": 16}]}},
        {"name": "shop-item2", "draw": {"size": [16, 16], "ops": [{"rect": [0, 0, 16, 16], "color": [0, 128, 255]},
          {"rect": [0, 0, 16, 4], "color": [255, 0, 0]}]}}])");
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;
    const struct
    {
        const char* file;
        unsigned width, height;
    } written[] = {{"shop-item1.png", 48, 40}, {"shop-item2.png", 16, 16}};
    for (const auto& w : written)
    {
        const std::string png = ReadAll(JoinPath(m_Out, w.file));
        // 33 bytes are the 8 of the signature and the 25 of the header chunk. With more than that,
        // all the fixed places read below lie inside the file.
        ASSERT_GT(png.size(), 33u) << w.file;
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8)) << w.file;
        EXPECT_EQ("IHDR", png.substr(12, 4)) << w.file;
        // PNG stores its numbers with the highest byte first. Each byte goes through uint8_t
        // before it is shifted, since a char may be signed and a value above 127 would then fill
        // the upper bits with ones.
        auto word = [&](size_t at) {
            return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
                   (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(w.width, word(16)) << w.file;
        EXPECT_EQ(w.height, word(20)) << w.file;
        // In the header chunk the width stands at byte 16, the height at 20, the bit depth at 24
        // and the colour type at 25.
        EXPECT_EQ(6, png[25]) << w.file << ": RGBA";
    }
    // Upright: the painting's top rows are the file's first, which the
    // engine's decoder stores last.
    const std::vector<uint8_t> argb = DecodedPng(JoinPath(m_Out, "shop-item2.png"));
    ASSERT_EQ(16u * 16u * 4u, argb.size());
    // The decoder's rows run from the bottom up, so the picture's top row is number 15 and begins
    // at byte 15 * 16 * 4 = 960. Each pixel is alpha, red, green, blue: red is 255, 255, 0, 0. A
    // picture written upside down would swap the two colours.
    const uint8_t* top = &argb[15 * 16 * 4];
    const uint8_t* bottom = &argb[0];
    EXPECT_EQ((std::vector<int>{255, 255, 0, 0}), (std::vector<int>{top[0], top[1], top[2], top[3]})) << "the top row";
    EXPECT_EQ((std::vector<int>{255, 0, 128, 255}), (std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}))
        << "the bottom row";

    // A picture's name becomes a file name in the data folder, so a name with a path in it and a
    // name given twice are both turned down.
    const SourceRefusal refusals[] = {
        {"a path for a name", [](json& s) { s["pictures"][0]["name"] = "../shop-item1"; }, "is not a plain file name"},
        {"a name twice", [](json& s) { s["pictures"][1]["name"] = "shop-item1"; }, "names a picture given before"},
        {"no drawing", [](json& s) { s["pictures"][1].erase("draw"); }, "has no \"draw\""},
        {"a drawing the painter refuses", [](json& s) { s["pictures"][1]["draw"]["size"] = {0, 16}; },
         "is not a size of 1 to 4096 pixels a side"},
    };
    ExpectEachRefused(sources, refusals, [&](const json& bad) { return Build(bad.dump()); });
}

// The launch images are files the shell shows as they are: the title band
// drawn near the top is in the file's first rows.
TEST_F(DataBuildSources, LaunchImagesAreWrittenUpright)
{
    // Two shapes of screen are built, one upright and one lying, so that a mix-up of width and
    // height shows in the size or in the place of the band.
    json sources = GoodSources();
    sources["launchImages"] = json::parse(R"({"background": [16, 72, 48], "tile": [240, 236, 220],
        "images": [{"name": "Default", "size": [40, 60]}, {"name": "Default-Landscape", "size": [60, 40]}]})");
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;
    const struct
    {
        const char* file;
        int width, height;
    } images[] = {{"Default.png", 40, 60}, {"Default-Landscape.png", 60, 40}};
    for (const auto& image : images)
    {
        const std::vector<uint8_t> argb = DecodedPng(JoinPath(m_Out, image.file));
        ASSERT_EQ(size_t(image.width) * size_t(image.height) * 4, argb.size()) << image.file;
        // (x, row from the file's top): the band in the middle of its top
        // eighth, the background at the same place from the bottom.
        auto at = [&](int x, int fromTop) {
            // The decoder stores the lowest row first, so a row counted from the top has to be
            // turned round: in an image 60 high, row 6 from the top is row 53 in memory. The alpha
            // byte comes first and is left out of the result.
            const uint8_t* p = &argb[(size_t(image.height - 1 - fromTop) * size_t(image.width) + size_t(x)) * 4];
            return std::vector<int>{p[1], p[2], p[3]};
        };
        // A tenth of the height lies within the top eighth for both shapes: row 6 of 60, where the
        // eighth ends at 7.5, and row 4 of 40, where it ends at 5. Mirrored from the bottom, the
        // same distance meets the plain background.
        const int x = image.width / 2, bandRow = image.height / 10;
        EXPECT_EQ((std::vector<int>{240, 236, 220}), at(x, bandRow)) << image.file << ": the title band at the top";
        EXPECT_EQ((std::vector<int>{16, 72, 48}), at(x, image.height - 1 - bandRow)) << image.file << ": the bottom";
    }
}

TEST_F(DataBuildSources, MeshAssetsAndMeshComponentsBuild)
{
    json sources = GoodSources();
    // A square of two triangles with one texture coordinate and one colour for each of its four
    // corners. The lists have to be of equal length, as the refusals below show for normals.
    sources["sharedAssets"].push_back(json::parse(R"({"id": 2, "class": "Mesh", "name": "Tile",
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "colors": [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [1, 2, 3, 4]],
        "submeshes": [{"topology": 0, "indices": [0, 1, 2, 0, 2, 3]}], "compression": 2})"));
    sources["level"][1]["components"] = json::parse(R"([{"class": "MeshFilter", "mesh": 2},
                                                         {"class": "MeshRenderer"}])");
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;

    run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    const json* mesh = nullptr;
    for (const json& object : dump["objects"])
        if (object["class"] == "Mesh")
            mesh = &object;
    ASSERT_NE(nullptr, mesh) << dump.dump(2);
    EXPECT_EQ("Tile", (*mesh)["fields"]["m_Name"]);
    EXPECT_EQ(2, (*mesh)["fields"]["m_MeshCompression"]) << mesh->dump(2);

    run = Run({"--dump", JoinPath(m_Out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // Assigning the second dump ends the life of the first, so the mesh pointer above must not be
    // used from here on.
    dump = json::parse(run.out);
    int filters = 0, renderers = 0;
    for (const json& object : dump["objects"])
    {
        // A comparison counts as 0 or 1, so the sums give the number of components of each class.
        filters += object["class"] == "MeshFilter";
        renderers += object["class"] == "MeshRenderer";
    }
    EXPECT_EQ(1, filters) << dump.dump(2);
    EXPECT_EQ(1, renderers);

    // With a single vertex the highest index allowed is 0, so the first case's index of 1 is just
    // past the end. The second case has two vertices and one normal, and the message names the
    // number that is needed.
    const struct
    {
        const char* fault;
        const char* asset;
        const char* message;
    } refused[] = {
        {"index past the vertices", R"({"id": 3, "class": "Mesh", "vertices": [[0, 0, 0]],
            "submeshes": [{"topology": 0, "indices": [0, 0, 1]}]})", "outside the field's range 0 to 0"},
        {"a short normal list", R"({"id": 3, "class": "Mesh", "vertices": [[0, 0, 0], [1, 1, 1]],
            "normals": [[0, 1, 0]]})", "needs one entry per vertex (2)"},
        {"a colour past a byte", R"({"id": 3, "class": "Mesh", "vertices": [[0, 0, 0]],
            "colors": [[256, 0, 0, 0]]})", "is not a byte"},
        {"compression 4", R"({"id": 3, "class": "Mesh", "compression": 4})", "outside the field's range 0 to 3"},
    };
    for (const auto& r : refused)
    {
        // Starts again from the good sources and not from those above, so the broken mesh is the
        // only one in the build.
        json bad = GoodSources();
        bad["sharedAssets"].push_back(json::parse(r.asset));
        ToolRun failed = Build(bad.dump());
        EXPECT_NE(0, failed.exitCode) << r.fault;
        EXPECT_NE(std::string::npos, failed.err.find(r.message)) << r.fault << ": " << failed.err;
    }
}

TEST_F(DataBuildSources, AudioClipsAndAudioComponentsBuild)
{
    json sources = GoodSources();
    // The first clip leaves the encoding out and the second asks for "wav", so the two stored
    // types below tell the default from the request. The second has a load kind of 1 as well,
    // which is read back as m_Stream.
    sources["sharedAssets"].push_back(json::parse(R"({"id": 2, "class": "AudioClip", "name": "Click",
        "tone": {"frequency": 880, "seconds": 0.1, "rate": 22050}, "3D": false})"));
    sources["sharedAssets"].push_back(json::parse(R"({"id": 3, "class": "AudioClip", "name": "Hum",
        "tone": {"frequency": 110, "seconds": 0.2, "channels": 2, "encoding": "wav"}, "loadKind": 1})"));
    sources["level"][1]["components"] = json::parse(R"([{"class": "AudioSource", "clip": 2, "loop": true,
                                                          "volume": 0.5}, {"class": "AudioListener"}])");
    ToolRun run = Build(sources.dump());
    ASSERT_EQ(0, run.exitCode) << run.err;

    run = Run({"--dump", JoinPath(m_Out, "sharedassets0.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    // Holds copies of the fields and not pointers, so the entries do not depend on the dump, which
    // is assigned anew further down.
    std::map<std::string, json> clips;
    for (const json& object : dump["objects"])
        if (object["class"] == "AudioClip")
            clips[object["fields"]["m_Name"]] = object["fields"];
    ASSERT_EQ(2u, clips.size()) << dump.dump(2);
    EXPECT_EQ(14, clips["Click"]["m_Type"]);
    EXPECT_EQ(false, clips["Click"]["m_3D"]);
    EXPECT_EQ(20, clips["Hum"]["m_Type"]);
    EXPECT_EQ(1, clips["Hum"]["m_Stream"]);

    run = Run({"--dump", JoinPath(m_Out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    dump = json::parse(run.out);
    int sources_ = 0, listeners = 0;
    for (const json& object : dump["objects"])
    {
        sources_ += object["class"] == "AudioSource";
        listeners += object["class"] == "AudioListener";
    }
    EXPECT_EQ(1, sources_) << dump.dump(2);
    EXPECT_EQ(1, listeners);

    // A case gives either an asset or a component, and null stands for the other. The file named
    // as a sound is sources.json, which Build itself has just written: it can be opened, so the
    // refusal is about its contents and not about a missing file.
    const struct
    {
        const char* fault;
        const char* asset;
        const char* component;
        const char* message;
    } refused[] = {
        {"a tone past half the rate", R"({"id": 4, "class": "AudioClip", "tone": {"frequency": 30000}})", nullptr,
         "must lie between 0 and half the rate"},
        {"a file that is no sound", R"({"id": 4, "class": "AudioClip", "source": "sources.json"})", nullptr,
         "is no sound the audio kit can decode"},
        {"neither file nor tone", R"({"id": 4, "class": "AudioClip", "name": "Empty"})", nullptr,
         "needs a \"source\" sound file or a \"tone\""},
        {"streamed load kind", R"({"id": 4, "class": "AudioClip", "tone": {}, "loadKind": 2})", nullptr,
         "outside the field's range 0 to 1"},
        {"a clip naming nothing", nullptr, R"({"class": "AudioSource", "clip": 9})",
         "names no shared audio clip asset"},
    };
    for (const auto& r : refused)
    {
        json bad = GoodSources();
        // What a case leaves null keeps its good value, so the build can fail at one place only.
        if (r.asset)
            bad["sharedAssets"].push_back(json::parse(r.asset));
        if (r.component)
            bad["level"][1]["components"] = json::array({json::parse(r.component)});
        ToolRun failed = Build(bad.dump());
        EXPECT_NE(0, failed.exitCode) << r.fault;
        EXPECT_NE(std::string::npos, failed.err.find(r.message)) << r.fault << ": " << failed.err;
    }
}

namespace
{
// A build whose data folder holds the engine's and the fixture's assemblies,
// so behaviours are stored with their script instances.
class DataBuildWholeFields : public DataBuildTool
{
protected:
    // Prepares the folder and builds nothing. The assemblies have to be in place before the first
    // build, as the build reads the script classes from them. A folder left from before is removed
    // first, because symlink fails when the name is taken.
    void SetUp() override
    {
        m_Out = Path("whole");
        DeletePathRecursive(m_Out);
        std::string managed = JoinPath(m_Out, "Managed");
        ASSERT_TRUE(CreateDirectoryRecursive(managed));
        for (const std::string& assembly : {JoinPath(TAVRO_DATA_DIR, "Managed/TavroEngine.dll"),
                                            JoinPath(TAVRO_BINARY_DIR, "ManagedTests/DataBuildFixture.dll")})
            ASSERT_EQ(0, symlink(assembly.c_str(), JoinPath(managed, LastPathComponent(assembly)).c_str())) << assembly;
    }
    void TearDown() override { DeletePathRecursive(m_Out); }

    // Sources of one level: "Target" and "Holder", whose behaviour lists the fields.
    ToolRun Build(const json& fields)
    {
        // The behaviour is the first component of the second object, so messages about its fields
        // begin with level[1].components[0]. The object Target is there to be referred to, and
        // asset 2 is a mesh that can be named where a mesh does not belong.
        json sources = json::parse(R"({
          "managers": ["TagManager", {"class": "BuildSettings", "levels": ["Assets/A.tavro"]}],
          "sharedAssets": [{"id": 1, "class": "MonoScript", "name": "FieldKinds", "className": "FieldKinds",
                            "namespace": "BuildFixture", "assembly": "DataBuildFixture.dll"},
                           {"id": 2, "class": "Mesh", "name": "Tile", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]],
                            "submeshes": [{"topology": 0, "indices": [0, 1, 2]}]}],
          "level": [{"name": "Target", "components": []},
                    {"name": "Holder", "components": [{"class": "MonoBehaviour", "script": 1}]}]
        })");
        // The fields are passed through as they are, without checks, so that a test can hand in
        // lists the build must refuse.
        sources["level"][1]["components"][0]["fields"] = fields;
        std::string path = Path("whole.json");
        WriteAll(path, sources.dump());
        return Run({"--sources", path, "--out", m_Out});
    }

    // Sources of one level of the given objects; scripts 1 to 3 are the
    // fixture's field kinds, message button and message receiver.
    ToolRun BuildObjects(const json& objects)
    {
        // Three scripts and no mesh. The objects come from the test, so it decides where the
        // behaviours sit and which paths the messages have to name.
        json sources = json::parse(R"({
          "managers": ["TagManager", {"class": "BuildSettings", "levels": ["Assets/A.tavro"]}],
          "sharedAssets": [{"id": 1, "class": "MonoScript", "name": "FieldKinds", "className": "FieldKinds",
                            "namespace": "BuildFixture", "assembly": "DataBuildFixture.dll"},
                           {"id": 2, "class": "MonoScript", "name": "EventMessageSender", "className": "EventMessageSender",
                            "namespace": "BuildFixture", "assembly": "DataBuildFixture.dll"},
                           {"id": 3, "class": "MonoScript", "name": "MessageReceiver", "className": "MessageReceiver",
                            "namespace": "BuildFixture", "assembly": "DataBuildFixture.dll"}]
        })");
        sources["level"] = objects;
        std::string path = Path("whole.json");
        WriteAll(path, sources.dump());
        return Run({"--sources", path, "--out", m_Out});
    }

    // Gives a copy of the first behaviour's fields, because the dump it comes from ends with this
    // function. When there is none, the failure is recorded and an empty value is returned, in
    // which a caller can still look up names without stopping the test program.
    json DumpedFields()
    {
        ToolRun dump = Run({"--dump", JoinPath(m_Out, "mainData")});
        EXPECT_EQ(0, dump.exitCode) << dump.err;
        json level = json::parse(dump.out, nullptr, false);
        const json* behaviour = level.is_discarded() ? nullptr : FindObjectOfClass(level, "MonoBehaviour");
        EXPECT_NE(nullptr, behaviour) << dump.out;
        return behaviour != nullptr ? (*behaviour)["fields"] : json();
    }

    std::string m_Out;
};
} // namespace

// Fields listed in any order and fields left out: every stored field is
// written, the left-out ones with the values the class's construction gives.
TEST_F(DataBuildWholeFields, LeftOutFieldsKeepTheirDefaultsAndEveryKindRoundTrips)
{
    // The names are listed in an order of the test's own, and most entries leave out the type,
    // which the build takes from the script's class. Fields not named here are checked at the end
    // against the class's defaults.
    ToolRun build = Build(json::parse(R"([
      {"name": "last", "value": 7},
      {"name": "mood", "value": "Angry"},
      {"name": "words", "value": ["x", "y"]},
      {"name": "inner", "value": {"label": "set"}},
      {"name": "inners", "value": [{"count": 1}, {"count": 2, "label": "two"}]},
      {"name": "place", "value": [4, 5, 6]},
      {"name": "small", "type": "byte", "value": 9},
      {"name": "texture", "value": null},
      {"name": "target", "value": {"object": "Target"}},
      {"name": "targetTransform", "value": {"object": "Target", "component": "Transform"}},
      {"name": "precise", "value": 0.125},
      {"name": "flag", "value": false},
      {"name": "curve", "value": {"keys": [[0, 0, 0, 2], [0.5, 1, 2, 0]], "postInfinity": 1}}
    ])"));
    ASSERT_EQ(0, build.exitCode) << build.err;
    json fields = DumpedFields();
    EXPECT_EQ(7, fields["last"]) << fields.dump(2);
    // The sources give the name of the enum's member, and the file holds its number.
    EXPECT_EQ(7, fields["mood"]);
    EXPECT_EQ(json::parse(R"(["x", "y"])"), fields["words"]);
    EXPECT_EQ(json::parse(R"({"count": 4, "label": "set"})"), fields["inner"]) << "members left out keep theirs";
    // The first element names no label and gets "inner", the value its class gives it. Elements of
    // a list are thus constructed like a single object before their members are set.
    EXPECT_EQ(json::parse(R"([{"count": 1, "label": "inner"}, {"count": 2, "label": "two"}])"), fields["inners"]);
    EXPECT_EQ(json::parse(R"({"x": 4.0, "y": 5.0, "z": 6.0})"), fields["place"]);
    EXPECT_EQ(9, fields["small"]);
    // A reference to nothing is stored with a path id of 0, which is why the test for the target
    // below asks for any other number.
    EXPECT_EQ(0, fields["texture"]["m_PathID"]);
    EXPECT_NE(0, fields["target"]["m_PathID"]) << fields["target"];
    // One reference names the object and the other its Transform. They are two objects with ids of
    // their own, so equal references would mean that the component was ignored.
    EXPECT_NE(fields["target"], fields["targetTransform"]);
    EXPECT_EQ(0.125, fields["precise"]);
    EXPECT_EQ(0, fields["flag"]);
    EXPECT_EQ(2u, fields["curve"]["m_Curve"].size()) << fields["curve"];
    EXPECT_EQ(1, fields["curve"]["m_PostInfinity"]);
    // Left out: the class's own defaults.
    EXPECT_EQ(-5, fields["number"]);
    EXPECT_EQ(0.25, fields["ratio"]);
    EXPECT_EQ("default", fields["text"]);
    EXPECT_EQ(json::parse(R"([1, 2])"), fields["numbers"]);
    EXPECT_EQ(json::parse(R"({"r": 0.5, "g": 0.25, "b": 1.0, "a": 1.0})"), fields["tint"]);
    EXPECT_FALSE(fields.contains("skipped"));
    EXPECT_FALSE(fields.contains("wide")) << "the engine stores no 64-bit fields";
}

// A bitmap font's national character set is read through the C library's
// converter and its glyphs packed in the format asked for; a set the
// converter does not know and a format the build does not write are refused.
TEST_F(DataBuildWholeFields, BitmapFontCharacterSetsAndFormats)
{
    const std::string game = JoinPath(TAVRO_DATA_DIR, "Managed/TavroGame.dll");
    // The font's script class lies in the game's assembly, which SetUp does not link. It has to be
    // there before the build looks for the class.
    ASSERT_EQ(0, symlink(game.c_str(), JoinPath(m_Out, "Managed/TavroGame.dll").c_str()));
    WriteAll(Path("Plain.shader"), "Shader \"Test/Plain\" { SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }");
    json sources = json::parse(R"({
      "managers": ["TagManager", {"class": "BuildSettings", "levels": ["Assets/A.tavro"]}],
      "sharedAssets": [
        {"id": 1, "class": "MonoScript", "name": "BitmapFont", "className": "BitmapFont", "namespace": "",
         "assembly": "TavroGame.dll"},
        {"id": 2, "class": "Shader", "source": "Plain.shader"},
        {"id": 10, "class": "BitmapFont", "name": "Font", "script": 1, "shader": "Test/Plain", "size": 12,
         "file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "fallbackFile": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "characterSet": "GB2312",
         "format": "RGBA4444"}],
      "level": [{"name": "Root"}]
    })");
    // Takes a json value and returns the run, so the same function serves the build that succeeds
    // and the refusals at the end.
    auto build = [&](const json& s) {
        std::string path = Path("font.json");
        WriteAll(path, s.dump());
        return Run({"--sources", path, "--out", m_Out});
    };
    ToolRun run = build(sources);
    ASSERT_EQ(0, run.exitCode) << run.err;
    // The toolkit's fonts and atlases are written into a file of their own.
    run = Run({"--dump", JoinPath(m_Out, "widgets.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json widgets = json::parse(run.out);
    const json* texture = FindObjectOfClass(widgets, "Texture2D");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(13, (*texture)["fields"]["m_TextureFormat"]) << texture->dump(2); // RGBA4444
    // 7,445 characters of the set (and ASCII) at 12 pixels fill more than a
    // 1024-pixel square, two bytes a pixel.
    EXPECT_EQ(2048, (*texture)["fields"]["m_Width"]);
    // The size is exactly that of one image, 4,194,304 bytes, so the texture is stored without
    // smaller levels behind it.
    EXPECT_EQ(2048 * 1024 * 2, (*texture)["fields"]["m_CompleteImageSize"]);

    const SourceRefusal refusals[] = {
        {"a set the converter does not know", [](json& s) { s["sharedAssets"][2]["characterSet"] = "NO-SUCH-SET"; },
         "is not a character set the converter knows"},
        {"a format the build does not write", [](json& s) { s["sharedAssets"][2]["format"] = "ETC"; },
         "is neither \"RGBA32\" nor \"RGBA4444\""},
    };
    ExpectEachRefused(sources, refusals, build);
}

// A bundle of the sources' "bundles" holds its index and the atlas's prefab
// in a serialized file of its own; the script and the shader stay in the
// data files, which that file refers to.
TEST_F(DataBuildWholeFields, BundlesCarryAnAtlasPrefabThatNamesTheDataFiles)
{
    const std::string game = JoinPath(TAVRO_DATA_DIR, "Managed/TavroGame.dll");
    ASSERT_EQ(0, symlink(game.c_str(), JoinPath(m_Out, "Managed/TavroGame.dll").c_str()));
    WriteAll(Path("Plain.shader"), "Shader \"Test/Plain\" { SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }");
    // The atlas has the id 2, and so does the shader among the shared assets. The two do not clash
    // because the bundle's objects go into a file with ids of its own.
    json sources = json::parse(R"({
      "managers": ["TagManager", {"class": "BuildSettings", "levels": ["Assets/A.tavro"]}],
      "sharedAssets": [
        {"id": 1, "class": "MonoScript", "name": "SpriteAtlas", "className": "SpriteAtlas", "namespace": "",
         "assembly": "TavroGame.dll"},
        {"id": 2, "class": "Shader", "source": "Plain.shader"}],
      "bundles": [{"file": "numbers.tavro3d", "cab": "CAB-numbers", "name": "numbers", "path": "Atlas",
        "atlas": {"id": 2, "class": "WidgetAtlas", "name": "Numbers", "script": 1, "shader": "Test/Plain",
          "sprites": [{"name": "1", "draw": {"size": [8, 8], "ops": [{"circle": [4, 4, 3], "color": [255, 0, 0]}]}},
                      {"name": "2", "draw": {"size": [6, 10], "ops": [{"circle": [3, 5, 3], "color": [0, 0, 255]}]}}]}}],
      "level": [{"name": "Root"}]
    })");
    auto build = [&](const json& s) {
        std::string path = Path("bundle.json");
        WriteAll(path, s.dump());
        return Run({"--sources", path, "--out", m_Out});
    };
    ToolRun run = build(sources);
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::string bundle;
    ASSERT_TRUE(ReadWholeFile(bundle, JoinPath(m_Out, "numbers.tavro3d")));
    // The length of 9 takes in the zero byte that ends the format's name. The std::string is given
    // the length as well, since it would otherwise stop at that zero.
    ASSERT_EQ(0, bundle.compare(0, 9, std::string("TavroRaw\0", 9)));
    // The directory after the 59-byte header: a count, the file's name and
    // its offset from the directory's start.
    const size_t at = 59 + 4 + strlen("CAB-numbers") + 1;
    ASSERT_GT(bundle.size(), at + 4);
    UInt32 offset = 0;
    // Puts the number together with the highest byte first. The step through UInt8 keeps a byte
    // above 127 from being widened with its sign.
    for (size_t i = 0; i < 4; i++)
        offset = (offset << 8) | UInt8(bundle[at + i]);
    ASSERT_EQ(0, bundle.compare(59 + 4, 12, std::string("CAB-numbers\0", 12)));
    // The offset counts from the directory, which begins behind the header, so the header's 59
    // bytes are added to get the place in the whole file.
    run = Run({"--dump", JoinPath(m_Out, "numbers.tavro3d"), "--base-offset", std::to_string(59 + offset)});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json dump = json::parse(run.out);
    // The externals are searched as text, because only the two names matter here and not their
    // order. The script lies in the one file and the shader in the other.
    std::string externals = dump["externals"].dump();
    EXPECT_NE(std::string::npos, externals.find("sharedassets0.assets")) << externals;
    EXPECT_NE(std::string::npos, externals.find("widgets.assets")) << externals;
    for (const char* className : {"AssetBundle", "Texture2D", "Material", "GameObject", "Transform", "MonoBehaviour"})
        EXPECT_NE(nullptr, FindObjectOfClass(dump, className)) << className << " in " << dump.dump(2).substr(0, 2000);
    const json* index = FindObjectOfClass(dump, "AssetBundle");
    ASSERT_NE(nullptr, index);
    // The index takes the id 1 in the bundle's file. That is why the atlas may not have it, as one
    // of the refusals below checks.
    EXPECT_EQ(1, (*index)["localID"]) << index->dump(2);
    std::string container = (*index)["fields"].dump();
    // The path was given as "Atlas" and is listed in lower case, like the paths of the resource
    // manager.
    EXPECT_NE(std::string::npos, container.find("\"atlas\"")) << container;
    // Nothing of the bundle is left in the data files.
    run = Run({"--dump", JoinPath(m_Out, "widgets.assets")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json widgets = json::parse(run.out);
    // The atlas would bring a texture and a behaviour with it, so the absence of both classes
    // shows that it was not stored a second time.
    EXPECT_EQ(nullptr, FindObjectOfClass(widgets, "Texture2D"));
    EXPECT_EQ(nullptr, FindObjectOfClass(widgets, "MonoBehaviour"));

    const SourceRefusal refusals[] = {
        {"a serialized file name the player refuses", [](json& s) { s["bundles"][0]["cab"] = "numbers"; },
         "must begin with CAB, CustomAssetBundle or BuildPlayer-"},
        {"a file name with a folder", [](json& s) { s["bundles"][0]["file"] = "../numbers.tavro3d"; },
         "a bundle needs a plain \"file\" name and a \"path\""},
        {"an atlas id over the index", [](json& s) { s["bundles"][0]["atlas"]["id"] = 1; },
         "is outside the field's range"},
        {"a script the sources lack", [](json& s) { s["bundles"][0]["atlas"]["script"] = 9; },
         "names no shared script asset"},
    };
    ExpectEachRefused(sources, refusals, build);
}

// Each case lists a single field, so besides its own message every refusal has to name fields[0].
// Asset 2 is there but is a mesh, which makes that case one of the wrong kind and not of a missing
// asset.
TEST_F(DataBuildWholeFields, UnknownNamesAndValuesThatDoNotFitNameTheField)
{
    struct Case
    {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"([{"name": "nothing", "value": 1}])", "has no stored field 'nothing'"},
        {R"([{"name": "skipped", "value": 1}])", "has no stored field 'skipped'"},
        {R"([{"name": "small", "value": 300}])", "(the script field 'small')"},
        {R"([{"name": "number", "value": "x"}])", "(the script field 'number')"},
        {R"([{"name": "mood", "value": "Sleepy"}])", "is not a member of Mood"},
        {R"([{"name": "place", "value": [1, 2]}])", "is not a list of 3 numbers"},
        {R"([{"name": "inner", "value": {"missing": 1}}])", "Inner has no stored field 'missing'"},
        {R"([{"name": "target", "value": {"object": "Nobody"}}])", "names no asset"},
        {R"([{"name": "texture", "value": {"asset": 2}}])", "names a Mesh, which a field of type Texture cannot hold"},
        {R"([{"name": "wide", "value": 1}])", "System.Int64, which the engine does not store"},
        {R"([{"name": "number"}])", "has no \"value\""},
    };
    for (const Case& c : cases)
    {
        // The good parts of the sources stay the same from case to case, since Build puts the list
        // into a fresh document each time.
        ToolRun build = Build(json::parse(c.fields));
        EXPECT_NE(0, build.exitCode) << c.fields;
        EXPECT_NE(std::string::npos, build.err.find(c.message)) << c.fields << "\n" << build.err;
        EXPECT_NE(std::string::npos, build.err.find("level[1].components[0].fields[0]")) << build.err;
    }
}

namespace
{
// Sorted, so that a comparison does not depend on the order in which the file holds its objects.
// Names that occur twice stay in the list twice.
std::vector<std::string> GameObjectNames(const json& dump)
{
    std::vector<std::string> names;
    for (const json& object : dump["objects"])
        if (object["class"] == "GameObject")
            names.push_back(object["fields"]["m_Name"].get<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// A sources file with a base chooses the base's levels by their build names,
// in its own order, leaving objects out and adding its own; the build
// settings list the chosen levels.
TEST_F(DataBuildSources, ABaseGivesItsLevelsInTheChosenOrder)
{
    // The base is written beside the file that names it, because a relative name is looked up
    // there. Its three levels are called A, B and C after the files listed in its build settings.
    WriteAll(Path("base.json"), GoodSources().dump());
    std::string chosen = Path("chosen.json"), out = Path("chosen");
    // The third level is put first and the first one second, so neither keeps its place, and B is
    // not chosen at all. One entry adds an object and the other leaves one out.
    WriteAll(chosen, R"({"base": "base.json", "levels": [
        {"from": "C", "with": [{"name": "Box", "components": [
          {"class": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0]}]}]},
        {"from": "A", "without": ["Child"]}]})");
    ToolRun run = Run({"--sources", chosen, "--out", out});
    ASSERT_EQ(0, run.exitCode) << run.err;

    run = Run({"--dump", JoinPath(out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json first = json::parse(run.out);
    const json* settings = FindObjectOfClass(first, "BuildSettings");
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(json::parse(R"(["Assets/C.tavro", "Assets/A.tavro"])"), (*settings)["fields"]["levels"]);
    // Level C comes first now and goes into mainData. Third is the object the base gives it, and
    // Box is the one added here.
    EXPECT_EQ((std::vector<std::string>{"Box", "Third"}), GameObjectNames(first));
    const json* box = FindObjectOfClass(first, "BoxCollider");
    ASSERT_NE(nullptr, box) << first.dump(2);
    EXPECT_EQ(json::parse(R"({"x": 2.0, "y": 3.0, "z": 4.0})"), (*box)["fields"]["m_Size"]) << box->dump(2);
    EXPECT_EQ(json::parse(R"({"x": 0.0, "y": 1.0, "z": 0.0})"), (*box)["fields"]["m_Center"]) << box->dump(2);

    run = Run({"--dump", JoinPath(out, "level0")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // Level A has become the second level and so the first numbered file. Without Child only Root
    // is left.
    EXPECT_EQ((std::vector<std::string>{"Root"}), GameObjectNames(json::parse(run.out)));
    struct stat unused;
    // A nonzero result means that the file is not there. The output folder is this test's own, so
    // nothing of the build in SetUp could lie in it.
    EXPECT_NE(0, stat(JoinPath(out, "level1").c_str(), &unused)) << "two levels, one level file";
    DeletePathRecursive(out);
}

// A scene file of its own joins the chosen levels under the path given, so
// the player loads it by that name like the base's levels.
TEST_F(DataBuildSources, ASceneOfItsOwnIsALevelOfTheBuildSettings)
{
    // The scene's objects stand under "objects", the same form that the example scenes use. Here
    // the scene is given a level path and so joins the levels of the build.
    WriteAll(Path("base.json"), GoodSources().dump());
    WriteAll(Path("extra scene.json"), R"({"objects": [{"name": "Extra"}, {"name": "Extra Child", "parent": "Extra"}]})");
    std::string chosen = Path("chosen.json"), out = Path("chosen");
    WriteAll(chosen, R"({"base": "base.json", "levels": [
        {"from": "A"}, {"scene": "extra scene.json", "path": "Assets/Levels/Extra.tavro"}]})");
    ToolRun run = Run({"--sources", chosen, "--out", out});
    ASSERT_EQ(0, run.exitCode) << run.err;

    run = Run({"--dump", JoinPath(out, "mainData")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    json first = json::parse(run.out);
    const json* settings = FindObjectOfClass(first, "BuildSettings");
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(json::parse(R"(["Assets/A.tavro", "Assets/Levels/Extra.tavro"])"), (*settings)["fields"]["levels"]);
    run = Run({"--dump", JoinPath(out, "level0")});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // The added scene is the second level and goes into level0. Its child names a parent within
    // the same scene, so names are looked up in the file's own objects.
    EXPECT_EQ((std::vector<std::string>{"Extra", "Extra Child"}), GameObjectNames(json::parse(run.out)));
    DeletePathRecursive(out);
}

TEST_F(DataBuildSources, ChoicesOfABaseThatDoNotFitAreRefused)
{
    // Three bases are prepared: a good one, one that names a base itself, and one with a second
    // object called Child in level A. The latter makes a name stand for objects 1 and 2, counted
    // from Root as 0.
    json nested = GoodSources();
    nested["base"] = "base.json";
    WriteAll(Path("base.json"), GoodSources().dump());
    WriteAll(Path("nested.json"), nested.dump());
    json twice = GoodSources();
    twice["level"].push_back(json::parse(R"({"name": "Child", "parent": "Root"})"));
    WriteAll(Path("twice.json"), twice.dump());
    const struct
    {
        const char* fault;
        const char* sources;
        const char* message;
    } cases[] = {
        {"a level the base lacks", R"({"base": "base.json", "levels": [{"from": "D"}]})",
         "levels[0].from: \"D\" is no level of the base"},
        {"an object the level lacks", R"({"base": "base.json", "levels": [{"from": "A", "without": ["Nobody"]}]})",
         "levels[0].without: \"Nobody\" is no object of the level"},
        {"no levels", R"({"base": "base.json", "levels": []})", "lists at least one level"},
        {"a name of two objects", R"({"base": "twice.json", "levels": [{"from": "A", "without": ["Child"]}]})",
         "levels[0].without: \"Child\" fits more than one object of the level: the base's objects 1 and 2"},
        {"a base of a base", R"({"base": "nested.json", "levels": [{"from": "A"}]})",
         "a base must be a sources object without a base of its own"},
        {"a base that is not there", R"({"base": "missing.json", "levels": [{"from": "A"}]})", "missing.json"},
        {"a base that is no name", R"({"base": 3, "levels": [{"from": "A"}]})", "base: 3 is no file name"},
        {"a scene without a path", R"({"base": "base.json", "levels": [{"scene": "base.json"}]})",
         "levels[0]: {\"scene\":\"base.json\"} names no scene file and level path"},
        {"a scene outside the sources", R"({"base": "base.json", "levels": [{"scene": "../x.json", "path": "X"}]})",
         "levels[0].scene: \"../x.json\" is not a sources file below this one"},
        {"a scene that is not there", R"({"base": "base.json", "levels": [{"scene": "none.json", "path": "X"}]})",
         "levels[0].scene: "},
        {"a scene without objects", R"({"base": "base.json", "levels": [{"scene": "base.json", "path": "X"}]})",
         "levels[0].scene: \"base.json\" gives no \"objects\""},
        {"a box of two numbers",
         R"({"base": "base.json", "levels": [{"from": "A", "with": [{"name": "B", "components": [
             {"class": "BoxCollider", "size": [1, 2]}]}]}]})",
         "is not a list of three numbers"},
    };
    for (const auto& c : cases)
    {
        // Build writes the text into the folder where the prepared bases lie, so the names in the
        // cases are found there. The case of a scene without objects uses base.json, which exists
        // and is valid but has levels in place of "objects".
        ToolRun run = Build(c.sources);
        EXPECT_EQ(1, run.exitCode) << c.fault << "\n" << run.err;
        EXPECT_EQ(0u, run.err.find("TavroDataBuild: ")) << c.fault << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.fault << "\n" << run.err;
        ExpectFirstBuildIntact(c.fault);
    }
}

TEST_F(DataBuildDump, TheMultiplayerManagersAndTheNetworkPrefabs)
{
    json main = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "mainData")});
    const json* master = FindObjectOfClass(main, "MasterServerInterface");
    ASSERT_NE(nullptr, master) << main.dump(2);
    // Global manager slot 16 at local ID 17.
    EXPECT_EQ(17, (*master)["localID"]);
    const json* network = FindObjectOfClass(main, "NetworkManager");
    ASSERT_NE(nullptr, network);
    const json& prefabs = (*network)["fields"]["m_AssetToPrefab"];
    // There are two prefabs for four network views, so the views counted below do not stand one to
    // a prefab.
    ASSERT_EQ(2u, prefabs.size()) << network->dump(2);

    json shared = ExpectDump({"--dump", JoinPath(TAVRO_DATA_DIR, "sharedassets0.assets")});
    int views = 0;
    bool root = false;
    for (const json& object : shared["objects"])
    {
        // The prefabs' objects are looked for between the ids 9200 and 9219, so a network view
        // elsewhere in the file would not be counted.
        if (object["class"] == "NetworkView" && object["localID"] >= 9200 && object["localID"] < 9220)
            ++views;
        if (object["class"] == "GameObject" && object["localID"] == 9200)
            root = object["fields"]["m_Name"] == "NetworkPrefab";
    }
    EXPECT_EQ(4, views);
    EXPECT_TRUE(root);
}

TEST_F(DataBuildSources, BadNetworkPrefabsAreRefused)
{
    const struct
    {
        const char* fault;
        const char* prefabs;
        std::string message;
    } cases[] = {
        {"a GUID that is not hexadecimal", R"([{"guid": "xyz", "prefab": 40}])", "is not 32 hexadecimal digits"},
        {"a prefab that is not there", R"([{"guid": "00000000000000000000000000000001", "prefab": 41}])",
         "names no prefab of the shared assets"},
        {"one GUID twice",
         R"([{"guid": "00000000000000000000000000000001", "prefab": 40},
             {"guid": "00000000000000000000000000000001", "prefab": 40}])",
         "is given twice"},
    };
    for (const auto& c : cases)
    {
        json sources = GoodSources();
        // The prefab 40 is added in each case and is sound, so the first and the last case fail by
        // their GUIDs alone, while the second asks for 41, which does not exist.
        sources["managers"].push_back({{"class", "NetworkManager"}, {"prefabs", json::parse(c.prefabs)}});
        sources["sharedAssets"].push_back(
            {{"id", 40}, {"class", "Prefab"}, {"objects", json::array({{{"name", "P"}, {"components", json::array({{{"class", "NetworkView"}}})}}})}});
        ToolRun run = Build(sources.dump());
        EXPECT_EQ(1, run.exitCode) << c.fault << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.fault << "\n" << run.err;
        ExpectFirstBuildIntact(c.fault);
    }
}

// Two forms alike in a level: a reference by the bare name is refused,
// naming both objects; a path of parents picks one of them.
TEST_F(DataBuildWholeFields, ReferencesNameOneObjectByNameOrByPath)
{
    // Two objects are called Field and two Text. The second Text names just "Field" as its parent
    // and gets the one below Register, the nearest before it, as the path in the first message
    // shows. Holder is level[6], and its behaviour takes the reference under test.
    json level = json::parse(R"([
      {"name": "Sign In", "components": []},
      {"name": "Field", "parent": "Sign In", "components": []},
      {"name": "Text", "parent": "Field", "components": []},
      {"name": "Register", "components": []},
      {"name": "Field", "parent": "Register", "components": []},
      {"name": "Text", "parent": "Field", "components": []},
      {"name": "Holder", "components": [{"class": "MonoBehaviour", "script": 1}]}
    ])");
    struct Case
    {
        // A path may begin below the top, so "Field/Text" is a good path that still fits two
        // objects. It may not leave a parent out: "Register/Text" skips Field and finds nothing.
        const char* reference;
        const char* message; // empty: it builds
    } cases[] = {
        {"Text", "fits more than one game object: level[2] (Sign In/Field/Text) and level[5] (Register/Field/Text)"},
        {"Field/Text", "fits more than one game object"},
        {"Sign In/Field/Text", ""},
        {"Register/Field/Text", ""},
        {"Register/Text", "no game object of this level"},
        {"Holder", ""},
    };
    for (const Case& c : cases)
    {
        level[6]["components"][0]["fields"] = json::array({{{"name", "target"}, {"value", {{"object", c.reference}}}}});
        ToolRun build = BuildObjects(level);
        // An empty message marks a reference that has to build. The rest of the loop looks for an
        // error text and is skipped then.
        if (*c.message == 0)
        {
            EXPECT_EQ(0, build.exitCode) << c.reference << "\n" << build.err;
            continue;
        }
        EXPECT_NE(0, build.exitCode) << c.reference;
        EXPECT_NE(std::string::npos, build.err.find(c.message)) << c.reference << "\n" << build.err;
        EXPECT_NE(std::string::npos, build.err.find("level[6].components[0].fields[0].value")) << build.err;
    }
    // The path reaches the object it names: the two texts are told apart.
    level[6]["components"][0]["fields"] = json::parse(R"([{"name": "target", "value": {"object": "Sign In/Field/Text"}}])");
    ASSERT_EQ(0, BuildObjects(level).exitCode);
    // The reference is copied out of the first dump before the second build writes over the file.
    // The two builds differ in nothing but the path, so different references can only come from
    // it.
    json first = DumpedFields()["target"];
    level[6]["components"][0]["fields"] = json::parse(R"([{"name": "target", "value": {"object": "Register/Field/Text"}}])");
    ASSERT_EQ(0, BuildObjects(level).exitCode);
    EXPECT_NE(first, DumpedFields()["target"]);
}

// A message button whose target has no script method of the message's name
// would do nothing when clicked: the build refuses it.
TEST_F(DataBuildWholeFields, MessageButtonsNameAMethodOfTheirTarget)
{
    // Script 3, the receiver, sits on Shortcuts and script 2, the sender, on Button, while Plain
    // has no script. The button is level[2], which the expected path of the error relies on.
    json level = json::parse(R"([
      {"name": "Shortcuts", "components": [{"class": "MonoBehaviour", "script": 3}]},
      {"name": "Plain", "components": []},
      {"name": "Button", "components": [{"class": "MonoBehaviour", "script": 2}]}
    ])");
    struct Case
    {
        // Without a target the message goes to the button's own object, which carries the sending
        // script alone; a method of that name is missing there too. An empty message name builds,
        // as there is nothing to look for.
        const char* target; // null: the button's own object
        const char* message;
        bool builds;
    } cases[] = {
        {"Shortcuts", "Open", true},
        {"Shortcuts", "OpenWith", true},
        {"Shortcuts", "", true},
        {"Shortcuts", "Opne", false},
        {"Shortcuts", "TakesTwo", false},
        {"Plain", "Open", false},
        {nullptr, "Open", false},
    };
    for (const Case& c : cases)
    {
        // The message's name has to be the first field, since the refusal must point at fields[0].
        // The target is added behind it and is left out altogether when a case has none.
        json fields = json::array({{{"name", "messageName"}, {"value", c.message}}});
        if (c.target != nullptr)
            fields.push_back({{"name", "target"}, {"value", {{"object", c.target}}}});
        level[2]["components"][0]["fields"] = fields;
        ToolRun build = BuildObjects(level);
        // Both outcomes are checked in one comparison: a refusal of a good name fails here just as
        // an accepted bad one does.
        EXPECT_EQ(c.builds, build.exitCode == 0) << c.message << "\n" << build.err;
        if (!c.builds)
        {
            EXPECT_NE(std::string::npos, build.err.find("level[2].components[0].fields[0].value")) << build.err;
            EXPECT_NE(std::string::npos, build.err.find("no script of the button's target")) << build.err;
        }
    }
}
