// A batch of preference changes is one save: the first start's defaults and a repair of
// several keys cost one replace of the file, and what a batch wrote is there after a restart.
#include "platform/prefs/preferences.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

TEST(PreferencesBatchTest, AGroupOfChangesIsOneSaveAtTheOutermostEnd) {
    test::TempDir dir;
    const auto file = dir.path() / Preferences::kFileName;
    Log log;
    {
        Preferences prefs(file, log);
        {
            Preferences::Batch outer(prefs);
            prefs.setInt("Music", 1);
            prefs.setFloat("G_Music", -5.5f);
            {
                Preferences::Batch inner(prefs);
                prefs.setInt("Sound", 1);
            }
            EXPECT_EQ(prefs.writeCountForTests(), 0) << "an inner batch does not save";
            EXPECT_EQ(prefs.getInt("Sound"), 1) << "values read back inside the batch";
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        EXPECT_EQ(prefs.writeCountForTests(), 1);
        {
            Preferences::Batch unchanged(prefs);
            prefs.setInt("Music", 1);
        }
        EXPECT_EQ(prefs.writeCountForTests(), 1) << "a batch that changed nothing writes nothing";
        prefs.setInt("Vibration", 0);
        EXPECT_EQ(prefs.writeCountForTests(), 2) << "outside a batch every change is saved at once";
    }
    Preferences again(file, log);
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("Sound"), 1);
    EXPECT_FLOAT_EQ(again.getFloat("G_Music"), -5.5f);
    EXPECT_TRUE(again.hasKey("Vibration"));
}

}  // namespace
}  // namespace hb
