/*
 * Runs the language tools against the real libraries: ICU for transliteration, CLD2 for guessing a
 * language and MeCab for Japanese words and readings. The first tests check each tool alone, with
 * its limits and empty input. The last checks that CLD2 and MeCab enter the process only when
 * first called.
 */
#include "Core/Util/SharedLibrary.h"
#include "Platform/Language/Cld2LanguageGuesser.h"
#include "Platform/Language/IcuTransliteration.h"
#include "Platform/Language/LiveLanguageTools.h"
#include "Platform/Language/MecabJapaneseReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qelvane;

TEST(PlaceSearchLanguageTools, IcuTransforms)
{
    const IcuTransliteration transforms;
    EXPECT_EQ(transforms.toLatin("Москва"), "Moskva");
    EXPECT_EQ(transforms.toLatin("Paris"), "Paris");
    // Only the marks go, not the script: the Greek word loses its accent but stays in Greek
    // letters.
    EXPECT_EQ(transforms.stripDiacritics("Zürich Ōsaka Ελλάδα"), "Zurich Osaka Ελλαδα");
    // Long vowels follow the kana spelling, giving ou rather than a letter with a macron.
    EXPECT_EQ(transforms.katakanaToLatin("トウキョウ"), "toukyou");
    EXPECT_EQ(transforms.stripDiacritics(""), "");
}

TEST(PlaceSearchLanguageTools, Cld2Guesses)
{
    const Cld2LanguageGuesser guesser;
    const std::vector<LanguageGuesser::Hint> hints{{"ru", 0.5}, {"uk", 0.2}};
    const auto russian = guesser.guess("Нижний Новгород", hints, 2);
    ASSERT_FALSE(russian.empty());
    EXPECT_EQ(russian[0].code, "ru");
    EXPECT_LE(russian.size(), 2u);
    for (const auto& guess : russian) {
        EXPECT_GT(guess.probability, 0.0);
        EXPECT_LE(guess.probability, 1.0);
    }
    EXPECT_TRUE(guesser.guess("Москва", hints, 0).empty());
    EXPECT_TRUE(guesser.guess("", hints, 2).empty());
    // Text with no letters is nobody's language.
    for (const auto& guess : guesser.guess("12345", hints, 2))
        EXPECT_EQ(guess.code, LanguageGuesser::undetermined);
    // Invalid UTF-8 is not read.
    for (const auto& guess : guesser.guess("\xff\xfe", hints, 2))
        EXPECT_EQ(guess.code, LanguageGuesser::undetermined);
}

TEST(PlaceSearchLanguageTools, MecabWordsAndReadings)
{
    if (!MecabJapaneseReader::isAvailable())
        GTEST_SKIP() << "MeCab or its dictionary is missing";
    const MecabJapaneseReader reader;
    const auto words = reader.words("東京タワー");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "東京");
    EXPECT_EQ(words[0].latin, "toukyou");
    // The pieces put back together must equal the input, so no text is lost or changed by
    // splitting.
    std::string joined;
    for (const auto& word : words)
        joined += word.text;
    EXPECT_EQ(joined, "東京タワー");
    EXPECT_TRUE(reader.words("").empty());
}

// In a process of its own (the test binary started again), where no earlier test has opened them.
TEST(PlaceSearchLanguageTools, Cld2AndMecabAreMappedOnlyByTheirFirstUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code names the step that failed: 1 if either library was mapped before use, 2 if
    // the guess was empty or did not map CLD2, 3 if guessing also mapped MeCab, 4 if reading words
    // did not map it. _Exit leaves at once, without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            const LanguageTools& tools = liveLanguageTools();
            if (SharedLibrary::isMapped("libcld2.so.0") || SharedLibrary::isMapped("libmecab.so.2"))
                std::_Exit(1);
            if (tools.guesser->guess("Нижний Новгород", {}, 1).empty() || !SharedLibrary::isMapped("libcld2.so.0"))
                std::_Exit(2);
            if (SharedLibrary::isMapped("libmecab.so.2"))
                std::_Exit(3);
            (void)tools.japanese->words("東京タワー");
            std::_Exit(SharedLibrary::isMapped("libmecab.so.2") ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}
