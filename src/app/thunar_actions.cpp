#include "app/thunar_actions.h"

#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace tarn {
namespace {

struct Entry {
    const char* option;
    const char* name;
    const char* description;
};

// The desktop entry's actions, in its order and with its names.
constexpr Entry kEntries[] = {
    {"encrypt", "Encrypt with Tarn", "Encrypt a File, with this file chosen"},
    {"decrypt", "Decrypt with Tarn", "Decrypt a File, with this file chosen"},
    {"sign", "Sign with Tarn", "Sign a File, with this file chosen"},
    {"wipe", "Wipe Out with Tarn", "Wipe Out a File, with this file chosen"},
};

constexpr QLatin1String kOurs("tarn-");

QString EscapedXml(const QString& text) {
    QString escaped = text;
    escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return escaped;
}

// Laid out as Thunar writes its own entries. Without <directories/> no folder offers them, and
// a range of 1 hides them when several files are chosen.
QString EntriesText(const std::string& starter) {
    QString text;
    for (const Entry& entry : kEntries) {
        const QString command =
            QString::fromStdString(ThunarCommand(starter, std::string("--") + entry.option));
        text += QStringLiteral(
                    "<action>\n"
                    "\t<icon>tarn</icon>\n"
                    "\t<name>%1</name>\n"
                    "\t<submenu></submenu>\n"
                    "\t<unique-id>%2%3</unique-id>\n"
                    "\t<command>%4</command>\n"
                    "\t<description>%5</description>\n"
                    "\t<range>1</range>\n"
                    "\t<patterns>*</patterns>\n"
                    "\t<audio-files/>\n"
                    "\t<image-files/>\n"
                    "\t<other-files/>\n"
                    "\t<text-files/>\n"
                    "\t<video-files/>\n"
                    "</action>\n")
                    .arg(QString::fromUtf8(entry.name), kOurs, QString::fromUtf8(entry.option),
                         EscapedXml(command), QString::fromUtf8(entry.description));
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
