// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "messages/form.h"
#include "messages/languages.h"

namespace tarn {
namespace {

using Names = std::vector<std::string>;

// Each part lands where its %N stands, once, whatever it holds; the rest is the form's.
TEST(FilledForm, PutsEachPartWhereItsNumberStands) {
    // One digit from 1 to 9 is read after the %, so "%10" with the part "a" becomes "a0". The form
    // is gone through once: a part that itself reads "%2" lands as plain text.
    const struct {
        const char* name;
        std::string form;
        std::initializer_list<std::string_view> parts;
        std::string filled;
    } cases[] = {
        {"one part", "There is no file %1.", {"/tmp/a b"}, "There is no file /tmp/a b."},
        {"parts in the translation's order",
         "%2 zuerst, dann %1",
         {"eins", "zwei"},
         "zwei zuerst, dann eins"},
        {"a part used twice", "%1 and %1", {"x"}, "x and x"},
        {"a part holding a number is not filled again", "%1 then %2", {"%2", "b"}, "%2 then b"},
        {"a part keeps bytes that are no UTF-8",
         "file %1!",
         {"\xff\xfe name"},
         "file \xff\xfe name!"},
        {"a % without a number stays", "100% of %1", {"it"}, "100% of it"},
        {"a number without its part stays", "%1 %3", {"a", "b"}, "a %3"},
        {"%0 is no part", "%0 %1", {"a"}, "%0 a"},
        {"the ninth part, the last there can be",
         "%9%8%1",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         "981"},
        {"%1 followed by a digit is part 1", "%10", {"a"}, "a0"},
        {"a % at the end", "%1 %", {"a"}, "a %"},
        {"no parts", "Settings were saved", {}, "Settings were saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilledForm(c.form, c.parts), c.filled);
    }
}

// Who asks for which language, by glibc's rule: the messages locale, unless it is C (then
// nothing at all), with LANGUAGE before it.
TEST(WantedLanguages, FollowGettextsRule) {
    // Empty entries in LANGUAGE are skipped, so "::pt_BR::" asks for pt_BR alone. If no entry is
    // left, as with ":", the locale's own name is used.
    const struct {
        // An empty name counts as the C locale, but C.UTF-8 does not: it is passed on, or replaced
        // by LANGUAGE.
        const char* locale;
        const char* language;
        Names wanted;
    } cases[] = {
        {"C", "", {}},
        {"POSIX", "", {}},
        {"C", "de", {}},  // LANGUAGE counts only outside the C locale
        {"", "de", {}},
        {"C.UTF-8", "", {"C.UTF-8"}},
        {"C.UTF-8", "de", {"de"}},
        {"de_DE.UTF-8", "", {"de_DE.UTF-8"}},
        {"en_GB.UTF-8", "", {"en_GB.UTF-8"}},
        {"en_US.UTF-8", "fr:de", {"fr", "de"}},
        {"de_DE.UTF-8", "::pt_BR::", {"pt_BR"}},
        {"de_DE.UTF-8", ":", {"de_DE.UTF-8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.language);
        // The lists are compared in order, since the order of LANGUAGE is the order of preference.
        EXPECT_EQ(WantedLanguages(c.locale, c.language), c.wanted);
    }
}

// The name is first cut at the dot or the @, then once more at the underscore: "de_DE.UTF-8" gives
// "de_DE" and then "de". A name without a territory appears only once, and one with no language
// before the underscore gives nothing.
TEST(CatalogueNames, TerritoryFirstThenLanguage) {
    const struct {
        const char* language;
        Names names;
    } cases[] = {
        {"de", {"de"}},
        {"de_DE.UTF-8", {"de_DE", "de"}},
        {"pt_BR", {"pt_BR", "pt"}},
        {"zh_CN.GB18030", {"zh_CN", "zh"}},
        {"sr_RS@latin", {"sr_RS", "sr"}},
        {"ca@valencia", {"ca"}},
        {"C.UTF-8", {"C"}},
        {"", {}},
        {"_DE", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // "C.UTF-8" gives "C" here, because this step only cuts names; leaving out the C locale is
        // the work of WantedLanguages.
        EXPECT_EQ(CatalogueNames(c.language), c.names);
    }
}

}  // namespace
}  // namespace tarn
