// tarn-pgp's own texts in the user's language, as the program takes it from the environment:
// PGP's exit line, the end of a pass phrase prompt and why a key cannot be used; PGP's English,
// byte for byte, in English and C locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/exit_meanings.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/key_usability.h"

namespace tarn::pgp {
namespace {

TEST(PgpTexts, AreInTheLanguageTheEnvironmentAsksFor) {
    const struct {
        const char* locale;
        const char* language;
        const char* exitLine;
        const char* promptEnd;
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
        UseMessageCatalogue();
        EXPECT_EQ(ExitLine(21), c.exitLine);
        EXPECT_EQ(PromptEndLine(PromptEnd::Cancelled, Translatable("signed")), c.promptEnd);
        EXPECT_EQ(WhyNotForEncryption("pub:e:255:22:K:1::::::sc::::\n"), c.why);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tarn::pgp
