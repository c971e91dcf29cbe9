// IZarnConfig of the stand-in loader: INI files that keep the user's comments and key
// order, saved by renaming a complete temporary file, closed to line breaks and to
// names that leave the folder.
#include "child_process.h"
#include "zarn_config_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the configuration service through load, change and save, and compares the outcome with
// what lies on disk. A typical test writes an INI file into the fixture's folder, loads it into a
// handle, changes values in memory and saves. The result is then read back as raw text or through
// a second handle, so nothing remembered by the first can hide a loss. Other tests force failures
// with a file-size limit, a link to itself or a bad name, and check what remains. The limit and
// the environment changes are made in a child process, since both are process-wide.
const char* const kUserFile =
    "; Orvalis, as the player left it\n"
    "[Settings]\n"
    "; switch the light off on slow phones\n"
    "EmitLight = 0\n"
    "CoronaScale = 1.5\n"
    "\n"
    "[Colors]\n"
    "; a brighter shotgun\n"
    "Shotgun = 60 200 120\n"
    "\n"
    "; notes after the last key\n"
    "# in either comment style\n";

// The three changes cover three places in the file: CoronaScale is replaced where it stands,
// BlinkAll is new and joins the end of its existing section, and CoronaSettings is a new section
// that goes after Colors. The player's closing notes still have to come last.
TEST_F(ZarnConfig, RoundTripKeepsCommentsAndKeyOrder) {
    folder_.Write("Orvalis.ini", kUserFile);
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "0");
    EXPECT_EQ(Value(handle_, "Colors", "Shotgun"), "60 200 120");

    EXPECT_TRUE(config_->SetConfigValue(handle_, "Settings", "CoronaScale", "2.0"));
    EXPECT_TRUE(config_->SetConfigValue(handle_, "Settings", "BlinkAll", "1"));
    EXPECT_TRUE(config_->SetConfigValue(handle_, "CoronaSettings", "CoronaType", "0"));
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));

    const std::string saved = folder_.Read("Orvalis.ini");
    // The final entry holds both closing comment lines with the break between them, so they must
    // also stay adjacent.
    const char* inOrder[] = {"; Orvalis, as the player left it",
                             "[Settings]",
                             "; switch the light off on slow phones",
                             "EmitLight = 0",
                             "CoronaScale = 2.0",
                             "BlinkAll = 1",
                             "[Colors]",
                             "; a brighter shotgun",
                             "Shotgun = 60 200 120",
                             "[CoronaSettings]",
                             "CoronaType = 0",
                             "; notes after the last key\n# in either comment style\n"};
    std::size_t from = 0;
    for (const char* line : inOrder) {
        const std::size_t at = saved.find(line, from);
        ASSERT_NE(at, std::string::npos) << '"' << line << "\" missing or out of order in:\n"
                                         << saved;
        // The next search starts behind this match, so a line that is present but stands too early
        // is reported as missing.
        from = at + std::strlen(line);
    }

    // A new handle has only the file to draw on, which shows that the values were written and can
    // be parsed again.
    void* again = config_->CreateConfigHandle();
    ASSERT_TRUE(config_->LoadConfig(again, kName));
    EXPECT_EQ(Value(again, "Settings", "CoronaScale"), "2.0");
    EXPECT_EQ(Value(again, "CoronaSettings", "CoronaType"), "0");
}

// Wherever the player wrote a comment, a save keeps it, once.
TEST_F(ZarnConfig, EveryCommentSurvivesASaveOnce) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<const char*> comments;
    };
    // The first two files have no section at all, so the key set below needs a new one beside the
    // loose comments. The third ends without a line break, so its last comment must be kept even
    // though its line is unfinished.
    const Case cases[] = {
        {"only a comment", "; c1\n", {"; c1"}},
        {"comments only, apart", "; c1\n\n; c2\n", {"; c1", "; c2"}},
        {"before a key and after the last",
         "[Settings]\n; c1\nA = 1\n; c2\n\n# c3",
         {"; c1", "; c2", "# c3"}},
        {"opening the file and after the last key",
         "; c1\n[Settings]\nA = 1\n; c2\n",
         {"; c1", "; c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.Write("Orvalis.ini", c.file);
        void* handle = config_->CreateConfigHandle();
        ASSERT_TRUE(config_->LoadConfig(handle, kName));
        config_->SetConfigValue(handle, "Settings", "EmitLight", "1");
        ASSERT_TRUE(config_->SaveConfig(handle, kName));
        const std::string saved = folder_.Read("Orvalis.ini");
        for (const char* comment : c.comments) {
            const std::size_t first = saved.find(comment);
            EXPECT_NE(first, std::string::npos) << comment << " lost:\n" << saved;
            // If the comment was not found, first is npos and first + 1 wraps to 0; the second
            // search then finds nothing either, and only the loss is reported.
            EXPECT_EQ(saved.find(comment, first + 1), std::string::npos) << comment << " doubled:\n"
                                                                         << saved;
        }
    }
}

TEST_F(ZarnConfig, MissingFileIsAnEmptyConfigurationAndSavingCreatesTheFolder) {
    // None of the three levels exists, so the save has to create the parents as well as the last
    // folder.
    const std::string nested = folder_.Path() + "/not/yet/there";
    zarn_loader::SetConfigDirectory(nested);
    EXPECT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "");
    EXPECT_TRUE(config_->SetConfigValue(handle_, "Settings", "EmitLight", "1"));
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));
    EXPECT_EQ(zarn_loader::ConfigFilePath(kName), nested + "/Orvalis.ini");
    void* again = config_->CreateConfigHandle();
    ASSERT_TRUE(config_->LoadConfig(again, kName));
    EXPECT_EQ(Value(again, "Settings", "EmitLight"), "1");
}

