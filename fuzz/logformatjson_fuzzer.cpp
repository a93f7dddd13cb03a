// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads arbitrary bytes as a format document, which must give the format the document
// describes. Writing the format and reading it back must give the same format: the same parser,
// columns, records, conditions, colours and filter mode. The first write may only normalise what
// the file format cannot hold (a colour's alpha, a colour name the colour parser rejects); from
// then on a format survives any number of saves unchanged.
#include "formats/condition.h"
#include "formats/logformat.h"

#include "fuzzsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using FuzzSupport::fail;

namespace
{

bool sameCondition(const Condition *a, const Condition *b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// Exactly equal colours, or, when written stands for a colour that was written once, equal
// written forms.
bool sameColor(const OptionalColor &a, const OptionalColor &b, bool written)
{
    if (!a || !b)
        return !a && !b;
    return written ? a->toString() == b->toString() : *a == *b;
}

template<typename Record>
bool sameRecordBase(const Record &a, const Record &b)
{
    return a.conditionText() == b.conditionText() && sameCondition(a.condition(), b.condition());
}

bool sameFormat(const LogFormat &a, const LogFormat &b, bool written)
{
    if (a.parserPattern() != b.parserPattern() || a.parser().isValid() != b.parser().isValid() ||
        a.columnMap() != b.columnMap() || a.filterMode() != b.filterMode() ||
        a.highlights().size() != b.highlights().size() || a.filters().size() != b.filters().size())
        return false;
    for (size_t row = 0; row < a.highlights().size(); ++row) {
        const Highlight &x = *a.highlights()[row];
        const Highlight &y = *b.highlights()[row];
        if (!sameRecordBase(x, y) || x.scope() != y.scope() ||
            !sameColor(x.bgColor(), y.bgColor(), written) ||
            !sameColor(x.fgColor(), y.fgColor(), written))
            return false;
    }
    for (size_t row = 0; row < a.filters().size(); ++row) {
        if (!sameRecordBase(*a.filters()[row], *b.filters()[row]))
            return false;
    }
    return true;
}

// Whether format holds what the document says, as the file format describes its reading: values
// of another type read as empty, unknown scopes and modes as the defaults.
bool readAsDocumented(const QJsonObject &root, const LogFormat &format)
{
    const auto color = [](const QJsonObject &object, const QString &key) -> OptionalColor {
        const QString text = object.value(key).toString();
        return text.isEmpty() ? OptionalColor() : ColorValue::fromString(text);
    };
    const QString mode = root.value(QLatin1String("filterMode")).toString();
    if (format.parserPattern() != root.value(QLatin1String("parser"))
                                      .toObject()
                                      .value(QLatin1String("regex"))
                                      .toString() ||
        format.filterMode() !=
            (mode == QLatin1String("ShowMatchingLines") ? ShowMatchingLines : HideMatchingLines))
        return false;

    const QJsonArray highlights = root.value(QLatin1String("highlights")).toArray();
    if (format.highlights().size() != size_t(highlights.size()))
        return false;
    for (int row = 0; row < highlights.size(); ++row) {
        const QJsonObject object = highlights.at(row).toObject();
        const Highlight &highlight = *format.highlights()[size_t(row)];
        const HighlightScope scope =
            object.value(QLatin1String("scope")).toString() == QLatin1String("row") ? Row : Cell;
        if (highlight.conditionText() != object.value(QLatin1String("condition")).toString() ||
            highlight.scope() != scope ||
            !sameColor(highlight.bgColor(), color(object, QStringLiteral("bgColor")), true) ||
            !sameColor(highlight.fgColor(), color(object, QStringLiteral("fgColor")), true))
            return false;
    }

    const QJsonArray filters = root.value(QLatin1String("filters")).toArray();
    if (format.filters().size() != size_t(filters.size()))
        return false;
    for (int row = 0; row < filters.size(); ++row) {
        if (format.filters()[size_t(row)]->conditionText() !=
            filters.at(row).toObject().value(QLatin1String("condition")).toString())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(FuzzSupport::bytes(data, size), &error);
    if (error.error != QJsonParseError::NoError)
        return 0;

    const std::unique_ptr<LogFormat> format = LogFormat::fromJson(document);
    if (!readAsDocumented(document.object(), *format))
        fail("a format holds what its document says");
    const QJsonDocument written = format->toJson();
    const std::unique_ptr<LogFormat> reread = LogFormat::fromJson(written);
    if (!sameFormat(*format, *reread, true))
        fail("a format reads back from its document as the same format");

    // The indented text is what goes into the file.
    const QByteArray text = reread->toJson().toJson(QJsonDocument::Indented);
    const std::unique_ptr<LogFormat> fromText = LogFormat::fromJson(QJsonDocument::fromJson(text));
    if (!sameFormat(*reread, *fromText, false) || fromText->toJson() != written)
        fail("a written format survives further saves unchanged");
    return 0;
}
