// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/logformat.h"

#include "support/wholefile.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace
{

// A format file is a few kilobytes; anything beyond this is not a format file, and reading it
// whole would only exhaust memory.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// The keys of the format document, shared by fromJson() and toJson() so a saved file reads back;
// "parser" holds an object whose "regex" carries the pattern.
const QString KeyParser = QStringLiteral("parser");
const QString KeyRegex = QStringLiteral("regex");
const QString KeyHighlights = QStringLiteral("highlights");
const QString KeyFilterMode = QStringLiteral("filterMode");
const QString KeyFilters = QStringLiteral("filters");
const QString KeyCondition = QStringLiteral("condition");
const QString KeyScope = QStringLiteral("scope");
const QString KeyBgColor = QStringLiteral("bgColor");
const QString KeyFgColor = QStringLiteral("fgColor");

// Stored values of scope and filter mode; fromJson() compares them exactly, so "Row" or
// "hidematchinglines" count as unknown and are only logged.
const QString ScopeCell = QStringLiteral("cell");
const QString ScopeRow = QStringLiteral("row");
const QString ModeHide = QStringLiteral("HideMatchingLines");
const QString ModeShow = QStringLiteral("ShowMatchingLines");

// An absent colour is a missing key, a value that is not a string or an empty string.
OptionalColor readColor(const QJsonObject &object, const QString &key)
{
    const QString text = object.value(key).toString();
    if (text.isEmpty())
        return std::nullopt;
    return ColorValue::fromString(text);
}

void writeColor(QJsonObject &object, const QString &key, const OptionalColor &color)
{
    // An unset colour writes no key at all, which readColor() reads back as unset.
    if (color)
        object.insert(key, color->toString());
}

// The index of record in list, found by address; -1 when it is not there. Searched from the end
// because the record that changes while a format is built is the last one.
template<typename Record>
int rowOf(const std::vector<std::unique_ptr<Record>> &list, const Record *record)
{
    const auto found = std::find_if(list.rbegin(), list.rend(),
                                    [record](const auto &item) { return item.get() == record; });
    if (found == list.rend())
        return -1;
    // found.base() points one past the element found, hence the − 1. Example: a record at index 2
    // of three is rbegin(), whose base() is end(); distance 3 less 1 gives 2.
    return int(std::distance(list.begin(), found.base()) - 1);
}

} // namespace

LogFormat::LogFormat(QObject *parent)
    : QObject(parent)
{}

LogFormat::~LogFormat() = default;

std::unique_ptr<LogFormat> LogFormat::createDefault()
{
    auto format = std::make_unique<LogFormat>();
    // One named group, so the column map becomes {line → 0}: each whole line fills a single
    // column.
    format->setParserPattern(QStringLiteral("(?<line>.*)"));
    return format;
}

std::unique_ptr<LogFormat> LogFormat::fromFile(const QString &path)
{
    // The default format stands in for one whose file could not be read, and says why.
    const auto unread = [&path](FileProblem problem, const QString &detail) {
        // Built from createDefault() so the parser and column map are usable; the path is still
        // recorded, and fileOutcome() carries the problem that fileError() turns into text.
        std::unique_ptr<LogFormat> format = createDefault();
        format->m_filePath = path;
        format->m_fileOutcome = FileOutcome::failure(problem, detail);
        return format;
    };
    const WholeFile::ReadResult read = WholeFile::read(path, MaxFileSize);
    if (read.failedWith(WholeFile::ReadProblem::Failed)) {
        qCritical() << "Could not open" << path << read.detail();
        return unread(FileProblem::Unreadable, read.detail());
    }
    if (read.failedWith(WholeFile::ReadProblem::TooLarge)) {
        // The outcome is set first so the log line can reuse fileError(), whose text for this
        // problem is built from MaxFileSize rather than a detail.
        std::unique_ptr<LogFormat> format = unread(FileProblem::TooLarge, QString());
        qCritical() << "Could not open" << path << format->fileError();
        return format;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.value(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical() << "Invalid Json in" << path << ":" << error.errorString();
        // The detail joins the parser's message with the byte offset where it stopped; fileError()
        // prefixes it with "Invalid JSON: ".
        return unread(FileProblem::InvalidJson,
                      QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    }

    // Well-formed JSON of any shape gets here, so the outcome stays a success even when fromJson()
    // finds nothing it can use; it only logs.
    std::unique_ptr<LogFormat> format = fromJson(document);
    // Example: "formats/apache.json" gives "apache"; chop(5) removes exactly ".json", and the
    // case-sensitive test leaves "apache.JSON" as the whole name.
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".json")))
        name.chop(5);
    format->setName(name);
    format->m_filePath = path;
    return format;
}