TEST_F(ZarnConfig, SaveRenamesACompleteFileOverTheOldOne) {
    folder_.Write("Orvalis.ini", "[Settings]\nEmitLight = 0\n");
    // A second name for the old file: rewriting the file in place would change it too.
    ASSERT_EQ(link(folder_.File("Orvalis.ini").c_str(), folder_.File("old-link").c_str()), 0);
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));

    // A hard link names the same file data. Renaming a new file over Orvalis.ini only moves that
    // name to other data, so old-link must still show the value 0.
    EXPECT_EQ(folder_.Read("old-link"), "[Settings]\nEmitLight = 0\n");
    EXPECT_NE(folder_.Read("Orvalis.ini").find("EmitLight = 1"), std::string::npos);
    // The two entries are Orvalis.ini and old-link.
    EXPECT_EQ(folder_.EntryCount(), 2) << "a temporary file was left behind";
}

// Carries the child's findings to the parent as plain values, with no pointer into the child's
// memory.
struct FailedSave {
    bool saved;
    bool oldFileIntact;
    int entries;
};

// The write of the new file fails (the file-size limit stops it); the old file stays.
TEST_F(ZarnConfig, FailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[Settings]\nEmitLight = 0\n";
    folder_.Write("Orvalis.ini", old);
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    const std::string longValue(4096, 'x');
    config_->SetConfigValue(handle_, "Settings", "Long", longValue.c_str());

    // The limit and the signal setting apply to a whole process, and a lowered hard limit cannot
    // be raised again without privilege, so they must not reach the process that runs the other
    // tests.
    const auto outcome = RunInChild<FailedSave>([&] {
        // By default this signal ends the process when a write passes the limit; ignored, it lets
        // the write fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old file is 25 bytes and fits within 64; the new one holds a value of 4096
        // characters and cannot.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        FailedSave result{};
        result.saved = config_->SaveConfig(handle_, kName);
        result.oldFileIntact = folder_.Read("Orvalis.ini") == old;
        result.entries = folder_.EntryCount();
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_FALSE(outcome->saved);
    EXPECT_TRUE(outcome->oldFileIntact);
    EXPECT_EQ(outcome->entries, 1) << "the temporary file was left behind";
}

TEST_F(ZarnConfig, FolderThatCannotBeMadeFailsTheSave) {
    folder_.Write("a-file", "");
    // A regular file stands where a parent folder would be needed, so creating the path fails
    // whatever the user's rights.
    zarn_loader::SetConfigDirectory(folder_.File("a-file") + "/config");
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    EXPECT_FALSE(config_->SaveConfig(handle_, kName));
}

// A file that exists but cannot be read is not replaced by what little the handle holds.
TEST_F(ZarnConfig, UnreadableFileIsNeverOverwritten) {
    // A link to itself: it is there, but opening it fails (even for root).
    std::filesystem::create_symlink("Orvalis.ini", folder_.File("Orvalis.ini"));
    EXPECT_FALSE(config_->LoadConfig(handle_, kName));
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    EXPECT_FALSE(config_->SaveConfig(handle_, kName));
    // Renaming onto a link replaces the link itself, so a save that had gone through would have
    // left a regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.File("Orvalis.ini")));
}

TEST_F(ZarnConfig, LineBreaksAreRefusedAndTheOldValueStays) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    // Written out as given, the last case would close the section's bracket, add the line
    // "Injected = 1" and open Settings again. The first would do the same with a second line after
    // "EmitLight = 1".
    const Case cases[] = {
        {"newline in the value", "Settings", "EmitLight", "1\nInjected = 1"},
        {"carriage return in the value", "Settings", "EmitLight", "1\rInjected = 1"},
        {"line break at the end of the value", "Settings", "EmitLight", "1\r\n"},
        {"newline in the key", "Settings", "EmitLight\nInjected", "1"},
        {"carriage return in the key", "Settings", "EmitLight\rInjected", "1"},
        {"newline in the section", "Settings]\nInjected = 1\n[Settings", "EmitLight", "1"},
    };
    ASSERT_TRUE(config_->SetConfigValue(handle_, "Settings", "EmitLight", "0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(config_->SetConfigValue(handle_, c.section, c.key, c.value));
        EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "0");
    }
    // Saving after all the refusals shows that no refused text was kept in the handle for later.
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));
    EXPECT_EQ(folder_.Read("Orvalis.ini").find("Injected"), std::string::npos)
        << folder_.Read("Orvalis.ini");
}

