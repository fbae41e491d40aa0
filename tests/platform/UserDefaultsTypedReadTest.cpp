/*
 * Pins down what a typed read of an in-memory defaults store reports: a value, an absent key, or a
 * value of another kind. Each test fills its own store through set and reads it back, so no state
 * passes between tests. Scalars and string lists are judged as a whole, while dictionary reads
 * keep the fitting entries and list the keys they dropped. The last test counts writes, where only
 * a real change counts.
 */
#include "platform/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace tovalin::platform;

TEST(UserDefaultsTypedRead, TellsAbsentFromWrongType)
{
    MemoryUserDefaults defaults;
    defaults.set("text", "hello");
    defaults.set("count", 7);

    EXPECT_EQ(defaults.readString("missing").status, DefaultsRead<std::string>::Status::absent);
    EXPECT_TRUE(defaults.readString("count").wrongType());
    EXPECT_EQ(defaults.readString("text").value, "hello");

    EXPECT_TRUE(defaults.readInteger("text").wrongType());
    EXPECT_EQ(defaults.readInteger("count").value, 7);
    // A real is not an integer, but any number reads as a number.
    defaults.set("ratio", 2.5);
    EXPECT_TRUE(defaults.readInteger("ratio").wrongType());
    EXPECT_DOUBLE_EQ(defaults.readNumber("ratio").value, 2.5);
    EXPECT_DOUBLE_EQ(defaults.readNumber("count").value, 7.0);
}

TEST(UserDefaultsTypedRead, BoolWithDefault)
{
    MemoryUserDefaults defaults;
    EXPECT_TRUE(defaults.boolValue("absent", true));
    EXPECT_FALSE(defaults.boolValue("absent", false));
    defaults.set("flag", false);
    EXPECT_FALSE(defaults.boolValue("flag", true));
    defaults.set("number", 1);
    // boolValue is looser than readBool: the stored number 1 counts as true here, yet readBool
    // calls the same key a wrong type below.
    EXPECT_TRUE(defaults.boolValue("number", false));
    defaults.set("text", "yes");
    EXPECT_FALSE(defaults.boolValue("text", false));
    EXPECT_TRUE(defaults.readBool("number").wrongType());
}

TEST(UserDefaultsTypedRead, StringListIsWrongTypeWhenAnyElementIsNotAString)
{
    MemoryUserDefaults defaults;
    defaults.set("good", PropertyValue::stringArray({"a", "b"}));
    // A single integer among the strings is enough to spoil the whole list; nothing is skipped as
    // in a dictionary.
    defaults.set("mixed", PropertyValue(PropertyValue::Array{PropertyValue("a"), PropertyValue(3)}));
    EXPECT_EQ(defaults.readStringList("good").value, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(defaults.readStringList("mixed").wrongType());
}

TEST(UserDefaultsTypedRead, DictionaryReadsKeepGoodEntriesAndNameTheSkippedOnes)
{
    MemoryUserDefaults defaults;
    defaults.set("tiers", PropertyValue::Dictionary{{"com.a", "hidden"}, {"com.b", 4}, {"com.c", "always_hidden"}});
    auto tiers = defaults.readStringMap("tiers");
    ASSERT_TRUE(tiers.ok());
    EXPECT_EQ(tiers.value, (std::map<std::string, std::string>{{"com.a", "hidden"}, {"com.c", "always_hidden"}}));
    EXPECT_EQ(tiers.skippedKeys, (std::vector<std::string>{"com.b"}));

    defaults.set("lengths", PropertyValue::Dictionary{{"s1", 120}, {"s2", 80.5}, {"s3", "x"}});
    auto lengths = defaults.readNumberMap("lengths");
    // The integer 120 widens to 120.0, and only the text under s3 is left out.
    EXPECT_EQ(lengths.value, (std::map<std::string, double>{{"s1", 120.0}, {"s2", 80.5}}));
    EXPECT_EQ(lengths.skippedKeys, (std::vector<std::string>{"s3"}));

    // One string among two numbers is still a dictionary, so the read succeeds.
    EXPECT_TRUE(defaults.readStringMap("lengths").ok());
    defaults.set("list", PropertyValue::stringArray({"a"}));
    EXPECT_TRUE(defaults.readStringMap("list").wrongType());
}

TEST(UserDefaultsTypedRead, WritesOnlyWhenTheValueChanges)
{
    MemoryUserDefaults defaults;
    defaults.set("k", 1);
    defaults.set("k", 1);
    defaults.remove("absent");
    // Setting an equal value and removing an absent key are not counted, which leaves the first
    // set.
    EXPECT_EQ(defaults.writeCount(), 1);
    defaults.set("k", 1.0); // another kind is another value
    defaults.remove("k");
    EXPECT_EQ(defaults.writeCount(), 3);
}