QString LogFormat::fileError() const
{
    if (m_fileOutcome.ok())
        return QString();
    switch (m_fileOutcome.problem()) {
    case FileProblem::Unreadable:
        return m_fileOutcome.detail();
    case FileProblem::TooLarge:
        return QStringLiteral("The file is larger than %1 bytes").arg(MaxFileSize);
    case FileProblem::InvalidJson:
        return QStringLiteral("Invalid JSON: %1").arg(m_fileOutcome.detail());
    }
    // Each enumerator returns inside the switch; only a value outside the enumeration reaches
    // here, and the return gives every path a value.
    Q_UNREACHABLE();
    return QString();
}

std::unique_ptr<LogFormat> LogFormat::fromJson(const QJsonDocument &document)
{
    // A fresh format has no receivers yet, so the signals emitted by the setters below reach no
    // one.
    auto format = std::make_unique<LogFormat>();
    // An array document has no object, which reads as one without keys.
    const QJsonObject root = document.object();

    // The parser comes first: conditions are parsed against its column map.
    const QString regex = root.value(KeyParser).toObject().value(KeyRegex).toString();
    // With no regex the parser keeps an empty pattern, and toJson() later writes it back as an
    // empty string.
    if (regex.isEmpty()) {
        qWarning() << "No regex found";
    } else {
        format->setParserPattern(regex);
        // An invalid pattern is still kept, so toJson() writes the text back unchanged rather than
        // losing it.
        if (!format->parser().isValid())
            qWarning() << "Invalid parser regex:" << format->parser().errorString();
    }

    const QJsonArray highlights = root.value(KeyHighlights).toArray();
    for (const QJsonValue &value : highlights) {
        const QJsonObject object = value.toObject();
        Highlight *highlight = format->addHighlight();
        highlight->setConditionText(object.value(KeyCondition).toString());
        // A missing key reads as an empty string, which is logged as invalid; in every unknown
        // case the highlight keeps its default, Cell.
        const QString scope = object.value(KeyScope).toString();
        if (scope == ScopeRow)
            highlight->setScope(Row);
        else if (scope == ScopeCell)
            highlight->setScope(Cell);
        else
            qWarning() << "Invalid scope value:" << scope;
        // An absent colour leaves the member at its default, unset.
        if (const OptionalColor color = readColor(object, KeyBgColor))
            highlight->setBgColor(color);
        if (const OptionalColor color = readColor(object, KeyFgColor))
            highlight->setFgColor(color);
    }

    // A missing mode and "HideMatchingLines" both leave the default hide mode silently; any other
    // text is logged and also leaves hide mode.
    const QString mode = root.value(KeyFilterMode).toString();
    if (mode == ModeShow)
        format->setFilterMode(ShowMatchingLines);
    else if (!mode.isEmpty() && mode != ModeHide)
        qWarning() << "Invalid filter mode:" << mode;

    const QJsonArray filters = root.value(KeyFilters).toArray();
    // An entry that is not an object, or has no condition, still adds a filter, with empty
    // condition text.
    for (const QJsonValue &value : filters)
        format->addFilter()->setConditionText(value.toObject().value(KeyCondition).toString());

    return format;
}

QJsonDocument LogFormat::toJson() const
{
    QJsonArray highlights;
    for (const auto &highlight : m_highlights) {
        QJsonObject object;
        object.insert(KeyCondition, highlight->conditionText());
        object.insert(KeyScope, highlight->scope() == Row ? ScopeRow : ScopeCell);
        writeColor(object, KeyBgColor, highlight->bgColor());
        writeColor(object, KeyFgColor, highlight->fgColor());
        highlights.append(object);
    }
    QJsonArray filters;
    for (const auto &filter : m_filters)
        filters.append(QJsonObject{{KeyCondition, filter->conditionText()}});

    // QJsonObject keeps its keys sorted, which gives the file its key order.
    QJsonObject root;
    root.insert(KeyParser, QJsonObject{{KeyRegex, parserPattern()}});
    root.insert(KeyHighlights, highlights);
    root.insert(KeyFilterMode, m_filterMode == ShowMatchingLines ? ModeShow : ModeHide);
    root.insert(KeyFilters, filters);
    return QJsonDocument(root);
}

