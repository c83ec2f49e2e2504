/*
 * Checks the settings store from its public side: typed values under string keys, in memory and
 * through a file. The usual shape is to set values on one store, let save() or the destructor
 * write them, and open a second store on the same path, so that what is compared came from disk. A
 * store made without a path stays in memory. Much of the checking is about exactness: float bits,
 * key case, the type of a value and the dirty flag. Files are made under a TempDir local to the
 * test.
 */
#include "platform/store/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace ct {
namespace {

using Value = std::variant<int, float, std::string>;
using Type = SettingsStore::Type;

struct Sample {
    std::string key;
    Value value;
};

// Values at the edges of each type; every one must come back bit for bit.
const std::vector<Sample> kSamples = {
    {"int.min", INT_MIN},
    {"int.max", INT_MAX},
    {"int.zero", 0},
    {"float.tenth", 0.1f},
    {"float.negativeZero", -0.0f},
    {"float.smallestDenormal", std::numeric_limits<float>::denorm_min()},
    {"float.max", std::numeric_limits<float>::max()},
    {"float.minusInfinity", -std::numeric_limits<float>::infinity()},
    {"float.whole", 280.0f},
    {"text.empty", std::string()},
    {"text.utf8", std::string("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                              "e \xe2\x9c\x93")},
    {"text.embeddedNul", std::string("a\0b", 3)},
    {"text.quote", std::string("it's \"fine\"; DROP TABLE settings")},
    {"", 7},
    {"Level-1", 1.5f},
    {"level-1", 2},
};

// The type held by the variant picks the setter, and the setter fixes the type stored under the
// key.
void write(SettingsStore& store, const Sample& sample) {
    if (const auto* i = std::get_if<int>(&sample.value)) store.setInt(sample.key, *i);
    else if (const auto* f = std::get_if<float>(&sample.value)) store.setFloat(sample.key, *f);
    else store.setString(sample.key, std::get<std::string>(sample.value));
}

// hasKey is asserted first because a getter on a missing key just gives its default. The defaults
// -1, -1.0f and "?" are not among the samples, so a value stored under another type fails too.
void expectHolds(const SettingsStore& store, const Sample& sample) {
    SCOPED_TRACE("key \"" + sample.key + "\"");
    ASSERT_TRUE(store.hasKey(sample.key));
    if (const auto* i = std::get_if<int>(&sample.value)) {
        EXPECT_EQ(store.getInt(sample.key, -1), *i);
    } else if (const auto* f = std::get_if<float>(&sample.value)) {
        // Compared as bits because == calls -0.0f and 0.0f equal, while their bits are 0x80000000
        // and 0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(sample.key, -1.0f)), std::bit_cast<std::uint32_t>(*f))
            << store.getFloat(sample.key) << " != " << *f;
    } else {
        EXPECT_EQ(store.getString(sample.key, "?"), std::get<std::string>(sample.value));
    }
}

TEST(SettingsStoreTest, AbsentKeysReadAsTheReadersDefault) {
    SettingsStore store;
    EXPECT_FALSE(store.hasKey("selected"));
    EXPECT_EQ(store.getInt("selected"), 0);
    EXPECT_EQ(store.getInt("selected", 5), 5);
    EXPECT_EQ(store.getFloat("level1time"), 0.0f);
    EXPECT_EQ(store.getFloat("Level-3", 42.5f), 42.5f);
    EXPECT_EQ(store.getString("gameMode"), "");
    EXPECT_EQ(store.getString("gameMode", "FREEPLAY"), "FREEPLAY");
    EXPECT_EQ(store.toJson(), "{}");
}

TEST(SettingsStoreTest, GetterOfAnotherTypeReadsItsOwnDefault) {
    const struct {
        Value value;
        Type type;
    } rows[] = {{12, Type::Int}, {0.25f, Type::Float}, {std::string("CAREER"), Type::String}};
    TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        // The first pass writes the key and its store commits on destruction; the second opens the
        // same file and must see the same type. The next row reuses the file, so the key also
        // changes type there, as from Int to Float.
        for (int reopen = 0; reopen < 2; ++reopen) {
            SettingsStore store(dir / "settings.db");
            if (reopen == 0) write(store, {"key", row.value});
            EXPECT_TRUE(store.hasKey("key"));
            // There is no conversion between types: with 12 stored as an int, getFloat gives -7.5
            // and not 12.0.
            EXPECT_EQ(store.getInt("key", -7), row.type == Type::Int ? 12 : -7);
            EXPECT_EQ(store.getFloat("key", -7.5f), row.type == Type::Float ? 0.25f : -7.5f);
            EXPECT_EQ(store.getString("key", "dflt"), row.type == Type::String ? "CAREER" : "dflt");
            EXPECT_EQ(store.keys(), (std::vector<std::pair<std::string, Type>>{{"key", row.type}}));
        }
    }
}

TEST(SettingsStoreTest, ValuesRoundTripExactlyThroughTheFile) {
    TempDir dir;
    {
        SettingsStore store(dir / "settings.db");
        for (const auto& sample : kSamples) write(store, sample);
        // Kept out of kSamples because NaN has many bit patterns; being NaN is all that is asked
        // of it after reopening.
        store.setFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
        for (const auto& sample : kSamples) expectHolds(store, sample);
        EXPECT_TRUE(store.save()) << store.lastError();
    }
    SettingsStore reopened(dir / "settings.db");
    EXPECT_FALSE(reopened.startupNotice().has_value());
    for (const auto& sample : kSamples) expectHolds(reopened, sample);
    EXPECT_TRUE(std::isnan(reopened.getFloat("float.nan")));
    // The 16 samples and the NaN make 17. A store that ignored case in keys would merge Level-1
    // and level-1 and come up one short.
    EXPECT_EQ(reopened.keys().size(), kSamples.size() + 1);
}

TEST(SettingsStoreTest, ReopenSeesOverwritesDeletesAndTypeChanges) {
    TempDir dir;
    {
        SettingsStore store(dir / "settings.db");
        store.setInt("PlayerMoney", 10);
        store.setInt("shopItem-1", 1);
        store.setString("gameMode", "FREEPLAY");
        // This first save puts the rows in the file, so the second has to update, delete and
        // retype existing rows and not merely insert the final state.
        ASSERT_TRUE(store.save()) << store.lastError();
        store.setInt("PlayerMoney", 250);
        store.deleteKey("shopItem-1");
        store.setFloat("gameMode", 3.0f);
        ASSERT_TRUE(store.save()) << store.lastError();
    }
    SettingsStore reopened(dir / "settings.db");
    // The keys come sorted with capitals first, so PlayerMoney stands before gameMode.
    EXPECT_EQ(reopened.keys(),
              (std::vector<std::pair<std::string, Type>>{{"PlayerMoney", Type::Int}, {"gameMode", Type::Float}}));
    EXPECT_EQ(reopened.getInt("PlayerMoney"), 250);
    EXPECT_EQ(reopened.getFloat("gameMode"), 3.0f);
}

TEST(SettingsStoreTest, DestructorCommitsWhatWasNeverSaved) {
    TempDir dir;
    {
        SettingsStore store(dir / "settings.db");
        store.setInt("userLevelAdvance", 3);
        store.setFloat("Level-3", 41.25f);
    }
    SettingsStore reopened(dir / "settings.db");
    EXPECT_EQ(reopened.getInt("userLevelAdvance"), 3);
    EXPECT_EQ(reopened.getFloat("Level-3"), 41.25f);
}

TEST(SettingsStoreTest, DirtyMeansSomethingDiffersFromTheFile) {
    TempDir dir;
    SettingsStore store(dir / "settings.db");
    EXPECT_FALSE(store.isDirty());
    // 0.0f is also what getFloat gives for an absent key, yet storing it counts as a change
    // because the file has no such key.
    store.setFloat("musicvolume", 0.0f);
    EXPECT_TRUE(store.isDirty());
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.isDirty());

    store.setFloat("musicvolume", 0.0f); // same bits: nothing to write
    store.deleteKey("absent");
    EXPECT_FALSE(store.isDirty());
    store.setFloat("musicvolume", -0.0f); // equal as a number, not as stored bits
    EXPECT_TRUE(store.isDirty());
    ASSERT_TRUE(store.save());
    store.deleteKey("musicvolume");
    EXPECT_TRUE(store.isDirty());
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.isDirty());

