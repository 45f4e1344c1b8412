/*
 * Checks the value kit through the texts Describe gives, and the notification center through
 * counters raised by its callbacks. The JSON cases run the reader and the printer together, so a
 * change to either one's format shows up here.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/FoundationValue.h"
#include "Platform/Foundation/NotificationCenter.h"

TEST(FoundationValue, JSONGivesTheTypeCodesOfItsNumbers)
{
    struct Case
    {
        const char* json;
        const char* described;
    };
    // The integers sit on both sides of the 32-bit limit: -2147483648 is the lowest "i", while
    // 4294967301 is 2^32 + 5 and needs a "q".
    const Case cases[] = {
        {"5", "i5"},
        {"-2147483648", "i-2147483648"},
        {"4294967301", "q4294967301"},
        {"1.5", "d1.5"},
        {"true", "c1"},
        {"null", "null"},
        {"\"a\\\"b\"", "\"a\\\"b\""},
        {"{\"$short\": 7}", "s7"},
        {"{\"$float\": 0.25}", "f0.25"},
        {"{\"$date\": 0}", "@0"},
        {"{\"$data\": [1, 2, 255]}", "<0102ff>"},
        {"{\"b\": [1, \"x\"], \"a\": {}}", "{\"a\":{},\"b\":[i1,\"x\"]}"},
    };
    for (const Case& c : cases)
    {
        FoundationValuePtr value = FoundationValueFromJSONText(c.json);
        ASSERT_TRUE(value != nullptr) << c.json;
        EXPECT_EQ(c.described, value->Describe()) << c.json;
    }
    EXPECT_TRUE(FoundationValueFromJSONText("{") == nullptr);
}

TEST(FoundationValue, DictionaryKeysAreComparedByValue)
{
    FoundationValuePtr dictionary = FoundationValue::MakeDictionary();
    dictionary->SetValueForKey("k", FoundationValue::MakeInt(1));
    dictionary->SetValueForKey(FoundationValue::MakeString("k"), FoundationValue::MakeInt(2));
    dictionary->SetValueForKey(FoundationValue::MakeInt(3), FoundationValue::MakeInt(4));
    // The second set found an equal key made from another object and replaced its value, leaving
    // "k" and 3.
    ASSERT_EQ(2u, dictionary->GetCount());
    EXPECT_EQ(2, dictionary->GetValueForKey("k")->GetIntValue());
    // The key was stored as an integer and is looked up as a double.
    EXPECT_EQ(4, dictionary->GetValueForKey(FoundationValue::MakeDouble(3.0))->GetIntValue());
}

TEST(FoundationValue, DeepCopyLeavesTheOriginalAlone)
{
    FoundationValuePtr original = FoundationValueFromJSONText("{\"list\": [1], \"inner\": {\"a\": 1}}");
    FoundationValuePtr copy = original->DeepCopy();
    // Changes are made inside the nested collections, since a shallow copy would share those and
    // alter the original.
    copy->GetValueForKey("list")->AddElement(FoundationValue::MakeInt(2));
    copy->GetValueForKey("inner")->SetValueForKey("b", FoundationValue::MakeInt(2));
    EXPECT_EQ("{\"inner\":{\"a\":i1},\"list\":[i1]}", original->Describe());
    EXPECT_FALSE(original->IsEqual(*copy));
    EXPECT_TRUE(original->IsEqual(*original->DeepCopy()));
}

TEST(NotificationCenter, ObserversHearTheirNamesUntilRemoved)
{
    int first = 0, second = 0;
    int a = 0, b = 0;
    NotificationCenterAddObserver(&a, kTavroViewDidRotate, [&] { first++; });
    NotificationCenterAddObserver(&b, kTavroViewDidRotate, [&] {
        second++;
        // Removes the other observer in the middle of a post. It registered first, so it has
        // already heard this one.
        NotificationCenterRemoveObserver(&a);
    });
    NotificationCenterPost(kTavroViewWillRotate);
    NotificationCenterPost(kTavroViewDidRotate);
    NotificationCenterPost(kTavroViewDidRotate);
    // The first post has another name and reaches nobody. The second reaches both observers, the
    // third only the remaining one, giving 1 and 2.
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, second);
    NotificationCenterRemoveObserver(&b);
    NotificationCenterPost(kTavroViewDidRotate);
    EXPECT_EQ(2, second);
}