bool LogFormat::saveToFile(const QString &path) const
{
    const WholeFile::SaveResult saved =
        WholeFile::save(path, toJson().toJson(QJsonDocument::Indented));
    if (saved.failedWith(WholeFile::SaveProblem::OpenFailed)) {
        qWarning() << "Failed to open" << path << "for writing. Error:" << saved.detail();
        return false;
    }
    if (!saved.ok()) {
        qWarning() << "Failed to write changes to" << path << ". Error:" << saved.detail();
        return false;
    }
    return true;
}

void LogFormat::setName(const QString &name)
{
    m_name = name;
}

void LogFormat::setParserPattern(const QString &pattern)
{
    m_parser.setPattern(pattern);
    // Every line goes through the parser, so compile it now rather than on the first match.
    m_parser.optimize();

    m_columnMap.clear();
    const QStringList groups = m_parser.namedCaptureGroups();
    // Entry 0 of namedCaptureGroups() is the whole match and unnamed groups are empty strings, so
    // only named groups get columns, at group number − 1. Example: "(?<time>\S+) (\S+) (?<msg>.*)"
    // gives time → 0, msg → 2, column 1 unnamed.
    for (int group = 1; group < groups.size(); ++group) {
        if (!groups.at(group).isEmpty())
            m_columnMap.insert(groups.at(group), group - 1);
    }

    // Indexes are re-checked on every pass: a receiver may remove records while we emit.
    for (size_t row = 0; row < m_highlights.size(); ++row) {
        // Each condition text is parsed again against the new map, so a column name that appeared
        // or vanished takes effect at once.
        m_highlights[row]->reparse();
        Q_EMIT highlightChanged(int(row));
        Q_EMIT changed();
    }
    for (size_t row = 0; row < m_filters.size(); ++row) {
        m_filters[row]->reparse();
        Q_EMIT filterChanged(int(row));
        Q_EMIT changed();
    }
    // This closing changed() comes even when the format holds no records, so a new parser alone is
    // still announced.
    Q_EMIT changed();
}

Highlight *LogFormat::highlightAt(int row) const
{
    Q_ASSERT(row >= 0 && size_t(row) < m_highlights.size());
    return m_highlights[size_t(row)].get();
}

Highlight *LogFormat::addHighlight()
{
    // Highlight's constructor is private with LogFormat as its friend, so the object is made here
    // with new rather than through std::make_unique.
    m_highlights.push_back(std::unique_ptr<Highlight>(new Highlight(this)));
    Highlight *highlight = m_highlights.back().get();
    Q_EMIT highlightAdded();
    Q_EMIT changed();
    return highlight;
}

void LogFormat::removeHighlight(int row)
{
    Q_ASSERT(row >= 0 && size_t(row) < m_highlights.size());
    // Erasing destroys the highlight, and each later highlight moves down one row, which
    // highlightRemoved(row) lets receivers follow.
    m_highlights.erase(m_highlights.begin() + row);
    Q_EMIT highlightRemoved(row);
    Q_EMIT changed();
}

Filter *LogFormat::filterAt(int row) const
{
    Q_ASSERT(row >= 0 && size_t(row) < m_filters.size());
    return m_filters[size_t(row)].get();
}

Filter *LogFormat::addFilter()
{
    m_filters.push_back(std::unique_ptr<Filter>(new Filter(this)));
    Filter *filter = m_filters.back().get();
    Q_EMIT filterAdded();
    Q_EMIT changed();
    return filter;
}

void LogFormat::removeFilter(int row)
{
    Q_ASSERT(row >= 0 && size_t(row) < m_filters.size());
    m_filters.erase(m_filters.begin() + row);
    Q_EMIT filterRemoved(row);
    Q_EMIT changed();
}

void LogFormat::setFilterMode(FilterMode mode)
{
    if (m_filterMode == mode)
        return;
    m_filterMode = mode;
    Q_EMIT changed();
}

int LogFormat::highlightRow(const Highlight *highlight) const
{
    return rowOf(m_highlights, highlight);
}

int LogFormat::filterRow(const Filter *filter) const
{
    return rowOf(m_filters, filter);
}

void LogFormat::notifyHighlightChanged(Highlight *highlight)
{
    // The lookup is by address, so a record no longer in the list makes this return without
    // emitting anything.
    const int row = rowOf(m_highlights, highlight);
    if (row < 0)
        return;
    Q_EMIT highlightChanged(row);
    Q_EMIT changed();
}

void LogFormat::notifyFilterChanged(Filter *filter)
{
    const int row = rowOf(m_filters, filter);
    if (row < 0)
        return;
    Q_EMIT filterChanged(row);
    Q_EMIT changed();
}