TEST_F(ZarnConfig, NamesThatLeaveTheFolderAreRefused) {
    const std::string inner = folder_.Path() + "/inner";
    // This folder is not created here, so if it exists at the end, one of the refused calls made
    // it.
    zarn_loader::SetConfigDirectory(inner);
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    // The rule is wider than leaving the folder: "a..b" would stay inside, yet two dots anywhere
    // in this set are refused, as are an empty name and one with a slash.
    for (const char* name : {"", "../escaped", "..", "sub/Orvalis", "/tmp/Orvalis", "a..b"}) {
        SCOPED_TRACE(std::string("name \"") + name + '"');
        EXPECT_FALSE(config_->LoadConfig(handle_, name));
        EXPECT_FALSE(config_->SaveConfig(handle_, name));
    }
    // From inner, "../escaped" leads to the fixture's own folder, so a file that got out would
    // appear here.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("escaped.ini")));
    EXPECT_FALSE(std::filesystem::exists(inner)) << "a refused save created the folder";
    EXPECT_FALSE(config_->LoadConfig(handle_, nullptr));
}

TEST_F(ZarnConfig, GetConfigValueIsNeverNull) {
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    // Its address serves as a handle that is not null but was not given out by CreateConfigHandle.
    int unknown = 0;
    struct Case {
        const char* name;
        void* handle;
        const char* section;
        const char* key;
    };
    const Case cases[] = {
        {"absent key", handle_, "Settings", "Absent"},
        {"absent section", handle_, "Absent", "EmitLight"},
        {"null section", handle_, nullptr, "EmitLight"},
        {"null key", handle_, "Settings", nullptr},
        {"null handle", nullptr, "Settings", "EmitLight"},
        {"unknown handle", &unknown, "Settings", "EmitLight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* value = config_->GetConfigValue(c.handle, c.section, c.key);
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, "");
    }
}

// Callers may hold the returned pointer across other calls, so the loader must neither move the
// text nor reuse one buffer for all answers.
TEST_F(ZarnConfig, HandedOutTextStaysValidUntilItsKeyChanges) {
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    const char* kept = config_->GetConfigValue(handle_, "Settings", "EmitLight");
    // A hundred added keys make storage that moves its strings as it grows leave kept dangling,
    // and the reads between them would overwrite a shared answer buffer with text such as "Key0".
    for (int i = 0; i < 100; ++i) {
        const std::string key = "Key" + std::to_string(i);
        config_->SetConfigValue(handle_, "Settings", key.c_str(), key.c_str());
        config_->GetConfigValue(handle_, "Settings", key.c_str());
        config_->GetConfigValue(handle_, "Settings", "EmitLight");
    }
    EXPECT_STREQ(kept, "1");
    // The change ends the promise for kept, so the new value is fetched with a fresh call.
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "0");
    EXPECT_STREQ(config_->GetConfigValue(handle_, "Settings", "EmitLight"), "0");
}

TEST_F(ZarnConfig, ValuesAreCopiedFromTheCallersBuffer) {
    char buffer[16] = "45 155 90";
    config_->SetConfigValue(handle_, "Colors", "Shotgun", buffer);
    // Had the loader stored the pointer, the value would now read "garbage".
    std::strcpy(buffer, "garbage");
    EXPECT_EQ(Value(handle_, "Colors", "Shotgun"), "45 155 90");
}

// Both handles come from the same service object, so the values must belong to the handle and not
// to the service.
TEST_F(ZarnConfig, HandlesKeepTheirOwnValues) {
    void* other = config_->CreateConfigHandle();
    EXPECT_NE(other, handle_);
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    EXPECT_EQ(Value(other, "Settings", "EmitLight"), "");
}

// Fixed buffers keep the text inside the struct, where a std::string could hold a pointer that
// means nothing in the parent.
struct FolderChoice {
    FixedText<256> fromEnvironment;
    FixedText<256> byDefault;
};

TEST(ZarnConfigFolder, SetFolderWinsOverTheEnvironmentWhichWinsOverTheDefault) {
    const auto outcome = RunInChild<FolderChoice>([] {
        FolderChoice result;
        // An empty folder counts as not set, which lets the environment variable decide and, once
        // that is removed, the default.
        zarn_loader::SetConfigDirectory("");
        setenv("ZARN_CONFIG_DIR", "/from/environment", 1);
        result.fromEnvironment.Set(zarn_loader::ConfigFilePath("Orvalis"));
        unsetenv("ZARN_CONFIG_DIR");
        result.byDefault.Set(zarn_loader::ConfigFilePath("Orvalis"));
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_STREQ(outcome->fromEnvironment.text, "/from/environment/Orvalis.ini");
    EXPECT_STREQ(outcome->byDefault.text, "zarn-config/Orvalis.ini");
    zarn_loader::SetConfigDirectory("/set/here");
    EXPECT_EQ(zarn_loader::ConfigFilePath("Orvalis"), "/set/here/Orvalis.ini");
    // This test has no fixture to clear the folder for it.
    zarn_loader::SetConfigDirectory("");
}

}  // namespace
