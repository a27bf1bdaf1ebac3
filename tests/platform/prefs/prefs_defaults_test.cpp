// The first start's defaults: on a fresh data folder they are one replace that does not
// wait for the disk, since the next start would write them again; anything else, and
// every save on a folder that held a file, still waits.
#include "platform/prefs/preferences.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

void firstStart(Preferences& prefs) {
    Preferences::Defaults defaults(prefs);
    prefs.setInt("Music", 1);
    prefs.setInt("FirstTime", 1);
}

TEST(PreferencesDefaultsTest, AFreshFolderTakesTheDefaultsWithoutWaitingUntilSomethingElseIsSaved) {
    test::TempDir dir;
    const auto file = dir.path() / "fresh" / Preferences::kFileName;
    Log log;
    {
        Preferences prefs(file, log);
        firstStart(prefs);
        {
            Preferences::Defaults reset(prefs);  // a second group of defaults, still on nothing but defaults
            prefs.setInt("PlayParticleOnlyFirstTime", 0);
        }
        EXPECT_EQ(prefs.writeCountForTests(), 2);
        EXPECT_EQ(prefs.durableWriteCountForTests(), 0);

        prefs.setInt("Level_Completed", 2);  // progress: waits for the disk
        EXPECT_EQ(prefs.durableWriteCountForTests(), 1);
        {
            Preferences::Defaults reset(prefs);  // once progress is on disk, defaults wait too
            prefs.setInt("PlayParticleOnlyFirstTime", 2);
        }
        EXPECT_EQ(prefs.writeCountForTests(), 4);
        EXPECT_EQ(prefs.durableWriteCountForTests(), 2);
    }
    Preferences again(file, log);
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("FirstTime"), 1);
    EXPECT_EQ(again.getInt("Level_Completed"), 2);
    EXPECT_EQ(again.getInt("PlayParticleOnlyFirstTime"), 2);
    EXPECT_FALSE(log.contains("preferences:")) << "nothing to report";
}

TEST(PreferencesDefaultsTest, DefaultsWaitForTheDiskWhereAFileWasAlreadyThereOrAPlainBatchJoins) {
    test::TempDir dir;
    const auto file = dir.path() / Preferences::kFileName;
    Log log;
    {
        Preferences earlier(file, log);
        earlier.setInt("Level_Number", 3);
    }
    {
        Preferences prefs(file, log);
        firstStart(prefs);  // a file with progress was there: replacing it must be durable
        EXPECT_EQ(prefs.durableWriteCountForTests(), 1);
    }
    test::TempDir fresh;
    Preferences prefs(fresh.path() / Preferences::kFileName, log);
    {
        Preferences::Defaults defaults(prefs);
        prefs.setInt("Music", 1);
        Preferences::Batch progress(prefs);  // a plain batch inside: the whole group is plain
        prefs.setInt("Level_Number", 1);
    }
    EXPECT_EQ(prefs.writeCountForTests(), 1);
    EXPECT_EQ(prefs.durableWriteCountForTests(), 1);
}

}  // namespace
}  // namespace hb