    SettingsStore memory;
    memory.setInt("t_mode", 1);
    EXPECT_TRUE(memory.isDirty());
    // With no file behind it, save() succeeds and clears the flag, and the value stays readable.
    EXPECT_TRUE(memory.save());
    EXPECT_FALSE(memory.isDirty());
    EXPECT_EQ(memory.getInt("t_mode"), 1);
}

TEST(SettingsStoreTest, JsonListsEveryKeySortedWithItsType) {
    SettingsStore store;
    store.setString("gameMode", "say \"hi\"\n");
    store.setInt("PlayerMoney", -40);
    store.setFloat("musicvolume", 0.1f);
    // Whole floats keep their .0 in the JSON, so 280.0 cannot be taken for an int.
    store.setFloat("level1time", 280.0f);
    // JSON has no infinity, so the value is printed as null while keys() still reports a Float.
    store.setFloat("broken", std::numeric_limits<float>::infinity());
    store.setString("bytes", "\xff");
    // Bytes that are not UTF-8 come out as U+FFFD, so the line is always valid JSON.
    EXPECT_EQ(store.toJson(), R"({"PlayerMoney":-40,"broken":null,"bytes":")"
                              "\xef\xbf\xbd"
                              R"(","gameMode":"say \"hi\"\n","level1time":280.0,"musicvolume":0.1})");
    EXPECT_EQ(store.keys(), (std::vector<std::pair<std::string, Type>>{{"PlayerMoney", Type::Int},
                                                                       {"broken", Type::Float},
                                                                       {"bytes", Type::String},
                                                                       {"gameMode", Type::String},
                                                                       {"level1time", Type::Float},
                                                                       {"musicvolume", Type::Float}}));
}

