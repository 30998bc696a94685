// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/thunar_actions.h"

#include "app/thunar_entries.h"

#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace tarn {
namespace {

// The desktop entry's actions, in its order.
constexpr const char* kOptions[] = {"encrypt", "decrypt", "sign", "wipe"};

constexpr QLatin1String kOurs("tarn-");

QString EscapedXml(const QString& text) {
    QString escaped = text;
    escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return escaped;
}

// A desktop file's value with its escapes read.
QString Unescaped(QStringView value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == 's'   ? QChar(' ')
                : next == 'n' ? QChar('\n')
                : next == 't' ? QChar('\t')
                : next == 'r' ? QChar('\r')
                              : next;
    }
    return text;
}

// One key of an entry: English first, then each language's translation as xml:lang elements,
// as Thunar lays out its own entries.
struct Translations {
    QString english;
    std::vector<std::pair<QString, QString>> languages;  // language, text
};

// The key ("Name", "Comment") of the entry's group in the build's desktop file of the entries,
// which carries every language of the catalogues.
Translations TranslationsOf(const char* option, QStringView key) {
    Translations found;
    const QString text =
        QString::fromUtf8(kThunarEntries.data(), static_cast<qsizetype>(kThunarEntries.size()));
    bool inGroup = false;
    for (QStringView line : QStringView(text).split('\n')) {
        if (line.startsWith('[')) {
            inGroup = line == QStringLiteral("[%1]").arg(QLatin1String(option));
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0 || !line.startsWith(key)) {
            continue;
        }
        const QStringView name = line.left(equals);
        const QString value = Unescaped(line.mid(equals + 1));
        if (name == key) {
            found.english = value;
        } else if (name.size() > key.size() + 2 && name[key.size()] == '[' && name.endsWith(']')) {
            found.languages.emplace_back(
                name.mid(key.size() + 1, name.size() - key.size() - 2).toString(), value);
        }
    }
    return found;
}

// The element in English and in every language.
QString Elements(const char* element, const Translations& texts) {
    QString lines =
        QStringLiteral("\t<%1>%2</%1>\n").arg(QLatin1String(element), EscapedXml(texts.english));
    for (const auto& [language, text] : texts.languages) {
        lines += QStringLiteral("\t<%1 xml:lang=\"%2\">%3</%1>\n")
                     .arg(QLatin1String(element), language, EscapedXml(text));
    }
    return lines;
}

// Laid out as Thunar writes its own entries. Without <directories/> no folder offers them, and
// a range of 1 hides them when several files are chosen.
QString EntriesText(const std::string& starter) {
    QString text;
    for (const char* option : kOptions) {
        const QString command =
            QString::fromStdString(ThunarCommand(starter, std::string("--") + option));
        text += QStringLiteral("<action>\n\t<icon>tarn</icon>\n") +
                Elements("name", TranslationsOf(option, u"Name")) +
                QStringLiteral(
                    "\t<submenu></submenu>\n"
                    "\t<unique-id>%1%2</unique-id>\n"
                    "\t<command>%3</command>\n")
                    .arg(kOurs, QLatin1String(option), EscapedXml(command)) +
                Elements("description", TranslationsOf(option, u"Comment")) +
                QStringLiteral(
                    "\t<range>1</range>\n"
                    "\t<patterns>*</patterns>\n"
                    "\t<audio-files/>\n"
                    "\t<image-files/>\n"
                    "\t<other-files/>\n"
                    "\t<text-files/>\n"
                    "\t<video-files/>\n"
                    "</action>\n");
    }
    return text;
}

// Where an element's tag begins, given the offset just past it.
qsizetype TagStart(const QString& text, qint64 after) {
    return text.lastIndexOf('<', static_cast<qsizetype>(after) - 1);
}

