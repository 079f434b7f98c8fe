/*
 * Runs the preference stores, and the file replacement, process lock and JSON depth check beside
 * them, against real files in the system's temporary folder. A typical case writes bytes, loads or
 * saves, and then compares the traces left behind: the status returned, the values held, the
 * recent log lines and the names in the folder. A fixed clock makes the names of files moved aside
 * predictable. The recent log, an injected replace fault, the file size limit and the umask belong
 * to the whole process, so a test that counts log lines clears them first and one that changes the
 * others has to put them back.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/FileReplace.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessLock.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/MemoryPrefsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::FilePrefsStore;
using engine::Log;
using engine::MemoryPrefsStore;
using engine::PrefsStore;

// ToJson writes the three members even when they hold nothing, so an empty store is compared with
// this and not with an empty object.
const nlohmann::json EMPTY_DOCUMENT = {
    {"int", nlohmann::json::object()},
    {"float", nlohmann::json::object()},
    {"string", nlohmann::json::object()},
};

// Stands in for the store's clock. The value ends up in the name of a file kept aside, as in
// prefs.json.bad-1700000000, so tests can name that file in advance.
int64_t FixedClock() {
    return 1700000000;
}

// Binary, so that the comparison is byte for byte. A file that cannot be opened reads as an empty
// string, so where absence matters the tests also look at the folder or at fs::exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are written out before the next line reads them.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The three types share one set of keys: setting a key as another type replaces the old value, and
// asking for the wrong type gives the caller's default without converting.
TEST(MemoryPrefsStoreTest, KeyHoldsOneTypeAndWrongTypeAnswersDefault) {
    MemoryPrefsStore store;
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_FALSE(store.HasKey("k"));

    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k", 0), 3);
    EXPECT_EQ(store.GetString("k", "none"), "none");

    store.SetFloat("k", 0.5f);
    // The default is -1 here, so neither the old 3 nor a 0.5 cut down to 0 could pass for it.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", 0.0f), 0.5f);
    store.SetString("k", "text");
    EXPECT_EQ(store.GetFloat("k", 9.0f), 9.0f);
    EXPECT_EQ(store.GetString("k", ""), "text");
    EXPECT_EQ(store.ToJson(), (nlohmann::json{{"int", nlohmann::json::object()},
                                              {"float", nlohmann::json::object()},
                                              {"string", {{"k", "text"}}}}));

    store.SetInt("other", 1);
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(store.HasKey("other"));
    store.DeleteAll();
    EXPECT_EQ(store.ToJson(), EMPTY_DOCUMENT);
}

// JSON has no way to write NaN or infinity, so such a value is turned away when it is set. The int
// already under the key must survive, which means the check comes before the old value is dropped.
TEST(MemoryPrefsStoreTest, NonFiniteFloatIsRefusedAndOldValueKept) {
    MemoryPrefsStore store;
    store.SetInt("k", 4);
    Log::ClearRecent();
    store.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("k", std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetInt("k", 0), 4);
    EXPECT_TRUE(Log::Contains("non-finite"));
}

TEST(MemoryPrefsStoreTest, CountsSavesAndClearsCurrentWhenDestroyed) {
    {
        // The inner scope ends the store's life while it is still the current one; its destructor
        // has to clear the pointer, or Current would go on giving out a dead store.
        MemoryPrefsStore store;
        PrefsStore::SetCurrent(&store);
        EXPECT_EQ(PrefsStore::Current(), &store);
        EXPECT_TRUE(PrefsStore::Current()->Save());
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.SaveCount(), 2);
    }
    EXPECT_EQ(PrefsStore::Current(), nullptr);
}

// Gives each test a folder of its own, with m_file as the usual place of the preferences in it.
// Nothing is created at m_file, so a test starts with no file there.
class FilePrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests run side by side out of each other's
        // folders. A folder left over from an earlier run with the same id is removed before a new
        // one is made.
        m_dir = fs::temp_directory_path() /
                ("tilvara-prefs-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "prefs.json";
        Log::ClearRecent();
    }

    void TearDown() override {
        std::error_code ignored;
        // A test may have taken the write permission from the folder, and without it the files
        // inside could not be deleted. Errors go into a variable so that cleaning up does not
        // throw.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
    }

    // Lists the folder itself, not what is inside its subfolders. The order of a directory
    // iterator is unspecified, hence the sort. Comparing the full list is how tests show that no
    // temporary file was left.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
    fs::path m_file;
};

TEST_F(FilePrefsStoreTest, SaveAndReloadKeepsEveryValueExactly) {
    // Values that a careless number format would change: the ends of the range, numbers below the
    // smallest normal float such as 1e-38, and a negative zero. 16777217 is 2^24 + 1, which a
    // float cannot hold, so the literal is already 16777216 before it is stored.
    const std::vector<float> floats = {0.1f,
                                       1e-38f,
                                       3.4e38f,
                                       -0.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       16777217.0f,
                                       1.0f / 3.0f};
    // Neither folder exists yet, so Save has to create both.
    const fs::path nested = m_dir / "new" / "folder" / "prefs.json";
    FilePrefsStore store(nested);
    store.SetInt("max", std::numeric_limits<int32_t>::max());
    store.SetInt("min", std::numeric_limits<int32_t>::min());
    store.SetInt("zero", 0);
    for (std::size_t i = 0; i < floats.size(); ++i)
        store.SetFloat("f" + std::to_string(i), floats[i]);
    store.SetString("empty", "");
    store.SetString("text", "Käse \"quoted\"\n\t\\ 日本 🎲");
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(Log::RecentLines().empty());

    FilePrefsStore reloaded(nested);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetInt("max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(reloaded.GetInt("min", 0), std::numeric_limits<int32_t>::min());
    // GetInt with a default of 0 could not tell a stored 0 from a lost key; HasKey can.
    EXPECT_TRUE(reloaded.HasKey("zero"));
    // Compares bits, because -0.0f == 0.0f is true and would hide a lost sign. The default 1.0f is
    // not among the values, so a key that was not read shows up as well.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(reloaded.GetFloat("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float #" << i;
    EXPECT_EQ(reloaded.GetString("empty", "x"), "");
    EXPECT_EQ(reloaded.GetString("text", ""), "Käse \"quoted\"\n\t\\ 日本 🎲");
    EXPECT_EQ(reloaded.ToJson(), store.ToJson());
}

TEST_F(FilePrefsStoreTest, WritesCompactSortedJsonAndLeavesNoTemporaryFile) {
    FilePrefsStore store(m_file);
    // Set in the order b, c, a, so the sorted text below comes from the writer and not from the
    // calls.
    store.SetString("b", "x");
    store.SetInt("c", 2);
    store.SetInt("a", 1);
    // Must be written as 0.1, the short form of the float; widened to a double first, it would
    // print as 0.10000000149011612.
    store.SetFloat("volume", 0.1f);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(m_file),
              R"({"float":{"volume":0.1},"int":{"a":5,"c":2},"string":{"b":"x"}})");
    EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefsStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    FilePrefsStore store(m_file);
    // A first start is no failure: Load succeeds, logs nothing and does not create the file
    // either.
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.ToJson(), EMPTY_DOCUMENT);
    EXPECT_TRUE(Log::RecentLines().empty());
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(FilePrefsStoreTest, AcceptsPartialDocumentsAndIntegersAsFloats) {
    // The int member is left out, which is fine, and 2 without a decimal point is accepted as a
    // float. The other way round, 1.0 for an int, is refused in a later test.
    WriteFile(m_file, R"({"float":{"a":2,"b":-1.5e3}, "string":{"s":"v"}})");
    FilePrefsStore store(m_file);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetFloat("a", 0.0f), 2.0f);
    EXPECT_EQ(store.GetFloat("b", 0.0f), -1500.0f);
    EXPECT_EQ(store.GetString("s", ""), "v");
    EXPECT_TRUE(Log::RecentLines().empty());
}

TEST_F(FilePrefsStoreTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    // In these cases nothing can be kept: the text does not parse, the root is no object, or the
    // nesting is too deep. The last one has 65 arrays inside the root and the int member, so 67
    // levels.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{\"int\":{\"a\":1}"},
        {"empty file", ""},
        {"root array", R"([{"int":{}}])"},
        {"nested deeper than 64",
         R"({"int":{"a":)" + std::string(65, '[') + std::string(65, ']') + "}}"},
    };
    const fs::path aside = m_dir / "prefs.json.bad-1700000000";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_file, c.bytes);
        Log::ClearRecent();
        FilePrefsStore store(m_file, FixedClock);
        // Set before loading, to show that a failed Load also clears what the store held and does
        // not leave old values mixed in.
        store.SetInt("stale", 1);

        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.ToJson(), EMPTY_DOCUMENT);
        EXPECT_FALSE(fs::exists(m_file));
        EXPECT_EQ(ReadFile(aside), c.bytes);
        // One line has to name both places, where the file was and where it went, so that the
        // player's data can be found again.
        ASSERT_EQ(Log::RecentLines().size(), 1u);
        EXPECT_TRUE(Log::Contains(m_file.string()));
        EXPECT_TRUE(Log::Contains(aside.string()));
        // The clock stands still, so with this file left in place the next case would get a name
        // ending in -2.
        fs::remove(aside);
    }
}

// The limits as numbers: a file of 16 MB and one nested 64 deep are read; one byte or one level
// more and the file is moved aside whole.
TEST_F(FilePrefsStoreTest, SizeAndDepthLimitsAreSixteenMegabytesAndSixtyFourLevels) {
    // {"string":{"a":"xxx…"}} of exactly `bytes` bytes.
    const auto ofSize = [](std::size_t bytes) {
        // The head takes 33 bytes and the tail 3, so for 16777216 bytes the filler is 16777180
        // letters. The keep value shows later whether the file was read.
        const std::string head = R"({"int":{"keep":1},"string":{"a":")";
        const std::string tail = R"("}})";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    };
    // A value nested `levels` deep in all, the root and the "float" member counted.
    const auto ofDepth = [](int levels) {
        // The root and the float member are two levels, so 64 levels leave 62 arrays and 65 leave
        // 63.
        const std::size_t arrays = static_cast<std::size_t>(levels - 2);
        return R"({"float":{"a":)" + std::string(arrays, '[') + std::string(arrays, ']') +
               R"(},"int":{"keep":1}})";
    };
    const struct {
        const char* name;
        std::string bytes;
        bool movedAside;
    } cases[] = {
        {"16777216 bytes", ofSize(16777216), false},
        {"16777217 bytes", ofSize(16777217), true},
        {"64 levels", ofDepth(64), false},
        {"65 levels", ofDepth(65), true},
    };
    const fs::path aside = m_dir / "prefs.json.bad-1700000000";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_file, c.bytes);
        FilePrefsStore store(m_file, FixedClock);
        // The result is not compared, because the case of 64 levels has an array where a float
        // belongs and so is not a clean load. What counts is whether keep was read and whether the
        // file stayed in its place.
        static_cast<void>(store.Load());
        EXPECT_EQ(store.GetInt("keep", 0), c.movedAside ? 0 : 1);
        EXPECT_EQ(fs::exists(m_file), !c.movedAside);
        EXPECT_EQ(ReadFile(c.movedAside ? aside : m_file).size(), c.bytes.size());
        // Needed after the accepted cases too, since a bad value leaves a copy aside; removing a
        // file that is not there is no error.
        fs::remove(aside);
    }
}

// Load moves the file away each time, so each round writes a new one. The first gets the plain
// name and the next ones -2 and -3; without the suffix a later file would overwrite an earlier one
// that was kept.
TEST_F(FilePrefsStoreTest, FilesMovedAsideInTheSameSecondGetDistinctNames) {
    for (const char* bytes : {"first", "second", "third"}) {
        WriteFile(m_file, bytes);
        FilePrefsStore store(m_file, FixedClock);
        EXPECT_FALSE(store.Load());
    }
    EXPECT_EQ(ReadFile(m_dir / "prefs.json.bad-1700000000"), "first");
    EXPECT_EQ(ReadFile(m_dir / "prefs.json.bad-1700000000-2"), "second");
    EXPECT_EQ(ReadFile(m_dir / "prefs.json.bad-1700000000-3"), "third");
}

TEST_F(FilePrefsStoreTest, SaveFailsWhenFolderIsARegularFile) {
    const fs::path blocker = m_dir / "blocker";
    WriteFile(blocker, "keep");
    // The parent of this path is a regular file, so the folder can neither be created nor opened,
    // whoever runs the test.
    FilePrefsStore store(blocker / "prefs.json");
    store.SetInt("a", 1);

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Log::RecentLines().size(), 1u);
    EXPECT_TRUE(Log::Contains("could not save"));
    EXPECT_EQ(ReadFile(blocker), "keep");
    // A failed save costs nothing in memory: the value is still there for a later attempt.
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"blocker"});
}

TEST_F(FilePrefsStoreTest, FailedWriteKeepsOldFileAndRemovesTemporary) {
    FilePrefsStore store(m_file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(m_file);
    // Makes the document far longer than the 256 bytes allowed below, so the write itself fails
    // and not the opening of the file.
    store.SetString("long", std::string(4096, 'x'));

    // A file size limit makes the write fail the way a full disk does, even for root.
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit smallLimit = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so a process without privileges may
    // raise the soft one again afterwards.
    smallLimit.rlim_cur = 256;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, whose
    // message is the "File too large" looked for below.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    Log::ClearRecent();
    // The result is kept and checked only after the limit is back, since the limit holds for every
    // file the process writes, the test's own output included.
    const bool saveResult = store.Save().ok();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saveResult);
    EXPECT_EQ(Log::RecentLines().size(), 1u);
    EXPECT_TRUE(Log::Contains("File too large"));
    EXPECT_EQ(ReadFile(m_file), saved);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(store.GetString("long", "").size(), 4096u);
}

TEST_F(FilePrefsStoreTest, SaveIntoReadOnlyFolderFailsAndKeepsOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    FilePrefsStore store(m_file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(m_file);
    // Creating, renaming and deleting names needs write permission on the folder, not on the file.
    // Without it no temporary file can be made beside the old one.
    fs::permissions(m_dir,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    store.SetInt("a", 2);
    Log::ClearRecent();

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Log::RecentLines().size(), 1u);
    EXPECT_TRUE(Log::Contains("Permission denied"));
    EXPECT_EQ(ReadFile(m_file), saved);
    EXPECT_EQ(store.GetInt("a", 0), 2);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"});

    // A bad file that cannot be moved aside is reported and left where it is.
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(m_file, "not json");
    // Moving a file aside is a rename within this folder, so taking the permission away makes
    // exactly that step fail.
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::remove);
    Log::ClearRecent();
    FilePrefsStore broken(m_file);
    EXPECT_FALSE(broken.Load());
    EXPECT_EQ(broken.ToJson(), EMPTY_DOCUMENT);
    EXPECT_EQ(Log::RecentLines().size(), 1u);
    EXPECT_TRUE(Log::Contains("could not move"));
    EXPECT_EQ(ReadFile(m_file), "not json");
}

// One value of the wrong type costs only its own key; the file as it was is kept beside it.
TEST_F(FilePrefsStoreTest, BadValueDropsOnlyItsKeyAndTheFileIsCopiedAside) {
    // Each case has a sound keep value beside one fault, so a store that gives up the whole file
    // fails as clearly as one that lets the fault through. In the case of a key in two members,
    // the int comes first and stays.
    const struct {
        const char* name;
        // The numbers lie around the limits. 2147483648 is one more than an int32 holds; 1e39 fits
        // a double but not a float, which ends near 3.4e38; 1.8e308 is just past the largest
        // double, about 1.797e308. Numbers past that make the JSON library fail the whole parse,
        // yet here they may cost only their key. 0.0001e312 is 1e308, which a double does hold,
        // but it is not an integer.
        std::string bytes;
        const char* dropped; // the key or member the one log line names
    } cases[] = {
        {"unknown member", R"({"int":{"keep":7},"version":1})", "version"},
        {"member not an object", R"({"int":{"keep":7},"float":[1]})", "float"},
        {"string in int", R"({"int":{"keep":7,"a":"1"}})", "\"a\""},
        {"1.0 in int", R"({"int":{"keep":7,"a":1.0}})", "\"a\""},
        {"2^31 in int", R"({"int":{"keep":7,"a":2147483648}})", "\"a\""},
        {"-2^31-1 in int", R"({"int":{"keep":7,"a":-2147483649}})", "\"a\""},
        {"key in two members", R"({"int":{"keep":7},"string":{"keep":"x"}})", "\"keep\""},
        {"bool in float", R"({"int":{"keep":7},"float":{"a":true}})", "\"a\""},
        {"null in float", R"({"int":{"keep":7},"float":{"a":null}})", "\"a\""},
        {"float beyond 32 bits", R"({"int":{"keep":7},"float":{"a":1e39}})", "\"a\""},
        {"float beyond 64 bits", R"({"int":{"keep":7},"float":{"a":1e400}})", "\"a\""},
        {"the smallest power of ten beyond 64 bits", R"({"int":{"keep":7},"float":{"a":1e309}})",
         "\"a\""},
        {"negative float beyond 64 bits", R"({"float":{"a":-1.5E+400},"int":{"keep":7}})", "\"a\""},
        {"just beyond the largest double", R"({"int":{"keep":7},"float":{"a":1.8e308}})", "\"a\""},
        {"integer of 400 digits", R"({"int":{"a":1)" + std::string(399, '0') + R"(,"keep":7}})",
         "\"a\""},
        {"small digits, huge exponent", R"({"int":{"keep":7,"a":0.0001e312}})", "\"a\""},
        {"bool in string", R"({"int":{"keep":7},"string":{"a":false}})", "\"a\""},
        {"object in string", R"({"int":{"keep":7},"string":{"a":{"b":[1]}}})", "\"a\""},
    };
    const fs::path aside = m_dir / "prefs.json.bad-1700000000";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_file, c.bytes);
        Log::ClearRecent();
        FilePrefsStore store(m_file, FixedClock);

        // Load answers false although most of the file was read: false means that something was
        // lost, not that the store is empty.
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.GetInt("keep", 0), 7);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(ReadFile(aside), c.bytes);
        EXPECT_EQ(ReadFile(m_file), c.bytes) << "left as it was until the next save";
        // One line names the dropped value, one says where the copy is.
        ASSERT_EQ(Log::RecentLines().size(), 2u);
        // The order of the two lines matters here: the dropped value is logged first, the place of
        // the copy second.
        EXPECT_NE(Log::RecentLines()[0].find(c.dropped), std::string::npos)
            << Log::RecentLines()[0];
        EXPECT_TRUE(Log::Contains(aside.string()));
        fs::remove(aside);
    }
}

// A score given as a number and again as something else keeps the number, in either order.
TEST_F(FilePrefsStoreTest, AScoreGivenAsANumberAndAsAnythingElseKeepsTheNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"text first", R"({"string":{"high":"x"},"int":{"high":7358}})"},
        {"number first", R"({"int":{"high":7358},"string":{"high":"x"}})"},
        {"float first", R"({"float":{"high":1.5},"int":{"high":7358}})"},
        {"number first, then float", R"({"int":{"high":7358},"float":{"high":1.5}})"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(m_file, bytes);
        FilePrefsStore store(m_file, FixedClock);
        // The rules name the keys that are scores and act while the file is read, so they have to
        // be set before Load.
        store.SetReadRules({{"high"}});
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.GetInt("high", 0), 7358);
        // The losing value must be gone altogether, not kept under the same key in another member.
        EXPECT_EQ(store.ToJson()["string"].size() + store.ToJson()["float"].size(), 0u);
        fs::remove(m_dir / "prefs.json.bad-1700000000");
    }
}

TEST_F(FilePrefsStoreTest, RepeatedKeysKeepTheGreaterScoreAndOtherwiseTheFirstValue) {
    // Repeats count alike within one int member and across two. For high the values are 5, 9 and
    // 4, so 9 stays; other has 1, 2 and 3 and is no score, so the first, 1, stays.
    WriteFile(m_file, R"({"int":{"high":5,"high":9,"other":1,"other":2},)"
                      R"("string":{"s":"first","s":"second"},)"
                      R"("int":{"high":4,"last":-3,"other":3}})");
    FilePrefsStore store(m_file, FixedClock);
    store.SetReadRules({{"high", "last"}});
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.GetInt("high", 0), 9);
    // The default is -1, so the 0 must have come from the store: the negative score was raised to
    // 0, not dropped.
    EXPECT_EQ(store.GetInt("last", -1), 0) << "a negative score reads as 0";
    EXPECT_EQ(store.GetInt("other", 0), 1);
    EXPECT_EQ(store.GetString("s", ""), "first");
    EXPECT_TRUE(fs::exists(m_dir / "prefs.json.bad-1700000000"));
}

// A file that is there but cannot be read is never replaced: the game plays on in memory and
// every save says why.
TEST_F(FilePrefsStoreTest, FileThatCannotBeReadIsLeftAloneAndSavesReportWhy) {
    const fs::path target = m_dir / "elsewhere";
    // A plain open of a pipe waits until somebody writes to it, and a zero device has no end, so
    // these cases also show that Load gives up on such files instead of hanging.
    const struct {
        const char* name;
        void (*make)(const fs::path& file, const fs::path& target);
    } cases[] = {
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
        {"a named pipe",
         [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        // The test's own zero device as root, so that a fault cannot reach /dev/zero.
        {"a link to a device",
         [](const fs::path& file, const fs::path& device) {
             // Making a device node needs privileges. Without them the link goes to the machine's
             // own /dev/zero.
             const bool own = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
             fs::create_symlink(own ? device : fs::path("/dev/zero"), file);
         }},
        {"no read permission",
         [](const fs::path& file, const fs::path&) {
             WriteFile(file, R"({"int":{"prefs_high_score":900}})");
             fs::permissions(file, fs::perms::none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no read permission" && ::geteuid() == 0)
            continue; // root reads it anyway; the e2e test runs this case unprivileged
        c.make(m_file, target);
        Log::ClearRecent();
        FilePrefsStore store(m_file, FixedClock);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(Log::RecentLines().size(), 1u);
        // The reason is there right after Load, before any save has been tried.
        EXPECT_NE(store.SaveError().find("cannot be read"), std::string::npos);
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("a", 0), 1);
        EXPECT_NE(store.SaveError().find("cannot be read"), std::string::npos);
        std::vector<std::string> names = FileNames();
        // The device node exists only when the test could make it, so its name is taken out before
        // the comparison.
        std::erase(names, "elsewhere");
        EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
        // Given back without following a link: through the link to /dev/zero it would change
        // the machine's device.
        std::error_code ignored;
        if (!fs::is_symlink(fs::symlink_status(m_file, ignored)))
            fs::permissions(m_file, fs::perms::owner_all, ignored);
        // The thing to remove may be a folder, hence remove_all; a symbolic link is removed
        // itself, not what it points to.
        fs::remove_all(m_file);
        fs::remove(target, ignored);
    }
}

TEST_F(FilePrefsStoreTest, SavesThroughASymlinkToItsTarget) {
    fs::create_directory(m_dir / "real");
    const fs::path target = m_dir / "real" / "prefs.json";
    WriteFile(target, R"({"int":{"a":1}})");
    // The target is relative and counts from the link's folder. Save has to follow the link before
    // it renames, as a rename onto the link would put a regular file in its place and leave the
    // target at the old value.
    fs::create_symlink("real/prefs.json", m_file);
    FilePrefsStore store(m_file);
    ASSERT_TRUE(store.Load());
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(ReadFile(target), R"({"float":{},"int":{"a":2},"string":{}})");
}

// Each step of the replacement failing leaves the old file whole and no temporary file.
TEST_F(FilePrefsStoreTest, AFailureAtEachWriteStepKeepsTheOldFile) {
    using engine::ReplaceStep;
    FilePrefsStore store(m_file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(m_file);
    for (const ReplaceStep step :
         {ReplaceStep::CreateFolder, ReplaceStep::Open, ReplaceStep::KeepMode, ReplaceStep::Write,
          ReplaceStep::Fsync, ReplaceStep::Close, ReplaceStep::Rename}) {
        SCOPED_TRACE(engine::ReplaceStepName(step));
        // The file holds 1 and memory 2, so a step that let the new content through before failing
        // would show in the file.
        store.SetInt("a", 2);
        // The fault stays on until it is cleared with nullopt, and it acts for the whole process.
        // It is therefore cleared right after the save, before the checks and before the save that
        // has to work.
        engine::InjectReplaceFault(step, ENOSPC);
        Log::ClearRecent();
        const bool result = store.Save().ok();
        engine::InjectReplaceFault(std::nullopt, 0);
        EXPECT_FALSE(result);
        EXPECT_EQ(store.SaveError(), "No space left on device");
        EXPECT_TRUE(Log::Contains(std::string(engine::ReplaceStepName(step)) + " of "));
        EXPECT_EQ(ReadFile(m_file), saved);
        EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"});
        // The next save that works clears the error.
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(store.SaveError(), "");
    }
    // The rename is done before the folder sync: a failure there is a warning only.
    engine::InjectReplaceFault(ReplaceStep::FolderSync, EIO);
    // By now the new content is already in place under its name, so reporting a failed save would
    // be wrong.
    store.SetInt("a", 3);
    EXPECT_TRUE(store.Save());
    engine::InjectReplaceFault(std::nullopt, 0);
    EXPECT_EQ(ReadFile(m_file), R"({"float":{},"int":{"a":3},"string":{}})");
}

TEST_F(FilePrefsStoreTest, DeferredSavesOfOneFrameAreOneWrite) {
    {
        FilePrefsStore store(m_file);
        // From here Save only notes that a write is due and answers true; Flush does the writing,
        // and would be where a failure shows.
        store.DeferSaves(true);
        store.SetString("board", "new");
        EXPECT_TRUE(store.Save());
        store.SetString("tray", "new");
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(fs::exists(m_file)) << "nothing is written before the frame ends";
        // Both strings arrive in one write, so the file never holds the new board with the old
        // tray.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(ReadFile(m_file),
                  R"({"float":{},"int":{},"string":{"board":"new","tray":"new"}})");
        // Saved but not flushed: the write is left to the destructor at the end of this scope, and
        // the store loaded below has to find the score.
        store.SetInt("score", 5);
        static_cast<void>(store.Save());
    } // a pending save is written when the store goes, as at quit
    FilePrefsStore reloaded(m_file);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetInt("score", 0), 5);
}

// A damaged file is replaced only once what it held is kept aside: while moving it or copying
// it fails, every save fails and leaves it as it was, and no partial copy is left behind.
TEST_F(FilePrefsStoreTest, ADamagedFileIsReplacedOnlyAfterItIsKeptAside) {
    using engine::ReplaceStep;
    // Two ways of keeping a file aside: one that does not parse is moved, so the rename is made to
    // fail, while one with a single bad value is copied, so writing or syncing the copy is made to
    // fail.
    const struct {
        const char* name;
        const char* bytes;
        ReplaceStep failing; // the step of keeping it aside that fails
        int error;
        int keep; // the value the store reads from the file
    } cases[] = {
        {"moving a broken file aside, an I/O error", "{not json", ReplaceStep::Rename, EIO, 0},
        {"copying a mended file, a full disk", R"({"int":{"keep":7,"bad":"x"}})",
         ReplaceStep::Write, ENOSPC, 7},
        {"copying a mended file, an fsync error", R"({"int":{"keep":7,"bad":"x"}})",
         ReplaceStep::Fsync, EIO, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_file, c.bytes);
        // Set before Load, because keeping the file aside is first tried there.
        engine::InjectReplaceFault(c.failing, c.error);
        FilePrefsStore store(m_file, FixedClock);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.GetInt("keep", 0), c.keep);
        EXPECT_EQ(store.SaveError(), std::generic_category().message(c.error)) << "shown at once";
        store.SetInt("high", 5000);
        EXPECT_FALSE(store.Save());
        // The second attempt shows that a failure does not make the store forget that the file is
        // still to be kept aside.
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(ReadFile(m_file), c.bytes);
        EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"}) << "no partial copy";

        engine::InjectReplaceFault(std::nullopt, 0);
        store.SetInt("high", 5001);
        // With the fault gone, this one call first keeps the damaged file aside and then writes
        // the new one; the checks below find the old bytes in the one and 5001 in the other.
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.SaveError(), "");
        EXPECT_EQ(ReadFile(m_dir / "prefs.json.bad-1700000000"), c.bytes);
        EXPECT_EQ(nlohmann::json::parse(ReadFile(m_file))["int"]["high"], 5001);
        EXPECT_EQ(FileNames().size(), 2u);
        // Both files go, so the next case starts with an empty folder and gets the plain name
        // without a suffix.
        fs::remove(m_dir / "prefs.json.bad-1700000000");
        fs::remove(m_file);
    }
}

// The real thing: a file size limit makes the copy fail as a full disk does, even for root.
TEST_F(FilePrefsStoreTest, ACopyThatDoesNotFitLeavesNoEmptyCopyAndTheFileAsItWas) {
    // Over 4096 bytes against the limit of 1024 set below: reading is not limited, so Load gets
    // its values, but the copy breaks off partway.
    const std::string bytes = R"({"int":{"keep":7,"bad":")" + std::string(4096, 'x') + R"("}})";
    WriteFile(m_file, bytes);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 1024;
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    FilePrefsStore store(m_file, FixedClock);
    // Load and Save both run under the limit, and their results are kept until it is lifted.
    const bool loaded = store.Load().ok();
    store.SetInt("high", 5000);
    const bool saved = store.Save().ok();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(loaded);
    EXPECT_FALSE(saved);
    EXPECT_EQ(store.SaveError(), "File too large");
    EXPECT_EQ(ReadFile(m_file), bytes);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"prefs.json"});
    // The same store recovers without loading again, since it still knows that the copy is owed.
    EXPECT_TRUE(store.Save()) << "room again: the copy is kept, then the file replaced";
    EXPECT_EQ(ReadFile(m_dir / "prefs.json.bad-1700000000"), bytes);
}

// A replaced file keeps its permission bits and its owner, through a link too; a new file is
// made 0644 (less the umask); the copy of a damaged file is as private as the file.
TEST_F(FilePrefsStoreTest, AReplacedFileKeepsItsModeAndOwner) {
    const fs::path real = m_dir / "real.json";
    WriteFile(real, R"({"int":{"a":1,"bad":"x"}})");
    // 0600 differs from the 0644 of a new file, so finding it after the save shows that the mode
    // was carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give a file to another user, so the owner is checked only then.
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    fs::create_symlink("real.json", m_file);
    FilePrefsStore store(m_file, FixedClock);
    // The text under bad is no int, so this also makes the copy aside whose mode is checked
    // further down.
    EXPECT_FALSE(store.Load());
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());

    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_TRUE(fs::is_symlink(m_file));
    // The copy is named after the link, prefs.json, and not after real.json, which it points to.
    ASSERT_EQ(::stat((m_dir / "prefs.json.bad-1700000000").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the copy aside";

    // A known mask makes the result independent of the shell that runs the test. It belongs to the
    // whole process and is put back after the save.
    const mode_t oldMask = ::umask(022);
    FilePrefsStore fresh(m_dir / "new.json");
    fresh.SetInt("a", 1);
    ASSERT_TRUE(fresh.Save());
    ::umask(oldMask);
    ASSERT_EQ(::stat((m_dir / "new.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Only a regular file is replaced: a pipe, a folder or a device in its place is left alone and
// nothing is made beside it. The device is a node of this test's own (as root), never the
// machine's: a fault here must not replace /dev/null.
TEST(FileReplaceTest, ATargetThatIsNoRegularFileIsLeftAloneWithNothingBesideIt) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilvara-refuse-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    // The link leads to the pipe, so the check has to look at what a link points to and not only
    // at the name given.
    fs::create_symlink("pipe", dir / "link");
    std::vector<std::string> expected = {"folder", "link", "pipe"};
    // Only a privileged run can make the node; otherwise this case is left out of the list, and
    // the check near the end allows for that.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        expected.push_back("null");
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const engine::Status replaced = engine::ReplaceFile(dir / name, "x");
        EXPECT_NE(replaced.error().find("not a regular file"), std::string::npos)
            << replaced.error();
        // cause holds the bare reason, while error is only required to contain it.
        EXPECT_EQ(replaced.cause(), "not a regular file");
    }
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    // The same names as before, so no temporary file was made beside a refused target.
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(!fs::exists(dir / "null") || fs::is_character_file(dir / "null"));
    fs::remove_all(dir);
}

// Only the temporary files of the names the game writes are removed, when they are this
// user's regular files and their process is gone.
TEST(FileReplaceTest, StaleTemporaryFilesOfTheGamesOwnNamesAreRemovedAndNoOthers) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilvara-stale-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A child that ends at once and is waited for leaves a process id that was real but belongs to
    // nobody now. It leaves through _exit, so that it does not run the exit handlers it shares
    // with the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    // Each name here misses one condition for removal: no temporary suffix, a process that still
    // runs, a base name that is not in the list given, or something other than digits after the
    // dash.
    std::vector<std::string> kept = {
        "prefs.json",
        "prefs.json.tmp-" + std::to_string(::getpid()), // this process's own
        "prefs.json.tmp-1",                             // a process that runs
        "notes.tmp-abc",
        "thesis.odt.tmp-4000000", // someone else's name, of a pid that cannot run
        "thesis.odt.tmp-" + dead,
        "prefs.json.bak.tmp-" + dead,
        "prefs.json.tmp-" + dead + "x",
    };
    for (const std::string& name : kept)
        WriteFile(dir / name, "x");
    // This file and the next meet all the conditions; they are the 2 that the call has to report.
    WriteFile(dir / ("prefs.json.tmp-" + dead), "x");
    WriteFile(dir / ("leaderboard.json.tmp-" + dead), "x");
    WriteFile(dir / "elsewhere", "keep");
    kept.push_back("elsewhere");
    // Its name fits and its process is gone, but it is a link. Neither the link nor the file it
    // points to may be touched.
    fs::create_symlink("elsewhere", dir / ("window.json.tmp-" + dead));
    kept.push_back("window.json.tmp-" + dead); // a link is not the game's file
    if (::geteuid() == 0) {
        WriteFile(dir / ("notifications.json.tmp-" + dead), "x");
        // The owner is changed after writing, so only the owner sets this file apart from those
        // that are removed.
        ASSERT_EQ(::chown((dir / ("notifications.json.tmp-" + dead)).c_str(), 65534, 65534), 0);
        kept.push_back("notifications.json.tmp-" + dead); // another user's
    }

    EXPECT_EQ(engine::RemoveStaleReplaceTemps(
                  dir, {"prefs.json", "leaderboard.json", "window.json", "notifications.json"}),
              2);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(ReadFile(dir / "elsewhere"), "keep");
    fs::remove_all(dir);
}

TEST(ProcessLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    const fs::path file =
        fs::temp_directory_path() / ("tilvara-lock-" + std::to_string(::getpid()) + ".lock");
    using Outcome = engine::ProcessLock::Outcome;
    engine::ProcessLock::Attempt first = engine::ProcessLock::Acquire(file);
    ASSERT_EQ(first.outcome, Outcome::Held);
    ASSERT_TRUE(first.lock);
    // The refusal has to work within one process too. Classic fcntl locks belong to the process
    // and would let this second call through.
    const engine::ProcessLock::Attempt refused = engine::ProcessLock::Acquire(file);
    EXPECT_EQ(refused.outcome, Outcome::InUse);
    EXPECT_FALSE(refused.lock);
    // Letting go of the lock object is what frees the file; the next Acquire gets it straight
    // away, and its own lock ends with that statement.
    first.lock.reset();
    EXPECT_EQ(engine::ProcessLock::Acquire(file).outcome, Outcome::Held);
    // Nobody can create folders in /proc, not even root, so the lock file cannot be made at all.
    // That is told apart from a lock that somebody else holds.
    const engine::ProcessLock::Attempt nowhere =
        engine::ProcessLock::Acquire(fs::path("/proc/no/such/folder.lock"));
    EXPECT_EQ(nowhere.outcome, Outcome::Unavailable);
    EXPECT_FALSE(nowhere.why.empty());
    fs::remove(file);
}

// A lock file that is there but is not a plain file of its own cannot be taken: nobody could
// tell whether another copy runs.
TEST(ProcessLockTest, ALockFileThatIsNotAPlainFileIsBlocked) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilvara-locks-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "prefs.json", "{}");
    using Outcome = engine::ProcessLock::Outcome;
    // make puts the odd thing in place of the lock file, and why is the part of the message that
    // must name it. The preferences are handed over as well, for the links that lead to them.
    const struct {
        const char* name;
        void (*make)(const fs::path& lock, const fs::path& prefs);
        const char* why;
    } cases[] = {
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
         "a folder"},
        {"a link to a file",
         [](const fs::path& lock, const fs::path& prefs) { fs::create_symlink(prefs, lock); },
         "a symbolic link"},
        {"a dangling link",
         [](const fs::path& lock, const fs::path&) { fs::create_symlink("nowhere", lock); },
         "a symbolic link"},
        {"a hard link to the preferences",
         [](const fs::path& lock, const fs::path& prefs) { fs::create_hard_link(prefs, lock); },
         "a hard link"},
        {"a named pipe",
         [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
         "not a regular file"},
        {"mode 000",
         [](const fs::path& lock, const fs::path&) {
             WriteFile(lock, "");
             fs::permissions(lock, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "mode 000" && ::geteuid() == 0)
            continue; // root opens it anyway; the e2e test runs this case unprivileged
        const fs::path lock = dir / "prefs.json.lock";
        c.make(lock, dir / "prefs.json");
        const engine::ProcessLock::Attempt held = engine::ProcessLock::Acquire(lock);
        // The message has to name the path and the reason, as that is what tells a user which file
        // is in the way.
        const std::string& error = held.why;
        EXPECT_EQ(held.outcome, Outcome::Blocked);
        EXPECT_FALSE(held.lock);
        EXPECT_NE(error.find(lock.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // Two of the cases lead to the preferences, so an Acquire that opened the file and emptied
        // or wrote it would damage them; the content must be as before.
        EXPECT_EQ(ReadFile(dir / "prefs.json"), "{}");
        // Takes away the link, the pipe or the empty folder itself, so the next case can use the
        // same name.
        fs::remove(lock);
    }
    fs::remove_all(dir);
}

// The check runs over the raw text, before any parser goes down the levels. The last lines show it
// in use: 100 nested arrays are valid JSON, yet ParseOutsideJson gives back a discarded value.
TEST(JsonDepthTest, CountsOnlyBracketsOutsideStrings) {
    EXPECT_TRUE(engine::JsonDepthWithin(std::string(64, '[') + std::string(64, ']')));
    EXPECT_FALSE(engine::JsonDepthWithin(std::string(65, '[') + std::string(65, ']')));
    // The brackets need not be closed: the count of those open passes the limit at the 65th.
    EXPECT_FALSE(engine::JsonDepthWithin(std::string(65, '{')));
    // Only the outer bracket counts, so the depth is 1 despite the hundred inside the string.
    EXPECT_TRUE(engine::JsonDepthWithin("[\"" + std::string(100, '[') + "\"]"));
    // An escaped quote keeps the string open; an escaped backslash does not.
    EXPECT_TRUE(engine::JsonDepthWithin(R"(["\")" + std::string(100, '[') + "\"]"));
    // The two backslashes are one escaped backslash, so the quote after them ends the string. The
    // 100 brackets then stand outside it and, with the first one, make 101 levels.
    EXPECT_FALSE(engine::JsonDepthWithin(R"(["\\")" + std::string(100, '[') + "\"]"));
    EXPECT_TRUE(
        engine::ParseOutsideJson(std::string(100, '[') + std::string(100, ']')).is_discarded());
}

} // namespace