// A file where the data folder should be: the store runs in memory, says that progress cannot be
// saved, and saves once the folder can be made.
TEST(SettingsStoreTest, FolderThatCannotBeMadeKeepsValuesInMemoryUntilItCan) {
    TempDir dir;
    std::ofstream(dir / "notADirectory") << "x";
    const auto file = dir / "notADirectory" / "settings.db";
    SettingsStore store(file);
    EXPECT_NE(store.lastError(), "");
    EXPECT_FALSE(store.canSave());
    ASSERT_TRUE(store.startupNotice().has_value());
    EXPECT_NE(store.startupNotice()->find("Progress cannot be saved right now"), std::string::npos)
        << *store.startupNotice();
    store.setInt("selected", 4);
    EXPECT_EQ(store.getInt("selected"), 4);
    // A failed save must not drop the change: the 4 stays pending in memory until the obstacle is
    // removed.
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.isDirty());

    std::filesystem::remove(dir / "notADirectory");
    // save() has to retry making the folder and opening the file, since the constructor could do
    // neither.
    EXPECT_TRUE(store.save()) << store.lastError();
    EXPECT_TRUE(store.canSave());
    EXPECT_EQ(SettingsStore(file).getInt("selected"), 4);
}

TEST(SettingsStoreTest, CreatesMissingFolders) {
    TempDir dir;
    // Two levels are missing, so creating just the last folder would not do.
    const auto file = dir / "a" / "b" / "settings.db";
    {
        SettingsStore store(file);
        store.setInt("PlayingTime", 1);
        ASSERT_TRUE(store.save()) << store.lastError();
    }
    EXPECT_EQ(SettingsStore(file).getInt("PlayingTime"), 1);
}

} // namespace
} // namespace ct