// A removed entry takes the blanks before it and its line's end with it, so no empty line is
// left where it stood.
std::pair<qsizetype, qsizetype> WithItsLine(const QString& text, qsizetype begin, qsizetype end) {
    qsizetype from = begin;
    while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) {
        --from;
    }
    if (from == 0 || text[from - 1] == '\n') {
        qsizetype to = end;
        while (to < text.size() && (text[to] == ' ' || text[to] == '\t' || text[to] == '\r')) {
            ++to;
        }
        if (to < text.size() && text[to] == '\n') {
            return {from, to + 1};
        }
    }
    return {begin, end};
}

}  // namespace

std::string ThunarCommand(const std::string& starter, const std::string& option) {
    // Single quotes keep everything but themselves; Thunar takes %% for a percent sign.
    std::string quoted = "'";
    for (const char c : starter) {
        if (c == '\'') {
            quoted += "'\\''";
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "' " + option + " %f";
}

ThunarActions WithTarnActions(const std::string& text, const std::string& starter) {
    const QString entries = EntriesText(starter);
    if (text.empty()) {
        return {
            ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + entries + "</actions>\n")
                .toStdString(),
            {}};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString file = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) {
        return {std::nullopt, "it is not UTF-8 text"};
    }

    QXmlStreamReader reader(file);
    int depth = 0;
    std::vector<std::pair<qsizetype, qsizetype>> ours;  // Tarn's old entries
    qsizetype actionBegin = -1;
    bool inUniqueId = false;
    QString uniqueId;
    qsizetype rootEnd = -1;
    bool rootEmpty = false;
    qint64 rootStartedAt = -1;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (reader.name() != QLatin1String("actions")) {
                    return {std::nullopt, "its outermost element is <" +
                                              reader.name().toString().toStdString() +
                                              ">, not <actions>"};
                }
                rootStartedAt = reader.characterOffset();
            } else if (depth == 2 && reader.name() == QLatin1String("action")) {
                actionBegin = TagStart(file, reader.characterOffset());
                uniqueId.clear();
            } else if (depth == 3 && actionBegin >= 0 &&
                       reader.name() == QLatin1String("unique-id")) {
                inUniqueId = true;
            }
        } else if (token == QXmlStreamReader::Characters && inUniqueId) {
            uniqueId += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3) {
                inUniqueId = false;
            } else if (depth == 2 && actionBegin >= 0) {
                if (uniqueId.trimmed().startsWith(kOurs)) {
                    ours.push_back(WithItsLine(file, actionBegin,
                                               static_cast<qsizetype>(reader.characterOffset())));
                }
                actionBegin = -1;
            } else if (depth == 1) {
                rootEmpty = reader.characterOffset() == rootStartedAt;
                rootEnd = TagStart(file, reader.characterOffset());
            }
            --depth;
        }
    }
    if (reader.hasError()) {
        // Qt counts columns from 0, editors from 1.
        return {std::nullopt, "line " + std::to_string(reader.lineNumber()) + ", column " +
                                  std::to_string(reader.columnNumber() + 1) + ": " +
                                  reader.errorString().toStdString()};
    }
    if (rootEnd < 0) {
        return {std::nullopt, "it holds no <actions> list"};
    }

    QString merged = file;
    if (rootEmpty) {
        // <actions/>: opened, given the entries and closed.
        const qsizetype tagEnd = merged.indexOf('>', rootEnd) + 1;
        QString open = merged.mid(rootEnd, tagEnd - rootEnd);
        open.chop(2);
        merged.replace(rootEnd, tagEnd - rootEnd, open + ">\n" + entries + "</actions>");
    } else {
        // Before the closing tag, at the start of its line when it stands alone there.
        qsizetype at = rootEnd;
        while (at > 0 && (merged[at - 1] == ' ' || merged[at - 1] == '\t')) {
            --at;
        }
        if (at == 0 || merged[at - 1] == '\n') {
            merged.insert(at, entries);
        } else {
            merged.insert(rootEnd, "\n" + entries);
        }
    }
    // Removed from the end, so the places before stay where they were.
    for (auto old = ours.rbegin(); old != ours.rend(); ++old) {
        merged.remove(old->first, old->second - old->first);
    }
    return {merged.toStdString(), {}};
}

}  // namespace tarn
