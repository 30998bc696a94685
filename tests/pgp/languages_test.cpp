// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-pgp's own texts in the user's language, as the program takes it from the environment:
// PGP's exit line, the end of a pass phrase prompt, why a key cannot be used, the lines made of
// several parts, the questions before a key is removed and --help; PGP's English, byte for byte, in
// English and C locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "invocation/progress_line.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/exit_meanings.h"
#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/operation_table.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {
namespace {

// Runs the program's texts through tables of locales and compares them with whole expected
// strings. Each row sets LC_ALL and LANGUAGE, calls UseMessageCatalogue to take the language from
// them, and then asks for the texts. The environment and the C locale belong to the whole process,
// so each test clears both variables and returns to the C locale at its end. The checks in the
// loops are EXPECT and not ASSERT, so a row that fails does not skip that clean-up.
TEST(PgpTexts, AreInTheLanguageTheEnvironmentAsksFor) {
    const struct {
        const char* locale;
        // LANGUAGE counts only where the locale is not C: the row of C with "de" expects English,
        // while en_US.UTF-8 with "fr" expects French. An empty value leaves the choice to the
        // locale.
        const char* language;
        const char* exitLine;
        const char* promptEnd;
        // The reason is a clause with a pronoun, so a translation has to agree with its own word
        // for key: "er" for Schlüssel, "elle" for clef.
        const char* why;
    } cases[] = {
        {"C.UTF-8", "", "pgp: exit code 21 (public-key encryption error).",
         "pgp: the pass phrase prompt was cancelled; nothing was signed.", "it has expired"},
        {"en_GB.UTF-8", "", "pgp: exit code 21 (public-key encryption error).",
         "pgp: the pass phrase prompt was cancelled; nothing was signed.", "it has expired"},
        {"C", "de", "pgp: exit code 21 (public-key encryption error).",
         "pgp: the pass phrase prompt was cancelled; nothing was signed.", "it has expired"},
        {"de_DE.UTF-8", "",
         "pgp: Exit-Code 21 (Fehler bei der Verschlüsselung mit öffentlichem Schlüssel).",
         "pgp: die Passphrase-Abfrage wurde abgebrochen; es wurde nichts signiert.",
         "er ist abgelaufen"},
        {"en_US.UTF-8", "fr", "pgp: code de sortie 21 (erreur de chiffrement à clef publique).",
         "pgp: la demande de phrase secrète a été annulée ; rien n'a été signé.", "elle a expiré"},
        {"zh_CN.UTF-8", "", "pgp: 退出代码 21（公钥加密错误）。",
         "pgp: 密码输入已取消；未签名任何内容。", "它已过期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        // Has to come after both variables are set, because the row's language is read from them
        // here and the calls below answer in it.
        UseMessageCatalogue();
        EXPECT_EQ(ExitLine(21), c.exitLine);
        EXPECT_EQ(PromptEndLine(PromptEnd::Cancelled, Translatable("signed")), c.promptEnd);
        EXPECT_EQ(WhyNotForEncryption("pub:e:255:22:K:1::::::sc::::\n"), c.why);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    // Clearing the variables does not undo a locale the process has already set, so it is put back
    // by itself; otherwise later tests in this program could inherit the last row's.
    std::setlocale(LC_ALL, "C");
}

// The counts take the language's plural; the cipher's name, the figures and the command line's
// words keep their bytes.
TEST(PgpTexts, LinesOfSeveralPartsAreInTheLanguage) {
    using namespace std::chrono_literals;
    constexpr std::uint64_t kMiB = 1 << 20;
    const std::string failed = "[GNUPG:] ERROR pkdecrypt_failed 33554444\n";
    const struct {
        const char* locale;
        const char* language;
        const char* oneNew;
        const char* threeNew;
        const char* fiveKnown;
        const char* cipher;
        const char* progress;
        const char* helpStart;
    } cases[] = {
        {"C.UTF-8", "", "   1 new key(s)", "   3 new key(s)", "   5 key(s) already in the key ring",
         "pgp: this message is encrypted with the cipher SM4, which GnuPG cannot handle; it "
         "cannot be decrypted here.",
         "Decrypting: 50%, 100.0 of 200.0 MiB, 1.7 MiB/s, 1 min 00 s left",
         "Usage: tarn-pgp [+VERBOSE=0] [+nomanual] options files/user IDs\n"},
        {"C", "ru", "   1 new key(s)", "   3 new key(s)", "   5 key(s) already in the key ring",
         "pgp: this message is encrypted with the cipher SM4, which GnuPG cannot handle; it "
         "cannot be decrypted here.",
         "Decrypting: 50%, 100.0 of 200.0 MiB, 1.7 MiB/s, 1 min 00 s left",
         "Usage: tarn-pgp [+VERBOSE=0] [+nomanual] options files/user IDs\n"},
        {"de_DE.UTF-8", "", "   1 neuer Schlüssel", "   3 neue Schlüssel",
         "   5 Schlüssel bereits im Schlüsselbund",
         "pgp: diese Nachricht ist mit dem Verschlüsselungsverfahren SM4 verschlüsselt, mit dem "
         "GnuPG nicht umgehen kann; sie lässt sich hier nicht entschlüsseln.",
         "Entschlüsseln: 50 %, 100.0 von 200.0 MiB, 1.7 MiB/s, noch 1 min 00 s",
         "Aufruf: tarn-pgp [+VERBOSE=0] [+nomanual] Optionen Dateien/Benutzer-IDs\n"},
        {"ru_RU.UTF-8", "", "   1 новый ключ", "   3 новых ключа",
         "   5 ключей уже в связке ключей",
         "pgp: это сообщение зашифровано шифром SM4, который GnuPG не поддерживает; здесь его не "
         "расшифровать.",
         "Расшифровка: 50%, 100.0 из 200.0 МиБ, 1.7 МиБ/с, осталось 1 мин 00 с",
         "Использование: tarn-pgp [+VERBOSE=0] [+nomanual] параметры файлы/ID пользователей\n"},
        {"en_US.UTF-8", "fr", "   1 nouvelle clef", "   3 nouvelles clefs",
         "   5 clefs déjà dans le porte-clefs",
         "pgp: ce message est chiffré avec l'algorithme de chiffrement SM4, que GnuPG ne gère "
         "pas ; il ne peut pas être déchiffré ici.",
         "Déchiffrement : 50 %, 100.0 sur 200.0 Mio, 1.7 Mio/s, reste 1 min 00 s",
         "Usage : tarn-pgp [+VERBOSE=0] [+nomanual] options fichiers/identités\n"},
        {"zh_CN.UTF-8", "", "   1 个新密钥", "   3 个新密钥", "   5 个密钥已在密钥环中",
         "pgp: 此消息使用 GnuPG 无法处理的加密算法 SM4 加密；无法在此解密。",
         "正在解密：50%，100.0 / 200.0 MiB，1.7 MiB/秒，剩余 1 分 00 秒",
         "用法：tarn-pgp [+VERBOSE=0] [+nomanual] 选项 文件/用户 ID\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        UseMessageCatalogue();
        // The counts 1, 3 and 5 reach the three Russian plural forms: ключ, ключа and ключей.
        // German and French need two forms, Chinese one, and the English text says "key(s)"
        // whatever the count, so a rule that only tells one from many would fail in the ru_RU row.
        EXPECT_EQ(KeyCountLine(1), c.oneNew);
        EXPECT_EQ(KeyCountLine(3), c.threeNew);
        EXPECT_EQ(KnownCountLine(5), c.fiveKnown);
        // Two texts go in, the status line and gpg's own message. The message gives the cipher
        // only as the number 105, and the line expected has the name SM4 in its place.
        EXPECT_EQ(UnknownCipherLine(failed, "gpg: cipher algorithm 105 is unknown or disabled\n"),
                  c.cipher);
        // The figures follow from 100 MiB done of 200 MiB in 60 s: half is 50%, 100 / 60 is 1.67
        // and shows as 1.7 MiB/s, and the other 100 MiB at that speed take 60 s more, shown as 1
        // min 00 s. The label is translated before the call, while the words around the figures
        // are translated through the function passed last.
        EXPECT_EQ(ProgressText(TranslatedText(Translatable("Decrypting")), 100 * kMiB, 200 * kMiB,
                               60s, &TranslatedText),
                  c.progress);
        const std::string help = HelpText();
        // Only the first line is compared whole; the rest of the help is checked for one entry of
        // the table, which must read the same in each language.
        EXPECT_TRUE(help.starts_with(c.helpStart)) << help;
        // gpg's own words in the table stay as they are.
        EXPECT_NE(help.find("\n  -kg\n      gpg --full-generate-key\n"), std::string::npos) << help;
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
}

// The questions before a key leaves sq's store, as the console shows them: the letter for yes
// is the language's own where gpg takes one.
TEST(PgpTexts, QuestionsBeforeRemovingAKeyAreInTheLanguage) {
    const struct {
        const char* locale;
        const char* language;
        const char* removed;
        const char* inSecretRing;
        const char* secretToo;
    } cases[] = {
        {"C.UTF-8", "", "Are you sure you want this key removed (y/N)? ",
         "Key or user ID is also present in secret keyring.",
         "Do you also want to remove it from the secret keyring (y/N)? "},
        {"C", "de", "Are you sure you want this key removed (y/N)? ",
         "Key or user ID is also present in secret keyring.",
         "Do you also want to remove it from the secret keyring (y/N)? "},
        {"de_DE.UTF-8", "", "Möchten Sie diesen Schlüssel wirklich entfernen (j/N)? ",
         "Schlüssel oder Benutzer-ID ist auch im geheimen Schlüsselbund vorhanden.",
         "Möchten Sie ihn auch aus dem geheimen Schlüsselbund entfernen (j/N)? "},
        {"ja_JP.UTF-8", "", "この鍵を本当に削除しますか? (y/N) ",
         "鍵またはユーザー ID は秘密鍵リングにもあります。",
         "秘密鍵リングからも削除しますか? (y/N) "},
        {"en_US.UTF-8", "ja", "この鍵を本当に削除しますか? (y/N) ",
         "鍵またはユーザー ID は秘密鍵リングにもあります。",
         "秘密鍵リングからも削除しますか? (y/N) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        UseMessageCatalogue();
        // The three constants are the same in each row. The translation is looked up at the call,
        // so the answer follows the catalogue chosen just above and nothing is kept from the row
        // before. The ja_JP row and the row with LANGUAGE "ja" must therefore give identical
        // texts.
        EXPECT_EQ(TranslatedText(texts::kRemoveKey), c.removed);
        EXPECT_EQ(TranslatedText(texts::kAlsoInSecretRing), c.inSecretRing);
        EXPECT_EQ(TranslatedText(texts::kAlsoSecretKey), c.secretToo);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tarn::pgp
